// Audio CDs through SDL's CD-ROM interface.  A handle holds one opened
// drive; every call checks the handle itself, since SDL takes a null drive
// to mean the last one opened.  No routine prints: failures are -1 results
// that the wrappers report.
#include "cd_support.h"

#include <cstdio>

#include "VODizadad.h"

SDL_CD *SDLcd[CD_HANDLES];  // opened drive of each handle, null when empty

namespace {

int cdFail(const char *description) {
  error_description = description;
  error_type = 1;
  return -1;
}

// The drive of a handle, or null (after recording the failure) when the
// number is outside the table or the handle is empty.
SDL_CD *drive(int handle) {
  if (handle >= 0 && handle < CD_HANDLES && SDLcd[handle]) return SDLcd[handle];
  cdFail("VODizadad error - cd: no such cd handle ");
  return nullptr;
}

bool discIn(SDL_CD *cd) { return CD_INDRIVE(SDL_CDStatus(cd)); }

// Entry t of the table of contents, refreshed; null without a disc or for
// an entry past the last track's end marker.
const SDL_CDtrack *track(int handle, int t) {
  SDL_CD *cd = drive(handle);
  if (!cd) return nullptr;
  if (!discIn(cd) || t < 0 || t > cd->numtracks || t > SDL_MAX_TRACKS) {
    cdFail("VODizadad error - cd: no such track ");
    return nullptr;
  }
  return &cd->track[t];
}

int result(int r) { return r < 0 ? cdFail("VODizadad error - cd: drive failure ") : r; }

}  // namespace

int numdrivescd() { return SDL_CDNumDrives(); }

// SDL checks only the upper end of a drive number.
static bool driveExists(int d) { return d >= 0 && d < SDL_CDNumDrives(); }

void namecd(int d, char *buf) {
  buf[0] = '\0';
  const char *name = driveExists(d) ? SDL_CDName(d) : nullptr;
  if (name) snprintf(buf, CD_NAME, "%s", name);
}

int opencd(int handle, int d) {
  if (handle == -1) {
    for (handle = 0; handle < CD_HANDLES && SDLcd[handle]; handle++) {
    }
    if (handle == CD_HANDLES) return cdFail("VODizadad error - openCd: no free cd handle ");
  }
  if (handle < 0 || handle >= CD_HANDLES)
    return cdFail("VODizadad error - openCd: no such cd handle ");
  if (SDLcd[handle]) {
    SDL_CDClose(SDLcd[handle]);
    SDLcd[handle] = nullptr;
  }
  if (driveExists(d)) SDLcd[handle] = SDL_CDOpen(d);
  return SDLcd[handle] ? handle : cdFail("VODizadad error - openCd: can't open the drive ");
}

// An empty handle has no drive to ask: no disc.
int indrivecd(int handle) {
  if (handle < 0 || handle >= CD_HANDLES) return cdFail("VODizadad error - cd: no such cd handle ");
  return SDLcd[handle] && discIn(SDLcd[handle]) ? 1 : 0;
}

int trackscd(int handle) {
  SDL_CD *cd = drive(handle);
  return cd ? cd->numtracks : -1;
}

int curtrackcd(int handle) {
  SDL_CD *cd = drive(handle);
  if (!cd) return -1;
  SDL_CDStatus(cd);
  return cd->cur_track;
}

int curframecd(int handle) {
  SDL_CD *cd = drive(handle);
  if (!cd) return -1;
  SDL_CDStatus(cd);
  return cd->cur_frame;
}

int tracktypecd(int handle, int t) {
  const SDL_CDtrack *tr = track(handle, t);
  return tr ? tr->type : -1;
}

int tracklengthcd(int handle, int t) {
  const SDL_CDtrack *tr = track(handle, t);
  return tr ? (int)tr->length : -1;
}

int trackoffsetcd(int handle, int t) {
  const SDL_CDtrack *tr = track(handle, t);
  return tr ? (int)tr->offset : -1;
}

int playcd(int handle, int start, int length) {
  SDL_CD *cd = drive(handle);
  if (!cd) return -1;
  if (!discIn(cd)) return 0;
  return result(SDL_CDPlay(cd, start, length));
}

int playtrackscd(int handle, int t, int frame, int ntracks, int nframes) {
  SDL_CD *cd = drive(handle);
  if (!cd) return -1;
  if (!discIn(cd)) return 0;
  return result(SDL_CDPlayTracks(cd, t, frame, ntracks, nframes));
}

// Pause, resume and stop need a disc.
static int control(int handle, int (*operation)(SDL_CD *)) {
  SDL_CD *cd = drive(handle);
  if (!cd) return -1;
  if (!discIn(cd)) return cdFail("VODizadad error - cd: no disc in the drive ");
  return result(operation(cd));
}

int pausecd(int handle) { return control(handle, SDL_CDPause); }
int resumecd(int handle) { return control(handle, SDL_CDResume); }
int stopcd(int handle) { return control(handle, SDL_CDStop); }

int ejectcd(int handle) {
  SDL_CD *cd = drive(handle);
  return cd ? result(SDL_CDEject(cd)) : -1;
}

int closecd(int handle) {
  SDL_CD *cd = drive(handle);
  if (!cd) return -1;
  SDL_CDClose(cd);
  SDLcd[handle] = nullptr;
  return 0;
}

void closeAllCd() {
  for (SDL_CD *&cd : SDLcd)
    if (cd) {
      SDL_CDClose(cd);
      cd = nullptr;
    }
}
