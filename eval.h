// The tree walker: eval runs one node (an expression pushes its value on the
// value stack, a statement does its work), the control flags that carry
// exit/continue/return outward, the running line, routine and built-in
// calls with their frames, and the temporary-object frames of calls.
#pragma once
#include "node.h"
#include "symbol.h"

extern int runLineId;  // line id of the statement running now (messages)

// Pending exits; every statement sequence stops while one is set and the
// construct that owns it clears it.
extern int exitForFlag;
extern int exitWhileFlag;
extern int exitDoFlag;
extern int exitRoutineFlag;
extern int continueFlag;

// Objects made for the duration of one call: a 0 marks the start of each
// call's frame, the handles above it are deleted when the call ends.
constexpr int CREATE_STACK_SIZE = 256;
extern int createStack[CREATE_STACK_SIZE];
extern int createTos;

void eval(Node *node);

// Compare the two operands on top of the stack (right on top) and push 1 or 0.
// popFlag 0 keeps the left operand (a select value) where it is.
void numberCompare(int op, int popFlag);
void stringCompare(int op, int popFlag);
// Select-case ranges: low and high on top, the select value below them.
void numberRangeCompare();
void stringRangeCompare();
// Pop right and left as text, push left followed by right.
void basConcat();

// Calls (call.cpp).
void callFunction(Node *node);
// Push a call's argument list as evaluating it would (eval.cpp).
void pushArguments(Node *list);
// Run a routine's body as eval would, without entering it as one node.
void runBody(Node *code);
void checkArgCount(Symbol *s, int args);
void pushCreateStack(int handle);  // 0 opens a frame, a handle joins the open one
void clearCreateStack();           // delete the open frame's objects, close it

// Forget the flags, the running line and the call frames (tests).
void resetEval();
void resetCalls();  // the temporary-object frames only (resetEval calls it)
