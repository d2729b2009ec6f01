// Sprites: their tables, placing, queries, z-order, update modes, the clip
// rectangle and the two sprite passes of the refresh; and the collision
// tests shared with the bobs.  Owns the SDLsprite* tables.
#include "VODizadad.h"
#include "common.h"
#include "graphics.h"
#include "image.h"
#include "sprite.h"

int SDLspritelive[SPRITES];
int SDLspritex[SPRITES], SDLspritey[SPRITES];
int SDLspritefr[SPRITES];
int SDLspritez[SPRITES];
int SDLlastsprite = 1;
SDL_Rect SDLspriteclip;
int SDLupdatesprite = 1;

void resetSprites() {
  for (int n = 0; n < SPRITES; n++) {
    SDLspritelive[n] = 0;
    SDLspritex[n] = SDLspritey[n] = 0;
    SDLspritefr[n] = -1;
    SDLspritez[n] = n;
  }
  SDLlastsprite = 1;
  SDLspriteclip = SDL_Rect{0, 0, 0, 0};
  if (SDLdisplay) spriteclipDisplay(SDLdisplay->w, SDLdisplay->h);
  SDLupdatesprite = 1;
}

void spriteclipDisplay(int w, int h) { SDLspriteclip = SDL_Rect{0, 0, (Uint16)w, (Uint16)h}; }

int spriteclip(int x, int y, int w, int h) {
  SDLspriteclip = SDL_Rect{(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
  return 0;
}

static bool spriteValid(int n) { return n >= 0 && n < SPRITES; }

int sprite(int n, int x, int y, int fr) {
  if (!spriteValid(n))
    return engineError("VODizadad error - sprite: invalid sprite number ",
                       "VODizadad error - sprite: %d is an invalid sprite number", n);
  if (!imageKeyed(fr))
    return engineError("VODizadad error - sprite: specified image slot is empty ",
                       "VODizadad error - sprite: image slot %d is empty", fr);
  SDLspritelive[n] = 1;
  SDLspritex[n] = saturatedSum(x, -(long long)SDL_hsx[fr]);
  SDLspritey[n] = saturatedSum(y, -(long long)SDL_hsy[fr]);
  SDLspritefr[n] = fr;
  if (n >= SDLlastsprite) SDLlastsprite = n + 1;
  return autotimer() ? -1 : 0;
}

// The count shrinks when the highest counted object goes: each object from
// n down is put back at its own position until a live one lies below.
void shrinkCount(int *z, const int *live, int &count, int n) {
  if (count != n + 1) return;
  for (int k = n;; k--) {
    zorderMove(z, k + 1, k, k);
    if (k == 0) {
      count = 0;
      return;
    }
    if (live[k - 1]) {
      count = k;
      return;
    }
  }
}

int deletesprite(int n) {
  if (!spriteValid(n))
    return engineError("VODizadad error - deleteSprite: invalid sprite number ",
                       "VODizadad error - deleteSprite: %d is an invalid sprite number", n);
  SDLspritelive[n] = 0;
  SDLspritex[n] = SDLspritey[n] = 0;
  SDLspritefr[n] = -1;
  shrinkCount(SDLspritez, SDLspritelive, SDLlastsprite, n);
  if (autotimer()) return -1;
  return SDLspritelive[n];
}

// Range check and periodic step of every sprite query.
static bool spriteQuery(int n, const char *name) {
  if (!spriteValid(n)) {
    static char description[80];
    snprintf(description, sizeof description, "VODizadad error - %s: invalid sprite number ", name);
    engineError(description, "VODizadad error - %s: %d is an invalid sprite number ", name, n);
    return false;
  }
  return autotimer() == 0;
}

int xsprite(int n) {
  if (!spriteQuery(n, "spriteX")) return -1;
  return saturatedSum(SDLspritex[n], hotspotX(SDLspritefr[n]));
}

int ysprite(int n) {
  if (!spriteQuery(n, "spriteY")) return -1;
  return saturatedSum(SDLspritey[n], hotspotY(SDLspritefr[n]));
}

int spritewidth(int n) {
  if (!spriteQuery(n, "spriteWidth")) return -1;
  SDL_Surface *s = imageKeyed(SDLspritefr[n]);
  return s ? s->w : 0;
}

int spriteheight(int n) {
  if (!spriteQuery(n, "spriteHeight")) return -1;
  SDL_Surface *s = imageKeyed(SDLspritefr[n]);
  return s ? s->h : 0;
}

int frsprite(int n) {
  if (!spriteQuery(n, "spriteImage")) return -1;
  return SDLspritefr[n];
}

int livesprite(int n) {
  if (!spriteQuery(n, "spriteExist")) return -1;
  return SDLspritelive[n];
}

int spritez(int n, int z) { return zorderMove(SDLspritez, SDLlastsprite, n, z); }

int lastsprite() { return SDLlastsprite > 0 ? SDLlastsprite - 1 : 0; }

int updatesprite() {
  SDLupdatesprite = 2;
  if (autotimer()) return -1;
  return SDLupdatesprite;
}

int autoupdatesprite(int m) {
  if (autotimer()) return -1;
  SDLupdatesprite = m;
  return m;
}

// ---------------------------------------------------------------- drawing

static void drawSprite(int n) {
  SDL_Surface *img = imageKeyed(SDLspritefr[n]);
  if (!img) return;
  const SDL_Rect &c = SDLspriteclip;
  // Wide arithmetic: the position may be anywhere an int reaches.
  long long x = SDLspritex[n], y = SDLspritey[n];
  long long right = c.x + c.w, bottom = c.y + c.h;
  long long vw = img->w < right - x ? img->w : right - x;
  long long vh = img->h < bottom - y ? img->h : bottom - y;
  long long sx = 0, sy = 0, dx = x, dy = y;
  if (x < c.x) sx = c.x - x, dx = c.x;
  if (y < c.y) sy = c.y - y, dy = c.y;
  long long w = vw - sx, h = vh - sy;
  if (dx >= right || dy >= bottom || w <= 0 || h <= 0) return;
  SDL_Rect from = {(Sint16)sx, (Sint16)sy, (Uint16)w, (Uint16)h};
  SDL_Rect to = {(Sint16)dx, (Sint16)dy, 0, 0};
  blitSurface(img, &from, SDLdisplay, &to);
}

void swapSprites() {
  if (!SDLupdatesprite || !SDLdisplay) return;
  if (SDLupdatesprite == 2) SDLupdatesprite = 0;
  for (int j = 1; j < SDLlastsprite; j++) {
    int n = SDLspritez[j];
    if (spriteValid(n) && SDLspritelive[n]) drawSprite(n);
  }
}

void swapSprite0() {
  if (SDLspritelive[0] && SDLdisplay) drawSprite(0);
}

// ---------------------------------------------------------------- collisions

// Undrawn: the transparent value, or alpha 0 on a picture with an alpha
// channel (where a loaded picture's transparent colour has become alpha 0).
static bool undrawn(SDL_Surface *s, Uint32 p, Uint32 key) {
  Uint32 amask = s->format->Amask;
  if (amask && (p & amask) == 0) return true;
  return (p & ~amask) == (key & ~amask);
}

// The transparent value of `a` as B holds it: the same raw value when both
// pictures share a layout (transform results are 32-bit on any display),
// else the same colour in B's layout.
static Uint32 sameKeyIn(SDL_Surface *b, SDL_Surface *a, Uint32 keyA) {
  if (samePixelLayout(a->format, b->format)) return keyA;
  Uint8 r, g, b8;
  SDL_GetRGB(keyA, a->format, &r, &g, &b8);
  return SDL_MapRGB(b->format, r, g, b8);
}

int hit_pixelperfect(SDL_Surface *imga, int xa1, int ya1, int xa2, int ya2, SDL_Surface *imgb,
                     int xb1, int yb1, int xb2, int yb2) {
  if (!imga || !imgb) return 0;
  long long left = xa1 > xb1 ? xa1 : xb1;
  long long top = ya1 > yb1 ? ya1 : yb1;
  long long width = (xa2 < xb2 ? xa2 : xb2) - left;
  long long height = (ya2 < yb2 ? ya2 : yb2) - top;
  if (width <= 0 || height <= 0) return 0;
  // Only the pictures' own pixels can be drawn: the overlap never needs more.
  if (width > imga->w) width = imga->w;
  if (height > imga->h) height = imga->h;
  int ax = (int)(left - xa1), ay = (int)(top - ya1), bx = (int)(left - xb1), by = (int)(top - yb1);
  int la = lockSurface(imga);
  int lb = imgb == imga ? 0 : lockSurface(imgb);
  GetPixelRoutine getA = pixelReader(imga), getB = pixelReader(imgb);
  Uint32 keyA = colorkey != -1 ? imageKeyValue(imga) : getA(imga, 0, 0);
  Uint32 keyB = colorkey != -1 ? imageKeyValue(imgb) : sameKeyIn(imgb, imga, keyA);
  int hit = 0;
  for (int row = 0; row < height && !hit; row++)
    for (int col = 0; col < width; col++) {
      if (undrawn(imga, getA(imga, ax + col, ay + row), keyA)) continue;
      if (undrawn(imgb, getB(imgb, bx + col, by + row), keyB)) continue;
      hit = 1;
      break;
    }
  unlockSurface(imgb, lb);
  unlockSurface(imga, la);
  return hit;
}

// Box and pixel test of object n against a target, or against the first
// live object whose box touches n's when target is -1.
int objectHit(const ObjectTable &t, int n, int target) {
  int xa1 = t.x[n], ya1 = t.y[n];
  int xa2 = saturatedSum(xa1, t.width(n)), ya2 = saturatedSum(ya1, t.height(n));
  auto touches = [&](int i, int &xb1, int &yb1, int &xb2, int &yb2) {
    xb1 = t.x[i], yb1 = t.y[i];
    xb2 = saturatedSum(xb1, t.width(i)), yb2 = saturatedSum(yb1, t.height(i));
    return ya1 <= yb2 && xa1 <= xb2 && xa2 >= xb1 && ya2 >= yb1;
  };
  int xb1, yb1, xb2, yb2, found = -1;
  if (target == -1) {
    for (int i = 0; i < t.count && found < 0; i++)
      if (i != n && t.live[i] && touches(i, xb1, yb1, xb2, yb2)) found = i;
  } else if (t.live[target] && touches(target, xb1, yb1, xb2, yb2)) {
    found = target;
  }
  if (found < 0) return 0;
  return hit_pixelperfect(imageKeyed(t.fr[n]), xa1, ya1, xa2, ya2, imageKeyed(t.fr[found]), xb1,
                          yb1, xb2, yb2);
}

int spritehit(int n, int target) {
  if (!spriteValid(n))
    return engineError("VODizadad error - spriteHit: invalid sprite number ",
                       "VODizadad error - spriteHit: %d is an invalid sprite number ", n);
  if (target != -1 && !spriteValid(target))
    return engineError(
        "VODizadad error - spriteHit: invalid sprite number for collision target",
        "VODizadad error - spriteHit: collision target sprite %d is an invalid sprite number ",
        target);
  ObjectTable t = {SDLspritex, SDLspritey,  SDLspritelive, SDLspritefr,
                   SPRITES,    spritewidth, spriteheight};
  return objectHit(t, n, target);
}
