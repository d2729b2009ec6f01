// Sprites (drawn on the display above the background screens at every
// refresh; sprite 0 last, as the mouse pointer) and bobs (drawn into their
// screen for the moment of the flip and erased again), with their z-orders,
// update modes and collision tests.  The refresh calls the pass routines.
#pragma once
#include <SDL.h>

constexpr int SPRITES = 1024;
constexpr int BOBS = 1024;

extern int SDLspritelive[SPRITES];                    // 1 = shown
extern int SDLspritex[SPRITES], SDLspritey[SPRITES];  // top-left corner on the display
extern int SDLspritefr[SPRITES];                      // image slot shown, -1 none
extern int SDLspritez[SPRITES];                       // drawing position -> sprite
extern int SDLlastsprite;                             // positions 0..SDLlastsprite-1 are drawn
extern SDL_Rect SDLspriteclip;                        // sprites are clipped to it
extern int SDLupdatesprite;                           // 0 off, 1 every refresh, 2 next refresh only

extern int SDLboblive[BOBS];
extern int SDLbobx[BOBS], SDLboby[BOBS];        // top-left corner on the bob's screen
extern int SDLbobxold[BOBS], SDLbobyold[BOBS];  // where the background was saved
extern int SDLbobfr[BOBS];                      // image slot, -1 none
extern int SDLbobscreen[BOBS];                  // screen of the bob, -1 not yet bound
extern SDL_Surface *SDLbobback[BOBS];           // saved background under the bob
extern int SDLbobz[BOBS];                       // drawing position -> bob
extern int SDLlastbob;
extern int SDLupdatebob;

int sprite(int n, int x, int y, int fr);
int deletesprite(int n);
int xsprite(int n);
int ysprite(int n);
int spritewidth(int n);
int spriteheight(int n);
int frsprite(int n);
int livesprite(int n);
int spritez(int n, int z);
int lastsprite();
int updatesprite();
int autoupdatesprite(int m);
int spriteclip(int x, int y, int w, int h);
int spritehit(int n, int target);

int bob(int n, int x, int y, int fr);
int setbob(int n, int scr);
int deletebob(int n);
int xbob(int n);
int ybob(int n);
int bobwidth(int n);
int bobheight(int n);
int frbob(int n);
int livebob(int n);
int bobz(int n, int z);
int lastbob();
int updatebob();
int autoupdatebob(int m);
int bobhit(int n, int target);

// Pixel test of two keyed pictures at their boxes (ends exclusive): 1 when
// a drawn pixel of one lies on a drawn pixel of the other.
int hit_pixelperfect(SDL_Surface *imga, int xa1, int ya1, int xa2, int ya2, SDL_Surface *imgb,
                     int xb1, int yb1, int xb2, int yb2);

// Sprite clip rectangle = the whole display (the display was (re)opened).
void spriteclipDisplay(int w, int h);
// Passes of the refresh: sprites at positions 1.. onto the display; sprite 0
// last; bobs saved and drawn (-1 when a bob's picture is missing); bobs erased.
void swapSprites();
void swapSprite0();
int swapBobsDraw();
void swapBobsRestore();

// Empty tables, default update modes (start-up, tests).
void resetSprites();
void resetBobs();

// What the collision test needs of a table of objects (sprites or bobs).
struct ObjectTable {
  const int *x, *y, *live, *fr;
  int count;
  int (*width)(int n);
  int (*height)(int n);
};
int objectHit(const ObjectTable &t, int n, int target);
// Shrink a table's count after object n was deleted (shared by bobs).
void shrinkCount(int *z, const int *live, int &count, int n);
