// The built-in table: the family tables of builtins/ joined into one list in
// a fixed family order, the argument count of the call being made, the
// "not implemented" report, and the placeholder registry of the families.
#include "builtin.h"

#include <cstring>

#include "VODizadad.h"
#include "builtins/basNotYet.h"
#include "error.h"
#include "stack.h"

namespace {

constexpr int kMaxRows = 512;  // room for every name with space to spare
constexpr int kMaxPlaceholders = 512;

struct BuiltinState {
  BuiltinRow rows[kMaxRows + 1];  // joined table, null-name row last
  BuiltinRoutine placeholders[kMaxPlaceholders];
  int placeholderCount;
};

BuiltinState state;

// Families in registration order: the symbol table receives them this way.
const BuiltinRow *const familyTables[] = {
    programBuiltins, arrayBuiltins,  stringBuiltins,   mathBuiltins,  fileBuiltins,   bankBuiltins,
    displayBuiltins, screenBuiltins, graphicsBuiltins, imageBuiltins, spriteBuiltins, textBuiltins,
    inputBuiltins,   soundBuiltins,  cdBuiltins,       mpegBuiltins,  socketBuiltins,
};

int assembleBuiltins() {
  int n = 0;
  for (const BuiltinRow *table : familyTables) {
    for (const BuiltinRow *row = table; row->name != nullptr; row++) {
      if (n >= kMaxRows) break;  // never run past the joined table
      state.rows[n++] = *row;
    }
  }
  state.rows[n] = BuiltinRow{nullptr, nullptr, 0, 0};
  return n;
}

}  // namespace

// The family tables are constant-initialised, so joining them during
// dynamic initialisation always sees their final contents.
const BuiltinRow *builtin = state.rows;
int builtinCount = assembleBuiltins();
int argCount = 0;  // set by the evaluator just before each built-in call

void notYet(const char *displayName) {
  // Drop exactly what the call pushed, so the stack stays balanced.
  for (int i = 0; i < argCount && tos > 0; i++) dropTos();
  error_description = "not implemented yet ";
  error_type = 1;
  ePrintf(2, "%s is not implemented yet", displayName);
  pushNumber(0);
}

void basFormat() { notYet("Format"); }
void basConvBase() { notYet("ConvBase"); }
void basRun() { notYet("Run"); }

bool markPlaceholder(BuiltinRoutine routine) {
  if (state.placeholderCount < kMaxPlaceholders)
    state.placeholders[state.placeholderCount++] = routine;
  return true;
}

bool isPlaceholder(BuiltinRoutine routine) {
  for (int i = 0; i < state.placeholderCount; i++)
    if (state.placeholders[i] == routine) return true;
  return false;
}

int placeholderCount() { return state.placeholderCount; }
