// The text console: glyph surfaces built from the font table in the pen
// colour, character output with wrapping and scrolling, the text cursor's
// switches, and the line editors.  Owns `SDLfont_mono` and the cursor
// frames' making; the per-screen text positions and cursor states live
// with the screen table, which screenswap composites.
#include "print_screen.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "VODizadad.h"
#include "common.h"
#include "graphics.h"
#include "image.h"
#include "keyboard.h"
#include "screen.h"

SDL_Surface *SDLfont_mono[255];

static const int kCellW = 9, kCellH = 13, kGlyphW = 10, kGlyphRows = 13;

static struct ConsoleState {
  // Scrolls done so far: the line editor moves its line up with them.
  long scrolls;
} consoleState;

// ---------------------------------------------------------------- glyphs

static Uint32 displayValue(int colour) {
  if (!SDLdisplay) return (Uint32)colour;
  return SDL_MapRGB(SDLdisplay->format, (Uint8)(colour >> 16), (Uint8)(colour >> 8), (Uint8)colour);
}

// Glyph `code` on a 10 x 13 surface of the display's format: paper
// background, which is also its transparent colour, and pen pixels.
static SDL_Surface *makeGlyph(int code, Uint32 penValue, Uint32 paperValue) {
  SDL_PixelFormat *f = SDLdisplay->format;
  SDL_Surface *g = SDL_CreateRGBSurface(SDL_SWSURFACE, kGlyphW, kGlyphRows, f->BitsPerPixel,
                                        f->Rmask, f->Gmask, f->Bmask, f->Amask);
  if (!g) return nullptr;
  if (f->palette && g->format->palette)
    SDL_SetPalette(g, SDL_LOGPAL, f->palette->colors, 0, f->palette->ncolors);
  SDL_FillRect(g, nullptr, paperValue);
  const unsigned char *rows = font_mono_bits + code * kGlyphRows;
  int locked = lockSurface(g);
  for (int r = 0; r < kGlyphRows; r++)
    for (int b = 0; b < 8; b++)
      if (rows[r] & (1 << b)) putpixel(g, b, r, penValue);
  unlockSurface(g, locked);
  // The paper in the top-left corner (no glyph inks it) is the transparent
  // colour, unless the program set one for all pictures.
  Image_colorkey(g);
  return g;
}

static void releaseGlyphs() {
  for (SDL_Surface *&g : SDLfont_mono) {
    if (g) SDL_FreeSurface(g);
    g = nullptr;
  }
}

int pen(int c) {
  if (c == -1) return pen_color;
  pen_color = c;
  releaseGlyphs();
  if (!SDLdisplay) return 0;
  Uint32 ink = displayValue(pen_color), background = displayValue(paper_color);
  for (int i = 0; i < 255; i++) SDLfont_mono[i] = makeGlyph(i, ink, background);
  return 0;
}

int paper(int c) {
  if (c == -1) return paper_color;
  paper_color = c;
  return 0;
}

int createfont() {
  paper_color = 0;
  pen(0xffffff);
  stx[c_screen] = sty[c_screen] = 0;
  return 0;
}

// The cursor frames are the underline glyph in 16 steps from black to
// yellow; only that glyph is made, the font itself keeps its pen.
int createcursor() {
  for (SDL_Surface *&frame : SDLcursore) {
    if (frame) SDL_FreeSurface(frame);
    frame = nullptr;
  }
  if (!SDLdisplay) return 0;
  Uint32 background = displayValue(paper_color);
  for (int k = 0; k < 16; k++) {
    SDL_Surface *g = makeGlyph('_', displayValue(rgb(15 * k, 15 * k, 0)), background);
    if (!g) continue;
    SDLcursore[k] = SDL_DisplayFormat(g);
    SDL_FreeSurface(g);
  }
  return 0;
}

void resetConsole() {
  releaseGlyphs();
  for (SDL_Surface *&frame : SDLcursore) {
    if (frame) SDL_FreeSurface(frame);
    frame = nullptr;
  }
  pen_color = 0xffffff;
  paper_color = 0;
  consoleState = ConsoleState{};
}

// ---------------------------------------------------------------- output

static SDL_Surface *current() { return SDLscreen[c_screen]; }
static int columns() { return current() ? current()->w / kCellW : 0; }

// Fill with the paper colour through `bar`, the ink kept.
static void paperBar(int x, int y, int x1, int y1) {
  SDL_Color saved = SDLcol;
  ink(paper_color);
  bar(x, y, x1, y1);
  SDLcol = saved;
}

// Move the screen's pixels up by `by` rows and clear the strip left at the
// bottom.  The rows are moved as they are: a colour key on the screen must
// not keep old pixels where the moved ones carry the key.
static void scrollUp(int by) {
  SDL_Surface *s = current();
  if (!s) return;
  screenswap();
  int w = s->w, h = s->h;
  if (h > by) {
    int locked = lockSurface(s);
    Uint8 *base = (Uint8 *)s->pixels;
    size_t rowBytes = (size_t)w * s->format->BytesPerPixel;
    for (int y = 0; y < h - by; y++)
      memmove(base + (size_t)y * s->pitch, base + (size_t)(y + by) * s->pitch, rowBytes);
    unlockSurface(s, locked);
  }
  paperBar(0, h - by, w, h);
  consoleState.scrolls++;
  sty[c_screen]--;
  screenswap();
}

// Scroll by `by`-pixel rows until the text row is above `limit`.  Once the
// whole screen has scrolled away further scrolls change nothing, so the
// row is then simply set.
static void scrollToRow(int by, int limit) {
  if (limit <= 0 || !current()) return;
  int budget = current()->h / by + 1;
  while (sty[c_screen] >= limit) {
    if (budget-- <= 0) {
      sty[c_screen] = limit - 1;
      break;
    }
    scrollUp(by);
  }
}

int put_char(unsigned char n) {
  int cs = c_screen;
  SDL_Surface *s = current();
  if (n == 13) {
    sty[cs]++;
    stx[cs] = 0;
  } else {
    long long x = (long long)stx[cs] * kCellW, y = (long long)sty[cs] * kCellH;
    // Rectangles hold 16-bit positions: a cell off the surface would wrap
    // onto it, so it is not drawn at all.
    if (s && x + 9 >= 0 && x < s->w && y + 14 >= 0 && y < s->h) {
      paperBar((int)x, (int)y + 2, (int)x + 9, (int)y + 14);
      if (n < 255 && SDLfont_mono[n]) {
        SDL_Rect from = {0, 0, 8, kGlyphRows};
        SDL_Rect to = {(Sint16)x, (Sint16)y, 0, 0};
        blitSurface(SDLfont_mono[n], &from, s, &to);
      }
    }
    int old = stx[cs];
    stx[cs]++;
    if (old + 2 > columns()) {
      stx[cs] = 0;
      sty[cs]++;
    }
  }
  // One scroll per character: a row placed further down (locate counts
  // 12-pixel rows) comes up one row with each character printed.
  if (s && sty[cs] + 1 > s->h / kCellH) scrollUp(kCellH);
  return 0;
}

// Cursor switches of the current screen, restarting the animation: on
// takes an unlit cursor (state 0) to "switched on", off a shown one (2) to
// "being switched off"; the next refresh completes either.  `always`
// switches on from any state.
static void cursorOn(bool always = false) {
  int cs = c_screen;
  if (always || cursore_state[cs] == 0) cursore_state[cs] = 1;
  cursore_anim[cs] = 0;
}

static void cursorOff() {
  int cs = c_screen;
  if (cursore_state[cs] == 2) cursore_state[cs] = 3;
  cursore_anim[cs] = 0;
}

// Cursor switched off for the time of an output, and on again after it.
static bool cursorPause() {
  if (cursore_state[c_screen] == 0) return false;
  cursorOff();
  screenswap();
  autotimer();
  return true;
}

static void cursorResume(bool wasOn) {
  if (!wasOn) return;
  cursorOn();
  screenswap();
  autotimer();
}

static int printText(const char *testo, bool newline) {
  bool wasOn = cursorPause();
  for (const unsigned char *p = (const unsigned char *)(testo ? testo : ""); *p; p++) {
    if (*p == 9) {
      for (int k = 0; k < 8; k++) put_char(32);
    } else {
      put_char(*p);
    }
  }
  if (newline) put_char(13);
  cursorResume(wasOn);
  return autotimer() ? -1 : 0;
}

int prints(const char *testo) { return printText(testo, true); }
int fprints(const char *testo) { return printText(testo, false); }

int locate(int x, int y) {
  int cs = c_screen;
  int cols = columns();
  long long row = y;
  int col = x;
  if (cols > 0 && col >= cols) {
    row += col / cols;
    col %= cols;
  }
  // Far beyond any surface a position only has to stay countable.
  const long long far = 1 << 24;
  stx[cs] = (int)std::clamp<long long>(col, -far, far);
  sty[cs] = (int)std::clamp<long long>(row, -far, far);
  if (current()) scrollToRow(12, current()->h / 12);
  return autotimer() ? -1 : 0;
}

int atx() { return stx[c_screen]; }
int aty() { return sty[c_screen]; }

int curson() {
  cursorOn();
  screenswap();
  return autotimer() ? -1 : 0;
}

int cursoff() {
  cursorOff();
  screenswap();
  return autotimer() ? -1 : 0;
}

// ---------------------------------------------------------------- line editor

static const int kWorkSize = 255;  // 254 characters and the terminator

// One pass of a wait for the keyboard; false on a user break.
static bool pollKeys() {
  if (waitStopped()) return false;
  SDL_Delay(1);
  return true;
}

static bool waitRelease(int sym) {
  for (;;) {
    int held = key(sym);
    if (held == -1) return false;
    if (!held) return true;
    if (!pollKeys()) return false;
  }
}

int _input(char *instring, int x, int y, int displen) {
  char work[kWorkSize + 1];
  size_t start = strnlen(instring, kWorkSize - 1);
  memcpy(work, instring, start);
  work[start] = 0;
  int len = (int)start;
  displen = std::clamp(displen, 0, kWorkSize);
  int p = len;
  int s = std::max(0, len - displen);

  // The window: up to displen characters from s.
  char shown[kWorkSize + 1];
  auto window = [&]() {
    int n = std::max(0, std::min(displen, len - s));
    memcpy(shown, work + s, (size_t)n);
    shown[n] = 0;
    return n;
  };
  // The edit line follows the screen when an output scrolled it.
  auto follow = [&](long before) {
    y -= (int)(consoleState.scrolls - before);
    if (y < 0) y = 0;
  };

  long before = consoleState.scrolls;
  locate(x, y);
  window();
  fprints(shown);
  follow(before);

  for (;;) {
    // Each press yields one character: wait for the key to go up first.
    for (;;) {
      int n = inkey();
      if (n == -1) return -1;
      if (n == 0) break;
      if (!pollKeys()) return -1;
    }
    int n;
    bool edited = false, failed = false;
    // Whether a key is held; a failing periodic step ends the edit.
    auto held = [&](int sym) {
      int k = key(sym);
      if (k == -1) failed = true;
      return k == 1;
    };
    for (;;) {
      before = consoleState.scrolls;
      locate(x + p - s, y);
      follow(before);
      n = inkey();
      if (n == -1) return -1;
      if (held(SDLK_LEFT)) {
        if (p > 0) p--;
        if (!waitRelease(SDLK_LEFT)) return -1;
      } else if (held(SDLK_RIGHT)) {
        if (p < len) p++;
        if (!waitRelease(SDLK_RIGHT)) return -1;
      } else if (held(SDLK_DELETE)) {
        if (p < len) {
          memmove(work + p, work + p + 1, (size_t)(len - p));
          len--;
        }
        if (!waitRelease(SDLK_DELETE)) return -1;
      } else if (held(SDLK_HOME)) {
        p = 0;
      } else if (held(SDLK_END)) {
        p = len;
      } else if (failed) {
        return -1;
      } else if (n == 0) {
        if (!pollKeys()) return -1;
        continue;
      } else {
        break;
      }
      if (failed) return -1;
      edited = true;
      break;
    }
    if (!edited) {
      if (n == 13) {
        memcpy(instring, work, (size_t)len + 1);
        return 0;
      }
      if (n == 8) {
        if (p > 0) {
          memmove(work + p - 1, work + p, (size_t)(len - p + 1));
          len--;
          p--;
        }
        edited = true;
      } else if (n == 127) {
        if (p < len) {
          memmove(work + p, work + p + 1, (size_t)(len - p));
          len--;
        }
        edited = true;
      } else if (len < kWorkSize - 1) {
        memmove(work + p + 1, work + p, (size_t)(len - p + 1));
        work[p] = (char)n;
        len++;
        p++;
      }
    }
    if (p - s > displen) s = p - displen;
    if (p - s < 0) s = p;
    int count = window();
    if (edited) {
      // A blank after the window wipes a character that was removed.
      before = consoleState.scrolls;
      locate(x + count, y);
      put_char(32);
      follow(before);
    }
    before = consoleState.scrolls;
    locate(x, y);
    fprints(shown);
    follow(before);
    screenswap();
  }
}

// The automatic refresh is kept at 25 ms while a line is typed, so the
// cursor blinks and the window stays alive.
int inputs(const char *request, char *defs) {
  int savedBack = SDLautoback;
  autoback(25);
  if (current()) scrollToRow(12, current()->h / 12);
  int cs = c_screen;
  int status;
  if (cursore_state[cs] == 2 || cursore_state[cs] == 3) {
    fprints(request);
    status = _input(defs, stx[cs], sty[cs], kWorkSize);
    put_char(13);
  } else {
    fprints(request);
    cursorOn(true);
    screenswap();
    autotimer();
    status = _input(defs, stx[cs], sty[cs], kWorkSize);
    put_char(13);
    cursorOff();
    screenswap();
  }
  autoback(savedBack);
  if (status == -1) return -1;
  return autotimer() ? -1 : 0;
}

int zoneinputs(int x, int y, int l, char *defs) {
  int cs = c_screen;
  int status;
  if (cursore_state[cs] == 2) {
    status = _input(defs, x, y, l);
    put_char(13);
  } else {
    locate(x, y);
    cursorOn(true);
    screenswap();
    autotimer();
    status = _input(defs, x, y, l);
    put_char(13);
    cursorOff();
    screenswap();
  }
  if (status == -1) return -1;
  return autotimer() ? -1 : 0;
}
