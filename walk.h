// The walker's shared inline helpers: stack access, what a node learns of
// itself (slots, cells, purity, index shapes), number reads and stores without
// the stack, and the statement hook.  Used by the walker and number forms
// (eval.cpp) and the stack operators (eval_ops.cpp); holds no state.
#pragma once
#include <malloc.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "array.h"
#include "error.h"
#include "eval.h"
#include "stack.h"
#include "symbol.h"

namespace walk {

// The double epsilon held in single precision, as the comparison tolerance
// and the FOR STEP limit use it.
const Number kEpsilon = (Number)(float)DBL_EPSILON;

// ---- inline stack access -------------------------------------------------

inline Variant *follow(Variant *v) { return v->datatype == DATA_REFERENCE ? v->value.ref : v; }

// The top item, followed through one reference (only valid while tos > 0).
inline Variant *topTarget() { return follow(&stack[tos]); }

inline bool isNumeric(int type) { return type == DATA_NUMBER || type == DATA_OBJECT; }

inline Number popNum() { return popNumber(); }

[[gnu::always_inline]] inline int32_t toInt(Number n) { return numberToInt(n); }

inline int32_t popInt() { return toInt(popNum()); }

inline void pushNum(Number n) { pushNumber(n); }

[[gnu::always_inline]] inline int slotOf(const Symbol *s) {
  if (s->symboltype == SYM_FUNCTION) return localstart;
  if (s->scope) return localstart + s->stackPos;
  return s->stackPos;
}

// What the walker learns of a node the first time it needs it and keeps in
// node->known: a tree does not change once its statement is complete.
enum Known : uint32_t {
  KNOWN_NONE = 0,
  KNOWN_SLOT = 1,           // node->slot holds value.symbol's slot
  KNOWN_LOCAL = 2,          // ... counted from localstart
  KNOWN_INDEX = 4,          // whether the index list is one plain index
  KNOWN_ONE_INDEX = 8,      // ... it is
  KNOWN_PURE = 16,          // whether evaluating the subtree can run code or change a variable
  KNOWN_PURE_YES = 32,      // ... it cannot
  KNOWN_BLOCK = 64,         // whether a loop or branch body is a sequence node with no line
  KNOWN_BLOCK_PLAIN = 128,  // ... it is (its hook does nothing: it runs in place)
  KNOWN_CELL = 256,         // node->cell holds a program-level variable's slot
  KNOWN_BLOCK_ONE = 512,    // a plain body of one statement
  KNOWN_CALL = 1024,        // a built-in call: node->slot holds its shape (textcall.cpp)
  KNOWN_FREE = 2048,        // whether the subtree calls nothing but text built-ins
  KNOWN_FREE_YES = 4096,    // ... it calls nothing else
  KNOWN_NOT_SUMS = 8192,    // a WHILE whose shape is not one of number sums (see runSums)
  // How a call argument is pushed (learnt once, kept in the two bits below).
  KNOWN_ARG = 0x10000,
  KNOWN_ARG_KIND = 0x60000,
};

// The argument kinds of KNOWN_ARG_KIND.
enum ArgKind : uint32_t {
  ARG_OTHER = 0x00000,    // through the walker
  ARG_VAR = 0x20000,      // a variable, by reference
  ARG_ELEMENT = 0x40000,  // an element of a one-index list whose index is pure, by reference
  ARG_NUMBER = 0x60000,   // a number expression that runs no code
};

[[gnu::noinline]] inline void learnSlot(Node *n) {
  const Symbol *s = n->value.symbol;
  if (s->symboltype == SYM_FUNCTION) {
    n->slot = 0;
    n->known |= KNOWN_SLOT | KNOWN_LOCAL;
  } else if (s->scope) {
    n->slot = s->stackPos;
    n->known |= KNOWN_SLOT | KNOWN_LOCAL;
  } else {
    n->slot = s->stackPos;
    n->known |= KNOWN_SLOT;
  }
}

// slotOf(n->value.symbol), from what the node has learnt.
[[gnu::always_inline]] inline int nodeSlot(Node *n) {
  if (!(n->known & KNOWN_SLOT)) learnSlot(n);
  return (n->known & KNOWN_LOCAL) ? localstart + n->slot : n->slot;
}

[[gnu::noinline]] inline Variant *learnCell(Node *n) {
  int index = nodeSlot(n);
  if (index < 0 || index >= STACK_SIZE) return nullptr;
  if (!(n->known & KNOWN_LOCAL)) {
    n->cell = &stack[index];
    n->known |= KNOWN_CELL;
  }
  return &stack[index];
}

// &stack[nodeSlot(n)], or null for a slot outside the stack.  A program-level
// variable's slot never moves, so its address is learnt once.
[[gnu::always_inline]] inline Variant *varCell(Node *n) {
  if (n->known & KNOWN_CELL) return n->cell;
  if ((n->known & (KNOWN_SLOT | KNOWN_LOCAL)) == (KNOWN_SLOT | KNOWN_LOCAL)) {
    unsigned index = (unsigned)(localstart + n->slot);
    return index < (unsigned)STACK_SIZE ? &stack[index] : nullptr;
  }
  return learnCell(n);
}

// Type of the top item through a reference; Undefined on an empty stack.
inline int topType() { return tos > 0 ? topTarget()->datatype : DATA_UNDEFINED; }

// A Number into a cell that is not a reference, releasing a text it held.
// The release is out of line so that no call sits between computing a value
// and storing it: a long double live across a call goes through memory.
[[gnu::noinline]] inline void storeTextCellNumber(Variant *cell, Number v) {
  eFree(cell->value.string);
  cell->datatype = DATA_NUMBER;
  cell->value.number = v;
}

[[gnu::always_inline]] inline void storeCellNumber(Variant *cell, Number v) {
  if (cell->datatype == DATA_STRING) {
    storeTextCellNumber(cell, v);
    return;
  }
  cell->datatype = DATA_NUMBER;
  cell->value.number = v;
}

[[gnu::noinline]] inline void reportStackError() { ePrintf(2, "setStack: stack error"); }

// storeNumber for a variable's slot found by varCell beforehand (null when
// outside the stack), so the value is the last thing computed.
[[gnu::always_inline]] inline void storeVarCell(Variant *cell, Number v) {
  if (!cell) {
    reportStackError();
    return;
  }
  storeCellNumber(follow(cell), v);
}

// Store a Number into a variable slot with the assignment rules: through a
// reference, releasing a text the slot held.
inline void storeNumber(int index, Number n) {
  storeVarCell(index >= 0 && index < STACK_SIZE ? &stack[index] : nullptr, n);
}

// Assign the top item to a slot; numbers take the inline road.
inline void assignTop(int index) {
  if (tos > 0 && index >= 0 && index < STACK_SIZE) {
    Variant *top = &stack[tos];
    Variant *src = follow(top);
    Variant *dest = follow(&stack[index]);
    if (src->datatype == DATA_NUMBER && dest->datatype != DATA_STRING && src != dest) {
      dest->datatype = DATA_NUMBER;
      dest->value.number = src->value.number;
      tos--;
      return;
    }
  }
  int before = tos;
  setStack(index);
  // A refused value (an array) stays where setStack left it: drop it so the
  // statement leaves the stack as it found it.
  if (tos == before && tos > 0) dropTos();
}

// Text of a value without taking it off the stack: a String's own text, or
// a Number written into the buffer; null for other types.
inline const char *peekText(Variant *v, char *buffer) {
  v = follow(v);
  if (v->datatype == DATA_STRING) return v->value.string;
  if (v->datatype == DATA_NUMBER) {
    formatNumber(buffer, v->value.number);
    return buffer;
  }
  return nullptr;
}

// The text of a String item or of the String it refers to, read in place;
// null for any other item.
inline const char *ownText(Variant *v) {
  v = follow(v);
  if (v->datatype != DATA_STRING) return nullptr;
  return v->value.string ? v->value.string : "";
}

// Make room for `need` bytes in a heap text of the value stack.  A text
// that is built piece by piece grows in place within its block, and a
// longer one is given half as much again, so that building one by repeated
// joins stays linear.  Null (reported, the text unchanged) when there is no
// memory.
inline char *growText(char *text, size_t need) {
  if (!isShortText(text)) {
    if (need <= malloc_usable_size(text)) return text;
    if (need > 64 && need < SIZE_MAX / 2)
      if (char *grown = (char *)realloc(text, need + need / 2)) return grown;
  }
  return (char *)eRealloc(text, need);  // a shared short text moves to the heap
}

[[gnu::always_inline]] inline bool cmpNumbers(int op, Number l, Number r, bool *ok) {
  *ok = true;
  switch (op) {
    case CMP_EQ:
      return fabsl(l - r) <= kEpsilon;
    case CMP_NE:
      return l != r;
    case CMP_GT:
      return l > r;
    case CMP_LT:
      return l < r;
    case CMP_GE:
      return l >= r;
    case CMP_LE:
      return l <= r;
    default:
      *ok = false;
      return false;
  }
}

inline bool cmpTexts(int op, const char *l, const char *r, bool *ok) {
  int c = strcmp(l, r);
  *ok = true;
  switch (op) {
    case CMP_EQ:
      return c == 0;
    case CMP_NE:
      return c != 0;
    case CMP_GT:
      return c > 0;
    case CMP_LT:
      return c < 0;
    case CMP_GE:
      return c >= 0;
    case CMP_LE:
      return c <= 0;
    default:
      *ok = false;
      return false;
  }
}

// Flag rules after one pass of a loop body.  Returns true when the loop must
// end: its own exit flag (consumed) or a flag owned further out (left set).
inline bool loopMustEnd(int *ownFlag) {
  if (*ownFlag) {
    *ownFlag = 0;
    return true;
  }
  continueFlag = 0;
  return exitForFlag | exitWhileFlag | exitDoFlag | exitRoutineFlag;
}

inline bool anyFlag() {
  return exitForFlag | exitRoutineFlag | exitDoFlag | exitWhileFlag | continueFlag;
}

// The per-statement hook: every node entered as a statement records its line
// and gives the step debugger its turn, before it runs.
[[gnu::always_inline]] inline void enterNode(const Node *node) {
  if (node->trace != -1) {
    runLineId = node->trace;
    if (debug == 1 && !nodebug) screendebug();
  }
}

// The walker's switch, for a node whose hook has run.
void evalEntered(Node *node);

// eval, inline for the walker's own calls.
[[gnu::always_inline]] inline void evalIn(Node *node) {
  if (!node) return;
  enterNode(node);
  evalEntered(node);
}

// ---- numbers without the stack ---------------------------------------------
//
// Where an opcode pops an operand as a number, the operand's value can be
// computed straight into a register: numberOf(n) gives exactly what eval(n)
// followed by a number pop would give.  Operand order is kept: a left
// operand is read before the right one only when the right one is pure
// (see pure()), so it cannot change any variable; otherwise the left operand
// is pushed as usual (a variable as a reference, read after the right one
// has run).

Number evalNumberSlow(Node *node);

// Per-opcode facts the fast roads test on every visit, looked up in a table.
enum OpFact : uint8_t {
  FACT_LEAF = 1,    // no operands: a literal or a name
  FACT_NUMBER = 2,  // always gives a Number
  FACT_PURE2 = 4,   // an operator that runs no code when both operands are leaves
  FACT_PURE1 = 8,   // the same with one operand
};

struct OpFacts {
  uint8_t of[OPCODE_COUNT];
  constexpr OpFacts() : of() {
    for (int op : {OpFloat, OpInt}) of[op] = FACT_LEAF | FACT_NUMBER;
    for (int op : {OpVar, OpConstGet, OpString}) of[op] = FACT_LEAF;
    for (int op : {OpSub, OpMul, OpDiv, OpIDiv, OpCmp}) of[op] = FACT_NUMBER | FACT_PURE2;
    of[OpAdd] = FACT_PURE2;
    for (int op : {OpMod, OpPower, OpAnd, OpOr, OpXor, OpOrBits, OpShl, OpShr, OpIn})
      of[op] = FACT_NUMBER;
    for (int op : {OpNegate, OpNot}) of[op] = FACT_NUMBER | FACT_PURE1;
  }
};
constexpr OpFacts kFacts;

[[gnu::always_inline]] inline uint8_t factsOf(const Node *n) {
  return (uint32_t)n->op < (uint32_t)OPCODE_COUNT ? kFacts.of[n->op] : 0;
}

[[gnu::always_inline]] inline bool isLeaf(const Node *n) { return factsOf(n) & FACT_LEAF; }

inline bool isConstant(const Node *n) { return n->op == OpFloat || n->op == OpInt; }

// Opcodes whose result is a Number whatever their operands hold.
[[gnu::always_inline]] inline bool alwaysNumber(const Node *n) { return factsOf(n) & FACT_NUMBER; }

bool learnPure(Node *n);

// Whether evaluating n can run code or change a variable: literals, names,
// operators and element reads over such operands cannot (a report is the
// only thing they may do).
[[gnu::always_inline]] inline bool pure(Node *n) {
  if (factsOf(n) & FACT_LEAF) return true;
  if (n->known & KNOWN_PURE) return n->known & KNOWN_PURE_YES;
  return learnPure(n);
}

// An index list: the items joined by OpComma (the parser nests them to the
// left), the count last.
inline bool pureList(Node *list) {
  for (; list; list = list->right) {
    if (list->op != OpComma) return pure(list);
    if (list->left && !pureList(list->left)) return false;
  }
  return true;
}

// Operators whose value comes from their operands alone: 2 or 1 operands,
// 0 for any other opcode.
inline int operatorArity(int op) {
  switch (op) {
    case OpAdd:
    case OpSub:
    case OpMul:
    case OpDiv:
    case OpIDiv:
    case OpMod:
    case OpPower:
    case OpCmp:
    case OpAnd:
    case OpOr:
    case OpXor:
    case OpOrBits:
    case OpShl:
    case OpShr:
    case OpConcat:
      return 2;
    case OpNegate:
    case OpNot:
      return 1;
    default:
      return 0;
  }
}

[[gnu::noinline]] inline bool learnPure(Node *n) {
  bool yes;
  int arity = operatorArity(n->op);
  if (arity == 2)
    yes = n->left && n->right && pure(n->left) && pure(n->right);
  else if (arity == 1)
    yes = n->left && pure(n->left);
  else if (n->op == OpArrayGet)
    yes = pureList(n->left);
  else
    yes = false;
  n->known |= KNOWN_PURE | (yes ? KNOWN_PURE_YES : KNOWN_NONE);
  return yes;
}

// The value cell of a variable node that holds a Number right now, or null.
[[gnu::always_inline]] inline Variant *numberCellNow(Node *n) {
  Variant *cell = varCell(n);
  if (!cell) return nullptr;
  cell = follow(cell);
  return cell->datatype == DATA_NUMBER ? cell : nullptr;
}

[[gnu::always_inline]] inline bool varHoldsNumber(Node *n) { return numberCellNow(n) != nullptr; }

// True when n will certainly give a Number, judged before it runs.  A "+"
// gives a Number when its right operand does and its left operand cannot
// change that operand's type first.
bool addGivesNumber(Node *n);

// One level of givesNumber without the "+" recursion.
Variant *elementNumberNow(Node *n);

// A call of a text built-in that gives a Number (textcall.cpp).
bool callGivesNumber(Node *n);

[[gnu::always_inline]] inline bool givesNumberFlat(Node *n) {
  if (alwaysNumber(n)) return true;
  if (n->op == OpVar) return varHoldsNumber(n);
  if (n->op == OpAdd) return addGivesNumber(n);
  if (n->op == OpArrayGet) return elementNumberNow(n) != nullptr;
  if (n->op == OpBuiltin) return callGivesNumber(n);
  return false;
}

[[gnu::always_inline]] inline bool givesNumber(Node *n) {
  if (n->op == OpAdd) return pure(n->left) && givesNumberFlat(n->right);
  return givesNumberFlat(n);
}

inline bool addGivesNumber(Node *n) { return pure(n->left) && givesNumber(n->right); }

// ---- one-dimensional static arrays without the index list ----------------
//
// a[i] on a static array of one dimension is by far the commonest element
// access; its index is computed into a register and checked here.  Anything
// else (more dimensions, keys, bounds reports) goes through the array unit
// with the index list rebuilt on the stack as the tree would have pushed it.

[[gnu::noinline]] inline void learnIndex(Node *n) {
  Node *list = n->left;
  bool one = list && list->op == OpComma && list->right && list->right->op == OpInt &&
             list->right->value.iValue == 1 && list->left && list->left->op == OpComma &&
             list->left->right == nullptr && list->left->left;
  n->known |= KNOWN_INDEX | (one ? KNOWN_ONE_INDEX : KNOWN_NONE);
}

// The index expression of an element node whose list is one index, or null
// for any other list.
[[gnu::always_inline]] inline Node *singleIndex(Node *n) {
  if (!(n->known & KNOWN_INDEX)) learnIndex(n);
  return (n->known & KNOWN_ONE_INDEX) ? n->left->left->left : nullptr;
}

// The one-dimensional static array an element node names, or null.
[[gnu::always_inline]] inline Array *vectorOf(Node *n) {
  Variant *v = varCell(n);
  if (!v) return nullptr;
  v = follow(v);
  if (v->datatype != DATA_ARRAY) return nullptr;
  Array *a = v->value.array;
  if (!a || a->isDynamic || a->indexes != 1) return nullptr;
  return a;
}

[[gnu::always_inline]] inline Variant *vectorCell(Array *a, Number at) {
  int32_t i = toInt(at);
  if (i < a->lower[0] || i > a->upper[0]) return nullptr;
  return &arrayElements(a)[i - a->lower[0]];
}

// vectorCell for a store: the cell a few more steps of the node's last
// stride will reach is fetched ahead, since a loop stepping through a large
// array by more than a few cells would otherwise wait on memory every pass.
[[gnu::always_inline]] inline Variant *vectorCellAhead(Node *node, Array *a, Number at) {
  int32_t i = toInt(at);
  if (i < a->lower[0] || i > a->upper[0]) return nullptr;
  int64_t ahead = 2 * (int64_t)i - node->lastIndex;
  ahead += 4 * ((int64_t)i - node->lastIndex);
  node->lastIndex = i;
  Variant *cells = arrayElements(a);
  if (ahead >= a->lower[0] && ahead <= a->upper[0])
    __builtin_prefetch(&cells[ahead - a->lower[0]], 1);
  return &cells[i - a->lower[0]];
}

// Literals and number variables inline, where the value goes straight onto
// the floating-point stack with no call to empty it around; other nodes
// through their own form (see learnNumberForm).
[[gnu::always_inline]] inline Number numberOf(Node *n) {
  if (n->op == OpFloat) return n->value.fValue;
  if (n->op == OpVar) {
    if (Variant *v = varCell(n)) {
      v = follow(v);
      if (v->datatype == DATA_NUMBER) return v->value.number;
    }
  }
  return n->number(n);
}

// The right operand as a number if it is a constant or a variable that holds
// a number right now; false when it has to be evaluated.
inline bool leafNumberNow(Node *n, Number *r) {
  if (n->op == OpFloat) {
    *r = n->value.fValue;
    return true;
  }
  if (n->op == OpInt) {
    *r = n->value.iValue;
    return true;
  }
  if (n->op == OpVar) {
    if (Variant *v = varCell(n)) {
      v = follow(v);
      if (v->datatype == DATA_NUMBER) {
        *r = v->value.number;
        return true;
      }
    }
  }
  return false;
}

// The number cell of a dynamic array's element whose one index is a text
// literal or a variable holding a text, or null (textcall.cpp).
Variant *keyedNumberNow(Node *n, Node *ix);

// The cell of an element read whose index is a literal or a variable that
// holds a number (or, in a dynamic array, a text), when the cell holds a
// number right now; otherwise null.  Looking shows nothing: no report, no
// code run.
[[gnu::always_inline]] inline Variant *elementNumberNow(Node *n) {
  Node *ix = singleIndex(n);
  Number at;
  if (!ix) return nullptr;
  if (!leafNumberNow(ix, &at))
    return ix->op == OpVar || ix->op == OpString ? keyedNumberNow(n, ix) : nullptr;
  Array *a = vectorOf(n);
  if (!a) return nullptr;
  Variant *cell = vectorCell(a, at);
  return cell && cell->datatype == DATA_NUMBER ? cell : nullptr;
}

// A right operand that is a variable or an element read: its cell when it
// holds a number now (the caller has checked the op is one of the two).
[[gnu::always_inline]] inline Variant *operandCellNow(Node *n) {
  return n->op == OpVar ? numberCellNow(n) : elementNumberNow(n);
}

[[gnu::always_inline]] inline bool isPlace(const Node *n) {
  return n->op == OpVar || n->op == OpArrayGet;
}

// "+" and comparisons choose by their right operand: true when it will be a
// Number (and the left operand cannot change that while it runs).
[[gnu::always_inline]] inline bool numericRight(Node *node) {
  return alwaysNumber(node->right) || (pure(node->left) && givesNumber(node->right));
}

// Both operands of an operator that pops them as numbers.
[[gnu::always_inline]] inline void operands(Node *node, Number *l, Number *r) {
  Node *left = node->left, *right = node->right;
  if (pure(right)) {
    *l = numberOf(left);
    *r = numberOf(right);
  } else if (isConstant(left)) {
    *r = numberOf(right);
    *l = numberOf(left);
  } else {
    evalIn(left);
    *r = numberOf(right);
    *l = popNum();
  }
}

inline Number divide(Number l, Number r) {
  if (r == 0) ePrintf(2, "Division by zero");
  return l / r;
}

inline Number integerDivide(Number l, Number r) {
  if (r == 0) ePrintf(2, "Division by zero");
  return floor((double)(l / r));
}

// A comparison whose right operand is known to give a Number; false (and a
// report) for an operator code outside 1..6.
[[gnu::always_inline]] inline Number compareNumbers(int op, Number l, Number r) {
  bool ok;
  bool result = cmpNumbers(op, l, r, &ok);
  if (!ok) {
    ePrintf(2, "numberCompare: bad operator");
    return 0;
  }
  return result ? 1 : 0;
}

// Statements and operators of the value stack (eval_ops.cpp).
void runPrint(Node *node);
void runForEach(Node *node);
void runCaseTests(Node *test);
void runSelect(Node *node);
void runOpen(Node *node);
bool appendInPlace(Node *node);  // s = s & t in place; false when the shape does not apply

// Text built-ins and text-keyed elements the walker runs itself (textcall.cpp).
NumberForm textCallForm(Node *n);          // the number form of a built-in call
NumberForm callOperandForm(Node *n);       // ... of <pure> + <built-in call>
bool assignText(Node *node);               // v = <texts joined>; false when it does not apply
bool appendPiece(Node *node, Variant *s);  // s = s & <text built-in>; likewise
bool runKeyedSet(Node *node, Node *ix);    // d[k] = <number>; likewise
void runConstGet(Node *node);
void runConstSet(Node *node);
void runModulo(int32_t r);
void runShift(bool left, int32_t right);
void runCmp(int op);

}  // namespace walk
