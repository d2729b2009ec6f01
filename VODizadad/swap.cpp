// The compositing pass `screenswap` (screens in drawing order, bobs,
// sprites, text cursors, mouse pointer, flip) and the per-screen fades and
// cross-fades that autotimer steps.  Owns the fade state and the record of
// which cursors are drawn into a screen and still have to be erased.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "VODizadad.h"
#include "common.h"
#include "graphics.h"
#include "image.h"
#include "mouse.h"
#include "screen.h"
#include "sprite.h"

int fadeflag[SCREENS], crossfadeflag[SCREENS];
Uint32 fadedelay[SCREENS];
double f_alpha[SCREENS];
Uint32 ui_time_ms[SCREENS], ui_old_time[SCREENS], ui_curr_time[SCREENS], ui_seconds[SCREENS];
int b_fade_out[SCREENS];
SDL_Surface *p_surf_screen[SCREENS], *p_surf_img[SCREENS], *p_surf_black[SCREENS],
    *p_surf_screen_copy[SCREENS], *p_surf_img1[SCREENS], *p_surf_img2[SCREENS];
Uint32 ui_flags[SCREENS];

// State of this unit beyond the named tables.
static struct SwapState {
  // 1 while screen n's cursor is drawn into its surface and not yet erased:
  // a re-entered swap must not put back a background it did not save.
  int cursorDrawn[SCREENS];
} swapState;

static const int kCursorW = 9, kCursorH = 24;

// ---------------------------------------------------------------- cursors

// Copy a rectangle between two surfaces of the same depth byte for byte,
// clipped to both: colour keys and alpha must not touch a saved background.
// Positions come from any text-cursor cell or bob, so the clip works in 64 bits.
void copyPixels(SDL_Surface *src, long long sx, long long sy, long long w, long long h,
                SDL_Surface *dst, long long dx, long long dy) {
  int bpp = src->format->BytesPerPixel;
  if (bpp != dst->format->BytesPerPixel) return;
  if (sx < 0) w += sx, dx -= sx, sx = 0;
  if (sy < 0) h += sy, dy -= sy, sy = 0;
  if (dx < 0) w += dx, sx -= dx, dx = 0;
  if (dy < 0) h += dy, sy -= dy, dy = 0;
  if (sx + w > src->w) w = src->w - sx;
  if (sy + h > src->h) h = src->h - sy;
  if (dx + w > dst->w) w = dst->w - dx;
  if (dy + h > dst->h) h = dst->h - dy;
  if (w <= 0 || h <= 0) return;
  int ls = lockSurface(src);
  int ld = src == dst ? 0 : lockSurface(dst);
  for (int row = 0; row < h; row++)
    memmove((Uint8 *)dst->pixels + (size_t)(dy + row) * dst->pitch + (size_t)dx * bpp,
            (Uint8 *)src->pixels + (size_t)(sy + row) * src->pitch + (size_t)sx * bpp,
            (size_t)w * bpp);
  unlockSurface(dst, ld);
  unlockSurface(src, ls);
}

// The saved background is kept in the screen's own format, so putting it
// back restores the very same pixel values on every depth.
static SDL_Surface *makePreserve(SDL_Surface *s) {
  SDL_PixelFormat *f = s->format;
  SDL_Surface *p = SDL_CreateRGBSurface(SDL_SWSURFACE, kCursorW, kCursorH, f->BitsPerPixel,
                                        f->Rmask, f->Gmask, f->Bmask, f->Amask);
  if (p && f->palette && p->format->palette)
    SDL_SetPalette(p, SDL_LOGPAL, f->palette->colors, 0, f->palette->ncolors);
  return p;
}

static int drawCursor(int i) {
  SDL_Surface *s = SDLscreen[i];
  if (cursore_state[i] == 1) {
    if (!s) return 0;
    if (SDLcursore_preserve[i]) SDL_FreeSurface(SDLcursore_preserve[i]);
    SDLcursore_preserve[i] = makePreserve(s);
    if (!SDLcursore_preserve[i])
      return engineError("VODizadad error: CreateRGBSurface failed ",
                         "VODizadad error: CreateRGBSurface failed: %s\n", SDL_GetError());
    cursore_state[i] = 2;
  }
  if (cursore_state[i] == 2) {
    if (!s) return 0;
    SDL_Surface *p = SDLcursore_preserve[i];
    if (p && p->format->BytesPerPixel != s->format->BytesPerPixel) {
      // The screen was re-opened in another depth since the cursor came on.
      SDL_FreeSurface(p);
      p = SDLcursore_preserve[i] = makePreserve(s);
    }
    if (!p)
      return engineError("VODizadad error: CreateRGBSurface failed ",
                         "VODizadad error: CreateRGBSurface failed: %s\n", SDL_GetError());
    oldstx[i] = stx[i];
    oldsty[i] = sty[i];
    long long px = (long long)stx[i] * 9, py = (long long)sty[i] * 13;
    copyPixels(s, px, py, kCursorW, kCursorH, p, 0, 0);
    SDL_Surface *glyph = SDLcursore[cursore_anim[i] & 15];
    // Rectangles hold 16-bit positions: a cursor off the surface would wrap
    // onto it, where the restore would never erase it.
    if (glyph && px + kCursorW > 0 && px < s->w && py + kCursorH > 0 && py < s->h) {
      SDL_Rect to = {(Sint16)px, (Sint16)py, 0, 0};
      blitSurface(glyph, nullptr, s, &to);
    }
    cursore_anim[i] = cursore_anim[i] >= 14 ? 0 : cursore_anim[i] + 1;
    swapState.cursorDrawn[i] = 1;
  } else if (cursore_state[i] >= 3) {
    if (SDLcursore_preserve[i]) SDL_FreeSurface(SDLcursore_preserve[i]);
    SDLcursore_preserve[i] = nullptr;
    cursore_state[i] = 0;
  }
  return 0;
}

static void restoreCursor(int i) {
  if (cursore_state[i] != 2 || !swapState.cursorDrawn[i]) return;
  swapState.cursorDrawn[i] = 0;
  if (SDLscreen[i] && SDLcursore_preserve[i])
    copyPixels(SDLcursore_preserve[i], 0, 0, kCursorW, kCursorH, SDLscreen[i],
               (long long)oldstx[i] * 9, (long long)oldsty[i] * 13);
}

static void restoreCursors() {
  for (int i = 0; i < SDLlastscreen && i < 8; i++) restoreCursor(i);
  restoreCursor(8);
}

// ---------------------------------------------------------------- compositing

// The offsets are ints and may lie far outside a blit rectangle's 16 bits.
static void blitScreen(int i) {
  SDL_Rect &v = SDLscreen_rect[i];
  blitClipped(SDLscreen[i], SDLoffx[i], SDLoffy[i], v.w, v.h, SDLdisplay, v.x, v.y);
}

static void countFrame() {
  if (!SDLfps_flag) return;
  Uint32 now = SDL_GetTicks();
  if ((Uint32)SDLfps_time < now) {
    SDLfps = SDLfps_count;
    SDLfps_count = 0;
    SDLfps_time = (int)(now + 1000);
  } else {
    SDLfps_count++;
  }
}

int screenswap() {
  getevent();
  if (stopkey() == -1) return -1;

  if (SDLautoback < 0) {
    // Paced mode: the frame waits for its slot, keeping the window alive.
    for (;;) {
      getevent();
      float now = (float)SDL_GetTicks();
      if (now >= SDLautobacktime) break;
      if (SDLautobacktime - now > 2) SDL_Delay(1);
    }
    // The period's size, taken unsigned: the most negative int has no int opposite.
    SDLautobacktime = (float)(SDL_GetTicks() + (0u - (Uint32)SDLautoback));
  }

  if (vbl == -1) {
    restoreCursors();
    return 0;
  }
  vbl = -1;

  swapPointer();

  for (int i = 0; i < SDLlastscreen; i++)
    if (drawCursor(i) == -1) {
      vbl = 0;
      // The cursors already drawn must not stay in their screens.
      restoreCursors();
      return -1;
    }

  if (swapBobsDraw() == -1) {
    vbl = 0;
    restoreCursors();
    return -1;
  }

  if (SDLdisplay) {
    for (int j = 0; j < SDLlastscreen; j++) {
      int i = SDLscreen_z[j];
      if (i >= 0 && i < SCREENS && SDLscreen_live[i] == 1 && !(SDLscreen_flag[i] & 1))
        blitScreen(i);
    }
    swapSprites();
    if (SDLdualplayfield)
      for (int j = 0; j < SDLlastscreen; j++) {
        int i = SDLscreen_z[j];
        if (i >= 0 && i < SCREENS && SDLscreen_live[i] == 1 && (SDLscreen_flag[i] & 1))
          blitScreen(i);
      }
    if (SDLscreen_live[8] == 1) {
      if (drawCursor(8) == -1) {
        vbl = 0;
        restoreCursors();
        return -1;
      }
      blitScreen(8);
    }
  }

  countFrame();

  if (SDLdisplay) {
    swapSprite0();
    SDL_Flip(SDLdisplay);
  }

  swapBobsRestore();
  vbl = 0;

  restoreCursors();
  return 0;
}

// ---------------------------------------------------------------- fades

static void releaseHeld(SDL_Surface *&s) {
  if (s) SDL_FreeSurface(s);
  s = nullptr;
}

static void endFade(int n) {
  fadeflag[n] = 0;
  releaseHeld(p_surf_black[n]);
  releaseHeld(p_surf_screen_copy[n]);
  releaseHeld(p_surf_img[n]);
  if (!crossfadeflag[n]) {
    releaseHeld(p_surf_screen[n]);
    fadedelay[n] = 0;
  }
}

static void endCrossfade(int n) {
  crossfadeflag[n] = 0;
  releaseHeld(p_surf_img1[n]);
  releaseHeld(p_surf_img2[n]);
  if (!fadeflag[n]) {
    releaseHeld(p_surf_screen[n]);
    fadedelay[n] = 0;
  }
}

void stopFades(int n) {
  if (n < 0 || n >= SCREENS) return;
  endFade(n);
  endCrossfade(n);
}

// The fades hold a reference to the surfaces they draw with, so closing the
// screen or deleting the image meanwhile never leaves them on freed memory.
static SDL_Surface *hold(SDL_Surface *s) {
  if (s) s->refcount++;
  return s;
}

// Elapsed part of the duration since the previous step, as alpha.
static double stepAlpha(int n) {
  ui_old_time[n] = ui_curr_time[n];
  ui_curr_time[n] = SDL_GetTicks();
  double elapsed = (double)(ui_curr_time[n] - ui_old_time[n]);
  if (ui_time_ms[n] == 0) return 256;  // no duration: the effect ends at once
  return elapsed / (double)ui_time_ms[n] * 255.0;
}

void fadeStep(int n) {
  SDL_Surface *scr = p_surf_screen[n];
  SDL_Surface *pic = b_fade_out[n] ? p_surf_screen_copy[n] : p_surf_img[n];
  if (!scr || !pic || !p_surf_black[n]) {
    endFade(n);
    return;
  }
  SDL_Rect origin = {0, 0, 0, 0};
  blitSurface(pic, nullptr, scr, &origin);
  SDL_SetAlpha(p_surf_black[n], SDL_SRCALPHA | SDL_RLEACCEL, (Uint8)((int)f_alpha[n] & 255));
  origin = SDL_Rect{0, 0, 0, 0};
  SDL_BlitSurface(p_surf_black[n], nullptr, scr, &origin);
  double delta = stepAlpha(n);
  f_alpha[n] += b_fade_out[n] ? delta : -delta;
  bool done = b_fade_out[n] ? f_alpha[n] >= 255 : f_alpha[n] <= 0;
  if (done) {
    // The last frame is the end point itself: all black, or the picture.
    if (b_fade_out[n]) {
      SDL_FillRect(scr, nullptr, SDL_MapRGB(scr->format, 0, 0, 0));
    } else {
      origin = SDL_Rect{0, 0, 0, 0};
      blitSurface(pic, nullptr, scr, &origin);
    }
    endFade(n);
  }
  screenswap();
}

void crossfadeStep(int n) {
  SDL_Surface *scr = p_surf_screen[n];
  if (!scr || !p_surf_img1[n] || !p_surf_img2[n]) {
    endCrossfade(n);
    return;
  }
  SDL_Rect origin = {0, 0, 0, 0};
  blitSurface(p_surf_img1[n], nullptr, scr, &origin);
  SDL_SetAlpha(p_surf_img2[n], SDL_SRCALPHA, (Uint8)((int)f_alpha[n] & 255));
  origin = SDL_Rect{0, 0, 0, 0};
  blitSurface(p_surf_img2[n], nullptr, scr, &origin);
  f_alpha[n] += stepAlpha(n);
  bool done = f_alpha[n] >= 255;
  if (done) {
    SDL_SetAlpha(p_surf_img2[n], SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    origin = SDL_Rect{0, 0, 0, 0};
    blitSurface(p_surf_img2[n], nullptr, scr, &origin);
  }
  screenswap();
  if (done) endCrossfade(n);
}

static void startFade(int n, SDL_Surface *picture, int fadeOut, int t) {
  SDL_Surface *scr = SDLscreen[n];
  SDL_PixelFormat *f = scr->format;
  Uint32 flags = SDL_SRCALPHA | SDL_RLEACCEL | (scr->flags & SDL_HWSURFACE);
  // SDL cannot blend an 8-bit layer: onto an 8-bit screen it is 32-bit.
  SDL_Surface *black =
      f->BytesPerPixel == 1
          ? SDL_CreateRGBSurface(flags, scr->w, scr->h, 32, 0xff0000, 0x00ff00, 0x0000ff, 0)
          : SDL_CreateRGBSurface(flags, scr->w, scr->h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                 f->Bmask, f->Amask);
  if (!black) {
    engineError("VODizadad error fade: could not create the black Surface",
                "fade: could not create the black Surface. (%s)\n", SDL_GetError());
    return;
  }
  SDL_FillRect(black, nullptr, SDL_MapRGB(black->format, 0, 0, 0));
  SDL_Surface *copy = nullptr;
  if (fadeOut) {
    copy = SDL_ConvertSurface(scr, scr->format, scr->flags & ~(SDL_SRCCOLORKEY | SDL_RLEACCEL));
    if (!copy) {
      SDL_FreeSurface(black);
      engineError("VODizadad error fade: could not create a copy of the Screen Surface",
                  "fade: could not create a copy of the Screen Surface. (%s)\n", SDL_GetError());
      return;
    }
    SDL_SetColorKey(copy, 0, 0);
    SDL_SetAlpha(copy, 0, SDL_ALPHA_OPAQUE);
  }
  // A fade and a cross-fade of one screen share its surface; one left on an
  // older surface of the screen is stopped.
  if (crossfadeflag[n] && p_surf_screen[n] != scr) endCrossfade(n);
  endFade(n);
  if (!p_surf_screen[n]) p_surf_screen[n] = hold(scr);
  p_surf_black[n] = black;
  ui_flags[n] = flags;
  p_surf_screen_copy[n] = copy;
  p_surf_img[n] = fadeOut ? nullptr : hold(picture);
  b_fade_out[n] = fadeOut;
  ui_seconds[n] = (Uint32)t;
  ui_time_ms[n] = t > 0 ? (Uint32)t * 1000u : 0;
  Uint32 now = SDL_GetTicks();
  ui_old_time[n] = ui_curr_time[n] = now;
  f_alpha[n] = fadeOut ? 0 : 255;
  fadeflag[n] = 1;
  fadedelay[n] = now + 5;
}

int screenfade(int n, int t) {
  if (autotimer()) return -1;
  if (n < 0 || n >= SCREENS || !SDLscreen[n])
    return engineError("VODizadad error - screenFadeOut: specified screen does not exist ",
                       "VODizadad error - screenFadeOut: Screen %d does not exist", n);
  if (t == -1) return fadeflag[n];
  startFade(n, nullptr, 1, t);
  return 0;
}

int screenfadein(int n, int i, int t) {
  if (autotimer()) return -1;
  if (n < 0 || n >= SCREENS || !SDLscreen[n])
    return engineError("VODizadad error - screenFadeIn: specified screen does not exist ",
                       "VODizadad error - screenFadeIn: screen %d does not exist", n);
  if (t == -1) return fadeflag[n];
  SDL_Surface *img = imagePlain(i);
  if (!img)
    return engineError("VODizadad error - screenFadeIn: specified image slot is empty ",
                       "VODizadad error - screenFadeIn: image slot %d is empty", i);
  startFade(n, img, 0, t);
  return 0;
}

int screencrossfade(int n, int i, int t) {
  if (autotimer()) return -1;
  if (t == -1) {
    if (n < 0 || n >= SCREENS)
      return engineError("VODizadad error - screenCrossFade: specified screen does not exist ",
                         "VODizadad error - screenCrossFade: screen %d does not exist", n);
    return crossfadeflag[n];
  }
  SDL_Surface *img = imagePlain(i);
  if (!img)
    return engineError("VODizadad error - screenCrossFade: specified image slot is empty ",
                       "VODizadad error - screenCrossFade: image slot %d is empty", i);
  if (t == 0 || t < -1)
    return engineError("VODizadad error - screenCrossFade: invalid fade duration value",
                       "VODizadad error - screenCrossFade: %d is not a valid fade duration value",
                       t);
  if (n < 0 || n >= SCREENS || !SDLscreen[n])
    return engineError("VODizadad error - screenCrossFade: specified screen does not exist ",
                       "VODizadad error - screenCrossFade: screen %d does not exist", n);
  SDL_Surface *scr = SDLscreen[n];
  SDL_Surface *first = SDL_DisplayFormat(scr);
  if (!first) first = SDL_ConvertSurface(scr, scr->format, SDL_SWSURFACE);
  if (!first)
    return engineError("VODizadad error fade: could not create a copy of the Screen Surface",
                       "fade: could not create a copy of the Screen Surface. (%s)\n",
                       SDL_GetError());
  SDL_SetColorKey(first, 0, 0);
  SDL_SetAlpha(first, 0, SDL_ALPHA_OPAQUE);
  if (fadeflag[n] && p_surf_screen[n] != scr) endFade(n);
  endCrossfade(n);
  if (!p_surf_screen[n]) p_surf_screen[n] = hold(scr);
  p_surf_img1[n] = first;
  // SDL blends neither a picture with an alpha channel nor an 8-bit one by
  // a per-surface alpha: such a picture is faded in from a copy.
  p_surf_img2[n] = blendableCopy(img);
  if (!p_surf_img2[n]) p_surf_img2[n] = hold(img);
  ui_seconds[n] = (Uint32)t;
  ui_time_ms[n] = (Uint32)t * 1000u;
  Uint32 now = SDL_GetTicks();
  ui_old_time[n] = ui_curr_time[n] = now;
  f_alpha[n] = 0;
  crossfadeflag[n] = 1;
  fadedelay[n] = now + 5;
  return 0;
}

void resetFades() {
  for (int n = 0; n < SCREENS; n++) {
    stopFades(n);
    fadedelay[n] = 0;
    f_alpha[n] = 0;
    swapState.cursorDrawn[n] = 0;
  }
}
