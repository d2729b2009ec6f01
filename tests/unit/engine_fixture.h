// Shared set-up of the engine unit tests: a dummy-driver display of a chosen
// depth, a fresh screen table, and helpers that read the pixels a primitive
// left on the current screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "VODizadad.h"
#include "common.h"
#include "graphics.h"
#include "image.h"
#include "screen.h"

typedef std::set<std::pair<int, int>> PixelSet;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Run by hand without a driver, SDL would pick the text-art one.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    }
    resetEngine();
  }
  void TearDown() override { resetEngine(); }
  // Open the display and screen 0 at the given depth.
  void openDisplay(int w, int h, int bpp) {
    ASSERT_EQ(setdisplay(w, h, bpp, 1), 0);
    ASSERT_EQ(SDLdisplay->format->BitsPerPixel, bpp);
  }
  static SDL_Surface *current() { return SDLscreen[c_screen]; }
  // Every pixel of the current screen whose raw value is not 0.
  static PixelSet lit() {
    PixelSet out;
    SDL_Surface *s = current();
    for (int y = 0; y < s->h; y++)
      for (int x = 0; x < s->w; x++)
        if (getpixel(s, x, y) != 0) out.insert({x, y});
    return out;
  }
  // Fill slot n with a w x h picture of one colour (0xRRGGBB) in the
  // display's format, its companion a copy without transparent colour.
  static void solidImage(int n, int w, int h, int colour) {
    SDL_Surface *plain = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_FillRect(plain, nullptr, (Uint32)colour);
    SDL_Surface *a = displayPixels(plain), *b = displayPixels(plain);
    SDL_FreeSurface(plain);
    setImageSurfaces(n, a, b);
  }
  static Uint32 displayPixel(int x, int y) { return getpixel(SDLdisplay, x, y); }
  static int displayColour(int x, int y) { return rrgb(getpixel(SDLdisplay, x, y)); }
};
