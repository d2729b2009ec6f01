// Screens and compositing, read back from the display surface: drawing
// order, viewports and offsets, transparent and foreground screens, clones,
// the direct screen, copies, fades, the swap's re-entry guard and cursors,
// and the display routines (modes, fallback, frame handshake, event pump).
#include <chrono>
#include <cstring>

#include "engine_fixture.h"
#include "mouse.h"
#include "print_screen.h"
#include "sprite.h"

namespace {

// Draws through the engine's global functions and checks the outcome in three places: pixels,
// global tables such as SDLscreen and SDLscreen_z, and the exact text sent to stderr. A typical
// test paints the current screen with ink and bar, calls screenswap to compose the screens onto
// the display, then reads displayColour; point and getpixel read a screen's own surface instead.
// Opening or cloning a screen makes it current, so the drawing that follows lands there.
// ScreenTest starts from a 160 x 120 display, while the DisplayTest and StartupTest aliases leave
// that to each test. Fades advance in autotimer, which runFor and runWhile keep calling.
class ScreenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    openDisplay(160, 120, 32);
  }
  // Fill the current screen with one colour.
  static void fill(int colour) {
    ink(colour);
    // The far corner lies well outside the screens opened here, so one call covers whichever is
    // current and relies on bar to clip.
    bar(0, 0, 10000, 10000);
  }
};

TEST_F(ScreenTest, StartsWithScreenZeroOnly) {
  EXPECT_EQ(lastscreen(), 0);
  // A position of -1 asks for the current one instead of moving the screen. The same convention
  // returns the current value from screen, dualplayfield, autoback, fps and screenfade.
  EXPECT_EQ(screenz(0, -1), 0);
  EXPECT_EQ(screen(-1), 0);
  EXPECT_EQ(screenwidth(), 160);
  EXPECT_EQ(wscreenrect(), 160);
  EXPECT_EQ(SDLscreen_live[0], 1);
}

TEST_F(ScreenTest, OpeningScreenThreeFirstMakesItTheLast) {
  EXPECT_EQ(screenopen(3, 50, 40, 0, 0, 50, 40, 0), 0);
  EXPECT_EQ(lastscreen(), 3);
  EXPECT_EQ(screen(-1), 3);
  // Screens 1 and 2 hold order positions but are never drawn.
  EXPECT_EQ(screenz(2, -1), 2);
  EXPECT_EQ(screenswap(), 0);
  EXPECT_EQ(screen(2), -1);
  EXPECT_EQ(error_type, 1);
  EXPECT_STREQ(error_description, "VODizadad error - screen: screen does not exist ");
}

TEST_F(ScreenTest, ScreenEightNeverRaisesTheLastScreenPastEight) {
  EXPECT_EQ(screenopen(8, 20, 20, 0, 0, 20, 20, 0), 0);
  // SDLlastscreen stops at 8 and lastscreen reports one less, so with screen 8 open the answer is
  // still 7.
  EXPECT_EQ(SDLlastscreen, 8);
  EXPECT_EQ(lastscreen(), 7);
  testing::internal::CaptureStderr();
  EXPECT_EQ(screenopen(9, 20, 20, 0, 0, 20, 20, 0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - screenOpen: 9 is an invalid screen number. Valid screens range "
            "from 0 to 8: ");
}

TEST_F(ScreenTest, ScreenzMovesWithinTheUsedPositions) {
  screenopen(1, 10, 10, 0, 0, 10, 10, 0);
  screenopen(2, 10, 10, 0, 0, 10, 10, 0);
  screenopen(3, 10, 10, 0, 0, 10, 10, 0);
  // Positions count from the bottom. With screens 0 to 3 open, 100 is held to the top position 3,
  // which turns the order 0,1,2,3 into 1,2,3,0. Moving 0 to position 1 below then gives 1,0,2,3.
  EXPECT_EQ(screenz(0, 100), 0);
  EXPECT_EQ(screenz(0, -1), 3);
  EXPECT_EQ(SDLscreen_z[0], 1);
  EXPECT_EQ(SDLscreen_z[2], 3);
  EXPECT_EQ(screenz(0, 1), 0);
  EXPECT_EQ(SDLscreen_z[0], 1);
  EXPECT_EQ(SDLscreen_z[1], 0);
  EXPECT_EQ(SDLscreen_z[2], 2);
  // Screen 5 is not open, so even the query fails.
  EXPECT_EQ(screenz(5, -1), -1);
  EXPECT_EQ(screenz(3, -50), 0);  // below -1: the bottom
  EXPECT_EQ(SDLscreen_z[0], 3);
  // The move shuffles only the used positions: the table's last entry still holds screen 8, so the
  // order stays a complete list of screen numbers.
  EXPECT_EQ(SDLscreen_z[SCREENS - 1], 8);
}

TEST_F(ScreenTest, CompositingFollowsTheDrawingOrderAndViewports) {
  fill(0xff0000);
  // The surface is 40 x 40 but its viewport is 30 x 30 at (10, 20), so it covers display columns
  // 10 to 39 and rows 20 to 49. The probes below sit on both sides of those edges.
  screenopen(1, 40, 40, 10, 20, 30, 30, 0);
  fill(0x00ff00);
  ASSERT_EQ(screenswap(), 0);
  EXPECT_EQ(displayColour(5, 5), 0xff0000);
  EXPECT_EQ(displayColour(10, 20), 0x00ff00);
  EXPECT_EQ(displayColour(39, 49), 0x00ff00);
  EXPECT_EQ(displayColour(40, 49), 0xff0000);  // viewport is 30 wide
  EXPECT_EQ(displayColour(39, 50), 0xff0000);
  // Screen 1 under screen 0 is hidden.
  screenz(1, 0);
  screenswap();
  EXPECT_EQ(displayColour(15, 25), 0xff0000);
}

TEST_F(ScreenTest, OffsetsScrollAndAreClamped) {
  fill(0);
  screenopen(1, 100, 100, 0, 0, 20, 20, 0);
  ink(0xffffff);
  dot(50, 60);
  // The offset is the surface point shown at the viewport's corner: the dot at (50, 60) appears at
  // 50 - 45 = 5 across and 60 - 50 = 10 down.
  EXPECT_EQ(offset(45, 50), 0);
  screenswap();
  EXPECT_EQ(displayColour(5, 10), 0xffffff);
  // Both values are out of range: -5 rises to 0, and 1000 drops to the last offset that still
  // fills the viewport, 100 - 20 = 80.
  offset(-5, 1000);
  EXPECT_EQ(xoffset(), 0);
  EXPECT_EQ(yoffset(), 80);
  // A viewport wider than the surface gives a negative offset.
  screenrect(0, 0, 120, 20, 0);
  // The upper limit is surface width less viewport width, 100 - 120 = -20, and it wins over the
  // requested 0.
  offset(0, 0);
  EXPECT_EQ(xoffset(), -20);
  EXPECT_EQ(xscreenrect(), 0);
  EXPECT_EQ(wscreenrect(), 120);
}

TEST_F(ScreenTest, TransparentScreenShowsWhatIsBelowThroughZero) {
  fill(0x0000ff);
  // The last argument selects the kind of screen: 0 is ordinary, 1 foreground and 2 transparent.
  // Pixels never drawn on this one hold colour 0, so only the 10 x 10 bar hides the blue below.
  screenopen(1, 160, 120, 0, 0, 160, 120, 2);
  ink(0xffff00);
  bar(0, 0, 9, 9);
  screenswap();
  EXPECT_EQ(displayColour(5, 5), 0xffff00);
  EXPECT_EQ(displayColour(50, 50), 0x0000ff);
}

TEST_F(ScreenTest, ForegroundScreensNeedDualPlayfield) {
  fill(0x0000ff);
  screenopen(1, 20, 20, 0, 0, 20, 20, 1);
  fill(0x00ff00);
  screenswap();
  EXPECT_EQ(displayColour(5, 5), 0x0000ff);
  // The setter returns 0 for success, not the new state; the query on the next line confirms the
  // change. Until this call the foreground screen is left out of the composite altogether.
  EXPECT_EQ(dualplayfield(1), 0);
  EXPECT_EQ(dualplayfield(-1), 1);
  screenswap();
  EXPECT_EQ(displayColour(5, 5), 0x00ff00);
  // Drawn above the sprites: a sprite pass leaves it on top.
  solidImage(9, 40, 40, 0xff00ff);
  // The 40 x 40 sprite overlaps the whole 20 x 20 foreground screen, so (5, 5) shows which one is
  // on top and (30, 30) proves that the sprite was drawn at all.
  ASSERT_EQ(sprite(1, 0, 0, 9), 0);
  screenswap();
  EXPECT_EQ(displayColour(5, 5), 0x00ff00);
  EXPECT_EQ(displayColour(30, 30), 0xff00ff);
}

TEST_F(ScreenTest, ClosingTheOnlyScreenFails) {
  // googletest allows a single stderr capture at a time, so each one must be ended by
  // GetCapturedStderr before the next begins.
  testing::internal::CaptureStderr();
  EXPECT_EQ(screenclose(0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - screenClose: can't close screen 0, surface in use ");
  EXPECT_NE(SDLscreen[0], nullptr);
  screenopen(2, 10, 10, 0, 0, 10, 10, 0);
  EXPECT_EQ(screenclose(2), 0);
  // Screen 2 was current when it closed, so the current screen has to fall back to one that is
  // still open.
  EXPECT_EQ(screen(-1), 0);
  EXPECT_EQ(SDLscreen[2], nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(screenclose(2), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - screenClose: screen 2 not yet opened ");
  EXPECT_EQ(screenclose(42), -1);
}

TEST_F(ScreenTest, ClonesShareTheSurfaceSafely) {
  screenopen(1, 50, 50, 0, 0, 50, 50, 0);
  // The arguments are the new number, the source, then the viewport. Both table entries point to
  // the same surface, so the dot drawn through screen 2 is read back through screen 1, and the
  // viewport at x = 60 shows its column 3 at display column 63.
  EXPECT_EQ(screenclone(2, 1, 60, 0, 50, 50, 0), 0);
  EXPECT_EQ(SDLscreen[2], SDLscreen[1]);
  EXPECT_EQ(screen(-1), 2);
  ink(0xffffff);
  dot(3, 3);
  screen(1);
  EXPECT_EQ(point(3, 3), 0xffffff);
  screenswap();
  EXPECT_EQ(displayColour(63, 3), 0xffffff);
  // Closing the source leaves the clone on a live surface (ASan checks).
  screen(0);
  EXPECT_EQ(screenclose(1), 0);
  screen(2);
  EXPECT_EQ(point(3, 3), 0xffffff);
  screenswap();
  EXPECT_EQ(displayColour(63, 3), 0xffffff);
  // Re-cloning onto an open screen releases what it held.
  EXPECT_EQ(screenclone(2, 0, 0, 0, 10, 10, 0), 0);
  EXPECT_EQ(SDLscreen[2], SDLscreen[0]);
  testing::internal::CaptureStderr();
  EXPECT_EQ(screenclone(3, 6, 0, 0, 10, 10, 0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - screenClone: screen 6 not yet opened ");
}

TEST_F(ScreenTest, DirectScreenDrawsOnTheDisplay) {
  EXPECT_EQ(directscreen(), 0);
  EXPECT_EQ(SDLscreen[0], SDLdisplay);
  // SDLscreen_live is -1 when the slot is the display itself, 1 for an ordinary screen and 0 when
  // nothing is open. The swap has to tell these apart, or it would composite the display onto
  // itself.
  EXPECT_EQ(SDLscreen_live[0], -1);
  ink(0x00ffff);
  dot(7, 7);
  EXPECT_EQ(displayColour(7, 7), 0x00ffff);
  screenswap();  // not composited: nothing covers it
  EXPECT_EQ(displayColour(7, 7), 0x00ffff);
  // A new display replaces it with an ordinary screen again.
  openDisplay(80, 60, 32);
  EXPECT_EQ(SDLscreen_live[0], 1);
  EXPECT_NE(SDLscreen[0], SDLdisplay);
}

TEST_F(ScreenTest, ScreenCopyBlitsBetweenScreens) {
  screenopen(1, 30, 30, 0, 0, 30, 30, 0);
  ink(0xff00ff);
  bar(0, 0, 4, 4);
  // The order is source screen, x, y, width, height, then destination screen, x, y. Five pixels
  // from 100 end at 104, which is why 105 still reads 0.
  EXPECT_EQ(screencopy(1, 0, 0, 5, 5, 0, 100, 100), 0);
  screen(0);
  EXPECT_EQ(point(100, 100), 0xff00ff);
  EXPECT_EQ(point(104, 104), 0xff00ff);
  EXPECT_EQ(point(105, 104), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(screencopy(5, 0, 0, 5, 5, 0, 0, 0), -1);
  EXPECT_EQ(screencopy(1, 0, 0, 5, 5, 9, 0, 0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - screenCopy: source screen 5 does not exist "
            "VODizadad error - screenCopy: destination screen 9 does not exist ");
}

TEST_F(ScreenTest, ClsFillsWithThePaperColourAndHomesTheCursor) {
  stx[0] = 4;
  sty[0] = 2;
  paper_color = 0x336699;
  EXPECT_EQ(cls(), 0);
  EXPECT_EQ(point(0, 0), 0x336699);
  EXPECT_EQ(point(159, 119), 0x336699);
  EXPECT_EQ(stx[0], 0);
  EXPECT_EQ(sty[0], 0);
}

TEST_F(ScreenTest, ScreenAlphaBlendsOverTheScreensBelow) {
  fill(0);
  screenopen(1, 20, 20, 0, 0, 20, 20, 0);
  fill(0xffffff);
  // 384 is reduced to its low eight bits, 128, rather than limited to 255. White at 128 over black
  // gives about 128 per channel, and the tolerance of 2 leaves room for rounding in the blend.
  EXPECT_EQ(screenalpha(1, 128 + 256), 0);
  screenswap();
  int c = displayColour(5, 5);
  EXPECT_NEAR((c >> 16) & 255, 128, 2);
  EXPECT_EQ(screenalpha(6, 10), -1);
  EXPECT_EQ(screenalpha(-3, 10), -1);
}

TEST_F(ScreenTest, LockAndUnlockCheckTheScreen) {
  EXPECT_EQ(screenlock(0), 0);
  EXPECT_EQ(screenunlock(0), 0);
  EXPECT_EQ(screenlock(4), -1);
  EXPECT_EQ(screenunlock(99), -1);
}

// The fade runs from the periodic step; drive it for a while.
static void runFor(int ms) {
  Uint32 end = SDL_GetTicks() + (Uint32)ms;
  while (SDL_GetTicks() < end) {
    // Time is measured by the clock, not by the number of steps, so a slow machine makes fewer
    // calls in the same period. The delay after it keeps the loop from using a whole processor.
    autotimer();
    SDL_Delay(1);
  }
}

// Drive the periodic step until `busy` reads 0, for at most `limit` ms: a
// loaded machine may take longer than the effect's own duration.
template <typename F>
static void runWhile(F busy, int limit = 5000) {
  // The deadline bounds a fade that never ends: the loop gives up and the caller's next check
  // fails, instead of the test hanging.
  Uint32 end = SDL_GetTicks() + (Uint32)limit;
  while (busy() && SDL_GetTicks() < end) runFor(10);
}

// The halfway pictures are read from long effects, so that a stalled test
// still finds them under way; the end is then reached by a short effect.
TEST_F(ScreenTest, FadeOutReachesBlack) {
  fill(0xffffff);
  EXPECT_EQ(screenfade(0, 10), 0);
  EXPECT_EQ(screenfade(0, -1), 1);
  // The long fade must have left 255 by now without having reached 0. Both bounds are needed: one
  // catches a fade that never starts, the other one that jumps straight to its end.
  runFor(400);
  int mid = point(10, 10);
  EXPECT_LT(mid & 255, 255);
  EXPECT_GT(mid & 255, 0);
  EXPECT_EQ(screenfade(0, -1), 1);
  // A new fade may be started over one that is still running and takes its place, so the test
  // needn't wait for the long one.
  EXPECT_EQ(screenfade(0, 1), 0);
  runWhile([] { return screenfade(0, -1); });
  EXPECT_EQ(screenfade(0, -1), 0);
  EXPECT_EQ(point(10, 10), 0);
  EXPECT_EQ(displayColour(10, 10), 0);
  EXPECT_EQ(fadedelay[0], 0u);
  testing::internal::CaptureStderr();
  EXPECT_EQ(screenfade(5, 1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - screenFadeOut: Screen 5 does not exist");
}

TEST_F(ScreenTest, FadeInAndCrossFadeReachTheImage) {
  solidImage(7, 160, 120, 0x00c800);

  testing::internal::CaptureStderr();
  EXPECT_EQ(screenfadein(0, 3, 1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - screenFadeIn: image slot 3 is empty");
  // A duration of 0 is accepted here and finishes within the next periodic steps; the call with
  // -1, -1 then reports that no fade is running.
  EXPECT_EQ(screenfadein(0, 7, 0), 0);
  runFor(30);
  EXPECT_EQ(screenfadein(0, -1, -1), 0);
  EXPECT_EQ(point(3, 3), 0x00c800);

  fill(0xff0000);
  EXPECT_EQ(screencrossfade(0, 7, 10), 0);
  EXPECT_EQ(screencrossfade(0, -1, -1), 1);
  runFor(450);
  // The screen goes from pure red 0xff0000 to pure green 0x00c800. Green is 0 at the start and red
  // is 0 at the end, so both can be above 0 only while the two are being mixed.
  int mid = point(3, 3);
  EXPECT_GT((mid >> 16) & 255, 0);
  EXPECT_GT((mid >> 8) & 255, 0);
  EXPECT_EQ(screencrossfade(0, -1, -1), 1);
  EXPECT_EQ(screencrossfade(0, 7, 1), 0);
  runWhile([] { return screencrossfade(0, -1, -1); });
  EXPECT_EQ(screencrossfade(0, -1, -1), 0);
  EXPECT_EQ(point(3, 3), 0x00c800);
  // Deleting the slot while a fade holds its picture is safe.
  EXPECT_EQ(screencrossfade(0, 7, 1), 0);
  runFor(30);
  EXPECT_EQ(deleteimage(7), 0);
  runWhile([] { return screencrossfade(0, -1, -1); });
  EXPECT_EQ(screencrossfade(0, -1, -1), 0);
}

TEST_F(ScreenTest, CrossFadeChecksItsArguments) {
  solidImage(1, 10, 10, 0xffffff);
  testing::internal::CaptureStderr();
  // Unlike screenfadein, a cross fade refuses a zero duration as well as a negative one. The pair
  // -1, -1 used elsewhere is the status query, not a duration.
  EXPECT_EQ(screencrossfade(0, 1, 0), -1);
  EXPECT_EQ(screencrossfade(0, 1, -4), -1);
  EXPECT_EQ(screencrossfade(6, 1, 2), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - screenCrossFade: 0 is not a valid fade duration value"
            "VODizadad error - screenCrossFade: -4 is not a valid fade duration value"
            "VODizadad error - screenCrossFade: screen 6 does not exist");
}

TEST_F(ScreenTest, ClosingAFadingScreenStopsTheFade) {
  screenopen(1, 40, 40, 0, 0, 40, 40, 0);
  fill(0xffffff);
  screenfade(1, 2);
  runFor(30);
  screen(0);
  // Closing must also drop the fade's flag and its working surface. Otherwise the next autotimer
  // call would step a fade whose screen is gone.
  EXPECT_EQ(screenclose(1), 0);
  EXPECT_EQ(fadeflag[1], 0);
  runFor(30);  // nothing left to step (ASan checks)
  EXPECT_EQ(p_surf_screen[1], nullptr);
}

TEST_F(ScreenTest, ReenteredSwapOnlyRestoresCursors) {
  fill(0x00ff00);
  // vbl at -1 marks a swap in progress. A second call then returns 0 without compositing and
  // leaves the mark for the outer swap to clear.
  vbl = -1;
  EXPECT_EQ(screenswap(), 0);
  EXPECT_EQ(displayColour(1, 1), 0);  // nothing was composited
  EXPECT_EQ(vbl, -1);
  vbl = 0;
  EXPECT_EQ(screenswap(), 0);
  EXPECT_EQ(displayColour(1, 1), 0x00ff00);
}

TEST_F(ScreenTest, SwapRunsItsStepsInOrder) {
  fill(0x000000);
  // Bob (red) below sprite 1 (green) below sprite 0 (blue), all overlapping.
  solidImage(1, 20, 20, 0xff0000);
  solidImage(2, 20, 20, 0x00ff00);
  solidImage(3, 20, 20, 0x0000ff);
  // The three 20-pixel pictures start at x = 0, 10 and 20, so x = 15 is shared by the bob and
  // sprite 1, and x = 25 by both sprites. The lower sprite number ends up on top.
  ASSERT_EQ(bob(0, 0, 0, 1), 0);
  ASSERT_EQ(sprite(1, 10, 0, 2), 0);
  ASSERT_EQ(sprite(0, 20, 0, 3), 0);
  EXPECT_EQ(screenswap(), 0);
  EXPECT_EQ(displayColour(5, 5), 0xff0000);
  EXPECT_EQ(displayColour(15, 5), 0x00ff00);
  EXPECT_EQ(displayColour(25, 5), 0x0000ff);
  EXPECT_EQ(displayColour(35, 5), 0x0000ff);
  // The bob was erased from its screen after the flip.
  EXPECT_EQ(point(5, 5), 0);
  EXPECT_EQ(vbl, 0);
  // A bob whose picture is gone fails the swap and frees the guard.
  deleteimage(1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(screenswap(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "VODizadad error: bob image does not exist");
  // The failure path has to reset the guard too: left at -1, later swaps would return 0 and draw
  // nothing.
  EXPECT_EQ(vbl, 0);
  EXPECT_EQ(point(5, 5), 0);
}

TEST_F(ScreenTest, CursorIsShownButNeverLeftInTheScreen) {
  fill(0x000080);
  ink(0xffffff);
  bar(9, 13, 12, 20);  // something under the cursor cell (column 1, row 1)
  SDL_Surface *frames[16];
  for (int k = 0; k < 16; k++) {
    frames[k] = SDL_CreateRGBSurface(SDL_SWSURFACE, 10, 13, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_FillRect(frames[k], nullptr, 0);
    SDL_Rect underline = {0, 12, 8, 1};
    SDL_FillRect(frames[k], &underline, 0xffff00);
    // Keying out colour 0 leaves only the underline visible, so the white bar must still show
    // through the rest of the cell. Text row 1 starts at y = 13, which puts the underline, frame
    // row 12, at display row 25.
    SDL_SetColorKey(frames[k], SDL_SRCCOLORKEY, 0);
    SDLcursore[k] = frames[k];
  }
  std::vector<Uint32> before(160 * 120);
  for (int y = 0; y < 120; y++)
    for (int x = 0; x < 160; x++) before[y * 160 + x] = getpixel(current(), x, y);

  stx[0] = 1;
  sty[0] = 1;
  // The state steps through the swap: 1 asks for the cursor and becomes 2 once it is shown; 3 asks
  // for its removal and becomes 0.
  cursore_state[0] = 1;
  EXPECT_EQ(screenswap(), 0);
  EXPECT_EQ(cursore_state[0], 2);
  EXPECT_EQ(displayColour(9, 25), 0xffff00);  // the underline, on the display
  EXPECT_EQ(displayColour(9, 14), 0xffffff);
  EXPECT_EQ(cursore_anim[0], 1);
  for (int y = 0; y < 120; y++)
    for (int x = 0; x < 160; x++)
      ASSERT_EQ(getpixel(current(), x, y), before[y * 160 + x]) << x << "," << y;
  // Switched off: the save surface goes at the next swap.
  cursore_state[0] = 3;
  screenswap();
  EXPECT_EQ(cursore_state[0], 0);
  EXPECT_EQ(SDLcursore_preserve[0], nullptr);
  EXPECT_EQ(displayColour(9, 25), 0x000080);
  for (int k = 0; k < 16; k++) {
    // The table entry is cleared before its frame is freed, so the engine is never left with a
    // pointer to a released surface.
    SDLcursore[k] = nullptr;
    SDL_FreeSurface(frames[k]);
  }
}

TEST_F(ScreenTest, AutomaticRefreshAndPacedSwaps) {
  fill(0xffffff);
  EXPECT_EQ(autoback(-1), 0);
  EXPECT_EQ(autoback(10), 10);
  // No screenswap is called here: the white reaches the display only if autotimer does the
  // refresh.
  runFor(40);
  EXPECT_EQ(displayColour(0, 0), 0xffffff);
  // waitvbl returns once a refresh has completed.
  EXPECT_EQ(waitvbl(), 0);
  EXPECT_EQ(vbl, 0);
  // Paced: each swap waits for its slot.
  autoback(-20);
  // This first swap takes up the pacing, so the two that are timed each wait for a full 20 ms
  // slot. That makes about 40 ms; 35 allows for timer rounding and 200 for a loaded machine.
  screenswap();
  auto t0 = std::chrono::steady_clock::now();
  screenswap();
  screenswap();
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  EXPECT_GE(ms, 35);
  EXPECT_LT(ms, 200);
  autoback(0);
  EXPECT_EQ(waitvbl(), 0);  // no refresh to wait for
}

TEST_F(ScreenTest, FrameCounter) {
  EXPECT_EQ(fps(1), 0);
  EXPECT_EQ(fps(-1), 0);
  // The run lasts just over a second so that a full count is available. With at least 5 ms of
  // sleep per frame the rate can't go much past 200, hence the upper limit of 250.
  Uint32 end = SDL_GetTicks() + 1100;
  while (SDL_GetTicks() < end) {
    screenswap();
    SDL_Delay(5);
  }
  EXPECT_GT(fps(-1), 20);
  EXPECT_LT(fps(-1), 250);
  fps(0);
}

// Eight full screens at 640 x 480 x 32 against a plain copy of the same
// bytes: compositing must stay a fixed number of plain blits.
TEST_F(EngineTest, CompositingEightScreensCostsAboutAsMuchAsCopyingThem) {
  openDisplay(640, 480, 32);
  for (int n = 1; n < 8; n++) screenopen(n, 640, 480, 0, 0, 640, 480, 0);
  const size_t bytes = (size_t)640 * 480 * 4;
  std::vector<Uint8> from(bytes * 8, 1), to(bytes * 8);
  const int frames = 40;
  screenswap();
  auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; f++) screenswap();
  auto t1 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; f++) {
    // Changing a byte each time keeps the copies from being identical work that could be skipped.
    // One pass moves 8 x 1,228,800 bytes, the same amount as the eight 32-bit screens.
    from[f] = (Uint8)f;
    memcpy(to.data(), from.data(), bytes * 8);
  }
  auto t2 = std::chrono::steady_clock::now();
  double swap = std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
  double copy = std::chrono::duration<double, std::milli>(t2 - t1).count() / frames;
  printf("composite of 8 screens: %.3f ms, memcpy of the same bytes: %.3f ms, ratio %.2f\n", swap,
         copy, swap / copy);
  // Comparing a ratio rather than milliseconds lets the limit hold on fast and slow machines
  // alike.
  EXPECT_LT(swap / copy, 20.0);
}

typedef EngineTest DisplayTest;

TEST_F(DisplayTest, InvalidModeKeepsTheDisplay) {
  openDisplay(100, 80, 32);
  testing::internal::CaptureStderr();
  // The mode number is rejected before the display is touched, so the size and mode set by
  // openDisplay survive both calls.
  EXPECT_EQ(setdisplay(200, 200, 32, 4), -1);
  EXPECT_EQ(setdisplay(200, 200, 32, -1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - setDisplay: 4 is not a valid video mode "
            "VODizadad error - setDisplay: -1 is not a valid video mode ");
  EXPECT_EQ(displaymode(), 1);
  EXPECT_EQ(displaywidth(), 100);
  EXPECT_EQ(displayheight(), 80);
  EXPECT_STREQ(error_description, "VODizadad error - setDisplay: invalid video mode ");
}

TEST_F(DisplayTest, FailedRequestFallsBackToTheDefaultWindow) {
  testing::internal::CaptureStderr();
  // Here the mode number is valid but the size can't be opened. The call still returns -1, yet it
  // leaves a working 640 x 480 window with screen 0 and a refresh period of 25, so callers can go
  // on drawing.
  EXPECT_EQ(setdisplay(70000, 480, 32, 2), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("VODizadad error - setDisplay: Can't set video mode: 2 "), std::string::npos);
  EXPECT_EQ(displaywidth(), 640);
  EXPECT_EQ(displayheight(), 480);
  EXPECT_EQ(displaymode(), 1);
  EXPECT_EQ(SDLautoback, 25);
  EXPECT_NE(SDLscreen[0], nullptr);
}

TEST_F(DisplayTest, ModeSetsUpScreenZeroAndTheQueries) {
  ASSERT_EQ(setdisplay(120, 90, 16, 2), 0);
  EXPECT_EQ(displaymode(), 2);
  EXPECT_EQ(displaybpp(), 16);
  EXPECT_EQ(SDLscreen[0]->w, 120);
  EXPECT_EQ(SDLscreen_rect[0].h, 90);
  char *title = nullptr;
  EXPECT_EQ(caption(&title), 0);
  EXPECT_STREQ(title, "Ombrel");
  EXPECT_EQ(setcaption("Game"), 0);
  caption(&title);
  EXPECT_STREQ(title, "Game");
  EXPECT_EQ(setalphachannel(1), 0);
  EXPECT_EQ(setalphachannel(0), 1);
  setdisplay(120, 90, 32, 1);
  EXPECT_EQ(SDLnoAlphaChannel, 0);
}

TEST_F(DisplayTest, EightBitDisplayStillDrawsWhatWasAsked) {
  openDisplay(64, 48, 8);
  ink(0xff0000);
  bar(0, 0, 63, 47);
  screenswap();
  // At 8 bits a pixel is a palette index, not a colour, so expected values have to be mapped
  // through the display's format first.
  Uint32 red = SDL_MapRGB(SDLdisplay->format, 255, 0, 0);
  EXPECT_EQ(displayPixel(10, 10), red);
  // A 32-bit picture without alpha lands pixel for pixel, not as its first pixel.
  SDL_Surface *pic = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 1, 32, 0xff0000, 0xff00, 0xff, 0);
  for (int x = 0; x < 8; x++) putpixel32(pic, x, 0, x < 4 ? 0xff0000 : 0x0000ff);
  SDL_Rect to = {0, 5, 0, 0};
  blitSurface(pic, nullptr, current(), &to);
  Uint32 blue = SDL_MapRGB(SDLdisplay->format, 0, 0, 255);
  EXPECT_EQ(getpixel(current(), 0, 5), red);
  EXPECT_EQ(getpixel(current(), 7, 5), blue);
  // With a colour key the keyed pixels stay as they were.
  SDL_SetColorKey(pic, SDL_SRCCOLORKEY, 0x0000ff);
  // Row 6 is painted green first. Pixel 0 comes from the red half of the picture and is copied,
  // while pixel 7 comes from the keyed blue half and must remain green.
  ink(0x00ff00);
  bar(0, 6, 63, 6);
  to = SDL_Rect{0, 6, 0, 0};
  blitSurface(pic, nullptr, current(), &to);
  EXPECT_EQ(getpixel(current(), 0, 6), red);
  EXPECT_EQ(getpixel(current(), 7, 6), SDL_MapRGB(SDLdisplay->format, 0, 255, 0));
  SDL_FreeSurface(pic);
}

TEST_F(DisplayTest, KeyEventsSetTheLastKey) {
  openDisplay(32, 32, 32);
  struct Case {
    SDLKey sym;
    Uint16 unicode;
    int expected;
  } cases[] = {{SDLK_a, 'a', 'a'},      {SDLK_KP5, 0, '5'},      {SDLK_DELETE, 0, 127},
               {SDLK_KP_PERIOD, 0, 46}, {SDLK_KP_DIVIDE, 0, 47}, {SDLK_KP_ENTER, 0, 13},
               {SDLK_UP, 0, 0},         {SDLK_F5, 0, 0}};
  for (const Case &c : cases) {
    SDL_Event ev;
    memset(&ev, 0, sizeof ev);
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = c.sym;
    ev.key.keysym.unicode = c.unicode;
    SDL_PushEvent(&ev);
    // -5 is not among the expected results, so a case that expects 0, such as the up arrow, still
    // proves that the event was handled.
    lastkey = -5;
    getevent();
    EXPECT_EQ(lastkey, c.expected) << c.sym;
  }
  SDL_Event up;
  memset(&up, 0, sizeof up);
  up.type = SDL_KEYUP;
  SDL_PushEvent(&up);
  getevent();
  EXPECT_EQ(lastkey, 0);
}

// A key event through the queue, as the keyboard would send it.
void pushKey(SDLKey sym, bool down) {
  SDL_Event ev;
  memset(&ev, 0, sizeof ev);
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.sym = sym;
  SDL_PushEvent(&ev);
}

TEST_F(DisplayTest, OnlyLeftControlWithCStops) {
  openDisplay(32, 32, 32);
  // C is held down throughout. With right control stopkey returns 0; once left control replaces it
  // the same held C is enough, with no second press.
  pushKey(SDLK_RCTRL, true);
  pushKey(SDLK_c, true);
  EXPECT_EQ(stopkey(), 0);
  pushKey(SDLK_RCTRL, false);
  pushKey(SDLK_LCTRL, true);
  testing::internal::CaptureStderr();
  // The condition lasts as long as the keys are held: stopkey, screenswap and waitTime each return
  // -1 and print their own line, which gives the three repeats checked below.
  EXPECT_EQ(stopkey(), -1);
  EXPECT_EQ(screenswap(), -1);
  EXPECT_EQ(waitTime(50), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ctrl+c pressed by the user\nctrl+c pressed by the user\nctrl+c pressed by the user\n");
  EXPECT_EQ(error_type, 2);
  pushKey(SDLK_LCTRL, false);
  pushKey(SDLK_c, false);
  EXPECT_EQ(stopkey(), 0);
}

TEST_F(DisplayTest, WindowCloseEndsTheProgramWithStatusTwo) {
  openDisplay(32, 32, 32);
  // EXPECT_EXIT runs the block in a child process, so the exit caused by SDL_QUIT can be checked
  // without ending the test program.
  EXPECT_EXIT(
      {
        SDL_Event ev;
        memset(&ev, 0, sizeof ev);
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
        getevent();
      },
      ::testing::ExitedWithCode(2), "");
}

TEST_F(DisplayTest, WaitTimeWaitsAndKeepsTheRefreshGoing) {
  openDisplay(32, 32, 32);
  autoback(5);
  fps(1);
  Uint32 t0 = SDL_GetTicks();
  EXPECT_EQ(waitTime(60), 0);
  EXPECT_GE(SDL_GetTicks() - t0, 60u);
  // At a period of 5 ms, a 60 ms wait has room for about 12 refreshes. Asking for more than 3
  // proves that they went on during the wait and still passes on a busy machine.
  EXPECT_GT(SDLfps_count, 3);
  EXPECT_EQ(waitTime(-5), 0);
  fps(0);
}

}  // namespace

namespace {

typedef EngineTest StartupTest;

TEST_F(StartupTest, DefaultsOpenTheWindowAndTheLayersInOrder) {
  // Colour, image slot, colour key, update flags and a palette entry are all moved off their
  // defaults first, so the checks below show that initialize resets them rather than finding them
  // untouched.
  ink(0x123456);
  solidImage(4, 2, 2, 0xffffff);
  setcolorkey(0xff00ff);
  SDLupdatesprite = SDLupdatebob = 0;
  Palette[3] = 5;
  ASSERT_EQ(initialize(0, 0, 1), 0);
  // The tables start empty, and sprites and bobs are refreshed.
  EXPECT_EQ(imageexists(4), 0);
  EXPECT_EQ(colorkey, -1);
  EXPECT_EQ(SDLupdatesprite, 1);
  EXPECT_EQ(SDLupdatebob, 1);
  EXPECT_EQ(SDLspriteclip.w, 640);
  // The console font, the cursor frames and the system pointer.
  EXPECT_NE(SDLfont_mono['A'], nullptr);
  EXPECT_NE(SDLcursore[15], nullptr);
  EXPECT_EQ(mousepointer, 0);
  EXPECT_EQ(mousestate, 1);
  EXPECT_EQ(displaywidth(), 640);
  EXPECT_EQ(displayheight(), 480);
  EXPECT_EQ(displaymode(), 1);
  EXPECT_EQ(autoback(-1), 25);
  EXPECT_EQ(lastscreen(), 0);
  EXPECT_EQ(dualplayfield(-1), 0);
  EXPECT_EQ(Palette[3], 0xc0c0ff);
  EXPECT_EQ(SDLcol.r, 255);
  EXPECT_EQ(SDLcol.b, 255);
  EXPECT_EQ(error_type, 0);
  // The defaults can be applied again on a running engine: size, sprite clip and pointer follow
  // the new 320 x 200 full-screen mode.
  EXPECT_EQ(setdefaults(320, 200, 32, 0), 0);
  EXPECT_EQ(SDLspriteclip.w, 320);
  EXPECT_EQ(mousepointer, 1);  // full screen takes the built-in arrow
  EXPECT_EQ(mousestate, 1);
  EXPECT_EQ(displaywidth(), 320);
  EXPECT_EQ(displaymode(), 0);
  terminate();
}

TEST_F(StartupTest, WithoutDefaultsThereIsNoScreen) {
  // A third argument of 0 skips the font, the window and screen 0. Drawing and swapping must then
  // return 0 without touching a surface, since SDLscreen[0] is null.
  ASSERT_EQ(initialize(0, 0, 0), 0);
  EXPECT_EQ(SDLfont_mono['A'], nullptr);
  EXPECT_EQ(SDLscreen[0], nullptr);
  EXPECT_EQ(SDLscreen_live[0], 0);
  EXPECT_EQ(autoback(-1), 0);
  EXPECT_EQ(line(0, 0, 5, 5), 0);
  EXPECT_EQ(screenswap(), 0);
  terminate();
}

}  // namespace
