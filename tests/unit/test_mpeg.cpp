// MPEG playback on the dummy display: clips made with ffmpeg for each test,
// played to the end with their pictures read back from the display at every
// depth, paused and resumed, looped, sought and skipped past the end, and
// the hand-over of the audio device between the mixer and a video's sound.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "VODizadad.h"
#include "engine_fixture.h"
#include "temp_dir.h"
#include "video_mpeg.h"

namespace {

// Colour class of a 0xRRGGBB value: 'r', 'g', 'b', 'k' (dark) or '?'.
char classOf(int c) {
  int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  auto hi = [](int v) { return v > 150; };
  auto lo = [](int v) { return v < 100; };
  if (hi(r) && lo(g) && lo(b)) return 'r';
  if (lo(r) && hi(g) && lo(b)) return 'g';
  if (lo(r) && lo(g) && hi(b)) return 'b';
  if (lo(r) && lo(g) && lo(b)) return 'k';
  return '?';
}

// The first half second shows red on the left and blue on the right, the
// second half green all over: which one the display holds says how far the
// pictures got.
const char *const kSplit =
    "color=c=red:s=%s:r=25:d=0.5,drawbox=x=iw/2:y=0:w=iw/2:h=ih:color=blue:t=fill[a];"
    "color=c=lime:s=%s:r=25:d=0.5[b];[a][b]concat=n=2:v=1:a=0";

class MpegTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(dir.enter("ombmpeg"));
    savedSound = enabledsound;
  }
  void TearDown() override {
    closempeg();
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_CloseAudio();
    enabledsound = savedSound;
    dir.leave();
    EngineTest::TearDown();
  }

  // An MPEG-1 system stream: smpeg needs the mux rate to find its pictures,
  // and pictures coded on their own (it loses its way in predicted ones
  // after a change of scene).
  static void makeClip(const char *name, const char *size, bool sound = false) {
    char graph[512];
    snprintf(graph, sizeof graph, kSplit, size, size);
    std::string cmd = std::string("ffmpeg -loglevel error -y -f lavfi -i '") + graph + "'";
    if (sound) cmd += " -f lavfi -i sine=frequency=440:sample_rate=44100 -t 1 -c:a mp2 -ac 2";
    cmd += std::string(" -c:v mpeg1video -g 1 -b:v 300k -muxrate 10080000 -f mpeg ") + name;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  // Let the video play, compositing as a program's refresh would, until it
  // stops or `limit` ms pass; the colours of the left and right side seen
  // on the display are collected.  Returns the time it took.
  Uint32 playOut(Uint32 limit, std::string *seen = nullptr) {
    Uint32 t0 = SDL_GetTicks();
    while (statusmpeg() == 1 && SDL_GetTicks() - t0 < limit) {
      screenswap();
      if (seen) note(seen);
      SDL_Delay(10);
    }
    Uint32 spent = SDL_GetTicks() - t0;
    mpegupdate();
    screenswap();
    if (seen) note(seen);
    return spent;
  }
  void note(std::string *seen) {
    std::string pair = {classOf(displayColour(SDLdisplay->w / 4, SDLdisplay->h / 2)),
                        classOf(displayColour(SDLdisplay->w * 3 / 4, SDLdisplay->h / 2))};
    if (seen->size() < 2 || seen->substr(seen->size() - 2) != pair) *seen += pair;
  }
  static void openMixer() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 8192), 0);
    Mix_AllocateChannels(16);
    enabledsound = 1;
  }

  TempWorkDir dir;
  int savedSound = 0;
};

class MpegDepthTest : public MpegTest, public ::testing::WithParamInterface<int> {};

TEST_P(MpegDepthTest, PicturesReachTheDisplayUntilTheEnd) {
  makeClip("split.mpg", "64x48");
  openDisplay(64, 48, GetParam());
  ASSERT_EQ(loadmpeg("split.mpg", 0), 0);
  EXPECT_EQ(info.width, 64);
  EXPECT_EQ(statusmpeg(), 0);
  ASSERT_EQ(plaympeg(0), 0);
  EXPECT_EQ(statusmpeg(), 1);
  std::string seen;
  Uint32 spent = playOut(5000, &seen);
  EXPECT_EQ(statusmpeg(), 0);
  EXPECT_GT(spent, 600u);
  EXPECT_LT(spent, 4000u);
  // Red and blue side by side came first, green all over last.
  EXPECT_NE(seen.find("rb"), std::string::npos) << seen;
  EXPECT_EQ(seen.substr(seen.size() - 2), "gg") << seen;
  EXPECT_LT(seen.find("rb"), seen.rfind("gg")) << seen;
  EXPECT_EQ(deletempeg(), 0);
  EXPECT_EQ(mpeg, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Depths, MpegDepthTest, ::testing::Values(8, 16, 24, 32));

// A picture larger than the display is scaled to the screen it plays on.
TEST_F(MpegTest, LargerThanTheDisplayIsScaledDown) {
  makeClip("large.mpg", "320x240");
  openDisplay(64, 48, 8);
  ASSERT_EQ(loadmpeg("large.mpg", 0), 0);
  EXPECT_EQ(info.width, 320);
  ASSERT_EQ(plaympeg(0), 0);
  std::string seen;
  playOut(5000, &seen);
  EXPECT_NE(seen.find("rb"), std::string::npos) << seen;
  EXPECT_EQ(seen.substr(seen.size() - 2), "gg") << seen;
}

TEST_F(MpegTest, PauseAndResumeTwice) {
  makeClip("split.mpg", "64x48");
  openDisplay(64, 48, 8);
  ASSERT_EQ(loadmpeg("split.mpg", 0), 0);
  Uint32 t0 = SDL_GetTicks();
  ASSERT_EQ(plaympeg(0), 0);
  SDL_Delay(150);
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    EXPECT_EQ(pausempeg(), 0);
    EXPECT_EQ(statusmpeg(), 0);
    SDL_Delay(250);
    EXPECT_EQ(statusmpeg(), 0);
    EXPECT_EQ(pausempeg(), 0);
    EXPECT_EQ(statusmpeg(), 1);
    SDL_Delay(100);
  }
  std::string seen;
  playOut(5000, &seen);
  // Half a second stood still on top of the clip's own second.
  EXPECT_GT(SDL_GetTicks() - t0, 1300u);
  EXPECT_EQ(seen.substr(seen.size() - 2), "gg") << seen;
  EXPECT_EQ(deletempeg(), 0);
}

TEST_F(MpegTest, LoopingRestartsUntilStopped) {
  makeClip("split.mpg", "64x48");
  openDisplay(64, 48, 8);
  ASSERT_EQ(loadmpeg("split.mpg", 0), 0);
  ASSERT_EQ(plaympeg(1), 0);
  std::string seen;
  playOut(2300, &seen);
  EXPECT_EQ(statusmpeg(), 1);
  // Green ended the first pass and red and blue opened the next.
  EXPECT_NE(seen.find("gg"), std::string::npos) << seen;
  EXPECT_NE(seen.find("rb", seen.find("gg")), std::string::npos) << seen;
  EXPECT_EQ(stopmpeg(), 0);
  EXPECT_EQ(statusmpeg(), 0);
  SDL_Delay(200);
  EXPECT_EQ(statusmpeg(), 0);
  // A rewind plays from the start in the same way, looping again.
  EXPECT_EQ(rewindmpeg(), 0);
  EXPECT_EQ(statusmpeg(), 1);
  playOut(1500);
  EXPECT_EQ(statusmpeg(), 1);
  EXPECT_EQ(deletempeg(), 0);
}

TEST_F(MpegTest, SeekAndSkipPastTheEndEndThePlay) {
  makeClip("split.mpg", "64x48");
  openDisplay(64, 48, 8);
  ASSERT_EQ(loadmpeg("split.mpg", 0), 0);
  ASSERT_EQ(plaympeg(0), 0);
  EXPECT_EQ(seekmpeg(100000000), 0);
  EXPECT_LT(playOut(3000), 1500u);
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE(round);
    EXPECT_EQ(rewindmpeg(), 0);
    EXPECT_EQ(statusmpeg(), 1);
    EXPECT_EQ(skipmpeg(1000), 0);
    EXPECT_LT(playOut(3000), 1000u);
  }
  // Skipping back is no skip; the clip then plays on to its end.
  EXPECT_EQ(rewindmpeg(), 0);
  EXPECT_EQ(skipmpeg(-5), 0);
  EXPECT_EQ(statusmpeg(), 1);
  EXPECT_GT(playOut(3000), 600u);
  EXPECT_EQ(deletempeg(), 0);
}

// A raw video stream has no length for smpeg: a long skip still ends.
TEST_F(MpegTest, SkipPastTheEndOfARawStream) {
  ASSERT_EQ(std::system("ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=64x48:r=25 -t 1 "
                        "-c:v mpeg1video -f mpeg1video raw.m1v"),
            0);
  openDisplay(64, 48, 32);
  ASSERT_EQ(loadmpeg("raw.m1v", 0), 0);
  ASSERT_EQ(plaympeg(0), 0);
  // The skip decodes without showing: it starts once the video's own thread
  // has shown a first picture, which a loaded machine may delay.
  Uint32 t0 = SDL_GetTicks();
  while (classOf(displayColour(32, 24)) != 'r' && SDL_GetTicks() - t0 < 3000) {
    mpegupdate();
    screenswap();
    SDL_Delay(5);
  }
  ASSERT_EQ(classOf(displayColour(32, 24)), 'r');
  EXPECT_EQ(skipmpeg(1000), 0);
  EXPECT_LT(playOut(3000), 2000u);
  EXPECT_EQ(classOf(displayColour(32, 24)), 'r');
  EXPECT_EQ(rewindmpeg(), 0);
  EXPECT_EQ(deletempeg(), 0);
}

TEST_F(MpegTest, TruncatedStreamPlaysWhatItHas) {
  makeClip("split.mpg", "64x48");
  ASSERT_EQ(std::system("head -c 6000 split.mpg > cut.mpg"), 0);
  openDisplay(64, 48, 8);
  ASSERT_EQ(loadmpeg("cut.mpg", 0), 0);
  ASSERT_EQ(plaympeg(0), 0);
  std::string seen;
  EXPECT_LT(playOut(4000, &seen), 2000u);
  EXPECT_NE(seen.find("rb"), std::string::npos) << seen;
  EXPECT_EQ(rewindmpeg(), 0);
  EXPECT_EQ(deletempeg(), 0);
}

// Each routine right after a load, before any plaympeg: a rewind starts the
// video on the current screen, the others leave it stopped.
TEST_F(MpegTest, RoutinesBeforeTheFirstPlay) {
  makeClip("split.mpg", "64x48");
  openDisplay(64, 48, 8);
  const char *names[] = {"seek", "skip", "pause", "stop", "rewind"};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    ASSERT_EQ(loadmpeg("split.mpg", 0), 0);
    std::string n = name;
    int r = n == "seek"    ? seekmpeg(5000)
            : n == "skip"  ? skipmpeg(1)
            : n == "pause" ? pausempeg()
            : n == "stop"  ? stopmpeg()
                           : rewindmpeg();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(statusmpeg(), n == "rewind" ? 1 : 0);
    EXPECT_EQ(deletempeg(), 0);
  }
  // The rewound video was really shown.
  ASSERT_EQ(loadmpeg("split.mpg", 0), 0);
  ASSERT_EQ(rewindmpeg(), 0);
  std::string seen;
  playOut(5000, &seen);
  EXPECT_EQ(seen.substr(seen.size() - 2), "gg") << seen;
}

TEST_F(MpegTest, WithoutAVideoEveryRoutineDoesNothing) {
  openDisplay(64, 48, 8);
  EXPECT_EQ(plaympeg(1), 0);
  EXPECT_EQ(stopmpeg(), 0);
  EXPECT_EQ(pausempeg(), 0);
  EXPECT_EQ(rewindmpeg(), 0);
  EXPECT_EQ(seekmpeg(10), 0);
  EXPECT_EQ(skipmpeg(3), 0);
  EXPECT_EQ(statusmpeg(), 0);
  EXPECT_EQ(deletempeg(), 0);
  EXPECT_EQ(mpeg, nullptr);
}

// While a video plays its own sound the mixer is closed and the sound
// routines see no sound; deleting the video gives the mixer back with the
// music volume the program had set.
TEST_F(MpegTest, VideoSoundHoldsTheAudioDevice) {
  makeClip("sound.mpg", "64x48", true);
  openDisplay(64, 48, 8);
  openMixer();
  Mix_VolumeMusic(96);
  ASSERT_EQ(loadmpeg("sound.mpg", 1), 0);
  EXPECT_EQ(enabledsound, 0);
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(mpeg_audio, 1);
  EXPECT_EQ(info.has_audio, 1);
  ASSERT_EQ(plaympeg(0), 0);
  std::string seen;
  playOut(5000, &seen);
  EXPECT_EQ(seen.substr(seen.size() - 2), "gg") << seen;
  EXPECT_EQ(deletempeg(), 0);
  EXPECT_EQ(enabledsound, 1);
  int freq = 0, channels = 0;
  Uint16 format = 0;
  EXPECT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
  EXPECT_EQ(freq, 44100);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(Mix_AllocateChannels(-1), 16);
  EXPECT_EQ(Mix_VolumeMusic(-1), 96);
}

// A new load while a video holds the audio gives the mixer back first; a
// silent video leaves the mixer open.
TEST_F(MpegTest, SilentVideoLeavesTheMixerOpen) {
  makeClip("sound.mpg", "64x48", true);
  openDisplay(64, 48, 8);
  openMixer();
  ASSERT_EQ(loadmpeg("sound.mpg", 1), 0);
  EXPECT_EQ(enabledsound, 0);
  ASSERT_EQ(loadmpeg("sound.mpg", 0), 0);
  EXPECT_EQ(enabledsound, 1);
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(mpeg_audio, 0);
  EXPECT_EQ(plaympeg(0), 0);
  EXPECT_EQ(deletempeg(), 0);
  EXPECT_EQ(enabledsound, 1);
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
}

// Sound off (the command line's choice, or no device): the video plays
// silent and deleting it opens no mixer.
TEST_F(MpegTest, WithSoundOffNoMixerIsOpened) {
  makeClip("sound.mpg", "64x48", true);
  openDisplay(64, 48, 8);
  enabledsound = 0;
  testing::internal::CaptureStderr();
  ASSERT_EQ(loadmpeg("sound.mpg", 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: sounds are not enbled");
  ASSERT_EQ(plaympeg(0), 0);
  playOut(5000);
  EXPECT_EQ(deletempeg(), 0);
  EXPECT_EQ(enabledsound, 0);
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

}  // namespace
