// Prints every name the language knows, one per line, for the documentation
// checks and the editor-syntax generator: reserved words, built-ins (with
// their argument counts, the name whose routine they share, and whether the
// routine is still a placeholder) and predefined constants.  Holds no state.
#include <cstdio>
#include <cstring>

#include "builtin.h"
#include "builtins/basNotYet.h"
#include "keyword.h"
#include "stack.h"
#include "symbol.h"

int main() {
  for (int i = 0; keyword[i].name != nullptr; i++) printf("keyword %s\n", keyword[i].name);

  for (int i = 0; i < builtinCount; i++) {
    // The first row bound to a routine is the name the others stand for.
    const char *first = builtin[i].name;
    for (int j = 0; j < i; j++) {
      if (builtin[j].routine == builtin[i].routine) {
        first = builtin[j].name;
        break;
      }
    }
    printf("builtin %s %d %d %s %d\n", builtin[i].name, builtin[i].args, builtin[i].optargs, first,
           isPlaceholder(builtin[i].routine) ? 1 : 0);
  }

  // Constants are registered into the symbol table, newest first; print them
  // oldest first, in registration order.
  resetValueStack();
  resetSymbols();
  initConsts();
  int n = 0;
  for (Symbol *s = lastSymbol; s != nullptr; s = s->prior)
    if (s->symboltype == SYM_CONSTANT) n++;
  const char **names = new const char *[n > 0 ? n : 1];
  int k = n;
  for (Symbol *s = lastSymbol; s != nullptr; s = s->prior)
    if (s->symboltype == SYM_CONSTANT) names[--k] = s->name;
  for (int i = 0; i < n; i++) printf("constant %s\n", names[i]);
  delete[] names;
  return 0;
}
