// Screens given values at the far ends of their ranges: offsets beyond the
// 16 bits of a blit rectangle, copies from and to positions past them, and
// the most negative paced refresh period.
#include <climits>

#include "engine_fixture.h"

namespace {

class ScreenExtremesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    openDisplay(160, 120, 32);
  }
  static void fill(int colour) {
    ink(colour);
    bar(0, 0, 10000, 10000);
  }
  static int screenColour(int n, int x, int y) { return rrgb(getpixel(SDLscreen[n], x, y)); }
};

TEST_F(ScreenExtremesTest, ViewportWiderThanSixteenBitsOfOffset) {
  fill(0xff0000);
  screenopen(1, 40, 30, 0, 0, 40, 30, 0);
  fill(0x00ff00);
  // 32828 wide at x = -32768 on a 40-wide surface: the offset is -32788, so
  // the surface shows from display x = 20 on.
  screenrect(-32768, 0, 32828, 30, 0);
  offset(0, 0);
  EXPECT_EQ(xoffset(), -32788);
  ASSERT_EQ(screenswap(), 0);
  EXPECT_EQ(displayColour(19, 5), 0xff0000);
  EXPECT_EQ(displayColour(20, 5), 0x00ff00);
  EXPECT_EQ(displayColour(59, 29), 0x00ff00);
  EXPECT_EQ(displayColour(60, 5), 0xff0000);
  EXPECT_EQ(displayColour(25, 30), 0xff0000);
}

TEST_F(ScreenExtremesTest, CopiesPastSixteenBitsCopyNothing) {
  fill(0xff0000);
  screenopen(1, 40, 30, 100, 100, 10, 10, 0);
  fill(0x00ff00);
  struct Case {
    int x, y, w, h, xd, yd;
  } far[] = {
      {65536 + 5, 0, 10, 10, 0, 0},  {0, 65536, 10, 10, 0, 0},   {0, 0, 10, 10, 65536 + 2, 0},
      {0, 0, 10, 10, 0, -65536 + 3}, {INT_MIN, 0, 10, 10, 0, 0}, {0, 0, 10, 10, INT_MAX, 0},
      {-65536, 0, 65546, 10, 0, 0},
  };
  for (const Case &c : far) {
    EXPECT_EQ(screencopy(1, c.x, c.y, c.w, c.h, 0, c.xd, c.yd), 0);
    for (int y = 0; y < 12; y++)
      for (int x = 0; x < 12; x++)
        ASSERT_EQ(screenColour(0, x, y), 0xff0000)
            << c.x << " " << c.y << " " << c.w << " " << c.h << " " << c.xd << " " << c.yd;
  }
  // Within range the blit's own clip: the five columns left of the source
  // are skipped and the rest lands five pixels in.
  EXPECT_EQ(screencopy(1, -5, 0, 10, 10, 0, 50, 50), 0);
  EXPECT_EQ(screenColour(0, 54, 50), 0xff0000);
  EXPECT_EQ(screenColour(0, 55, 50), 0x00ff00);
  EXPECT_EQ(screenColour(0, 59, 59), 0x00ff00);
  EXPECT_EQ(screenColour(0, 60, 50), 0xff0000);
  // A negative size keeps its 16-bit reading: to the source's edge.
  EXPECT_EQ(screencopy(1, 30, 0, -1, 5, 0, 0, 100), 0);
  EXPECT_EQ(screenColour(0, 9, 100), 0x00ff00);
  EXPECT_EQ(screenColour(0, 10, 100), 0xff0000);
}

TEST_F(ScreenExtremesTest, MostNegativePacedPeriod) {
  EXPECT_EQ(autoback(INT_MIN), INT_MIN);
  SDLautobacktime = 0;  // the first paced swap is due at once
  Uint32 before = SDL_GetTicks();
  ASSERT_EQ(screenswap(), 0);
  EXPECT_GE(SDLautobacktime, (float)before + 2147483648.0f);
  autoback(25);
}

}  // namespace
