// Built-in wrappers for keyboard, mouse and joystick.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "VODizadad.h"
#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "joystick.h"
#include "keyboard.h"
#include "mouse.h"
#include "stack.h"

namespace {

// A wait ended by the user break (left Ctrl + C) is reported like every
// other break, so that it stops the program even though a failing wait
// otherwise only returns -1.
void reportBreak(int result) {
  // Both tests matter: a -1 with any other error_type stays an ordinary return value, and an
  // error_type of 2 is ignored when the wait succeeded.
  if (result == -1 && error_type == 2) ePrintf(2, "VODizadad Error \n");
}

}  // namespace

static void basKey() { pushChecked(key(popInt())); }
static void basInkey() { pushNumber(inkey()); }
static void basWaitKey() {
  int result = waitkey(popOptional(1, 0));
  // The break is reported before the push. If the report returns, the program still receives the
  // -1 as the result of waitkey.
  reportBreak(result);
  pushNumber(result);
}
static void basXMouse() { pushNumber(xmouse()); }
static void basYMouse() { pushNumber(ymouse()); }
// The result is pushed without the check that pushChecked stands for, so a -1 from the engine
// reaches the program as a plain value.
static void basXMouseScreen() { pushNumber(xmousescreen(popInt())); }
static void basYMouseScreen() { pushNumber(ymousescreen(popInt())); }
static void basBMouse() { pushNumber(bmouse()); }
// Without an argument changemouse receives -1 in place of a pointer number.
static void basChangeMouse() { pushChecked(changemouse(popOptional(1, -1))); }

static void basLocateMouse() {
  // The last argument is on top of the stack: locatemouse 10, 20 gives y = 20 first, then x = 10.
  int y = popInt(), x = popInt();
  pushChecked(locatemouse(x, y));
}

static void basMouseShow() { pushNumber(mouseshow()); }
static void basMouseHide() { pushNumber(mousehide()); }

static void basMouseZone() {
  // The pops run left to right through the declaration, so the height comes off first and x last,
  // the reverse of the order in which mousezone takes them.
  int h = popInt(), w = popInt(), y = popInt(), x = popInt();
  pushNumber(mousezone(x, y, w, h));
}

static void basNumJoysticks() { pushChecked(numjoysticks()); }

static void basNameJoystick() {
  // The returned pointer is only borrowed: this wrapper never frees it, and it may be null.
  const char *name = namejoystick(popInt());
  if (!name) {
    ePrintf(2, "VODizadad Error \n");
    // When the report returns, the empty text stands in for the missing name, so pushStringCopy
    // never gets a null pointer and the call still yields one result.
    name = "";
  }
  pushStringCopy(name);
}

static void basNumAxesJoystick() { pushChecked(numaxesjoystick(popInt())); }
static void basNumBallsJoystick() { pushChecked(numballsjoystick(popInt())); }
static void basNumHatsJoystick() { pushChecked(numhatsjoystick(popInt())); }
static void basNumButtonsJoystick() { pushChecked(numbuttonsjoystick(popInt())); }

// The joystick queries of two arguments: index, then axis, hat, button or ball.
template <int (*Query)(int, int), bool Raises>
static void joystickPair() {
  // The joystick index is the first argument and therefore popped second. For gethatjoystick 0, 1
  // this gives which = 1 and index = 0, and the call becomes Query(0, 1).
  int which = popInt(), index = popInt();
  int result = Query(index, which);
  // Raises is fixed at compile time for each wrapper and selects how the result is pushed; the
  // query itself runs the same way in both cases.
  if (Raises)
    pushChecked(result);
  else
    pushNumber(result);
}

// The axis query is the one instance with Raises false, so a reading of -1 is handed to the
// program as a value like any other.
static void basGetAxisJoystick() { joystickPair<getaxisjoystick, false>(); }
static void basGetHatJoystick() { joystickPair<gethatjoystick, true>(); }
static void basGetButtonJoystick() { joystickPair<getbuttonjoystick, true>(); }
static void basXGetBallJoystick() { joystickPair<xgetballjoystick, true>(); }
static void basYGetBallJoystick() { joystickPair<ygetballjoystick, true>(); }
static void basJoy() { pushChecked(joy(popInt())); }
static void basBJoy() { pushChecked(bjoy(popInt())); }
// Unlike waitkey, this wait does not go through reportBreak; its result is passed to pushChecked
// whatever error_type holds.
static void basWaitBJoy() { pushChecked(waitbjoy(popOptional(1, 0))); }

// Several names may share one wrapper, as bjoy, joybuttons and fire do, so a change to basBJoy
// alters all three. Rows of the same wrapper need the same counts, since the wrapper pops the same
// values under each name.
const BuiltinRow inputBuiltins[] = {
    {"key", basKey, 1, 0},
    {"inkey", basInkey, 0, 0},
    {"waitkey", basWaitKey, 0, 1},
    {"xmouse", basXMouse, 0, 0},
    {"ymouse", basYMouse, 0, 0},
    {"mousex", basXMouse, 0, 0},
    {"mousey", basYMouse, 0, 0},
    {"xmousescreen", basXMouseScreen, 1, 0},
    {"ymousescreen", basYMouseScreen, 1, 0},
    {"mousescreenx", basXMouseScreen, 1, 0},
    {"mousescreeny", basYMouseScreen, 1, 0},
    {"bmouse", basBMouse, 0, 0},
    {"mousebutton", basBMouse, 0, 0},
    {"changemouse", basChangeMouse, 0, 1},
    {"mousepointer", basChangeMouse, 0, 1},
    {"locatemouse", basLocateMouse, 2, 0},
    {"placemouse", basLocateMouse, 2, 0},
    {"mouseshow", basMouseShow, 0, 0},
    {"showmouse", basMouseShow, 0, 0},
    {"mousehide", basMouseHide, 0, 0},
    {"hidemouse", basMouseHide, 0, 0},
    {"mousezone", basMouseZone, 4, 0},
    {"numjoysticks", basNumJoysticks, 0, 0},
    {"namejoystick", basNameJoystick, 1, 0},
    {"numaxesjoystick", basNumAxesJoystick, 1, 0},
    {"numballsjoystick", basNumBallsJoystick, 1, 0},
    {"numhatsjoystick", basNumHatsJoystick, 1, 0},
    {"numbuttonsjoystick", basNumButtonsJoystick, 1, 0},
    {"getaxisjoystick", basGetAxisJoystick, 2, 0},
    {"gethatjoystick", basGetHatJoystick, 2, 0},
    {"getbuttonjoystick", basGetButtonJoystick, 2, 0},
    {"xgetballjoystick", basXGetBallJoystick, 2, 0},
    {"ygetballjoystick", basYGetBallJoystick, 2, 0},
    {"joy", basJoy, 1, 0},
    {"bjoy", basBJoy, 1, 0},
    {"joybuttons", basBJoy, 1, 0},
    {"fire", basBJoy, 1, 0},
    {"waitbjoy", basWaitBJoy, 0, 1},
    {nullptr, nullptr, 0, 0},
};
