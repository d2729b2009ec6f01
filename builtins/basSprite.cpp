// Built-in wrappers for sprites and bobs.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "sprite.h"
#include "stack.h"

// Gives scripts their sprite and bob calls, two families that mirror each other except for
// spriteclip and setbob. Nothing is stored here: values move from the value stack to the engine
// and one result comes back. Several pops share one declaration, which is sound because C++
// evaluates declarators from left to right, so the last script argument has to be named first.
static void basSpriteClip() {
  int h = popInt(), w = popInt(), y = popInt(), x = popInt();
  pushNumber(spriteclip(x, y, w, h));
}

// sprite(1, 10, 20, 3) pops 3 into fr, 20 into y, 10 into x and 1 into n. Reordering the
// declarators would silently exchange the values, since all are ints.
static void basSprite() {
  int fr = popInt(), y = popInt(), x = popInt(), n = popInt();
  pushChecked(sprite(n, x, y, fr));
}

static void basDeleteSprite() { pushNumber(deletesprite(popInt())); }
static void basXSprite() { pushNumber(xsprite(popInt())); }
static void basYSprite() { pushNumber(ysprite(popInt())); }
static void basSpriteWidth() { pushNumber(spritewidth(popInt())); }
static void basSpriteHeight() { pushNumber(spriteheight(popInt())); }
static void basFrSprite() { pushNumber(frsprite(popInt())); }
static void basLiveSprite() { pushNumber(livesprite(popInt())); }

// The count is tested before any pop: for spritehit(4) argCount is 1, so target becomes -1 and the
// 4 is left for n. An unconditional pop would take the 4 as the target and then reach below this
// call's arguments.
static void basSpriteHit() {
  int target = argCount >= 2 ? popInt() : -1;
  int n = popInt();
  pushChecked(spritehit(n, target));
}

// An omitted z and an explicit -1 look the same to the engine: spritez(4) and spritez(4, -1) both
// arrive as 4, -1.
static void basSpriteZ() {
  int z = argCount >= 2 ? popInt() : -1;
  int n = popInt();
  pushChecked(spritez(n, z));
}

static void basLastSprite() { pushChecked(lastsprite()); }
static void basAutoUpdateSprite() { pushNumber(autoupdatesprite(popInt())); }
static void basUpdateSprite() { pushNumber(updatesprite()); }

// setbob(2, 5) pops 5 into scr and 2 into n, then restores the script order for the engine.
static void basSetBob() {
  int scr = popInt(), n = popInt();
  pushNumber(setbob(n, scr));
}

static void basBob() {
  int fr = popInt(), y = popInt(), x = popInt(), n = popInt();
  pushChecked(bob(n, x, y, fr));
}

static void basDeleteBob() { pushNumber(deletebob(popInt())); }
static void basXBob() { pushNumber(xbob(popInt())); }
static void basYBob() { pushNumber(ybob(popInt())); }
static void basBobWidth() { pushNumber(bobwidth(popInt())); }
static void basBobHeight() { pushNumber(bobheight(popInt())); }
static void basFrBob() { pushNumber(frbob(popInt())); }
static void basLiveBob() { pushNumber(livebob(popInt())); }

// Follows the same rule as basSpriteHit: bobhit(4, 7) pops 7 and then 4, while bobhit(4) passes -1
// as the target.
static void basBobHit() {
  int target = argCount >= 2 ? popInt() : -1;
  int n = popInt();
  pushChecked(bobhit(n, target));
}

static void basBobZ() {
  int z = argCount >= 2 ? popInt() : -1;
  int n = popInt();
  pushChecked(bobz(n, z));
}

static void basLastBob() { pushChecked(lastbob()); }
static void basAutoUpdateBob() { pushNumber(autoupdatebob(popInt())); }
static void basUpdateBob() { pushNumber(updatebob()); }

// Rows with an optional argument are marked 1, 1, which must agree with the argCount >= 2 test in
// their wrappers. Paired names such as xbob and bobx run the same wrapper, so they cannot differ
// in behaviour.
const BuiltinRow spriteBuiltins[] = {
    {"spriteclip", basSpriteClip, 4, 0},
    {"sprite", basSprite, 4, 0},
    {"deletesprite", basDeleteSprite, 1, 0},
    {"xsprite", basXSprite, 1, 0},
    {"spritex", basXSprite, 1, 0},
    {"ysprite", basYSprite, 1, 0},
    {"spritey", basYSprite, 1, 0},
    {"spritewidth", basSpriteWidth, 1, 0},
    {"spriteheight", basSpriteHeight, 1, 0},
    {"frsprite", basFrSprite, 1, 0},
    {"spriteimage", basFrSprite, 1, 0},
    {"livesprite", basLiveSprite, 1, 0},
    {"spriteexist", basLiveSprite, 1, 0},
    {"spritehit", basSpriteHit, 1, 1},
    {"spritez", basSpriteZ, 1, 1},
    {"lastsprite", basLastSprite, 0, 0},
    {"autoupdatesprite", basAutoUpdateSprite, 1, 0},
    {"updatesprite", basUpdateSprite, 0, 0},
    {"setbob", basSetBob, 2, 0},
    {"bob", basBob, 4, 0},
    {"deletebob", basDeleteBob, 1, 0},
    {"xbob", basXBob, 1, 0},
    {"bobx", basXBob, 1, 0},
    {"ybob", basYBob, 1, 0},
    {"boby", basYBob, 1, 0},
    {"bobwidth", basBobWidth, 1, 0},
    {"bobheight", basBobHeight, 1, 0},
    {"frbob", basFrBob, 1, 0},
    {"bobimage", basFrBob, 1, 0},
    {"livebob", basLiveBob, 1, 0},
    {"bobexist", basLiveBob, 1, 0},
    {"bobhit", basBobHit, 1, 1},
    {"bobz", basBobZ, 1, 1},
    {"lastbob", basLastBob, 0, 0},
    {"autoupdatebob", basAutoUpdateBob, 1, 0},
    {"updatebob", basUpdateBob, 0, 0},
    {nullptr, nullptr, 0, 0},
};
