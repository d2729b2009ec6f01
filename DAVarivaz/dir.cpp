// Directory routines and the nested pattern listing.  Owns lvldir, hDir,
// prefix, ext and dir_path: level k (1..7) of the listing keeps its open
// directory and the name start and end it matches; level 0 means none.
#include "dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

int lvldir = 0;                               // listing level in use, 0 = none
DIR *hDir[DIR_LEVELS + 1];                    // open directory per level
char prefix[DIR_LEVELS + 1][DIR_PIECE_SIZE];  // name start per level
char ext[DIR_LEVELS + 1][DIR_PIECE_SIZE];     // name end per level
char dir_path[DIR_PATH_SIZE];                 // last text returned by dir()

static struct {
  char name[sizeof(((dirent *)nullptr)->d_name) + 1];  // last name handed out
} listing;

void resetDirs() {
  for (int k = 1; k <= DIR_LEVELS; k++) {
    if (hDir[k]) closedir(hDir[k]);
    hDir[k] = nullptr;
    prefix[k][0] = ext[k][0] = '\0';
  }
  lvldir = 0;
  dir_path[0] = '\0';
  listing.name[0] = '\0';
}

const char *dir() {
  // One byte short of the buffer's room for the terminator: at most 253 bytes.
  if (!getcwd(dir_path, DIR_PATH_SIZE - 1)) {
    dir_path[0] = '\0';  // a longer path cannot be shown whole: give none
    return dir_path;
  }
  for (char *p = dir_path; *p; p++)
    if (*p == '\\') *p = '/';
  return dir_path;
}

int direxists(const char *path) {
  if (!path) return 0;
  DIR *d = opendir(path);
  if (!d) return 0;
  closedir(d);
  return 1;
}

int isdir(const char *path) { return direxists(path); }

int makedir(const char *path) {
  if (!path) return 0;
  // Only a directory made here gets the open permissions; an existing file
  // or directory of that name keeps its own.
  if (mkdir(path, 0777) == 0) chmod(path, 0777);
  return 0;
}

static bool matches(const char *name, int level) {
  size_t nameLen = strlen(name);
  size_t preLen = strlen(prefix[level]);
  size_t extLen = strlen(ext[level]);
  if (nameLen < extLen || nameLen < preLen) return false;
  return strncmp(name, prefix[level], preLen) == 0 &&
         memcmp(name + nameLen - extLen, ext[level], extLen) == 0;
}

// Steps 5 and 6 of a listing: the next matching name of the innermost level,
// or "" after closing that level.
static const char *nextMatch() {
  if (lvldir < 1 || lvldir > DIR_LEVELS || !hDir[lvldir]) return "";
  while (dirent *entry = readdir(hDir[lvldir])) {
    if (matches(entry->d_name, lvldir)) {
      strncpy(listing.name, entry->d_name, sizeof listing.name - 1);
      listing.name[sizeof listing.name - 1] = '\0';
      return listing.name;
    }
  }
  closedir(hDir[lvldir]);
  hDir[lvldir] = nullptr;
  lvldir--;
  return "";
}

const char *dirfirst(const char *pattern) {
  if (!pattern) return "";
  size_t len = strlen(pattern);
  // Every piece of the pattern must fit its buffer; a longer pattern lists nothing.
  if (len >= DIR_PIECE_SIZE) return "";
  // All levels busy: the running listings are left as they are.
  if (lvldir >= DIR_LEVELS) return "";

  // The suffix follows the last '*' or '/'; without either, the first character.
  const char *star = strrchr(pattern, '*');
  const char *slash = len > 1 ? strrchr(pattern + 1, '/') : nullptr;  // not at position 0
  const char *anySlash = strrchr(pattern, '/');
  const char *cut = star;
  if (anySlash && (!cut || anySlash > cut)) cut = anySlash;
  const char *suffix = cut ? cut + 1 : (len > 0 ? pattern + 1 : pattern);

  char directory[DIR_PIECE_SIZE];
  size_t dirLen = slash ? (size_t)(slash - pattern) : 0;
  memcpy(directory, pattern, dirLen);
  directory[dirLen] = '\0';

  // The prefix runs from after the directory's '/' to a '*' that follows it.
  const char *preStart = slash ? slash + 1 : pattern;
  size_t preLen = (star && star >= preStart) ? (size_t)(star - preStart) : 0;

  if (dirLen == 0) return "";
  DIR *d = opendir(directory);
  if (!d) return "";

  int level = ++lvldir;
  hDir[level] = d;
  memcpy(prefix[level], preStart, preLen);
  prefix[level][preLen] = '\0';
  size_t sufLen = strlen(suffix);
  memcpy(ext[level], suffix, sufLen);
  ext[level][sufLen] = '\0';
  return nextMatch();
}

const char *dirnext() {
  if (lvldir == 0) return "";
  return nextMatch();
}
