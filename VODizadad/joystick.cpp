// Joystick queries and the keyboard emulation of the button word.  Owns
// `SDLjoy`, the handle of the query in progress: every query opens the
// joystick, updates SDL's state, reads and closes it again.
#include "joystick.h"

#include "VODizadad.h"
#include "common.h"
#include "keyboard.h"

SDL_Joystick *SDLjoy = nullptr;

int numjoysticks() { return SDL_NumJoysticks(); }

const char *namejoystick(int index) {
  if (index < 0 || index >= SDL_NumJoysticks()) return nullptr;
  return SDL_JoystickName(index);
}

// Open joystick `index` into SDLjoy with fresh state; false when it cannot
// be opened.
static bool openJoystick(int index) {
  if (index < 0 || index >= SDL_NumJoysticks()) return false;
  SDLjoy = SDL_JoystickOpen(index);
  if (!SDLjoy) return false;
  SDL_JoystickUpdate();
  return true;
}

static void closeJoystick() {
  if (SDLjoy) SDL_JoystickClose(SDLjoy);
  SDLjoy = nullptr;
}

// A count of the open joystick, -1 when it cannot be opened.
template <typename Read>
static int query(int index, Read read) {
  if (!openJoystick(index)) return -1;
  int value = read(SDLjoy);
  closeJoystick();
  return value;
}

int numaxesjoystick(int index) { return query(index, SDL_JoystickNumAxes); }
int numballsjoystick(int index) { return query(index, SDL_JoystickNumBalls); }
int numhatsjoystick(int index) { return query(index, SDL_JoystickNumHats); }
int numbuttonsjoystick(int index) { return query(index, SDL_JoystickNumButtons); }

// SDL checks only the upper bound of an axis, hat, button or ball number,
// so a negative one would be read before its table: both bounds are checked
// here.
int getaxisjoystick(int index, int axis) {
  if (!openJoystick(index)) return 0;
  int v = axis >= 0 && axis < SDL_JoystickNumAxes(SDLjoy) ? SDL_JoystickGetAxis(SDLjoy, axis) : 0;
  closeJoystick();
  return v;
}

int gethatjoystick(int index, int hat) {
  return query(index, [hat](SDL_Joystick *j) {
    return hat >= 0 && hat < SDL_JoystickNumHats(j) ? (int)SDL_JoystickGetHat(j, hat) : -1;
  });
}

int getbuttonjoystick(int index, int button) {
  return query(index, [button](SDL_Joystick *j) {
    return button >= 0 && button < SDL_JoystickNumButtons(j) ? (int)SDL_JoystickGetButton(j, button)
                                                             : -1;
  });
}

static int ballMotion(int index, int ball, bool wantX) {
  return query(index, [ball, wantX](SDL_Joystick *j) {
    if (ball < 0 || ball >= SDL_JoystickNumBalls(j)) return -1;
    int dx = 0, dy = 0;
    if (SDL_JoystickGetBall(j, ball, &dx, &dy) < 0) return -1;
    return wantX ? dx : dy;
  });
}

int xgetballjoystick(int index, int ball) { return ballMotion(index, ball, true); }
int ygetballjoystick(int index, int ball) { return ballMotion(index, ball, false); }

// A joystick below the count that cannot be opened (a negative index, a
// device gone) has no axes, hats or buttons: its words are 0.
int joy(int index) {
  if (index >= SDL_NumJoysticks()) return -1;
  int word = 0;
  if (!openJoystick(index)) return autotimer() ? -1 : 0;
  if (SDL_JoystickNumAxes(SDLjoy) >= 2) {
    int x = SDL_JoystickGetAxis(SDLjoy, 0), y = SDL_JoystickGetAxis(SDLjoy, 1);
    if (x < 0) word += 1;
    if (x > 0) word += 2;
    if (y < 0) word += 4;
    if (y > 0) word += 8;
  }
  if (SDL_JoystickNumHats(SDLjoy) > 0) word += SDL_JoystickGetHat(SDLjoy, 0);
  closeJoystick();
  if (autotimer()) return -1;
  return word;
}

int bjoy(int index) {
  if (index >= SDL_NumJoysticks()) return emulate_bjoy();
  if (!openJoystick(index)) return autotimer() ? -1 : 0;
  int word = 0;
  int buttons = SDL_JoystickNumButtons(SDLjoy);
  // Bits past 30 would not fit the word.
  for (int i = 0; i < buttons && i < 31; i++)
    if (SDL_JoystickGetButton(SDLjoy, i)) word += 1 << i;
  closeJoystick();
  if (autotimer()) return -1;
  return word;
}

int emulate_bjoy() {
  if (autotimer()) return -1;
  getevent();
  bool up = keyDown(SDLK_UP), down = keyDown(SDLK_DOWN);
  bool left = keyDown(SDLK_LEFT), right = keyDown(SDLK_RIGHT);
  struct Bit {
    int value;
    bool held;
  } bits[] = {
      {1, up || keyDown(SDLK_KP8)},        {2, (up && left) || keyDown(SDLK_KP7)},
      {4, left || keyDown(SDLK_KP4)},      {8, (down && left) || keyDown(SDLK_KP1)},
      {16, down || keyDown(SDLK_KP2)},     {32, (down && right) || keyDown(SDLK_KP3)},
      {64, right || keyDown(SDLK_KP6)},    {128, (up && right) || keyDown(SDLK_KP9)},
      {256, (bool)keyDown(SDLK_RETURN)},   {512, (bool)keyDown(SDLK_SPACE)},
      {1024, (bool)keyDown(SDLK_LSHIFT)},  {2048, (bool)keyDown(SDLK_RSHIFT)},
      {4096, (bool)keyDown(SDLK_a)},       {8192, (bool)keyDown(SDLK_s)},
      {16384, (bool)keyDown(SDLK_d)},      {32768, (bool)keyDown(SDLK_f)},
      {65536, (bool)keyDown(SDLK_PAGEUP)}, {131072, (bool)keyDown(SDLK_PAGEDOWN)},
      {262144, (bool)keyDown(SDLK_KP5)},
  };
  int word = 0;
  for (const Bit &b : bits)
    if (b.held) word += b.value;
  return word;
}

int waitbjoy(int jbutton) {
  for (;;) {
    int word = bjoy(0);
    if (word == -1) return -1;
    if (jbutton != 0 ? word == jbutton : word != 0) return 0;
    if (autotimer() || waitStopped()) return -1;
    SDL_Delay(1);
  }
}
