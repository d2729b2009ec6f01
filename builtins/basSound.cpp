// Built-in wrappers for sound effects and music.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basLoadSound, "LoadSound")
OMB_NOT_YET(basLoadZipSound, "LoadZipSound")
OMB_NOT_YET(basSaveSound, "SaveSound")
OMB_NOT_YET(basLoadMusic, "LoadMusic")
OMB_NOT_YET(basLoadZipMusic, "LoadZipMusic")
OMB_NOT_YET(basIsEnabledSound, "IsEnabledSound")
OMB_NOT_YET(basSoundExists, "SoundExists")
OMB_NOT_YET(basDeleteSound, "DeleteSound")
OMB_NOT_YET(basCopySound, "CopySound")
OMB_NOT_YET(basMusicExists, "MusicExists")
OMB_NOT_YET(basPlaySound, "PlaySound")
OMB_NOT_YET(basPlayFreqSound, "PlayFreqSound")
OMB_NOT_YET(basVolumeSound, "VolumeSound")
OMB_NOT_YET(basStopSound, "StopSound")
OMB_NOT_YET(basPauseSound, "PauseSound")
OMB_NOT_YET(basResumeSound, "ResumeSound")
OMB_NOT_YET(basVuMeterSound, "VuMeterSound")
OMB_NOT_YET(basSound3D, "Sound3D")
OMB_NOT_YET(basSoundChannels, "SoundChannels")
OMB_NOT_YET(basPlayMusic, "PlayMusic")
OMB_NOT_YET(basPositionMusic, "PositionMusic")
OMB_NOT_YET(basStopMusic, "StopMusic")
OMB_NOT_YET(basPauseMusic, "PauseMusic")
OMB_NOT_YET(basResumeMusic, "ResumeMusic")
OMB_NOT_YET(basRewindMusic, "RewindMusic")
OMB_NOT_YET(basFadeMusic, "FadeMusic")
OMB_NOT_YET(basVolumeMusic, "VolumeMusic")
OMB_NOT_YET(basSpeedMusic, "SpeedMusic")

const BuiltinRow soundBuiltins[] = {
    {"loadsound", basLoadSound, 1, 1},         {"loadzipsound", basLoadZipSound, 2, 1},
    {"savesound", basSaveSound, 2, 0},         {"loadmusic", basLoadMusic, 1, 0},
    {"loadzipmusic", basLoadZipMusic, 2, 0},   {"isenabledsound", basIsEnabledSound, 0, 0},
    {"soundenabled", basIsEnabledSound, 0, 0}, {"soundexists", basSoundExists, 1, 0},
    {"deletesound", basDeleteSound, 1, 0},     {"copysound", basCopySound, 2, 0},
    {"musicexists", basMusicExists, 0, 0},     {"playsound", basPlaySound, 2, 1},
    {"playfreqsound", basPlayFreqSound, 3, 1}, {"volumesound", basVolumeSound, 1, 1},
    {"soundvolume", basVolumeSound, 1, 1},     {"stopsound", basStopSound, 0, 1},
    {"pausesound", basPauseSound, 0, 1},       {"resumesound", basResumeSound, 0, 1},
    {"vumetersound", basVuMeterSound, 0, 1},   {"sound3d", basSound3D, 3, 0},
    {"positionsound", basSound3D, 3, 0},       {"soundchannels", basSoundChannels, 1, 0},
    {"playmusic", basPlayMusic, 1, 0},         {"positionmusic", basPositionMusic, 1, 0},
    {"stopmusic", basStopMusic, 0, 0},         {"pausemusic", basPauseMusic, 0, 0},
    {"resumemusic", basResumeMusic, 0, 0},     {"rewindmusic", basRewindMusic, 0, 0},
    {"fademusic", basFadeMusic, 0, 1},         {"volumemusic", basVolumeMusic, 0, 1},
    {"musicvolume", basVolumeMusic, 0, 1},     {"speedmusic", basSpeedMusic, 1, 0},
    {"musicspeed", basSpeedMusic, 1, 0},       {nullptr, nullptr, 0, 0},
};
