// Sound effects and music on the mixer: the 1024 sound slots, the one
// current music, the music fade stepped by the periodic timer, and the
// pitch-shifted copies played by playfreqsound.  Every routine that would
// reach the mixer first reads `enabledsound`, so nothing calls into a mixer
// that is closed (no device, --nosound, or a video holding the audio).
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

constexpr int SOUND_SLOTS = 1024;

extern Mix_Chunk *SDLsound[SOUND_SLOTS];  // sample of each slot, null when empty
extern Mix_Music *SDLmusic;               // the current music, null when none
extern int fademusic_t;                   // ms between two fade steps, 0 when no fade runs
extern Uint32 fademusic_delay;            // tick of the next fade step

int loadsound(const char *file, int n);
int loadzipsound(const char *zipfile, const char *member, int n);
int savesound(const char *file, int n);
int loadmusic(const char *file);
int loadzipmusic(const char *zipfile, const char *member);
int isenabledsound();
int soundexists(int n);
int deletesound(int n);
int copysound(int s, int d);
int musicexists();
int playsound(int n, int channel, int loops);
int playfreqsound(int n, int channel, float pitch, int loops);
int volumesound(int channel, int v);
int stopsound(int channel);
int pausesound(int channel);
int resumesound(int channel);
int vumetersound(int channel);
int positionsound(int channel, int angle, int distance);
int soundchannels(int count);
int playmusic(int loops);
int positionmusic(int p);
int stopmusic();
int pausemusic();
int resumemusic();
int rewindmusic();
int fademusic(int t);
int volumemusic(int v);
int speedmusic(int v);

// One step of the music fade (autotimer calls it when a step is due).
void fademusichandler();

// A new sample of about length * factor bytes whose stereo frames average
// or repeat the frames of `in`; null when it cannot be made.
Mix_Chunk *Change_Pitch(const Mix_Chunk *in, double factor);

// Empty every slot, drop the music and stop the fade (start-up, tests).
void resetSounds();
