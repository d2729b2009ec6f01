// Image slots, read back from the screen they were pasted on: every format
// loaded, transparent colours (per picture and global), hotspots, the
// transforms, grab and paste, saving (read by another program), copies,
// alpha, zip members, and the failures of each routine.
#include <cstdio>
#include <vector>

#include "image_fixture.h"

namespace {

// Loads pictures into numbered slots, changes them with the image routines, pastes them on a
// screen of known colour and checks single pixels. A slot holds two surfaces: `pasteicon` shows
// the plain one and `pastebob` the one with a transparent colour, so many tests paste both and
// compare. `ImageTest` repeats its cases in several screen modes, while `SlotTest` covers slot
// numbering, files and error texts in one 32-bit mode. Error texts are read by capturing stderr
// around the failing calls, and each capture has to be collected before the next begins.
const int MAGENTA = 0xff00ff, RED = 0xff0000, GREEN = 0x00ff00, BLUE = 0x0000ff;

class ImageTest : public PictureTest, public testing::WithParamInterface<ImageMode> {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    openMode(160, 120, GetParam());
    // Blue lets a skipped pixel be told from a drawn black one; it has to follow `openMode`, which
    // provides the screen.
    fill(BLUE);
  }
};

INSTANTIATE_TEST_SUITE_P(Modes, ImageTest,
                         testing::Values(ImageMode{32, 1}, ImageMode{32, 0}, ImageMode{8, 1},
                                         ImageMode{8, 0}, ImageMode{16, 1}, ImageMode{24, 0}),
                         modeName);

TEST_P(ImageTest, LoadsEveryFormat) {
  for (const char *ext : {"png", "bmp", "gif", "tga", "jpg"}) {
    SCOPED_TRACE(ext);
    std::string name = std::string("blocks.") + ext;
    int n = load(name.c_str());
    ASSERT_GT(n, 0);
    EXPECT_EQ(imagewidth(n), 16);
    EXPECT_EQ(imageheight(n), 8);
    // Black makes the check at (16, 2) meaningful: it is the first column past the 16-pixel
    // picture and must stay untouched.
    fill(0);
    EXPECT_EQ(pasteicon(0, 0, n), 0);
    // JPEG is lossy: its colours only come near.
    int tolerance = ext[0] == 'j' ? 60 : 0;
    EXPECT_TRUE(near(point(2, 2), as(RED), tolerance)) << std::hex << point(2, 2);
    EXPECT_TRUE(near(point(13, 5), as(BLUE), tolerance)) << std::hex << point(13, 5);
    EXPECT_EQ(point(16, 2), 0);
    // Frees the slot, so each format starts from the same state.
    deleteimage(n);
  }
}

TEST_P(ImageTest, TopLeftColourOrGlobalColourIsTransparent) {
  int n = load("key.png");
  ASSERT_EQ(n, 1);
  EXPECT_EQ(pastebob(0, 0, n), 0);
  EXPECT_EQ(point(0, 0), as(BLUE));  // magenta, the top-left colour, is not drawn
  EXPECT_EQ(point(2, 2), as(RED));
  EXPECT_EQ(point(7, 0), as(GREEN));
  // Black inside the picture must be drawn over the blue screen; only the key colour is left out.
  EXPECT_EQ(point(3, 3), 0);
  EXPECT_EQ(pasteicon(20, 0, n), 0);
  EXPECT_EQ(point(20, 0), as(MAGENTA));  // the plain picture draws everything

  EXPECT_EQ(setcolorkey(GREEN), 0);
  // With green as the global key the roles swap: magenta at the top left is now drawn, and the
  // green corner at 40 + 7 = 47 lets the blue through.
  ASSERT_EQ(load("key.png"), 2);
  pastebob(40, 0, 2);
  EXPECT_EQ(point(40, 0), as(MAGENTA));
  EXPECT_EQ(point(47, 0), as(BLUE));
  EXPECT_EQ(point(42, 2), as(RED));
  // Pictures loaded before keep their own transparent colour.
  pastebob(60, 0, 1);
  EXPECT_EQ(point(60, 0), as(BLUE));
  EXPECT_EQ(point(67, 0), as(GREEN));
  // Back to per-picture colours for what is loaded next.
  setcolorkey(-1);
  ASSERT_EQ(load("key.png", 3), 3);
  pastebob(80, 0, 3);
  EXPECT_EQ(point(80, 0), as(BLUE));
}

TEST_P(ImageTest, TransparencyTheFileDeclaresIsKept) {
  // The GIF's transparent colour is magenta; its top-left pixel is too.
  int n = load("key.gif");
  ASSERT_GT(n, 0);
  pasteicon(0, 0, n);
  pastebob(20, 0, n);
  // Both pastes must leave the corner blue. This differs from the PNG above, whose plain picture
  // draws its magenta.
  for (int x : {0, 20}) {
    EXPECT_EQ(point(x, 0), as(BLUE));
    EXPECT_EQ(point(x + 2, 2), as(RED));
    EXPECT_EQ(point(x + 7, 0), as(GREEN));
  }
}

TEST_P(ImageTest, MirrorTwiceGivesTheOriginalAndTheNewCornerIsTransparent) {
  int n = load("key.png");
  auto snapshot = [n] {
    std::vector<int> out;
    // The surfaces are looked up in the tables on every call, so the snapshot stays valid even if
    // a transform puts new surfaces in the slot.
    for (SDL_Surface *s : {SDLimage[n], SDLimageCC[n]}) {
      for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) out.push_back(rawOf(s, x, y));
    }
    return out;
  };
  std::vector<int> before = snapshot();
  EXPECT_EQ(mirrorimage(n, 1, 0), 0);
  // The mirrored picture's transparent colour is its new top-left one,
  // green; magenta is drawn now.
  pastebob(0, 0, n);
  EXPECT_EQ(point(0, 0), as(BLUE));
  EXPECT_EQ(point(7, 0), as(MAGENTA));
  EXPECT_EQ(point(1, 1), as(MAGENTA));
  // The picture is 8 wide, so the black pixel at x = 3 moves to 7 - 3 = 4.
  EXPECT_EQ(point(4, 3), 0);
  EXPECT_EQ(mirrorimage(n, 1, 0), 0);
  EXPECT_EQ(snapshot(), before);
  // Flipping both ways twice must also cancel out, including the transparent colour, which is
  // magenta again below.
  EXPECT_EQ(mirrorimage(n, 1, 1), 0);
  EXPECT_EQ(mirrorimage(n, 1, 1), 0);
  fill(BLUE);
  pastebob(0, 0, n);
  EXPECT_EQ(point(0, 0), as(BLUE));
  EXPECT_EQ(point(7, 0), as(GREEN));
  EXPECT_EQ(point(3, 3), 0);
  EXPECT_EQ(mirrorimage(n, 0, 1), 0);
  fill(BLUE);
  pastebob(0, 0, n);
  // Only the rows are flipped here: green goes from (7,0) to (7,7) and black from (3,3) to (3,4).
  EXPECT_EQ(point(7, 7), as(GREEN));
  EXPECT_EQ(point(3, 4), 0);
}

TEST_P(ImageTest, ZoomChangesTheSizeAndKeepsTheTransparentColour) {
  int n = load("key.png");
  hotspot(n, 3, 4);
  EXPECT_EQ(zoomimage(n, 2, 3), 0);
  EXPECT_EQ(imagewidth(n), 16);
  EXPECT_EQ(imageheight(n), 24);
  EXPECT_EQ(SDL_hsx[n], 3);  // the hotspot stays
  // Pasting at the hotspot's own coordinates puts the picture's corner at (0, 0), so the points
  // below are picture coordinates.
  pastebob(3, 4, n);
  EXPECT_EQ(point(0, 0), as(BLUE));
  // Scaled by 2 and 3, pixel (5,7) comes from (5/2, 7/3) = (2,2), the red one, and (15,2) from
  // (7,0), the green one.
  EXPECT_EQ(point(5, 7), as(RED));
  EXPECT_EQ(point(15, 2), as(GREEN));
  // The factors apply to the current size, 16 by 24, not to the size in the file.
  EXPECT_EQ(zoomimage(n, 0.5, 0.25), 0);
  EXPECT_EQ(imagewidth(n), 8);
  EXPECT_EQ(imageheight(n), 6);
  // A size no surface can have fails and leaves the slot as it was.
  testing::internal::CaptureStderr();
  EXPECT_EQ(zoomimage(n, 1e9, 1), -1);
  // Searching backwards from position 0 can only match at the very start, so this tests the prefix
  // and leaves the rest of the message open.
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                "VODizadad error - zoomImage: image not found ", 0),
            0u);
  EXPECT_EQ(imagewidth(n), 8);
}

TEST_P(ImageTest, RotationLeavesTheCornersTransparent) {
  int n = load("square.png");
  EXPECT_EQ(rotateimage(n, 45), 0);
  int w = imagewidth(n), h = imageheight(n);
  EXPECT_GE(w, 28);
  EXPECT_LE(w, 30);
  pastebob(0, 0, n);
  // (3,3) lies inside the bounding box but outside the turned square: with a centre near 14, a
  // point is covered only if its x and y add up to about 14 or more, and 3 + 3 = 6.
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {3, 3}})
    EXPECT_EQ(point(x, y), as(BLUE)) << x << "," << y;
  EXPECT_EQ(point(w / 2, h / 2), as(RED));
  // The plain picture shows the transparent colour in its corners.
  pasteicon(80, 0, n);
  EXPECT_EQ(point(80, 0), as(MAGENTA));
  // Works on the picture already rotated, so the new width is compared with twice `w`, less 2
  // pixels for rounding.
  EXPECT_EQ(rotozoomimage(n, 0, 2), 0);
  EXPECT_GE(imagewidth(n), 2 * w - 2);
  testing::internal::CaptureStderr();
  EXPECT_EQ(rotateimage(9, 10), -1);
  EXPECT_EQ(rotozoomimage(9, 10, 2), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - rotateImage: image slot 9 is empty"
            "VODizadad error - rotoZoomImage: image slot 9 is empty");
  EXPECT_EQ(rotateimage(70000, 10), -1);
}

TEST_P(ImageTest, GrabThenPasteGivesTheSamePixels) {
  fill(0);
  ink(RED);
  bar(2, 2, 6, 8);
  ink(GREEN);
  dot(9, 0);
  EXPECT_EQ(grab(5, 0, 0, 10, 10), 0);
  EXPECT_EQ(imagewidth(5), 10);
  EXPECT_EQ(imageheight(5), 10);
  ink(BLUE);
  // A blue ground under both pastes shows which pixels the keyed picture leaves out.
  bar(50, 50, 90, 70);
  EXPECT_EQ(pasteicon(50, 50, 5), 0);
  EXPECT_EQ(pastebob(70, 50, 5), 0);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++) {
      EXPECT_EQ(point(50 + x, 50 + y), point(x, y)) << x << "," << y;
      // Black, the top-left colour, is left undrawn by the keyed picture.
      int under = point(x, y) == 0 ? as(BLUE) : point(x, y);
      EXPECT_EQ(point(70 + x, 50 + y), under) << x << "," << y;
    }
  // Partly outside the screen: what lies outside is black.
  EXPECT_EQ(grab(6, 155, 0, 10, 10), 0);
  // The screen is 160 wide, so a grab from x = 155 has columns 0 to 4 on it and 5 to 9 beyond;
  // column 8 is one of the latter.
  EXPECT_EQ(colourOf(SDLimage[6], 8, 0), 0);
  EXPECT_EQ(grab(70000, 0, 0, 4, 4), -1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(grab(7, 0, 0, 0, 4), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                "VODizadad error - grab: CreateRGBSurface failed: ", 0),
            0u);
  EXPECT_EQ(imageexists(7), 0);
  // The slot is emptied before the new picture is made, so a failed grab
  // leaves no old picture behind.
  testing::internal::CaptureStderr();
  EXPECT_EQ(grab(5, 0, 0, 4, -1), -1);
  // The text is not checked, but the capture must still be ended, because googletest allows only
  // one at a time.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(imageexists(5), 0);
}

TEST_P(ImageTest, CopiesAreVisibleAndKeepTheTransparentColour) {
  int n = load("key.png");
  hotspot(n, 2, 2);
  EXPECT_EQ(copyimage(n, 4), 0);
  EXPECT_EQ(SDL_hsx[4], 0);  // the hotspot is not copied
  pasteicon(0, 0, 4);
  EXPECT_EQ(point(0, 0), as(MAGENTA));
  EXPECT_EQ(point(2, 2), as(RED));
  pastebob(10, 0, 4);
  EXPECT_EQ(point(10, 0), as(BLUE));
  EXPECT_EQ(point(17, 0), as(GREEN));
  EXPECT_EQ(point(12, 2), as(RED));
  // Onto itself, and onto an occupied slot.
  hotspot(n, 0, 0);
  // Copying a slot onto itself must not free the picture before it is read. The result is copied
  // back to `n` and pasted to show that it survived.
  EXPECT_EQ(copyimage(4, 4), 0);
  EXPECT_EQ(copyimage(4, n), 0);
  // The earlier hotspot (2, 2) is the shorthand for the far corner, here (8, 8), and would move
  // this paste to (12, -8). It was set to 0, 0 above to keep the corner at (20, 0).
  pastebob(20, 0, n);
  EXPECT_EQ(point(20, 0), as(BLUE));
  EXPECT_EQ(point(22, 2), as(RED));
  EXPECT_EQ(copyimage(-1, 2), -1);
  EXPECT_EQ(copyimage(1, 65536), -1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(copyimage(9, 2), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - copyImage: source image slot 9 is empty ");
}

TEST_P(ImageTest, AlphaBlendsEveryPicture) {
  int n = load("key.png");
  fill(0);
  EXPECT_EQ(setalpha(n, 128), 0);
  pasteicon(0, 0, n);
  pastebob(20, 0, n);
  // Shifting by 16 leaves the red part. The bounds around the expected half, about 128, are wide
  // enough for screens with few colour levels.
  int red = point(2, 2) >> 16;
  EXPECT_GT(red, 60);
  EXPECT_LT(red, 200);
  EXPECT_TRUE(near(point(22, 2), point(2, 2), 2));
  EXPECT_EQ(point(20, 0), 0);  // still transparent where it was
  // Full alpha must bring back the exact red, which shows that blending does not alter the stored
  // pixels.
  EXPECT_EQ(setalpha(n, 255), 0);
  pasteicon(40, 0, n);
  EXPECT_EQ(point(42, 2), as(RED));
  testing::internal::CaptureStderr();
  EXPECT_EQ(setalpha(8, 10), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - imageAlpha: image slot 8 is empty ");
}

TEST_P(ImageTest, FadeInReachesALoadedPicture) {
  int n = load("blocks.png");
  // Long effects for the halfway pictures: the steps a slow machine takes
  // meanwhile barely move them on.
  EXPECT_EQ(screenfadein(0, n, 20), 0);
  // Half way, the picture shows darkened.
  f_alpha[0] = 127;
  // Setting the progress by hand and running one step draws the halfway picture without waiting
  // for the clock.
  fadeStep(0);
  EXPECT_GT(point(2, 2) >> 16, 40);
  EXPECT_LT(point(2, 2) >> 16, 200);
  // Green and blue must stay 0: the fade darkens the red and adds no other colour.
  EXPECT_EQ(point(2, 2) & 0xffff, 0);
  EXPECT_EQ(screenfadein(0, n, 0), 0);
  // The loop below asks for the state with -1, -1 until the effect reports 0. The time limit turns
  // an effect that never ends into a failed check, not a hanging test.
  Uint32 t0 = SDL_GetTicks();
  while (screenfadein(0, -1, -1) && SDL_GetTicks() - t0 < 3000) waitTime(20);
  EXPECT_EQ(screenfadein(0, -1, -1), 0);
  EXPECT_EQ(point(2, 2), as(RED));
  EXPECT_EQ(point(13, 2), as(BLUE));
  fill(0);
  // Starts over a black screen, so halfway the red of the picture should be about half as bright.
  EXPECT_EQ(screencrossfade(0, n, 20), 0);
  // Half way, the picture is blended over what the screen held.
  f_alpha[0] = 127;
  crossfadeStep(0);
  int r = point(2, 2) >> 16;
  EXPECT_GT(r, 40);
  EXPECT_LT(r, 200);
  EXPECT_EQ(screencrossfade(0, n, 1), 0);
  t0 = SDL_GetTicks();
  while (screencrossfade(0, -1, -1) == 1 && SDL_GetTicks() - t0 < 5000) waitTime(20);
  EXPECT_EQ(screencrossfade(0, -1, -1), 0);
  EXPECT_EQ(point(2, 2), as(RED));
}

// ---------------------------------------------------------------- 32-bit only

class SlotTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    openMode(160, 120, ImageMode{32, 1});
    fill(BLUE);
  }
};

TEST_F(SlotTest, FreeSlotsAreChosenFromOneUp) {
  EXPECT_EQ(load("key.png"), 1);
  EXPECT_EQ(load("key.png"), 2);
  hotspot(1, 5, 5);
  EXPECT_EQ(load("odd.png", 1), 1);
  // Loading over an occupied slot must also clear the old picture's hotspot, set to 5, 5 just
  // before.
  EXPECT_EQ(SDL_hsx[1], 0);
  EXPECT_EQ(imagewidth(1), 31);
  EXPECT_EQ(getfreeimage(), 3);
  EXPECT_EQ(load("key.png", 65535), 65535);
  EXPECT_EQ(imageexists(65535), 1);
  EXPECT_EQ(deleteimage(1), 0);
  EXPECT_EQ(imageexists(1), 0);
  // Slot 2 is still taken, but the search returns the lowest free slot, not the one after the last
  // load.
  EXPECT_EQ(getfreeimage(), 1);
  // Slot 0 is only used when asked for.
  EXPECT_EQ(load("key.png", 0), 0);
  EXPECT_EQ(getfreeimage(), 1);
}

TEST_F(SlotTest, NoFreeSlotLeft) {
  // Every slot from 1 up shares one small picture (counted references).
  SDL_Surface *tiny = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xff0000, 0xff00, 0xff, 0);
  // Starts at 1 to leave slot 0 empty, which the search must not offer even when nothing else is
  // free.
  for (int n = 1; n < IMAGE_SLOTS; n++) {
    tiny->refcount++;  // one release per slot: both surfaces are the same
    setImageSurfaces(n, tiny, tiny);
  }
  EXPECT_EQ(getfreeimage(), -1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(load("key.png"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(load("key.png", 0), 0);  // slot 0 is still there when asked for
  // Makes 300 the only free slot from 1 up, so the next load has to find exactly that one.
  deleteimage(300);
  EXPECT_EQ(load("key.png"), 300);
  resetImages();
  // Only the reference held by this test may remain. A higher count means a slot was not released,
  // a lower one that some slot released the surface twice.
  EXPECT_EQ(tiny->refcount, 1);
  SDL_FreeSurface(tiny);
}

TEST_F(SlotTest, ResetEmptiesSlotsUpToTheHighestEverFilled) {
  // The reset walks only as far as the highest slot that held a picture:
  // the last slot, emptied and refilled lower, still counts.
  EXPECT_EQ(load("odd.png", 65535), 65535);
  // The shorthand 2, 2 stands for the far corner, so the stored hotspot is not 0 and the reset has
  // something to clear.
  EXPECT_EQ(hotspot(65535, 2, 2), 0);
  EXPECT_EQ(load("odd.png", 40), 40);
  EXPECT_EQ(hotspot(40, 1, 1), 0);
  EXPECT_EQ(deleteimage(65535), 0);
  EXPECT_EQ(load("odd.png", 65535), 65535);
  EXPECT_EQ(hotspot(65535, 3, 4), 0);
  resetImages();
  for (int n : {40, 65535}) {
    EXPECT_EQ(imageexists(n), 0) << n;
    EXPECT_EQ(SDL_hsx[n], 0) << n;
    EXPECT_EQ(SDL_hsy[n], 0) << n;
  }
  // After a reset the bound starts again from the slots filled since.
  EXPECT_EQ(load("odd.png", 9), 9);
  // 1, 1 is the shorthand for the centre and stores 15, 15 for this picture, so a 0 afterwards can
  // only come from clearing.
  EXPECT_EQ(hotspot(9, 1, 1), 0);
  resetImages();
  EXPECT_EQ(imageexists(9), 0);
  EXPECT_EQ(SDL_hsx[9], 0);
}

TEST_F(SlotTest, HotspotShorthandsAndPlacement) {
  int n = load("odd.png");
  EXPECT_EQ(hotspot(n, 1, 1), 0);
  // The picture is 31 by 31, and the centre is rounded down: 31 / 2 = 15. Pasting at 100 therefore
  // puts its corner at 85.
  EXPECT_EQ(SDL_hsx[n], 15);
  EXPECT_EQ(SDL_hsy[n], 15);
  pasteicon(100, 100, n);
  EXPECT_EQ(point(85, 85), 0);  // the black top-left pixel
  EXPECT_EQ(point(84, 85), as(BLUE));
  EXPECT_EQ(point(86, 86), as(0xffffff));
  hotspot(n, 2, 2);
  EXPECT_EQ(SDL_hsx[n], 31);
  // Only the pairs 1, 1 and 2, 2 tested above act as shorthands; 3, 0 is stored as given.
  hotspot(n, 3, 0);
  EXPECT_EQ(SDL_hsx[n], 3);
  EXPECT_EQ(SDL_hsy[n], 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(hotspot(9, 1, 1), -1);
  EXPECT_EQ(hotspot(-3, 1, 1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - hotSpot: image slot 9 is empty "
            "VODizadad error - hotSpot: image slot -3 is empty ");
}

TEST_F(SlotTest, SavedPictureIsReadBackByAnotherProgram) {
  int n = load("key.png");
  std::string out = dir() + "/saved.bmp";
  ASSERT_EQ(saveimage(out.c_str(), n), 0);
  // Asks for bare 8-bit red, green and blue bytes with no header, so the pixels can be indexed
  // directly.
  std::string cmd = "/usr/bin/convert " + out + " -depth 8 rgb:-";
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  unsigned char rgb[8 * 8 * 3];
  size_t got = fread(rgb, 1, sizeof rgb, p);
  pclose(p);
  // 8 * 8 * 3 = 192 bytes are expected. A converter that is missing or rejects the file delivers
  // fewer and stops the test before unset bytes are read.
  ASSERT_EQ(got, sizeof rgb);
  auto at = [&](int x, int y) {
    // Rows follow each other without padding: pixel (2,2) starts at byte (2 * 8 + 2) * 3 = 54.
    const unsigned char *c = rgb + (y * 8 + x) * 3;
    return c[0] << 16 | c[1] << 8 | c[2];
  };
  EXPECT_EQ(at(0, 0), MAGENTA);
  EXPECT_EQ(at(7, 0), GREEN);
  EXPECT_EQ(at(2, 2), RED);
  EXPECT_EQ(at(3, 3), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(saveimage(out.c_str(), 9), -1);
  EXPECT_EQ(saveimage((dir() + "/no/such/dir.bmp").c_str(), n), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("image slot 9 is empty"), std::string::npos);
  EXPECT_NE(err.find("Can't save image " + dir() + "/no/such/dir.bmp: "), std::string::npos);
}

TEST_F(SlotTest, ZipMembersAreLoadedWithoutTemporaryFiles) {
  std::string zip = pic("pics.zip");
  int n = loadzipimage(zip.c_str(), "key.png", -1);
  // Slot -1 asks for a free slot, and the search begins at 1.
  ASSERT_EQ(n, 1);
  EXPECT_EQ(imagewidth(n), 8);
  pastebob(0, 0, n);
  EXPECT_EQ(point(0, 0), as(BLUE));
  EXPECT_EQ(point(2, 2), as(RED));
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadzipimage(zip.c_str(), "notes.txt", 3), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("VODizadad error - loadZipImage: 'notes.txt' not found in zip file '" + zip +
                     "' \n"),
            std::string::npos);
  // A missing member must not leave anything in the slot that was asked for.
  EXPECT_EQ(imageexists(3), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadzipimage("missing.zip", "key.png", 3), -1);
  EXPECT_EQ(loadzipimage(zip.c_str(), "key.png", 65536), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - loadZipImage: zip file 'missing.zip' not found "
            "VODizadad error - loadZipImage: slot 65536 exceed image slots maximum number ");
}

TEST_F(SlotTest, BadFilesAndNumbersFailWithoutTouchingTheTable) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadimage("missing.png", -1), -1);
  EXPECT_EQ(load("key.png", 65536), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - loadImage: file 'missing.png' not found "
            "VODizadad error - loadImage: slot 65536 exceed maximum image slots number ");
  for (const char *bad : {"notpic.png", "trunc.png", "empty.png"}) {
    SCOPED_TRACE(bad);
    // Fills the slot again on every round; otherwise the emptiness check below would pass without
    // the failed load having released anything.
    load("key.png", 4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(bad, 4), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Can't load image " + pic(bad) + ": "),
              std::string::npos);
    EXPECT_EQ(imageexists(4), 0);  // a reload releases the old picture first
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(load("key.png", -7), -1);
  // Out of range gives -1, which is distinct from the 0 of a valid but empty slot.
  EXPECT_EQ(imageexists(70000), -1);
  EXPECT_EQ(imageexists(-1), -1);
  EXPECT_EQ(imagewidth(65536), -1);
  EXPECT_EQ(imageheight(-1), -1);
  EXPECT_EQ(mirrorimage(65536, 1, 1), -1);
  EXPECT_EQ(zoomimage(-2, 1, 1), -1);
  EXPECT_EQ(blt(65536, 0, 0, 1, 1, 0, 0), -1);
  // The calls since the last capture fail without a message, as their numbers are out of range.
  // The next group mostly uses the valid but empty slot 5 and must report each failure.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(imagewidth(5), -1);
  EXPECT_EQ(imageheight(5), -1);
  EXPECT_EQ(deleteimage(5), -1);
  EXPECT_EQ(pasteicon(0, 0, 5), -1);
  EXPECT_EQ(pastebob(0, 0, 65536), -1);
  EXPECT_EQ(pastebob(0, 0, 5), -1);
  EXPECT_EQ(blt(5, 0, 0, 1, 1, 0, 0), -1);
  EXPECT_EQ(mirrorimage(5, 1, 0), -1);
  // The messages are compared as one string in the order of the calls, so reordering the calls, or
  // changing a space in any message, makes this fail.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VODizadad error - imageWidth: image slot 5 is empty "
            "VODizadad error - imageHeight: image slot 5 is empty"
            "VODizadad error - deleteImage: image slot 5 is yet empty"
            "VODizadad errorpasteIcon: image slot 5 is empty"
            "VODizadad error - pasteBob: 65536 is an invalid image number"
            "VODizadad error - pasteBob: image slot 5 is empty"
            "VODizadad error - blt: image slot 5 is empty"
            "VODizadad error - mirrorImage: image slot 5 is empty");
}

TEST_F(SlotTest, BltCopiesAPartWithoutTheHotspot) {
  int n = load("key.png");
  hotspot(n, 1, 1);
  fill(0);
  // The arguments are source corner, size and target corner: (2,2) lands on (50,60) and (5,5), the
  // last pixel, on (53,63). The centre hotspot (4, 4) would shift all of them if it were applied.
  EXPECT_EQ(blt(n, 2, 2, 4, 4, 50, 60), 0);
  EXPECT_EQ(point(50, 60), as(RED));
  EXPECT_EQ(point(51, 61), 0);  // the black pixel at (3, 3)
  EXPECT_EQ(point(53, 63), as(RED));
  EXPECT_EQ(point(54, 60), 0);
  // Rectangles past the picture's edges are clipped to it.
  EXPECT_EQ(blt(n, -100, -100, 100000, 100000, 10, 10), 0);
  // Clipping the source from -100 to 0 moves the target by the same 100, from 10 to 110. Magenta
  // is drawn because the plain picture is copied.
  EXPECT_EQ(point(110, 110), as(MAGENTA));
  EXPECT_EQ(point(112, 112), as(RED));
  EXPECT_EQ(point(118, 110), 0);
  EXPECT_EQ(point(10, 10), 0);
}

TEST_F(SlotTest, FileExistIsMinusOneForReadableFiles) {
  // Success is -1, so callers can test for non-zero but not for 1. A null name counts as a missing
  // file.
  EXPECT_EQ(fileExist(pic("key.png").c_str()), -1);
  EXPECT_EQ(fileExist(pic("nothing.png").c_str()), 0);
  EXPECT_EQ(fileExist(nullptr), 0);
}

}  // namespace
