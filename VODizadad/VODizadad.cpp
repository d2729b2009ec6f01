// Engine start-up and shutdown, the display mode and its queries, the window
// caption, the frame handshake and the frame counter.  Owns the engine-wide
// state listed in VODizadad.h (display surface, refresh settings, flags,
// font path, error state).
#include "VODizadad.h"

#include <SDL_mixer.h>
#include <SDL_net.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cd_support.h"
#include "common.h"
#include "graphics.h"
#include "image.h"
#include "keyboard.h"
#include "library_loader.h"
#include "mouse.h"
#include "print_screen.h"
#include "screen.h"
#include "socket.h"
#include "sound.h"
#include "sprite.h"
#include "video_mpeg.h"

SDL_Surface *SDLdisplay = nullptr;  // display surface
int display_mode = 1;               // last requested display mode
int SDLnoAlphaChannel = 0;          // images keep their alpha channel
int SDLautoback = 0;                // refresh period (ms)
float SDLautobacktime = 0;          // next refresh due
int vbl = 0;                        // frame handshake
int SDLfps_flag = 0, SDLfps_count = 0, SDLfps = 0, SDLfps_time = 0;
int enabledsound = 0;  // audio device open
int enabledsock = 0;   // networking up
char fontPath[256];    // TrueType font for text routines

const char *error_description = nullptr;  // last error text, for the debugger
int error_type = 0;                       // 0 none, 1 failure, 2 user stop

int fileExist(const char *path) {
  FILE *f = path ? fopen(path, "rb") : nullptr;
  if (!f) return 0;
  fclose(f);
  return -1;
}

void selectDefaultFont() {
  const char *path = OMB_FONT_FALLBACK;
  if (fileExist(OMB_FONT_PATH))
    path = OMB_FONT_PATH;
  else if (!fileExist(OMB_FONT_FALLBACK) && fileExist(OMB_FONT_SYSTEM))
    path = OMB_FONT_SYSTEM;
  snprintf(fontPath, sizeof fontPath, "%s", path);
}

static Uint32 modeFlags(int mode) {
  const Uint32 base = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_HWPALETTE | SDL_ANYFORMAT | SDL_SRCALPHA;
  switch (mode) {
    case 0:
      return base | SDL_FULLSCREEN;
    case 2:
      return base | SDL_RESIZABLE;
    case 3:
      return SDL_SWSURFACE | SDL_SRCALPHA | SDL_FULLSCREEN;
    default:
      return base;
  }
}

// Request a mode.  Sizes SDL 1.2 cannot hold (its row length is 16 bits)
// are refused here rather than handed to it.  A depth between whole bytes
// (15, 12, 24 < d < 32...) is asked for as the next whole-byte depth: SDL's
// dummy driver sizes its buffer with d / 8 bytes per pixel but lays the
// surface out with (d + 7) / 8, so it would write past the buffer; and the
// pixel decoding of two-byte displays is the 5-6-5 layout of 16 bits.
static SDL_Surface *requestMode(int w, int h, int bpp, int mode) {
  if (w < 0 || h < 0 || w > 16383 || h > 16383 || bpp < 0 || bpp > 32) {
    SDL_SetError("unsupported video mode %dx%dx%d", w, h, bpp);
    return nullptr;
  }
  if (bpp > 8 && bpp % 8 != 0) bpp = (bpp + 7) / 8 * 8;
  return SDL_SetVideoMode(w, h, bpp, modeFlags(mode));
}

// State of this unit beyond the named globals.
static struct DisplayState {
  // Set while the 640 x 480 fallback is being tried, so a failing fallback
  // ends with no display instead of trying again.
  bool inFallback;
  // The font renderer could not be started; it is not tried again.
  bool trueTypeFailed;
} displayState;

int setdisplay(int w, int h, int bpp, int mode) {
  display_mode = mode;
  SDLnoAlphaChannel = 0;
  if (mode < 0 || mode > 3) {
    display_mode = 1;
    return engineError("VODizadad error - setDisplay: invalid video mode ",
                       "VODizadad error - setDisplay: %d is not a valid video mode ", mode);
  }

  // The old display surface goes away with the request.
  detachDisplayScreens();
  SDL_Surface *s = requestMode(w, h, bpp, mode);
  if (mode == 1 || mode == 2) SDL_WM_SetCaption("Ombrel", nullptr);
  if (!s) {
    display_mode = 1;
    SDLdisplay = SDL_GetVideoSurface();
    if (!displayState.inFallback) {
      displayState.inFallback = true;
      setdisplay(640, 480, 0, 1);
      displayState.inFallback = false;
    }
    SDLautoback = 25;
    SDLautobacktime = (float)(SDL_GetTicks() + 25);
    return engineError("VODizadad error - setDisplay: Can't set requested video mode ",
                       "VODizadad error - setDisplay: Can't set video mode: %d ", mode);
  }
  SDLdisplay = s;
  SDL_FillRect(s, nullptr, 0);

  if (!selectPixelRoutines(s->format->BytesPerPixel))
    return engineError("VODizadad error - setDisplay: specified video bpp is not valid ",
                       "VODizadad error - setDisplay: %d is not a valid video bpp ", bpp);
  enablePalette = 0;
  SDLautobacktime = (float)(SDL_GetTicks() + 400);

  screenopen(0, s->w, s->h, 0, 0, s->w, s->h, 0);
  spriteclipDisplay(s->w, s->h);
  changemouse(mode == 0 ? 1 : 0);
  return autotimer() ? -1 : 0;
}

// The console font and cursor, sprite and bob refresh and the pointer: the
// settings a program starts with.
static void defaultLayers() {
  createfont();
  createcursor();
  autoupdatesprite(1);
  autoupdatebob(1);
}

int setdefaults(int w, int h, int bpp, int mode) {
  setdisplay(w, h, bpp, mode);
  SDLautoback = 25;
  SDLautobacktime = (float)(SDL_GetTicks() + 25);
  defaultLayers();
  SDLdualplayfield = 0;
  autotimer();
  mouseshow();
  return 0;
}

int displaymode() { return display_mode; }
int displaywidth() { return SDLdisplay ? SDLdisplay->w : 0; }
int displayheight() { return SDLdisplay ? SDLdisplay->h : 0; }
int displaybpp() { return SDLdisplay ? SDLdisplay->format->BytesPerPixel * 8 : 0; }

int setcaption(const char *title) {
  SDL_WM_SetCaption(title ? title : "", title ? title : "");
  return autotimer() ? -1 : 0;
}

int caption(char **title) {
  char *name = nullptr, *icon = nullptr;
  SDL_WM_GetCaption(&name, &icon);
  static char empty[] = "";
  *title = name ? name : empty;
  return autotimer() ? -1 : 0;
}

int setalphachannel(int v) {
  SDLnoAlphaChannel = 1 - v;
  return SDLnoAlphaChannel;
}

int waitvbl() {
  if (SDLautoback <= 0) return 0;
  vbl = 1;
  while (vbl != 0)
    if (autotimer()) return -1;
  return 0;
}

int fps(int n) {
  if (n == -1) return SDLfps;
  SDLfps_flag = n;
  SDLfps_count = 0;
  SDLfps = 0;
  SDLfps_time = (int)(SDL_GetTicks() + 1000);
  return 0;
}

static void resetEngineState() {
  error_description = nullptr;
  error_type = 0;
  resetScreens();
  resetGraphics();
  SDLautoback = 0;
  SDLautobacktime = 0;
  vbl = 0;
  SDLfps_flag = SDLfps_count = SDLfps = SDLfps_time = 0;
  SDLnoAlphaChannel = 0;
  lastkey = 0;
  resetKeyboard();
  resetMouse();
  resetConsole();
  resetImages();
  resetSprites();
  resetBobs();
  resetSounds();
}

void resetEngine() {
  resetEngineState();
  SDLdisplay = SDL_GetVideoSurface();
}

// Whether any sound driver could find a device or server to talk to.
static bool audioReachable() {
  if (getenv("SDL_AUDIODRIVER") || getenv("PULSE_SERVER") || getenv("AUDIODEV")) return true;
  if (access("/dev/snd", F_OK) == 0 || access("/dev/dsp", F_OK) == 0) return true;
  if (const char *run = getenv("XDG_RUNTIME_DIR")) {
    for (const char *socketName : {"/pulse/native", "/pipewire-0"}) {
      std::string path = std::string(run) + socketName;
      if (access(path.c_str(), F_OK) == 0) return true;
    }
  }
  return false;
}

bool startTrueType() {
  if (TTF_WasInit()) return true;
  if (displayState.trueTypeFailed) return false;
  if (TTF_Init() < 0) {
    fprintf(stderr, "Warning: Can't initialize true type %s errror: %s\n", fontPath,
            SDL_GetError());
    displayState.trueTypeFailed = true;
    return false;
  }
  return true;
}

int initialize(int audio, int socket, int defaults) {
  error_description = nullptr;
  error_type = 0;

  // Without a reachable display SDL would fall back to a terminal driver that
  // draws the window as text on standard output; the dummy driver keeps text
  // programs and scripts clean.
  if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  // Likewise with no sound device or server at all: SDL's probe of the sound
  // libraries would only fill standard error with their noise.  The silent
  // driver is used for the start-up alone; the device is then reported
  // missing exactly as a failed open is.
  bool noAudioDevice = !audioReachable();
  if (noAudioDevice) setenv("SDL_AUDIODRIVER", "dummy", 1);

  // Every subsystem but the timers: those serve only SDL_AddTimer, which
  // neither the engine nor the libraries it opens call, and would run a
  // thread waking every millisecond, joined at exit.  The clock (SDL_GetTicks)
  // starts with SDL_Init whatever the subsystems.
  int initialized = SDL_Init(0xFFFF & ~SDL_INIT_TIMER);
  if (noAudioDevice) unsetenv("SDL_AUDIODRIVER");
  if (initialized < 0) {
    fprintf(stderr, "Can't initialize SDL: %s\n", SDL_GetError());
    exit(2);
  }
  atexit(SDL_Quit);

  if (!audio) {
    enabledsound = 0;
  } else if (noAudioDevice) {
    fprintf(stderr, "Warning: Can't set 44100 Hz 16-bit stereo audio\n- Reason: %s\n",
            "No available audio device");
    enabledsound = 0;
  } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 8192) < 0) {
    fprintf(stderr, "Warning: Can't set 44100 Hz 16-bit stereo audio\n- Reason: %s\n",
            SDL_GetError());
    enabledsound = 0;
  } else {
    Mix_AllocateChannels(16);
    enabledsound = 1;
  }

  selectDefaultFont();

  // The font renderer starts when text is first drawn (startTrueType), so
  // that its library is opened only by programs that draw text.  Starting it
  // can fail only when that library cannot be opened at all.
  SDL_EnableUNICODE(1);
  SDL_EnableKeyRepeat(500, 30);

  if (!socket) {
    enabledsock = 0;
  } else if (SDLNet_Init() < 0) {
    fprintf(stderr, "Warning: Can't initialize net system: %s\n", SDLNet_GetError());
    enabledsock = 0;
  } else {
    enabledsock = 1;
  }

  // Screens, fades, cursors, ink, palette and the other units' tables.
  resetEngineState();

  if (defaults) {
    setdisplay(640, 480, 0, 1);
    autoback(25);
    defaultLayers();
    dualplayfield(0);
    getevent();
    mouseshow();
  } else {
    getevent();
  }
  return 0;
}

int terminate() {
  closeAllSockets();
  closeAllCd();
  closempeg();
  if (enabledsock) {
    SDLNet_Quit();
    enabledsock = 0;
  }
  if (libraryLoaded(Library::TrueType) && TTF_WasInit()) TTF_Quit();
  // Sounds, pitch copies and music go before the mixer closes, so nothing
  // the mixer might still play is left behind at exit.
  resetSounds();
  if (enabledsound) {
    Mix_CloseAudio();
    enabledsound = 0;
  }
  // SDL itself shuts down when the process ends (registered at start-up).
  return 0;
}
