// The nine virtual screens: surfaces, viewports, scroll offsets, flags and
// drawing order, the compositing pass `screenswap` that puts them (with
// bobs, sprites, text cursors and the mouse pointer) on the display, and
// the per-screen fades and cross-fades.  Screen 8 is the debugger's panel.
#pragma once
#include <SDL.h>

constexpr int SCREENS = 9;  // 0..7 for programs, 8 reserved
constexpr int PROGRAM_SCREENS = 8;

extern SDL_Surface *SDLscreen[SCREENS];   // surface of each screen (shared by clones)
extern int SDLscreen_live[SCREENS];       // 0 closed, 1 composited, -1 screen 0 is the display
extern SDL_Rect SDLscreen_rect[SCREENS];  // viewport on the display
extern int SDLoffx[SCREENS], SDLoffy[SCREENS];  // surface point shown at the viewport corner
extern int SDLscreen_flag[SCREENS];             // bit 0: foreground (dual playfield)
extern int SDLscreen_z[SCREENS];                // drawing order, position -> screen
extern int c_screen;                            // current screen
extern int SDLlastscreen;                       // order positions 0..SDLlastscreen-1 are composited
extern int SDLdualplayfield;                    // foreground screens drawn above the sprites

// Fade and cross-fade state per screen.
extern int fadeflag[SCREENS], crossfadeflag[SCREENS];
extern Uint32 fadedelay[SCREENS];  // clock of the next step, 0 = nothing pending
extern double f_alpha[SCREENS];
extern Uint32 ui_time_ms[SCREENS], ui_old_time[SCREENS], ui_curr_time[SCREENS], ui_seconds[SCREENS];
extern int b_fade_out[SCREENS];
extern SDL_Surface *p_surf_screen[SCREENS], *p_surf_img[SCREENS], *p_surf_black[SCREENS],
    *p_surf_screen_copy[SCREENS], *p_surf_img1[SCREENS], *p_surf_img2[SCREENS];
extern Uint32 ui_flags[SCREENS];

// Text cursor bookkeeping composited by screenswap; the console routines
// set the positions and states, screenswap draws and erases the cursor.
extern int stx[SCREENS], sty[SCREENS], oldstx[SCREENS], oldsty[SCREENS];
extern int cursore_state[SCREENS];  // 0 off, 1 switched on, 2 shown, 3 being switched off
extern int cursore_anim[SCREENS];   // animation frame 0..14
extern SDL_Surface *SDLcursore_preserve[SCREENS];  // what the cursor covers
extern SDL_Surface *SDLcursore[16];                // cursor frames, made by createcursor
extern int pen_color, paper_color;                 // console colours, 0xRRGGBB

int screenopen(int n, int w, int h, int dx, int dy, int dw, int dh, int flag);
int screenclose(int n);
int screenclone(int n, int s, int x, int y, int w, int h, int flag);
int directscreen();
int screen(int n);
int screenz(int n, int z);
int lastscreen();
int screencopy(int n, int x, int y, int w, int h, int nd, int xd, int yd);
int screenrect(int x, int y, int w, int h, int flag);
int offset(int x, int y);
int xscreenrect();
int yscreenrect();
int wscreenrect();
int hscreenrect();
int flagscreenrect();
int screenwidth();
int screenheight();
int xoffset();
int yoffset();
int screenalpha(int n, int a);
int screenlock(int n);
int screenunlock(int n);
int cls();
int screenfade(int n, int t);
int screenfadein(int n, int i, int t);
int screencrossfade(int n, int i, int t);
int autoback(int m);
int dualplayfield(int m);
int screenswap();

// Copy a rectangle between two surfaces of the same depth byte for byte,
// clipped to both: colour keys and alpha must not touch a saved background.
void copyPixels(SDL_Surface *src, long long sx, long long sy, long long w, long long h,
                SDL_Surface *dst, long long dx, long long dy);

// One step of the fade / cross-fade of screen n (run by autotimer).
void fadeStep(int n);
void crossfadeStep(int n);
// Stop the effects of screen n and release what they hold.
void stopFades(int n);
void resetFades();
// Drop every screen that shows the display surface itself (before the
// display is replaced, so none is left on a released surface).
void detachDisplayScreens();
// Close every screen and clear all screen, fade and cursor state (start-up, tests).
void resetScreens();
