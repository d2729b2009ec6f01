// Pixel sets of the drawing primitives, read back from screen surfaces at 32
// and 16 bits per pixel, plus the colour model: ink, palette, cycling and
// the raw pixel routines of every depth.
#include <algorithm>

#include "engine_fixture.h"

namespace {

// The parameter is the display depth in bits per pixel. Each test runs once per depth, so its
// expected pixels must not depend on how colours are stored.
class DrawTest : public EngineTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    openDisplay(320, 240, GetParam());
  }
};

PixelSet points(std::initializer_list<std::pair<int, int>> list) { return PixelSet(list); }

// A line needs two different points; a single pixel has to be drawn with dot.
TEST_P(DrawTest, LineBetweenEqualPointsPlotsNothingButDotPlotsOne) {
  EXPECT_EQ(line(10, 10, 10, 10), 0);
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(dot(10, 10), 0);
  EXPECT_EQ(lit(), points({{10, 10}}));
}

TEST_P(DrawTest, LineRoundsFromItsFirstPoint) {
  // Shallow line: y = y1 + trunc(slope * (x - x1) + 0.5), slope 1/4.
  line(0, 0, 8, 2);
  // At x = 2 the term is 0.25 * 2 + 0.5 = 1, so y steps to 1 there; at x = 6 it is 2.
  EXPECT_EQ(lit(),
            points({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}}));
  cls();
  // The same segment drawn backwards truncates the other way.
  line(8, 2, 0, 0);
  // Now x1 = 8 and y1 = 2. At x = 2 the term is 0.25 * -6 + 0.5 = -1, giving y = 1. At x = 0 it is
  // -1.5, which truncates towards zero to -1, so the pixel is (0, 1) and the end point (0, 0)
  // stays dark.
  EXPECT_EQ(lit(),
            points({{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}}));
  cls();
  // Steep line: x = x1 + trunc((y - y1) / slope + 0.5), slope 4.
  line(0, 0, 2, 8);
  // The same rounding with the axes exchanged: at y = 2, x = trunc(2 / 4 + 0.5) = 1.
  EXPECT_EQ(lit(),
            points({{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}, {2, 8}}));
}

TEST_P(DrawTest, VerticalAndHorizontalLinesAreExactlyTheirColumnAndRow) {
  line(7, 3, 7, 9);
  PixelSet v;
  for (int y = 3; y <= 9; y++) v.insert({7, y});
  EXPECT_EQ(lit(), v);
  cls();
  // Drawn from right to left; both end points still belong to the line.
  line(9, 4, 2, 4);
  PixelSet h;
  for (int x = 2; x <= 9; x++) h.insert({x, 4});
  EXPECT_EQ(lit(), h);
}

TEST_P(DrawTest, HugeLinesAreClippedToTheScreen) {
  // Only the 320 columns of the screen remain of the 200001 the line spans.
  line(-100000, 5, 100000, 5);
  PixelSet expected;
  for (int x = 0; x < 320; x++) expected.insert({x, 5});
  EXPECT_EQ(lit(), expected);
  cls();
  // Both ends lie above and to the left of the screen, so clipping has to leave nothing, not a
  // pixel at the edge.
  line(-50, -50, -10, -20);
  EXPECT_TRUE(lit().empty());
}

// The outline reaches radius - 1, so radius 1 shrinks to the centre point, whereas the filled form
// draws nothing at that size.
TEST_P(DrawTest, CircleOfRadiusOneIsItsCentreAndZeroIsNothing) {
  circle(100, 100, 1);
  EXPECT_EQ(lit(), points({{100, 100}}));
  cls();
  circle(100, 100, 0);
  fillcircle(100, 100, 1);
  EXPECT_TRUE(lit().empty());
}

TEST_P(DrawTest, CircleReachesRadiusLessOne) {
  circle(100, 100, 10);
  PixelSet p = lit();
  // With radius 10 the furthest pixels are 9 away from the centre: 109 and 91, never 110.
  EXPECT_TRUE(p.count({100, 109}));
  EXPECT_TRUE(p.count({109, 100}));
  EXPECT_TRUE(p.count({100, 91}));
  EXPECT_FALSE(p.count({100, 110}));
  for (auto [x, y] : p) EXPECT_LE(std::max(std::abs(x - 100), std::abs(y - 100)), 9);
}

TEST_P(DrawTest, CircleOfRadiusThreeHasTwelvePoints) {
  circle(100, 100, 3);
  // The largest offset is 2: four points on the axes, and eight from mirroring (1, 2) and (2, 1).
  // The corners (2, 2) stay dark.
  EXPECT_EQ(lit(), points({{100, 102},
                           {100, 98},
                           {102, 100},
                           {98, 100},
                           {101, 102},
                           {99, 102},
                           {101, 98},
                           {99, 98},
                           {102, 101},
                           {98, 101},
                           {102, 99},
                           {98, 99}}));
}

TEST_P(DrawTest, FilledCircleCoversItsOutline) {
  fillcircle(50, 50, 6);
  PixelSet filled = lit();
  cls();
  circle(50, 50, 6);
  PixelSet outline = lit();
  // Outline points on the centre row are left out of the comparison, so the test promises nothing
  // about the ends of that row.
  for (auto p : outline)
    if (p.second != 50) {
      EXPECT_TRUE(filled.count(p)) << p.first << "," << p.second;
    }
  EXPECT_TRUE(filled.count({50, 50 + 2}));
  // 56 is 50 + 6, one row beyond the furthest row the circle reaches.
  EXPECT_FALSE(filled.count({50, 56}));
}

TEST_P(DrawTest, SmallEllipseFollowsBothRegions) {
  ellipse(50, 50, 3, 2);
  // Both radii count less one, so x reaches 2 and y reaches 1 from the centre. The twelve points
  // are the mirror images of (2, 0), (2, 1), (0, 1) and (1, 1).
  EXPECT_EQ(lit(), points({{52, 50},
                           {48, 50},
                           {52, 51},
                           {48, 51},
                           {48, 49},
                           {52, 49},
                           {50, 51},
                           {50, 49},
                           {51, 51},
                           {49, 51},
                           {49, 49},
                           {51, 49}}));
}

TEST_P(DrawTest, FilledEllipseSpansRows) {
  fillellipse(50, 50, 3, 2);
  PixelSet p = lit();
  // The row above the centre must be filled without gaps; the loop after it only keeps all pixels
  // inside the box of the two radii less one.
  for (int x = 48; x <= 52; x++) EXPECT_TRUE(p.count({x, 49})) << x;
  for (auto [x, y] : p) {
    EXPECT_GE(y, 49);
    EXPECT_LE(y, 51);
    EXPECT_GE(x, 48);
    EXPECT_LE(x, 52);
  }
}

TEST_P(DrawTest, HugeEllipseRadiiFinish) {
  // 70000 squared is 4900000000, more than 32 bits can hold, so the radii have to be handled
  // without such products overflowing. Only the return is checked, not the pixels.
  EXPECT_EQ(ellipse(10, 10, 70000, 3), 0);
  EXPECT_EQ(fillellipse(10, 10, -5, 100000), 0);
}

TEST_P(DrawTest, BarAndRectangleIncludeBothCorners) {
  // The corners are given in reverse order; the bar must sort them. From 5 to 10 inclusive makes 6
  // by 6 pixels.
  bar(10, 10, 5, 5);
  PixelSet square;
  for (int y = 5; y <= 10; y++)
    for (int x = 5; x <= 10; x++) square.insert({x, y});
  EXPECT_EQ(lit(), square);
  cls();
  // rectangle takes a corner with a width and a height, so 5 + 5 = 10 is the far edge and is
  // included. The last argument chooses filled (1) or outline (0).
  rectangle(5, 5, 5, 5, 1);
  EXPECT_EQ(lit(), square);
  cls();
  rectangle(5, 5, 5, 5, 0);
  PixelSet outline;
  for (auto [x, y] : square)
    if (x == 5 || x == 10 || y == 5 || y == 10) outline.insert({x, y});
  EXPECT_EQ(lit(), outline);
  cls();
  // box takes two corners like bar, but draws only the outline.
  box(10, 10, 5, 5);
  EXPECT_EQ(lit(), outline);
}

TEST_P(DrawTest, PaintFillsTheInsideOfAnOutline) {
  box(10, 10, 20, 20);
  EXPECT_EQ(paint(15, 15), 0);
  PixelSet p = lit();
  // The box spans 11 by 11 pixels: 40 of outline and 81 painted inside make 121.
  EXPECT_EQ(p.size(), 121u);
  EXPECT_FALSE(p.count({21, 15}));
  EXPECT_FALSE(p.count({9, 9}));
}

TEST_P(DrawTest, PaintDoesNotCrossADiagonalGap) {
  box(0, 0, 20, 20);
  // The pixels of this diagonal touch only at their corners, so a fill that also moved diagonally
  // would leak through to the other half.
  line(1, 1, 19, 19);
  // A second colour separates the painted pixels from the outline, which keeps the earlier ink.
  ink(rgb(255, 0, 0));
  EXPECT_EQ(paint(1, 19), 0);
  Uint32 red = inkPixel(current());
  int painted = 0;
  for (int y = 1; y < 20; y++)
    for (int x = 1; x < 20; x++)
      if (getpixel(current(), x, y) == red) {
        painted++;
        EXPECT_GT(y, x) << x << "," << y;
      }
  // The inside is 19 by 19 = 361 pixels. Without the 19 on the diagonal 342 remain, half of them
  // below it.
  EXPECT_EQ(painted, 171);  // every point below the diagonal, none above
}

TEST_P(DrawTest, PaintOnTheInkColourOrOutsideFails) {
  bar(0, 0, 30, 30);
  PixelSet before = lit();
  // The start already has the ink colour, so there is no area to replace; the call must fail and
  // leave every pixel as it was.
  EXPECT_EQ(paint(10, 10), -1);
  EXPECT_EQ(lit(), before);
  EXPECT_EQ(paint(-1, 10), -1);
  EXPECT_EQ(paint(10, 1000), -1);
}

TEST_P(DrawTest, TriangleFillsBetweenItsEdges) {
  triangle(10, 10, 40, 10, 10, 40);
  PixelSet p = lit();
  for (auto [x, y] : p) {
    EXPECT_GE(x, 10);
    EXPECT_GE(y, 10);
    // The long edge runs along x + y = 50; one more is allowed for the rounding of the edges.
    EXPECT_LE(x + y, 51) << x << "," << y;
  }
  // Stays clear of the edges and checks only pixels that are certainly inside, so a hole between
  // the filled rows is caught without fixing the exact border.
  for (int y = 11; y < 38; y++)
    for (int x = 11; x + y < 49; x++) EXPECT_TRUE(p.count({x, y})) << x << "," << y;
  EXPECT_TRUE(p.count({10, 10}));
  EXPECT_TRUE(p.count({40, 10}));
  EXPECT_TRUE(p.count({10, 40}));
}

TEST_P(DrawTest, DegenerateTriangleIsALine) {
  triangle(5, 5, 5, 5, 5, 5);
  EXPECT_TRUE(lit().empty());
  // The third point lies between the other two, so the row must run from the smallest to the
  // largest x and not just between two neighbouring corners.
  triangle(5, 5, 15, 5, 10, 5);
  PixelSet row;
  for (int x = 5; x <= 15; x++) row.insert({x, 5});
  EXPECT_EQ(lit(), row);
}

TEST_P(DrawTest, PlotKeepsItsColourAsTheInk) {
  EXPECT_EQ(dot_ex(3, 4, rgb(0, 0, 255)), 0);
  // The expected colour goes through SDL_MapRGB and back, because the shallower depths cannot hold
  // it exactly.
  EXPECT_EQ(point(3, 4), rrgb(SDL_MapRGB(SDLdisplay->format, 0, 0, 255)));
  // dot has no colour argument, so it draws blue only because dot_ex left its colour as the ink.
  dot(5, 4);
  EXPECT_EQ(point(5, 4), point(3, 4));
  EXPECT_EQ(point(-1, 4), 0);
  // Row 240 is the first one below a screen 240 pixels high; reading outside gives 0, the same as
  // black.
  EXPECT_EQ(point(3, 240), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawTest, ::testing::Values(32, 16, 24, 8));

// An alias is enough, since no set-up is added: each test opens the depth it needs, or no display
// at all.
typedef EngineTest ColourTest;

TEST_F(ColourTest, PointDecodesEachDepth) {
  openDisplay(64, 64, 32);
  ink(0x00ff00);
  dot(1, 1);
  EXPECT_EQ(point(1, 1), 0x00ff00);
  ink(0x123456);
  dot(2, 1);
  EXPECT_EQ(point(2, 1), 0x123456);

  openDisplay(64, 64, 16);
  ink(0x00ff00);
  dot(1, 1);
  // 16-bit pixels keep six bits of green, so 0xff comes back as 0xfc. Red and blue keep five bits
  // and give 0xf8.
  EXPECT_EQ(point(1, 1), 0x00fc00);
  ink(0xffffff);
  dot(2, 1);
  EXPECT_EQ(point(2, 1), 0xf8fcf8);

  // 8 bits: the fixed 2-bit decoding, whatever SDL's palette holds.
  openDisplay(64, 64, 8);
  ink(0xff0000);
  dot(1, 1);
  Uint32 raw = getpixel(current(), 1, 1);
  EXPECT_EQ(raw, SDL_MapRGB(SDLdisplay->format, 255, 0, 0));
  EXPECT_EQ(point(1, 1), rrgb8(raw));
  // A full channel decodes to 0xc0, not 0xff: two bits per channel allow only 0x00, 0x40, 0x80 and
  // 0xc0.
  EXPECT_EQ(rrgb8(0xe0), 0xc00000);
  EXPECT_EQ(rrgb8(0xff), 0xc0c0c0);
  EXPECT_EQ(rrgb8(0x1c), 0x00c000);
}

TEST_F(ColourTest, RgbAndInk) {
  openDisplay(32, 32, 32);
  EXPECT_EQ(rgb(1, 2, 3), 0x010203);
  // The excess spills into the next channel: 256 is 0x000100, the same value as rgb(0, 1, 0).
  EXPECT_EQ(rgb(0, 0, 256), 256);  // no clamping
  EXPECT_EQ(ink(0x123456), 0);
  EXPECT_EQ(SDLcol.r, 0x12);
  EXPECT_EQ(SDLcol.g, 0x34);
  EXPECT_EQ(SDLcol.b, 0x56);
  // -1 is a query: it returns the ink as a pixel value of the display and leaves the ink
  // unchanged.
  EXPECT_EQ((Uint32)ink(-1), SDL_MapRGB(SDLdisplay->format, 0x12, 0x34, 0x56));
}

TEST_F(ColourTest, DefaultPalette) {
  loadDefaultPalette();
  // A colour of -1 reads the entry instead of setting it.
  EXPECT_EQ(color(0, -1), 0);
  EXPECT_EQ(color(3, -1), 0xc0c0ff);
  EXPECT_EQ(color(6, -1), 0x805028);
  EXPECT_EQ(color(11, -1), 0x8080ff);
  EXPECT_EQ(color(15, -1), 0xffffff);
  // From entry 16 the palette is a grey ramp of 255 - n: 239 at 16, 1 at 254 and 0 at 255.
  EXPECT_EQ(color(16, -1), rgb(239, 239, 239));
  EXPECT_EQ(color(254, -1), rgb(1, 1, 1));
  EXPECT_EQ(color(255, -1), 0);
}

TEST_F(ColourTest, ColorRefusesEntriesOutsideTheTable) {
  EXPECT_EQ(color(300, 5), -1);
  // 256 is the first index past the table; even a query must be refused there.
  EXPECT_EQ(color(256, -1), -1);
  EXPECT_EQ(color(-1, 5), -1);
  EXPECT_EQ(color(255, 65280), 0);
  EXPECT_EQ(color(255, -1), 65280);
}

TEST_F(ColourTest, ColourCyclingRotatesWithinTheTable) {
  // Each entry holds its own index, so after a rotation its value tells which entry it came from.
  for (int i = 0; i < 256; i++) Palette[i] = i;
  EXPECT_EQ(colorcycling(0, 3, 0, 0), 0);  // one step towards lower entries
  EXPECT_EQ(Palette[0], 1);
  EXPECT_EQ(Palette[2], 3);
  // The value pushed out at the low end, 0, comes back in at the high end of the range; entry 4
  // lies outside and keeps its value.
  EXPECT_EQ(Palette[3], 0);
  EXPECT_EQ(Palette[4], 4);
  EXPECT_EQ(colorcycling_delay, 0);

  for (int i = 0; i < 256; i++) Palette[i] = i;
  colorcycling(10, 12, 1, 0);  // one step towards higher entries
  EXPECT_EQ(Palette[9], 9);
  // In the other direction the last entry, 12, wraps round to the first.
  EXPECT_EQ(Palette[10], 12);
  EXPECT_EQ(Palette[11], 10);
  EXPECT_EQ(Palette[12], 11);
  EXPECT_EQ(Palette[13], 13);

  // An end past the table rotates up to entry 255 and no further.
  for (int i = 0; i < 256; i++) Palette[i] = i;
  colorcycling(250, 1000, 0, 0);
  EXPECT_EQ(Palette[255], 250);
  EXPECT_EQ(Palette[250], 251);
  // A start below the table counts as entry 0, so entries 0 to 2 rotate and the old value of entry
  // 2 lands in entry 0.
  colorcycling(-20, 2, 1, 0);
  EXPECT_EQ(Palette[0], 2);

  // A delay other than 0 is stored and returned for the periodic step to use.
  EXPECT_EQ(colorcycling(0, 15, 0, 30), 30);
  EXPECT_EQ(colorcycling_delay, 30);
  // A start of -1 switches the cycling off, unlike the -20 above, which was still rotated.
  EXPECT_EQ(colorcycling(-1, 0, 0, 0), 0);
  EXPECT_EQ(colorcycling_delay, 0);
}

TEST_F(ColourTest, CyclingAdvancesFromThePeriodicStep) {
  openDisplay(32, 32, 32);
  for (int i = 0; i < 256; i++) Palette[i] = i;
  colorcycling(0, 2, 0, 5);
  int steps = 0, last = Palette[0];
  Uint32 end = SDL_GetTicks() + 80;
  while (SDL_GetTicks() < end) {
    autotimer();
    // The three values differ, so each single step changes entry 0, and counting its changes
    // counts the steps.
    if (Palette[0] != last) steps++, last = Palette[0];
  }
  // The lower bound is loose so that a slow or busy machine still passes.
  EXPECT_GE(steps, 3);
  // 80 ms / 5 ms = 16 steps, and one more for where the timer stood at the start.
  EXPECT_LE(steps, 17);  // at most one step per 5 ms
  std::set<int> values = {Palette[0], Palette[1], Palette[2]};
  // A rotation only reorders, so the same three values must still be there, in whatever order the
  // loop ended.
  EXPECT_EQ(values, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(Palette[3], 3);
  // The delay is global state; it is cleared so that the cycling does not go on.
  colorcycling(-1, 0, 0, 0);
}

TEST_F(ColourTest, EnablePaletteSendsEntriesToAnEightBitDisplay) {
  openDisplay(32, 32, 8);
  // -1 asks for the state without changing it.
  EXPECT_EQ(enablepalette(-1), 0);
  color(200, 0x102030);
  EXPECT_NE(SDLdisplay->format->palette->colors[200].r, 0x10);  // not sent while off
  EXPECT_EQ(enablepalette(1), 0);
  // 7 is no switch value either: it returns 1, the state the line before has set.
  EXPECT_EQ(enablepalette(7), 1);
  SDL_Color c = SDLdisplay->format->palette->colors[200];
  // Switching on sends the stored entries, including entry 200, which was set while the palette
  // was off.
  EXPECT_EQ(c.r, 0x10);
  EXPECT_EQ(c.g, 0x20);
  EXPECT_EQ(c.b, 0x30);
  // While the palette is on, a single change reaches the display at once.
  color(201, 0x405060);
  EXPECT_EQ(SDLdisplay->format->palette->colors[201].g, 0x50);
  // The screens follow the display palette, so compositing copies indices.
  EXPECT_EQ(current()->format->palette->colors[201].g, 0x50);
  EXPECT_EQ(enablepalette(0), 0);
  // Every display change switches the palette off.
  enablepalette(1);
  openDisplay(32, 32, 8);
  EXPECT_EQ(enablePalette, 0);
}

// Pixel routines keep to each surface's own rows, whatever the display depth.
TEST_F(ColourTest, PixelRoutinesOfEveryDepth) {
  // Each set of routines is tried on each depth: the selected set must not decide how many bytes a
  // pixel of another surface has.
  for (int bpp : {8, 16, 24, 32}) {
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, bpp, 0, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    // The bytes of each value differ, so a swapped or dropped byte is noticed.
    Uint32 v = bpp == 8 ? 0xab : bpp == 16 ? 0xabcd : bpp == 24 ? 0xabcdef : 0x89abcdef;
    for (int routines : {1, 2, 3, 4}) {
      selectPixelRoutines(routines);
      SDL_FillRect(s, nullptr, 0);
      // The last pixel of the last row. SDL pads rows to four bytes, so at 24 bits a row of 15
      // bytes takes 16; an address worked out from the width alone would miss.
      putpixel(s, 4, 2, v);
      EXPECT_EQ(getpixel(s, 4, 2), v) << bpp << " via " << routines;
      EXPECT_EQ(getpixel(s, 3, 2), 0u);
      // x = 5 is just past the row. Without a bounds check, this write could land in the padding,
      // in another row or outside the surface.
      putpixel(s, 5, 2, v);
      putpixel(s, -1, 0, v);
      putpixel(s, 0, 3, v);
      EXPECT_EQ(getpixel(s, 5, 2), 0u);
      EXPECT_EQ(getpixel(s, 0, -1), 0u);
    }
    SDL_FreeSurface(s);
  }
  selectPixelRoutines(4);
  EXPECT_EQ(rrgb16(0x07e0), 0x00fc00);
  EXPECT_EQ(rrgb16(0xf800), 0xf80000);
  EXPECT_EQ(rrgb16(0x001f), 0x0000f8);
  EXPECT_EQ(rrgb24(0x123456), 0x123456);
  // An unknown set number returns 0.
  EXPECT_EQ(selectPixelRoutines(5), 0);
}

TEST_F(ColourTest, DrawingWithoutAScreenDoesNothing) {
  // No display was opened, so the table entry is null and each primitive has to test for that
  // before it touches a surface.
  EXPECT_EQ(SDLscreen[c_screen], nullptr);
  EXPECT_EQ(line(0, 0, 10, 10), 0);
  EXPECT_EQ(bar(0, 0, 10, 10), 0);
  EXPECT_EQ(point(1, 1), 0);
  EXPECT_EQ(paint(1, 1), -1);
}

}  // namespace
