// Mouse position, buttons, zones and pointers.  Owns `mousepointer`,
// `mousestate` and the pointer state taken from events: SDL's own mouse
// state ignores events pushed into the queue, so position and buttons are
// followed here for every motion and button event the pump handles.
#include "mouse.h"

#include "VODizadad.h"
#include "common.h"
#include "graphics.h"
#include "image.h"
#include "screen.h"
#include "sprite.h"

int mousepointer = 0;  // pointer mode
int mousestate = 0;    // pointer shown

static struct MouseState {
  int x, y;       // pointer position on the display
  Uint8 buttons;  // bit n - 1 set while button n is held
} mouseTrack;

void mouseEvent(const SDL_Event *ev) {
  switch (ev->type) {
    case SDL_MOUSEMOTION:
      mouseTrack.x = ev->motion.x;
      mouseTrack.y = ev->motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      mouseTrack.x = ev->button.x;
      mouseTrack.y = ev->button.y;
      int b = ev->button.button;
      if (b < 1 || b > 8) break;
      Uint8 bit = (Uint8)(1u << (b - 1));
      if (ev->type == SDL_MOUSEBUTTONDOWN)
        mouseTrack.buttons |= bit;
      else
        mouseTrack.buttons &= (Uint8)~bit;
      break;
    }
    default:
      break;
  }
}

void resetMouse() {
  mouseTrack = MouseState{};
  mousepointer = 0;
  mousestate = 0;
}

// Position queries pump the queue first, so that a loop waiting for the
// pointer sees it move even when no refresh is due.
int xmouse() {
  getevent();
  int x = mouseTrack.x;
  return autotimer() ? -1 : x;
}

int ymouse() {
  getevent();
  int y = mouseTrack.y;
  return autotimer() ? -1 : y;
}

static bool screenNumber(int n, const char *routine) {
  if (n >= 0 && n < SCREENS) return true;
  engineError("VODizadad error - mouseScreen: invalid screen number ",
              "VODizadad error - %s: %d is an invalid screen number ", routine, n);
  return false;
}

int xmousescreen(int n) {
  if (!screenNumber(n, "xMouseScreen")) return -1;
  getevent();
  int x = mouseTrack.x + SDLoffx[n] - SDLscreen_rect[n].x;
  return autotimer() ? -1 : x;
}

int ymousescreen(int n) {
  if (!screenNumber(n, "yMouseScreen")) return -1;
  getevent();
  int y = mouseTrack.y + SDLoffy[n] - SDLscreen_rect[n].y;
  return autotimer() ? -1 : y;
}

int bmouse() {
  if (autotimer()) return -1;
  getevent();
  for (int b = 1; b <= 5; b++)
    if (mouseTrack.buttons & (1u << (b - 1))) return b;
  return 0;
}

int mousezone(int x, int y, int w, int h) {
  if (autotimer()) return -1;
  getevent();
  int mx = mouseTrack.x + SDLoffx[c_screen] - SDLscreen_rect[c_screen].x;
  int my = mouseTrack.y + SDLoffy[c_screen] - SDLscreen_rect[c_screen].y;
  // Wide sums: a zone reaching past the int range still compares right.
  long long right = (long long)x + w, bottom = (long long)y + h;
  return x < mx && mx < right && y < my && my < bottom ? 1 : 0;
}

// The pointer's place after a warp to a 16-bit position: SDL reads it as
// signed and holds it within the display.  A warp that does not move the
// pointer sends no event, so the place is taken here and not from one.
static int warpedTo(Uint16 v, int size) {
  int p = (Sint16)v;
  if (size > 0 && p >= size) p = size - 1;
  return p < 0 ? 0 : p;
}

int locatemouse(int x, int y) {
  Uint16 wx = (Uint16)x, wy = (Uint16)y;
  SDL_WarpMouse(wx, wy);
  mouseTrack.x = warpedTo(wx, SDLdisplay ? SDLdisplay->w : 0);
  mouseTrack.y = warpedTo(wy, SDLdisplay ? SDLdisplay->h : 0);
  return 0;
}

// ---------------------------------------------------------------- pointers

// The built-in shapes, drawn with the primitives' own pixel sets onto the
// pointer picture.
namespace {

enum Op { kLine, kDot, kBar, kPaint };
struct Stroke {
  Op op;
  int x, y, x1, y1;
};
struct Shape {
  int hx, hy;
  struct Part {
    int ink;
    const Stroke *strokes;
    int count;
  } parts[5];
  int partCount;
};

const Stroke arrowA[] = {{kLine, 0, 0, 7, 0},     {kLine, 0, 0, 0, 6},  {kLine, 8, 1, 8, 2},
                         {kLine, 1, 7, 2, 7},     {kLine, 3, 6, 9, 12}, {kLine, 7, 3, 13, 9},
                         {kLine, 13, 10, 11, 12}, {kDot, 10, 12, 0, 0}};
const Stroke arrowB[] = {{kLine, 1, 1, 11, 11}, {kPaint, 4, 1, 0, 0}};
const Stroke arrowC[] = {{kPaint, 1, 4, 0, 0}};

const Stroke crossA[] = {
    {kLine, 7, 0, 7, 3}, {kLine, 7, 11, 7, 14}, {kLine, 0, 7, 3, 7}, {kLine, 11, 7, 14, 7}};
const Stroke crossB[] = {{kDot, 7, 1, 0, 0},  {kDot, 7, 3, 0, 0}, {kDot, 7, 11, 0, 0},
                         {kDot, 7, 13, 0, 0}, {kDot, 1, 7, 0, 0}, {kDot, 3, 7, 0, 0},
                         {kDot, 11, 7, 0, 0}, {kDot, 13, 7, 0, 0}};
const Stroke crossC[] = {
    {kDot, 6, 6, 0, 0}, {kDot, 6, 8, 0, 0}, {kDot, 8, 6, 0, 0}, {kDot, 8, 8, 0, 0}};

const Stroke thirdA[] = {{kBar, 0, 2, 1, 14},
                         {kBar, 13, 2, 14, 14},
                         {kBar, 1, 1, 4, 7},
                         {kBar, 10, 1, 13, 7},
                         {kBar, 3, 0, 11, 6}};
const Stroke thirdB[] = {
    {kBar, 3, 2, 11, 4}, {kBar, 4, 1, 10, 5}, {kBar, 5, 0, 9, 6}, {kLine, 5, 11, 7, 6}};
const Stroke thirdC[] = {
    {kBar, 4, 2, 10, 4}, {kBar, 5, 1, 9, 5}, {kBar, 3, 12, 5, 13}, {kLine, 0, 15, 14, 15}};
const Stroke thirdD[] = {{kLine, 7, 1, 7, 3}, {kLine, 8, 3, 9, 4}};

#define STROKES(a) a, (int)(sizeof a / sizeof a[0])
const Shape shapes[3] = {
    {1,
     1,
     {{0xEEAA00, STROKES(arrowA)}, {0xCC6600, STROKES(arrowB)}, {0xEECC88, STROKES(arrowC)}},
     3},
    {7,
     7,
     {{0xEECC88, STROKES(crossA)}, {0xCC6600, STROKES(crossB)}, {0xEEAA00, STROKES(crossC)}},
     3},
    {7,
     7,
     {{0xCC6600, STROKES(thirdA)},
      {0xEEAA00, STROKES(thirdB)},
      {0xEECC88, STROKES(thirdC)},
      {0xCC6600, STROKES(thirdD)}},
     4},
};
#undef STROKES

}  // namespace

void drawPointerShape(SDL_Surface *s, int n, int *hx, int *hy) {
  if (!s || n < 1 || n > 3) return;
  const Shape &shape = shapes[n - 1];
  *hx = shape.hx;
  *hy = shape.hy;
  int locked = lockSurface(s);
  for (int p = 0; p < shape.partCount; p++) {
    int ink = shape.parts[p].ink;
    Uint32 c = SDL_MapRGB(s->format, (Uint8)(ink >> 16), (Uint8)(ink >> 8), (Uint8)ink);
    for (int k = 0; k < shape.parts[p].count; k++) {
      const Stroke &t = shape.parts[p].strokes[k];
      switch (t.op) {
        case kLine:
          draw_line(s, t.x, t.y, t.x1, t.y1, c);
          break;
        case kDot:
          putpixel(s, t.x, t.y, c);
          break;
        case kBar: {
          SDL_Rect r = {(Sint16)t.x, (Sint16)t.y, (Uint16)(t.x1 - t.x + 1),
                        (Uint16)(t.y1 - t.y + 1)};
          unlockSurface(s, locked);
          SDL_FillRect(s, &r, c);
          locked = lockSurface(s);
          break;
        }
        case kPaint:
          draw_paint(s, t.x, t.y, c);
          break;
      }
    }
  }
  unlockSurface(s, locked);
}

// ---------------------------------------------------------------- pointer modes

// The built-in pointer is sprite 0 showing slot 0's companion picture.
static void removePointerSprite() {
  if (SDLspritelive[0]) deletesprite(0);
}

void swapPointer() {
  if (mousepointer <= 0 || mousestate != 1 || !imageKeyed(0)) return;
  int x = xmouse(), y = ymouse();
  sprite(0, x, y, 0);
}

// A new 32 x 32 picture of shape n in slot 0's companion, black being its
// transparent colour.
static void drawPointerPicture(int n) {
  SDL_PixelFormat *f = SDLdisplay->format;
  SDL_Surface *picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, f->BitsPerPixel, f->Rmask,
                                              f->Gmask, f->Bmask, f->Amask);
  if (!picture) return;
  if (f->palette && picture->format->palette)
    SDL_SetPalette(picture, SDL_LOGPAL, f->palette->colors, 0, f->palette->ncolors);
  SDL_FillRect(picture, nullptr, 0);
  int hx = 0, hy = 0;
  drawPointerShape(picture, n, &hx, &hy);
  setImageSurfaces(0, SDLimage[0], picture);
  SDL_hsx[0] = hx;
  SDL_hsy[0] = hy;
  Image_colorkey(picture);
}

// The system pointer is shown only while no built-in pointer stands in
// for it; a hidden built-in pointer leaves the display with sprite 0.
int mouseshow() {
  SDL_ShowCursor(mousepointer > 0 ? SDL_DISABLE : SDL_ENABLE);
  mousestate = 1;
  return autotimer() ? -1 : 0;
}

int mousehide() {
  SDL_ShowCursor(SDL_DISABLE);
  mousestate = 0;
  if (mousepointer > 0) removePointerSprite();
  return autotimer() ? -1 : 0;
}

int changemouse(int n) {
  if (n == -1) return mousepointer;
  int savedBack = SDLautoback;
  int savedKey = colorkey;
  SDLautoback = 0;
  colorkey = 0;
  int status = 0;
  if (n >= 1 && n <= 3) {
    SDL_ShowCursor(SDL_DISABLE);
    if (mousestate == 1 && SDLdisplay) drawPointerPicture(n);
    mousepointer = n;
  } else {
    if (mousestate == 1) {
      SDL_WarpMouse((Uint16)mouseTrack.x, (Uint16)mouseTrack.y);
      removePointerSprite();
      SDL_ShowCursor(SDL_ENABLE);
      mousestate = 1;
      status = autotimer() ? -1 : 0;
    } else {
      SDL_ShowCursor(SDL_DISABLE);
      mousestate = 0;
      status = autotimer() ? -1 : 0;
      removePointerSprite();
    }
    mousepointer = 0;
  }
  colorkey = savedKey;
  SDLautoback = savedBack;
  if (status == -1) return -1;
  return autotimer() ? -1 : 0;
}
