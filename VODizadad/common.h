// Helpers every engine unit shares: the engine error report, the event pump
// and user break (feeding the keyboard and mouse state), the draw-order
// tables (screens, sprites and bobs) and a blit that stays correct on 8-bit
// targets.
#pragma once
#include <SDL.h>

// Record a failure (error_type 1 and the fixed text), write the message to
// standard error and return -1, so a routine can end with `return engineError(...)`.
int engineError(const char *description, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));

// Character code of the last key pressed, 0 after a release.
extern int lastkey;

int getevent();
int stopkey();

// Move entry n of a draw-order table of `count` used positions to position z;
// z = -1 asks for n's position.  Returns the position, 0, or -1 when n is not
// among the used positions.  Never touches the table outside 0..count-1.
int zorderMove(int *table, int count, int n, int z);

// SDL_BlitSurface, except that an opaque 32-bit source without alpha channel
// drawn onto an 8-bit surface goes through a 24-bit copy: SDL 1.2.15 would
// otherwise repeat the source's first pixel over the whole rectangle.
int blitSurface(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect);

// blitSurface of the source rectangle (sx, sy, w, h) to (dx, dy), clipped to
// the source in 64 bits before the 16-bit blit rectangles are built, so that
// far-off positions never wrap onto a surface.  Returns 0 when nothing shows.
int blitClipped(SDL_Surface *src, long long sx, long long sy, long long w, long long h,
                SDL_Surface *dst, long long dx, long long dy);

// Lock a surface if SDL requires it; returns 1 when it was locked.
int lockSurface(SDL_Surface *s);
void unlockSurface(SDL_Surface *s, int locked);
