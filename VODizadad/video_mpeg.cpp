// MPEG-1 playback through smpeg.  smpeg decodes on threads of its own and
// draws each picture into a private 32-bit surface (it cannot draw onto a
// palettised one); the periodic step copies the newest picture onto the
// screen that was current when playback started.  smpeg writes its stream
// warnings on standard output, also from its decoding threads while the
// program prints: what smpeg's own code writes there is dropped.
#include "video_mpeg.h"

#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VODizadad.h"
#include "common.h"
#include "library_loader.h"
#include "screen.h"
#include "sound.h"

SMPEG *mpeg = nullptr;  // the loaded video
SMPEG_Info info;        // stream information of the last load
int mpeg_audio = 0;     // use-audio flag of the last loadmpeg

namespace {

// State of this unit beyond the named globals.
struct MpegState {
  SDL_Surface *frame = nullptr;  // what smpeg draws into, the target's size
  SDL_mutex *lock = nullptr;     // held by smpeg while it draws into `frame`
  std::atomic<int> fresh{0};     // set by smpeg's thread after each picture
  int target = -1;               // screen the picture is copied onto
  bool holdsAudio = false;       // the mixer was closed for the video's sound
  bool loop = false;             // looping asked for by the last plaympeg
  int musicVolume = 0;           // music volume when the mixer was closed
  bool exitHandler = false;      // closempeg registered to run at exit
};
MpegState state;

// Where smpeg's code lies in memory, found before the first video is
// opened (smpeg starts printing as soon as it parses a stream).
uintptr_t smpegStart = 0, smpegEnd = 0;

int segmentsOf(dl_phdr_info *object, size_t, void *base) {
  if (object->dlpi_addr != (ElfW(Addr))base) return 0;
  for (int k = 0; k < object->dlpi_phnum; k++) {
    const ElfW(Phdr) &seg = object->dlpi_phdr[k];
    if (seg.p_type != PT_LOAD) continue;
    uintptr_t start = object->dlpi_addr + seg.p_vaddr, end = start + seg.p_memsz;
    if (!smpegStart || start < smpegStart) smpegStart = start;
    if (end > smpegEnd) smpegEnd = end;
  }
  return 1;
}

void findSmpegCode() {
  if (smpegEnd || !loadLibrary(Library::Mpeg)) return;
  Dl_info where;
  void *code = libraryRoutine(Library::Mpeg, "SMPEG_new");
  if (code && dladdr(code, &where) && where.dli_fbase) dl_iterate_phdr(segmentsOf, where.dli_fbase);
}

bool fromSmpeg(void *caller) {
  uintptr_t a = (uintptr_t)caller;
  return a >= smpegStart && a < smpegEnd;
}

// Called on smpeg's thread with `lock` held: only note the new picture.
void pictureDone(SDL_Surface *, int, int, unsigned int, unsigned int) { state.fresh = 1; }

// A 32-bit picture surface of the target's size; false when none can be made.
bool pictureFor(SDL_Surface *target) {
  if (state.frame && state.frame->w == target->w && state.frame->h == target->h) return true;
  if (state.frame) SDL_FreeSurface(state.frame);
  state.frame = SDL_CreateRGBSurface(SDL_SWSURFACE, target->w, target->h, 32, 0x00ff0000,
                                     0x0000ff00, 0x000000ff, 0);
  return state.frame != nullptr;
}

// Stop smpeg's threads, then release the video, its picture and the lock.
void release() {
  if (!mpeg) return;
  SMPEG_stop(mpeg);
  SMPEG_delete(mpeg);
  mpeg = nullptr;
  if (state.frame) SDL_FreeSurface(state.frame);
  state.frame = nullptr;
  state.fresh = 0;
  state.target = -1;
  state.loop = false;
}

// Show the video on the current screen: smpeg gets a picture surface of the
// screen's size.  False when there is no screen or no surface.
bool attach() {
  SDL_Surface *target = c_screen >= 0 && c_screen < SCREENS ? SDLscreen[c_screen] : nullptr;
  if (!target) return false;
  // smpeg must not be drawing while its picture surface is replaced.
  if (SMPEG_status(mpeg) == SMPEG_PLAYING) SMPEG_stop(mpeg);
  if (!state.lock) state.lock = SDL_CreateMutex();
  if (!state.lock || !pictureFor(target)) return false;
  state.target = c_screen;
  SMPEG_setdisplay(mpeg, state.frame, state.lock, pictureDone);
  SMPEG_scaleXY(mpeg, target->w, target->h);
  return true;
}

// smpeg takes a video that was never given a picture surface through a seek
// (and then crashes) or a play (and then shows nothing): a pause, rewind,
// seek or skip before the first plaympeg shows it on the current screen.
bool attached() { return state.frame || attach(); }

void atExit() { closempeg(); }

// smpeg never comes back from opening some cut streams (one that ends
// within its first packet headers: it spins for ever at the end of the
// data) and reads past its buffers on others.  A file is first opened by
// smpeg in a child process, whose output goes nowhere; false when that
// child crashed or had not finished after a few seconds.  Pipes and
// devices are not tried: the child would take their data.
bool opensInChild(const char *file) {
  struct stat st;
  if (stat(file, &st) != 0 || !S_ISREG(st.st_mode)) return true;
  pid_t child = fork();
  if (child < 0) return true;
  if (child == 0) {
    int none = open("/dev/null", O_WRONLY);
    if (none >= 0) dup2(none, 1), dup2(none, 2);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, SIG_DFL);
    SMPEG_Info probe;
    SMPEG_new(file, &probe, 0);
    _exit(0);
  }
  int status = 0;
  for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; waited += 5) {
    if (waited >= 3000) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    SDL_Delay(5);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

[[noreturn]] void cannotOpen(const char *file, const char *err) {
  // smpeg's text may end in a line feed of its own.  For a file without
  // MPEG data smpeg copies its parser's text onto itself, which the C
  // library may leave empty: the text it meant is put back.
  int n = (int)strnlen(err, 511);
  while (n > 0 && (err[n - 1] == '\n' || err[n - 1] == '\r' || err[n - 1] == ' ')) n--;
  if (n == 0) err = "Could not find the beginning of MPEG data", n = (int)strlen(err);
  fprintf(stderr, "%s: %.*s\n", file, n, err);
  release();
  terminate();
  exit(2);
}

int done() { return autotimer() ? -1 : 0; }

}  // namespace

int loadmpeg(const char *file, int useaudio) {
  // One video at a time: a new load replaces the old one.
  if (mpeg) deletempeg();
  if (!state.exitHandler) {
    // Runs before SDL shuts down, also when the program ends with `end`.
    atexit(atExit);
    state.exitHandler = true;
  }
  mpeg_audio = useaudio;
  // The music volume is read while the mixer is still open: closed, it
  // would answer nothing and the video would play silent.  Without sound
  // the query only warns, and that comes once the file has opened.
  bool soundOn = enabledsound;
  int volume = soundOn ? volumemusic(-1) : 0;
  // Without sound (disabled, or no device) the video keeps silent and the
  // mixer is left as it is.
  bool withSound = useaudio == 1 && soundOn;
  if (withSound) {
    Mix_CloseAudio();
    enabledsound = 0;
    state.holdsAudio = true;
    state.musicVolume = volume;
  }
  findSmpegCode();
  if (!file) file = "";
  if (!opensInChild(file)) cannotOpen(file, "not a readable MPEG stream");
  mpeg = SMPEG_new(file, &info, withSound ? 1 : 0);
  const char *missing = libraryLoaded(Library::Mpeg) ? "out of memory" : SDL_GetError();
  if (const char *err = mpeg ? SMPEG_error(mpeg) : missing) cannotOpen(file, err);
  SMPEG_enableaudio(mpeg, withSound ? 1 : 0);
  SMPEG_enablevideo(mpeg, 1);
  if (!soundOn) volume = volumemusic(-1);
  // smpeg's volume runs from 0 to 100, the mixer's from 0 to 128.
  SMPEG_setvolume(mpeg, volume * 100 / MIX_MAX_VOLUME);
  SMPEG_Filter *old = SMPEG_filter(mpeg, SMPEGfilter_bilinear());
  if (old) old->destroy(old);
  return done();
}

int plaympeg(int loop) {
  if (!mpeg || !attach()) return done();
  state.loop = loop != 0;
  SMPEG_loop(mpeg, state.loop);
  SMPEG_play(mpeg);
  return done();
}

// smpeg restarts a looping video that it finds stopped the next time its
// status is asked: a stop also ends the looping, until a rewind.
int stopmpeg() {
  if (mpeg) {
    SMPEG_loop(mpeg, 0);
    SMPEG_stop(mpeg);
  }
  return done();
}

int pausempeg() {
  if (mpeg && attached()) SMPEG_pause(mpeg);
  return done();
}

int rewindmpeg() {
  if (mpeg && attached()) {
    SMPEG_rewind(mpeg);
    SMPEG_loop(mpeg, state.loop);
    SMPEG_play(mpeg);
  }
  return done();
}

int seekmpeg(int position) {
  if (mpeg && attached()) SMPEG_seek(mpeg, position);
  return done();
}

// smpeg asked to skip beyond the end of a stream keeps skipping for ever
// (and a rewind then never returns): a skip that would pass the end goes to
// the end instead, as if the video had played there.  Skips go forward only.
int skipmpeg(int seconds) {
  if (!mpeg || seconds <= 0 || !attached()) return done();
  SMPEG_getinfo(mpeg, &info);
  if (info.total_time > 0 && info.current_time + seconds >= info.total_time) {
    SMPEG_seek(mpeg, (int)info.total_size);
  } else {
    // In a stream without system layer smpeg skips by decoding on the
    // caller's thread, while its own thread goes on decoding the same
    // pictures: the video stands still for the skip.
    bool playing = SMPEG_status(mpeg) == SMPEG_PLAYING;
    if (playing) SMPEG_stop(mpeg);
    SMPEG_skip(mpeg, (float)seconds);
    if (playing) SMPEG_play(mpeg);
  }
  return done();
}

int statusmpeg() {
  int playing = mpeg && SMPEG_status(mpeg) == SMPEG_PLAYING ? 1 : 0;
  if (done()) return -1;
  return playing;
}

int deletempeg() {
  bool reopen = state.holdsAudio;
  closempeg();
  if (reopen) {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 8192) == 0) {
      Mix_AllocateChannels(16);
      // A newly opened mixer starts at full music volume: the program's
      // setting comes back with it.
      Mix_VolumeMusic(state.musicVolume);
      enabledsound = 1;
    } else {
      enabledsound = 0;
    }
  }
  return done();
}

void mpegupdate() {
  if (!state.fresh.load() || !state.frame) return;
  SDL_Surface *dst = state.target >= 0 ? SDLscreen[state.target] : nullptr;
  if (!dst) return;
  SDL_mutexP(state.lock);
  state.fresh = 0;
  blitSurface(state.frame, nullptr, dst, nullptr);
  SDL_mutexV(state.lock);
}

void closempeg() {
  release();
  state.holdsAudio = false;
  if (state.lock) SDL_DestroyMutex(state.lock);
  state.lock = nullptr;
}

// The two routines smpeg writes standard output with.  Every other caller
// gets exactly what the C library does.
extern "C" int puts(const char *text) {
  if (fromSmpeg(__builtin_return_address(0))) return 1;
  flockfile(stdout);
  int r = fputs(text, stdout) >= 0 && putc_unlocked('\n', stdout) != EOF ? 1 : EOF;
  funlockfile(stdout);
  return r;
}

extern "C" int __printf_chk(int, const char *format, ...) {
  if (fromSmpeg(__builtin_return_address(0))) return 0;
  va_list ap;
  va_start(ap, format);
  int r = vprintf(format, ap);
  va_end(ap);
  return r;
}
