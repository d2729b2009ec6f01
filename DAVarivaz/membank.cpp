// The 255 memory banks: owned buffers and banks laid over engine memory
// (screen and image pixels, sound samples).  Owns membank, banksize,
// curbank and the record of which banks are laid over what; the engine
// calls endBanksOver before it releases or replaces such memory, so no
// bank ever reads or writes memory that is gone.
#include "membank.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VODizadad.h"
#include "common.h"
#include "image.h"
#include "screen.h"
#include "sound.h"

unsigned char *membank[BANKS];  // memory of each bank, null when empty
int banksize[BANKS];            // size in bytes, 0 when empty
int curbank = 0;                // the current bank

namespace {

// Whose memory each bank holds: its own, or an engine object's.
struct BankState {
  int owner[BANKS];   // BankOwner
  int object[BANKS];  // screen, image or sound number of a laid-over bank
} st;

constexpr size_t kBlock = 65534;  // file transfers go in blocks of this size

int fail(const char *description) {
  if (error_type != 2) {  // a user stop keeps its own state
    error_description = description;
    error_type = 1;
  }
  return -1;
}

// The bank a number stands for, -1 (the current bank) included; -1 when
// the number is outside the table.
int resolve(int bank) {
  if (bank == -1) return curbank;
  return bank >= 0 && bank < BANKS ? bank : -1;
}

const char kBadBank[] = "membank Error:bank number out of range ";

// Empty bank b; its memory is released only when it is the bank's own.
void release(int b) {
  if (st.owner[b] == BANK_OWN) free(membank[b]);
  membank[b] = nullptr;
  banksize[b] = 0;
  st.owner[b] = BANK_OWN;
  st.object[b] = 0;
}

// Bytes to allocate for a bank of `size` bytes.  A bank of size 0 still
// holds memory of its own: it is reserved, not empty.
size_t allocation(int size) { return size > 0 ? (size_t)size : 1; }

void adopt(int b, unsigned char *memory, int size) {
  release(b);
  membank[b] = memory;
  banksize[b] = memory ? size : 0;
}

// Whether SDL may encode the surface and drop its pixel buffer.
bool mayEncode(const SDL_Surface *s) { return s && (s->flags & (SDL_RLEACCEL | SDL_RLEACCELOK)); }

int layOver(int b, int kind, int n, SDL_Surface *s) {
  // A run-length encoded surface has no lasting pixel buffer: SDL frees it
  // after each lock and each encoding.  Keeping the key (or alpha) without
  // the encoding keeps the pixels where the bank points.
  if (mayEncode(s)) SDL_SetColorKey(s, s->flags & SDL_SRCCOLORKEY, s->format->colorkey);
  if (mayEncode(s)) SDL_SetAlpha(s, s->flags & SDL_SRCALPHA, s->format->alpha);
  int locked = lockSurface(s);
  unsigned char *pixels = (unsigned char *)s->pixels;
  long long size = (long long)s->w * s->h * s->format->BytesPerPixel;
  unlockSurface(s, locked);
  release(b);
  if (pixels && size > 0 && size <= INT_MAX) {
    membank[b] = pixels;
    banksize[b] = (int)size;
    st.owner[b] = kind;
    st.object[b] = n;
  }
  curbank = b;
  return 0;
}

// The checks poke, peek and their wider forms share: the bank of the call
// and an address whose `width` bytes all lie inside it.
int reach(int bank, int address, int width, const char *negative, const char *outside) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  if (address < 0) return fail(negative);
  if ((long long)address + width > banksize[b]) return fail(outside);
  return b;
}

}  // namespace

void init_membank() {
  for (int b = 0; b < BANKS; b++) release(b);
  curbank = 0;
}

void endBanksOver(int kind, int n) {
  for (int b = 0; b < BANKS; b++)
    if (st.owner[b] == kind && st.object[b] == n) release(b);
}

void imageSurfacesChanging(int n, SDL_Surface *plain, SDL_Surface *keyed) {
  if (!imageSlotValid(n)) return;
  if (plain != SDLimage[n] || mayEncode(plain)) endBanksOver(BANK_IMAGE, n);
  if (keyed != SDLimageCC[n] || mayEncode(keyed)) endBanksOver(BANK_IMAGECC, n);
}

int reservebank(int bank, int size) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  release(b);
  curbank = b;
  unsigned char *memory = size >= 0 ? (unsigned char *)calloc(allocation(size), 1) : nullptr;
  if (!memory) return fail("membank Error:memory bank not allocated. Fill all memory?  ");
  adopt(b, memory, size);
  return 0;
}

int basescreen(int bank, int n) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  if (n < 0 || n >= SCREENS || !SDLscreen[n] || !SDLscreen_live[n])
    return fail("membank Error:screen not opened ");
  return layOver(b, BANK_SCREEN, n, SDLscreen[n]);
}

int baseimage(int bank, int n) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  SDL_Surface *s = imagePlain(n);
  if (!s) return fail("membank Error:image not found ");
  return layOver(b, BANK_IMAGE, n, s);
}

int baseimageCC(int bank, int n) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  SDL_Surface *plain = imagePlain(n);
  if (!plain || !imageKeyed(n) || !SDLdisplay) return fail("membank Error:image not found ");
  // The companion is made again from the picture, in the display's format.
  SDL_Surface *blank = SDL_CreateRGBSurface(SDL_SWSURFACE, plain->w, plain->h, 32, 0, 0, 0, 0);
  SDL_Surface *keyed = blank ? SDL_DisplayFormat(blank) : nullptr;
  if (blank) SDL_FreeSurface(blank);
  if (!keyed) return fail("membank Error:image not found ");
  blitSurface(plain, nullptr, keyed, nullptr);
  Image_colorkey(keyed);
  setImageSurfaces(n, plain, keyed);
  return layOver(b, BANK_IMAGECC, n, keyed);
}

int basesound(int bank, int n) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  if (n < 0 || n >= SOUND_SLOTS || !SDLsound[n]) return fail("membank Error:sound not found ");
  const Mix_Chunk *c = SDLsound[n];
  release(b);
  if (c->abuf && c->alen > 0 && c->alen <= (Uint32)INT_MAX) {
    membank[b] = c->abuf;
    banksize[b] = (int)c->alen;
    st.owner[b] = BANK_SOUND;
    st.object[b] = n;
  }
  curbank = b;
  return 0;
}

int freebase(int bank) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  // Never releases engine memory; a bank's own memory is released rather
  // than lost.
  release(b);
  if (b == curbank) curbank = 0;
  return 0;
}

int freebank(int bank) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  release(b);  // a laid-over bank is only forgotten
  if (b == curbank) curbank = 0;
  return 0;
}

int copybank(int s, int d) {
  int sb = resolve(s), db = resolve(d);
  if (sb < 0 || db < 0) return fail(kBadBank);
  if (!membank[sb]) return fail("membank Error:source bank not found ");
  // The copy is made before the destination lets go of its memory, so a
  // bank copied onto itself, or a failed allocation, loses nothing.
  int size = banksize[sb];
  unsigned char *memory = (unsigned char *)malloc(allocation(size));
  if (!memory) return fail("membank Error:could not copy bank or memory bank not allocated ");
  memcpy(memory, membank[sb], (size_t)size);
  adopt(db, memory, size);
  return 0;
}

int loadbank(const char *file, int bank) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  FILE *f = fopen(file, "rb");
  if (!f) return fail("membank Error:cold not open the file for loading ");
  long length = -1;
  if (fseek(f, 0, SEEK_END) == 0) length = ftell(f);
  if (length < 0 || length > INT_MAX || fseek(f, 0, SEEK_SET) != 0) {
    fclose(f);
    return fail("membank Error:cold not open the file for loading ");
  }
  unsigned char *memory = (unsigned char *)malloc(allocation((int)length));
  if (!memory) {
    fclose(f);
    return fail("membank Error:memory bank not allocated. Fill all memory?  ");
  }
  size_t done = 0, total = (size_t)length;
  int lastRead = 0;
  while (done < total) {
    size_t want = total - done < kBlock ? total - done : kBlock;
    size_t got = fread(memory + done, 1, want, f);
    done += got;
    if (got != want) break;
    lastRead = 1;
  }
  fclose(f);
  // A file that shrank (or a directory) is not taken half-read.
  if (done != total) {
    free(memory);
    return fail("membank Error:could not read the whole file ");
  }
  adopt(b, memory, (int)length);
  return lastRead;
}

int savebank(const char *file, int bank) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  FILE *f = fopen(file, "wb");
  if (!f) return fail("membank Error:cold not open the file for saving ");
  size_t done = 0, total = (size_t)banksize[b];
  int lastWritten = 0;
  bool ok = true;
  while (done < total) {
    size_t want = total - done < kBlock ? total - done : kBlock;
    if (fwrite(membank[b] + done, 1, want, f) != want) {
      ok = false;
      break;
    }
    done += want;
    lastWritten = 1;
  }
  if (fclose(f) != 0) ok = false;
  if (!ok) return fail("membank Error:could not write the whole bank ");
  return lastWritten;
}

int setbank(int bank) {
  if (bank == -1) return curbank;
  if (resolve(bank) < 0) return fail(kBadBank);
  curbank = bank;
  if (!membank[bank]) return fail("membank Error:bank not used or not allocated ");
  return 0;
}

int sizebank(int bank) {
  int b = resolve(bank);
  if (b < 0) return fail(kBadBank);
  return banksize[b];
}

int poke(int bank, int address, int value) {
  int b = reach(bank, address, 1, "membank Error:poke must be used  with positive address ",
                "membank Error:poke address out of bank ");
  if (b < 0) return -1;
  membank[b][address] = (unsigned char)value;
  return 0;
}

int doke(int bank, int address, int value) {
  int b = reach(bank, address, 2, "membank Error:doke must be used  with positive address ",
                "membank Error:doke address out of bank ");
  if (b < 0) return -1;
  unsigned char *p = membank[b] + address;
  p[0] = (unsigned char)value;
  p[1] = (unsigned char)(value >> 8);
  return 0;
}

int loke(int bank, int address, long long value) {
  int b = reach(bank, address, 4, "membank Error:loke must be used  with positive address ",
                "membank Error:loke address out of bank ");
  if (b < 0) return -1;
  unsigned char *p = membank[b] + address;
  for (int i = 0; i < 4; i++) p[i] = (unsigned char)(value >> (8 * i));
  return 0;
}

int peek(int bank, int address) {
  int b = reach(bank, address, 1, "membank Error:peek must be used with positive address ",
                "membank Error:peek address out of bank ");
  if (b < 0) return -1;
  return membank[b][address];
}

int deek(int bank, int address) {
  int b = reach(bank, address, 2, "membank Error:deek must be used with positive address ",
                "membank Error:deek address out of bank ");
  if (b < 0) return -1;
  const unsigned char *p = membank[b] + address;
  return p[0] | (p[1] << 8);
}

int leek(int bank, int address) {
  int b = reach(bank, address, 4, "membank Error:leek must be used with positive address ",
                "membank Error:leek address out of bank ");
  if (b < 0) return -1;
  const unsigned char *p = membank[b] + address;
  Uint32 v = p[0] | (p[1] << 8) | (p[2] << 16) | ((Uint32)p[3] << 24);
  return (int)(Sint32)v;
}

int memcopy(int sbank, int s, int dbank, int d, int size) {
  // Bank numbers are taken as given here: -1 is not the current bank.
  if (sbank < 0 || sbank >= BANKS || dbank < 0 || dbank >= BANKS) return fail(kBadBank);
  // The source is checked in full before the destination.
  static const char kNegative[] = "membank Error:copy with negative offset or size ";
  if (s < 0 || size < 0) return fail(kNegative);
  if ((long long)s + size > banksize[sbank])
    return fail("membank Error:copy source read out of bank ");
  if (d < 0) return fail(kNegative);
  if ((long long)d + size > banksize[dbank])
    return fail("membank Error:copy dest write out of bank ");
  if (size > 0) memmove(membank[dbank] + d, membank[sbank] + s, (size_t)size);
  return 0;
}
