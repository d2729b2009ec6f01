// Audio CDs through SDL's CD-ROM interface: eight handles onto opened
// drives, their tables of contents, and play, pause, resume, stop and eject.
// Times and positions are CD frames, 75 a second.  Owns `SDLcd`.
#pragma once
#include <SDL.h>

#include <cstddef>

constexpr int CD_HANDLES = 8;
constexpr int CD_NAME = 255;  // longest drive name kept, with its terminator

extern SDL_CD *SDLcd[CD_HANDLES];  // opened drive of each handle, null when empty

int numdrivescd();
// The system's name of a drive into `buf` (CD_NAME bytes); empty for a drive
// that does not exist.
void namecd(int drive, char *buf);
int opencd(int handle, int drive);
int indrivecd(int handle);
int trackscd(int handle);
int curtrackcd(int handle);
int curframecd(int handle);
int playcd(int handle, int start, int length);
int playtrackscd(int handle, int track, int frame, int ntracks, int nframes);
int pausecd(int handle);
int resumecd(int handle);
int stopcd(int handle);
int ejectcd(int handle);
int closecd(int handle);
int tracktypecd(int handle, int t);
int tracklengthcd(int handle, int t);
int trackoffsetcd(int handle, int t);

// Close every handle (shutdown and tests).
void closeAllCd();
