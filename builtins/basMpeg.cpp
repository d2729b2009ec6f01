// Built-in wrappers for MPEG video.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basLoadMpeg, "LoadMpeg")
OMB_NOT_YET(basPlayMpeg, "PlayMpeg")
OMB_NOT_YET(basStopMpeg, "StopMpeg")
OMB_NOT_YET(basDeleteMpeg, "DeleteMpeg")
OMB_NOT_YET(basPauseMpeg, "PauseMpeg")
OMB_NOT_YET(basRewindMpeg, "RewindMpeg")
OMB_NOT_YET(basSeekMpeg, "SeekMpeg")
OMB_NOT_YET(basSkipMpeg, "SkipMpeg")
OMB_NOT_YET(basStatusMpeg, "StatusMpeg")

const BuiltinRow mpegBuiltins[] = {
    {"loadmpeg", basLoadMpeg, 2, 0},     {"plaympeg", basPlayMpeg, 0, 1},
    {"stopmpeg", basStopMpeg, 0, 0},     {"deletempeg", basDeleteMpeg, 0, 0},
    {"pausempeg", basPauseMpeg, 0, 0},   {"rewindmpeg", basRewindMpeg, 0, 0},
    {"seekmpeg", basSeekMpeg, 1, 0},     {"skipmpeg", basSkipMpeg, 1, 0},
    {"statusmpeg", basStatusMpeg, 0, 0}, {nullptr, nullptr, 0, 0},
};
