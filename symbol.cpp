// The symbol table: one list of every name, newest first, with the scope and
// visibility rules of look-up and the start-up registration of built-ins.
// Owns lastSymbol, currentScope, oldScope/oldScopeP, explicitFlag,
// commonFlag and sharedStack, plus a private hash index over the names so a
// look-up visits only symbols that can match.
#include "symbol.h"

#include <cstdlib>
#include <cstring>

#include "builtin.h"
#include "error.h"
#include "node.h"

// Kind names for messages; built-ins and user functions are both "function".
const char *symbolName[] = {
    "undefined",
    "keyword",
    "variable",
    "array",
    "constant",
    "function",
    "function",
    "sub",
    "sub (forward referenced)",
    "function (forward referenced)",
    "class",
};
constexpr int SYMBOL_KIND_COUNT = (int)(sizeof symbolName / sizeof symbolName[0]);

const char *symbolNameOf(int kind) {
  return kind >= 0 && kind < SYMBOL_KIND_COUNT ? symbolName[kind] : "unknown";
}

Symbol *lastSymbol = nullptr;         // newest symbol; prior links lead to the oldest
Symbol *currentScope = nullptr;       // routine being parsed or run; null at program level
Symbol *oldScope[OLD_SCOPE_MAX + 1];  // callers' scopes of the active calls; entry 0 null
int oldScopeP = 0;                    // top of oldScope
int explicitFlag = 0;                 // OPTION EXPLICIT seen (never cleared)
int commonFlag = 0;                   // a COMMON list is being parsed
Stack *sharedStack = nullptr;         // SHARED program-level names of the routine being parsed

namespace {

constexpr unsigned HASH_BUCKETS = 4096;  // power of two

// A symbol and its link in the hash chain of its bucket (newest first).
// Symbol is the first member, so a Symbol* is also a SymbolCell*.
struct SymbolCell {
  Symbol symbol;
  SymbolCell *sameBucket;
};

struct SymbolState {
  SymbolCell *buckets[HASH_BUCKETS];
  int count;  // symbols created
};
SymbolState symbolState;

unsigned hashName(const char *name) {
  unsigned h = 2166136261u;
  for (const unsigned char *p = (const unsigned char *)name; *p; p++) h = (h ^ *p) * 16777619u;
  return h & (HASH_BUCKETS - 1);
}

}  // namespace

int symbolCount() { return symbolState.count; }

void resetSymbols() {
  for (Symbol *s = lastSymbol; s;) {
    Symbol *older = s->prior;
    if (s->code) freeNode(s->code);
    free(s->name);
    free((SymbolCell *)s);
    s = older;
  }
  memset(&symbolState, 0, sizeof symbolState);
  lastSymbol = nullptr;
  currentScope = nullptr;
  for (Symbol *&entry : oldScope) entry = nullptr;
  oldScopeP = 0;
  explicitFlag = 0;
  commonFlag = 0;
  if (sharedStack) clearStack(sharedStack);
}

Symbol *createSymbol(const char *name, Symbol *scope, int symboltype) {
  if (!name) name = "";
  SymbolCell *cell = (SymbolCell *)eMalloc(sizeof(SymbolCell));
  if (!cell) return nullptr;
  memset(cell, 0, sizeof *cell);
  Symbol *s = &cell->symbol;
  s->name = eCopyString(name);
  if (!s->name) {
    free(cell);
    return nullptr;
  }
  s->symboltype = symboltype;
  s->scope = scope;
  s->common = commonFlag;
  s->prior = lastSymbol;
  lastSymbol = s;
  unsigned b = hashName(s->name);
  cell->sameBucket = symbolState.buckets[b];
  symbolState.buckets[b] = cell;
  symbolState.count++;
  return s;
}

Symbol *addSymbol(const char *name, Symbol *scope, int symboltype) {
  if (!name) name = "";
  if (Symbol *found = findSymbol(name, scope))
    ePrintf(2, "addSymbol: %s %s is already defined as %s", symbolNameOf(symboltype), name,
            symbolNameOf(found->symboltype));
  return createSymbol(name, scope, symboltype);
}

Symbol *maskIfHidden(Symbol *s) {
  if (!s) return nullptr;
  if (s->symboltype != SYM_VARIABLE && s->symboltype != SYM_ARRAY) return s;
  if (s->scope == currentScope || s->common) return s;
  if (currentScope == nullptr) return nullptr;
  if (!explicitFlag) return s;
  if (sharedStack && inStack(sharedStack, (StackValue)s)) return s;
  return nullptr;
}

Symbol *findSymbol(const char *name, Symbol *scope) {
  if (!name) return nullptr;
  // The bucket chain holds every symbol of this name in creation order,
  // newest first, so the first candidate is the one the full walk would find.
  for (SymbolCell *c = symbolState.buckets[hashName(name)]; c; c = c->sameBucket) {
    Symbol *s = &c->symbol;
    if ((s->scope == scope || s->common == 1) && strcmp(s->name, name) == 0) return maskIfHidden(s);
  }
  return nullptr;
}

Symbol *resolveSymbol(const char *name) {
  if (currentScope) {
    if (Symbol *s = findSymbol(name, currentScope)) return s;
  }
  return findSymbol(name, nullptr);
}

void addChildSymbol(Symbol *routine, Symbol *child) {
  if (!routine || !child) return;
  child->sibling = nullptr;
  Symbol **link = &routine->child;
  while (*link) link = &(*link)->sibling;
  *link = child;
}

Symbol *findChildSymbol(Symbol *routine, int index) {
  if (!routine || index < 1) return nullptr;
  Symbol *s = routine->child;
  for (int i = 1; s && i < index; i++) s = s->sibling;
  return s;
}

void addBuiltin(const char *name, BuiltinRoutine routine, int args, int optargs) {
  if (!name) return;
  if (Symbol *found = findSymbol(name, nullptr)) {
    ePrintf(2, "builtin %s is already declared as a %s", name, symbolNameOf(found->symboltype));
    return;
  }
  Symbol *s = addSymbol(name, nullptr, SYM_BUILTIN);
  if (!s) return;
  s->builtin = routine;
  s->args = args;
  s->optargs = optargs;
}

void initBuiltins() {
  if (!builtin) return;
  for (const BuiltinRow *row = builtin; row->name; row++)
    addBuiltin(row->name, row->routine, row->args, row->optargs);
}
