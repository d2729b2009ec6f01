// Syntax-tree nodes: the record, the opcodes (listed once and expanded into
// the enum and the name table), the constructors and freeNode.
#pragma once
#include <cstdint>

#include "data.h"

struct Symbol;

#define OMB_OPCODES(X)                                                                             \
  X(Undefined)                                                                                     \
  X(OpAdd)                                                                                         \
  X(OpAnd)                                                                                         \
  X(OpArgList)                                                                                     \
  X(OpArrayGet)                                                                                    \
  X(OpArrayPtr)                                                                                    \
  X(OpArraySet)                                                                                    \
  X(OpAssign)                                                                                      \
  X(OpBuiltin) X(OpBuiltinCall) X(OpCase) X(OpCaseCmp) X(OpCaseElse) X(OpCaseRange)                \
      X(OpCaseSelect) X(OpClassMethod) X(OpClassMethodCall) X(OpClose) X(OpCmp) X(OpComma)         \
          X(OpConcat) X(OpConstGet) X(OpConstSet) X(OpContinue) X(OpDelete) X(OpDestroy) X(OpDiv)  \
              X(OpDo) X(OpEnd) X(OpErase) X(OpExitDo) X(OpExitFor) X(OpExitRoutine) X(OpExitWhile) \
                  X(OpFloat) X(OpFor) X(OpForEach) X(OpForStep) X(OpFunction) X(OpFunctionCall)    \
                      X(OpIDiv) X(OpIf) X(OpIfTrue) X(OpIn) X(OpInitArray) X(OpInput) X(OpInt)     \
                          X(OpInv) X(OpLineInput) X(OpMethod) X(OpMethodCall) X(OpMod) X(OpMul)    \
                              X(OpNegate) X(OpNew) X(OpNewTmp) X(OpNoOp) X(OpNot) X(OpOpen)        \
                                  X(OpOr) X(OpOrBits) X(OpPower) X(OpPrint) X(OpPrintValue)        \
                                      X(OpReturnValue) X(OpReturnSetValue) X(OpShl) X(OpShr)       \
                                          X(OpString) X(OpSub) X(OpUndefined) X(OpVar) X(OpWhile)  \
                                              X(OpXor)

enum Opcode : int32_t {
#define OMB_OPCODE_ENUM(name) name,
  OMB_OPCODES(OMB_OPCODE_ENUM)
#undef OMB_OPCODE_ENUM
      OPCODE_COUNT
};

extern const char *opcodeName[];  // names of the opcodes for messages

// Comparison codes of OpCmp and OpCaseCmp.
enum CmpCode { CMP_EQ = 1, CMP_NE = 2, CMP_GT = 3, CMP_LT = 4, CMP_GE = 5, CMP_LE = 6 };

struct Node;

// The walker's quickest road from a node to its value as a Number: chosen
// by learnNumberForm (eval.cpp) the first time the node is read as one.
typedef Number (*NumberForm)(Node *);
Number learnNumberForm(Node *node);

union NodeValue {
  int32_t iValue;
  Number fValue;
  char *string;
  Symbol *symbol;
};

struct Node {
  int32_t op;
  uint32_t known;     // what the walker has learnt of this node (its own flags); 0 when built
  int32_t slot;       // the walker's record of value.symbol's slot (of a built-in call's
                      // shape), valid once learnt
  int32_t lastIndex;  // an element store's last index, for fetching ahead
  NodeValue value;
  int32_t trace;  // source-line id of a statement, -1 otherwise
  Node *left;
  Node *right;
  Node *next;
  NumberForm number;  // learnNumberForm until learnt
  Variant *cell;      // a program-level variable's value slot, once learnt
};

Node *opNode(int op, Node *left, Node *right);
Node *intNode(int op, int iValue, Node *left, Node *right);
Node *floatNode(int op, Number fValue, Node *left, Node *right);
Node *stringNode(int op, char *string, Node *left, Node *right);
Node *symbolNode(int op, Symbol *symbol, Node *left, Node *right);
Node *comma(Node *node1, Node *node2);
void freeNode(Node *node);

// Name of an opcode that may be out of range (never reads past opcodeName).
const char *opcodeNameOf(int op);
// Keep a literal text for the life of the process (string literals, method
// names); returns the text.
char *keepNodeText(char *text);
// Release the literal texts (tests).
void resetNodes();
