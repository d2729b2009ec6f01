// Screens: the screen table and current screen, viewports and offsets, the
// drawing order, clones (sharing one surface through SDL's reference count,
// so closing either side never leaves the other on a released surface),
// and the text-cursor bookkeeping that screenswap composites.  The
// compositing pass and the fades live in swap.cpp.
#include "screen.h"

#include <cstdlib>

#include "VODizadad.h"
#include "common.h"
#include "graphics.h"
#include "membank.h"
#include "print_screen.h"

// Clones hold the same pointer in several slots, and slot 0 can hold the display itself, so a
// surface found here may belong to more than one screen.
SDL_Surface *SDLscreen[SCREENS];   // surface of each screen
int SDLscreen_live[SCREENS];       // 0 closed, 1 open, -1 the display itself
SDL_Rect SDLscreen_rect[SCREENS];  // viewports
int SDLoffx[SCREENS], SDLoffy[SCREENS];
int SDLscreen_flag[SCREENS];
int SDLscreen_z[SCREENS] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
int c_screen = 0;
// One past the highest screen number opened or cloned, at most 8. Closing a screen doesn't lower
// it; only resetScreens does.
int SDLlastscreen = 1;
int SDLdualplayfield = 0;

// Text positions belong to the slot rather than the surface: opening or closing a screen leaves
// them as they were, while cls sends the current one home.
int stx[SCREENS], sty[SCREENS], oldstx[SCREENS], oldsty[SCREENS];
int cursore_state[SCREENS], cursore_anim[SCREENS];
SDL_Surface *SDLcursore_preserve[SCREENS];
SDL_Surface *SDLcursore[16];
// One pair of colours serves all screens.
int pen_color = 0xffffff, paper_color = 0;

static inline bool validScreen(int n) { return n >= 0 && n < SCREENS; }

// Drop one screen's hold on its surface; the display itself is never freed.
static void releaseSurface(int n) {
  // Runs while the slot still names its surface, before the entry is cleared.
  endBanksOver(BANK_SCREEN, n);
  SDL_Surface *s = SDLscreen[n];
  SDLscreen[n] = nullptr;
  SDLscreen_live[n] = 0;
  // SDL_FreeSurface gives up one reference, so pixels shared with a clone survive until the last
  // holder closes.
  if (s && s != SDLdisplay) SDL_FreeSurface(s);
}

// Fades stop first, while the surface they work on is still in the table. An empty slot is
// accepted, which resetScreens relies on.
static void closeScreen(int n) {
  stopFades(n);
  releaseSurface(n);
}

// Runs the automatic timer once and turns any nonzero result into -1. Callers have already applied
// their change by then, so this -1 doesn't mean that the request was refused.
static int autotimerStatus() { return autotimer() ? -1 : 0; }

// Opening screen 3 raises the count to 4. Screen 8 would give 9, which is trimmed to 8, so the
// reserved screen adds no drawing position of its own.
static void growLastScreen(int n) {
  if (n >= SDLlastscreen) SDLlastscreen = n + 1;
  if (SDLlastscreen > PROGRAM_SCREENS) SDLlastscreen = PROGRAM_SCREENS;
}

int screenopen(int n, int w, int h, int dx, int dy, int dw, int dh, int flag) {
  if (!validScreen(n))
    return engineError(
        "VODizadad error - screenOpen: Invalid screen number. Valid screens range from 0 to 8 ",
        "VODizadad error - screenOpen: %d is an invalid screen number. Valid screens range from 0 "
        "to 8: ",
        n);
  // The old screen goes before the new size is checked, so a failed open leaves the slot closed.
  if (SDLscreen_live[n]) closeScreen(n);

  SDL_Surface *first = nullptr;
  if (!SDLdisplay) {
    SDL_SetError("no display is open");
  } else if (w <= 0 || h <= 0 || w > 16383 || h > 16383) {
    // SDL 1.2 keeps the row length in 16 bits: wider surfaces would be
    // allocated too small for their own blits.
    SDL_SetError("invalid surface size %dx%d", w, h);
  } else {
    SDL_PixelFormat *f = SDLdisplay->format;
    first = SDL_CreateRGBSurface(SDL_HWSURFACE, w, h, f->BitsPerPixel, 0, 0, 0, 0);
  }
  if (!first)
    return engineError("VODizadad error - screenOpen: Internal error. CreateRGBSurface failed ",
                       "VODizadad error - screenOpen: Internal error. CreateRGBSurface failed: %s ",
                       SDL_GetError());
  // Flags from 2 up ask for a transparent background. Paper becomes black for all screens, so that
  // a later cls fills with the key colour and the screen stays see-through. Bit 0 keeps its own
  // meaning: 3 is both transparent and foreground.
  if (flag >= 2) {
    paper_color = 0;
    SDL_FillRect(first, nullptr, 0);
    int locked = lockSurface(first);
    // Reading back a filled pixel gives the key exactly as this surface stores black.
    Uint32 key = getpixel(first, 0, 0);
    unlockSurface(first, locked);
    SDL_SetColorKey(first, SDL_SRCCOLORKEY, key);
  }
  // The conversion makes a new surface in the display's layout and carries the colour key over,
  // which is why the key is set beforehand. The first surface is released whether or not this
  // succeeds.
  SDL_Surface *converted = SDL_DisplayFormat(first);
  SDL_FreeSurface(first);
  if (!converted)
    return engineError("VODizadad error - screenOpen: Internal error. CreateRGBSurface failed ",
                       "VODizadad error - screenOpen: Internal error. CreateRGBSurface failed: %s ",
                       SDL_GetError());
  SDLscreen[n] = converted;
  SDLoffx[n] = SDLoffy[n] = 0;
  SDLscreen_rect[n].x = (Sint16)dx;
  SDLscreen_rect[n].y = (Sint16)dy;
  // A viewport wider than the surface is cut to it: dw 640 on a 320 wide surface gives 320, which
  // suits the zero offset set above.
  SDLscreen_rect[n].w = (Uint16)(dw < w ? dw : w);
  SDLscreen_rect[n].h = (Uint16)(dh < h ? dh : h);
  SDLscreen_live[n] = 1;
  SDLscreen_flag[n] = flag;
  SDL_FillRect(converted, nullptr, 0);
  c_screen = n;
  int status = autotimerStatus();
  growLastScreen(n);
  return status;
}

int screenclose(int n) {
  if (!validScreen(n))
    return engineError("VODizadad error - screenClose: screen not yet opened ",
                       "VODizadad error - screenClose: screen %d not yet opened ", n);
  if (n == c_screen) {
    // cursoff takes no screen number, so it is called while n is still the current screen.
    cursoff();
    int next = -1;
    // The highest open program screen takes over: with 0 and 5 left open, 5 becomes current.
    // Screen 8 is not considered, and with no successor the close is refused.
    for (int i = 7; i >= 0; i--)
      if (i != n && SDLscreen_live[i]) {
        next = i;
        break;
      }
    if (next < 0)
      return engineError("VODizadad error - screenClose: can't close screen, surface in use ",
                         "VODizadad error - screenClose: can't close screen %d, surface in use ",
                         n);
    c_screen = next;
  }
  if (!SDLscreen[n])
    return engineError("VODizadad error - screenClose: screen not yet opened ",
                       "VODizadad error - screenClose: screen %d not yet opened ", n);
  closeScreen(n);
  return 0;
}

int screenclone(int n, int s, int x, int y, int w, int h, int flag) {
  if (!validScreen(s) || !SDLscreen[s])
    return engineError("VODizadad error - screenClone: screen not yet opened ",
                       "VODizadad error - screenClone: screen %d not yet opened ", s);
  if (!validScreen(n))
    return engineError("VODizadad error - screenClone: screen not yet opened ",
                       "VODizadad error - screenClone: screen %d not yet opened ", n);
  // Closing the slot here would release the very surface being cloned, so only the viewport,
  // offsets and flag are set anew.
  if (n == s) {
    SDL_Surface *shared = SDLscreen[s];
    (void)shared;  // a screen cloned onto itself keeps its own surface
  } else {
    SDL_Surface *shared = SDLscreen[s];
    // Counted before the old hold is dropped: if n already was the only clone of s, the count goes
    // from 2 to 3 and back to 2. Alpha and colour key live in the surface, so both screens share
    // them.
    shared->refcount++;  // the clone holds the surface as well
    if (SDLscreen_live[n] || SDLscreen[n]) closeScreen(n);
    SDLscreen[n] = shared;
  }
  SDLoffx[n] = SDLoffy[n] = 0;
  SDLscreen_live[n] = 1;
  SDLscreen_rect[n].x = (Sint16)x;
  SDLscreen_rect[n].y = (Sint16)y;
  SDLscreen_rect[n].w = (Uint16)w;
  SDLscreen_rect[n].h = (Uint16)h;
  SDLscreen_flag[n] = flag;
  c_screen = n;
  autotimer();
  growLastScreen(n);
  return 0;
}

// Makes drawing on screen 0 go straight to the display. No reference is taken, which matches
// releaseSurface never freeing the display.
int directscreen() {
  if (SDLscreen_live[0] == 1) closeScreen(0);
  SDLscreen[0] = SDLdisplay;
  SDLscreen_live[0] = -1;
  return 0;
}

void detachDisplayScreens() {
  // Comparing pointers also catches clones of a direct screen 0. The null test keeps empty slots
  // out when there is no display. Slots are only emptied; the surface is not freed here.
  for (int n = 0; n < SCREENS; n++)
    if (SDLscreen[n] && SDLscreen[n] == SDLdisplay) {
      endBanksOver(BANK_SCREEN, n);
      stopFades(n);
      SDLscreen[n] = nullptr;
      SDLscreen_live[n] = 0;
    }
}

int screen(int n) {
  if (n == -1) return c_screen;
  if (!validScreen(n) || !SDLscreen_live[n])
    return engineError("VODizadad error - screen: screen does not exist ",
                       "VODizadad error - screen: Screen %d does not exist ", n);
  c_screen = n;
  return autotimerStatus();
}

// Only the positions in use are handed over, so the order beyond SDLlastscreen stays out of the
// move.
int screenz(int n, int z) { return zorderMove(SDLscreen_z, SDLlastscreen, n, z); }

int lastscreen() { return SDLlastscreen > 0 ? SDLlastscreen - 1 : 0; }

int screencopy(int n, int x, int y, int w, int h, int nd, int xd, int yd) {
  if (!validScreen(n) || !SDLscreen[n])
    return engineError("VODizadad error - screenCopy: source screen does not exist ",
                       "VODizadad error - screenCopy: source screen %d does not exist ", n);
  if (!validScreen(nd) || !SDLscreen[nd])
    return engineError("VODizadad error - screenCopy: destination screen does not exist ",
                       "VODizadad error - screenCopy: destination screen %d does not exist ", nd);
  // Sizes keep the blit's 16-bit reading (a negative one wraps as it always
  // did); positions are clipped wide, so a far-off one copies nothing.
  long long cw = w >= 0 ? w : (Uint16)w, ch = h >= 0 ? h : (Uint16)h;
  // A width of -1 arrives as 65535 and is then clipped to what both surfaces can hold.
  blitClipped(SDLscreen[n], x, y, cw, ch, SDLscreen[nd], xd, yd);
  return autotimerStatus();
}

// Keep the shown part inside the surface; when the viewport is larger than
// the surface the second rule wins and the offset goes negative.  The sum is
// taken in 64 bits: any int offset is a legal request.
static void clampOffset(int *off, int viewport, int size) {
  if (*off < 0) *off = 0;
  // With a 640 wide surface and a 320 viewport, offset 400 becomes 320. With a 200 wide surface it
  // becomes -120.
  if ((long long)*off + viewport > size) *off = size - viewport;
}

static void clampOffsets(int n) {
  SDL_Surface *s = SDLscreen[n];
  // An empty slot has no size to clamp against, so its offsets stay as given.
  if (!s) return;
  clampOffset(&SDLoffx[n], SDLscreen_rect[n].w, s->w);
  clampOffset(&SDLoffy[n], SDLscreen_rect[n].h, s->h);
}

int screenrect(int x, int y, int w, int h, int flag) {
  SDL_Rect &r = SDLscreen_rect[c_screen];
  r.x = (Sint16)x;
  r.y = (Sint16)y;
  r.w = (Uint16)w;
  r.h = (Uint16)h;
  SDLscreen_flag[c_screen] = flag;
  // Enlarging the viewport can pull the offset back: at offset 300 on a 640 wide surface, widening
  // from 320 to 400 leaves 240.
  clampOffsets(c_screen);
  return autotimerStatus();
}

int offset(int x, int y) {
  SDLoffx[c_screen] = x;
  SDLoffy[c_screen] = y;
  clampOffsets(c_screen);
  return autotimerStatus();
}

int xscreenrect() { return SDLscreen_rect[c_screen].x; }
int yscreenrect() { return SDLscreen_rect[c_screen].y; }
int wscreenrect() { return SDLscreen_rect[c_screen].w; }
int hscreenrect() { return SDLscreen_rect[c_screen].h; }
int flagscreenrect() { return SDLscreen_flag[c_screen]; }
int screenwidth() { return SDLscreen[c_screen] ? SDLscreen[c_screen]->w : 0; }
int screenheight() { return SDLscreen[c_screen] ? SDLscreen[c_screen]->h : 0; }
int xoffset() { return SDLoffx[c_screen]; }
int yoffset() { return SDLoffy[c_screen]; }

int screenalpha(int n, int a) {
  if (!validScreen(n) || !SDLscreen[n])
    return engineError("VODizadad error - screenAlpha: specified screen does not exist ",
                       "VODizadad error - screenAlpha: screen %d does not exist ", n);
  // Only the low eight bits count, so 256 means fully transparent, like 0. Clones of this screen
  // change too.
  SDL_SetAlpha(SDLscreen[n], SDL_SRCALPHA, (Uint8)(a & 255));
  return autotimerStatus();
}

int screenlock(int n) {
  if (!validScreen(n) || !SDLscreen[n])
    return engineError("VODizadad error - screenLock: specified screen does not exist ",
                       "VODizadad error - screenLock: screen %d does not exist ", n);
  // SDL counts nested locks, so each lock of such a surface needs its own screenunlock; surfaces
  // that need no locking are left alone.
  if (SDL_MUSTLOCK(SDLscreen[n])) SDL_LockSurface(SDLscreen[n]);
  return 0;
}

int screenunlock(int n) {
  if (!validScreen(n) || !SDLscreen[n])
    return engineError("VODizadad error - screenUnlock: specified screen does not exist ",
                       "VODizadad error - screenUnlock: screen %d does not exist ", n);
  if (SDL_MUSTLOCK(SDLscreen[n]) && SDLscreen[n]->locked) SDL_UnlockSurface(SDLscreen[n]);
  return 0;
}

int cls() {
  stx[c_screen] = sty[c_screen] = 0;
  SDL_Surface *s = SDLscreen[c_screen];
  if (s) {
    // Screens are converted to the display's format when opened, so its mapping fits them; the
    // surface's own format serves when no display exists.
    SDL_PixelFormat *f = SDLdisplay ? SDLdisplay->format : s->format;
    SDL_FillRect(
        s, nullptr,
        SDL_MapRGB(f, (paper_color >> 16) & 255, (paper_color >> 8) & 255, paper_color & 255));
  }
  return autotimerStatus();
}

int autoback(int m) {
  if (m != -1) {
    SDLautoback = m;
    // The deadline is in SDL clock ticks: 40 asked at tick 1000 gives 1040. Zero or a negative
    // value leaves the old deadline in place.
    if (m > 0) SDLautobacktime = (float)(SDL_GetTicks() + (Uint32)m);
  }
  return SDLautoback;
}

int dualplayfield(int m) {
  if (m == -1) return SDLdualplayfield;
  SDLdualplayfield = m;
  return autotimerStatus();
}

void resetScreens() {
  for (int n = 0; n < SCREENS; n++) {
    // Each slot gives up its own hold, so a surface shared by clones goes with the last of them.
    closeScreen(n);
    SDLscreen_rect[n] = SDL_Rect{0, 0, 0, 0};
    SDLoffx[n] = SDLoffy[n] = 0;
    SDLscreen_flag[n] = 0;
    SDLscreen_z[n] = n;
    stx[n] = sty[n] = oldstx[n] = oldsty[n] = 0;
    cursore_state[n] = cursore_anim[n] = 0;
    // Closing a screen doesn't free its saved cursor background; that happens here. The cursor
    // frames themselves are kept.
    if (SDLcursore_preserve[n]) SDL_FreeSurface(SDLcursore_preserve[n]);
    SDLcursore_preserve[n] = nullptr;
  }
  resetFades();
  pen_color = 0xffffff;
  paper_color = 0;
  c_screen = 0;
  SDLlastscreen = 1;
  SDLdualplayfield = 0;
}
