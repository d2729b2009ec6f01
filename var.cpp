// Variables: the parser's find-or-create operation for variable and array
// names, and the creation of a routine's parameters.  A new name becomes a
// local frame slot inside a routine and a global slot at program level.
// Holds no state of its own (the symbols belong to the symbol table).
#include "error.h"
#include "stack.h"
#include "symbol.h"

static Symbol *createVariable(const char *name, int symType) {
  Symbol *s = createSymbol(name, currentScope, symType);
  if (!s) return nullptr;
  if (Symbol *routine = currentScope) {
    int oldLocals = routine->locals;
    routine->locals++;
    s->stackPos = routine->optargs + oldLocals + 1;
    addChildSymbol(routine, s);
  } else {
    s->stackPos = addGlobalToStack();
    clearSlot(&stack[s->stackPos]);
  }
  return s;
}

Symbol *returnVar(const char *name, int symType, int create) {
  if (!name) name = "";
  if (create) {
    // A declaration only collides with a name of its own scope: inside a
    // routine a parameter or local may hide a program-level name.
    if (Symbol *found = findSymbol(name, currentScope)) {
      ePrintf(1, "%s already exists as %s", name, symbolNameOf(found->symboltype));
      // The old symbol serves when it is of the kind asked for; anything else
      // (a constant, a routine) cannot stand for a variable slot.
      if (found->symboltype == symType) return found;
    }
    return createVariable(name, symType);
  }
  if (Symbol *found = resolveSymbol(name)) {
    if (found->symboltype != symType)
      ePrintf(1, "%s is a %s, not a %s", name, symbolNameOf(found->symboltype),
              symbolNameOf(symType));
    return found;
  }
  if (explicitFlag) ePrintf(1, "%s has not been declared\n", name);
  return createVariable(name, symType);
}

Symbol *createParm(const char *name, int symType) {
  Symbol *s = returnVar(name, symType, 1);
  if (s && symType == SYM_ARRAY) {
    s->args = 1;
    s->optargs = 4;
  }
  if (Symbol *routine = currentScope) {
    routine->locals = routine->args + 1;
    routine->args++;
  }
  return s;
}
