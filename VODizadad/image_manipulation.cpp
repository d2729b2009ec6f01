// The image slot table and everything done to a slot in place: queries,
// hotspots, delete, copy, alpha, the transparent colour and the transforms
// (mirror by pixels, zoom and rotation through the rotozoom library).
// Owns SDLimage, SDLimageCC, SDL_hsx, SDL_hsy and colorkey.
#include <SDL_rotozoom.h>

#include <cmath>
#include <cstdio>

#include "VODizadad.h"
#include "common.h"
#include "graphics.h"
#include "image.h"
#include "membank.h"
#include "screen.h"

SDL_Surface *SDLimage[IMAGE_SLOTS];    // plain picture per slot
SDL_Surface *SDLimageCC[IMAGE_SLOTS];  // colour-keyed companion per slot
int SDL_hsx[IMAGE_SLOTS], SDL_hsy[IMAGE_SLOTS];
int colorkey = -1;  // global transparent colour, -1 = each picture's top-left pixel

// State of this unit beyond the named tables.
static struct ImageState {
  // The colour setcolorkey was given (0xRRGGBB) and the display value it
  // made of it: pictures with an alpha channel hold their file's own
  // colours, which a display of fewer colours cannot name exactly.
  int keyColour = -1;
  int keyValue = -1;
  // One past the highest slot given a picture since the last reset: the
  // reset clears no further.  A hotspot is only ever set on a slot holding
  // a picture, so none lies beyond either.
  int slotsUsed = 0;
} imageState;

// ---------------------------------------------------------------- the table

void setImageSurfaces(int n, SDL_Surface *plain, SDL_Surface *keyed) {
  if (!imageSlotValid(n)) {
    // Nowhere to keep them: the caller's new surfaces must not leak.
    if (plain) SDL_FreeSurface(plain);
    if (keyed && keyed != plain) SDL_FreeSurface(keyed);
    return;
  }
  imageSurfacesChanging(n, plain, keyed);
  SDL_Surface *oldPlain = SDLimage[n], *oldKeyed = SDLimageCC[n];
  SDLimage[n] = plain;
  SDLimageCC[n] = keyed;
  if ((plain || keyed) && n >= imageState.slotsUsed) imageState.slotsUsed = n + 1;
  if (oldPlain && oldPlain != plain && oldPlain != keyed) SDL_FreeSurface(oldPlain);
  if (oldKeyed && oldKeyed != keyed && oldKeyed != plain && oldKeyed != oldPlain)
    SDL_FreeSurface(oldKeyed);
}

int getfreeimage() {
  for (int n = 1; n < IMAGE_SLOTS; n++)
    if (!SDLimage[n]) return n;
  return -1;
}

void resetImages() {
  // Start-up clears nothing: walking the 65,536 slots would touch 1.5 MB
  // the process has not used yet.
  for (int n = 0; n < imageState.slotsUsed; n++) {
    if (SDLimage[n] || SDLimageCC[n]) setImageSurfaces(n, nullptr, nullptr);
    SDL_hsx[n] = SDL_hsy[n] = 0;
  }
  colorkey = -1;
  imageState = ImageState{};
}

// A failure the routine reports without a message of its own.
static int quietFailure(const char *description) {
  error_description = description;
  error_type = 1;
  return -1;
}

// ---------------------------------------------------------------- pixels

BarePixels::BarePixels(SDL_Surface *s)
    : s_(s),
      keyFlags_(s->flags & (SDL_SRCCOLORKEY | SDL_RLEACCEL)),
      key_(s->format->colorkey),
      alphaFlags_(s->flags & (SDL_SRCALPHA | SDL_RLEACCEL)),
      alpha_(s->format->alpha) {
  if (keyFlags_ & SDL_SRCCOLORKEY) SDL_SetColorKey(s, 0, 0);
  if (alphaFlags_ & SDL_SRCALPHA) SDL_SetAlpha(s, 0, SDL_ALPHA_OPAQUE);
}

BarePixels::~BarePixels() {
  if (keyFlags_ & SDL_SRCCOLORKEY) SDL_SetColorKey(s_, keyFlags_, key_);
  if (alphaFlags_ & SDL_SRCALPHA) SDL_SetAlpha(s_, alphaFlags_, alpha_);
}

GetPixelRoutine pixelReader(SDL_Surface *s) {
  switch (s->format->BytesPerPixel) {
    case 1:
      return getpixel8;
    case 2:
      return getpixel16;
    case 3:
      return getpixel24;
    default:
      return getpixel32;
  }
}

PutPixelRoutine pixelWriter(SDL_Surface *s) {
  switch (s->format->BytesPerPixel) {
    case 1:
      return putpixel8;
    case 2:
      return putpixel16;
    case 3:
      return putpixel24;
    default:
      return putpixel32;
  }
}

bool samePixelLayout(const SDL_PixelFormat *a, const SDL_PixelFormat *b) {
  return a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
         a->Bmask == b->Bmask;
}

static Uint32 topLeft(SDL_Surface *s) {
  int locked = lockSurface(s);
  Uint32 v = pixelReader(s)(s, 0, 0);
  unlockSurface(s, locked);
  if (s->format->BytesPerPixel == 1) v &= 0xff;
  if (s->format->BytesPerPixel == 2) v &= 0xffff;
  return v;
}

Uint32 imageKeyValue(SDL_Surface *image) {
  if (colorkey == -1) return topLeft(image);
  // The global colour is a display value; a picture in another layout
  // (32-bit with alpha over an 8-bit display) gets the same colour: the one
  // asked for when it holds a file's own colours (it has an alpha channel),
  // else the display's.
  if (!SDLdisplay || samePixelLayout(image->format, SDLdisplay->format)) return (Uint32)colorkey;
  Uint8 r, g, b;
  if (image->format->Amask && colorkey == imageState.keyValue) {
    r = imageState.keyColour >> 16 & 255, g = imageState.keyColour >> 8 & 255;
    b = imageState.keyColour & 255;
  } else {
    SDL_GetRGB((Uint32)colorkey, SDLdisplay->format, &r, &g, &b);
  }
  return SDL_MapRGB(image->format, r, g, b);
}

// On a surface with an alpha channel SDL draws by alpha and ignores the
// colour key, so the key's pixels are made fully transparent as well.
static void clearKeyAlpha(SDL_Surface *s, Uint32 key) {
  Uint32 amask = s->format->Amask;
  if (!amask || s->format->BytesPerPixel != 4) return;
  Uint32 rgb = key & ~amask;
  int locked = lockSurface(s);
  for (int y = 0; y < s->h; y++) {
    Uint32 *row = (Uint32 *)((Uint8 *)s->pixels + (size_t)y * s->pitch);
    for (int x = 0; x < s->w; x++)
      if ((row[x] & ~amask) == rgb) row[x] &= ~amask;
  }
  unlockSurface(s, locked);
}

void blendByAlpha(SDL_Surface *s) {
  if (s && s->format->Amask) SDL_SetAlpha(s, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
}

void Image_colorkey(SDL_Surface *image) {
  if (!image) return;
  Uint32 key = imageKeyValue(image);
  if (image->format->Amask) {
    // SDL ignores a colour key on a surface with an alpha channel: the
    // alpha channel alone carries the transparent colour.
    clearKeyAlpha(image, key);
    SDL_SetColorKey(image, 0, 0);
    blendByAlpha(image);
    return;
  }
  SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
}

// A copy of `src` in the display's format, pixels only (no key, no alpha).
// A 32-bit source goes through 24 bits onto an 8-bit display, where SDL's
// direct path would repeat the first pixel over the whole picture.
SDL_Surface *displayPixels(SDL_Surface *src) {
  if (!SDLdisplay) return nullptr;
  SDL_Surface *out = nullptr;
  BarePixels bare(src);
  if (SDLdisplay->format->BytesPerPixel == 1 && src->format->BytesPerPixel == 4) {
    SDL_Surface *mid =
        SDL_CreateRGBSurface(SDL_SWSURFACE, src->w, src->h, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    if (mid) {
      SDL_BlitSurface(src, nullptr, mid, nullptr);
      out = SDL_DisplayFormat(mid);
      SDL_FreeSurface(mid);
    }
  } else {
    out = SDL_DisplayFormat(src);
  }
  if (out) {
    SDL_SetColorKey(out, 0, 0);
    SDL_SetAlpha(out, 0, SDL_ALPHA_OPAQUE);
  }
  return out;
}

// Per-surface alpha a.  SDL's run-length blits with alpha fill the unused
// byte of 32-bit targets, so a translucent picture is not encoded.
static void translucent(SDL_Surface *s, Uint8 a) {
  if (s->flags & SDL_SRCCOLORKEY) SDL_SetColorKey(s, SDL_SRCCOLORKEY, s->format->colorkey);
  SDL_SetAlpha(s, a == SDL_ALPHA_OPAQUE ? 0 : SDL_SRCALPHA, a);
  if (a == SDL_ALPHA_OPAQUE && (s->flags & SDL_SRCCOLORKEY))
    SDL_SetColorKey(s, SDL_SRCCOLORKEY | SDL_RLEACCEL, s->format->colorkey);
}

// Copy src's colours onto out (same size), ignoring src's key and alpha.
static void copyColours(SDL_Surface *src, SDL_Surface *out) {
  BarePixels bare(src);
  SDL_BlitSurface(src, nullptr, out, nullptr);
}

// A copy of the pixels alone in 32-bit colour (no key, no alpha).  Colours
// of fewer bits are widened as SDL_GetRGB widens them (a blit would pad
// with zeros instead), so a 16-bit picture's transparent colour stays the
// value imageKeyValue gives for the global colour.
static SDL_Surface *truePixels(SDL_Surface *src) {
  SDL_Surface *out =
      SDL_CreateRGBSurface(SDL_SWSURFACE, src->w, src->h, 32, 0xff0000, 0x00ff00, 0x0000ff, 0);
  if (!out) return nullptr;
  if (src->format->BytesPerPixel != 2) {
    copyColours(src, out);
    return out;
  }
  GetPixelRoutine get = pixelReader(src);
  int ls = lockSurface(src), lo = lockSurface(out);
  for (int y = 0; y < src->h; y++) {
    Uint32 *row = (Uint32 *)((Uint8 *)out->pixels + (size_t)y * out->pitch);
    for (int x = 0; x < src->w; x++) {
      Uint8 r, g, b;
      SDL_GetRGB(get(src, x, y), src->format, &r, &g, &b);
      row[x] = SDL_MapRGB(out->format, r, g, b);
    }
  }
  unlockSurface(out, lo);
  unlockSurface(src, ls);
  return out;
}

// The copy (of src's pixels, in `out`) keyed where src leaves pixels undrawn.
static SDL_Surface *keyedLike(SDL_Surface *src, SDL_Surface *out) {
  if (!out) return nullptr;
  Uint32 amask = src->format->Amask;
  bool keyed = src->flags & SDL_SRCCOLORKEY;
  Uint32 key = src->format->colorkey;
  GetPixelRoutine get = pixelReader(src);
  PutPixelRoutine put = pixelWriter(out);
  bool found = false;
  Uint32 outKey = 0;
  int ls = lockSurface(src), lo = lockSurface(out);
  for (int y = 0; y < src->h; y++)
    for (int x = 0; x < src->w; x++) {
      Uint32 p = get(src, x, y);
      bool clear = (amask && (p & amask) == 0) || (keyed && (p & ~amask) == (key & ~amask));
      if (!clear) continue;
      if (!found) {
        // The colour the source keeps undrawn, in the copy's format.
        Uint8 r, g, b;
        SDL_GetRGB(keyed ? key : p, src->format, &r, &g, &b);
        outKey = SDL_MapRGB(out->format, r, g, b);
        found = true;
      }
      put(out, x, y, outKey);
    }
  unlockSurface(out, lo);
  unlockSurface(src, ls);
  if (found) SDL_SetColorKey(out, SDL_SRCCOLORKEY | SDL_RLEACCEL, outKey);
  // A per-surface alpha set by the program carries over; the alpha 0 that
  // SDL leaves on converted alpha-channel pictures does not.
  if (!amask && (src->flags & SDL_SRCALPHA) && src->format->alpha != SDL_ALPHA_OPAQUE)
    translucent(out, src->format->alpha);
  return out;
}

SDL_Surface *keyedDisplayCopy(SDL_Surface *src) { return keyedLike(src, displayPixels(src)); }

SDL_Surface *blendableCopy(SDL_Surface *src) {
  if (!src->format->Amask && src->format->BytesPerPixel != 1) return nullptr;
  return keyedLike(src, truePixels(src));
}

// ---------------------------------------------------------------- queries

int imageexists(int n) {
  if (!imageSlotValid(n)) return -1;
  return SDLimage[n] ? 1 : 0;
}

int imagewidth(int n) {
  if (!imageSlotValid(n)) return quietFailure("VODizadad error - imageWidth: invalid image slot ");
  if (!SDLimage[n])
    return engineError("VODizadad error - imageWidth: specified image slot is empty ",
                       "VODizadad error - imageWidth: image slot %d is empty ", n);
  return SDLimage[n]->w;
}

int imageheight(int n) {
  if (!imageSlotValid(n)) return quietFailure("VODizadad error - imageHeight: invalid image slot ");
  if (!SDLimage[n])
    return engineError("VODizadad error - imageHeight: specified image slot is empty ",
                       "VODizadad error - imageHeight: image slot %d is empty", n);
  return SDLimage[n]->h;
}

int hotspot(int n, int x, int y) {
  SDL_Surface *s = imagePlain(n);
  if (!s)
    return engineError("VODizadad error - hotSpot: specified image slot is empty ",
                       "VODizadad error - hotSpot: image slot %d is empty ", n);
  SDL_hsx[n] = x == 1 ? s->w / 2 : x == 2 ? s->w : x;
  SDL_hsy[n] = y == 1 ? s->h / 2 : y == 2 ? s->h : y;
  return 0;
}

int deleteimage(int n) {
  if (!imagePlain(n))
    return engineError("VODizadad error - deleteImage: specified image slot is yet empty ",
                       "VODizadad error - deleteImage: image slot %d is yet empty", n);
  setImageSurfaces(n, nullptr, nullptr);
  return 0;
}

int copyimage(int s, int d) {
  if (!imageSlotValid(s) || !imageSlotValid(d))
    return quietFailure("VODizadad error - copyImage: invalid image slot ");
  if (!SDLimage[s])
    return engineError("VODizadad error - copyImage: source image slot is empty ",
                       "VODizadad error - copyImage: source image slot %d is empty ", s);
  // Both copies exist before d is released, so copying a slot onto itself works.
  SDL_Surface *plain = keyedDisplayCopy(SDLimage[s]);
  SDL_Surface *keyed = SDLimageCC[s] ? keyedDisplayCopy(SDLimageCC[s]) : nullptr;
  if (!plain || !keyed) {
    if (plain) SDL_FreeSurface(plain);
    if (keyed) SDL_FreeSurface(keyed);
    return quietFailure("VODizadad error - copyImage: conversion failed ");
  }
  setImageSurfaces(d, plain, keyed);
  return 0;
}

// Per-surface alpha: SDL applies it only to pictures without an alpha
// channel, so such a picture is first turned into one without.
static SDL_Surface *withSurfaceAlpha(SDL_Surface *s, int a) {
  SDL_Surface *out = s;
  // SDL blends neither pictures with an alpha channel nor 8-bit ones by a
  // per-surface alpha: those get a 32-bit copy without alpha channel.
  if (s->format->Amask || s->format->BytesPerPixel == 1) {
    out = blendableCopy(s);
    if (!out) return nullptr;
  }
  translucent(out, (Uint8)(a & 255));
  return out;
}

int setalpha(int n, int a) {
  if (!imagePlain(n))
    return engineError("VODizadad error - imageAlpha: specified image slot is empty ",
                       "VODizadad error - imageAlpha: image slot %d is empty ", n);
  SDL_Surface *plain = withSurfaceAlpha(SDLimage[n], a);
  SDL_Surface *keyed = SDLimageCC[n] ? withSurfaceAlpha(SDLimageCC[n], a) : nullptr;
  if (!plain || (SDLimageCC[n] && !keyed)) {
    if (plain && plain != SDLimage[n]) SDL_FreeSurface(plain);
    if (keyed && keyed != SDLimageCC[n]) SDL_FreeSurface(keyed);
    return quietFailure("VODizadad error - imageAlpha: conversion failed ");
  }
  setImageSurfaces(n, plain, keyed);
  return 0;
}

int setcolorkey(int c) {
  if (c == -1) {
    colorkey = -1;
    return 0;
  }
  Uint8 r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  colorkey = SDLdisplay ? (int)SDL_MapRGB(SDLdisplay->format, r, g, b) : (c & 0xffffff);
  imageState.keyColour = c & 0xffffff;
  imageState.keyValue = colorkey;
  return 0;
}

// ---------------------------------------------------------------- transforms

// The frame handshake is held while a slot's surfaces are replaced, so a
// refresh started in between composites nothing.  Inside a refresh (the
// handshake already held) there is nobody to wait for: waiting would never end.
struct HoldFrame {
  int saved;
  HoldFrame() : saved(vbl) { vbl = -1; }
  ~HoldFrame() { vbl = saved == -1 ? -1 : 0; }
};

static SDL_Surface *transformSlot(int n, const char *name) {
  SDL_Surface *s = imagePlain(n);
  if (!imageSlotValid(n)) {
    quietFailure("VODizadad error - image transform: invalid image slot ");
    return nullptr;
  }
  if (!s) {
    static char description[96];
    snprintf(description, sizeof description,
             "VODizadad error - %s: specified image slot is empty ", name);
    engineError(description, "VODizadad error - %s: image slot %d is empty", name, n);
  }
  return s;
}

// A new surface of the same size and pixel layout (and palette) as `s`.
static SDL_Surface *sameFormat(SDL_Surface *s, int w, int h) {
  SDL_PixelFormat *f = s->format;
  SDL_Surface *out = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                          f->Bmask, f->Amask);
  if (out && f->palette && out->format->palette)
    SDL_SetPalette(out, SDL_LOGPAL, f->palette->colors, 0, f->palette->ncolors);
  blendByAlpha(out);
  return out;
}

// The rotozoom library's surfaces carry hidden guard rows (their height is
// lowered after allocation), which SDL's run-length decoding does not
// survive: the result is moved into a plain surface of our own.
static SDL_Surface *adopt(SDL_Surface *s) {
  if (!s) return nullptr;
  SDL_Surface *out = sameFormat(s, s->w, s->h);
  if (out) copyPixels(s, 0, 0, s->w, s->h, out, 0, 0);
  SDL_FreeSurface(s);
  return out;
}

static SDL_Surface *mirrored(SDL_Surface *s, int mx, int my) {
  SDL_Surface *out = sameFormat(s, s->w, s->h);
  if (!out) return nullptr;
  GetPixelRoutine get = pixelReader(s);
  PutPixelRoutine put = pixelWriter(out);
  int ls = lockSurface(s), lo = lockSurface(out);
  for (int py = 0; py < s->h; py++)
    for (int px = 0; px < s->w; px++)
      put(out, px, py, get(s, mx ? s->w - 1 - px : px, my ? s->h - 1 - py : py));
  unlockSurface(out, lo);
  unlockSurface(s, ls);
  return out;
}

int mirrorimage(int n, int x, int y) {
  SDL_Surface *s = transformSlot(n, "mirrorImage");
  if (!s) return -1;
  HoldFrame hold;
  // Both come from the plain picture; the keyed one then takes the
  // transparent colour of the mirrored picture (its new top-left pixel
  // when there is no global colour), as a loaded picture does.
  SDL_Surface *plain = mirrored(s, x, y);
  SDL_Surface *keyed = mirrored(s, x, y);
  if (!plain || !keyed) {
    if (plain) SDL_FreeSurface(plain);
    if (keyed) SDL_FreeSurface(keyed);
    return engineError("VODizadad error - mirrorImage: image not created ",
                       "VODizadad error - mirrorImage: image not created %s\n", SDL_GetError());
  }
  Image_colorkey(keyed);
  setImageSurfaces(n, plain, keyed);
  return 0;
}

// The rotozoom library works on 8- and 32-bit pictures and gives others
// an alpha channel, which SDL blends inexactly onto 16- and 24-bit
// screens: they are transformed from a 32-bit copy without one.
static SDL_Surface *workingCopy(SDL_Surface *src) {
  int bpp = src->format->BytesPerPixel;
  return bpp == 1 || bpp == 4 ? src : truePixels(src);
}

static SDL_Surface *zoomed(SDL_Surface *src, double zoomx, double zoomy) {
  SDL_Surface *work = workingCopy(src);
  if (!work) return nullptr;
  SDL_Surface *out = adopt(zoomSurface(work, zoomx, zoomy, 0));
  if (work != src) SDL_FreeSurface(work);
  blendByAlpha(out);
  return out;
}

// Sizes SDL 1.2 cannot hold, or that would take more memory than any
// picture sensibly needs, are refused before the library is asked.
static bool sizeAcceptable(double w, double h) {
  if (!std::isfinite(w) || !std::isfinite(h)) return false;
  if (w > 16383 || h > 16383) return false;
  return w * h <= 32.0 * 1024 * 1024;
}

int zoomimage(int n, double zoomx, double zoomy) {
  SDL_Surface *s = transformSlot(n, "zoomImage");
  if (!s) return -1;
  HoldFrame hold;
  bool fits = std::isfinite(zoomx) && std::isfinite(zoomy) &&
              sizeAcceptable(std::fabs(s->w * zoomx) + 1, std::fabs(s->h * zoomy) + 1);
  SDL_Surface *plain = fits ? zoomed(s, zoomx, zoomy) : nullptr;
  if (!plain) {
    if (!fits) SDL_SetError("zoomed size out of range");
    return engineError("VODizadad error - zoomImage: image not found ",
                       "VODizadad error - zoomImage: image not found %s\n", SDL_GetError());
  }
  SDL_Surface *keyed = SDLimageCC[n] ? zoomed(SDLimageCC[n], zoomx, zoomy) : nullptr;
  if (keyed) Image_colorkey(keyed);
  // Without a new companion the old one stays beside the new picture.
  setImageSurfaces(n, plain, keyed ? keyed : SDLimageCC[n]);
  return 0;
}

// Rotation leaves the corners the picture does not cover at zero; they
// must hold the transparent colour.  A rotated copy of an all-set mask
// shows which pixels the picture covers.
static SDL_Surface *rotated(SDL_Surface *src, double angle, double zoom) {
  SDL_Surface *work = workingCopy(src);
  if (!work) return nullptr;
  int bpp = work->format->BytesPerPixel;
  Uint32 fill = colorkey == -1 ? topLeft(work) : imageKeyValue(work);
  SDL_Surface *out = adopt(rotozoomSurface(work, angle, zoom, 1));
  SDL_Surface *mask = out ? sameFormat(work, work->w, work->h) : nullptr;
  if (mask) {
    SDL_SetAlpha(mask, 0, SDL_ALPHA_OPAQUE);
    SDL_FillRect(mask, nullptr, bpp == 1 ? 1 : 0xffffffff);
    SDL_Surface *cover = rotozoomSurface(mask, angle, zoom, 1);
    if (cover && cover->w == out->w && cover->h == out->h) {
      GetPixelRoutine get = pixelReader(cover);
      PutPixelRoutine put = pixelWriter(out);
      int lc = lockSurface(cover), lo = lockSurface(out);
      for (int y = 0; y < out->h; y++)
        for (int x = 0; x < out->w; x++)
          if (get(cover, x, y) == 0) put(out, x, y, fill);
      unlockSurface(out, lo);
      unlockSurface(cover, lc);
    }
    if (cover) SDL_FreeSurface(cover);
    SDL_FreeSurface(mask);
  }
  if (work != src) SDL_FreeSurface(work);
  blendByAlpha(out);
  return out;
}

static int rotateSlot(int n, double angle, double zoom, const char *name) {
  SDL_Surface *s = transformSlot(n, name);
  if (!s) return -1;
  HoldFrame hold;
  // The rotated picture fits in a square of the zoomed width plus height.
  double side = std::fabs(zoom) * (s->w + s->h) + 2;
  bool fits = std::isfinite(angle) && std::isfinite(zoom) && sizeAcceptable(side, side);
  SDL_Surface *plain = fits ? rotated(s, angle, zoom) : nullptr;
  if (!plain) {
    if (!fits) SDL_SetError("rotated size out of range");
    static char description[96];
    snprintf(description, sizeof description, "VODizadad error - %s: image not found ", name);
    return engineError(description, "VODizadad error - %s: image not found %s\n", name,
                       SDL_GetError());
  }
  SDL_Surface *keyed = SDLimageCC[n] ? rotated(SDLimageCC[n], angle, zoom) : nullptr;
  if (keyed) Image_colorkey(keyed);
  setImageSurfaces(n, plain, keyed ? keyed : SDLimageCC[n]);
  return 0;
}

int rotateimage(int n, double angle) { return rotateSlot(n, angle, 1.0, "rotateImage"); }

int rotozoomimage(int n, double angle, double zoom) {
  return rotateSlot(n, angle, zoom, "rotoZoomImage");
}
