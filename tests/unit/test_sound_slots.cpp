// Sound slots with the mixer closed (no device, --nosound, or a video
// holding the audio): copies, deletions, saving and the banks over samples
// work on slots filled by hand, samples are released without the mixer,
// and the routines that would play answer at once without reaching it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "VODizadad.h"
#include "membank.h"
#include "sound.h"
#include "temp_dir.h"

namespace {

// A slot filled the way the mixer's loader fills it.
Mix_Chunk *chunkOf(const std::vector<Sint16> &samples) {
  Mix_Chunk *c = (Mix_Chunk *)SDL_malloc(sizeof(Mix_Chunk));
  c->allocated = 1;
  c->alen = (Uint32)(samples.size() * 2);
  c->abuf = (Uint8 *)SDL_malloc(c->alen);
  memcpy(c->abuf, samples.data(), c->alen);
  c->volume = 128;
  return c;
}

class SoundSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.enter("ombsound-"));
    saved = enabledsound;
    enabledsound = 0;
    resetSounds();
    init_membank();
  }
  void TearDown() override {
    resetSounds();
    init_membank();
    enabledsound = saved;
    dir.leave();
  }
  TempWorkDir dir;
  int saved = 0;
};

TEST_F(SoundSlotTest, CopyOutlivesItsSourceAndBanksEndWithTheirSlot) {
  SDLsound[3] = chunkOf({100, -100, 200, -200});
  ASSERT_EQ(basesound(1, 3), 0);
  EXPECT_EQ(sizebank(1), 8);
  EXPECT_EQ(curbank, 1);
  ASSERT_EQ(doke(1, 0, 1234), 0);
  ASSERT_EQ(copysound(3, 4), 0);
  ASSERT_EQ(basesound(2, 4), 0);
  EXPECT_EQ(deek(2, 0), 1234);

  ASSERT_EQ(deletesound(3), 0);
  EXPECT_EQ(sizebank(1), 0);
  EXPECT_EQ(membank[1], nullptr);
  EXPECT_EQ(peek(1, 0), -1);
  EXPECT_EQ(sizebank(2), 8);  // the copy has samples of its own
  EXPECT_EQ(deek(2, 4), 200);

  // Replacing the slot ends the bank over it as well.
  ASSERT_EQ(copysound(4, 4), 0);
  EXPECT_EQ(sizebank(2), 8);
  SDLsound[5] = chunkOf({7, 7});
  ASSERT_EQ(copysound(5, 4), 0);
  EXPECT_EQ(sizebank(2), 0);
  EXPECT_EQ(soundexists(4), 1);

  // freebank over a sound forgets the bank and leaves the samples.
  ASSERT_EQ(basesound(2, 4), 0);
  ASSERT_EQ(freebank(2), 0);
  ASSERT_NE(SDLsound[4], nullptr);
  EXPECT_EQ(((Sint16 *)SDLsound[4]->abuf)[0], 7);
  resetSounds();
  for (int b = 0; b < BANKS; b++) EXPECT_FALSE(banksize[b] != 0 && !membank[b]) << b;
}

TEST_F(SoundSlotTest, SaveWritesTheEightBitHeaderAndEveryFourteenthByte) {
  std::vector<Sint16> samples(14);  // 28 bytes
  for (int i = 0; i < 14; i++) samples[i] = (Sint16)(0x0100 * (i + 1) + i);
  SDLsound[0] = chunkOf(samples);
  ASSERT_EQ(savesound("s.wav", 0), 0);
  FILE *f = fopen("s.wav", "rb");
  ASSERT_NE(f, nullptr);
  unsigned char got[64];
  size_t n = fread(got, 1, sizeof got, f);
  fclose(f);
  ASSERT_EQ(n, 49u);
  const unsigned char header[44] = {'R', 'I', 'F',  'F',  41,  0,   0,    0,    'W', 'A', 'V',
                                    'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                    1,   0,   0x11, 0x2b, 0,   0,   0x11, 0x2b, 0,   0,   1,
                                    0,   8,   0,    'd',  'a', 't', 'a',  5,    0,   0,   0};
  EXPECT_EQ(memcmp(got, header, 44), 0);
  const unsigned char *pcm = SDLsound[0]->abuf;
  const unsigned char body[5] = {0, 0, 0, pcm[1], pcm[15]};
  EXPECT_EQ(memcmp(got + 44, body, 5), 0);

  EXPECT_EQ(savesound("s.wav", 1), -1);
  EXPECT_EQ(savesound("s.wav", 1024), -1);
  EXPECT_EQ(savesound("no/such/dir.wav", 0), -1);
}

TEST_F(SoundSlotTest, PlayingRoutinesAnswerAtOnceWithoutTheMixer) {
  SDLsound[2] = chunkOf({1, 1});
  EXPECT_EQ(playsound(2, 0, 0), 0);
  EXPECT_EQ(playsound(2000, 0, 0), -1);
  EXPECT_EQ(playfreqsound(2, 0, 12.0f, 0), 0);
  EXPECT_EQ(volumesound(-1, 64), 0);
  EXPECT_EQ(vumetersound(-1), 0);
  EXPECT_EQ(soundchannels(100000), 0);
  EXPECT_EQ(fademusic(3), 0);
  EXPECT_EQ(fademusic_t, 0);
  fademusic_t = 5;  // a fade left over from before the mixer closed waits
  fademusichandler();
  EXPECT_EQ(fademusic_t, 5);
  EXPECT_EQ(loadsound("missing.wav", 9), -1);
  FILE *f = fopen("junk.wav", "wb");
  fputs("not a sound", f);
  fclose(f);
  EXPECT_EQ(loadsound("junk.wav", -1), 1);
  EXPECT_EQ(soundexists(1), 0);
  EXPECT_EQ(loadmusic("junk.wav"), 0);
  EXPECT_EQ(musicexists(), 0);
}

TEST(PitchTest, CopiesAverageOrRepeatFramesAndRefuseWhatCannotBeMade) {
  std::vector<Sint16> samples;
  for (int k = 0; k < 6; k++) {
    samples.push_back((Sint16)(10 * (k + 1)));
    samples.push_back((Sint16)(-10 * (k + 1)));
  }
  Mix_Chunk *in = chunkOf(samples);
  struct Case {
    double factor;
    std::vector<Sint16> left;
  } cases[] = {
      {0.5, {20, 40, 55}},              // frames 0-2, 2-4, 4-5
      {1.0, {15, 25, 35, 45, 55, 60}},  // each with its successor
      {2.0, {10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 60}},
  };
  for (const Case &c : cases) {
    Mix_Chunk *out = Change_Pitch(in, c.factor);
    ASSERT_NE(out, nullptr) << c.factor;
    ASSERT_EQ(out->alen, c.left.size() * 4) << c.factor;
    const Sint16 *s = (const Sint16 *)out->abuf;
    for (size_t i = 0; i < c.left.size(); i++) {
      EXPECT_EQ(s[2 * i], c.left[i]) << c.factor << " frame " << i;
      EXPECT_EQ(s[2 * i + 1], -c.left[i]) << c.factor << " frame " << i;
    }
    EXPECT_EQ(out->volume, in->volume);
    Mix_FreeChunk(out);
  }
  EXPECT_EQ(Change_Pitch(in, 0.1), nullptr);   // shorter than one frame
  EXPECT_EQ(Change_Pitch(in, 1e30), nullptr);  // far too long
  Mix_FreeChunk(in);
}

// A copy far shorter than a long, loud sample averages huge groups of
// frames: their sums pass the range of an int.
TEST(PitchTest, LongGroupsOfFullScaleFramesAverageExactly) {
  const int frames = 70000;
  std::vector<Sint16> samples;
  for (int k = 0; k < frames; k++) {
    samples.push_back(32767);
    samples.push_back(-32768);
  }
  Mix_Chunk *in = chunkOf(samples);
  for (double factor : {1.0 / frames, 2.0 / frames}) {
    Mix_Chunk *out = Change_Pitch(in, factor);
    ASSERT_NE(out, nullptr) << factor;
    const Sint16 *s = (const Sint16 *)out->abuf;
    for (Uint32 i = 0; i < out->alen / 4; i++) {
      EXPECT_EQ(s[2 * i], 32767) << factor << " frame " << i;
      EXPECT_EQ(s[2 * i + 1], -32768) << factor << " frame " << i;
    }
    Mix_FreeChunk(out);
  }
  Mix_FreeChunk(in);
}

}  // namespace
