// Keyboard state and queries.  Owns the table of held keys: SDL 1.2 leaves
// its own key state alone for events pushed into the queue, so the engine
// keeps a table of its own, updated for every key event the pump handles.
#include "keyboard.h"

#include <cstring>

#include "VODizadad.h"
#include "common.h"

static struct KeyboardState {
  Uint8 held[SDLK_LAST];  // 1 while the key symbol is down
} keyboardState;

void keyboardEvent(const SDL_Event *ev) {
  if (ev->type != SDL_KEYDOWN && ev->type != SDL_KEYUP) return;
  int sym = ev->key.keysym.sym;
  if (sym <= 0 || sym >= SDLK_LAST) return;
  keyboardState.held[sym] = ev->type == SDL_KEYDOWN;
}

int keyDown(int sym) {
  if (sym <= 0 || sym >= SDLK_LAST) return 0;
  return keyboardState.held[sym];
}

void resetKeyboard() { memset(keyboardState.held, 0, sizeof keyboardState.held); }

int waitStopped() {
  if (keyDown(SDLK_LCTRL) && keyDown(SDLK_c)) return stopkey();
  return 0;
}

int inkey() {
  if (autotimer()) return -1;
  getevent();
  return lastkey;
}

int key(int keycode) {
  if (keycode < 1 || keycode > 512)
    return engineError("VODizadad error - key: invalid keycode value ",
                       "VODizadad error- key: %d is an invalid keycode value", keycode);
  if (autotimer()) return -1;
  getevent();
  return keyDown(keycode);
}

// One pass of a waiting loop: the periodic step, and the user break even
// when no refresh is due.  Non-zero when the wait must end.
static int waitStep() { return autotimer() || waitStopped(); }

int waitkey(int keycode) {
  if (keycode == 0) {
    for (;;) {
      if (waitStep()) return 0;
      getevent();
      if (lastkey != 0) return 0;
      if (autotimer()) return -1;
      SDL_Delay(1);
    }
  }
  for (;;) {
    if (waitStep()) {
      if (keycode == -1) return 0;
      if (autotimer()) return -1;
      // The break is still held: the wait ends as a failure.
      if (waitStopped()) return -1;
    }
    getevent();
    if (lastkey == keycode) return 0;
    if (autotimer()) return -1;
    SDL_Delay(1);
  }
}
