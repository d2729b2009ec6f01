// Built-in wrappers for file handles, whole-file and directory operations
// and DATA.  Each wrapper pops its arguments (last first), calls the general
// library and pushes one result; the table at the end binds every name of the
// family to its wrapper.  This unit also links the general library to the
// interpreter: its reports become run-time errors, its texts come from eMalloc.
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "DAVarivaz.h"
#include "VODizadad.h"
#include "builtin.h"
#include "builtins/args.h"
#include "builtins/basNotYet.h"
#include "datafunction.h"
#include "dir.h"
#include "error.h"
#include "file.h"
#include "stack.h"

namespace {

// The general library's messages are finished texts: never formats again.
void reportRuntime(const char *message) { ePrintf(2, "%s", message); }

[[maybe_unused]] const bool linked = (davReport = reportRuntime, davAlloc = eMalloc, true);

// The text the debugger shows for the report that follows; the stop state keeps its own.
void describe(const char *text) {
  if (error_type == 2) return;
  error_description = text;
  error_type = 1;
}

// Copy, move and rename report only a program that could not be started.
void wholeFile(int (*routine)(const char *, const char *), const char *description) {
  char *dest = popString();
  char *source = popString();
  int result = routine(source, dest);
  if (result == -1) {
    describe(description);
    ePrintf(2, "file Error \n");
  }
  eFree(source);
  eFree(dest);
  pushNumber(result);
}

}  // namespace

static void basEof() { pushNumber(fileEof(popInt())); }
static void basLoc() { pushNumber(filePosition(popInt())); }
static void basLof() { pushNumber(fileSize(popInt())); }
static void basReadByte() { pushNumber(fileReadByte(popInt())); }
static void basFreeFile() { pushNumber(fileFree()); }

static void basSeek() {
  if (argCount >= 2) {
    int pos = popInt();
    int handle = popInt();
    pushNumber(fileSeek(handle, pos));
  } else {
    pushNumber(filePosition(popInt()));
  }
}

static void basWriteByte() {
  int byte = (int16_t)popInt();
  int handle = popInt();
  pushNumber(fileWriteByte(handle, byte));
}

static void basFileExists() {
  char *name = popString();
  pushNumber(FileExists(name));
  eFree(name);
}

static void basFileCopy() { wholeFile(filecopy, "file copy error"); }
static void basFileMove() { wholeFile(filemove, "file move error"); }
static void basFileRename() { wholeFile(filerename, "file rename error"); }

static void basKill() {
  char *name = popString();
  remove(name);  // the outcome is not reported
  eFree(name);
  pushNumber(0);
}

static void basChDir() {
  char *path = popString();
  pushNumber(chdir(path));
  eFree(path);
}

static void basRmDir() {
  char *path = popString();
  pushNumber(rmdir(path));
  eFree(path);
}

static void basMkDir() {
  char *path = popString();
  pushNumber(makedir(path));
  eFree(path);
}

static void basDirExists() {
  char *path = popString();
  pushNumber(direxists(path));
  eFree(path);
}

static void basDir() { pushString(dir()); }

static void basDirFirst() {
  char *pattern = popString();
  pushString(dirfirst(pattern));
  eFree(pattern);
}

static void basDirNext() { pushString(dirnext()); }

static void basData() {
  // The last value is on top: collect them all, then store them in call order.
  constexpr int kMost = 255;
  char *values[kMost];
  int n = 0;
  for (int i = 0; i < argCount; i++) {
    char *text = popString();
    if (argCount - i <= kMost)
      values[argCount - i - 1] = text;
    else
      eFree(text);  // more values than a call can pass: never stored
  }
  n = argCount < kMost ? argCount : kMost;
  int stored = 0;
  for (int i = 0; i < n; i++) {
    stored += loaddata(values[i]);
    eFree(values[i]);
  }
  if (stored < n) ePrintf(2, "data: the DATA table is full (%d values)", DATA_MAX);
  pushNumber(stored);
}

static void basRead() {
  if (argCount >= 1) {
    int bad = 0;
    int position = setdatapointer(popInt(), &bad);
    if (bad) {
      describe("read data error");
      ePrintf(2, "%d it's out of range\n", position);
    }
    pushNumber(position);
    return;
  }
  const char *text = readdata();
  if (!text) {
    describe("read data error");
    ePrintf(2, "%d it's out of range\n", datapointer);
    pushString("");
    return;
  }
  pushString(text);
}

const BuiltinRow fileBuiltins[] = {
    {"eof", basEof, 1, 0},
    {"fileexists", basFileExists, 1, 0},
    {"filecopy", basFileCopy, 2, 0},
    {"filemove", basFileMove, 2, 0},
    {"filerename", basFileRename, 2, 0},
    {"freefile", basFreeFile, 0, 0},
    {"kill", basKill, 1, 0},
    {"filedelete", basKill, 1, 0},
    {"loc", basLoc, 1, 0},
    {"lof", basLof, 1, 0},
    {"readbyte", basReadByte, 1, 0},
    {"rename", basFileRename, 2, 0},
    {"seek", basSeek, 1, 1},
    {"writebyte", basWriteByte, 2, 0},
    {"chdir", basChDir, 1, 0},
    {"dir", basDir, 0, 0},
    {"dir$", basDir, 0, 0},
    {"dirfirst", basDirFirst, 1, 0},
    {"dirnext", basDirNext, 0, 0},
    {"direxists", basDirExists, 1, 0},
    {"mkdir", basMkDir, 1, 0},
    {"rmdir", basRmDir, 1, 0},
    {"data", basData, 0, 255},
    {"read", basRead, 0, 1},
    {nullptr, nullptr, 0, 0},
};
