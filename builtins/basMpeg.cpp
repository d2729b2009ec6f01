// Built-in wrappers for MPEG video.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "VODizadad.h"
#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "stack.h"
#include "video_mpeg.h"

static void basLoadMpeg() {
  int useaudio = popInt();
  char *file = popString();
  pushChecked(loadmpeg(file, useaudio));
  eFree(file);
}

static void basPlayMpeg() { pushChecked(plaympeg(argCount >= 1 ? popInt() : 0)); }
static void basStopMpeg() { pushChecked(stopmpeg()); }
static void basDeleteMpeg() { pushChecked(deletempeg()); }
static void basPauseMpeg() { pushChecked(pausempeg()); }
static void basRewindMpeg() { pushChecked(rewindmpeg()); }
static void basSeekMpeg() { pushChecked(seekmpeg(popInt())); }
static void basSkipMpeg() { pushChecked(skipmpeg(popInt())); }
static void basStatusMpeg() { pushChecked(statusmpeg()); }

const BuiltinRow mpegBuiltins[] = {
    {"loadmpeg", basLoadMpeg, 2, 0},     {"plaympeg", basPlayMpeg, 0, 1},
    {"stopmpeg", basStopMpeg, 0, 0},     {"deletempeg", basDeleteMpeg, 0, 0},
    {"pausempeg", basPauseMpeg, 0, 0},   {"rewindmpeg", basRewindMpeg, 0, 0},
    {"seekmpeg", basSeekMpeg, 1, 0},     {"skipmpeg", basSkipMpeg, 1, 0},
    {"statusmpeg", basStatusMpeg, 0, 0}, {nullptr, nullptr, 0, 0},
};
