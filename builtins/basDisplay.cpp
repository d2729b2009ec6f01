// Built-in wrappers for engine start-up settings and the display window.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "VODizadad.h"
#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "stack.h"

namespace {

// The four arguments of a display request, popped last first.
struct Mode {
  int w, h, bpp, mode;
};

Mode popMode() {
  Mode m;
  m.mode = popInt();
  m.bpp = popInt();
  m.h = popInt();
  m.w = popInt();
  return m;
}

}  // namespace

static void basSetDefaults() {
  Mode m = popMode();
  pushChecked(setdefaults(m.w, m.h, m.bpp, m.mode));
}

static void basSetDisplay() {
  Mode m = popMode();
  pushChecked(setdisplay(m.w, m.h, m.bpp, m.mode));
}

static void basSetAlphaChannel() { pushNumber(setalphachannel(popInt())); }

static void basSetCaption() {
  char *title = popString();
  int result = setcaption(title);
  eFree(title);
  pushChecked(result);
}

static void basCaption() {
  char *title = nullptr;
  caption(&title);
  pushString(title ? title : "");
}

static void basDisplayMode() { pushNumber(displaymode()); }
static void basDisplayWidth() { pushNumber(displaywidth()); }
static void basDisplayHeight() { pushNumber(displayheight()); }
static void basDisplayBpp() { pushNumber(displaybpp()); }

const BuiltinRow displayBuiltins[] = {
    {"setdefaults", basSetDefaults, 4, 0},
    {"setdisplay", basSetDisplay, 4, 0},
    {"setalphachannel", basSetAlphaChannel, 1, 0},
    {"setcaption", basSetCaption, 1, 0},
    {"caption", basCaption, 0, 0},
    {"displaymode", basDisplayMode, 0, 0},
    {"displaywidth", basDisplayWidth, 0, 0},
    {"displayheight", basDisplayHeight, 0, 0},
    {"displaybpp", basDisplayBpp, 0, 0},
    {nullptr, nullptr, 0, 0},
};
