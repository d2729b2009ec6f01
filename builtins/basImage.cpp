// Built-in wrappers for image slots, loading, transforms and blitting.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "image.h"
#include "stack.h"

namespace {

// Zoom factors and angles come through here instead of popInt, because a factor such as 0.5 would
// lose its fraction as an int.
double popDouble() { return (double)popNumber(); }

// The loaders report every failure under the name that was asked for.
void pushLoaded(int result, const char *name) {
  // The name is read here, so callers must free it only after this routine returns. The -1 is
  // still pushed after the report, which keeps one result per call.
  if (result == -1) ePrintf(2, "%s not found Error\n", name);
  pushNumber(result);
}

}  // namespace

static void basLoadImage() {
  // The optional slot lies on top of the stack, so it has to be taken before the file name, and
  // only when two arguments were given. With one argument n is -1 and the top value is the name
  // itself.
  int n = argCount >= 2 ? popInt() : -1;
  char *file = popString();
  int result = loadimage(file, n);
  pushLoaded(result, file);
  eFree(file);
}

static void basLoadZipImage() {
  // Two strings are required here, so the slot is present only from three arguments on.
  int n = argCount >= 3 ? popInt() : -1;
  char *file = popString();
  char *zip = popString();
  int result = loadzipimage(zip, file, n);
  // A failure is reported under the name of the file inside the archive, not under that of the
  // archive.
  pushLoaded(result, file);
  eFree(file);
  eFree(zip);
}

static void basSaveImage() {
  int n = popInt();
  char *file = popString();
  int result = saveimage(file, n);
  // No message needs the name after the save, so it can be freed before the result is pushed.
  eFree(file);
  pushChecked(result);
}

static void basHotSpot() {
  // Declarators in one declaration are initialised left to right, so y, x and n leave the stack in
  // that order. Calling popInt inside the argument list of hotspot would leave the order
  // unspecified.
  int y = popInt(), x = popInt(), n = popInt();
  pushChecked(hotspot(n, x, y));
}

static void basSetColorKey() { pushChecked(setcolorkey(popInt())); }

static void basImageExists() { pushChecked(imageexists(popInt())); }

static void basImageWidth() { pushChecked(imagewidth(popInt())); }

static void basImageHeight() { pushChecked(imageheight(popInt())); }

static void basDeleteImage() { pushChecked(deleteimage(popInt())); }

static void basCopyImage() {
  int d = popInt(), s = popInt();
  pushChecked(copyimage(s, d));
}

static void basSetAlpha() {
  int a = popInt(), n = popInt();
  pushChecked(setalpha(n, a));
}

static void basZoomImage() {
  // For zoomimage 3, 2, 0.5 this gives zy = 0.5 and zx = 2, then n = 3.
  double zy = popDouble(), zx = popDouble();
  int n = popInt();
  pushChecked(zoomimage(n, zx, zy));
}

static void basRotateImage() {
  double angle = popDouble();
  int n = popInt();
  pushChecked(rotateimage(n, angle));
}

static void basRotoZoomImage() {
  double zoom = popDouble(), angle = popDouble();
  int n = popInt();
  pushChecked(rotozoomimage(n, angle, zoom));
}

static void basMirrorImage() {
  int y = popInt(), x = popInt(), n = popInt();
  pushChecked(mirrorimage(n, x, y));
}

static void basBlt() {
  int dy = popInt(), dx = popInt(), sh = popInt(), sw = popInt(), sy = popInt(), sx = popInt();
  int n = popInt();
  pushChecked(blt(n, sx, sy, sw, sh, dx, dy));
}

static void basPasteBob() {
  // The image number is the last argument here, so it is popped first; in blt and grab it comes
  // first and is popped last.
  int n = popInt(), y = popInt(), x = popInt();
  pushChecked(pastebob(x, y, n));
}

static void basPasteIcon() {
  int n = popInt(), y = popInt(), x = popInt();
  pushChecked(pasteicon(x, y, n));
}

static void basGrab() {
  int h = popInt(), w = popInt(), y = popInt(), x = popInt(), n = popInt();
  pushChecked(grab(n, x, y, w, h));
}

// The two numbers are the required arguments and the extra optional ones: loadimage with 1, 1
// takes one or two. Most wrappers pop a fixed number of values, so a changed count must be matched
// in the wrapper. The null row ends the table.
const BuiltinRow imageBuiltins[] = {
    {"loadimage", basLoadImage, 1, 1},
    {"loadzipimage", basLoadZipImage, 2, 1},
    {"saveimage", basSaveImage, 2, 0},
    {"hotspot", basHotSpot, 3, 0},
    {"setcolorkey", basSetColorKey, 1, 0},
    {"colorkey", basSetColorKey, 1, 0},
    {"imageexists", basImageExists, 1, 0},
    {"imagewidth", basImageWidth, 1, 0},
    {"imageheight", basImageHeight, 1, 0},
    {"deleteimage", basDeleteImage, 1, 0},
    {"copyimage", basCopyImage, 2, 0},
    {"setalpha", basSetAlpha, 2, 0},
    {"imagealpha", basSetAlpha, 2, 0},
    {"zoomimage", basZoomImage, 3, 0},
    {"rotateimage", basRotateImage, 2, 0},
    {"rotozoomimage", basRotoZoomImage, 3, 0},
    {"mirrorimage", basMirrorImage, 3, 0},
    {"blt", basBlt, 7, 0},
    {"pastebob", basPasteBob, 3, 0},
    {"pasteicon", basPasteIcon, 3, 0},
    {"grab", basGrab, 5, 0},
    {nullptr, nullptr, 0, 0},
};
