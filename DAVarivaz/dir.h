// Directories: the current directory text, existence tests, creation, and
// the pattern listing dirfirst/dirnext that nests up to DIR_LEVELS deep.
// Owns lvldir, hDir, prefix, ext and dir_path.
#pragma once
#include <dirent.h>

constexpr int DIR_LEVELS = 7;         // nested listings in use at once
constexpr int DIR_PIECE_SIZE = 1024;  // prefix and suffix, each up to 1023 bytes
constexpr int DIR_PATH_SIZE = 255;    // the text dir() returns (at most 253 bytes)

extern int lvldir;                                   // listing level in use, 0 = none
extern DIR *hDir[DIR_LEVELS + 1];                    // open directory of each level (1..7)
extern char prefix[DIR_LEVELS + 1][DIR_PIECE_SIZE];  // name start to match, per level
extern char ext[DIR_LEVELS + 1][DIR_PIECE_SIZE];     // name end to match, per level
extern char dir_path[DIR_PATH_SIZE];                 // last text returned by dir()

// Current directory with backslashes turned to slashes; empty if it cannot be had.
const char *dir();
// First entry matching directory/prefix*suffix, or "" (the text lives until the next call).
const char *dirfirst(const char *pattern);
// Next entry of the innermost listing, or "" once it (and its level) is done.
const char *dirnext();
int direxists(const char *path);  // 1 if the path opens as a directory
int isdir(const char *path);      // the same test, for include-file handling
// Create a directory with permission bits 0777 whatever the umask; always 0.
int makedir(const char *path);

// Close every listing and forget the levels (tests).
void resetDirs();
