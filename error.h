// Error reports and the allocation helpers that report their failures.
// ePrintf writes one report to standard error and to the error file, records
// the message for the step debugger and returns to its caller.  Also the
// memory-tracking list used when hunting allocation faults.
#pragma once
#include <cstddef>

#define ERROR_FILE "Ombrel.err"

extern int debug;    // 1: the evaluator opens the debugger before each statement
extern int nodebug;  // 1: --nodebug given, the step debugger never opens

// error_type and error_description belong to the engine (VODizadad.h).

void ePrintf(int errType, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void expected(const char *what);

void *eMalloc(size_t size);
void *eRealloc(void *block, size_t size);
char *eCopyString(const char *text);
void eFree(void *block);
[[noreturn]] void eShutdown(int level);

struct MemLink {
  long start;
  long end;
  MemLink *next;
};
extern MemLink *lastMemLink;  // tracked blocks, newest first

void eAddMemLinkDebug(void *start, size_t size);
void eRemoveMemLinkDebug(void *start);
void eMemTestDebug(const char *label, void *address);
MemLink *lookupMemLink(void *address);
void eFreeDebug(void *block);
void freeMemLinksDebug();

// The step debugger screen (debugger.cpp): returns when the user runs on
// (F5) or steps (F6), ends the process on Ctrl + C.  Without a window to
// answer it (--nodebug, no display, the dummy driver) it returns at once.
void screendebug();

// Forget the error state (tests).
void resetErrors();
