// Pictures in and out of the image slots: decoding files, zip members and
// memory blocks into display-format surfaces (each slot gets its plain
// picture and the colour-keyed companion), and saving a slot as BMP.
// Holds no state of its own: the slots belong to the image table.
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

#include "VODizadad.h"
#include "common.h"
#include "image.h"
#include "unzip.h"

// Convert a decoded picture to the display format (with alpha channel when
// asked), then key it when a transparent variant is wanted.  Frees `raw`.
static SDL_Surface *toSlotFormat(SDL_Surface *raw, bool alpha, int transparent) {
  // A transparent colour the file itself declares (GIF, palette PNG) stays.
  bool fileKey = (raw->flags & SDL_SRCCOLORKEY) && !raw->format->Amask;
  SDL_Surface *out = alpha     ? SDL_DisplayFormatAlpha(raw)
                     : fileKey ? keyedDisplayCopy(raw)
                               : displayPixels(raw);
  SDL_FreeSurface(raw);
  blendByAlpha(out);
  if (out && transparent) Image_colorkey(out);
  return out;
}

SDL_Surface *Load_Image(const char *datafile, int transparent) {
  SDL_Surface *raw = IMG_Load(datafile);
  SDL_Surface *out = raw ? toSlotFormat(raw, !SDLnoAlphaChannel, transparent) : nullptr;
  if (!out)
    engineError("Can't load image \n", "Can't load image %s: %s\n", datafile, IMG_GetError());
  return out;
}

static SDL_Surface *fromMemory(unsigned char *data, long size, int transparent) {
  if (!data || size <= 0 || size > 0x7fffffff) return nullptr;
  SDL_RWops *rw = SDL_RWFromMem(data, (int)size);
  SDL_Surface *raw = rw ? IMG_Load_RW(rw, 1) : nullptr;
  return raw ? toSlotFormat(raw, false, transparent) : nullptr;
}

SDL_Surface *Load_zip_Image(const char *zipfile, const char *datafile, int transparent) {
  unsigned char *buf = nullptr;
  long length = 0;
  if (load_zipped_file(zipfile, datafile, &buf, &length) != 0) return nullptr;
  SDL_Surface *out = fromMemory(buf, length, transparent);
  free(buf);
  if (!out)
    engineError("Can't load image \n", "\n Load_zip_Image: Can't load image %s: %s \n", datafile,
                IMG_GetError());
  return out;
}

SDL_Surface *Map_blob_Image(unsigned char *blob, int bsize, int transparent) {
  SDL_Surface *out = fromMemory(blob, bsize, transparent);
  if (!out)
    engineError("Can't map image \n", "\n Map_zip_Image: Can't map image: %s \n", IMG_GetError());
  return out;
}

int Save_Image(const char *datafile, SDL_Surface *image) {
  // The file holds the picture's colours: neither its key nor its alpha
  // may blend it into the black of SDL's conversion.
  int result;
  {
    BarePixels bare(image);
    SDL_RWops *rw = SDL_RWFromFile(datafile, "wb");
    result = rw ? SDL_SaveBMP_RW(image, rw, 1) : -1;
  }
  if (result != 0)
    return engineError("Can't save image \n", "Can't save image %s: %s\n", datafile,
                       SDL_GetError());
  return 0;
}

// The companion: the plain picture again, without its transparent colour.
static SDL_Surface *keyedCompanion(SDL_Surface *plain) {
  SDL_Surface *keyed = SDL_ConvertSurface(plain, plain->format, SDL_SWSURFACE);
  if (keyed) Image_colorkey(keyed);
  return keyed;
}

// Slot choice shared by the loaders: -1 = first free; -1 when none or n < -1;
// `tooHigh` reports a number past the table.
static int chooseSlot(int n, bool &tooHigh) {
  tooHigh = false;
  if (n == -1) return getfreeimage();
  if (n < 0) return -1;
  if (n >= IMAGE_SLOTS) tooHigh = true;
  return tooHigh ? -1 : n;
}

// Put a freshly decoded plain picture and its companion in slot n.
static int fillSlot(int n, SDL_Surface *plain) {
  SDL_Surface *keyed = keyedCompanion(plain);
  if (!keyed) {
    SDL_FreeSurface(plain);
    return engineError("Can't load image \n", "Can't load image: %s\n", SDL_GetError());
  }
  setImageSurfaces(n, plain, keyed);
  SDL_hsx[n] = SDL_hsy[n] = 0;
  return n;
}

int loadimage(const char *filename, int n) {
  bool tooHigh;
  int slot = chooseSlot(n, tooHigh);
  if (tooHigh)
    return engineError("VODizadad error - loadImage: given slot exceed maximum slots number",
                       "VODizadad error - loadImage: slot %d exceed maximum image slots number ",
                       n);
  if (slot < 0) return -1;
  if (!fileExist(filename))
    return engineError("VODizadad error - loadImage: file not found",
                       "VODizadad error - loadImage: file '%s' not found ", filename);
  setImageSurfaces(slot, nullptr, nullptr);
  SDL_hsx[slot] = SDL_hsy[slot] = 0;
  SDL_Surface *plain = Load_Image(filename, 0);
  if (!plain) return -1;
  return fillSlot(slot, plain);
}

int loadzipimage(const char *zipfile, const char *filename, int n) {
  bool tooHigh;
  int slot = chooseSlot(n, tooHigh);
  if (tooHigh)
    return engineError(
        "VODizadad error - loadZipImage: specified slot exceed image slots maximum number",
        "VODizadad error - loadZipImage: slot %d exceed image slots maximum number ", n);
  if (slot < 0) return -1;
  if (!fileExist(zipfile))
    return engineError("VODizadad error - loadZipImage: zip file not found ",
                       "VODizadad error - loadZipImage: zip file '%s' not found ", zipfile);
  setImageSurfaces(slot, nullptr, nullptr);
  SDL_hsx[slot] = SDL_hsy[slot] = 0;
  SDL_Surface *plain = Load_zip_Image(zipfile, filename, 0);
  if (!plain)
    return engineError("VODizadad error - loadZipImage: image not found inside specified zip file ",
                       "VODizadad error - loadZipImage: '%s' not found in zip file '%s' \n",
                       filename, zipfile);
  return fillSlot(slot, plain);
}

int mapblobimage(unsigned char *blob, int bsize, int n) {
  bool tooHigh;
  int slot = chooseSlot(n, tooHigh);
  if (tooHigh)
    return engineError(
        "VODizadad error - mapblobimage: specified slot exceed image slots maximum number",
        "VODizadad error - mapblobimage: slot %d exceed image slots maximum number ", n);
  if (slot < 0) return -1;
  setImageSurfaces(slot, nullptr, nullptr);
  SDL_hsx[slot] = SDL_hsy[slot] = 0;
  SDL_Surface *plain = Map_blob_Image(blob, bsize, 0);
  if (!plain)
    return engineError("VODizadad error - mapblobimage", "VODizadad error - mapblobimage");
  return fillSlot(slot, plain);
}

int saveimage(const char *filename, int n) {
  SDL_Surface *s = imagePlain(n);
  if (!s)
    return engineError("Can't save image \n", "Can't save image %s: image slot %d is empty\n",
                       filename, n);
  return Save_Image(filename, s);
}
