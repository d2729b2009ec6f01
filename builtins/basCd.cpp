// Built-in wrappers for CD audio.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basNumDrivesCd, "NumDrivesCd")
OMB_NOT_YET(basNameCd, "NameCd")
OMB_NOT_YET(basOpenCd, "OpenCd")
OMB_NOT_YET(basInDriveCd, "InDriveCd")
OMB_NOT_YET(basTracksCd, "TracksCd")
OMB_NOT_YET(basCurTrackCd, "CurTrackCd")
OMB_NOT_YET(basCurFrameCd, "CurFrameCd")
OMB_NOT_YET(basPlayCd, "PlayCd")
OMB_NOT_YET(basPlayTracksCd, "PlayTracksCd")
OMB_NOT_YET(basPauseCd, "PauseCd")
OMB_NOT_YET(basResumeCd, "ResumeCd")
OMB_NOT_YET(basStopCd, "StopCd")
OMB_NOT_YET(basEjectCd, "EjectCd")
OMB_NOT_YET(basCloseCd, "CloseCd")
OMB_NOT_YET(basTrackTypeCd, "TrackTypeCd")
OMB_NOT_YET(basTrackLengthCd, "TrackLengthCd")
OMB_NOT_YET(basTrackOffsetCd, "TrackOffsetCd")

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
