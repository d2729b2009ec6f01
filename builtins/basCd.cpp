// Built-in wrappers for CD audio.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "VODizadad.h"
#include "builtin.h"
#include "builtins/args.h"
#include "cd_support.h"
#include "error.h"
#include "stack.h"

static void basNumDrivesCd() { pushChecked(numdrivescd()); }

static void basNameCd() {
  char name[CD_NAME];
  namecd(popInt(), name);
  pushString(name);
}

static void basOpenCd() {
  int d = popInt();
  int handle = argCount >= 2 ? popInt() : -1;
  pushChecked(opencd(handle, d));
}

static void basInDriveCd() { pushChecked(indrivecd(popInt())); }
static void basTracksCd() { pushChecked(trackscd(popInt())); }
static void basCurTrackCd() { pushChecked(curtrackcd(popInt())); }
static void basCurFrameCd() { pushChecked(curframecd(popInt())); }

static void basPlayCd() {
  int length = argCount >= 3 ? popInt() : 0;
  int start = argCount >= 2 ? popInt() : 0;
  pushChecked(playcd(popInt(), start, length));
}

// By count: handle; handle and start track (to the end of the disc); handle,
// track and whole tracks; handle, track, frame and tracks (and one frame);
// all five.
static void basPlayTracksCd() {
  int track = 0, frame = 0, ntracks = 0, nframes = 0;
  switch (argCount) {
    case 5:
      nframes = popInt();
      ntracks = popInt();
      frame = popInt();
      track = popInt();
      break;
    case 4:
      nframes = 1;
      ntracks = popInt();
      frame = popInt();
      track = popInt();
      break;
    case 3:
      ntracks = popInt();
      track = popInt();
      break;
    case 2:
      track = popInt();
      break;
    default:
      break;
  }
  pushChecked(playtrackscd(popInt(), track, frame, ntracks, nframes));
}

static void basPauseCd() { pushChecked(pausecd(popInt())); }
static void basResumeCd() { pushChecked(resumecd(popInt())); }
static void basStopCd() { pushChecked(stopcd(popInt())); }
static void basEjectCd() { pushChecked(ejectcd(popInt())); }
static void basCloseCd() { pushChecked(closecd(popInt())); }

// The handle and track number of the table-of-contents queries.
static void trackQuery(int (*query)(int, int)) {
  int t = popInt();
  pushChecked(query(popInt(), t));
}

static void basTrackTypeCd() { trackQuery(tracktypecd); }
static void basTrackLengthCd() { trackQuery(tracklengthcd); }
static void basTrackOffsetCd() { trackQuery(trackoffsetcd); }

const BuiltinRow cdBuiltins[] = {
    {"numdrivescd", basNumDrivesCd, 0, 0},
    {"countcddrives", basNumDrivesCd, 0, 0},
    {"namecd", basNameCd, 1, 0},
    {"cdname", basNameCd, 1, 0},
    {"opencd", basOpenCd, 1, 1},
    {"indrivecd", basInDriveCd, 1, 0},
    {"cdinserted", basInDriveCd, 1, 0},
    {"trackscd", basTracksCd, 1, 0},
    {"countcdtracks", basTracksCd, 1, 0},
    {"curtrackcd", basCurTrackCd, 1, 0},
    {"cdcurtrack", basCurTrackCd, 1, 0},
    {"curframecd", basCurFrameCd, 1, 0},
    {"cdcurframe", basCurFrameCd, 1, 0},
    {"playcd", basPlayCd, 1, 2},
    {"playtrackscd", basPlayTracksCd, 1, 4},
    {"playcdtracks", basPlayTracksCd, 1, 4},
    {"pausecd", basPauseCd, 1, 0},
    {"resumecd", basResumeCd, 1, 0},
    {"stopcd", basStopCd, 1, 0},
    {"ejectcd", basEjectCd, 1, 0},
    {"closecd", basCloseCd, 1, 0},
    {"tracktypecd", basTrackTypeCd, 2, 0},
    {"cdtracktype", basTrackTypeCd, 2, 0},
    {"tracklengthcd", basTrackLengthCd, 2, 0},
    {"cdtracklength", basTrackLengthCd, 2, 0},
    {"trackoffsetcd", basTrackOffsetCd, 2, 0},
    {"cdtrackoffset", basTrackOffsetCd, 2, 0},
    {nullptr, nullptr, 0, 0},
};
