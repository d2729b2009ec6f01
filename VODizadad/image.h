// Image slots: the 65 536 numbered pictures, each a plain surface and a
// colour-keyed companion, with their hotspots and the global transparent
// colour; loading, saving, pasting, grabbing and the in-place transforms.
// Every release or replacement of a slot's surfaces goes through
// setImageSurfaces, so whatever else refers to a slot learns of it there.
#pragma once
#include <SDL.h>

#include "graphics.h"

constexpr int IMAGE_SLOTS = 65536;

extern SDL_Surface *SDLimage[IMAGE_SLOTS];    // plain picture of each slot, null = empty
extern SDL_Surface *SDLimageCC[IMAGE_SLOTS];  // the same picture without its transparent colour
extern int SDL_hsx[IMAGE_SLOTS], SDL_hsy[IMAGE_SLOTS];  // hotspot of each slot
extern int colorkey;  // global transparent colour (display pixel value), -1 = per picture

// a + b held within int: positions minus hotspots and plus sizes come from
// the program and may lie anywhere.
inline int saturatedSum(long long a, long long b) {
  long long v = a + b;
  return v > 2147483647LL ? 2147483647 : v < -2147483647LL - 1 ? (int)(-2147483647LL - 1) : (int)v;
}

inline bool imageSlotValid(int n) { return n >= 0 && n < IMAGE_SLOTS; }
// Plain / keyed picture of slot n; null when n is outside the table or the slot is empty.
inline SDL_Surface *imagePlain(int n) { return imageSlotValid(n) ? SDLimage[n] : nullptr; }
inline SDL_Surface *imageKeyed(int n) { return imageSlotValid(n) ? SDLimageCC[n] : nullptr; }
// Hotspot of slot n; (0, 0) for a number outside the table.
inline int hotspotX(int n) { return imageSlotValid(n) ? SDL_hsx[n] : 0; }
inline int hotspotY(int n) { return imageSlotValid(n) ? SDL_hsy[n] : 0; }

// Store new surfaces in slot n, releasing the old ones that are not kept
// (passing the slot's current surface keeps it).  Both null empties the slot.
void setImageSurfaces(int n, SDL_Surface *plain, SDL_Surface *keyed);

int getfreeimage();
int loadimage(const char *filename, int n);
int loadzipimage(const char *zipfile, const char *filename, int n);
int mapblobimage(unsigned char *blob, int bsize, int n);
int saveimage(const char *filename, int n);
int imageexists(int n);
int imagewidth(int n);
int imageheight(int n);
int hotspot(int n, int x, int y);
int deleteimage(int n);
int copyimage(int s, int d);
int setalpha(int n, int a);
int setcolorkey(int c);
int mirrorimage(int n, int x, int y);
int zoomimage(int n, double zoomx, double zoomy);
int rotateimage(int n, double angle);
int rotozoomimage(int n, double angle, double zoom);
int pasteicon(int x, int y, int n);
int pastebob(int x, int y, int n);
int blt(int n, int sx, int sy, int sw, int sh, int dx, int dy);
int grab(int n, int x, int y, int w, int h);

SDL_Surface *Load_Image(const char *datafile, int transparent);
SDL_Surface *Load_zip_Image(const char *zipfile, const char *datafile, int transparent);
SDL_Surface *Map_blob_Image(unsigned char *blob, int bsize, int transparent);
int Save_Image(const char *datafile, SDL_Surface *image);
// Make the picture's transparent colour undrawn: the colour key (run-length
// accelerated), or, on a picture with an alpha channel (where SDL ignores
// a key), alpha 0 on the pixels of that colour.
void Image_colorkey(SDL_Surface *image);
// A picture with an alpha channel is drawn by it, without run-length
// encoding: SDL's encoded alpha blits fill the unused byte of 32-bit
// targets, which then no longer hold plain colour values.
void blendByAlpha(SDL_Surface *s);
// The transparent value of a picture: the global colour in the picture's
// format, or its top-left pixel value when there is no global colour.
Uint32 imageKeyValue(SDL_Surface *image);
// Whether raw pixel values of the two formats mean the same colours.
bool samePixelLayout(const SDL_PixelFormat *a, const SDL_PixelFormat *b);
// A display-format copy without alpha channel, in which whatever `src`
// leaves undrawn (alpha 0, or its colour key) carries the copy's colour key.
SDL_Surface *keyedDisplayCopy(SDL_Surface *src);
// SDL blends neither pictures with an alpha channel nor 8-bit ones by a
// per-surface alpha: for those, a 32-bit copy without alpha channel that
// leaves the same pixels undrawn; null for any other picture.
SDL_Surface *blendableCopy(SDL_Surface *src);
// A copy of the pixels alone in the display's format (no key, no alpha).
SDL_Surface *displayPixels(SDL_Surface *src);

// Pixel routines for a surface's own depth (pictures with an alpha channel
// are 32-bit whatever the display's depth is).
GetPixelRoutine pixelReader(SDL_Surface *s);
PutPixelRoutine pixelWriter(SDL_Surface *s);

// While it lives, blits from the surface copy its bare pixels: its colour
// key and alpha are off, and put back as they were afterwards.
class BarePixels {
 public:
  explicit BarePixels(SDL_Surface *s);
  ~BarePixels();
  BarePixels(const BarePixels &) = delete;
  BarePixels &operator=(const BarePixels &) = delete;

 private:
  SDL_Surface *s_;
  Uint32 keyFlags_, key_, alphaFlags_;
  Uint8 alpha_;
};

// Empty every slot and forget the global colour (start-up, shutdown, tests).
void resetImages();
