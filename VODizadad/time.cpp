// The clock and the engine's periodic step.  Nothing in the engine runs by
// itself: `autotimer`, called at the end of nearly every engine routine,
// compares deadlines and advances fades, the music fade, colour cycling, the
// picture of a playing video and the automatic refresh.  `waitTime` waits
// while keeping all of that going.
#include <cmath>

#include "VODizadad.h"
#include "common.h"
#include "graphics.h"
#include "screen.h"
#include "sound.h"
#include "video_mpeg.h"

int chrono() { return (int)SDL_GetTicks(); }

int autotimer() {
  Uint32 now = SDL_GetTicks();
  for (int i = 0; i < SCREENS; i++) {
    if (fadedelay[i] == 0 || !(now > fadedelay[i])) continue;
    fadedelay[i] = now + 10;
    if (fadeflag[i] > 0) fadeStep(i);
    if (crossfadeflag[i] > 0) crossfadeStep(i);
  }
  if (fademusic_t > 0 && SDL_GetTicks() > fademusic_delay) fademusichandler();
  if (colorcycling_delay > 0 && SDL_GetTicks() > colorcycling_next) {
    colorcyclingStep();
    colorcycling_next = SDL_GetTicks() + (Uint32)colorcycling_delay;
  }
  mpegupdate();
  if (SDLautoback > 0 && (float)SDL_GetTicks() > SDLautobacktime) {
    if (screenswap() == -1) return -1;
    SDLautobacktime = (float)(SDL_GetTicks() + (Uint32)SDLautoback);
  }
  return 0;
}

int waitTime(int t) {
  // A negative time would wrap the unsigned deadline into a wait of weeks.
  if (t <= 0) return 0;
  Uint32 end = SDL_GetTicks() + (Uint32)t;
  for (;;) {
    Uint32 now = SDL_GetTicks();
    if (!(now < end)) break;
    getevent();
    if (stopkey() == -1 || autotimer() != 0) return -1;
    // Sleep in small slices: the refresh and the effects are due at most
    // every few milliseconds, and the loop must not eat a whole core.
    if (end - SDL_GetTicks() > 2) SDL_Delay(1);
  }
  return 0;
}
