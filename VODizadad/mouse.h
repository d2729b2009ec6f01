// The mouse: position and buttons as the events the pump handles report
// them (pushed events count like real ones), the position within a screen,
// zone tests, the system pointer and the three built-in pointer shapes,
// which are drawn into image slot 0 and shown as sprite 0.
#pragma once
#include <SDL.h>

extern int mousepointer;  // 0 system pointer, 1 arrow, 2 cross-hair, 3 third shape
extern int mousestate;    // 1 pointer shown, 0 hidden

// Record pointer motion and buttons; every other event is ignored.
void mouseEvent(const SDL_Event *ev);

int xmouse();
int ymouse();
int xmousescreen(int n);
int ymousescreen(int n);
int bmouse();
int mousezone(int x, int y, int w, int h);
int mouseshow();
int mousehide();
int locatemouse(int x, int y);
int changemouse(int n);

// Draw built-in pointer shape n (1..3) with the primitives onto a 32 x 32
// surface already filled with 0; the hotspot is stored in hx, hy.
void drawPointerShape(SDL_Surface *s, int n, int *hx, int *hy);

// Compositing step: put sprite 0 at the mouse when a built-in pointer is
// shown.  May re-enter screenswap.
void swapPointer();

// Pointer at (0, 0), no button held, system pointer mode (tests, start-up).
void resetMouse();
