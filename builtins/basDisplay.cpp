// Built-in wrappers for engine start-up settings and the display window.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basSetDefaults, "SetDefaults")
OMB_NOT_YET(basSetDisplay, "SetDisplay")
OMB_NOT_YET(basSetAlphaChannel, "SetAlphaChannel")
OMB_NOT_YET(basSetCaption, "SetCaption")
OMB_NOT_YET(basCaption, "Caption")
OMB_NOT_YET(basDisplayMode, "DisplayMode")
OMB_NOT_YET(basDisplayWidth, "DisplayWidth")
OMB_NOT_YET(basDisplayHeight, "DisplayHeight")
OMB_NOT_YET(basDisplayBpp, "DisplayBpp")

const BuiltinRow displayBuiltins[] = {
    {"setdefaults", basSetDefaults, 4, 0},
    {"setdisplay", basSetDisplay, 4, 0},
    {"setalphachannel", basSetAlphaChannel, 1, 0},
    {"setcaption", basSetCaption, 1, 0},
    {"caption", basCaption, 0, 0},
    {"displaymode", basDisplayMode, 0, 0},
    {"displaywidth", basDisplayWidth, 0, 0},
    {"displayheight", basDisplayHeight, 0, 0},
    {"displaybpp", basDisplayBpp, 0, 0},
    {nullptr, nullptr, 0, 0},
};
