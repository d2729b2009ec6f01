// Bobs: their tables, placing, queries, z-order, update mode, collisions,
// and the refresh passes that save the background under each bob, draw it
// into its screen for the flip and put the background back afterwards.
// Owns the SDLbob* tables.
#include <cstdio>
#include <cstring>

#include "VODizadad.h"
#include "common.h"
#include "image.h"
#include "screen.h"
#include "sprite.h"

int SDLboblive[BOBS];
int SDLbobx[BOBS], SDLboby[BOBS];
int SDLbobxold[BOBS], SDLbobyold[BOBS];
int SDLbobfr[BOBS];
int SDLbobscreen[BOBS];
SDL_Surface *SDLbobback[BOBS];
int SDLbobz[BOBS];
int SDLlastbob = 1;
int SDLupdatebob = 1;

// State of this unit beyond the named tables.
static struct BobState {
  // 1 while the bobs drawn by this refresh are still in their screens.
  int drawn;
  // Deleted bobs still holding a background, which may lie past the count.
  int released;
} bobState;

static void dropBackground(int n) {
  if (SDLbobback[n]) SDL_FreeSurface(SDLbobback[n]);
  SDLbobback[n] = nullptr;
}

void resetBobs() {
  for (int n = 0; n < BOBS; n++) {
    SDLboblive[n] = 0;
    SDLbobx[n] = SDLboby[n] = SDLbobxold[n] = SDLbobyold[n] = 0;
    SDLbobfr[n] = -1;
    SDLbobscreen[n] = -1;
    dropBackground(n);
    SDLbobz[n] = n;
  }
  SDLlastbob = 1;
  SDLupdatebob = 1;
  bobState = BobState{};
}

static bool bobValid(int n) { return n >= 0 && n < BOBS; }

int bob(int n, int x, int y, int fr) {
  if (!bobValid(n))
    return engineError("VODizadad error - bob: invalid bob number ",
                       "VODizadad error - bob: invalid bob number");
  if (!imageKeyed(fr))
    return engineError("VODizadad error - bob: given image slot is empty ",
                       "VODizadad error - bob: image slot %d is empty", fr);
  SDLboblive[n] = 1;
  SDLbobx[n] = saturatedSum(x, -(long long)SDL_hsx[fr]);
  SDLboby[n] = saturatedSum(y, -(long long)SDL_hsy[fr]);
  SDLbobfr[n] = fr;
  if (SDLbobscreen[n] == -1) SDLbobscreen[n] = c_screen;
  if (n >= SDLlastbob) SDLlastbob = n + 1;
  return autotimer() ? -1 : 0;
}

int setbob(int n, int scr) {
  if (!bobValid(n))
    return engineError("VODizadad error - setBob: invalid bob number ",
                       "VODizadad error - setBob: invalid bob number");
  SDLbobscreen[n] = scr;
  return autotimer() ? -1 : 0;
}

int deletebob(int n) {
  if (!bobValid(n))
    return engineError("VODizadad error - deleteBob: invalid bob number ",
                       "VODizadad error - deleteBob: %d is an invalid bob number", n);
  if (SDLboblive[n] && SDLbobback[n]) bobState.released++;
  SDLboblive[n] = 0;
  SDLbobx[n] = SDLboby[n] = 0;
  SDLbobfr[n] = -1;
  shrinkCount(SDLbobz, SDLboblive, SDLlastbob, n);
  if (autotimer()) return -1;
  return SDLboblive[n];
}

static bool bobQuery(int n, const char *name) {
  if (!bobValid(n)) {
    static char description[80];
    snprintf(description, sizeof description, "VODizadad error - %s: invalid bob number ", name);
    engineError(description, "VODizadad error - %s: %d is an invalid bob number", name, n);
    return false;
  }
  return autotimer() == 0;
}

int xbob(int n) {
  if (!bobQuery(n, "bobX")) return -1;
  return saturatedSum(SDLbobx[n], hotspotX(SDLbobfr[n]));
}

int ybob(int n) {
  if (!bobQuery(n, "bobY")) return -1;
  return saturatedSum(SDLboby[n], hotspotY(SDLbobfr[n]));
}

int bobwidth(int n) {
  if (!bobQuery(n, "bobWidth")) return -1;
  SDL_Surface *s = imageKeyed(SDLbobfr[n]);
  return s ? s->w : 0;
}

int bobheight(int n) {
  if (!bobQuery(n, "bobHeight")) return -1;
  SDL_Surface *s = imageKeyed(SDLbobfr[n]);
  return s ? s->h : 0;
}

int frbob(int n) {
  if (!bobQuery(n, "bobImage")) return -1;
  return SDLbobfr[n];
}

int livebob(int n) {
  if (!bobQuery(n, "bobExist")) return -1;
  return SDLboblive[n];
}

int bobz(int n, int z) { return zorderMove(SDLbobz, SDLlastbob, n, z); }

int lastbob() { return SDLlastbob > 0 ? SDLlastbob - 1 : 0; }

int updatebob() {
  SDLupdatebob = 2;
  if (autotimer()) return -1;
  return SDLupdatebob;
}

int autoupdatebob(int m) {
  SDLupdatebob = m;
  if (autotimer()) return -1;
  return SDLupdatebob;
}

int bobhit(int n, int target) {
  if (!bobValid(n))
    return engineError("VODizadad error - bobHit: invalid bob number ",
                       "VODizadad error - bobHit: %d is an invalid bob number", n);
  if (target != -1 && !bobValid(target))
    return engineError("VODizadad error - bobHit: invalid bob numberd as target ",
                       "VODizadad error - bobHit: collision target bob %d is an invalid bob number",
                       target);
  ObjectTable t = {SDLbobx, SDLboby, SDLboblive, SDLbobfr, BOBS, bobwidth, bobheight};
  return objectHit(t, n, target);
}

// ---------------------------------------------------------------- refresh

static SDL_Surface *bobScreen(int n) {
  int s = SDLbobscreen[n];
  return s >= 0 && s < SCREENS ? SDLscreen[s] : nullptr;
}

// The background is kept in its screen's own format, so putting it back
// gives the screen the very pixel values it had, at every depth.
static bool backgroundFits(SDL_Surface *back, SDL_Surface *img, SDL_Surface *scr) {
  return back && back->w == img->w && back->h == img->h &&
         back->format->BytesPerPixel == scr->format->BytesPerPixel;
}

// Bobs are drawn only where a screen's 16-bit coordinates reach.
static bool inReach(int x, int y) { return x > -32768 && x < 32768 && y > -32768 && y < 32768; }

int swapBobsDraw() {
  bobState.drawn = 0;
  if (!SDLupdatebob) return 0;
  // Every picture is checked before anything is drawn, so a failing refresh
  // leaves no bob in a screen.
  for (int j = 0; j < SDLlastbob; j++) {
    int n = SDLbobz[j];
    if (!bobValid(n) || !SDLboblive[n] || !bobScreen(n)) continue;
    SDL_Surface *img = imageKeyed(SDLbobfr[n]);
    if (!img)
      return engineError("VODizadad error: bob image does not exist ",
                         "VODizadad error: bob image does not exist");
  }
  for (int j = 0; j < SDLlastbob; j++) {
    int n = SDLbobz[j];
    if (!bobValid(n) || !SDLboblive[n]) continue;
    SDL_Surface *scr = bobScreen(n);
    if (!scr) continue;
    SDL_Surface *img = SDLimageCC[SDLbobfr[n]];
    if (!backgroundFits(SDLbobback[n], img, scr)) {
      dropBackground(n);
      SDL_PixelFormat *f = scr->format;
      SDLbobback[n] = SDL_CreateRGBSurface(SDL_SWSURFACE, img->w, img->h, f->BitsPerPixel, f->Rmask,
                                           f->Gmask, f->Bmask, f->Amask);
      if (!SDLbobback[n])
        return engineError("VODizadad error: CreateRGBSurface failed ",
                           "VODizadad error: CreateRGBSurface failed: %s\n", SDL_GetError());
    }
    SDLbobxold[n] = SDLbobx[n];
    SDLbobyold[n] = SDLboby[n];
    if (inReach(SDLbobx[n], SDLboby[n]))
      copyPixels(scr, SDLbobx[n], SDLboby[n], img->w, img->h, SDLbobback[n], 0, 0);
  }
  for (int j = 0; j < SDLlastbob; j++) {
    int n = SDLbobz[j];
    if (!bobValid(n) || !SDLboblive[n] || !SDLbobback[n]) continue;
    SDL_Surface *scr = bobScreen(n);
    if (!scr) continue;
    if (!inReach(SDLbobx[n], SDLboby[n])) continue;
    SDL_Rect to = {(Sint16)SDLbobx[n], (Sint16)SDLboby[n], 0, 0};
    blitSurface(SDLimageCC[SDLbobfr[n]], nullptr, scr, &to);
  }
  bobState.drawn = 1;
  return 0;
}

void swapBobsRestore() {
  if (!SDLupdatebob || !bobState.drawn) return;
  if (SDLupdatebob == 2) SDLupdatebob = 0;
  bobState.drawn = 0;
  for (int j = 0; j < SDLlastbob; j++) {
    int n = SDLbobz[j];
    if (!bobValid(n) || !SDLbobback[n]) continue;
    SDL_Surface *scr = bobScreen(n);
    if (SDLboblive[n] && scr && inReach(SDLbobxold[n], SDLbobyold[n]))
      copyPixels(SDLbobback[n], 0, 0, SDLbobback[n]->w, SDLbobback[n]->h, scr, SDLbobxold[n],
                 SDLbobyold[n]);
  }
  // A deleted bob was not drawn by this refresh, so its screen already
  // shows what the program left there: the background is only released.
  if (bobState.released > 0) {
    for (int n = 0; n < BOBS; n++)
      if (!SDLboblive[n] && SDLbobback[n]) {
        dropBackground(n);
        SDLbobscreen[n] = -1;
      }
    bobState.released = 0;
  }
}
