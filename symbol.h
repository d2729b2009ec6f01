// The symbol table: every name the language knows (reserved words,
// built-ins, constants, variables, arrays, routines, classes) in one list,
// newest first, with the scope and visibility rules of look-up.
#pragma once
#include <cstdint>

#include "stack.h"

struct Node;

enum SymbolKind : int32_t {
  SYM_UNDEFINED = 0,
  SYM_KEYWORD = 1,
  SYM_VARIABLE = 2,
  SYM_ARRAY = 3,
  SYM_CONSTANT = 4,
  SYM_BUILTIN = 5,
  SYM_FUNCTION = 6,
  SYM_SUB = 7,
  SYM_FWD_SUB = 8,
  SYM_FWD_FUNCTION = 9,
  SYM_CLASS = 10,
};

typedef void (*BuiltinRoutine)();

struct Symbol {
  char *name;
  int32_t symboltype;
  int32_t klass;
  Symbol *scope;
  int32_t common;
  int32_t stackPos;
  int32_t args;
  int32_t optargs;
  int32_t locals;
  int32_t indexes;
  Symbol *prior;
  Symbol *child;
  Symbol *sibling;
  Node *code;
  int32_t forward;
  BuiltinRoutine builtin;
};

extern const char *symbolName[];  // kind names 0..10 for messages
const char *symbolNameOf(int kind);

extern Symbol *lastSymbol;    // newest symbol
extern Symbol *currentScope;  // routine being parsed or run, null at program level
constexpr int OLD_SCOPE_MAX = 255;
extern Symbol *oldScope[OLD_SCOPE_MAX + 1];  // saved scopes of active calls
extern int oldScopeP;
extern int explicitFlag;    // OPTION EXPLICIT seen
extern int commonFlag;      // a COMMON list is being parsed
extern Stack *sharedStack;  // SHARED names of the routine being parsed

// Symbols of the table are made only here (a private name index is kept
// beside each one); a symbol's name never changes after creation.
// Creates the symbol without the already-defined check (returnVar has
// reported already when it creates a name that is visible).
Symbol *createSymbol(const char *name, Symbol *scope, int symboltype);
Symbol *addSymbol(const char *name, Symbol *scope, int symboltype);
Symbol *findSymbol(const char *name, Symbol *scope);
Symbol *maskIfHidden(Symbol *s);
// Resolution of a word: the current scope first, then the program level.
Symbol *resolveSymbol(const char *name);
void addChildSymbol(Symbol *routine, Symbol *child);
Symbol *findChildSymbol(Symbol *routine, int index);

void initKeywords();
void initBuiltins();
void initConsts();
void addBuiltin(const char *name, BuiltinRoutine routine, int args, int optargs);
void addConst(const char *name, int value);
void addStrConst(const char *name, const char *value);
Symbol *createConst(const char *name);
// Number of constants initConsts registers.
int predefinedConstCount();
// Number of symbols created since the last reset.
int symbolCount();

// Variables (var unit).
Symbol *returnVar(const char *name, int symType, int create);
Symbol *createParm(const char *name, int symType);

// Forget every symbol and the scope state (tests).
void resetSymbols();
