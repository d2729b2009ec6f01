// Built-in wrappers for sound effects and music.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "sound.h"
#include "stack.h"

// Gives scripts their sound and music calls, as thin adapters over the engine that keep no state
// of their own. Values travel from the value stack into locals, then to the engine in script
// order, and the engine's answer goes back on the stack. File names arrive as buffers the wrapper
// owns, so they are freed only after the engine call has used them. The position given to
// popOptional has to be one more than the required count in the wrapper's table row, or the pops
// no longer match the call.
static void basLoadSound() {
  int n = popOptional(2, -1);
  char *file = popString();
  pushChecked(loadsound(file, n));
  eFree(file);
}

// Both texts are owned here and must stay alive until the engine call returns. The archive is the
// first script argument, so it comes off the stack after the member name.
static void basLoadZipSound() {
  int n = popOptional(3, -1);
  char *member = popString();
  char *zip = popString();
  pushChecked(loadzipsound(zip, member, n));
  eFree(member);
  eFree(zip);
}

static void basSaveSound() {
  int n = popInt();
  char *file = popString();
  pushChecked(savesound(file, n));
  eFree(file);
}

static void basLoadMusic() {
  char *file = popString();
  pushChecked(loadmusic(file));
  eFree(file);
}

static void basLoadZipMusic() {
  char *member = popString();
  char *zip = popString();
  pushChecked(loadzipmusic(zip, member));
  eFree(member);
  eFree(zip);
}

static void basIsEnabledSound() { pushNumber(isenabledsound()); }
static void basSoundExists() { pushNumber(soundexists(popInt())); }
static void basDeleteSound() { pushChecked(deletesound(popInt())); }

// copysound(3, 5) pops 5 into d and 3 into s, then passes 3, 5. The pops need their own statements
// because C++ does not fix the order in which call arguments are evaluated.
static void basCopySound() {
  int d = popInt();
  int s = popInt();
  pushChecked(copysound(s, d));
}

static void basMusicExists() { pushNumber(musicexists()); }

// The optional argument lies on top of the stack when present, so it is dealt with first.
// playsound(4, 2) leaves loops at 0, while playsound(4, 2, 5) takes the 5 before the channel.
static void basPlaySound() {
  int loops = popOptional(3, 0);
  int channel = popInt();
  int n = popInt();
  pushChecked(playsound(n, channel, loops));
}

// The pitch is popped as a Number, not an int, so a fraction such as 1.5 reaches the engine.
static void basPlayFreqSound() {
  int loops = popOptional(4, 0);
  float pitch = (float)popNumber();
  int channel = popInt();
  int n = popInt();
  pushChecked(playfreqsound(n, channel, pitch, loops));
}

static void basVolumeSound() {
  int v = popOptional(2, -1);
  int channel = popInt();
  pushChecked(volumesound(channel, v));
}

// Called without an argument, this and the next three wrappers hand -1 to the engine in place of a
// channel.
static void basStopSound() { pushNumber(stopsound(popOptional(1, -1))); }
static void basPauseSound() { pushNumber(pausesound(popOptional(1, -1))); }
static void basResumeSound() { pushNumber(resumesound(popOptional(1, -1))); }
static void basVuMeterSound() { pushNumber(vumetersound(popOptional(1, -1))); }

static void basSound3D() {
  int distance = popInt();
  int angle = popInt();
  int channel = popInt();
  pushNumber(positionsound(channel, angle, distance));
}

static void basSoundChannels() { pushNumber(soundchannels(popInt())); }
static void basPlayMusic() { pushChecked(playmusic(popInt())); }
static void basPositionMusic() { pushChecked(positionmusic(popInt())); }
static void basStopMusic() { pushNumber(stopmusic()); }
static void basPauseMusic() { pushNumber(pausemusic()); }
static void basResumeMusic() { pushNumber(resumemusic()); }
static void basRewindMusic() { pushNumber(rewindmusic()); }
static void basFadeMusic() { pushChecked(fademusic(popOptional(1, -1))); }
static void basVolumeMusic() { pushChecked(volumemusic(popOptional(1, -1))); }
static void basSpeedMusic() { pushNumber(speedmusic(popInt())); }

// Each row holds a name, its wrapper, and the required and optional argument counts. Aliases such
// as volumesound and soundvolume share one wrapper, so changing it affects both names. New rows go
// before the closing null row.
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
