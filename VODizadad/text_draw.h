// TrueType text on SDL_ttf: drawn at a pixel position of the current screen
// or rendered into an image slot, in the ink colour, with the font file in
// `fontPath`.  The font is opened and closed on every call.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

extern TTF_Font *font;        // the font while a text call runs
extern SDL_Surface *SDLtext;  // the rendered text while a text call runs

int setfont(const char *path);
const char *getfont();
// option 1: shaded on the paper colour; otherwise blended (anti-aliased).
int text(int x, int y, int s, const char *testo, int option);
int textrender(const char *testo, int s, int n, int option);
