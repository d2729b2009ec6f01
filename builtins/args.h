// Argument and result helpers every family of wrappers shares: arguments
// are popped last first as integers (truncated toward zero, saturating),
// trailing optional ones fall back to their default, and an engine result
// of -1 becomes the engine's run-time report.
#pragma once
#include "builtin.h"
#include "error.h"
#include "stack.h"

inline int popInt() { return numberToInt(popNumber()); }

// Trailing optional argument: popped when the call has at least `present`
// arguments, else the default.
inline int popOptional(int present, int fallback) {
  return argCount >= present ? popInt() : fallback;
}

// A failed engine call is a run-time error; the result is pushed either way.
inline void pushChecked(int result) {
  if (result == -1) ePrintf(2, "VODizadad Error \n");
  pushNumber(result);
}
