// Error reports and the allocation helpers that report their failures.
// ePrintf writes one report to standard error and to the error file, records
// the message for the step debugger and returns to its caller.  Also the
// memory-tracking list used when hunting allocation faults.
#pragma once
#include <cstddef>
#include <cstdint>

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

// Every text of at most one character, shared and read-only: a value-stack
// slot, variable or cell may hold one where it would hold a heap text, so
// that the commonest results need no allocation.  eFree leaves them alone,
// eRealloc moves one to the heap, and popString hands out a heap copy, so
// nothing that takes a text over ever sees one.
extern const char shortTexts[256][2];
inline bool isShortText(const void *text) {
  return (uintptr_t)text - (uintptr_t)shortTexts < sizeof shortTexts;
}
// The text of the one character c, or the empty text for c = 0.
inline char *shortText(unsigned char c) { return const_cast<char *>(shortTexts[c]); }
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
