// The keyboard: the engine's own table of held keys, fed by every event the
// pump takes from the queue (real and pushed events alike, which SDL's own
// key state does not see), and the polled queries inkey, key and waitkey.
// The step debugger reads keys through keyDown and inkey as well.
#pragma once
#include <SDL.h>

// Record a key press or release; every other event is ignored.
void keyboardEvent(const SDL_Event *ev);
// 1 while the key with SDL key symbol `sym` is held, 0 otherwise (also for
// symbols outside SDL's key table).
int keyDown(int sym);

int inkey();
int key(int keycode);
int waitkey(int keycode);

// The user break (left Ctrl + C) as the table sees it, for the waiting
// loops that must stop even when no refresh is due to notice it.
int waitStopped();

// Release every key (tests, start-up).
void resetKeyboard();
