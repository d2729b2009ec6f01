// TrueType text: the font path, drawing rendered text on the current screen
// and rendering it into image slots.  Owns `font` and `SDLtext`, which hold
// the font and the rendered surface only for the time of one call.
#include "text_draw.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "VODizadad.h"
#include "common.h"
#include "graphics.h"
#include "image.h"
#include "screen.h"

TTF_Font *font = nullptr;
SDL_Surface *SDLtext = nullptr;

// SDL 1.2 keeps a surface's row length in 16 bits: a rendering wider than
// this would be allocated too small for what the renderer writes.
static const int kMaxRenderSide = 16383;

int setfont(const char *path) {
  FILE *f = nullptr;
  if (!path || strlen(path) >= sizeof fontPath) {
    SDL_SetError("font path too long");
  } else if (!(f = fopen(path, "rb"))) {
    SDL_SetError("Couldn't open %s", path);
  }
  if (!f)
    return engineError("VODizadad error: file not found ", "VODizadad error: file not found.  %s\n",
                       SDL_GetError());
  fclose(f);
  snprintf(fontPath, sizeof fontPath, "%s", path);
  return 0;
}

const char *getfont() { return fontPath; }

// The font at point size s, or null with SDL's error set.  The library
// decides which sizes it can load (it takes sizes below 1 as 1 point).
// The renderer starts here when it has not yet.
static TTF_Font *openFont(int s) {
  startTrueType();
  return TTF_OpenFont(fontPath, s);
}

static void closeFont() {
  if (font) TTF_CloseFont(font);
  font = nullptr;
}

// Render in the ink colour, shaded on the paper colour for option 1,
// blended otherwise.  Null (with SDL's error set) when the text is empty,
// too large for a surface, or the renderer fails; `blank` tells the first.
static SDL_Surface *render(const char *testo, int option, bool *blank = nullptr) {
  // The renderer's UTF-8 decoder reads up to three bytes past a sequence
  // cut short at the end of the text: the copy ends in spare zero bytes.
  std::string padded(testo ? testo : "");
  size_t length = padded.size();
  padded.append(4, '\0');
  int w = 0, h = 0;
  if (length == 0 || (TTF_SizeUTF8(font, padded.c_str(), &w, &h) == 0 && w == 0)) {
    if (blank) *blank = true;
    SDL_SetError("Text has zero width");
    return nullptr;
  }
  if (h == 0) return nullptr;
  if (w > kMaxRenderSide || h > kMaxRenderSide) {
    SDL_SetError("text of %d x %d pixels is too large", w, h);
    return nullptr;
  }
  if (option == 1) {
    SDL_Color back = {(Uint8)(paper_color >> 16), (Uint8)(paper_color >> 8), (Uint8)paper_color, 0};
    return TTF_RenderUTF8_Shaded(font, padded.c_str(), SDLcol, back);
  }
  return TTF_RenderUTF8_Blended(font, padded.c_str(), SDLcol);
}

int text(int x, int y, int s, const char *testo, int option) {
  font = openFont(s);
  if (!font)
    return engineError("VODizadad: Warning Can't open true type font ",
                       "VODizadad: Warning Can't open true type font.  %s\n", SDL_GetError());
  bool blank = false;
  SDLtext = render(testo, option, &blank);
  closeFont();
  if (!SDLtext) {
    // Nothing to draw is no failure.
    if (blank) return autotimer() ? -1 : 0;
    return engineError("VODizadad error - render failed", "VODizadad error - RenderFailed:  %s\n",
                       SDL_GetError());
  }
  // Rectangles hold 16-bit positions; a text placed beyond them lies off
  // every surface and must not wrap onto this one.
  SDL_Surface *target = SDLscreen[c_screen];
  bool reachable =
      x > -32768 + kMaxRenderSide && x < 32768 && y > -32768 + kMaxRenderSide && y < 32768;
  if (target && reachable) {
    SDL_Rect to = {(Sint16)x, (Sint16)y, 0, 0};
    blitSurface(SDLtext, nullptr, target, &to);
  }
  SDL_FreeSurface(SDLtext);
  SDLtext = nullptr;
  return autotimer() ? -1 : 0;
}

int textrender(const char *testo, int s, int n, int option) {
  if (n == -1) {
    n = getfreeimage();
    if (n == -1)
      return engineError("VODizadad error - textRender: no free image slot ",
                         "VODizadad error - textRender: no free image slot");
  }
  if (n > 65535)
    return engineError(
        "VODizadad error - textRender: image number exceed maximum image bank number ",
        "VODizadad error - textRender: image %d exceed maximum image bank number", n);
  if (n < 0)
    return engineError("VODizadad error - textRender: invalid image number ",
                       "VODizadad error - textRender: %d is not a valid image number", n);
  font = openFont(s);
  if (!font)
    return engineError(
        "VODizadad error - textRender: Can't open true type font. Please verify installation",
        "VODizadad error - textRender: Can't open true type font. Please verify installation "
        "%s\n",
        SDL_GetError());
  setImageSurfaces(n, nullptr, nullptr);
  SDL_Surface *plain = render(testo, option);
  SDL_Surface *keyed = plain ? render(testo, option) : nullptr;
  closeFont();
  if (!plain || !keyed) {
    if (plain) SDL_FreeSurface(plain);
    return engineError("VODizadad error - render failed", "VODizadad error - RenderFailed:  %s\n",
                       SDL_GetError());
  }
  setImageSurfaces(n, plain, keyed);
  return autotimer() ? -1 : n;
}
