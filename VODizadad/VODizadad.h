// Engine start-up and shutdown, the display, the periodic step and the event
// pump of the multimedia engine, and the engine-wide error state that every
// engine routine sets before it returns -1.
#pragma once
#include <SDL.h>

extern SDL_Surface *SDLdisplay;  // the display surface, compositing target
extern int display_mode;         // last requested display mode 0..3
extern int SDLnoAlphaChannel;    // 1: images lose their alpha channel on loading
extern int SDLautoback;          // refresh period: >0 automatic, 0 off, <0 paced swaps
extern float SDLautobacktime;    // clock (ms) of the next automatic or paced refresh
extern int vbl;                  // 0 idle, 1 a waitvbl waits, -1 a refresh is running
extern int SDLfps_flag, SDLfps_count, SDLfps, SDLfps_time;  // frame counter
extern int enabledsound;                                    // 1 when the audio device is open
extern int enabledsock;                                     // 1 when networking is up
extern char fontPath[256];  // TrueType font used by the text routines
extern int lastkey;         // character of the last key pressed, 0 after a release (common.cpp)

extern const char *error_description;  // text of the last error, for the debugger
extern int error_type;                 // 0 none, 1 failure, 2 user stop

#define OMB_FONT_PATH "/opt/Ombrel/share/fonts/ttf/dejavu/DejaVuSans.ttf"
#define OMB_FONT_FALLBACK "./DejaVuSans.ttf"
// The same font as the system's font package installs it.
#define OMB_FONT_SYSTEM "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

int initialize(int audio, int socket, int defaults);
int terminate();
int setdisplay(int w, int h, int bpp, int mode);
int setdefaults(int w, int h, int bpp, int mode);
int displaymode();
int displaywidth();
int displayheight();
int displaybpp();
int setcaption(const char *title);
int caption(char **title);
int setalphachannel(int v);
int waitvbl();
int fps(int n);
int autotimer();
int getevent();
int stopkey();
int chrono();
int waitTime(int t);
// -1 when the named file can be opened for reading, else 0.
int fileExist(const char *path);
// Set fontPath to the installed font: the installation path, else a font
// in the working directory, else the system's copy; when none exists the
// working-directory name is kept, so the text routines report it.
void selectDefaultFont();

// Start the TrueType renderer if it is not running; false (after a warning,
// given once) when it cannot be started.
bool startTrueType();

// Forget the display and every table of the engine without shutting SDL
// down (tests).
void resetEngine();
