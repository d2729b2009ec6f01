// Set-up shared by the image, sprite and bob tests: pictures written once
// per suite by a Python script (ImageMagick for the formats Python cannot
// write), a display of the depth under test, and colour read-back helpers.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine_fixture.h"
#include "image.h"

// Display depth and whether loaded pictures keep their alpha channel.
struct ImageMode {
  int bpp;
  int alpha;
};

inline std::string modeName(const testing::TestParamInfo<ImageMode> &info) {
  return std::to_string(info.param.bpp) + (info.param.alpha ? "bitAlpha" : "bitNoAlpha");
}

class PictureTest : public EngineTest {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/ombpicsXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir() = tmpl;
    std::string cmd =
        std::string(OMB_PYTHON) + " " + OMB_TEST_FIXTURES + "/make_pictures.py " + dir();
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    std::filesystem::remove_all(dir(), ignored);
  }
  static std::string &dir() {
    static std::string d;
    return d;
  }
  static std::string pic(const char *name) { return dir() + "/" + name; }
  static int load(const char *name, int n = -1) { return loadimage(pic(name).c_str(), n); }

  void openMode(int w, int h, ImageMode m) {
    openDisplay(w, h, m.bpp);
    setalphachannel(m.alpha);
  }
  static void fill(int colour) {
    ink(colour);
    bar(0, 0, 10000, 10000);
  }
  // Raw value of a pixel of any surface, read with its own format.
  static int rawOf(SDL_Surface *s, int x, int y) {
    int locked = lockSurface(s);
    Uint32 v;
    switch (s->format->BytesPerPixel) {
      case 1:
        v = getpixel8(s, x, y);
        break;
      case 2:
        v = getpixel16(s, x, y);
        break;
      case 3:
        v = getpixel24(s, x, y);
        break;
      default:
        v = getpixel32(s, x, y);
    }
    unlockSurface(s, locked);
    return (int)v;
  }
  // Colour (0xRRGGBB) of a pixel of any surface.
  static int colourOf(SDL_Surface *s, int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB((Uint32)rawOf(s, x, y), s->format, &r, &g, &b);
    return r << 16 | g << 8 | b;
  }
  // The colour the display shows for 0xRRGGBB (8-bit displays round it).
  static int as(int colour) {
    return rrgb(
        SDL_MapRGB(SDLdisplay->format, colour >> 16 & 255, colour >> 8 & 255, colour & 255));
  }
  // Each channel of a within `tolerance` of b's.
  static bool near(int a, int b, int tolerance) {
    for (int shift : {16, 8, 0})
      if (std::abs(((a >> shift) & 255) - ((b >> shift) & 255)) > tolerance) return false;
    return true;
  }
};
