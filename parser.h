// The parser's public face: yyparse, the parse-time work stacks and flags
// that interpret() creates and reads, and the block checks.  The stacks and
// flags are defined by the grammar unit (ombrun_tab.y).
#pragma once
#include "node.h"
#include "stack.h"

int yyparse();

extern Stack *argCountStack;  // one counter per argument, index or parameter list open
extern Stack *blockStack;     // kinds of the blocks open (token of the opening word)
extern Stack *lineStack;      // a third bookkeeping stack (32); the grammar does not use it
extern Node *deferredCode;    // QBasic mode: main-level code to run after the parse
extern int qBasicFlag;        // OPTION QBASIC seen
extern int consoleFlag;       // 1 until OPTION NOCONSOLE; nothing else consults it

// Reports an end word that does not close the innermost open block.
void checkBlockEnd(int got);
// Text naming the end of a block kind (a new heap string).
char *blockName(int klass);

void eval(Node *node);

// Forget the parse state and create fresh work stacks (tests).
void resetParser();
