// Built-in wrappers for keyboard, mouse and joystick.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basKey, "Key")
OMB_NOT_YET(basInkey, "Inkey")
OMB_NOT_YET(basWaitKey, "WaitKey")
OMB_NOT_YET(basXMouse, "XMouse")
OMB_NOT_YET(basYMouse, "YMouse")
OMB_NOT_YET(basXMouseScreen, "XMouseScreen")
OMB_NOT_YET(basYMouseScreen, "YMouseScreen")
OMB_NOT_YET(basBMouse, "BMouse")
OMB_NOT_YET(basChangeMouse, "ChangeMouse")
OMB_NOT_YET(basLocateMouse, "LocateMouse")
OMB_NOT_YET(basMouseShow, "MouseShow")
OMB_NOT_YET(basMouseHide, "MouseHide")
OMB_NOT_YET(basMouseZone, "MouseZone")
OMB_NOT_YET(basNumJoysticks, "NumJoysticks")
OMB_NOT_YET(basNameJoystick, "NameJoystick")
OMB_NOT_YET(basNumAxesJoystick, "NumAxesJoystick")
OMB_NOT_YET(basNumBallsJoystick, "NumBallsJoystick")
OMB_NOT_YET(basNumHatsJoystick, "NumHatsJoystick")
OMB_NOT_YET(basNumButtonsJoystick, "NumButtonsJoystick")
OMB_NOT_YET(basGetAxisJoystick, "GetAxisJoystick")
OMB_NOT_YET(basGetHatJoystick, "GetHatJoystick")
OMB_NOT_YET(basGetButtonJoystick, "GetButtonJoystick")
OMB_NOT_YET(basXGetBallJoystick, "XGetBallJoystick")
OMB_NOT_YET(basYGetBallJoystick, "YGetBallJoystick")
OMB_NOT_YET(basJoy, "Joy")
OMB_NOT_YET(basBJoy, "BJoy")
OMB_NOT_YET(basWaitBJoy, "WaitBJoy")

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
