// Built-in wrappers for virtual screens, viewports, offsets and the refresh.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basScreen, "Screen")
OMB_NOT_YET(basScreenZ, "ScreenZ")
OMB_NOT_YET(basLastScreen, "LastScreen")
OMB_NOT_YET(basDirectScreen, "DirectScreen")
OMB_NOT_YET(basScreenOpen, "ScreenOpen")
OMB_NOT_YET(basScreenClose, "ScreenClose")
OMB_NOT_YET(basScreenClone, "ScreenClone")
OMB_NOT_YET(basScreenCopy, "ScreenCopy")
OMB_NOT_YET(basScreenFade, "ScreenFade")
OMB_NOT_YET(basScreenFadeIn, "ScreenFadeIn")
OMB_NOT_YET(basScreenCrossFade, "ScreenCrossFade")
OMB_NOT_YET(basScreenAlpha, "ScreenAlpha")
OMB_NOT_YET(basScreenLock, "ScreenLock")
OMB_NOT_YET(basScreenUnlock, "ScreenUnlock")
OMB_NOT_YET(basScreenRect, "ScreenRect")
OMB_NOT_YET(basXScreenRect, "XScreenRect")
OMB_NOT_YET(basYScreenRect, "YScreenRect")
OMB_NOT_YET(basWScreenRect, "WScreenRect")
OMB_NOT_YET(basHScreenRect, "HScreenRect")
OMB_NOT_YET(basFlagScreenRect, "FlagScreenRect")
OMB_NOT_YET(basScreenWidth, "ScreenWidth")
OMB_NOT_YET(basScreenHeight, "ScreenHeight")
OMB_NOT_YET(basOffset, "Offset")
OMB_NOT_YET(basXOffset, "XOffset")
OMB_NOT_YET(basYOffset, "YOffset")
OMB_NOT_YET(basCls, "Cls")
OMB_NOT_YET(basScreenSwap, "ScreenSwap")
OMB_NOT_YET(basSetAutoBack, "SetAutoBack")
OMB_NOT_YET(basDualPlayfield, "DualPlayfield")
OMB_NOT_YET(basWaitVbl, "WaitVbl")
OMB_NOT_YET(basFps, "Fps")

const BuiltinRow screenBuiltins[] = {
    {"screen", basScreen, 0, 1},
    {"screenz", basScreenZ, 1, 1},
    {"lastscreen", basLastScreen, 0, 0},
    {"directscreen", basDirectScreen, 0, 0},
    {"screenopen", basScreenOpen, 8, 0},
    {"screenclose", basScreenClose, 1, 0},
    {"screenclone", basScreenClone, 7, 0},
    {"screencopy", basScreenCopy, 8, 0},
    {"screenfade", basScreenFade, 1, 1},
    {"screenfadeout", basScreenFade, 1, 1},
    {"screenfadein", basScreenFadeIn, 1, 2},
    {"screencrossfade", basScreenCrossFade, 1, 2},
    {"screenalpha", basScreenAlpha, 2, 0},
    {"screenlock", basScreenLock, 1, 0},
    {"screenunlock", basScreenUnlock, 1, 0},
    {"screenrect", basScreenRect, 5, 0},
    {"screenviewport", basScreenRect, 5, 0},
    {"xscreenrect", basXScreenRect, 0, 0},
    {"screenviewportx", basXScreenRect, 0, 0},
    {"yscreenrect", basYScreenRect, 0, 0},
    {"screenviewporty", basYScreenRect, 0, 0},
    {"wscreenrect", basWScreenRect, 0, 0},
    {"screenviewportw", basWScreenRect, 0, 0},
    {"hscreenrect", basHScreenRect, 0, 0},
    {"screenviewporth", basHScreenRect, 0, 0},
    {"flagscreenrect", basFlagScreenRect, 0, 0},
    {"screenviewportflag", basFlagScreenRect, 0, 0},
    {"screenwidth", basScreenWidth, 0, 0},
    {"screenheight", basScreenHeight, 0, 0},
    {"offset", basOffset, 2, 0},
    {"screenoffset", basOffset, 2, 0},
    {"xoffset", basXOffset, 0, 0},
    {"screenoffsetx", basXOffset, 0, 0},
    {"yoffset", basYOffset, 0, 0},
    {"screenoffsety", basYOffset, 0, 0},
    {"cls", basCls, 0, 0},
    {"screenswap", basScreenSwap, 0, 0},
    {"setautoback", basSetAutoBack, 0, 1},
    {"autoback", basSetAutoBack, 0, 1},
    {"dualplayfield", basDualPlayfield, 0, 1},
    {"waitvbl", basWaitVbl, 0, 0},
    {"fps", basFps, 0, 1},
    {nullptr, nullptr, 0, 0},
};
