// The text console read back as pixels: the font table's layout, glyph
// placement on the 9 x 13 grid, wrapping, scrolling, tabs, pen and paper,
// the cursor that never stays in a screen, positions outside the screen,
// and TrueType text.
#include <SDL_ttf.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "image.h"
#include "print_screen.h"
#include "text_draw.h"

namespace {

const unsigned char *glyph(int code) { return font_mono_bits + 13 * code; }

std::vector<int> rowsOf(int code) { return std::vector<int>(glyph(code), glyph(code) + 13); }

TEST(FontTable, GlyphsGivenByTheLayoutAreExact) {
  EXPECT_EQ(rowsOf('0'), (std::vector<int>{0, 0, 0, 28, 50, 34, 42, 34, 34, 50, 28, 0, 0}));
  EXPECT_EQ(rowsOf('A'), (std::vector<int>{0, 0, 0, 12, 12, 20, 20, 18, 62, 34, 33, 0, 0}));
  EXPECT_EQ(rowsOf('_'), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}));
  const std::vector<int> box{0, 0, 0, 126, 66, 66, 66, 66, 66, 66, 66, 66, 126};
  const std::vector<int> blank(13, 0);
  for (int code = 0; code < 255; code++) {
    bool boxed = (code >= 1 && code <= 8) || (code >= 10 && code <= 12) ||
                 (code >= 14 && code <= 31) || (code >= 127 && code <= 159);
    bool isBlank = code == 0 || code == 9 || code == 13 || code == 32 || code == 160;
    if (boxed) {
      EXPECT_EQ(rowsOf(code), box) << code;
    }
    if (isBlank) {
      EXPECT_EQ(rowsOf(code), blank) << code;
    }
    // Every printable code shows something.
    if ((code >= 33 && code <= 126) || code >= 161) {
      EXPECT_NE(rowsOf(code), blank) << code;
    }
  }
  for (int i = 255 * 13; i < 3584; i++) {
    ASSERT_EQ(font_mono_bits[i], 0) << i;
  }
}

TEST(FontTable, LettersAndDigitsSitOnTheirRows) {
  auto inkRows = [](int code, int from, int to) {
    int any = 0;
    for (int r = from; r <= to; r++) any |= glyph(code)[r];
    return any != 0;
  };
  for (int c = 0; c < 128; c++) {
    if (!isalnum(c)) continue;
    EXPECT_FALSE(inkRows(c, 0, 2)) << "top margin of " << (char)c;
    EXPECT_TRUE(inkRows(c, 10, 10) || c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y')
        << "baseline of " << (char)c;
  }
  for (char c : std::string("ABCDEFGHIJKLMNOPRSTUVWXYZ123456789bdfhklt"))
    EXPECT_TRUE(inkRows(c, 3, 3)) << "top of " << c;
  for (char c : std::string("acemnorsuvwxz")) {
    EXPECT_FALSE(inkRows(c, 3, 4)) << "x-height of " << c;
    EXPECT_TRUE(inkRows(c, 5, 5)) << "x-height of " << c;
  }
  for (char c : std::string("gjpqy")) {
    EXPECT_TRUE(inkRows(c, 12, 12)) << "descender of " << c;
  }
  // Accented capitals carry their accent above the letter, within rows 0..4.
  for (int c : {0xC0, 0xC9, 0xD1, 0xDC, 0xE9, 0xFC}) {
    EXPECT_TRUE(inkRows(c, 0, 4)) << c;
  }
}

class ConsoleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    openDisplay(640, 480, 32);
    createfont();
  }
  // Fill the current screen with one raw colour.
  static void fill(Uint32 colour) { SDL_FillRect(current(), nullptr, colour); }
  static Uint32 px(int x, int y) { return getpixel(current(), x, y); }
  // The pixels of the current screen in the rectangle, by raw value.
  static std::vector<Uint32> area(int x, int y, int w, int h) {
    std::vector<Uint32> out;
    for (int j = y; j < y + h; j++)
      for (int i = x; i < x + w; i++) out.push_back(px(i, j));
    return out;
  }
  // Whether the glyph of `code` stands at cell (col, row) in ink `pen`,
  // with `paper` in the rest of its rows 2..12.
  static ::testing::AssertionResult glyphAt(int code, int col, int row, Uint32 pen, Uint32 paper) {
    for (int r = 0; r < 13; r++)
      for (int b = 0; b < 8; b++) {
        bool ink = glyph(code)[r] & (1 << b);
        Uint32 got = px(9 * col + b, 13 * row + r);
        if (ink && got != pen)
          return ::testing::AssertionFailure() << "no ink at " << b << "," << r << " of " << code;
        if (!ink && r >= 2 && got != paper)
          return ::testing::AssertionFailure()
                 << "not paper at " << b << "," << r << " of " << code << ": " << std::hex << got;
      }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(ConsoleTest, CharacterCellAndBackgroundBlock) {
  fill(0x000080);
  EXPECT_EQ(fprints("A"), 0);
  EXPECT_TRUE(glyphAt('A', 0, 0, 0xffffff, 0));
  // The block covers columns 0..9 and rows 2..14; rows 0..1 keep the screen.
  EXPECT_EQ(px(9, 2), 0u);
  EXPECT_EQ(px(9, 14), 0u);
  EXPECT_EQ(px(10, 5), 0x000080u);
  EXPECT_EQ(px(3, 15), 0x000080u);
  EXPECT_EQ(px(3, 1), 0x000080u);
  EXPECT_EQ(atx(), 1);
  EXPECT_EQ(aty(), 0);
  // Code 255 has no glyph: only its block.
  fill(0x000080);
  locate(2, 3);
  fprints("\xff");
  for (Uint32 v : area(18, 41, 10, 13)) {
    ASSERT_EQ(v, 0u);
  }
  EXPECT_EQ(px(18, 40), 0x000080u);
}

TEST_F(ConsoleTest, LinesWrapAfterSeventyOneCharacters) {
  std::string line(71, 'x');
  fprints(line.c_str());
  EXPECT_EQ(atx(), 0);
  EXPECT_EQ(aty(), 1);
  EXPECT_TRUE(glyphAt('x', 70, 0, 0xffffff, 0));
  fill(0);
  locate(0, 0);
  fprints((line + "0").c_str());
  EXPECT_TRUE(glyphAt('0', 0, 1, 0xffffff, 0));
  EXPECT_EQ(atx(), 1);
  EXPECT_EQ(aty(), 1);
  // prints ends with a new line; 13 inside the text is one too; 10 is a box.
  locate(5, 2);
  prints("a\rb\nc");
  EXPECT_TRUE(glyphAt('a', 5, 2, 0xffffff, 0));
  EXPECT_TRUE(glyphAt('b', 0, 3, 0xffffff, 0));
  EXPECT_TRUE(glyphAt(10, 1, 3, 0xffffff, 0));
  EXPECT_TRUE(glyphAt('c', 2, 3, 0xffffff, 0));
  EXPECT_EQ(atx(), 0);
  EXPECT_EQ(aty(), 4);
}

TEST_F(ConsoleTest, TabIsEightBlanksFromTheColumn) {
  fill(0x000080);
  locate(3, 0);
  fprints("\tZ");
  EXPECT_EQ(atx(), 12);
  EXPECT_TRUE(glyphAt('Z', 11, 0, 0xffffff, 0));
  // The blanks drew their blocks from column 3 on, nothing before.
  EXPECT_EQ(px(26, 5), 0x000080u);
  EXPECT_EQ(px(27, 5), 0u);
}

TEST_F(ConsoleTest, PrintingBelowTheLastRowScrollsUp) {
  // A marker in row 1 and the last text row 35; printing on row 36 moves
  // everything up 13 pixels and keeps the position on row 35.
  locate(0, 1);
  fprints("M");
  locate(0, 35);
  fprints("L");
  putpixel(current(), 600, 479, 0x00ff00);
  locate(0, 36);
  fprints("Q");
  EXPECT_EQ(aty(), 35);
  EXPECT_EQ(atx(), 1);
  EXPECT_TRUE(glyphAt('M', 0, 0, 0xffffff, 0));
  EXPECT_TRUE(glyphAt('L', 0, 34, 0xffffff, 0));
  EXPECT_EQ(px(600, 466), 0x00ff00u);
  // The strip left at the bottom is paper.
  for (Uint32 v : area(0, 467, 640, 13)) {
    ASSERT_EQ(v, 0u);
  }
  // The character that caused the scroll went up with the screen (its
  // last row had been below the screen).
  for (int r = 0; r < 12; r++)
    for (int b = 0; b < 8; b++)
      if (glyph('Q')[r] & (1 << b)) {
        ASSERT_EQ(px(b, 13 * 36 + r - 13), 0xffffffu);
      }
}

TEST_F(ConsoleTest, LocateWrapsColumnsAndScrollsByTwelve) {
  locate(75, 0);
  EXPECT_EQ(atx(), 4);
  EXPECT_EQ(aty(), 1);
  putpixel(current(), 5, 100, 0x00ff00);
  locate(0, 40);  // 480 / 12 rows: one scroll of 12 pixels
  EXPECT_EQ(aty(), 39);
  EXPECT_EQ(px(5, 88), 0x00ff00u);
  EXPECT_EQ(px(5, 100), 0u);
}

TEST_F(ConsoleTest, PositionsFarOutsideTheScreenStayBoundedAndDrawNothing) {
  fill(0x000080);
  Uint32 t0 = SDL_GetTicks();
  locate(2000000000, 2000000000);
  EXPECT_LT(SDL_GetTicks() - t0, 3000u);
  EXPECT_GE(aty(), 0);
  EXPECT_LT(aty(), 40);
  // The whole screen scrolled away: paper everywhere.
  for (Uint32 v : area(0, 0, 640, 480)) {
    ASSERT_EQ(v, 0u);
  }
  // Rows and columns whose pixel position leaves the 16-bit range would
  // wrap onto the screen: neither text nor the cursor may show there.
  createcursor();
  for (auto [x, y] : {std::pair{-3, -2}, {0, -5041}, {-7282, 0}, {0, -2000000000}}) {
    fill(0x000080);
    locate(x, y);
    fprints("abc");
    curson();
    for (int k = 0; k < 3; k++) screenswap();
    cursoff();
    for (Uint32 v : area(0, 0, 640, 480)) {
      ASSERT_EQ(v, 0x000080u) << x << "," << y;
    }
    EXPECT_EQ(displayColour(0, 12), 0x000080) << x << "," << y;
  }
  // A text longer than the screen wraps and scrolls but stays on it.
  locate(0, 0);
  std::string big(71 * 50, 'w');
  EXPECT_EQ(prints(big.c_str()), 0);
  EXPECT_EQ(aty(), 35);
  EXPECT_EQ(atx(), 0);
  // Tiny screens have no whole cell: nothing loops, nothing is written outside.
  screenopen(1, 5, 5, 0, 0, 5, 5, 0);
  EXPECT_EQ(locate(3, 3), 0);
  EXPECT_EQ(prints("hello"), 0);
}

TEST_F(ConsoleTest, PenColoursLaterTextOnly) {
  fprints("A");
  pen(0xff0000);
  fprints("A");
  EXPECT_TRUE(glyphAt('A', 0, 0, 0xffffff, 0));
  EXPECT_TRUE(glyphAt('A', 1, 0, 0xff0000, 0));
  EXPECT_EQ(pen(-1), 0xff0000);
  paper(0x0000ff);
  EXPECT_EQ(paper(-1), 0x0000ff);
  fprints("A");
  // The glyphs were made on black: the block is the new paper, the glyph's
  // own background stays transparent.
  EXPECT_TRUE(glyphAt('A', 2, 0, 0xff0000, 0x0000ff));
  // Pen and paper alike: only background blocks.
  fill(0x000080);
  pen(0x0000ff);
  locate(0, 0);
  fprints("AB");
  for (Uint32 v : area(0, 2, 18, 13)) {
    ASSERT_EQ(v, 0x0000ffu);
  }
}

TEST_F(ConsoleTest, CursorBlinksOnTheDisplayButNeverStaysInTheScreen) {
  createcursor();
  ASSERT_NE(SDLcursore[15], nullptr);
  fill(0x000080);
  locate(2, 1);
  std::vector<Uint32> before = area(0, 0, 640, 480);
  EXPECT_EQ(curson(), 0);
  EXPECT_EQ(cursore_state[0], 2);
  for (int k = 0; k < 20; k++) screenswap();
  EXPECT_EQ(area(0, 0, 640, 480), before);
  // Frame 15 * k: the underline in row 12 of the cell shows on the display.
  bool shown = false;
  for (int k = 0; k < 16 && !shown; k++) {
    screenswap();
    shown = displayColour(18, 13 + 12) != 0x000080;
  }
  EXPECT_TRUE(shown);
  // Text printed while the cursor is on leaves only text: the same text
  // printed with the cursor off gives the same screen.
  prints("hi");
  fprints("there");
  for (int k = 0; k < 3; k++) screenswap();
  std::vector<Uint32> withCursor = area(0, 0, 640, 480);
  cursoff();
  fill(0x000080);
  locate(2, 1);
  prints("hi");
  fprints("there");
  screenswap();
  EXPECT_EQ(area(0, 0, 640, 480), withCursor);
  curson();
  fill(0x000080);
  for (int k = 0; k < 5; k++) screenswap();
  for (Uint32 v : area(0, 0, 640, 480)) {
    ASSERT_EQ(v, 0x000080u);
  }
  EXPECT_EQ(cursoff(), 0);
  EXPECT_EQ(cursore_state[0], 0);
  EXPECT_EQ(SDLcursore_preserve[0], nullptr);
}

TEST_F(ConsoleTest, EightBitDisplayGetsTheSamePixelsThroughThePalette) {
  openDisplay(320, 200, 8);
  createfont();
  SDL_FillRect(current(), nullptr, 3);
  fprints("A");
  Uint32 white = SDL_MapRGB(SDLdisplay->format, 255, 255, 255);
  Uint32 black = SDL_MapRGB(SDLdisplay->format, 0, 0, 0);
  EXPECT_TRUE(glyphAt('A', 0, 0, white, black));
  EXPECT_EQ(px(0, 0), 3u);
}

TEST_F(ConsoleTest, DebuggerPanelOnScreenEightKeepsItsOwnPositionAndCursor) {
  fprints("main");
  ASSERT_EQ(screenopen(8, 640, 100, 0, 380, 640, 100, 0), 0);
  EXPECT_EQ(c_screen, 8);
  createcursor();
  locate(0, 0);
  fprints("step");
  curson();
  std::vector<Uint32> before = area(0, 0, 640, 100);
  bool shown = false;
  for (int k = 0; k < 20; k++) {
    screenswap();
    // The panel is drawn last, at y = 380; the cursor is at column 4.
    shown = shown || displayColour(36, 380 + 12) != 0;
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(area(0, 0, 640, 100), before);
  EXPECT_TRUE(glyphAt('s', 0, 0, 0xffffff, 0));
  cursoff();
  screen(0);
  EXPECT_EQ(atx(), 4);  // screen 0 kept its own position
  EXPECT_TRUE(glyphAt('m', 0, 0, 0xffffff, 0));
}

TEST_F(ConsoleTest, SixteenBitGlyphsCarryTheMappedColours) {
  openDisplay(320, 200, 16);
  createfont();
  pen(0xff0000);
  paper(0x00ff00);
  fprints("A");
  Uint32 red = SDL_MapRGB(SDLdisplay->format, 255, 0, 0);
  Uint32 green = SDL_MapRGB(SDLdisplay->format, 0, 255, 0);
  EXPECT_TRUE(glyphAt('A', 0, 0, red, green));
  EXPECT_EQ(rrgb(px(3, 3)), 0xf80000);
}

// Random output on screens of random sizes: only the three colours ever
// appear, and the text position ends on the screen whenever it started on
// it.  (Memory safety is the sanitizer build's part of the check.)
TEST_F(ConsoleTest, RandomOutputStaysOnTheScreenInItsColours) {
  unsigned seed = 12345;
  auto next = [&](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  // A small display: every scroll refreshes it twice.
  openDisplay(160, 120, 32);
  createfont();
  for (int round = 0; round < 40; round++) {
    int w = 1 + (int)next(120), h = 1 + (int)next(90);
    ASSERT_EQ(screenopen(1, w, h, 0, 0, w, h, round % 3 == 0 ? 2 : 0), 0);
    pen(0xffffff);
    paper(0);
    fill(0x000080);
    for (int op = 0; op < 8; op++) {
      switch (next(4)) {
        case 0: {
          static const int far[] = {0, 3, 70, 1000, -5, 2000000000, -2000000000};
          locate(far[next(7)] + (int)next(9), far[next(7)] + (int)next(9));
          break;
        }
        case 1:
        case 2: {
          std::string text;
          for (unsigned k = next(150); k > 0; k--) text += (char)(1 + next(255));
          int startRow = aty();
          if (next(2))
            prints(text.c_str());
          else
            fprints(text.c_str());
          // Each character scrolls at most once, so a row that locate put
          // below the last text row comes up one row per character.
          if (startRow >= 0 && h >= 13 && w >= 9) {
            ASSERT_LE(aty(), std::max(startRow, h / 13 - 1)) << w << "x" << h;
            ASSERT_GE(aty(), 0);
          }
          break;
        }
        default:
          put_char((unsigned char)next(256));
      }
    }
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        Uint32 v = px(x, y);
        ASSERT_TRUE(v == 0x000080 || v == 0 || v == 0xffffff) << x << "," << y << ": " << v;
      }
    screenclose(1);
    screen(0);
  }
}

// ---------------------------------------------------------------- TrueType

class TrueTypeTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    if (!TTF_WasInit()) {
      ASSERT_EQ(TTF_Init(), 0);
    }
    snprintf(fontPath, sizeof fontPath, "%s", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  }
  // Bounding box of the pixels that are not `back`.
  static SDL_Rect inked(Uint32 back) {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = 0; y < current()->h; y++)
      for (int x = 0; x < current()->w; x++)
        if (px(x, y) != back) {
          x0 = std::min(x0, x), y0 = std::min(y0, y);
          x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (x1 < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{(Sint16)x0, (Sint16)y0, (Uint16)(x1 - x0 + 1), (Uint16)(y1 - y0 + 1)};
  }
};

TEST_F(TrueTypeTest, BlendedTextInTheInkAtItsPosition) {
  ink(0xff0000);
  ASSERT_EQ(text(100, 50, 24, "HH", 0), 0);
  SDL_Rect box = inked(0);
  // The text's top-left corner is (100, 50): ink lies below and right of it.
  EXPECT_GE(box.x, 100);
  EXPECT_GE(box.y, 50);
  EXPECT_LT(box.x, 110);
  EXPECT_LT(box.y, 70);
  EXPECT_GT(box.w, 20);
  EXPECT_LT(box.x + box.w, 160);
  EXPECT_LT(box.y + box.h, 80);
  // Solid stems are the ink itself; edges blend it with the screen.
  int full = 0;
  for (int y = box.y; y < box.y + box.h; y++)
    for (int x = box.x; x < box.x + box.w; x++) {
      Uint32 v = px(x, y);
      ASSERT_EQ(v & 0x00ffff, 0u) << x << "," << y;
      if (v == 0xff0000) full++;
    }
  EXPECT_GT(full, 30);
}

TEST_F(TrueTypeTest, PositionsBeyondSixteenBitsDrawNothing) {
  ink(0xffffff);
  for (auto [x, y] : {std::pair{65536 + 10, 10}, {10, 65536 + 10}, {-65536 + 10, 10}}) {
    ASSERT_EQ(text(x, y, 24, "HH", 0), 0);
    EXPECT_EQ(inked(0).w, 0) << x << "," << y;
  }
}

TEST_F(TrueTypeTest, ShadedTextHasThePaperBehindIt) {
  ink(0xffffff);
  paper(0x0000ff);
  fill(0x00ff00);
  ASSERT_EQ(text(10, 10, 16, "Ab", 1), 0);
  SDL_Rect box = inked(0x00ff00);
  EXPECT_EQ(box.x, 10);
  EXPECT_EQ(box.y, 10);
  EXPECT_EQ(px(10, 10), 0x0000ffu);  // the rendered rectangle's corner
  EXPECT_EQ(error_type, 0);
}

TEST_F(TrueTypeTest, UnusableFontsFailAndTinySizesDrawTiny) {
  // The font loads at any size below 1 as a 1-point font: a few pixels at
  // most, all near the text's corner, and no error.
  ink(0xffffff);
  for (int size : {0, -4, INT_MIN}) {
    fill(0);
    EXPECT_EQ(text(50, 60, size, "Wx", 0), 0) << size;
    SDL_Rect box = inked(0);
    if (box.w) {
      EXPECT_GE(box.x, 50);
      EXPECT_GE(box.y, 60);
      EXPECT_LT(box.x + box.w, 50 + 8) << size;
      EXPECT_LT(box.y + box.h, 60 + 4) << size;
    }
    EXPECT_EQ(error_type, 0) << size;
  }
  // Not a font: a text file.
  const char *notFont = "console_not_a_font.ttf";
  FILE *f = fopen(notFont, "w");
  fputs("hello", f);
  fclose(f);
  EXPECT_EQ(setfont(notFont), 0);
  EXPECT_STREQ(getfont(), notFont);
  testing::internal::CaptureStderr();
  EXPECT_EQ(text(0, 0, 12, "x", 0), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "VODizadad: Warning Can't open true type font.  Couldn't load font file\n");
  EXPECT_STREQ(error_description, "VODizadad: Warning Can't open true type font ");
  remove(notFont);
  // A missing file is refused and the path kept.
  testing::internal::CaptureStderr();
  EXPECT_EQ(setfont("/nonexistent/font.ttf"), -1);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("VODizadad error: file not found.  ", 0), 0u) << err;
  EXPECT_STREQ(getfont(), notFont);
  EXPECT_STREQ(error_description, "VODizadad error: file not found ");
  // A path too long for the font path buffer is refused, not cut.
  std::string longPath(300, 'a');
  testing::internal::CaptureStderr();
  EXPECT_EQ(setfont(longPath.c_str()), -1);
  testing::internal::GetCapturedStderr();
  EXPECT_STREQ(getfont(), notFont);
}

TEST_F(TrueTypeTest, EmptyCutAndHugeTextsAreSafe) {
  EXPECT_EQ(text(0, 0, 12, "", 0), 0);
  // A UTF-8 sequence cut short at the end of the text.
  EXPECT_EQ(text(0, 0, 12, "ab\xe2\x82", 0), 0);
  EXPECT_EQ(text(0, 0, 12, "\xf0", 1), 0);
  // Wider than a surface row can hold: refused instead of overrunning.
  std::string wide(3000, 'W');
  testing::internal::CaptureStderr();
  EXPECT_EQ(text(0, 0, 200, wide.c_str(), 0), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("VODizadad error - RenderFailed:  ", 0), 0u) << err;
  EXPECT_STREQ(error_description, "VODizadad error - render failed");
}

}  // namespace

namespace {

TEST_F(TrueTypeTest, TextrenderFillsAFreeSlot) {
  ink(0x00ff00);
  int slot = textrender("Hi", 20, -1, 0);
  ASSERT_EQ(slot, 1);  // slot 0 belongs to the mouse pointer
  ASSERT_NE(SDLimage[1], nullptr);
  ASSERT_NE(SDLimageCC[1], nullptr);
  EXPECT_NE(SDLimage[1], SDLimageCC[1]);
  EXPECT_GT(SDLimage[1]->w, 10);
  // The rendering carries the ink, neither keyed nor converted.
  EXPECT_EQ(SDLimage[1]->flags & SDL_SRCCOLORKEY, 0u);
  EXPECT_EQ(SDLimage[1]->format->BitsPerPixel, 32);
  int green = 0;
  for (int y = 0; y < SDLimage[1]->h; y++)
    for (int x = 0; x < SDLimage[1]->w; x++) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(getpixel32(SDLimage[1], x, y), SDLimage[1]->format, &r, &g, &b, &a);
      if (a == 255 && g == 255 && r == 0 && b == 0) green++;
    }
  EXPECT_GT(green, 20);
  EXPECT_EQ(textrender("Hi", 20, -1, 1), 2);
  EXPECT_EQ(SDLimage[2]->format->BitsPerPixel, 8);  // shaded: palettised
  // Into a given slot, replacing what it held.
  EXPECT_EQ(textrender("x", 12, 1, 0), 1);
  EXPECT_LT(SDLimage[1]->w, 20);
  EXPECT_EQ(textrender("y", 12, 65535, 0), 65535);
  // Sizes below 1 render at one point.
  EXPECT_EQ(textrender("y", 0, 3, 0), 3);
  ASSERT_NE(SDLimage[3], nullptr);
  EXPECT_LT(SDLimage[3]->h, 6);
}

TEST_F(TrueTypeTest, TextrenderFailures) {
  struct Case {
    const char *font;
    const char *text;
    int size, slot;
    const char *description, *message;
  } cases[] = {
      {nullptr, "a", 12, 65536,
       "VODizadad error - textRender: image number exceed maximum image bank number ",
       "VODizadad error - textRender: image 65536 exceed maximum image bank number"},
      {"/nonexistent.ttf", "a", 12, -1,
       "VODizadad error - textRender: Can't open true type font. Please verify installation",
       "VODizadad error - textRender: Can't open true type font. Please verify installation "},
      {nullptr, "", 12, 5, "VODizadad error - render failed", "VODizadad error - RenderFailed:  "},
      {nullptr, "a", 12, -7, "VODizadad error - textRender: invalid image number ",
       "VODizadad error - textRender: -7 is not a valid image number"},
  };
  for (const Case &c : cases) {
    if (c.font) snprintf(fontPath, sizeof fontPath, "%s", c.font);
    testing::internal::CaptureStderr();
    EXPECT_EQ(textrender(c.text, c.size, c.slot, 0), -1) << c.message;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_STREQ(error_description, c.description);
    snprintf(fontPath, sizeof fontPath, "%s", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  }
  EXPECT_EQ(SDLimage[5], nullptr);
  // Every slot taken: no slot is invented past the table.
  SDL_Surface *one = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0, 0, 0, 0);
  for (int n = 1; n < IMAGE_SLOTS; n++) SDLimage[n] = one;
  testing::internal::CaptureStderr();
  EXPECT_EQ(textrender("a", 12, -1, 0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - textRender: no free image slot");
  for (int n = 1; n < IMAGE_SLOTS; n++) SDLimage[n] = nullptr;
  SDL_FreeSurface(one);
}

}  // namespace
