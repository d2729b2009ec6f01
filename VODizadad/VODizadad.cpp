// Engine start-up and shutdown: brings SDL, audio, TrueType and networking up
// and down and opens the default display.  Owns the engine-wide state listed
// in VODizadad.h (display surface, flags, font path, error state).
#include "VODizadad.h"

#include <SDL_mixer.h>
#include <SDL_net.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

SDL_Surface *SDLdisplay = nullptr;  // display surface
int display_mode = 1;               // last requested display mode
int enabledsound = 0;               // audio device open
int enabledsock = 0;                // networking up
char fontPath[256];                 // TrueType font for text routines

const char *error_description = nullptr;  // last error text, for the debugger
int error_type = 0;                       // 0 none, 1 failure, 2 user stop

int fileExist(const char *path) {
  struct stat st;
  return path && stat(path, &st) == 0;
}

int chrono() { return (int)SDL_GetTicks(); }

int getevent() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      terminate();
      exit(2);
    }
  }
  return 0;
}

int stopkey() { return 0; }

int autotimer() { return 0; }

int waitTime(int t) {
  Uint32 end = SDL_GetTicks() + (Uint32)(t > 0 ? t : 0);
  while ((Sint32)(end - SDL_GetTicks()) > 0) {
    getevent();
    SDL_Delay(1);
  }
  return 0;
}

int setdisplay(int w, int h, int bpp, int mode) {
  Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_HWPALETTE | SDL_ANYFORMAT | SDL_SRCALPHA;
  if (mode == 0) flags |= SDL_FULLSCREEN;
  if (mode == 2) flags |= SDL_RESIZABLE;
  if (mode == 3) flags = SDL_SWSURFACE | SDL_SRCALPHA | SDL_FULLSCREEN;
  SDL_Surface *s = SDL_SetVideoMode(w, h, bpp, flags);
  if (!s) {
    display_mode = 1;
    error_description = "VODizadad error - setdisplay: can't set video mode";
    error_type = 1;
    fprintf(stderr, "VODizadad error - setdisplay: can't set video mode %dx%d: %s", w, h,
            SDL_GetError());
    return -1;
  }
  SDLdisplay = s;
  display_mode = mode;
  return 0;
}

int initialize(int audio, int socket, int defaults) {
  error_description = nullptr;
  error_type = 0;

  // Without a reachable display SDL would fall back to a terminal driver that
  // draws the window as text on standard output; the dummy driver keeps text
  // programs and scripts clean.
  if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);

  if (SDL_Init(0xFFFF) < 0) {
    fprintf(stderr, "Can't initialize SDL: %s\n", SDL_GetError());
    exit(2);
  }
  atexit(SDL_Quit);

  if (!audio) {
    enabledsound = 0;
  } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 8192) < 0) {
    fprintf(stderr, "Warning: Can't set 44100 Hz 16-bit stereo audio\n- Reason: %s\n",
            SDL_GetError());
    enabledsound = 0;
  } else {
    Mix_AllocateChannels(16);
    enabledsound = 1;
  }

  snprintf(fontPath, sizeof fontPath, "%s", OMB_FONT_PATH);
  if (!fileExist(fontPath)) snprintf(fontPath, sizeof fontPath, "%s", OMB_FONT_FALLBACK);

  if (TTF_Init() < 0) {
    fprintf(stderr, "Warning: Can't initialize true type %s errror: %s\n", fontPath,
            SDL_GetError());
  } else {
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 30);
  }

  if (!socket) {
    enabledsock = 0;
  } else if (SDLNet_Init() < 0) {
    fprintf(stderr, "Warning: Can't initialize net system: %s\n", SDLNet_GetError());
    enabledsock = 0;
  } else {
    enabledsock = 1;
  }

  if (defaults) setdisplay(640, 480, 0, 1);
  getevent();
  return 0;
}

int terminate() {
  if (enabledsound) {
    Mix_CloseAudio();
    enabledsound = 0;
  }
  if (enabledsock) {
    SDLNet_Quit();
    enabledsock = 0;
  }
  if (TTF_WasInit()) TTF_Quit();
  SDL_Quit();
  SDLdisplay = nullptr;
  return 0;
}
