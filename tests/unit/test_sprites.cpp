// Sprites and bobs as the refresh composites them, read back from the
// display and from the screens: z-order, clipping, sprite 0, the counts,
// update modes, bobs erased after the flip, deleted bobs, and collisions.
#include "image_fixture.h"
#include "sprite.h"

namespace {

const int RED = 0xff0000, GREEN = 0x00ff00, BLUE = 0x0000ff, YELLOW = 0xffff00;

class SpriteTest : public PictureTest, public testing::WithParamInterface<ImageMode> {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    openMode(160, 120, GetParam());
    fill(BLUE);
    // Three 8 x 8 pictures with a magenta (transparent) top-left pixel.
    ASSERT_EQ(load("block.png", 1), 1);  // green
    solidImage(2, 8, 8, RED);            // red, no transparent colour
    solidImage(3, 8, 8, YELLOW);
  }
  int shown(int x, int y) { return displayColour(x, y); }
};

INSTANTIATE_TEST_SUITE_P(Modes, SpriteTest,
                         testing::Values(ImageMode{32, 1}, ImageMode{32, 0}, ImageMode{8, 1}),
                         modeName);

TEST_P(SpriteTest, DrawnInZOrderAndClippedWithoutTouchingTheScreen) {
  ASSERT_EQ(sprite(1, 0, 0, 2), 0);
  ASSERT_EQ(sprite(2, 4, 0, 1), 0);
  ASSERT_EQ(screenswap(), 0);
  EXPECT_EQ(shown(2, 2), as(RED));
  EXPECT_EQ(shown(5, 2), as(GREEN));  // sprite 2 lies above sprite 1
  EXPECT_EQ(shown(4, 0), as(RED));    // block's transparent corner shows sprite 1
  EXPECT_EQ(shown(12, 2), as(BLUE));
  EXPECT_EQ(point(2, 2), as(BLUE));  // the screen itself is untouched
  EXPECT_EQ(spritez(1, 2), 0);
  screenswap();
  EXPECT_EQ(shown(5, 2), as(RED));
  EXPECT_EQ(spritez(1, -1), 2);
  // Clipped to the sprite rectangle, on the left and top too.
  EXPECT_EQ(spriteclip(3, 1, 3, 100), 0);
  screenswap();
  EXPECT_EQ(shown(2, 2), as(BLUE));
  EXPECT_EQ(shown(3, 2), as(RED));
  EXPECT_EQ(shown(5, 2), as(RED));
  EXPECT_EQ(shown(6, 2), as(BLUE));
  EXPECT_EQ(shown(4, 0), as(BLUE));
  // Far off the display a sprite is simply not drawn.
  spriteclipDisplay(160, 120);
  sprite(1, 70000, -70000, 2);
  sprite(2, 156, 116, 2);
  screenswap();
  EXPECT_EQ(shown(159, 119), as(RED));
  EXPECT_EQ(shown(2, 2), as(BLUE));
}

TEST_P(SpriteTest, PositionZeroIsSkippedAndSpriteZeroComesLast) {
  sprite(7, 0, 0, 2);
  sprite(5, 20, 0, 2);
  EXPECT_EQ(spritez(7, 0), 0);  // sprite 0 moves up to position 1
  sprite(0, 2, 0, 3);
  screenswap();
  EXPECT_EQ(shown(1, 1), as(BLUE));  // sprite 7 at position 0 is not drawn
  EXPECT_EQ(shown(4, 4), as(YELLOW));
  EXPECT_EQ(shown(22, 2), as(RED));
  // Sprite 0 is drawn last, above every sprite, even when the pass is off.
  sprite(0, 18, 0, 3);
  screenswap();
  EXPECT_EQ(shown(22, 2), as(YELLOW));
  EXPECT_EQ(shown(27, 2), as(RED));
  autoupdatesprite(0);
  screenswap();
  EXPECT_EQ(shown(22, 2), as(YELLOW));
  EXPECT_EQ(shown(27, 2), as(BLUE));
}

TEST_P(SpriteTest, UpdateModes) {
  autoback(0);
  sprite(1, 0, 0, 2);
  EXPECT_EQ(autoupdatesprite(0), 0);
  screenswap();
  EXPECT_EQ(shown(2, 2), as(BLUE));
  EXPECT_EQ(updatesprite(), 2);
  screenswap();
  EXPECT_EQ(shown(2, 2), as(RED));
  EXPECT_EQ(SDLupdatesprite, 0);
  screenswap();
  EXPECT_EQ(shown(2, 2), as(BLUE));
  // With the automatic refresh on, the next refresh comes by itself.
  autoback(5);
  EXPECT_EQ(updatesprite(), 2);
  // A loaded machine may hold the process longer than a few periods.
  for (Uint32 end = SDL_GetTicks() + 2000; SDLupdatesprite != 0 && SDL_GetTicks() < end;)
    waitTime(5);
  EXPECT_EQ(SDLupdatesprite, 0);
  // Drawn once, then composited away by the next refresh.
  for (Uint32 end = SDL_GetTicks() + 2000; shown(2, 2) != as(BLUE) && SDL_GetTicks() < end;)
    waitTime(5);
  EXPECT_EQ(shown(2, 2), as(BLUE));
}

TEST_P(SpriteTest, BobsAreErasedAfterTheFlipLeavingTheScreenAsDrawn) {
  ink(YELLOW);
  dot(12, 12);
  ASSERT_EQ(bob(0, 10, 10, 2), 0);
  ASSERT_EQ(bob(1, 14, 10, 1), 0);
  EXPECT_EQ(screenswap(), 0);
  EXPECT_EQ(shown(12, 12), as(RED));
  EXPECT_EQ(shown(16, 12), as(GREEN));  // bob 1 above bob 0
  EXPECT_EQ(shown(14, 10), as(RED));    // its transparent corner
  for (int y = 8; y < 20; y++)
    for (int x = 8; x < 24; x++)
      EXPECT_EQ(point(x, y), x == 12 && y == 12 ? as(YELLOW) : as(BLUE)) << x << "," << y;
  // Their own drawing order.
  EXPECT_EQ(bobz(0, 1), 0);
  EXPECT_EQ(bobz(0, -1), 1);
  screenswap();
  EXPECT_EQ(shown(16, 12), as(RED));
  EXPECT_EQ(point(16, 12), as(BLUE));
  // Drawn again from the same background at every refresh.
  bob(0, 30, 30, 2);
  screenswap();
  EXPECT_EQ(shown(12, 12), as(YELLOW));
  EXPECT_EQ(shown(32, 32), as(RED));
  EXPECT_EQ(point(32, 32), as(BLUE));
  EXPECT_EQ(xbob(0), 30);
}

TEST_P(SpriteTest, BobUpdateModes) {
  autoback(0);
  bob(0, 10, 10, 2);
  EXPECT_EQ(autoupdatebob(0), 0);
  screenswap();
  EXPECT_EQ(shown(12, 12), as(BLUE));
  EXPECT_EQ(updatebob(), 2);
  screenswap();
  EXPECT_EQ(shown(12, 12), as(RED));
  EXPECT_EQ(point(12, 12), as(BLUE));
  EXPECT_EQ(SDLupdatebob, 0);
  screenswap();
  EXPECT_EQ(shown(12, 12), as(BLUE));
  EXPECT_EQ(autoupdatebob(1), 1);
  screenswap();
  EXPECT_EQ(shown(12, 12), as(RED));
}

TEST_P(SpriteTest, DeletedBobDisappearsAtTheNextRefresh) {
  bob(3, 10, 10, 2);
  screenswap();
  EXPECT_EQ(shown(12, 12), as(RED));
  EXPECT_EQ(deletebob(3), 0);
  // What the program draws there meanwhile is what the next frame shows.
  ink(YELLOW);
  bar(11, 11, 13, 13);
  screenswap();
  EXPECT_EQ(shown(12, 12), as(YELLOW));
  EXPECT_EQ(shown(16, 16), as(BLUE));
  EXPECT_EQ(point(12, 12), as(YELLOW));
  EXPECT_EQ(SDLbobback[3], nullptr);
  EXPECT_EQ(SDLbobscreen[3], -1);
  EXPECT_EQ(lastbob(), 0);
}

TEST_P(SpriteTest, BobsBelongToTheirScreen) {
  screenopen(2, 40, 40, 100, 0, 40, 40, 0);
  fill(0);
  bob(4, 0, 0, 2);
  screen(0);
  bob(4, 5, 5, 2);  // a later placement keeps the screen
  EXPECT_EQ(SDLbobscreen[4], 2);
  screenswap();
  EXPECT_EQ(shown(107, 7), as(RED));
  EXPECT_EQ(shown(7, 7), as(BLUE));
  // Covered by screens above, clipped with its screen.
  bob(4, 36, 36, 2);
  screenswap();
  EXPECT_EQ(shown(139, 39), as(RED));
  EXPECT_EQ(shown(141, 41), as(BLUE));
  // A bob on a screen that is not open is neither drawn nor saved.
  EXPECT_EQ(setbob(4, 6), 0);
  EXPECT_EQ(screenswap(), 0);
  EXPECT_EQ(shown(139, 39), 0);
  EXPECT_EQ(setbob(4, 99), 0);
  EXPECT_EQ(screenswap(), 0);
}

// ---------------------------------------------------------------- counts and queries

class SpriteTableTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    openMode(320, 240, ImageMode{32, 1});
    ASSERT_EQ(load("odd.png", 1), 1);
  }
};

TEST_F(SpriteTableTest, QueriesGiveBackThePlacedPosition) {
  hotspot(1, 1, 1);
  EXPECT_EQ(sprite(3, 100, 100, 1), 0);
  EXPECT_EQ(SDLspritex[3], 85);
  EXPECT_EQ(xsprite(3), 100);
  EXPECT_EQ(ysprite(3), 100);
  EXPECT_EQ(spritewidth(3), 31);
  EXPECT_EQ(spriteheight(3), 31);
  EXPECT_EQ(frsprite(3), 1);
  EXPECT_EQ(livesprite(3), 1);
  EXPECT_EQ(bob(3, 50, 60, 1), 0);
  EXPECT_EQ(SDLbobx[3], 35);
  EXPECT_EQ(xbob(3), 50);
  EXPECT_EQ(ybob(3), 60);
  EXPECT_EQ(bobwidth(3), 31);
  EXPECT_EQ(frbob(3), 1);
  EXPECT_EQ(livebob(3), 1);
  // A picture deleted since has no size.
  deleteimage(1);
  EXPECT_EQ(spritewidth(3), 0);
  EXPECT_EQ(bobheight(3), 0);
  EXPECT_EQ(deletesprite(3), 0);
  EXPECT_EQ(xsprite(3), 0);
  EXPECT_EQ(frsprite(3), -1);
  EXPECT_EQ(livesprite(3), 0);
}

TEST_F(SpriteTableTest, CountsGrowAndShrink) {
  EXPECT_EQ(lastsprite(), 0);
  sprite(5, 0, 0, 1);
  EXPECT_EQ(lastsprite(), 5);
  deletesprite(5);
  EXPECT_EQ(lastsprite(), 0);
  EXPECT_EQ(SDLlastsprite, 0);
  sprite(2, 0, 0, 1);
  sprite(9, 0, 0, 1);
  spritez(9, 0);
  deletesprite(9);
  EXPECT_EQ(lastsprite(), 2);
  for (int j = 0; j < 10; j++) EXPECT_EQ(SDLspritez[j], j) << j;
  bob(1023, 0, 0, 1);
  EXPECT_EQ(lastbob(), 1023);
  bob(4, 0, 0, 1);
  deletebob(1023);
  EXPECT_EQ(lastbob(), 4);
}

TEST_F(SpriteTableTest, NumbersOutsideTheTablesFail) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(sprite(1024, 0, 0, 1), -1);
  EXPECT_EQ(sprite(0, 0, 0, 9), -1);
  EXPECT_EQ(sprite(0, 0, 0, -1), -1);
  EXPECT_EQ(deletesprite(-1), -1);
  EXPECT_EQ(xsprite(1024), -1);
  EXPECT_EQ(spriteheight(-5), -1);
  EXPECT_EQ(spritehit(2000, -1), -1);
  EXPECT_EQ(spritehit(1, 1024), -1);
  EXPECT_EQ(bob(-1, 0, 0, 1), -1);
  EXPECT_EQ(bob(0, 0, 0, 70000), -1);
  EXPECT_EQ(setbob(1024, 0), -1);
  EXPECT_EQ(deletebob(1024), -1);
  EXPECT_EQ(ybob(1024), -1);
  EXPECT_EQ(bobhit(1024, -1), -1);
  EXPECT_EQ(bobhit(1, -2), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - sprite: 1024 is an invalid sprite number"
            "VODizadad error - sprite: image slot 9 is empty"
            "VODizadad error - sprite: image slot -1 is empty"
            "VODizadad error - deleteSprite: -1 is an invalid sprite number"
            "VODizadad error - spriteX: 1024 is an invalid sprite number "
            "VODizadad error - spriteHeight: -5 is an invalid sprite number "
            "VODizadad error - spriteHit: 2000 is an invalid sprite number "
            "VODizadad error - spriteHit: collision target sprite 1024 is an invalid sprite number "
            "VODizadad error - bob: invalid bob number"
            "VODizadad error - bob: image slot 70000 is empty"
            "VODizadad error - setBob: invalid bob number"
            "VODizadad error - deleteBob: 1024 is an invalid bob number"
            "VODizadad error - bobY: 1024 is an invalid bob number"
            "VODizadad error - bobHit: 1024 is an invalid bob number"
            "VODizadad error - bobHit: collision target bob -2 is an invalid bob number");
  EXPECT_EQ(spritez(1024, 0), -1);
  EXPECT_EQ(bobz(-1, -1), -1);
}

// ---------------------------------------------------------------- collisions

class HitTest : public PictureTest, public testing::WithParamInterface<ImageMode> {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    openMode(160, 120, GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Modes, HitTest,
                         testing::Values(ImageMode{32, 1}, ImageMode{32, 0}, ImageMode{8, 1},
                                         ImageMode{8, 0}),
                         modeName);

TEST_P(HitTest, BoxThenPixelsOfTheFirstCandidate) {
  int block = load("block.png"), ring = load("ring.png"), dot = load("dot.png");
  struct Case {
    const char *what;
    int bx, by, image, expect;
  } cases[] = {
      {"overlapping pixels", 4, 4, block, 1},
      {"far apart", 100, 100, block, 0},
      {"edges shared", 8, 0, block, 0},
      {"corners shared", 8, 8, block, 0},
      {"transparent corner only", -7, -7, block, 0},
      {"ring around the dot", 0, 0, ring, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    sprite(5, 0, 0, c.image == ring ? dot : block);
    sprite(1, c.bx, c.by, c.image);
    EXPECT_EQ(spritehit(5, -1), c.expect);
    EXPECT_EQ(spritehit(5, 1), c.expect);
    bob(5, 0, 0, c.image == ring ? dot : block);
    bob(1, c.bx, c.by, c.image);
    EXPECT_EQ(bobhit(5, -1), c.expect);
    EXPECT_EQ(bobhit(5, 1), c.expect);
  }
  // Only the first candidate in number order counts.
  sprite(5, 0, 0, dot);
  sprite(1, 0, 0, ring);
  sprite(2, 0, 0, block);
  EXPECT_EQ(spritehit(5, -1), 0);
  EXPECT_EQ(spritehit(5, 2), 1);
  deletesprite(1);
  EXPECT_EQ(spritehit(5, -1), 1);
  EXPECT_EQ(spritehit(5, 1), 0);  // a target that is not live
  EXPECT_EQ(spritehit(2, 5), 1);
}

TEST_P(HitTest, GlobalColourLeavesTransparentPixelsOut) {
  setcolorkey(0xff00ff);
  int ring = load("ring.png"), dot = load("dot.png");
  sprite(1, 0, 0, dot);
  sprite(2, 0, 0, ring);
  EXPECT_EQ(spritehit(1, 2), 0);
  EXPECT_EQ(spritehit(2, 1), 0);
  sprite(2, -3, -3, ring);
  EXPECT_EQ(spritehit(1, 2), 1);
}

}  // namespace
