// Built-in wrappers for virtual screens, viewports, offsets and the refresh.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
// Screens 0..7 are the program's: a higher number is reported, and one past
// the engine's table (8 is the debugger's screen) never reaches the engine.
#include <initializer_list>

#include "VODizadad.h"
#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "screen.h"
#include "stack.h"

namespace {

// The screen-number check of screen, screenz and screenopen.  Returns true
// when the engine may be called: after the report, the debugger may let
// the program go on, and a number past the table must not be used then.
bool screenAllowed(int n, const char *message) {
  if (n > 7) ePrintf(2, "%s", message);
  return n <= 8;
}

const char *const kScreenRange = "VODizadad  Error:you can use 0 to 7 screen !!! \n";
const char *const kCloneRange = "VODizadad Error:you can use 0 to 7 screen !!! \n";
const char *const kCopyRange = "VODizadad Error: Error:you can use 0 to 7 screen !!! \n";

}  // namespace

static void basScreen() {
  int n = popOptional(1, -1);
  if (!screenAllowed(n, kScreenRange)) return pushNumber(-1);
  pushChecked(screen(n));
}

static void basScreenZ() {
  int z = popOptional(2, -1);
  int n = popInt();
  if (!screenAllowed(n, kScreenRange)) return pushNumber(-1);
  pushChecked(screenz(n, z));
}

static void basLastScreen() { pushChecked(lastscreen()); }

static void basDirectScreen() { pushChecked(directscreen()); }

static void basScreenOpen() {
  int flag = popInt(), dh = popInt(), dw = popInt(), dy = popInt(), dx = popInt();
  int h = popInt(), w = popInt(), n = popInt();
  if (!screenAllowed(n, kScreenRange)) return pushNumber(-1);
  pushChecked(screenopen(n, w, h, dx, dy, dw, dh, flag));
}

static void basScreenClose() { pushChecked(screenclose(popInt())); }

static void basScreenClone() {
  int flag = popInt(), h = popInt(), w = popInt(), y = popInt(), x = popInt();
  int s = popInt(), n = popInt();
  if (!screenAllowed(n, kCloneRange)) return pushNumber(-1);
  pushChecked(screenclone(n, s, x, y, w, h, flag));
}

static void basScreenCopy() {
  int yd = popInt(), xd = popInt(), nd = popInt();
  int h = popInt(), w = popInt(), y = popInt(), x = popInt(), n = popInt();
  bool usable = true;
  for (int k : {n, nd})
    if (k < 0 || k > 7) {
      ePrintf(2, "%s", kCopyRange);
      if (k < 0 || k > 8) usable = false;
    }
  if (!usable) return pushNumber(-1);
  pushChecked(screencopy(n, x, y, w, h, nd, xd, yd));
}

static void basScreenFade() {
  int t = popOptional(2, -1);
  int n = popInt();
  pushChecked(screenfade(n, t));
}

// screenfadein and screencrossfade take n alone (a query) or n, image and
// time; with two arguments both are consumed and the call is a query.
struct FadeArgs {
  int n, i, t;
};

static FadeArgs popFadeArgs() {
  FadeArgs a = {0, -1, -1};
  if (argCount >= 3) a.t = popInt();
  if (argCount >= 2) a.i = popInt();
  a.n = popInt();
  if (argCount == 2) a.t = -1;
  return a;
}

static void basScreenFadeIn() {
  FadeArgs a = popFadeArgs();
  pushChecked(screenfadein(a.n, a.i, a.t));
}

static void basScreenCrossFade() {
  FadeArgs a = popFadeArgs();
  pushChecked(screencrossfade(a.n, a.i, a.t));
}

static void basScreenAlpha() {
  int a = popInt();
  int n = popInt();
  pushChecked(screenalpha(n, a));
}

static void basScreenLock() { pushChecked(screenlock(popInt())); }
static void basScreenUnlock() { pushChecked(screenunlock(popInt())); }

static void basScreenRect() {
  int flag = popInt(), h = popInt(), w = popInt(), y = popInt(), x = popInt();
  pushNumber(screenrect(x, y, w, h, flag));
}

static void basXScreenRect() { pushNumber(xscreenrect()); }
static void basYScreenRect() { pushNumber(yscreenrect()); }
static void basWScreenRect() { pushNumber(wscreenrect()); }
static void basHScreenRect() { pushNumber(hscreenrect()); }
static void basFlagScreenRect() { pushNumber(flagscreenrect()); }
static void basScreenWidth() { pushNumber(screenwidth()); }
static void basScreenHeight() { pushNumber(screenheight()); }

static void basOffset() {
  int y = popInt();
  int x = popInt();
  offset(x, y);
  pushNumber(0);
}

static void basXOffset() { pushNumber(xoffset()); }
static void basYOffset() { pushNumber(yoffset()); }
static void basCls() { pushNumber(cls()); }
static void basScreenSwap() { pushChecked(screenswap()); }
static void basSetAutoBack() { pushNumber(autoback(popOptional(1, -1))); }
static void basDualPlayfield() { pushNumber(dualplayfield(popOptional(1, -1))); }
static void basWaitVbl() { pushChecked(waitvbl()); }
static void basFps() { pushNumber(fps(popOptional(1, -1))); }

const BuiltinRow screenBuiltins[] = {
    {"screen", basScreen, 0, 1},
    {"screenz", basScreenZ, 1, 1},
    {"lastscreen", basLastScreen, 0, 0},
    {"directscreen", basDirectScreen, 0, 0},
    {"screenopen", basScreenOpen, 8, 0},
    {"screenclose", basScreenClose, 1, 0},
    {"screenclone", basScreenClone, 7, 0},
    {"screencopy", basScreenCopy, 8, 0},
    {"screenfade", basScreenFade, 1, 1},
    {"screenfadeout", basScreenFade, 1, 1},
    {"screenfadein", basScreenFadeIn, 1, 2},
    {"screencrossfade", basScreenCrossFade, 1, 2},
    {"screenalpha", basScreenAlpha, 2, 0},
    {"screenlock", basScreenLock, 1, 0},
    {"screenunlock", basScreenUnlock, 1, 0},
    {"screenrect", basScreenRect, 5, 0},
    {"screenviewport", basScreenRect, 5, 0},
    {"xscreenrect", basXScreenRect, 0, 0},
    {"screenviewportx", basXScreenRect, 0, 0},
    {"yscreenrect", basYScreenRect, 0, 0},
    {"screenviewporty", basYScreenRect, 0, 0},
    {"wscreenrect", basWScreenRect, 0, 0},
    {"screenviewportw", basWScreenRect, 0, 0},
    {"hscreenrect", basHScreenRect, 0, 0},
    {"screenviewporth", basHScreenRect, 0, 0},
    {"flagscreenrect", basFlagScreenRect, 0, 0},
    {"screenviewportflag", basFlagScreenRect, 0, 0},
    {"screenwidth", basScreenWidth, 0, 0},
    {"screenheight", basScreenHeight, 0, 0},
    {"offset", basOffset, 2, 0},
    {"screenoffset", basOffset, 2, 0},
    {"xoffset", basXOffset, 0, 0},
    {"screenoffsetx", basXOffset, 0, 0},
    {"yoffset", basYOffset, 0, 0},
    {"screenoffsety", basYOffset, 0, 0},
    {"cls", basCls, 0, 0},
    {"screenswap", basScreenSwap, 0, 0},
    {"setautoback", basSetAutoBack, 0, 1},
    {"autoback", basSetAutoBack, 0, 1},
    {"dualplayfield", basDualPlayfield, 0, 1},
    {"waitvbl", basWaitVbl, 0, 0},
    {"fps", basFps, 0, 1},
    {nullptr, nullptr, 0, 0},
};
