// The general library's two links to its host: where run-time reports go and
// how result texts are allocated.  The library never sees the interpreter, so
// the wrappers in builtins/ point these at the interpreter's reporter and
// allocator; left alone, reports go to standard error and texts to malloc.
#pragma once
#include <cstddef>

// Receives one finished run-time message (never used as a format).
typedef void (*DavReport)(const char *message);
// Allocates a result text; reports its own failure and returns null.
typedef void *(*DavAlloc)(size_t size);

extern DavReport davReport;  // null: write the message to standard error
extern DavAlloc davAlloc;    // null: plain malloc

// Format a message and hand it to davReport.
void davError(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Allocate through davAlloc; null only when memory is exhausted.
char *davNewText(size_t bytes);
// A fresh copy of text (null text gives an empty copy).
char *davCopyText(const char *text);
