// MPEG-1 video through smpeg: one video at a time, played onto a screen
// with or without its own sound track; while it plays its sound the mixer
// is closed and the sound routines act as without sound.  Owns `mpeg`,
// `info` and `mpeg_audio`.
#pragma once
#include <smpeg.h>

extern SMPEG *mpeg;      // the loaded video, null when none
extern SMPEG_Info info;  // stream information filled by the last load
extern int mpeg_audio;   // use-audio flag given to the last loadmpeg

int loadmpeg(const char *file, int useaudio);
int plaympeg(int loop);
int stopmpeg();
int pausempeg();
int rewindmpeg();
int seekmpeg(int position);
int skipmpeg(int seconds);
int statusmpeg();
int deletempeg();

// Periodic step: put the newest decoded picture on the screen it plays on.
// smpeg decodes on its own thread into a private surface; the picture is
// copied here, on the program's thread, so no screen is ever drawn from two
// threads.
void mpegupdate();

// Release the video without reopening the mixer (shutdown and tests).
void closempeg();
