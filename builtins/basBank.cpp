// Built-in wrappers for raw memory banks.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basReserveBank, "ReserveBank")
OMB_NOT_YET(basBaseImage, "BaseImage")
OMB_NOT_YET(basBaseImageCC, "BaseImageCC")
OMB_NOT_YET(basBaseScreen, "BaseScreen")
OMB_NOT_YET(basBaseSound, "BaseSound")
OMB_NOT_YET(basFreeBase, "FreeBase")
OMB_NOT_YET(basFreeBank, "FreeBank")
OMB_NOT_YET(basCopyBank, "CopyBank")
OMB_NOT_YET(basLoadBank, "LoadBank")
OMB_NOT_YET(basSaveBank, "SaveBank")
OMB_NOT_YET(basSetBank, "SetBank")
OMB_NOT_YET(basSizeBank, "SizeBank")
OMB_NOT_YET(basPoke, "Poke")
OMB_NOT_YET(basDoke, "Doke")
OMB_NOT_YET(basLoke, "Loke")
OMB_NOT_YET(basPeek, "Peek")
OMB_NOT_YET(basDeek, "Deek")
OMB_NOT_YET(basLeek, "Leek")
OMB_NOT_YET(basMemCopy, "MemCopy")

const BuiltinRow bankBuiltins[] = {
    {"reservebank", basReserveBank, 2, 0},
    {"baseimage", basBaseImage, 2, 0},
    {"baseimagecc", basBaseImageCC, 2, 0},
    {"basescreen", basBaseScreen, 2, 0},
    {"basesound", basBaseSound, 2, 0},
    {"freebase", basFreeBase, 1, 0},
    {"freebank", basFreeBank, 1, 0},
    {"copybank", basCopyBank, 2, 0},
    {"loadbank", basLoadBank, 1, 1},
    {"savebank", basSaveBank, 1, 1},
    {"setbank", basSetBank, 0, 1},
    {"currentbank", basSetBank, 0, 1},
    {"sizebank", basSizeBank, 0, 1},
    {"banksize", basSizeBank, 0, 1},
    {"poke", basPoke, 2, 1},
    {"doke", basDoke, 2, 1},
    {"loke", basLoke, 2, 1},
    {"peek", basPeek, 1, 1},
    {"deek", basDeek, 1, 1},
    {"leek", basLeek, 1, 1},
    {"memcopy", basMemCopy, 5, 0},
    {nullptr, nullptr, 0, 0},
};
