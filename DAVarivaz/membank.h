// Memory banks: 255 raw byte buffers a program reserves, fills, reads,
// copies, saves and loads, or lays over the pixels of a screen or an image
// or over the samples of a sound.  The routines print nothing: a failure
// sets the engine error state and returns -1.
#pragma once
#include <SDL.h>

constexpr int BANKS = 255;

extern unsigned char *membank[BANKS];  // memory of each bank, null when empty
extern int banksize[BANKS];            // size in bytes, 0 when empty
extern int curbank;                    // bank used for -1 or a missing bank number

// What a bank's memory belongs to.
enum BankOwner { BANK_OWN = 0, BANK_SCREEN, BANK_IMAGE, BANK_IMAGECC, BANK_SOUND };

void init_membank();

int reservebank(int bank, int size);
int baseimage(int bank, int n);
int baseimageCC(int bank, int n);
int basescreen(int bank, int n);
int basesound(int bank, int n);
int freebase(int bank);
int freebank(int bank);
int copybank(int s, int d);
int loadbank(const char *file, int bank);
int savebank(const char *file, int bank);
int setbank(int bank);
int sizebank(int bank);
int poke(int bank, int address, int value);
int doke(int bank, int address, int value);
int loke(int bank, int address, long long value);
int peek(int bank, int address);
int deek(int bank, int address);
int leek(int bank, int address);
int memcopy(int sbank, int s, int dbank, int d, int size);

// The owner (a screen, image, colour-keyed image or sound slot) is about
// to release or replace its memory: every bank laid over it ends (empty).
void endBanksOver(int kind, int n);
// Image slot n is about to hold these surfaces: banks over a picture that
// goes, or that may now be run-length encoded (SDL then drops its pixel
// buffer at the next blit), end.
void imageSurfacesChanging(int n, SDL_Surface *plain, SDL_Surface *keyed);
