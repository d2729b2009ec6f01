// The text console every screen carries: the built-in 8 x 13 font printed
// on a 9 x 13 grid at a text position per screen, pen and paper colours,
// scrolling, the blinking cursor (drawn by screenswap) and the two line
// editors.  The step debugger draws its panel with these routines too:
// pen/paper, locate, prints/fprints, put_char and _input.
#pragma once
#include <SDL.h>

extern SDL_Surface *SDLfont_mono[255];  // one 10 x 13 glyph per code, display depth
// The font: glyph g is bytes 13g..13g+12, one per row; bit b = column b.
extern const unsigned char font_mono_bits[3584];

// Console colours (0xRRGGBB); -1 asks for the current one.  pen rebuilds
// the glyphs in the new colour; only later text takes it.
int pen(int c);
int paper(int c);

// Position of the next character on the current screen: column x, row y;
// columns past the line's end wrap, rows past the bottom scroll up.
int locate(int x, int y);
int atx();
int aty();

int curson();
int cursoff();

// Print text on the current screen at its text position: prints ends with a
// new line, fprints does not.  A tab is eight blanks, 13 a new line.
int prints(const char *testo);
int fprints(const char *testo);
int put_char(unsigned char n);

// Line editors.  `defs` holds the default text and receives the edited
// one; it must have room for 255 bytes (at most 254 characters).
int inputs(const char *request, char *defs);
int zoneinputs(int x, int y, int l, char *defs);
// Edit `instring` (255 bytes of room) in a window of `displen` characters
// at text position (x, y) until Return; -1 on a user break.
int _input(char *instring, int x, int y, int displen);

int createfont();
int createcursor();

// Release the glyphs and cursor frames, pen white, paper black (tests).
void resetConsole();
