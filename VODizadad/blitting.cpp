// Image slots onto the current screen and back: pasting the plain or the
// keyed picture at its hotspot, blitting a part of it, and grabbing a
// rectangle of the screen into a slot.  Holds no state of its own.
#include "VODizadad.h"
#include "common.h"
#include "image.h"
#include "screen.h"

static SDL_Surface *currentScreen() {
  return c_screen >= 0 && c_screen < SCREENS ? SDLscreen[c_screen] : nullptr;
}

static int paste(int x, int y, int n, SDL_Surface *picture) {
  SDL_Surface *dst = currentScreen();
  if (dst) {
    // Far outside the screen the 16-bit position would wrap back onto it.
    long long tx = (long long)x - SDL_hsx[n], ty = (long long)y - SDL_hsy[n];
    SDL_Rect to = {(Sint16)tx, (Sint16)ty, 0, 0};
    if (tx > -32768 && tx < 32768 && ty > -32768 && ty < 32768)
      blitSurface(picture, nullptr, dst, &to);
  }
  return autotimer() ? -1 : 0;
}

int pasteicon(int x, int y, int n) {
  if (n >= IMAGE_SLOTS || n < 0)
    return engineError("VODizadad error - pasteIcon: invalid image number ",
                       "VODizadad error - pasteIcon: %d is an invalid image number", n);
  if (!SDLimage[n])
    return engineError("VODizadad error: specified image slot is empty ",
                       "VODizadad errorpasteIcon: image slot %d is empty", n);
  return paste(x, y, n, SDLimage[n]);
}

int pastebob(int x, int y, int n) {
  if (n >= IMAGE_SLOTS || n < 0)
    return engineError("VODizadad error - pasteBob: invalid image number ",
                       "VODizadad error - pasteBob: %d is an invalid image number", n);
  if (!SDLimageCC[n])
    return engineError("VODizadad error - pasteBob: specified image slot is empty ",
                       "VODizadad error - pasteBob: image slot %d is empty", n);
  return paste(x, y, n, SDLimageCC[n]);
}

int blt(int n, int sx, int sy, int sw, int sh, int dx, int dy) {
  if (!imageSlotValid(n)) {
    error_description = "VODizadad error - blt: invalid image number ";
    error_type = 1;
    return -1;
  }
  if (!SDLimage[n])
    return engineError("VODizadad error - blt: specified image slot is empty ",
                       "VODizadad error - blt: image slot %d is empty", n);
  SDL_Surface *dst = currentScreen();
  // Rectangles SDL's 16-bit fields cannot hold would wrap; they are clipped
  // to the picture first, which never changes what is drawn.
  SDL_Surface *s = SDLimage[n];
  if (sx < 0) sw += sx, dx -= sx, sx = 0;
  if (sy < 0) sh += sy, dy -= sy, sy = 0;
  if (sw > s->w - sx) sw = s->w - sx;
  if (sh > s->h - sy) sh = s->h - sy;
  if (dst && sw > 0 && sh > 0 && dx > -32768 && dx < 32768 && dy > -32768 && dy < 32768) {
    SDL_Rect from = {(Sint16)sx, (Sint16)sy, (Uint16)sw, (Uint16)sh};
    SDL_Rect to = {(Sint16)dx, (Sint16)dy, 0, 0};
    blitSurface(s, &from, dst, &to);
  }
  return autotimer() ? -1 : 0;
}

int grab(int n, int x, int y, int w, int h) {
  if (!imageSlotValid(n)) {
    error_description = "VODizadad error - grab: invalid image number ";
    error_type = 1;
    return -1;
  }
  // The slot is emptied first: a grab that fails leaves no picture behind.
  setImageSurfaces(n, nullptr, nullptr);
  SDL_Surface *src = currentScreen();
  SDL_Surface *plain = nullptr;
  if (!src) {
    SDL_SetError("no current screen");
  } else if (w <= 0 || h <= 0 || w > 16383 || h > 16383) {
    SDL_SetError("invalid size %d x %d", w, h);
  } else {
    plain = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0x00ff00, 0x0000ff, 0);
  }
  if (!plain)
    return engineError("VODizadad error - grab: CreateRGBSurface failed ",
                       "VODizadad error - grab: CreateRGBSurface failed: %s\n", SDL_GetError());
  // The screen's pixels as they are: its key and alpha apply when it is
  // composited, not here.
  if (x > -32768 && x < 32768 && y > -32768 && y < 32768) {
    BarePixels bare(src);
    SDL_Rect from = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
    SDL_BlitSurface(src, &from, plain, nullptr);
  }

  SDL_Surface *keyed = displayPixels(plain);
  if (!keyed) {
    SDL_FreeSurface(plain);
    return engineError("VODizadad error - grab: CreateRGBSurface failed ",
                       "VODizadad error - grab: CreateRGBSurfaceCC failed: %s\n", SDL_GetError());
  }
  Image_colorkey(keyed);
  setImageSurfaces(n, plain, keyed);
  SDL_hsx[n] = SDL_hsy[n] = 0;
  return 0;
}
