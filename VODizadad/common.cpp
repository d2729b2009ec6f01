// Shared engine helpers: the error report every routine uses, the event pump
// (`getevent`, `stopkey`) with its key translation, the draw-order move used
// by screens, sprites and bobs and the 8-bit-safe blit.
// Owns `lastkey`.
#include "common.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "VODizadad.h"
#include "keyboard.h"
#include "mouse.h"

int lastkey = 0;  // character of the last key pressed, 0 after a release

int engineError(const char *description, const char *fmt, ...) {
  error_description = description;
  error_type = 1;
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
  return -1;
}

// Keys without a Unicode value that still stand for a character.
static int translateKey(const SDL_KeyboardEvent &key) {
  if (key.keysym.unicode != 0) return key.keysym.unicode;
  SDLKey sym = key.keysym.sym;
  if (sym == SDLK_DELETE) return 127;
  if (sym >= SDLK_KP0 && sym <= SDLK_KP9) return '0' + (sym - SDLK_KP0);
  if (sym == SDLK_KP_PERIOD) return 46;
  if (sym == SDLK_KP_DIVIDE) return 47;
  if (sym == SDLK_KP_ENTER) return 13;
  return 0;
}

// Drain the queue; a window-close request ends the program at once.
static void drainEvents() {
  SDL_Event ev;
  for (;;) {
    if (!SDL_PollEvent(&ev)) {
      SDL_PumpEvents();
      return;
    }
    keyboardEvent(&ev);
    mouseEvent(&ev);
    switch (ev.type) {
      case SDL_KEYUP:
        lastkey = 0;
        break;
      case SDL_QUIT:
        terminate();
        exit(2);
      case SDL_KEYDOWN:
        lastkey = translateKey(ev.key);
        break;
      default:
        break;
    }
  }
}

int getevent() {
  drainEvents();
  return 0;
}

int stopkey() {
  drainEvents();
  // The engine's key table, so that pushed events count like real ones.
  if (keyDown(SDLK_LCTRL) && keyDown(SDLK_c)) {
    error_description = "ctrl+c pressed by the user\n";
    error_type = 2;
    fputs("ctrl+c pressed by the user\n", stderr);
    return -1;
  }
  return 0;
}

int zorderMove(int *table, int count, int n, int z) {
  if (count <= 0) return -1;
  int p = -1;
  for (int j = 0; j < count; j++)
    if (table[j] == n) {
      p = j;
      break;
    }
  if (p < 0) return -1;
  if (z >= count - 1) z = count - 1;
  if (z == -1) return p;
  // Below -1 there is no position; the bottom is the nearest one.
  if (z < -1) z = 0;
  if (p == z) return 0;
  if (p > z) {
    for (int j = p; j > z; j--) table[j] = table[j - 1];
  } else {
    for (int j = p; j < z; j++) table[j] = table[j + 1];
  }
  table[z] = n;
  return 0;
}

int lockSurface(SDL_Surface *s) {
  if (s && SDL_MUSTLOCK(s)) return SDL_LockSurface(s) == 0;
  return 0;
}

void unlockSurface(SDL_Surface *s, int locked) {
  if (locked) SDL_UnlockSurface(s);
}

// The faulty SDL path: a 32-bit source with no alpha channel, drawn opaque
// (no alpha blending, or blending at full alpha), onto a palettised target.
static bool hitsPaletteFault(SDL_Surface *src, SDL_Surface *dst) {
  if (dst->format->BytesPerPixel != 1 || src->format->BytesPerPixel != 4) return false;
  if (src->format->Amask != 0) return false;
  bool blended = (src->flags & SDL_SRCALPHA) && src->format->alpha != SDL_ALPHA_OPAQUE;
  return !blended;
}

int blitSurface(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect) {
  if (!src || !dst) return -1;
  if (!hitsPaletteFault(src, dst)) return SDL_BlitSurface(src, srcrect, dst, dstrect);

  SDL_Rect r = srcrect ? *srcrect : SDL_Rect{0, 0, (Uint16)src->w, (Uint16)src->h};
  // Clip to the source first so the copy holds only real pixels.
  int x0 = r.x < 0 ? 0 : r.x, y0 = r.y < 0 ? 0 : r.y;
  int x1 = r.x + r.w > src->w ? src->w : r.x + r.w;
  int y1 = r.y + r.h > src->h ? src->h : r.y + r.h;
  if (x1 <= x0 || y1 <= y0) return 0;
  SDL_Surface *copy =
      SDL_CreateRGBSurface(SDL_SWSURFACE, x1 - x0, y1 - y0, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
  if (!copy) return -1;
  SDL_Rect from = {(Sint16)x0, (Sint16)y0, (Uint16)(x1 - x0), (Uint16)(y1 - y0)};
  Uint32 keyFlags = src->flags & (SDL_SRCCOLORKEY | SDL_RLEACCEL);
  Uint32 key = src->format->colorkey;
  Uint32 alphaFlags = src->flags & SDL_SRCALPHA;
  Uint8 alpha = src->format->alpha;
  // Copy the pixels as they are, then give the copy the source's key and alpha.
  if (keyFlags) SDL_SetColorKey(src, 0, 0);
  if (alphaFlags) SDL_SetAlpha(src, 0, alpha);
  SDL_BlitSurface(src, &from, copy, nullptr);
  if (keyFlags) SDL_SetColorKey(src, keyFlags, key);
  if (alphaFlags) SDL_SetAlpha(src, alphaFlags, alpha);
  if (keyFlags & SDL_SRCCOLORKEY) {
    Uint8 kr, kg, kb;
    SDL_GetRGB(key, src->format, &kr, &kg, &kb);
    SDL_SetColorKey(copy, SDL_SRCCOLORKEY, SDL_MapRGB(copy->format, kr, kg, kb));
  }
  SDL_Rect at = dstrect ? *dstrect : SDL_Rect{0, 0, 0, 0};
  at.x = (Sint16)(at.x + (x0 - r.x));
  at.y = (Sint16)(at.y + (y0 - r.y));
  int result = SDL_BlitSurface(copy, nullptr, dst, &at);
  if (dstrect) *dstrect = at;
  SDL_FreeSurface(copy);
  return result;
}

int blitClipped(SDL_Surface *src, long long sx, long long sy, long long w, long long h,
                SDL_Surface *dst, long long dx, long long dy) {
  if (!src || !dst) return -1;
  if (sx < 0) w += sx, dx -= sx, sx = 0;
  if (sy < 0) h += sy, dy -= sy, sy = 0;
  if (w > src->w - sx) w = src->w - sx;
  if (h > src->h - sy) h = src->h - sy;
  // Now w and h are at most the source's size, so a destination that does
  // not fit 16 bits lies wholly off every surface.
  if (w <= 0 || h <= 0 || dx <= -w || dy <= -h || dx > INT16_MAX || dy > INT16_MAX) return 0;
  SDL_Rect from = {(Sint16)sx, (Sint16)sy, (Uint16)w, (Uint16)h};
  SDL_Rect to = {(Sint16)dx, (Sint16)dy, 0, 0};
  return blitSurface(src, &from, dst, &to);
}
