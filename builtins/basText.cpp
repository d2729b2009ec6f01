// Built-in wrappers for the text console and fonts.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basText, "Text")
OMB_NOT_YET(basSetFont, "SetFont")
OMB_NOT_YET(basGetFont, "GetFont")
OMB_NOT_YET(basTextRender, "TextRender")
OMB_NOT_YET(basPen, "Pen")
OMB_NOT_YET(basPaper, "Paper")
OMB_NOT_YET(basFPrints, "FPrints")
OMB_NOT_YET(basPrints, "Prints")
OMB_NOT_YET(basLocate, "Locate")
OMB_NOT_YET(basAtX, "AtX")
OMB_NOT_YET(basAtY, "AtY")
OMB_NOT_YET(basCursOn, "CursOn")
OMB_NOT_YET(basCursOff, "CursOff")
OMB_NOT_YET(basInputs, "Inputs")
OMB_NOT_YET(basZoneInputs, "ZoneInputs")

const BuiltinRow textBuiltins[] = {
    {"text", basText, 4, 1},
    {"setfont", basSetFont, 1, 0},
    {"getfont", basGetFont, 0, 0},
    {"textrender", basTextRender, 2, 2},
    {"pen", basPen, 0, 1},
    {"paper", basPaper, 0, 1},
    {"fprints", basFPrints, 1, 0},
    {"prints", basPrints, 1, 0},
    {"locate", basLocate, 2, 0},
    {"atx", basAtX, 0, 0},
    {"aty", basAtY, 0, 0},
    {"curson", basCursOn, 0, 0},
    {"cursoff", basCursOff, 0, 0},
    {"inputs", basInputs, 2, 0},
    {"zoneinputs", basZoneInputs, 4, 0},
    {nullptr, nullptr, 0, 0},
};
