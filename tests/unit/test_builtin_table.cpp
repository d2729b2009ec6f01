// The joined built-in table: every name with its registered counts, in
// family order, no routine missing, aliases sharing one routine, and the
// report that unfinished or unimplemented built-ins give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "VODizadad.h"
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "error.h"
#include "stack.h"
#include "temp_dir.h"

namespace {

// One expected row, compared with the table row at the same index, so position matters as much as
// content. A literal in kNames fills the fields in declaration order: {"mid", 2, 1} means name
// mid, args 2, optargs 1.
struct Expected {
  // Compared by text, not by address. findRow takes the same spelling, including a trailing $
  // where there is one.
  const char *name;
  // Number of arguments the built-in requires. DisplayNames pushes this many for its cases, so
  // each routine is run with a legal count.
  int args;
  // Extra arguments allowed beyond args, not a total: mid has args 2 and optargs 1, so it takes
  // two or three. This differs from addMethod, whose two counts are a minimum and a maximum.
  int optargs;
};

// Every built-in name, family by family, with its counts.
const Expected kNames[] = {
    // Program, environment and time
    {"argument", 0, 1},
    {"argument$", 0, 1},
    {"printstack", 0, 0},
    {"argc", 0, 0},
    {"argv", 1, 0},
    {"command", 0, 1},
    {"command$", 0, 1},
    {"setenv", 2, 0},
    {"getenv", 1, 0},
    {"run", 1, 0},
    {"shell", 1, 0},
    {"stop", 0, 0},
    {"typeof$", 1, 0},
    {"typeof", 1, 0},
    {"date", 0, 0},
    {"date$", 0, 0},
    {"ticks", 0, 0},
    {"time", 0, 0},
    {"time$", 0, 0},
    {"wait", 1, 0},
    {"timer", 0, 0},
    // Arrays
    {"indexes", 1, 0},
    {"lbound", 2, 0},
    {"quicksort", 3, 0},
    {"ubound", 2, 0},
    // Strings
    {"chr", 1, 0},
    {"chr$", 1, 0},
    {"format", 1, 20},
    {"format$", 1, 20},
    {"insert", 3, 0},
    {"insert$", 3, 0},
    {"instr", 2, 1},
    {"lcase", 1, 0},
    {"lcase$", 1, 0},
    {"left", 2, 0},
    {"left$", 2, 0},
    {"len", 1, 0},
    {"length", 1, 0},
    {"ltrim", 1, 0},
    {"ltrim$", 1, 0},
    {"mid", 2, 1},
    {"mid$", 2, 1},
    {"replace", 2, 1},
    {"replace$", 2, 1},
    {"replacesubstr", 3, 1},
    {"replacesubstr$", 3, 1},
    {"reverse", 1, 0},
    {"reverse$", 1, 0},
    {"right", 2, 0},
    {"right$", 2, 0},
    {"rinstr", 2, 1},
    {"rtrim", 1, 0},
    {"rtrim$", 1, 0},
    {"space", 1, 0},
    {"space$", 1, 0},
    {"str", 1, 0},
    {"str$", 1, 0},
    {"strf", 1, 0},
    {"strf$", 1, 0},
    {"string", 2, 0},
    {"string$", 2, 0},
    {"trim", 1, 0},
    {"trim$", 1, 0},
    {"tally", 2, 1},
    {"ucase", 1, 0},
    {"ucase$", 1, 0},
    {"asc", 1, 0},
    {"val", 1, 0},
    // Maths and number conversion
    {"convbase", 2, 0},
    {"convbase$", 2, 0},
    {"abs", 1, 0},
    {"acos", 1, 0},
    {"asin", 1, 0},
    {"atan", 1, 0},
    {"bin", 1, 0},
    {"bin$", 1, 0},
    {"cos", 1, 0},
    {"exp", 1, 0},
    {"fix", 1, 0},
    {"floor", 1, 0},
    {"frac", 1, 0},
    {"hex", 1, 0},
    {"hex$", 1, 0},
    {"int", 1, 0},
    {"log", 1, 0},
    {"randomize", 0, 1},
    {"rnd", 0, 1},
    {"round", 1, 0},
    {"sgn", 1, 0},
    {"sin", 1, 0},
    {"sqr", 1, 0},
    {"tan", 1, 0},
    {"min", 2, 0},
    {"max", 2, 0},
    {"bitwiseand", 2, 0},
    {"bitwiseor", 2, 0},
    {"bitwisexor", 2, 0},
    {"andbit", 2, 0},
    {"orbit", 2, 0},
    {"xorbit", 2, 0},
    // Files, directories and DATA
    {"eof", 1, 0},
    {"fileexists", 1, 0},
    {"filecopy", 2, 0},
    {"filemove", 2, 0},
    {"filerename", 2, 0},
    {"freefile", 0, 0},
    {"kill", 1, 0},
    {"filedelete", 1, 0},
    {"loc", 1, 0},
    {"lof", 1, 0},
    {"readbyte", 1, 0},
    {"rename", 2, 0},
    {"seek", 1, 1},
    {"writebyte", 2, 0},
    {"chdir", 1, 0},
    {"dir", 0, 0},
    {"dir$", 0, 0},
    {"dirfirst", 1, 0},
    {"dirnext", 0, 0},
    {"direxists", 1, 0},
    {"mkdir", 1, 0},
    {"rmdir", 1, 0},
    {"data", 0, 255},
    {"read", 0, 1},
    // Memory banks
    {"reservebank", 2, 0},
    {"baseimage", 2, 0},
    {"baseimagecc", 2, 0},
    {"basescreen", 2, 0},
    {"basesound", 2, 0},
    {"freebase", 1, 0},
    {"freebank", 1, 0},
    {"copybank", 2, 0},
    {"loadbank", 1, 1},
    {"savebank", 1, 1},
    {"setbank", 0, 1},
    {"currentbank", 0, 1},
    {"sizebank", 0, 1},
    {"banksize", 0, 1},
    {"poke", 2, 1},
    {"doke", 2, 1},
    {"loke", 2, 1},
    {"peek", 1, 1},
    {"deek", 1, 1},
    {"leek", 1, 1},
    {"memcopy", 5, 0},
    // Engine start-up and display
    {"setdefaults", 4, 0},
    {"setdisplay", 4, 0},
    {"setalphachannel", 1, 0},
    {"setcaption", 1, 0},
    {"caption", 0, 0},
    {"displaymode", 0, 0},
    {"displaywidth", 0, 0},
    {"displayheight", 0, 0},
    {"displaybpp", 0, 0},
    // Screens
    {"screen", 0, 1},
    {"screenz", 1, 1},
    {"lastscreen", 0, 0},
    {"directscreen", 0, 0},
    {"screenopen", 8, 0},
    {"screenclose", 1, 0},
    {"screenclone", 7, 0},
    {"screencopy", 8, 0},
    {"screenfade", 1, 1},
    {"screenfadeout", 1, 1},
    {"screenfadein", 1, 2},
    {"screencrossfade", 1, 2},
    {"screenalpha", 2, 0},
    {"screenlock", 1, 0},
    {"screenunlock", 1, 0},
    {"screenrect", 5, 0},
    {"screenviewport", 5, 0},
    {"xscreenrect", 0, 0},
    {"screenviewportx", 0, 0},
    {"yscreenrect", 0, 0},
    {"screenviewporty", 0, 0},
    {"wscreenrect", 0, 0},
    {"screenviewportw", 0, 0},
    {"hscreenrect", 0, 0},
    {"screenviewporth", 0, 0},
    {"flagscreenrect", 0, 0},
    {"screenviewportflag", 0, 0},
    {"screenwidth", 0, 0},
    {"screenheight", 0, 0},
    {"offset", 2, 0},
    {"screenoffset", 2, 0},
    {"xoffset", 0, 0},
    {"screenoffsetx", 0, 0},
    {"yoffset", 0, 0},
    {"screenoffsety", 0, 0},
    {"cls", 0, 0},
    {"screenswap", 0, 0},
    {"setautoback", 0, 1},
    {"autoback", 0, 1},
    {"dualplayfield", 0, 1},
    {"waitvbl", 0, 0},
    {"fps", 0, 1},
    // Colours, palette and drawing
    {"rgb", 3, 0},
    {"enablepalette", 0, 1},
    {"color", 1, 1},
    {"palette", 0, 255},
    {"colorcycling", 0, 4},
    {"ink", 0, 1},
    {"point", 2, 0},
    {"getpixel", 2, 0},
    {"dot", 2, 0},
    {"setpixel", 2, 0},
    {"putpixel", 2, 0},
    {"plot", 3, 0},
    {"line", 4, 0},
    {"box", 4, 0},
    {"bar", 4, 0},
    {"rectangle", 4, 1},
    {"circle", 3, 0},
    {"fillcircle", 3, 0},
    {"ellipse", 4, 0},
    {"fillellipse", 4, 0},
    {"paint", 2, 0},
    {"triangle", 6, 0},
    {"polyline", 6, 254},
    {"polygon", 6, 254},
    // Images
    {"loadimage", 1, 1},
    {"loadzipimage", 2, 1},
    {"saveimage", 2, 0},
    {"hotspot", 3, 0},
    {"setcolorkey", 1, 0},
    {"colorkey", 1, 0},
    {"imageexists", 1, 0},
    {"imagewidth", 1, 0},
    {"imageheight", 1, 0},
    {"deleteimage", 1, 0},
    {"copyimage", 2, 0},
    {"setalpha", 2, 0},
    {"imagealpha", 2, 0},
    {"zoomimage", 3, 0},
    {"rotateimage", 2, 0},
    {"rotozoomimage", 3, 0},
    {"mirrorimage", 3, 0},
    {"blt", 7, 0},
    {"pastebob", 3, 0},
    {"pasteicon", 3, 0},
    {"grab", 5, 0},
    // Sprites and bobs
    {"spriteclip", 4, 0},
    {"sprite", 4, 0},
    {"deletesprite", 1, 0},
    {"xsprite", 1, 0},
    {"spritex", 1, 0},
    {"ysprite", 1, 0},
    {"spritey", 1, 0},
    {"spritewidth", 1, 0},
    {"spriteheight", 1, 0},
    {"frsprite", 1, 0},
    {"spriteimage", 1, 0},
    {"livesprite", 1, 0},
    {"spriteexist", 1, 0},
    {"spritehit", 1, 1},
    {"spritez", 1, 1},
    {"lastsprite", 0, 0},
    {"autoupdatesprite", 1, 0},
    {"updatesprite", 0, 0},
    {"setbob", 2, 0},
    {"bob", 4, 0},
    {"deletebob", 1, 0},
    {"xbob", 1, 0},
    {"bobx", 1, 0},
    {"ybob", 1, 0},
    {"boby", 1, 0},
    {"bobwidth", 1, 0},
    {"bobheight", 1, 0},
    {"frbob", 1, 0},
    {"bobimage", 1, 0},
    {"livebob", 1, 0},
    {"bobexist", 1, 0},
    {"bobhit", 1, 1},
    {"bobz", 1, 1},
    {"lastbob", 0, 0},
    {"autoupdatebob", 1, 0},
    {"updatebob", 0, 0},
    // Text console and fonts
    {"text", 4, 1},
    {"setfont", 1, 0},
    {"getfont", 0, 0},
    {"textrender", 2, 2},
    {"pen", 0, 1},
    {"paper", 0, 1},
    {"fprints", 1, 0},
    {"prints", 1, 0},
    {"locate", 2, 0},
    {"atx", 0, 0},
    {"aty", 0, 0},
    {"curson", 0, 0},
    {"cursoff", 0, 0},
    {"inputs", 2, 0},
    {"zoneinputs", 4, 0},
    // Keyboard, mouse and joystick
    {"key", 1, 0},
    {"inkey", 0, 0},
    {"waitkey", 0, 1},
    {"xmouse", 0, 0},
    {"ymouse", 0, 0},
    {"mousex", 0, 0},
    {"mousey", 0, 0},
    {"xmousescreen", 1, 0},
    {"ymousescreen", 1, 0},
    {"mousescreenx", 1, 0},
    {"mousescreeny", 1, 0},
    {"bmouse", 0, 0},
    {"mousebutton", 0, 0},
    {"changemouse", 0, 1},
    {"mousepointer", 0, 1},
    {"locatemouse", 2, 0},
    {"placemouse", 2, 0},
    {"mouseshow", 0, 0},
    {"showmouse", 0, 0},
    {"mousehide", 0, 0},
    {"hidemouse", 0, 0},
    {"mousezone", 4, 0},
    {"numjoysticks", 0, 0},
    {"namejoystick", 1, 0},
    {"numaxesjoystick", 1, 0},
    {"numballsjoystick", 1, 0},
    {"numhatsjoystick", 1, 0},
    {"numbuttonsjoystick", 1, 0},
    {"getaxisjoystick", 2, 0},
    {"gethatjoystick", 2, 0},
    {"getbuttonjoystick", 2, 0},
    {"xgetballjoystick", 2, 0},
    {"ygetballjoystick", 2, 0},
    {"joy", 1, 0},
    {"bjoy", 1, 0},
    {"joybuttons", 1, 0},
    {"fire", 1, 0},
    {"waitbjoy", 0, 1},
    // Sound and music
    {"loadsound", 1, 1},
    {"loadzipsound", 2, 1},
    {"savesound", 2, 0},
    {"loadmusic", 1, 0},
    {"loadzipmusic", 2, 0},
    {"isenabledsound", 0, 0},
    {"soundenabled", 0, 0},
    {"soundexists", 1, 0},
    {"deletesound", 1, 0},
    {"copysound", 2, 0},
    {"musicexists", 0, 0},
    {"playsound", 2, 1},
    {"playfreqsound", 3, 1},
    {"volumesound", 1, 1},
    {"soundvolume", 1, 1},
    {"stopsound", 0, 1},
    {"pausesound", 0, 1},
    {"resumesound", 0, 1},
    {"vumetersound", 0, 1},
    {"sound3d", 3, 0},
    {"positionsound", 3, 0},
    {"soundchannels", 1, 0},
    {"playmusic", 1, 0},
    {"positionmusic", 1, 0},
    {"stopmusic", 0, 0},
    {"pausemusic", 0, 0},
    {"resumemusic", 0, 0},
    {"rewindmusic", 0, 0},
    {"fademusic", 0, 1},
    {"volumemusic", 0, 1},
    {"musicvolume", 0, 1},
    {"speedmusic", 1, 0},
    {"musicspeed", 1, 0},
    // CD audio
    {"numdrivescd", 0, 0},
    {"countcddrives", 0, 0},
    {"namecd", 1, 0},
    {"cdname", 1, 0},
    {"opencd", 1, 1},
    {"indrivecd", 1, 0},
    {"cdinserted", 1, 0},
    {"trackscd", 1, 0},
    {"countcdtracks", 1, 0},
    {"curtrackcd", 1, 0},
    {"cdcurtrack", 1, 0},
    {"curframecd", 1, 0},
    {"cdcurframe", 1, 0},
    {"playcd", 1, 2},
    {"playtrackscd", 1, 4},
    {"playcdtracks", 1, 4},
    {"pausecd", 1, 0},
    {"resumecd", 1, 0},
    {"stopcd", 1, 0},
    {"ejectcd", 1, 0},
    {"closecd", 1, 0},
    {"tracktypecd", 2, 0},
    {"cdtracktype", 2, 0},
    {"tracklengthcd", 2, 0},
    {"cdtracklength", 2, 0},
    {"trackoffsetcd", 2, 0},
    {"cdtrackoffset", 2, 0},
    // MPEG video
    {"loadmpeg", 2, 0},
    {"plaympeg", 0, 1},
    {"stopmpeg", 0, 0},
    {"deletempeg", 0, 0},
    {"pausempeg", 0, 0},
    {"rewindmpeg", 0, 0},
    {"seekmpeg", 1, 0},
    {"skipmpeg", 1, 0},
    {"statusmpeg", 0, 0},
    // Network sockets
    {"isenabledsock", 0, 0},
    {"getfreesock", 0, 0},
    {"opensock", 1, 0},
    {"acceptsock", 1, 0},
    {"isserverready", 1, 0},
    {"connectsock", 2, 0},
    {"isclientready", 1, 0},
    {"closesock", 1, 0},
    {"readsock", 2, 0},
    {"readbytesock", 1, 0},
    {"readlinesock", 1, 0},
    {"writesock", 3, 0},
    {"writebytesock", 2, 0},
    {"writelinesock", 2, 0},
    {"getremoteip", 1, 0},
    {"getremoteport", 1, 0},
    {"getlocalip", 0, 0},
};

// Names that are one built-in under several spellings.
const std::vector<std::vector<const char *>> kAliases = {
    {"ucase", "ucase$"},
    {"lcase", "lcase$"},
    {"trim", "trim$"},
    {"ltrim", "ltrim$"},
    {"rtrim", "rtrim$"},
    {"reverse", "reverse$"},
    {"left", "left$"},
    {"right", "right$"},
    {"mid", "mid$"},
    {"replace", "replace$"},
    {"replacesubstr", "replacesubstr$"},
    {"insert", "insert$"},
    {"string", "string$"},
    {"space", "space$"},
    {"chr", "chr$"},
    {"str", "str$", "strf", "strf$"},
    {"len", "length"},
    {"format", "format$"},
    {"fix", "floor"},
    {"bitwiseand", "andbit"},
    {"bitwiseor", "orbit"},
    {"bitwisexor", "xorbit"},
    {"hex", "hex$"},
    {"bin", "bin$"},
    {"convbase", "convbase$"},
    {"filerename", "rename"},
    {"kill", "filedelete"},
    {"dir", "dir$"},
    {"setbank", "currentbank"},
    {"sizebank", "banksize"},
    {"argument", "argument$"},
    {"command", "command$"},
    {"typeof", "typeof$"},
    {"date", "date$"},
    {"time", "time$"},
    {"screenfade", "screenfadeout"},
    {"screenrect", "screenviewport"},
    {"xscreenrect", "screenviewportx"},
    {"yscreenrect", "screenviewporty"},
    {"wscreenrect", "screenviewportw"},
    {"hscreenrect", "screenviewporth"},
    {"flagscreenrect", "screenviewportflag"},
    {"offset", "screenoffset"},
    {"xoffset", "screenoffsetx"},
    {"yoffset", "screenoffsety"},
    {"setautoback", "autoback"},
    {"point", "getpixel"},
    {"dot", "setpixel", "putpixel"},
    {"setcolorkey", "colorkey"},
    {"setalpha", "imagealpha"},
    {"xsprite", "spritex"},
    {"ysprite", "spritey"},
    {"frsprite", "spriteimage"},
    {"livesprite", "spriteexist"},
    {"xbob", "bobx"},
    {"ybob", "boby"},
    {"frbob", "bobimage"},
    {"livebob", "bobexist"},
    {"xmouse", "mousex"},
    {"ymouse", "mousey"},
    {"xmousescreen", "mousescreenx"},
    {"ymousescreen", "mousescreeny"},
    {"bmouse", "mousebutton"},
    {"changemouse", "mousepointer"},
    {"locatemouse", "placemouse"},
    {"mouseshow", "showmouse"},
    {"mousehide", "hidemouse"},
    {"bjoy", "joybuttons", "fire"},
    {"isenabledsound", "soundenabled"},
    {"volumesound", "soundvolume"},
    {"sound3d", "positionsound"},
    {"volumemusic", "musicvolume"},
    {"speedmusic", "musicspeed"},
    {"numdrivescd", "countcddrives"},
    {"namecd", "cdname"},
    {"indrivecd", "cdinserted"},
    {"trackscd", "countcdtracks"},
    {"curtrackcd", "cdcurtrack"},
    {"curframecd", "cdcurframe"},
    {"playtrackscd", "playcdtracks"},
    {"tracktypecd", "cdtracktype"},
    {"tracklengthcd", "cdtracklength"},
    {"trackoffsetcd", "cdtrackoffset"},
};

// Distinct wrappers once every family is finished: one per alias group and
// one per remaining name.
constexpr int kDistinctRoutines = 329;

// Looks a row up by scanning from the top with an exact, case-sensitive comparison. The result
// points into the table itself and must not be freed. An unknown name gives nullptr, so the tests
// assert on the result before they read a field.
const BuiltinRow *findRow(const char *name) {
  // The bound is builtinCount because the row after the last has a null name, which strcmp must
  // not be given.
  for (int i = 0; i < builtinCount; i++)
    if (strcmp(builtin[i].name, name) == 0) return &builtin[i];
  // Reached when no row matched. The alias test turns this into a failure that prints the missing
  // name.
  return nullptr;
}

// Walks both tables in step. A row inserted in the middle of one table alone shifts what follows,
// so the first failing trace is the place to look; later ones usually just repeat the shift.
TEST(BuiltinTable, EveryNameInOrderWithItsCounts) {
  // Derived from the array, so the literal below checks that kNames itself has not lost or gained
  // a row.
  constexpr int n = sizeof kNames / sizeof kNames[0];
  // Both sizes are fatal checks because the loop uses one index for both arrays; with unequal
  // sizes it could read past the shorter one. Adding a name means changing kNames, this number,
  // the one below, the set size in the next test and, unless the name is an alias,
  // kDistinctRoutines.
  ASSERT_EQ(n, 416);
  ASSERT_EQ(builtinCount, 416);
  for (int i = 0; i < n; i++) {
    // Adds the expected name to each failure message in this pass, since the two count checks
    // would otherwise print bare numbers.
    SCOPED_TRACE(kNames[i].name);
    // A null name marks the end of the table. Meeting one early stops the test here instead of
    // producing a failure for each remaining row.
    ASSERT_NE(builtin[i].name, nullptr);
    EXPECT_STREQ(builtin[i].name, kNames[i].name);
    // The counts are checked apart from the name and without aborting, so a row with both numbers
    // wrong reports both at once.
    EXPECT_EQ(builtin[i].args, kNames[i].args);
    EXPECT_EQ(builtin[i].optargs, kNames[i].optargs);
  }
  // Index builtinCount is one past the last real row, so the array must hold 417 rows for 416
  // names. This closing row has neither a name nor a routine, and code that walks the table until
  // a null name depends on it.
  EXPECT_EQ(builtin[builtinCount].name, nullptr);
  EXPECT_EQ(builtin[builtinCount].routine, nullptr);
}

// Checks each row on its own terms, without kNames. A repeated name would leave the later row out
// of reach for a first-match search such as findRow.
TEST(BuiltinTable, NamesAreUniqueLowerCaseAndBound) {
  std::set<std::string> seen;
  for (int i = 0; i < builtinCount; i++) {
    SCOPED_TRACE(builtin[i].name);
    // insert returns a pair whose second member is false when the string was already present, so
    // the trace names the duplicate.
    EXPECT_TRUE(seen.insert(builtin[i].name).second);
    // Unfinished built-ins must have a placeholder routine here, not a null pointer, because
    // callers jump through this field directly.
    EXPECT_NE(builtin[i].routine, nullptr);
    // Rejects just the ASCII capitals. Digits and the dollar sign pass, as sound3d and format$
    // need.
    for (const char *p = builtin[i].name; *p; p++) EXPECT_FALSE(*p >= 'A' && *p <= 'Z');
  }
  // A total over the whole table: with 416 rows, one duplicate would leave 415 strings in the set.
  EXPECT_EQ(seen.size(), 416u);
}

// Compares each spelling with the first one in its group. The first is also compared with itself,
// which is harmless and keeps the loop simple. Sharing the routine is not enough: counts are
// stored per row, so two spellings could otherwise accept different numbers of arguments.
TEST(BuiltinTable, AliasesShareOneRoutineAndCounts) {
  for (const auto &group : kAliases) {
    const BuiltinRow *first = findRow(group[0]);
    // Fatal, because first is dereferenced for each name in the group. The message gives the
    // spelling that was not found.
    ASSERT_NE(first, nullptr) << group[0];
    for (const char *name : group) {
      const BuiltinRow *row = findRow(name);
      ASSERT_NE(row, nullptr) << name;
      // Function pointers are compared, so two separate wrappers with identical behaviour still
      // fail. The message shows both spellings.
      EXPECT_EQ(row->routine, first->routine) << name << " vs " << group[0];
      EXPECT_EQ(row->args, first->args) << name;
      EXPECT_EQ(row->optargs, first->optargs) << name;
    }
  }
}

// Rows outside an alias group each need a routine of their own; placeholders
// are distinct per built-in too, so the count holds at every stage.
TEST(BuiltinTable, DistinctRoutines) {
  // Sets of function pointers, so aliases collapse into one entry. The first set takes each
  // routine in the table, the second leaves placeholders out.
  std::set<BuiltinRoutine> all, finished;
  for (int i = 0; i < builtinCount; i++) {
    all.insert(builtin[i].routine);
    if (!isPlaceholder(builtin[i].routine)) finished.insert(builtin[i].routine);
  }
  // The number follows from the lists: 83 alias groups cover 170 names, which leaves 246 names on
  // their own, and 83 + 246 = 329. A new alias leaves it unchanged, while a new independent name
  // raises it by one.
  EXPECT_EQ((int)all.size(), kDistinctRoutines);
  // While placeholders remain, the finished set is smaller than the full one, so its size can be
  // checked against the constant just when none are left.
  if (placeholderCount() == 0) {
    EXPECT_EQ((int)finished.size(), kDistinctRoutines);
  }
  // Placeholders and finished wrappers together cover the table.
  int pending = 0;
  // Counts from the set, not from the rows, so an unfinished group such as str, str$, strf and
  // strf$ adds one and not four. Counting rows would push the sum below past 329.
  for (BuiltinRoutine r : all) pending += isPlaceholder(r) ? 1 : 0;
  EXPECT_EQ(pending + (int)finished.size(), kDistinctRoutines);
}

// Fixture for calling table routines directly, without the evaluator. The tests compare tos with
// absolute numbers, so each must begin with an empty value stack and cleared error state.
class NotImplemented : public ::testing::Test {
 protected:
  TempWorkDir work;
  void SetUp() override {
    // A fatal failure here makes Google Test skip the test body, though TearDown still runs.
    ASSERT_TRUE(work.enter("ombbuiltin"));
    resetErrors();
    resetValueStack();
    nodebug = 1;
  }
  void TearDown() override {
    // Leaves the working directory first, then clears the stack and error state so that values
    // left by a failed test do not reach the next one.
    work.leave();
    resetValueStack();
    resetErrors();
  }
};

// Follows the stack through one placeholder call. Four values go on, of which three are arguments;
// the routine must take off those three and leave one result, so the depth goes from 4 to 4 - 3 +
// 1 = 2.
TEST_F(NotImplemented, FormatDropsItsArgumentsAndPushesZero) {
  const BuiltinRow *row = findRow("format$");
  ASSERT_NE(row, nullptr);
  pushNumber(99);  // belongs to the caller, must survive
  pushString("#.##");
  pushNumber(3.14159L);
  pushString("x");
  // The routine learns how many values are its own from argCount alone. With 4 here it would also
  // take the caller's 99.
  argCount = 3;
  // Capturing must begin before the call, since the report goes to stderr while the routine runs.
  testing::internal::CaptureStderr();
  row->routine();
  std::string err = testing::internal::GetCapturedStderr();
  // The report uses the display name Format although the row was found as format$, because both
  // spellings share one routine.
  EXPECT_NE(err.find("Format is not implemented yet"), std::string::npos) << err;
  // The trailing space belongs to the text, and the comparison is exact.
  EXPECT_STREQ(error_description, "not implemented yet ");
  // Fatal, because the two pops below make sense just at this depth.
  ASSERT_EQ(tos, 2);
  // The result lies on top and comes off first; the caller's value beneath it follows unchanged.
  EXPECT_EQ(popNumber(), 0);
  EXPECT_EQ(popNumber(), 99);
}

// Table keys are lower case, while reports use mixed case. Each case holds as long as its routine
// still gives this report, so a built-in that gets a working routine must be taken out of the
// list.
TEST_F(NotImplemented, DisplayNames) {
  const struct {
    const char *name;
    const char *shown;
    // The required count of the built-in, repeated by hand and used for both the pushes and
    // argCount.
    int args;
  } cases[] = {{"format", "Format", 1},
               {"convbase", "ConvBase", 2},
               {"convbase$", "ConvBase", 2},
               {"run", "Run", 1},
               {"quicksort", "QuickSort", 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const BuiltinRow *row = findRow(c.name);
    ASSERT_NE(row, nullptr);
    // The values do not matter, but their number must equal argCount or the depth check below
    // fails.
    for (int i = 0; i < c.args; i++) pushNumber(i);
    argCount = c.args;
    testing::internal::CaptureStderr();
    row->routine();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string(c.shown) + " is not implemented yet"), std::string::npos) << err;
    // One result has replaced the arguments. Popping it empties the stack again, which the next
    // case relies on, so a wrong depth ends the test here.
    ASSERT_EQ(tos, 1);
    EXPECT_EQ(popNumber(), 0);
  }
}

}  // namespace
