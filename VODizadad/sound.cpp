// Sound slots, music and the music fade on SDL_mixer.  Owns SDLsound,
// SDLmusic, the fade schedule and the list of pitch-shifted copies still
// playing.  `enabledsound` is read at every call: a video with its own
// sound may close the mixer and open it again between two calls.
#include "sound.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "VODizadad.h"
#include "common.h"
#include "library_loader.h"
#include "membank.h"
#include "unzip.h"

Mix_Chunk *SDLsound[SOUND_SLOTS];  // sample of each slot, null when empty
Mix_Music *SDLmusic = nullptr;     // the one current music
int fademusic_t = 0;               // ms between fade steps, 0 = no fade
Uint32 fademusic_delay = 0;        // tick of the next fade step

namespace {

// A copy made by playfreqsound, kept until its channel no longer plays it.
struct PitchedCopy {
  int channel;
  Mix_Chunk *chunk;
};

constexpr int kMaxChannels = 4096;  // beyond this soundchannels refuses

// A plain table, not a container: it must still hold the copies when the
// process ends, so they stay reachable rather than leak.  After each sweep
// at most one copy per channel is left, and one more is being started.
struct SoundState {
  PitchedCopy copies[kMaxChannels + 1];
  int count;
} st;

const char kNotEnbled[] = "Warning: sounds are not enbled";
constexpr double kMaxPitchedFrames = 1 << 26;  // 256 MiB of stereo frames

inline bool validSlot(int n) { return n >= 0 && n < SOUND_SLOTS; }

int disabledWarning() {
  fputs(kNotEnbled, stderr);
  return 0;
}

// Release a sample.  With the mixer closed nothing can be playing it, and
// the mixer is not called; the chunk is laid out as the mixer's own.  The
// device itself is asked, not the flag, so a sample is never freed under
// a mixer that is still playing it.
void freeChunk(Mix_Chunk *c) {
  if (!c) return;
  if (libraryLoaded(Library::Mixer) && Mix_QuerySpec(nullptr, nullptr, nullptr)) {
    Mix_FreeChunk(c);
    return;
  }
  if (c->allocated) SDL_free(c->abuf);
  SDL_free(c);
}

// A chunk the mixer can free, holding a new buffer of len bytes.
Mix_Chunk *newChunk(Uint32 len, Uint8 volume) {
  Mix_Chunk *c = (Mix_Chunk *)SDL_malloc(sizeof(Mix_Chunk));
  if (!c) return nullptr;
  c->abuf = (Uint8 *)SDL_malloc(len ? len : 1);
  if (!c->abuf) {
    SDL_free(c);
    return nullptr;
  }
  c->allocated = 1;
  c->alen = len;
  c->volume = volume;
  return c;
}

// Empty slot n; banks laid over its samples end first.
void emptySlot(int n) {
  if (!SDLsound[n]) return;
  endBanksOver(BANK_SOUND, n);
  freeChunk(SDLsound[n]);
  SDLsound[n] = nullptr;
}

void releaseFinishedCopies() {
  for (int i = 0; i < st.count;) {
    PitchedCopy &p = st.copies[i];
    bool playing = enabledsound && p.channel >= 0 && Mix_Playing(p.channel) &&
                   Mix_GetChunk(p.channel) == p.chunk;
    if (playing) {
      i++;
      continue;
    }
    freeChunk(p.chunk);
    p = st.copies[--st.count];
  }
}

int channelCount() { return Mix_AllocateChannels(-1); }

// A mixer channel, or -1 for all when `all` allows it.
bool validChannel(int channel, bool all) {
  if (channel == -1) return all;
  return channel >= 0 && channel < channelCount();
}

// The channel routines of the mixer answer 0 for a channel past the count
// themselves, but index their table with any negative number other than
// -1, so those never reach them.
bool reachableChannel(int channel) { return channel >= -1; }

// For channel -1 the mixer walks its channels one by one without holding
// the audio lock, so a buffer mixed meanwhile would play some channels
// changed and the others not.  Held over the whole walk, the change reaches
// every channel in the same buffer.
class AllChannelsLock {
 public:
  explicit AllChannelsLock(int channel) : held_(channel == -1) {
    if (held_) SDL_LockAudio();
  }
  ~AllChannelsLock() {
    if (held_) SDL_UnlockAudio();
  }
  AllChannelsLock(const AllChannelsLock &) = delete;
  AllChannelsLock &operator=(const AllChannelsLock &) = delete;

 private:
  bool held_;
};

int badChannel(const char *description, const char *routine, int channel) {
  return engineError(description, "VODizadad error - %s: %d is an invalid channel number", routine,
                     channel);
}

bool readable(const char *path) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  fclose(f);
  return true;
}

// Slot choice shared by the two loaders: -1 picks the first empty slot
// from 1.  Returns the slot, or -1 (with the message for a slot past the
// table, without one otherwise).
int chooseSlot(int n, const char *description, const char *fmt) {
  if (n == -1) {
    for (int i = 1; i < SOUND_SLOTS; i++)
      if (!SDLsound[i]) return i;
    return -1;
  }
  if (n < 0) return -1;
  if (n >= SOUND_SLOTS) return engineError(description, fmt, n);
  return n;
}

Mix_Chunk *decode(SDL_RWops *rw) {
  if (!rw) return nullptr;
  if (!enabledsound) {
    SDL_RWclose(rw);
    return nullptr;
  }
  return Mix_LoadWAV_RW(rw, 1);
}

void putLE(unsigned char *p, Uint32 v, int bytes) {
  for (int i = 0; i < bytes; i++) p[i] = (unsigned char)(v >> (8 * i));
}

}  // namespace

int loadsound(const char *file, int n) {
  n = chooseSlot(n, "VODizadad error - loadSound: given slot exceed maximum slots number ",
                 "VODizadad error - loadSound: slot %d exceed maximum sound slots number ");
  if (n == -1) return -1;
  if (!readable(file))
    return engineError("VODizadad error - loadSound: file not found ",
                       "VODizadad error - loadSound: file '%s' not found ", file);
  emptySlot(n);
  SDLsound[n] = decode(SDL_RWFromFile(file, "rb"));
  return n;
}

int loadzipsound(const char *zipfile, const char *member, int n) {
  n = chooseSlot(n, "VODizadad error - loadZipSound: specified slot exceed maximum slots number ",
                 "VODizadad error - loadZipSound: slot %d exceed maximum sound slots number ");
  if (n == -1) return -1;
  if (!readable(zipfile))
    return engineError("VODizadad error - loadZipSound: zip file not found ",
                       "VODizadad error - loadZipSound: '%s' not found ", zipfile);
  unsigned char *buf = nullptr;
  long length = 0;
  if (load_zipped_file(zipfile, member, &buf, &length) != 0)
    return engineError("VODizadad error - loadZipSound: sound not found in specified zip file",
                       "VODizadad error - loadZipSound: sound '%s' not found in file '%s' \n",
                       member, zipfile);
  emptySlot(n);
  if (length > 0 && length <= INT_MAX) SDLsound[n] = decode(SDL_RWFromMem(buf, (int)length));
  free(buf);
  return n;
}

int savesound(const char *file, int n) {
  if (!validSlot(n))
    return engineError("VODizadad error - saveSound: invalid sound slot number ",
                       "VODizadad error - saveSound: %d is an invalid sound slot number", n);
  const Mix_Chunk *c = SDLsound[n];
  if (!c)
    return engineError("VODizadad error - saveSound: specified sound slot is empty ",
                       "VODizadad error - saveSound: sound slot %d is empty ", n);
  // One byte every 14: the high byte of every seventh 16-bit sample.
  Uint32 count = c->alen > 1 ? (c->alen - 2) / 14 + 1 : 0;
  std::vector<unsigned char> out(47 + (size_t)count, 0);
  unsigned char *h = out.data();
  memcpy(h, "RIFF", 4);
  putLE(h + 4, (Uint32)out.size() - 8, 4);
  memcpy(h + 8, "WAVEfmt ", 8);
  putLE(h + 16, 16, 4);
  putLE(h + 20, 1, 2);
  putLE(h + 22, 1, 2);
  putLE(h + 24, 11025, 4);
  putLE(h + 28, 11025, 4);
  putLE(h + 32, 1, 2);
  putLE(h + 34, 8, 2);
  memcpy(h + 36, "data", 4);
  putLE(h + 40, count + 3, 4);
  for (Uint32 k = 0; k < count; k++) h[47 + k] = c->abuf[1 + 14 * k];

  FILE *f = fopen(file, "wb");
  if (!f)
    return engineError("VODizadad error - saveSound: can't create file ",
                       "VODizadad error - saveSound: can't create file '%s' ", file);
  bool written = fwrite(h, 1, out.size(), f) == out.size();
  if (fclose(f) != 0) written = false;
  if (!written)
    return engineError("VODizadad error - saveSound: can't write file ",
                       "VODizadad error - saveSound: can't write file '%s' ", file);
  return 0;
}

int loadmusic(const char *file) {
  if (!readable(file))
    return engineError("VODizadad error - loadMusic: file not found ",
                       "VODizadad error - loadMusic: file '%s' not found ", file);
  if (SDLmusic) Mix_FreeMusic(SDLmusic);
  SDLmusic = enabledsound ? Mix_LoadMUS(file) : nullptr;
  return 0;
}

int loadzipmusic(const char *zipfile, const char *member) {
  if (!readable(zipfile))
    return engineError("VODizadad error - loadZipMusic: zip file not found ",
                       "VODizadad error - loadZipMusic: zip file'%s' not found ", zipfile);
  // Extracted into a private directory, never a shared name in /tmp.
  char *path = nullptr, *dir = nullptr;
  if (file_unzip_private(zipfile, member, &path, &dir) != 0)
    return engineError("VODizadad error - loadZipMusic: music not found in specified zip file ",
                       "VODizadad error - loadZipMusic: music '%s' not found in file '%s' \n",
                       member, zipfile);
  loadmusic(path);
  unzip_discard(path, dir);
  return 0;
}

int isenabledsound() { return enabledsound; }

int soundexists(int n) {
  if (!validSlot(n))
    return engineError("VODizadad error - soundExists: invalid sound slot number ",
                       "VODizadad error - soundExists: %d is an invalid sound slot number", n);
  return SDLsound[n] ? 1 : 0;
}

int deletesound(int n) {
  if (!validSlot(n))
    return engineError("VODizadad error - deleteSound: invalid sound slot number ",
                       "VODizadad error - deleteSound: %d is an invalid sound slot number", n);
  if (!SDLsound[n])
    return engineError("VODizadad error - deleteSound: sound slot is yet empty ",
                       "VODizadad error - deleteSound: sound slot %d is yet empty", n);
  emptySlot(n);
  return 0;
}

int copysound(int s, int d) {
  if (!validSlot(s))
    return engineError(
        "VODizadad error - copySound: invalid source sound slot number",
        "VODizadad error - copySound: source slot %d is an invalid sound slot number", s);
  if (!validSlot(d))
    return engineError(
        "VODizadad error - copySound: invalid target sound slot number",
        "VODizadad error - copySound: destination slot %d is an invalid sound slot number", d);
  const Mix_Chunk *src = SDLsound[s];
  if (!src)
    return engineError("VODizadad error - copySound: source sound slot is empty ",
                       "VODizadad error - copySound: source sound slot %d is empty", s);
  if (s == d) return 0;
  // The copy owns its samples, so it outlives the source slot.
  Mix_Chunk *c = newChunk(src->alen, src->volume);
  if (!c)
    return engineError("VODizadad error - copySound: not enough memory ",
                       "VODizadad error - copySound: not enough memory for slot %d ", d);
  memcpy(c->abuf, src->abuf, src->alen);
  emptySlot(d);
  SDLsound[d] = c;
  return 0;
}

int musicexists() { return SDLmusic ? 1 : 0; }

int playsound(int n, int channel, int loops) {
  if (!validSlot(n))
    return engineError("VODizadad error - playSound: invalid sound slot number ",
                       "VODizadad error - playSound: %d is an invalid sound slot number", n);
  if (!enabledsound) {
    fputs("Warning: sounds are not enabled", stderr);
    return 0;
  }
  if (!SDLsound[n])
    return engineError("VODizadad error - playSound: sound slot is empty ",
                       "VODizadad error - playSound: sound slot %d is empty", n);
  releaseFinishedCopies();
  // The mixer refuses a channel it does not have; so does this.
  if (validChannel(channel, true)) Mix_PlayChannelTimed(channel, SDLsound[n], loops, -1);
  return 0;
}

Mix_Chunk *Change_Pitch(const Mix_Chunk *in, double factor) {
  Uint32 frames = in->alen / 4;
  double wanted = (double)frames * factor;
  if (frames == 0 || !(wanted >= 1) || wanted > kMaxPitchedFrames) return nullptr;
  Uint32 outFrames = (Uint32)wanted;
  Mix_Chunk *out = newChunk(outFrames * 4, in->volume);
  if (!out) return nullptr;
  const Sint16 *src = (const Sint16 *)in->abuf;
  Sint16 *dst = (Sint16 *)out->abuf;
  double ratio = (double)outFrames / frames;
  for (Uint32 i = 0; i < outFrames; i++) {
    Uint32 begin = (Uint32)(i / ratio), end = (Uint32)((i + 1) / ratio);
    if (end > frames - 1) end = frames - 1;
    if (begin > end) begin = end;
    // A group may hold millions of frames: their sums need 64 bits.
    long long left = 0, right = 0;
    for (Uint32 k = begin; k <= end; k++) {
      left += src[2 * k];
      right += src[2 * k + 1];
    }
    long long count = (long long)end - begin + 1;
    dst[2 * i] = (Sint16)(left / count);
    dst[2 * i + 1] = (Sint16)(right / count);
  }
  return out;
}

int playfreqsound(int n, int channel, float pitch, int loops) {
  if (!validSlot(n))
    return engineError("VODizadad error - playFreqSound: invalid sound slot number ",
                       "VODizadad error - playFreqSound: %d is an invalid sound slot number", n);
  if (!enabledsound) {
    fputs("Warning: sounds are not enbled\n", stderr);
    return 0;
  }
  if (!SDLsound[n])
    return engineError("VODizadad error - playFreqSound: sound slot is empty ",
                       "VODizadad error - playFreqSound: sound slot %d is empty", n);
  releaseFinishedCopies();
  double factor = pow(2.0, (double)pitch / -12.0);
  const Mix_Chunk *src = SDLsound[n];
  if (!std::isfinite(factor) || (double)(src->alen / 4) * factor > kMaxPitchedFrames)
    return engineError("VODizadad error - playFreqSound: pitch out of range ",
                       "VODizadad error - playFreqSound: pitch %g out of range", (double)pitch);
  Mix_Chunk *copy = Change_Pitch(src, factor);
  if (!copy) {
    // Nothing left to play (a copy shorter than one frame), or no memory.
    if ((double)(src->alen / 4) * factor < 1) return 0;
    return engineError("VODizadad error - playFreqSound: not enough memory ",
                       "VODizadad error - playFreqSound: not enough memory for the copy of slot %d",
                       n);
  }
  bool room = st.count < kMaxChannels + 1;
  int used =
      room && validChannel(channel, true) ? Mix_PlayChannelTimed(channel, copy, loops, -1) : -1;
  if (used < 0) {
    freeChunk(copy);
    return 0;
  }
  st.copies[st.count++] = {used, copy};
  return 0;
}

int volumesound(int channel, int v) {
  if (!enabledsound) return disabledWarning();
  if (!reachableChannel(channel))
    return badChannel("VODizadad error - volumeSound: invalid channel number ", "volumeSound",
                      channel);
  // The mixer averages over the channels: with none it would divide by zero.
  if (channel == -1 && channelCount() == 0) return 0;
  AllChannelsLock lock(channel);
  return Mix_Volume(channel, v);
}

int stopsound(int channel) {
  if (!enabledsound) return disabledWarning();
  if (!reachableChannel(channel))
    return badChannel("VODizadad error - stopSound: invalid channel number ", "stopSound", channel);
  int result;
  {
    AllChannelsLock lock(channel);
    result = Mix_HaltChannel(channel);
  }
  releaseFinishedCopies();
  return result;
}

int pausesound(int channel) {
  if (!enabledsound) return disabledWarning();
  if (!reachableChannel(channel))
    return badChannel("VODizadad error - pauseSound: invalid channel number ", "pauseSound",
                      channel);
  AllChannelsLock lock(channel);
  Mix_Pause(channel);
  return 0;
}

int resumesound(int channel) {
  if (!enabledsound) return disabledWarning();
  if (!reachableChannel(channel))
    return badChannel("VODizadad error - resumeSound: invalid channel number ", "resumeSound",
                      channel);
  AllChannelsLock lock(channel);
  Mix_Resume(channel);
  return 0;
}

int vumetersound(int channel) {
  if (!enabledsound) return disabledWarning();
  if (!reachableChannel(channel))
    return badChannel("VODizadad error - vumeterSound: invalid channel number ", "vumeterSound",
                      channel);
  return Mix_Playing(channel);
}

int positionsound(int channel, int angle, int distance) {
  if (!enabledsound) return disabledWarning();
  // The effect keeps its own table, grown to any channel it is given (a
  // negative one means the final mix): only numbers past any table the
  // mixer could hold are kept from it.
  if (channel > kMaxChannels) {
    badChannel("VODizadad error - positionSound: invalid channel number ", "positionSound",
               channel);
    return 0;  // the mixer's own failure value
  }
  return Mix_SetPosition(channel, (Sint16)angle, (Uint8)distance);
}

int soundchannels(int count) {
  if (!enabledsound) return disabledWarning();
  if (count > kMaxChannels)
    return engineError("VODizadad error - soundChannels: too many channels ",
                       "VODizadad error - soundChannels: %d channels are too many (at most %d)",
                       count, kMaxChannels);
  int result = Mix_AllocateChannels(count);
  releaseFinishedCopies();
  return result;
}

int playmusic(int loops) {
  if (!enabledsound) return disabledWarning();
  if (!SDLmusic)
    return engineError("VODizadad error - playMusic: music not loaded ",
                       "VODizadad error - playMusic: music not loaded");
  Mix_PlayMusic(SDLmusic, loops);
  return 0;
}

int positionmusic(int p) {
  if (!enabledsound) return disabledWarning();
  int result = Mix_SetMusicPosition((double)p);
  if (result == -1) {
    // Silent, as the mixer is: the wrapper's report shows this text.
    error_description = "VODizadad error - positionMusic: position not supported ";
    error_type = 1;
  }
  return result;
}

int stopmusic() {
  if (!enabledsound) return disabledWarning();
  Mix_HaltMusic();
  return 0;
}

int pausemusic() {
  if (!enabledsound) return disabledWarning();
  Mix_PauseMusic();
  return 0;
}

int resumemusic() {
  if (!enabledsound) return disabledWarning();
  Mix_ResumeMusic();
  return 0;
}

int rewindmusic() {
  if (!enabledsound) return disabledWarning();
  Mix_RewindMusic();
  return 0;
}

int fademusic(int t) {
  if (!enabledsound) return disabledWarning();
  int volume = Mix_VolumeMusic(-1);
  if (t == -1) return volume;
  // Silent music has nothing left to fade (and no step length).
  long long step = volume > 0 ? (long long)t * 1000 / volume : 0;
  if (step < 0) step = 0;
  if (step > INT_MAX / 2) step = INT_MAX / 2;
  fademusic_t = (int)step;
  fademusic_delay = SDL_GetTicks() + (Uint32)step;
  return volume;
}

void fademusichandler() {
  if (!enabledsound) return;  // the mixer is away; the fade waits for it
  int volume = Mix_VolumeMusic(-1) - 1;
  Mix_VolumeMusic(volume > 0 ? volume : 0);
  fademusic_delay = SDL_GetTicks() + (Uint32)fademusic_t;
  if (volume <= 0) {
    Mix_HaltMusic();
    fademusic_t = 0;
  }
}

int volumemusic(int v) {
  if (!enabledsound) return disabledWarning();
  return Mix_VolumeMusic(v);
}

int speedmusic(int v) {
  if (!enabledsound) return disabledWarning();
  return Mix_SetSynchroValue(v);
}

void resetSounds() {
  for (int n = 0; n < SOUND_SLOTS; n++) emptySlot(n);
  for (int i = 0; i < st.count; i++) freeChunk(st.copies[i].chunk);
  st.count = 0;
  if (SDLmusic) Mix_FreeMusic(SDLmusic);
  SDLmusic = nullptr;
  fademusic_t = 0;
  fademusic_delay = 0;
}
