// Colours, palette, colour cycling, raw pixel access and the drawing
// primitives.  Owns the ink `SDLcol`, `Palette`, `enablePalette`, the cycling
// state and the pixel routine handles.  Primitives lock the target once per
// call and plot through the pixel routines, whose bounds check clips them.
#include "graphics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "VODizadad.h"
#include "common.h"
#include "screen.h"

SDL_Color SDLcol = {255, 255, 255, 0};  // the ink
int Palette[256];                       // program colour table (0xRRGGBB)
int enablePalette = 0;                  // palette sent to the display while 1
int colorcycling_s = 0, colorcycling_e = 0, colorcycling_d = 0, colorcycling_delay = 0;
Uint32 colorcycling_next = 0;

GetPixelRoutine getpixel = getpixel32;
PutPixelRoutine putpixel = putpixel32;
RgbRoutine rrgb = rrgb32;

// ---------------------------------------------------------------- pixels

static inline bool inside(SDL_Surface *s, int x, int y) {
  return s && s->pixels && x >= 0 && y >= 0 && x < s->w && y < s->h;
}

static inline Uint8 *at(SDL_Surface *s, int x, int y, int bytes) {
  return (Uint8 *)s->pixels + (size_t)y * s->pitch + (size_t)x * bytes;
}

// A surface whose depth differs from the display's (a 32-bit picture on a
// 16-bit display) is read in its own layout, so no access leaves its rows.
static Uint32 rawGet(SDL_Surface *s, int x, int y) {
  Uint8 *p = at(s, x, y, s->format->BytesPerPixel);
  switch (s->format->BytesPerPixel) {
    case 1:
      return *p;
    case 2:
      return *(Uint16 *)p;
    case 3:
      return p[0] | (p[1] << 8) | (p[2] << 16);
    default:
      return *(Uint32 *)p;
  }
}

static void rawPut(SDL_Surface *s, int x, int y, Uint32 v) {
  Uint8 *p = at(s, x, y, s->format->BytesPerPixel);
  switch (s->format->BytesPerPixel) {
    case 1:
      *p = (Uint8)v;
      break;
    case 2:
      *(Uint16 *)p = (Uint16)v;
      break;
    case 3:
      p[0] = (Uint8)v;
      p[1] = (Uint8)(v >> 8);
      p[2] = (Uint8)(v >> 16);
      break;
    default:
      *(Uint32 *)p = v;
  }
}

Uint32 getpixel8(SDL_Surface *s, int x, int y) {
  if (!inside(s, x, y)) return 0;
  if (s->format->BytesPerPixel != 1) return rawGet(s, x, y);
  return *at(s, x, y, 1);
}

Uint32 getpixel16(SDL_Surface *s, int x, int y) {
  if (!inside(s, x, y)) return 0;
  if (s->format->BytesPerPixel != 2) return rawGet(s, x, y);
  return *(Uint16 *)at(s, x, y, 2);
}

Uint32 getpixel24(SDL_Surface *s, int x, int y) {
  if (!inside(s, x, y)) return 0;
  if (s->format->BytesPerPixel != 3) return rawGet(s, x, y);
  Uint8 *p = at(s, x, y, 3);
  return p[0] | (p[1] << 8) | (p[2] << 16);
}

Uint32 getpixel32(SDL_Surface *s, int x, int y) {
  if (!inside(s, x, y)) return 0;
  if (s->format->BytesPerPixel != 4) return rawGet(s, x, y);
  return *(Uint32 *)at(s, x, y, 4);
}

void putpixel8(SDL_Surface *s, int x, int y, Uint32 v) {
  if (!inside(s, x, y)) return;
  if (s->format->BytesPerPixel != 1) return rawPut(s, x, y, v);
  *at(s, x, y, 1) = (Uint8)v;
}

void putpixel16(SDL_Surface *s, int x, int y, Uint32 v) {
  if (!inside(s, x, y)) return;
  if (s->format->BytesPerPixel != 2) return rawPut(s, x, y, v);
  *(Uint16 *)at(s, x, y, 2) = (Uint16)v;
}

void putpixel24(SDL_Surface *s, int x, int y, Uint32 v) {
  if (!inside(s, x, y)) return;
  if (s->format->BytesPerPixel != 3) return rawPut(s, x, y, v);
  Uint8 *p = at(s, x, y, 3);
  p[0] = (Uint8)v;
  p[1] = (Uint8)(v >> 8);
  p[2] = (Uint8)(v >> 16);
}

void putpixel32(SDL_Surface *s, int x, int y, Uint32 v) {
  if (!inside(s, x, y)) return;
  if (s->format->BytesPerPixel != 4) return rawPut(s, x, y, v);
  *(Uint32 *)at(s, x, y, 4) = v;
}

int rrgb8(Uint32 p) {
  return ((((p >> 6) & 3) * 64) << 16) | ((((p >> 3) & 3) * 64) << 8) | ((p & 3) * 64);
}

int rrgb16(Uint32 p) {
  p &= 0xffff;
  return (((p >> 11) * 8) << 16) | ((((p >> 5) & 63) * 4) << 8) | ((p & 31) * 8);
}

int rrgb24(Uint32 p) { return (int)(p & 0xffffff); }
// SDL's alpha blits may leave the unused top byte of a 32-bit pixel set;
// the colour is the low 24 bits.
int rrgb32(Uint32 p) { return (int)(p & 0xffffff); }

int selectPixelRoutines(int bytesPerPixel) {
  switch (bytesPerPixel) {
    case 1:
      getpixel = getpixel8, putpixel = putpixel8, rrgb = rrgb8;
      return 1;
    case 2:
      getpixel = getpixel16, putpixel = putpixel16, rrgb = rrgb16;
      return 1;
    case 3:
      getpixel = getpixel24, putpixel = putpixel24, rrgb = rrgb24;
      return 1;
    case 4:
      getpixel = getpixel32, putpixel = putpixel32, rrgb = rrgb32;
      return 1;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- colours

int rgb(int r, int g, int b) {
  return (int)((unsigned)r * 65536u + (unsigned)g * 256u + (unsigned)b);
}

Uint32 inkPixel(SDL_Surface *s) {
  SDL_Surface *f = SDLdisplay ? SDLdisplay : s;
  if (!f) return rgb(SDLcol.r, SDLcol.g, SDLcol.b);
  return SDL_MapRGB(f->format, SDLcol.r, SDLcol.g, SDLcol.b);
}

int ink(int c) {
  if (c == -1) return (int)inkPixel(nullptr);
  SDLcol.r = (Uint8)((c / 65536) & 255);
  SDLcol.g = (Uint8)((c / 256) & 255);
  SDLcol.b = (Uint8)(c & 255);
  return 0;
}

static SDL_Color toColor(int v) {
  SDL_Color c = {(Uint8)((v >> 16) & 255), (Uint8)((v >> 8) & 255), (Uint8)(v & 255), 0};
  return c;
}

// Send entries first..first+count-1 to the display palette.  The 8-bit
// screens get the same colours, so that compositing them stays an identical
// copy of indices and a palette change shows at once.
static void sendPalette(int first, int count, bool skipUnset) {
  if (!SDLdisplay || SDLdisplay->format->BitsPerPixel != 8 || count <= 0) return;
  if (first < 0) count += first, first = 0;
  if (first + count > 256) count = 256 - first;
  // One call per run of entries: every change of the display's palette may
  // repaint the whole window.
  SDL_Color run[256];
  for (int i = first; i < first + count;) {
    if (skipUnset && Palette[i] == -1) {
      i++;
      continue;
    }
    int start = i, n = 0;
    while (i < first + count && !(skipUnset && Palette[i] == -1)) run[n++] = toColor(Palette[i++]);
    SDL_SetPalette(SDLdisplay, SDL_LOGPAL | SDL_PHYSPAL, run, start, n);
    for (int k = 0; k < SCREENS; k++) {
      SDL_Surface *s = SDLscreen[k];
      if (s && s != SDLdisplay && s->format->BitsPerPixel == 8)
        SDL_SetPalette(s, SDL_LOGPAL, run, start, n);
    }
  }
}

int color(int c, int v) {
  if (c < 0 || c > 255) return -1;
  if (v == -1) return Palette[c];
  Palette[c] = v;
  if (enablePalette) sendPalette(c, 1, false);
  return 0;
}

int enablepalette(int state) {
  if (state == 0) {
    enablePalette = 0;
    return 0;
  }
  if (state == 1) {
    enablePalette = 1;
    sendPalette(0, 256, true);
    return 0;
  }
  return enablePalette;
}

void loadDefaultPalette() {
  for (int j = 0; j < 255; j++) Palette[j] = rgb(255 - j, 255 - j, 255 - j);
  Palette[255] = 0;
  static const int first16[16] = {
      0x000000, 0x0000ff, 0x00ff00, 0xc0c0ff, 0xff0000, 0xffff00, 0x805028, 0xffffff,
      0x808080, 0x8080ff, 0x80ff80, 0x8080ff, 0xff8080, 0xffff80, 0xffff00, 0xffffff,
  };
  for (int j = 0; j < 16; j++) Palette[j] = first16[j];
}

// The range is read as inclusive at both ends, s..e, with e at most 255: the
// rotation then reads and writes only entries of the range, and the block
// sent to the display is exactly the rotated entries.
void colorcyclingStep() {
  int s = colorcycling_s, e = colorcycling_e;
  if (s < 0) s = 0;
  if (e > 255) e = 255;
  if (s >= e) return;
  if (colorcycling_d == 0) {
    int saved = Palette[s];
    for (int i = s; i < e; i++) Palette[i] = Palette[i + 1];
    Palette[e] = saved;
  } else {
    int saved = Palette[e];
    for (int i = e; i > s; i--) Palette[i] = Palette[i - 1];
    Palette[s] = saved;
  }
  sendPalette(s, e - s + 1, false);
}

int colorcycling(int s, int e, int d, int delay) {
  if (s == -1) {
    colorcycling_delay = 0;
    return 0;
  }
  if (s < 0) s = 0;
  if (e > 256) e = 256;
  colorcycling_s = s;
  colorcycling_e = e;
  colorcycling_d = d;
  colorcycling_delay = delay;
  colorcycling_next = SDL_GetTicks() + (Uint32)delay;
  if (delay == 0) colorcyclingStep();
  return delay;
}

// ---------------------------------------------------------------- lines

// Truncation toward zero as the processor does it: NaN and values outside
// the 32-bit range give the most negative int.
static inline int64_t truncInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT_MIN;
  return (int32_t)v;
}

// One pixel of a B-byte surface, written or read in the surface's own layout
// as the pixel routines do (B = 4 also stands for any other width).
template <int B>
static inline void store(Uint8 *p, Uint32 c) {
  if constexpr (B == 1) {
    *p = (Uint8)c;
  } else if constexpr (B == 2) {
    *(Uint16 *)p = (Uint16)c;
  } else if constexpr (B == 3) {
    p[0] = (Uint8)c;
    p[1] = (Uint8)(c >> 8);
    p[2] = (Uint8)(c >> 16);
  } else {
    *(Uint32 *)p = c;
  }
}

template <int B>
static inline Uint32 load(const Uint8 *p) {
  if constexpr (B == 1) {
    return *p;
  } else if constexpr (B == 2) {
    return *(const Uint16 *)p;
  } else if constexpr (B == 3) {
    return p[0] | (p[1] << 8) | (p[2] << 16);
  } else {
    return *(const Uint32 *)p;
  }
}

// Run f with the pixel width of s as a template argument.
template <typename F>
static inline void byWidth(SDL_Surface *s, F f) {
  switch (s->format->BytesPerPixel) {
    case 1:
      f(std::integral_constant<int, 1>());
      break;
    case 2:
      f(std::integral_constant<int, 2>());
      break;
    case 3:
      f(std::integral_constant<int, 3>());
      break;
    default:
      f(std::integral_constant<int, 4>());
      break;
  }
}

// Each point is computed from its own row (or column) by the line's slope,
// so the walk covers only the rows (or columns) inside the surface and
// writes each point straight into the pixels.
template <int B>
static void lineOf(SDL_Surface *s, int x1, int y1, int x2, int y2, Uint32 c) {
  Uint8 *pixels = (Uint8 *)s->pixels;
  const size_t pitch = s->pitch;
  const int64_t w = s->w, h = s->h;
  int64_t dx = (int64_t)x2 - x1, dy = (int64_t)y2 - y1;
  double slope = (double)dy / (double)dx;
  // Only rows (or columns) inside the surface can plot, so the walk is
  // limited to them; each point depends only on its own row or column.
  // Every point lies between the ends give or take a pixel of rounding: a
  // line wholly above, below or beside the surface plots nothing.
  if (std::max(y1, y2) < -1 || std::min(y1, y2) > s->h || std::max(x1, x2) < -1 ||
      std::min(x1, x2) > s->w)
    return;
  if (std::llabs(dx) < std::llabs(dy)) {
    int64_t lo = std::max<int64_t>(std::min(y1, y2), 0),
            hi = std::min<int64_t>(std::max(y1, y2), h - 1);
    for (int64_t y = lo; y <= hi; y++) {
      int64_t x = x1 + truncInt((double)(y - y1) / slope + 0.5);
      if (x >= 0 && x < w) store<B>(pixels + (size_t)y * pitch + (size_t)x * B, c);
    }
  } else {
    int64_t lo = std::max<int64_t>(std::min(x1, x2), 0),
            hi = std::min<int64_t>(std::max(x1, x2), w - 1);
    for (int64_t x = lo; x <= hi; x++) {
      int64_t y = y1 + truncInt(slope * (double)(x - x1) + 0.5);
      if (y >= 0 && y < h) store<B>(pixels + (size_t)y * pitch + (size_t)x * B, c);
    }
  }
}

void draw_line(SDL_Surface *s, int x1, int y1, int x2, int y2, Uint32 c) {
  if (!s || !s->pixels) return;
  byWidth(s, [&](auto b) { lineOf<b()>(s, x1, y1, x2, y2, c); });
}

void draw_box(SDL_Surface *s, int x1, int y1, int x2, int y2, Uint32 c) {
  if (!s) return;
  int lo = std::max(x1, 0), hi = std::min(x2, s->w - 1);
  for (int i = lo; i <= hi; i++) {
    putpixel(s, i, y1, c);
    putpixel(s, i, y2, c);
  }
  lo = std::max(y1, 0), hi = std::min(y2, s->h - 1);
  for (int j = lo; j <= hi; j++) {
    putpixel(s, x1, j, c);
    putpixel(s, x2, j, c);
  }
}

// ---------------------------------------------------------------- circles

// Circles work in 16-bit signed arithmetic, wrapping as such.
typedef int16_t s16;

void draw_circle(SDL_Surface *s, int cx_, int cy_, int r_, Uint32 c) {
  if (!s) return;
  s16 cx = (s16)cx_, cy = (s16)cy_, r = (s16)r_;
  s16 y = (s16)(r - 1);
  if (y < 0) return;
  s16 x = 0, d = (s16)(3 - 2 * r), diagonal = (s16)(10 - 4 * r), right = 6;
  while (y >= x) {
    putpixel(s, (s16)(cx + x), (s16)(cy + y), c);
    putpixel(s, (s16)(cx - x), (s16)(cy + y), c);
    putpixel(s, (s16)(cx + x), (s16)(cy - y), c);
    putpixel(s, (s16)(cx - x), (s16)(cy - y), c);
    putpixel(s, (s16)(cx + y), (s16)(cy + x), c);
    putpixel(s, (s16)(cx - y), (s16)(cy + x), c);
    putpixel(s, (s16)(cx + y), (s16)(cy - x), c);
    putpixel(s, (s16)(cx - y), (s16)(cy - x), c);
    if (d < 0) {
      d = (s16)(d + right);
      diagonal = (s16)(diagonal + 4);
    } else {
      d = (s16)(d + diagonal);
      diagonal = (s16)(diagonal + 8);
      y = (s16)(y - 1);
    }
    right = (s16)(right + 4);
    if (x == INT16_MAX) break;  // a wrapped radius must not loop for ever
    x = (s16)(x + 1);
  }
}

void draw_fillcircle(SDL_Surface *s, int cx_, int cy_, int r_, Uint32 c) {
  if (!s) return;
  s16 cx = (s16)cx_, cy = (s16)cy_, r = (s16)r_;
  s16 y = (s16)(r - 1);
  if (y < 0) return;
  s16 x = 0, d = (s16)(3 - 2 * r), diagonal = (s16)(10 - 4 * r), right = 6;
  while (y >= x) {
    draw_line(s, (s16)(cx + x), (s16)(cy + y), (s16)(cx - x), (s16)(cy + y), c);
    draw_line(s, (s16)(cx + x), (s16)(cy - y), (s16)(cx - x), (s16)(cy - y), c);
    draw_line(s, (s16)(cx + y), (s16)(cy + x), (s16)(cx - y), (s16)(cy + x), c);
    draw_line(s, (s16)(cx + y), (s16)(cy - x), (s16)(cx - y), (s16)(cy - x), c);
    if (d < 0) {
      d = (s16)(d + right);
      diagonal = (s16)(diagonal + 4);
    } else {
      d = (s16)(d + diagonal);
      diagonal = (s16)(diagonal + 8);
      y = (s16)(y - 1);
    }
    right = (s16)(right + 4);
    if (x == INT16_MAX) break;
    x = (s16)(x + 1);
  }
}

// ---------------------------------------------------------------- ellipses

// Ellipses work in 32-bit signed arithmetic; large radii wrap as such, so
// the values are kept unsigned and compared as signed.
typedef uint32_t u32;
static inline int32_t sgn(u32 v) { return (int32_t)v; }
// Bound on the steps of one region: far beyond any radius a screen can
// show, it only stops wrapped values from looping for ever.
static const long kMaxEllipseSteps = 1L << 25;

template <typename Plot>
static void ellipseRegions(int a_, int b_, Plot plot) {
  u32 a = (u32)a_, b = (u32)b_;
  u32 twoA2 = 2 * a * a, twoB2 = 2 * b * b;
  // Region 1: y steps, x follows.
  u32 x = a - 1, y = 0;
  u32 xChange = b * b * (1 - 2 * a), yChange = a * a, err = 0;
  u32 stopX = twoB2 * a, stopY = 0;
  for (long n = 0; sgn(stopY) < sgn(stopX) && n < kMaxEllipseSteps; n++) {
    plot(sgn(x), sgn(y));
    y += 1;
    stopY += twoA2;
    err += yChange;
    yChange += twoA2;
    if (sgn(2 * err + xChange) > 0) {
      x -= 1;
      stopX -= twoB2;
      err += xChange;
      xChange += twoB2;
    }
  }
  // Region 2: x steps, y follows.
  x = 0, y = b - 1;
  xChange = b * b, yChange = a * a * (1 - 2 * b), err = 0;
  stopX = 0, stopY = twoA2 * b;
  for (long n = 0; sgn(stopX) < sgn(stopY) && n < kMaxEllipseSteps; n++) {
    plot(sgn(x), sgn(y));
    x += 1;
    stopX += twoB2;
    err += xChange;
    xChange += twoB2;
    if (sgn(2 * err + yChange) > 0) {
      y -= 1;
      stopY -= twoA2;
      err += yChange;
      yChange += twoA2;
    }
  }
}

static inline int add32(int a, int b) { return (int)((u32)a + (u32)b); }
static inline int sub32(int a, int b) { return (int)((u32)a - (u32)b); }

void draw_ellipse(SDL_Surface *s, int cx, int cy, int a, int b, Uint32 c) {
  if (!s) return;
  ellipseRegions(a, b, [&](int x, int y) {
    putpixel(s, add32(cx, x), add32(cy, y), c);
    putpixel(s, sub32(cx, x), add32(cy, y), c);
    putpixel(s, sub32(cx, x), sub32(cy, y), c);
    putpixel(s, add32(cx, x), sub32(cy, y), c);
  });
}

void draw_fillellipse(SDL_Surface *s, int cx, int cy, int a, int b, Uint32 c) {
  if (!s) return;
  ellipseRegions(a, b, [&](int x, int y) {
    draw_line(s, add32(cx, x), add32(cy, y), sub32(cx, x), add32(cy, y), c);
    draw_line(s, add32(cx, x), sub32(cy, y), sub32(cx, x), sub32(cy, y), c);
  });
}

// ---------------------------------------------------------------- fill

// A run of pixels [xl, xr] of row y that holds the colour being replaced
// where it was found; the rows next to it are still to be looked at.
struct Span {
  int y, xl, xr;
};

// Scanline fill of the 4-connected region of colour b around (x, y), whose
// own pixel is already painted: each run is painted whole, and the runs of
// b in the rows above and below it are queued.  The region is the one a
// pixel-by-pixel walk would reach.
template <int B>
static int paintOf(SDL_Surface *s, int x, int y, Uint32 c, Uint32 b) {
  Uint8 *pixels = (Uint8 *)s->pixels;
  const size_t pitch = s->pitch;
  const int w = s->w, h = s->h;
  auto px = [&](int px_, int py_) { return pixels + (size_t)py_ * pitch + (size_t)px_ * B; };
  std::vector<Span> todo;
  // Paint the run through (x, y) from xl to xr and queue its neighbours.
  auto paintRun = [&](int ry, int xl, int xr) {
    Uint8 *row = px(0, ry);
    while (xl > 0 && load<B>(row + (size_t)(xl - 1) * B) == b) xl--;
    while (xr + 1 < w && load<B>(row + (size_t)(xr + 1) * B) == b) xr++;
    for (int i = xl; i <= xr; i++) store<B>(row + (size_t)i * B, c);
    if (ry > 0) todo.push_back(Span{ry - 1, xl, xr});
    if (ry + 1 < h) todo.push_back(Span{ry + 1, xl, xr});
  };
  try {
    paintRun(y, x, x);
    while (!todo.empty()) {
      Span sp = todo.back();
      todo.pop_back();
      Uint8 *row = px(0, sp.y);
      for (int i = sp.xl; i <= sp.xr; i++) {
        if (load<B>(row + (size_t)i * B) != b) continue;
        // A run of b starts here: the seed of its whole run.
        store<B>(row + (size_t)i * B, c);
        int end = i;
        while (end + 1 <= sp.xr && load<B>(row + (size_t)(end + 1) * B) == b) {
          end++;
          store<B>(row + (size_t)end * B, c);
        }
        paintRun(sp.y, i, end);
        i = end;
      }
    }
  } catch (...) {
    return -1;
  }
  return 0;
}

int draw_paint(SDL_Surface *s, int x, int y, Uint32 c) {
  if (!s || s->w <= 0 || s->h <= 0) return -1;
  Uint32 b = getpixel(s, x, y);
  putpixel(s, x, y, c);
  if (getpixel(s, x, y) == b) return -1;
  int result = 0;
  byWidth(s, [&](auto width) { result = paintOf<width()>(s, x, y, c, b); });
  return result;
}

// ---------------------------------------------------------------- on the current screen

static inline SDL_Surface *target() { return SDLscreen[c_screen]; }

// Run one primitive on the current screen under a single lock.
template <typename Draw>
static int onScreen(Draw draw) {
  SDL_Surface *s = target();
  if (s) {
    int locked = lockSurface(s);
    draw(s, inkPixel(s));
    unlockSurface(s, locked);
  }
  return autotimer() ? -1 : 0;
}

int dot(int x, int y) {
  return onScreen([&](SDL_Surface *s, Uint32 c) { putpixel(s, x, y, c); });
}

int dot_ex(int x, int y, int c) {
  if (c != -1) ink(c);
  if (autotimer()) return -1;
  return dot(x, y);
}

int point(int x, int y) {
  SDL_Surface *s = target();
  if (!s) return 0;
  int locked = lockSurface(s);
  Uint32 p = getpixel(s, x, y);
  unlockSurface(s, locked);
  return rrgb(p);
}

int line(int x, int y, int x1, int y1) {
  return onScreen([&](SDL_Surface *s, Uint32 c) { draw_line(s, x, y, x1, y1, c); });
}

int box(int x, int y, int x1, int y1) {
  return onScreen([&](SDL_Surface *s, Uint32 c) {
    draw_box(s, std::min(x, x1), std::min(y, y1), std::max(x, x1), std::max(y, y1), c);
  });
}

int bar(int x, int y, int x1, int y1) {
  SDL_Surface *s = target();
  if (s) {
    SDL_Rect r;
    r.x = (Sint16)std::min(x, x1);
    r.y = (Sint16)std::min(y, y1);
    r.w = (Uint16)(std::llabs((int64_t)x1 - x) + 1);
    r.h = (Uint16)(std::llabs((int64_t)y1 - y) + 1);
    SDL_FillRect(s, &r, inkPixel(s));
  }
  return autotimer() ? -1 : 0;
}

int rectangle(int x, int y, int w, int h, int mode) {
  int x1 = add32(x, w), y1 = add32(y, h);
  return mode == 1 ? bar(x, y, x1, y1) : box(x, y, x1, y1);
}

int circle(int x, int y, int r) {
  return onScreen([&](SDL_Surface *s, Uint32 c) { draw_circle(s, x, y, r, c); });
}

int fillcircle(int x, int y, int r) {
  return onScreen([&](SDL_Surface *s, Uint32 c) { draw_fillcircle(s, x, y, r, c); });
}

int ellipse(int x, int y, int rx, int ry) {
  return onScreen([&](SDL_Surface *s, Uint32 c) { draw_ellipse(s, x, y, rx, ry, c); });
}

int fillellipse(int x, int y, int rx, int ry) {
  return onScreen([&](SDL_Surface *s, Uint32 c) { draw_fillellipse(s, x, y, rx, ry, c); });
}

// Clamp a computed edge point into the int range: points that far out are
// off every surface, and the line towards the corner keeps its direction.
static inline int edgePoint(int64_t v) { return (int)std::clamp<int64_t>(v, INT_MIN, INT_MAX); }

// ---------------------------------------------------------------- triangles
//
// A triangle is three sweeps: for an edge A->B, one full `line` from each of
// its integer points P to the opposite corner C.  A far-off corner makes an
// edge billions of points long, yet only the lines that reach the surface,
// and among those only the ones that differ there, can change a pixel.  So
// the sweep works on ranges of edge points: a range whose lines cannot reach
// the surface is dropped; one whose lines provably plot the same pixels is
// drawn once; one whose every possible pixel already holds the ink is
// dropped.  All lines share one ink, so the order they are drawn in does not
// matter, and the pixels are exactly those of the plain walk.

namespace {

struct Corner {
  long double x, y;
};

// The points of an edge, computed exactly as the plain walk computes them.
struct EdgeWalk {
  int ax, ay, bx, by;
  bool yMajor;   // the edge steps in y
  int step;      // +1 or -1 along the major axis
  double slope;  // dy / dx of the edge
  int64_t last;  // index of B

  EdgeWalk(int ax_, int ay_, int bx_, int by_) : ax(ax_), ay(ay_), bx(bx_), by(by_) {
    int64_t dx = (int64_t)bx - ax, dy = (int64_t)by - ay;
    slope = (double)dy / (double)dx;
    yMajor = std::llabs(dx) < std::llabs(dy);
    if (yMajor) {
      step = by >= ay ? 1 : -1;
      last = std::llabs(dy);
    } else {
      step = bx >= ax ? 1 : -1;
      last = std::llabs(dx);
    }
  }
  // The offset along the minor axis before truncation.
  double offset(int64_t k) const {
    double d = (double)(k * step);
    return yMajor ? d / slope + 0.5 : d * slope + 0.5;
  }
  // Which side of truncInt's range the offset lies on: 0 inside.  Within one
  // class the points move monotonically in both coordinates.
  int offsetClass(int64_t k) const {
    double v = offset(k);
    if (v > -2147483649.0 && v < 2147483648.0) return 0;
    return v > 0 ? 1 : v < 0 ? -1 : 2;  // 2: not a number
  }
  // Four corners of a band that holds every point from i to j, given the
  // points at both ends (one offset class, none skipped); false when the
  // points cannot be bounded so (the clamp to the int range bent them).
  // A point's minor coordinate is the truncated offset: within half a pixel
  // of the real line, or between a half and one and a half past it where the
  // offset is negative.  An edge of slope 0 or 1 has no such play.
  bool band(int64_t i, int64_t j, int pix, int piy, int pjx, int pjy, Corner (&q)[4]) const {
    int ni = yMajor ? pix : piy, nj = yMajor ? pjx : pjy;
    if (ni != nj && (ni == INT_MIN || ni == INT_MAX || nj == INT_MIN || nj == INT_MAX))
      return false;
    long double mi = yMajor ? piy : pix, mj = yMajor ? pjy : pjx;
    long double lo = 0, hi = 0, ei = ni, ej = nj;
    double vi = offset(i), vj = offset(j);
    int64_t dMajor = yMajor ? (int64_t)by - ay : (int64_t)bx - ax;
    int64_t dMinor = yMajor ? (int64_t)bx - ax : (int64_t)by - ay;
    bool exactSteps = dMinor == 0 || std::llabs(dMinor) == std::llabs(dMajor);
    if (offsetClass(i) == 0 && !(exactSteps && (vi < 0) == (vj < 0))) {
      long double eps = 1e-9L + std::max(std::fabs(vi), std::fabs(vj)) * 1e-15L;
      ei = (long double)(yMajor ? ax : ay) + vi - 0.5L;
      ej = (long double)(yMajor ? ax : ay) + vj - 0.5L;
      lo = (vi < 0 && vj < 0 ? 0.5L : -0.5L) - eps;
      hi = (vi >= 0 && vj >= 0 ? 0.5L : 1.5L) + eps;
    }
    Corner c[4] = {{mi, ei + lo}, {mi, ei + hi}, {mj, ej + lo}, {mj, ej + hi}};
    for (int n = 0; n < 4; n++) q[n] = yMajor ? Corner{c[n].y, c[n].x} : c[n];
    return true;
  }
  // Point k; false when the walk skips it (above the top, x-major edge).
  bool point(int64_t k, int *px, int *py) const {
    if (yMajor) {
      int64_t y = ay + k * step;
      *px = edgePoint(ax + truncInt((double)(y - ay) / slope + 0.5));
      *py = (int)y;
      return true;
    }
    int64_t x = ax + k * step;
    int64_t y = ay + truncInt((double)(x - ax) * slope + 0.5);
    if (y < 0) return false;
    *px = (int)x;
    *py = edgePoint(y);
    return true;
  }
};

class EdgeSweep {
 public:
  EdgeSweep(SDL_Surface *s, const EdgeWalk &e, int cx, int cy)
      : s_(s), e_(e), cx_(cx), cy_(cy), w_(s->w), h_(s->h) {
    lines_ = kWork / std::max(1, std::max(w_, h_));
    Uint32 ink = inkPixel(s);
    int bytes = s->format->BytesPerPixel;
    ink_ = bytes >= 4 ? ink : ink & ((1u << (8 * bytes)) - 1);
  }

  void run() { sweep(0, e_.last); }

 private:
  enum Verdict { kMixed, kUniform, kNothingNew };
  static const int64_t kDirect = 32;  // ranges this short are simply walked
  // Pixel steps one sweep may spend on lines it walks one by one.  Only
  // lines that graze each other by less than a pixel over billions of edge
  // points need more; past it such ranges are drawn at their ends alone.
  static const int64_t kWork = (int64_t)1 << 23;

  SDL_Surface *s_;
  const EdgeWalk &e_;
  int cx_, cy_, w_, h_;
  Uint32 ink_;
  int64_t lines_;  // lines still to be walked one by one

  void draw(int64_t k) {
    int px, py;
    if (e_.point(k, &px, &py)) line(px, py, cx_, cy_);
  }

  void sweep(int64_t i, int64_t j) {
    if (j - i < kDirect && lines_ > 0) {
      for (int64_t k = i; k <= j; k++) draw(k);
      lines_ -= j - i + 1;
      return;
    }
    int pix = 0, piy = 0, pjx = 0, pjy = 0;
    bool si = e_.point(i, &pix, &piy), sj = e_.point(j, &pjx, &pjy);
    if (e_.offsetClass(i) == e_.offsetClass(j) && si == sj) {
      if (!si) return;  // the skipped points are one run at the start or end
      int64_t x0 = std::min(pix, pjx), x1 = std::max(pix, pjx);
      int64_t y0 = std::min(piy, pjy), y1 = std::max(piy, pjy);
      if (!reaches(x0, x1, y0, y1)) return;
      Corner band[4];
      if (e_.band(i, j, pix, piy, pjx, pjy, band)) {
        Verdict v = judge(band);
        if (v == kNothingNew) return;
        if (v == kUniform) {
          draw(i);
          return;
        }
      }
    }
    if (lines_ <= 0) {
      draw(i);
      draw(j);
      return;
    }
    int64_t m = i + (j - i) / 2;
    sweep(i, m);
    sweep(m + 1, j);
  }

  // A line plots inside the box of its two ends (give or take the rounding
  // of one pixel), so lines from this box to C must meet the surface there.
  bool reaches(int64_t x0, int64_t x1, int64_t y0, int64_t y1) const {
    return std::min<int64_t>(x0, cx_) - 2 < w_ && std::max<int64_t>(x1, cx_) + 2 >= 0 &&
           std::min<int64_t>(y0, cy_) - 2 < h_ && std::max<int64_t>(y1, cy_) + 2 >= 0;
  }

  // Every line from a point of the convex band to C, in the frame of its
  // major axis u and minor axis w: the line visits every u from P to C and
  // plots w = Pw + trunc((u - Pu) * r + 0.5), r = (Cw - Pw) / (Cu - Pu).  In
  // exact terms that is floor or ceil of h = Cw + 0.5 + (u - Cu) * r.  With
  // the band on one side of C, r and the margin |dx| - |dy| of the line's
  // direction take their extremes at the band's corners.
  Verdict judge(const Corner (&band)[4]) {
    bool right = true, left = true, below = true, above = true, wide = true, tall = true;
    long double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const Corner &q : band) {
      right &= q.x > cx_, left &= q.x<cx_, below &= q.y> cy_, above &= q.y < cy_;
      long double adx = std::fabs(cx_ - q.x), ady = std::fabs(cy_ - q.y);
      wide &= adx >= ady, tall &= adx < ady;
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y),
      y1 = std::max(y1, q.y);
    }
    bool xMajor;
    if ((right || left) && wide)
      xMajor = true;
    else if ((below || above) && tall)
      xMajor = false;
    else
      return kMixed;
    // The points' own coordinates are whole numbers inside the band.
    int64_t u0 = (int64_t)ceill(xMajor ? x0 : y0), u1 = (int64_t)floorl(xMajor ? x1 : y1);
    long double w0 = xMajor ? y0 : x0, w1 = xMajor ? y1 : x1;
    int64_t cu = xMajor ? cx_ : cy_, cw = xMajor ? cy_ : cx_;
    int64_t uSize = xMajor ? w_ : h_, wSize = xMajor ? h_ : w_;

    // The visible stretch of u must be the same for every line of the range.
    int64_t lo, hi;
    if (u0 > cu) {
      if (std::min(uSize - 1, u0) != std::min(uSize - 1, u1)) return kMixed;
      lo = std::max<int64_t>(0, cu), hi = std::min(uSize - 1, u0);
    } else {
      if (std::max<int64_t>(0, u0) != std::max<int64_t>(0, u1)) return kMixed;
      lo = std::max<int64_t>(0, u1), hi = std::min(uSize - 1, cu);
    }

    long double rLo = INFINITY, rHi = -INFINITY;
    for (const Corner &q : band) {
      long double pu = xMajor ? q.x : q.y, pw = xMajor ? q.y : q.x;
      long double r = (cw - pw) / (cu - pu);
      rLo = std::min(rLo, r), rHi = std::max(rHi, r);
    }
    // Some ten times the rounding of the double evaluation in draw_line:
    // three roundings of one part in 2^53 of the offset.
    long double big = std::max(std::fabs(cw - w0), std::fabs(cw - w1)) + 1;
    long double margin = big * 4e-15L + 1e-12L;

    bool uniform = true, nothingNew = true;
    int locked = lockSurface(s_);
    for (int64_t u = lo; u <= hi && (uniform || nothingNew); u++) {
      long double du = (long double)(u - cu);
      long double ha = cw + 0.5L + du * rLo, hb = cw + 0.5L + du * rHi;
      long double hLo = std::min(ha, hb) - margin, hHi = std::max(ha, hb) + margin;
      // The truncated offset h - Pw leaves the int range: nothing is plotted.
      long double gLo = hLo - w1, gHi = hHi - w0;
      if (gLo >= 2147483649.0L || gHi <= -2147483650.0L) continue;
      if (!(gLo > -2147483648.0L && gHi < 2147483647.0L)) {
        uniform = nothingNew = false;
        break;
      }
      int64_t first, end;
      if (gLo >= 0) {
        first = (int64_t)floorl(hLo), end = (int64_t)floorl(hHi);
      } else if (gHi < 0) {
        first = (int64_t)ceill(hLo), end = (int64_t)ceill(hHi);
      } else {
        first = (int64_t)floorl(hLo), end = (int64_t)ceill(hHi);
      }
      if (end < 0 || first >= wSize) continue;  // off the surface for every line
      if (first != end) uniform = false;
      // A wide spread is never all ink in practice: no need to look.
      if (end - first > 2) {
        nothingNew = false;
        break;
      }
      for (int64_t w = std::max<int64_t>(first, 0); w <= std::min(end, wSize - 1); w++) {
        int x = (int)(xMajor ? u : w), y = (int)(xMajor ? w : u);
        if (getpixel(s_, x, y) != ink_) nothingNew = false;
      }
    }
    unlockSurface(s_, locked);
    if (nothingNew) return kNothingNew;
    return uniform ? kUniform : kMixed;
  }
};

}  // namespace

int triangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  if (SDL_Surface *s = target()) {
    const int corners[3][2] = {{x1, y1}, {x2, y2}, {x3, y3}};
    for (int n = 0; n < 3; n++) {
      const int *a = corners[n], *b = corners[(n + 1) % 3], *c = corners[(n + 2) % 3];
      EdgeWalk edge(a[0], a[1], b[0], b[1]);
      EdgeSweep(s, edge, c[0], c[1]).run();
    }
  }
  return autotimer() ? -1 : 0;
}

int paint(int x, int y) {
  SDL_Surface *s = target();
  if (!s) return -1;
  int locked = lockSurface(s);
  int result = draw_paint(s, x, y, inkPixel(s));
  unlockSurface(s, locked);
  if (result == -1) return -1;
  return autotimer() ? -1 : 0;
}

void resetGraphics() {
  SDLcol.r = SDLcol.g = SDLcol.b = 255;
  enablePalette = 0;
  colorcycling_s = colorcycling_e = colorcycling_d = colorcycling_delay = 0;
  colorcycling_next = 0;
  loadDefaultPalette();
  if (SDLdisplay)
    selectPixelRoutines(SDLdisplay->format->BytesPerPixel);
  else
    selectPixelRoutines(4);
}
