// The built-in table: one row per built-in name (name, wrapper routine,
// required and optional argument counts), assembled from the tables that end
// each family file in builtins/, and argCount, set before every call.
#pragma once
#include "symbol.h"

struct BuiltinRow {
  const char *name;        // lower case; null ends a table
  BuiltinRoutine routine;  // pops its arguments, pushes one result
  int args;
  int optargs;
};

extern const BuiltinRow *builtin;  // all rows in registration order, null-name row last
extern int builtinCount;           // number of named rows
extern int argCount;               // values pushed by the call being made

// Family tables, each ending with a null-name row (builtins/bas*.cpp).
extern const BuiltinRow programBuiltins[];
extern const BuiltinRow arrayBuiltins[];
extern const BuiltinRow stringBuiltins[];
extern const BuiltinRow mathBuiltins[];
extern const BuiltinRow fileBuiltins[];
extern const BuiltinRow bankBuiltins[];
extern const BuiltinRow displayBuiltins[];
extern const BuiltinRow screenBuiltins[];
extern const BuiltinRow graphicsBuiltins[];
extern const BuiltinRow imageBuiltins[];
extern const BuiltinRow spriteBuiltins[];
extern const BuiltinRow textBuiltins[];
extern const BuiltinRow inputBuiltins[];
extern const BuiltinRow soundBuiltins[];
extern const BuiltinRow cdBuiltins[];
extern const BuiltinRow mpegBuiltins[];
extern const BuiltinRow socketBuiltins[];

// The text built-ins the walker runs itself when their arguments are at
// hand (textcall.cpp); every other routine is TEXT_OTHER.
enum TextRoutine : int32_t {
  TEXT_OTHER,
  TEXT_ASC,
  TEXT_LEN,
  TEXT_VAL,
  TEXT_INSTR,
  TEXT_MID,
  TEXT_LEFT,
  TEXT_RIGHT,
  TEXT_CHR,
  TEXT_STR,
};
TextRoutine textRoutineOf(BuiltinRoutine routine);  // builtins/basString.cpp

// Report that a built-in is not available yet, drop its arguments, push 0.
void notYet(const char *displayName);
