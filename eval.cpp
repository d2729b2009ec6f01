// The tree walker: one switch over the opcodes that computes expressions on
// the value stack and runs statements and loops.  Owns runLineId and the
// exit/continue flags.  Number operands are popped and pushed inline so
// arithmetic never allocates; calls and their frames live in call.cpp.
#include "eval.h"

#include <malloc.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "array.h"
#include "builtin.h"
#include "class.h"
#include "error.h"
#include "file.h"
#include "stack.h"

int runLineId = 0;        // line id of the statement running, for reports
int exitForFlag = 0;      // EXIT FOR pending until the innermost FOR takes it
int exitWhileFlag = 0;    // EXIT WHILE pending
int exitDoFlag = 0;       // EXIT DO pending
int exitRoutineFlag = 0;  // RETURN / EXIT SUB pending until the call ends
int continueFlag = 0;     // CONTINUE pending until the loop's next pass

namespace {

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
enum Known : uint16_t {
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
};

[[gnu::noinline]] void learnSlot(Node *n) {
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

[[gnu::noinline]] Variant *learnCell(Node *n) {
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

// Store a Number into a variable slot with the assignment rules: through a
// reference, releasing a text the slot held.
inline void storeNumber(int index, Number n) {
  if (index < 0 || index >= STACK_SIZE) {
    ePrintf(2, "setStack: stack error");
    return;
  }
  Variant *dest = follow(&stack[index]);
  if (dest->datatype == DATA_STRING) eFree(dest->value.string);
  dest->datatype = DATA_NUMBER;
  dest->value.number = n;
}

// A Number into a cell that is not a reference, releasing a text it held.
// The release is out of line so that no call sits between computing a value
// and storing it: a long double live across a call goes through memory.
[[gnu::noinline]] void storeTextCellNumber(Variant *cell, Number v) {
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

[[gnu::noinline]] void reportStackError() { ePrintf(2, "setStack: stack error"); }

// storeNumber for a variable's slot found by varCell beforehand (null when
// outside the stack), so the value is the last thing computed.
[[gnu::always_inline]] inline void storeVarCell(Variant *cell, Number v) {
  if (!cell) {
    reportStackError();
    return;
  }
  storeCellNumber(follow(cell), v);
}

// The value of a variable read as a number (0 when it holds neither a
// number nor a text), as the loops read their control variable.
inline Number slotNumber(int index) {
  if (index < 0 || index >= STACK_SIZE) return 0;
  Variant *v = follow(&stack[index]);
  if (isNumeric(v->datatype)) return v->value.number;
  if (v->datatype == DATA_STRING) return textToNumber(v->value.string);
  return 0;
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
char *growText(char *text, size_t need) {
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

bool cmpTexts(int op, const char *l, const char *r, bool *ok) {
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
bool pureList(Node *list) {
  for (; list; list = list->right) {
    if (list->op != OpComma) return pure(list);
    if (list->left && !pureList(list->left)) return false;
  }
  return true;
}

[[gnu::noinline]] bool learnPure(Node *n) {
  bool yes;
  switch (n->op) {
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
      yes = n->left && n->right && pure(n->left) && pure(n->right);
      break;
    case OpNegate:
    case OpNot:
      yes = n->left && pure(n->left);
      break;
    case OpArrayGet:
      yes = pureList(n->left);
      break;
    default:
      yes = false;
      break;
  }
  n->known |= KNOWN_PURE | (yes ? KNOWN_PURE_YES : 0);
  return yes;
}

[[gnu::always_inline]] inline bool varHoldsNumber(Node *n) {
  Variant *cell = varCell(n);
  return cell && follow(cell)->datatype == DATA_NUMBER;
}

// The value cell of a variable node that holds a Number right now, or null.
[[gnu::always_inline]] inline Variant *numberCellNow(Node *n) {
  Variant *cell = varCell(n);
  if (!cell) return nullptr;
  cell = follow(cell);
  return cell->datatype == DATA_NUMBER ? cell : nullptr;
}

// True when n will certainly give a Number, judged before it runs.  A "+"
// gives a Number when its right operand does and its left operand cannot
// change that operand's type first.
bool addGivesNumber(Node *n);

// One level of givesNumber without the "+" recursion.
Variant *elementNumberNow(Node *n);

[[gnu::always_inline]] inline bool givesNumberFlat(Node *n) {
  if (alwaysNumber(n)) return true;
  if (n->op == OpVar) return varHoldsNumber(n);
  if (n->op == OpAdd) return addGivesNumber(n);
  if (n->op == OpArrayGet) return elementNumberNow(n) != nullptr;
  return false;
}

[[gnu::always_inline]] inline bool givesNumber(Node *n) {
  if (n->op == OpAdd) return pure(n->left) && givesNumberFlat(n->right);
  return givesNumberFlat(n);
}

bool addGivesNumber(Node *n) { return pure(n->left) && givesNumber(n->right); }

// ---- one-dimensional static arrays without the index list ----------------
//
// a[i] on a static array of one dimension is by far the commonest element
// access; its index is computed into a register and checked here.  Anything
// else (more dimensions, keys, bounds reports) goes through the array unit
// with the index list rebuilt on the stack as the tree would have pushed it.

[[gnu::noinline]] void learnIndex(Node *n) {
  Node *list = n->left;
  bool one = list && list->op == OpComma && list->right && list->right->op == OpInt &&
             list->right->value.iValue == 1 && list->left && list->left->op == OpComma &&
             list->left->right == nullptr && list->left->left;
  n->known |= KNOWN_INDEX | (one ? KNOWN_ONE_INDEX : 0);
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

// The cell of an element read whose index is a literal or a variable that
// holds a number, when the cell holds a number right now; otherwise null.
// Looking shows nothing: no report, no code run.
[[gnu::always_inline]] inline Variant *elementNumberNow(Node *n) {
  Node *ix = singleIndex(n);
  Number at;
  if (!ix || !leafNumberNow(ix, &at)) return nullptr;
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

Number evalNumberSlow(Node *node) {
  Number l, r;
  switch (node->op) {
    case OpInt:
      return node->value.iValue;
    case OpArrayGet: {
      Node *ix = singleIndex(node);
      if (!ix || !vectorOf(node)) break;
      Number at = numberOf(ix);
      Array *a = vectorOf(node);  // again: the index may have run code
      Variant *cell = a ? vectorCell(a, at) : nullptr;
      if (!cell) {
        pushNum(at);
        pushNum(1);
        getArrayElement(node->value.symbol);
        return popNum();
      }
      if (cell->datatype == DATA_NUMBER) return cell->value.number;
      if (cell->datatype == DATA_STRING) return textToNumber(cell->value.string);
      return 0;
    }
    case OpSub:
      operands(node, &l, &r);
      return l - r;
    case OpMul:
      operands(node, &l, &r);
      return l * r;
    case OpDiv:
      operands(node, &l, &r);
      return divide(l, r);
    case OpIDiv:
      operands(node, &l, &r);
      return integerDivide(l, r);
    case OpPower:
      operands(node, &l, &r);
      return pow((double)l, (double)r);
    case OpAdd:
      if (!numericRight(node)) break;
      operands(node, &l, &r);
      return l + r;
    case OpCmp:
      if (!numericRight(node)) break;
      operands(node, &l, &r);
      return compareNumbers(node->value.iValue, l, r);
    case OpNegate:
      return -numberOf(node->left);
    case OpNot:
      return numberOf(node->left) == 0 ? 1 : 0;
    case OpAnd:
      if (numberOf(node->left) == 0) return 0;
      return numberOf(node->right) != 0 ? 1 : 0;
    case OpOr:
      if (numberOf(node->left) != 0) return 1;
      return numberOf(node->right) != 0 ? 1 : 0;
    case OpFunction:
      callFunction(node);
      return popNum();
    default:
      break;
  }
  evalIn(node);
  return popNum();
}

// ---- number forms ------------------------------------------------------------
//
// Each form gives exactly what evalNumberSlow would for its node; it only
// skips the tests whose answer the node's shape already settles.  A variable
// or element that does not hold a Number right now takes the general road.

Number formFloat(Node *n) { return n->value.fValue; }

Number formInt(Node *n) { return n->value.iValue; }

// A program-level variable: its slot was checked when the form was chosen.
Number formGlobal(Node *n) {
  Variant *v = follow(&stack[n->slot]);
  if (v->datatype == DATA_NUMBER) return v->value.number;
  return evalNumberSlow(n);
}

Number formLocal(Node *n) {
  unsigned index = (unsigned)(localstart + n->slot);
  if (index < (unsigned)STACK_SIZE) {
    Variant *v = follow(&stack[index]);
    if (v->datatype == DATA_NUMBER) return v->value.number;
  }
  return evalNumberSlow(n);
}

// Operators whose right operand is pure: left, then right, in registers.
Number formSub(Node *n) {
  Number l = numberOf(n->left);
  return l - numberOf(n->right);
}

Number formMul(Node *n) {
  Number l = numberOf(n->left);
  return l * numberOf(n->right);
}

Number formDiv(Node *n) {
  Number l = numberOf(n->left);
  return divide(l, numberOf(n->right));
}

// "+" over a right operand that always gives a Number.
Number formAddNumber(Node *n) {
  Number l = numberOf(n->left);
  return l + numberOf(n->right);
}

// "+" that adds only while its pure right operand gives a Number.  A
// variable there is looked at once: the pure left operand cannot change it.
Number formAdd(Node *n) {
  if (isPlace(n->right)) {
    Variant *r = operandCellNow(n->right);
    if (!r) return evalNumberSlow(n);
    Number l = numberOf(n->left);
    return l + r->value.number;
  }
  if (!givesNumber(n->right)) return evalNumberSlow(n);
  Number l = numberOf(n->left);
  return l + numberOf(n->right);
}

Number formCmpNumber(Node *n) {
  Number l = numberOf(n->left);
  return compareNumbers(n->value.iValue, l, numberOf(n->right));
}

Number formCmp(Node *n) {
  if (isPlace(n->right)) {
    Variant *r = operandCellNow(n->right);
    if (!r) return evalNumberSlow(n);
    Number l = numberOf(n->left);
    return compareNumbers(n->value.iValue, l, r->value.number);
  }
  if (!givesNumber(n->right)) return evalNumberSlow(n);
  Number l = numberOf(n->left);
  return compareNumbers(n->value.iValue, l, numberOf(n->right));
}

Number formNegate(Node *n) { return -numberOf(n->left); }

Number formIDiv(Node *n) {
  Number l = numberOf(n->left);
  return integerDivide(l, numberOf(n->right));
}

Number formNot(Node *n) { return numberOf(n->left) == 0 ? 1 : 0; }

Number formAnd(Node *n) {
  if (numberOf(n->left) == 0) return 0;
  return numberOf(n->right) != 0 ? 1 : 0;
}

Number formOr(Node *n) {
  if (numberOf(n->left) != 0) return 1;
  return numberOf(n->right) != 0 ? 1 : 0;
}

// "mod" over a pure right operand, while its left operand gives a Number
// (any other left operand has its own rules in runModulo).
Number formMod(Node *n) {
  if (!givesNumber(n->left)) return evalNumberSlow(n);
  int32_t l = toInt(numberOf(n->left));
  int32_t r = toInt(numberOf(n->right));
  if (r == 0) {
    ePrintf(2, "Division by zero");
    return 0;
  }
  if (r == -1) return 0;  // also keeps INT32_MIN % -1 from trapping
  return l % r;
}

// a[i] of a one-index list whose index is pure.
Number formVector(Node *n) {
  Array *a = vectorOf(n);
  if (!a) return evalNumberSlow(n);
  Number at = numberOf(n->left->left->left);
  Variant *cell = vectorCell(a, at);
  if (cell && cell->datatype == DATA_NUMBER) return cell->value.number;
  if (!cell) {
    pushNum(at);
    pushNum(1);
    getArrayElement(n->value.symbol);
    return popNum();
  }
  if (cell->datatype == DATA_STRING) return textToNumber(cell->value.string);
  return 0;
}

// A function's result read as a number.
Number formCall(Node *n) {
  callFunction(n);
  return popNum();
}

NumberForm chooseNumberForm(Node *n) {
  switch (n->op) {
    case OpFloat:
      return formFloat;
    case OpInt:
      return formInt;
    case OpVar: {
      int index = nodeSlot(n);
      if (n->known & KNOWN_LOCAL) return formLocal;
      return index >= 0 && index < STACK_SIZE ? formGlobal : evalNumberSlow;
    }
    case OpSub:
    case OpMul:
    case OpDiv:
      if (!pure(n->right)) break;
      return n->op == OpSub ? formSub : n->op == OpMul ? formMul : formDiv;
    case OpAdd:
    case OpCmp:
      // numericRight, split into what the shape settles and what it does not.
      if (alwaysNumber(n->right)) {
        if (!pure(n->right)) break;
        return n->op == OpAdd ? formAddNumber : formCmpNumber;
      }
      if (!pure(n->left) || !pure(n->right)) break;
      return n->op == OpAdd ? formAdd : formCmp;
    case OpNegate:
      return formNegate;
    case OpIDiv:
      return pure(n->right) ? formIDiv : evalNumberSlow;
    case OpNot:
      return formNot;
    case OpAnd:
      return formAnd;
    case OpOr:
      return formOr;
    case OpMod:
      return pure(n->right) ? formMod : evalNumberSlow;
    case OpArrayGet: {
      Node *ix = singleIndex(n);
      if (ix && pure(ix)) return formVector;
      break;
    }
    case OpFunction:
      return formCall;
    default:
      break;
  }
  return evalNumberSlow;
}

}  // namespace

Number learnNumberForm(Node *node) {
  node->number = chooseNumberForm(node);
  return node->number(node);
}

namespace {

// ---- statements that do more than a few lines ------------------------------

// What eval pushes for an element of a one-index array: a reference to its
// cell, or, for an index out of bounds, what the array unit reports and gives.
[[gnu::always_inline]] inline void pushCell(Symbol *s, Variant *cell, Number at) {
  if (!cell) {
    pushNum(at);
    pushNum(1);
    getArrayElement(s);
    return;
  }
  if (tos >= stackMax) {
    ePrintf(2, "copyStackItem: stack overflow");
    return;
  }
  Variant *v = &stack[++tos];
  v->datatype = DATA_REFERENCE;
  v->value.ref = cell;
}

// The cell of a variable or of an element read with a pure index, when it
// holds a number: the caller copies the value as it lies.  Otherwise null,
// and the operand is on the stack exactly as eval would have left it.
[[gnu::always_inline]] inline Variant *numberPlace(Node *n) {
  if (n->op == OpArrayGet) {
    Node *ix = singleIndex(n);
    Array *a;
    if (ix && pure(ix) && (a = vectorOf(n)) != nullptr) {
      Number at = numberOf(ix);
      Variant *cell = vectorCell(a, at);
      if (cell && cell->datatype == DATA_NUMBER) return cell;
      pushCell(n->value.symbol, cell, at);
      return nullptr;
    }
  } else if (n->op == OpVar) {
    if (Variant *v = varCell(n)) {
      v = follow(v);
      if (v->datatype == DATA_NUMBER) return v;
    }
  }
  evalIn(n);
  return nullptr;
}

// A loop or branch body that is a sequence node with no line of its own runs
// its chain in place: the hook would have done nothing for the sequence node,
// and each statement has its own turn as before.
// The statement runners are inlined into the loops and the walker's switch.
// The sanitizer tree keeps them out of line: there every inlined copy's
// guarded locals add to the walker's frame, until deep recursion no longer
// fits the C stack.
#if defined(__SANITIZE_ADDRESS__)
#define STATEMENT_RUNNER [[gnu::noinline]]
#else
#define STATEMENT_RUNNER [[gnu::always_inline]] inline
#endif

// v = <number> on a variable, when the value will certainly be a Number;
// false, with nothing evaluated, otherwise.
[[gnu::always_inline]] inline bool assignNumber(Node *node) {
  Node *right = node->right;
  // The slot is found first (finding it shows nothing), so the value goes
  // straight from the registers into it.
  Variant *dest = varCell(node);
  if (right->op == OpAdd && isPlace(right->right)) {
    // x = <pure> + y or + a[k]: the right operand is looked at once (the
    // left one cannot change it).
    Variant *r;
    if (!pure(right->left) || (r = operandCellNow(right->right)) == nullptr) return false;
    Number l = numberOf(right->left);
    storeVarCell(dest, l + r->value.number);
    return true;
  }
  if (!givesNumber(right)) return false;
  Number v;
  if (right->op == OpAdd) {  // already known to add numbers
    Number l, r;
    operands(right, &l, &r);
    v = l + r;
  } else {
    v = numberOf(right);
  }
  storeVarCell(dest, v);
  return true;
}

void runArraySet(Node *node);
void runIf(Node *node);

// One statement of a sequence: a number assignment runs here, without a
// call into the walker.
STATEMENT_RUNNER void runStatement(Node *node) {
  switch (node->op) {
    case OpAssign:
      enterNode(node);
      if (!assignNumber(node)) evalEntered(node);
      return;
    case OpArraySet:
      enterNode(node);
      runArraySet(node);
      return;
    case OpIf:
      enterNode(node);
      runIf(node);
      return;
    default:
      evalIn(node);
  }
}

void runSequence(Node *node);

// A sequence node's run: the statements of a right-leaning chain loop here;
// the first left part that is a sequence itself hands over the rest.
STATEMENT_RUNNER void runChain(Node *node) {
  for (;;) {
    if (anyFlag()) break;
    Node *left = node->left;
    if (left && left->op == OpComma) {
      runSequence(node);
      break;
    }
    if (left) runStatement(left);
    node = node->right;
    if (!node) break;
    if (node->op != OpComma) {
      runStatement(node);
      break;
    }
  }
}

[[gnu::noinline]] void learnBlock(Node *block) {
  bool plain = block->op == OpComma && block->trace == -1;
  bool one = plain && !block->right && block->left && block->left->op != OpComma;
  block->known |= KNOWN_BLOCK | (plain ? KNOWN_BLOCK_PLAIN : 0) | (one ? KNOWN_BLOCK_ONE : 0);
}

STATEMENT_RUNNER void runBlock(Node *block) {
  if (block) {
    if (!(block->known & KNOWN_BLOCK)) learnBlock(block);
    if (block->known & KNOWN_BLOCK_ONE) {
      if (!anyFlag()) runStatement(block->left);
      return;
    }
    if (block->known & KNOWN_BLOCK_PLAIN) {
      runChain(block);
      return;
    }
  }
  evalIn(block);
}

[[gnu::noinline]] void runIf(Node *node) {
  Node *branch = node->left;
  if (!branch) return;
  if (numberOf(branch->left) != 0)
    runBlock(branch->right);
  else
    runBlock(node->right);
}

// a[i] = v: one-index arrays in place, anything else through the array unit.
[[gnu::noinline]] void runArraySet(Node *node) {
  Node *ix = singleIndex(node);
  Symbol *s = node->value.symbol;
  if (ix && vectorOf(node)) {
    Number at;
    Node *right = node->right;
    if ((right->op == OpVar || right->op == OpArrayGet) && pure(ix)) {
      // The value's own cell, when it holds a number, is copied as it
      // lies; anything else is on the stack as eval would have left it.
      if (Variant *src = numberPlace(right)) {
        at = numberOf(ix);
        Array *a = vectorOf(node);
        if (Variant *cell = a ? vectorCellAhead(node, a, at) : nullptr) {
          if (cell->datatype == DATA_STRING) eFree(cell->value.string);
          cell->datatype = DATA_NUMBER;
          cell->value = src->value;
          return;
        }
        pushNum(src->value.number);
        pushNum(at);
        pushNum(1);
        setArrayElement(s);
        return;
      }
      goto valuePushed;
    }
    if (isConstant(right)) {
      // A literal cannot be changed or reported by the index: take the index
      // first, so the value does not wait in memory while it is computed.
      at = numberOf(ix);
      Array *a = vectorOf(node);
      Number v = right->op == OpFloat ? right->value.fValue : right->value.iValue;
      if (Variant *cell = a ? vectorCellAhead(node, a, at) : nullptr) {
        storeCellNumber(cell, v);
        return;
      }
      pushNum(v);
      pushNum(at);
      pushNum(1);
      setArrayElement(s);
      return;
    }
    if (givesNumber(right)) {
      Number v = numberOf(node->right);
      at = numberOf(ix);
      Array *a = vectorOf(node);
      if (Variant *cell = a ? vectorCellAhead(node, a, at) : nullptr) {
        storeCellNumber(cell, v);
        return;
      }
      pushNum(v);
    } else {
      evalIn(node->right);
    valuePushed:
      at = numberOf(ix);
      Array *a = vectorOf(node);
      Variant *cell = a ? vectorCell(a, at) : nullptr;
      int type = tos > 0 ? topTarget()->datatype : DATA_UNDEFINED;
      if (cell && type == DATA_NUMBER) {
        Number v = topTarget()->value.number;
        tos--;
        if (cell->datatype == DATA_STRING) eFree(cell->value.string);
        cell->datatype = DATA_NUMBER;
        cell->value.number = v;
        return;
      }
      if (cell && type == DATA_STRING) {
        char *text = popString();  // taken over, or copied through a reference
        if (cell->datatype == DATA_STRING) eFree(cell->value.string);
        cell->datatype = DATA_STRING;
        cell->value.string = text;
        return;
      }
    }
    // Anything else: the array unit stores or reports, from the value and
    // the index list as the tree would have pushed them.
    pushNum(at);
    pushNum(1);
    setArrayElement(s);
    return;
  }
  evalIn(node->right);
  evalIn(node->left);
  setArrayElement(s);
  return;
}

[[gnu::noinline]] void runPrint(Node *node) {
  int handle = 0;
  if (node->left) {
    evalIn(node->left);
    handle = popInt();
  }
  Node *item = node->right;
  if (!item) {
    if (handle)
      filePrintString(handle, "\n");
    else
      eConsole("%s", "\n");
    return;
  }
  for (; item; item = item->right) {
    if (item->left) {
      evalIn(item->left);
      char *text = popString();
      if (handle)
        filePrintString(handle, text);
      else
        eConsole("%s", text);
      eFree(text);
    }
    const char *sep = item->value.iValue == 1 ? "\t" : item->value.iValue == 2 ? "\n" : nullptr;
    if (sep) {
      if (handle)
        filePrintString(handle, sep);
      else
        eConsole("%s", sep);
    }
  }
}

// The control variable's slot, or null when it lies outside the stack (every
// store to it then reports and every read gives 0, as before).
inline Variant *loopSlot(Node *node) {
  int index = slotOf(node->value.symbol);
  return index >= 0 && index < STACK_SIZE ? &stack[index] : nullptr;
}

// slotNumber from the slot's address.
[[gnu::always_inline]] inline Number loopValue(Variant *slot) {
  if (!slot) return 0;
  Variant *v = follow(slot);
  if (isNumeric(v->datatype)) return v->value.number;
  if (v->datatype == DATA_STRING) return textToNumber(v->value.string);
  return 0;
}

[[gnu::noinline]] void runFor(Node *node) {
  Variant *slot = loopSlot(node);
  evalIn(node->left);
  Number end = popNum();
  Number v = popNum();
  storeVarCell(slot, 0);
  while (v <= end) {
    storeVarCell(slot, v);
    runBlock(node->right);
    if (loopMustEnd(&exitForFlag)) break;
    v = loopValue(slot) + 1;
  }
}

[[gnu::noinline]] void runForStep(Node *node) {
  Variant *slot = loopSlot(node);
  evalIn(node->left);
  Number step = popNum();
  Number end = popNum();
  Number v = popNum();
  if (step > 0) {
    Number limit = end + kEpsilon;
    while (v <= limit) {
      storeVarCell(slot, v);
      runBlock(node->right);
      if (loopMustEnd(&exitForFlag)) break;
      v = loopValue(slot) + step;
    }
  } else {
    Number limit = end - kEpsilon;
    while (v >= limit) {
      storeVarCell(slot, v);
      runBlock(node->right);
      if (loopMustEnd(&exitForFlag)) break;
      v = loopValue(slot) + step;
    }
  }
}

// The dynamic array a FOR EACH walks, looked at again before every pass so a
// body that replaces or empties the array never leaves the loop on a stale one.
Array *eachArray(Symbol *s) {
  int index = slotOf(s);
  if (index < 0 || index >= STACK_SIZE) return nullptr;
  Variant *v = follow(&stack[index]);
  if (v->datatype != DATA_ARRAY || !v->value.array || !v->value.array->isDynamic) return nullptr;
  return v->value.array;
}

[[gnu::noinline]] void runForEach(Node *node) {
  Symbol *arraySymbol = node->left ? node->left->value.symbol : nullptr;
  if (!arraySymbol) return;
  Array *a = forEachArray(arraySymbol);
  if (!a) return;
  int index = slotOf(node->value.symbol);
  for (int i = 0; (a = eachArray(arraySymbol)) != nullptr; i++) {
    if (!getDynamicKey(a, i)) break;
    assignTop(index);
    evalIn(node->right);
    if (loopMustEnd(&exitForFlag)) break;
  }
}

// A test that cannot compare against the select value is reported and does
// not match: its operands go and a 0 takes their place.
void untestable(int base, const char *message) {
  if (message) ePrintf(2, "%s", message);
  while (tos > base) dropTos();
  pushNum(0);
}

// One case test chain; leaves exactly one 1 or 0 above the select value.
[[gnu::noinline]] void runCaseTests(Node *test) {
  int base = tos;
  while (test) {
    switch (test->op) {
      case OpCaseElse:
        pushNum(1);
        break;
      case OpCaseCmp: {
        evalIn(test->left);
        if (tos != base + 1) {  // the operand pushed nothing (reported)
          untestable(base, nullptr);
          break;
        }
        int selectType = base > 0 ? stack[base].datatype : DATA_UNDEFINED;
        if (selectType == DATA_NUMBER)
          numberCompare(test->value.iValue, 0);
        else if (selectType == DATA_STRING)
          stringCompare(test->value.iValue, 0);
        else
          untestable(base, "OpCaseCmp: bad data type");
        break;
      }
      case OpCaseRange: {
        evalIn(test->left);
        if (tos != base + 2) {
          untestable(base, nullptr);
          break;
        }
        int selectType = base > 0 ? stack[base].datatype : DATA_UNDEFINED;
        if (selectType == DATA_NUMBER)
          numberRangeCompare();
        else if (selectType == DATA_STRING)
          stringRangeCompare();
        else
          untestable(base, "OpCaseRange: bad data type");
        break;
      }
      default:
        ePrintf(2, "opcode %s found in Case test chain",
                (test->op >= 0 && test->op < OPCODE_COUNT) ? opcodeName[test->op] : "?");
        untestable(base, nullptr);
        break;
    }
    // A test that reported may have left its operands behind or pushed
    // nothing: keep exactly one result above the select value.
    while (tos > base + 1) dropTos();
    if (tos == base) pushNum(0);
    Variant *r = topTarget();
    bool hit = r->datatype == DATA_NUMBER && r->value.number != 0;
    if (hit || !test->right) return;
    dropTos();
    test = test->right;
  }
  pushNum(0);
}

[[gnu::noinline]] void runSelect(Node *node) {
  int entry = tos;
  evalIn(node->left);
  if (tos <= entry) return;  // nothing to select on (already reported)
  Variant *v = topTarget();
  if (v->datatype == DATA_NUMBER) {
    pushNum(popNum());
  } else if (v->datatype == DATA_STRING) {
    pushOwnedString(popString());
  } else {
    // The statement runs on with the value as it is: every test against it
    // reports and fails, so only a CASE ELSE can be taken.
    ePrintf(2, "OpCaseSelect: can't resolve type %s", datumNameOf(v->datatype));
  }
  int selectSlot = tos;
  for (Node *clause = node->right; clause; clause = clause->right) {
    Node *pair = clause->left;
    if (!pair) continue;
    runCaseTests(pair->left);
    if (popNum() != 0) {
      evalIn(pair->right);
      break;
    }
  }
  // Leave the stack as it was before the select value was pushed.
  while (tos >= selectSlot) dropTos();
}

[[gnu::noinline]] void runOpen(Node *node) {
  evalIn(node->left);
  char *name = popString();
  evalIn(node->right);
  int handle = popInt();
  fileOpen(name, node->value.iValue, handle);
  eFree(name);
}

// s = s & t (or s = s + t with a text t) on a variable holding a text: the
// text is extended where it lies instead of being copied, joined and copied
// back.  The right operand runs first; that is when the stack machine reads
// s through its reference too, so the result is the same.  False when the
// shape does not apply and nothing has been evaluated.
[[gnu::noinline]] bool appendInPlace(Node *node) {
  Node *join = node->right;
  if ((join->op != OpConcat && join->op != OpAdd) || join->left->op != OpVar ||
      join->left->value.symbol != node->value.symbol)
    return false;
  int index = nodeSlot(node);
  if (index < 0 || index >= STACK_SIZE || follow(&stack[index])->datatype != DATA_STRING)
    return false;
  Node *right = join->right;
  if (right->op == OpString && right->trace == -1 && tos < stackMax) {
    // A literal is appended from the tree: the copy the stack would hold is
    // never made (nor could its push have failed).
    Variant *dest = follow(&stack[index]);
    const char *text = right->value.string ? right->value.string : "";
    size_t ll = strlen(dest->value.string), rl = strlen(text);
    char *joined = growText(dest->value.string, ll + rl + 1);
    if (joined) {
      memcpy(joined + ll, text, rl + 1);
      dest->value.string = joined;
    }
    return true;
  }
  evalIn(right);
  if (tos <= 0) return true;  // reported by the operand
  Variant *dest = follow(&stack[index]);
  if (join->op == OpAdd && topTarget()->datatype != DATA_STRING) {
    // A number on the right: "+" adds, reading s as a number.
    Number r = popNum();
    copyStackItem(index);
    Number l = popNum();
    storeNumber(index, l + r);
    return true;
  }
  if (dest->datatype != DATA_STRING) {
    // The right operand changed s: join the general way.
    char *r = popString();
    copyStackItem(index);
    pushOwnedString(r);
    basConcat();
    assignTop(index);
    return true;
  }
  // The right text is read where it lies, unless it is s's own.
  const char *text = ownText(&stack[tos]);
  char *r = nullptr;
  if (!text || text == dest->value.string) text = r = popString();
  size_t ll = strlen(dest->value.string), rl = strlen(text);
  char *joined = growText(dest->value.string, ll + rl + 1);
  if (joined) {
    memcpy(joined + ll, text, rl + 1);
    dest->value.string = joined;
  }
  if (r)
    eFree(r);
  else
    dropTos();
  return true;
}

[[gnu::noinline]] void runConstGet(Node *node) {
  int index = node->value.symbol->stackPos;
  if (index < 0 || index >= STACK_SIZE) {
    ePrintf(2, "Can't fetch Const type %s", "Undefined");
    return;
  }
  Variant *c = &stack[index];
  if (c->datatype == DATA_NUMBER)
    pushNum(c->value.number);
  else if (c->datatype == DATA_STRING)
    pushString(c->value.string);
  else
    ePrintf(2, "Can't fetch Const type %s", datumNameOf(c->datatype));
}

[[gnu::noinline]] void runConstSet(Node *node) {
  evalIn(node->left);
  if (tos <= 0) return;
  int index = node->value.symbol->stackPos;
  Variant *top = &stack[tos];
  if ((top->datatype != DATA_NUMBER && top->datatype != DATA_STRING) || index < 0 ||
      index >= STACK_SIZE) {
    ePrintf(2, "Can't set Const to %s", datumNameOf(top->datatype));
    return;
  }
  Variant *c = &stack[index];
  if (c->datatype == DATA_STRING) eFree(c->value.string);
  *c = *top;  // the slot takes over a text
  top->datatype = DATA_UNDEFINED;
  tos--;
}

void runVar(Node *node) {
  int index = nodeSlot(node);
  if (index < 0 || index >= STACK_SIZE) {
    copyStackItem(index);  // reports
    return;
  }
  Variant *src = &stack[index];
  if (tos >= stackMax) {
    ePrintf(2, "copyStackItem: stack overflow");
    return;
  }
  Variant *v;
  Variant *target;
  switch (src->datatype) {
    case DATA_NUMBER:
    case DATA_STRING:
    case DATA_OBJECT:
      v = &stack[++tos];
      v->datatype = DATA_REFERENCE;
      v->value.ref = src;
      return;
    case DATA_REFERENCE:
      v = &stack[++tos];
      v->datatype = DATA_REFERENCE;
      v->value.ref = target = src->value.ref;
      if (target->datatype == DATA_UNDEFINED)
        ePrintf(2, "the value of %s is undefined", node->value.symbol->name);
      return;
    case DATA_ARRAY:
      v = &stack[++tos];
      v->datatype = DATA_ARRAY;
      v->value.array = src->value.array;
      return;
    case DATA_UNDEFINED:
      stack[++tos].datatype = DATA_UNDEFINED;
      ePrintf(2, "the value of %s is undefined", node->value.symbol->name);
      return;
    default:
      copyStackItem(index);  // reports the unknown type
      return;
  }
}

void runModulo(int32_t r) {
  if (!(tos > 0 && (isNumeric(topType()) || topType() == DATA_STRING))) {
    dropTos();
    pushNum(0);
    return;
  }
  int32_t l = popInt();
  if (r == 0) {
    ePrintf(2, "Division by zero");
    pushNum(0);
  } else if (r == -1) {
    pushNum(0);  // also keeps INT32_MIN % -1 from trapping
  } else {
    pushNum(l % r);
  }
}

void runShift(bool left, int32_t right) {
  int32_t count = right & 31;
  if (!(tos > 0 && (isNumeric(topType()) || topType() == DATA_STRING))) {
    dropTos();
    pushNum(0);
    return;
  }
  int32_t v = popInt();
  if (left)
    pushNum((int32_t)((uint32_t)v << count));
  else
    pushNum(v >> count);
}

[[gnu::noinline]] void runCmp(int op) {
  if (tos <= 1) {
    numberCompare(op, 1);  // reports the underflow
    return;
  }
  int type = topTarget()->datatype;
  if (type == DATA_NUMBER) {
    Variant *lv = follow(&stack[tos - 1]);
    if (isNumeric(lv->datatype)) {
      // Both operands are numbers: compare in place.
      bool ok;
      bool r = cmpNumbers(op, lv->value.number, topTarget()->value.number, &ok);
      if (!ok) {
        tos -= 2;
        ePrintf(2, "numberCompare: bad operator");
        return;
      }
      tos--;
      stack[tos].datatype = DATA_NUMBER;
      stack[tos].value.number = r ? 1 : 0;
      return;
    }
    numberCompare(op, 1);
  } else if (type == DATA_STRING) {
    stringCompare(op, 1);
  } else {
    ePrintf(2, "opCmp: can't handle datatype");
    // Keep the expression balanced: both operands go, the test is false.
    dropTos();
    dropTos();
    pushNum(0);
  }
}

}  // namespace

// ---- routines shared with the case tests -------------------------------------

void numberCompare(int op, int popFlag) {
  Number r = popNum();
  Number l;
  if (popFlag) {
    l = popNum();
  } else {
    if (tos <= 0) {
      ePrintf(2, "popNumber: stack underflow");
      return;
    }
    Variant *v = topTarget();
    l = isNumeric(v->datatype) ? v->value.number : 0;
  }
  bool ok;
  bool result = cmpNumbers(op, l, r, &ok);
  if (!ok) {
    ePrintf(2, "numberCompare: bad operator");
    return;
  }
  pushNum(result ? 1 : 0);
}

void stringCompare(int op, int popFlag) {
  char buffer[NUMBER_TEXT_SIZE];
  if (popFlag && tos >= 2) {
    // Compare the texts where they lie; numbers on the left show their text form.
    const char *r = peekText(&stack[tos], buffer);
    char lbuffer[NUMBER_TEXT_SIZE];
    const char *l = peekText(&stack[tos - 1], lbuffer);
    if (r && l) {
      bool ok;
      bool result = cmpTexts(op, l, r, &ok);
      dropTos();
      dropTos();
      if (!ok) {
        ePrintf(2, "OpCmp: bad operator");
        return;
      }
      pushNum(result ? 1 : 0);
      return;
    }
  }
  char *r = popString();
  char *l;
  if (popFlag) {
    l = popString();
  } else {
    const char *t = tos > 0 ? peekText(&stack[tos], buffer) : nullptr;
    l = eCopyString(t ? t : "");
  }
  bool ok;
  bool result = cmpTexts(op, l ? l : "", r ? r : "", &ok);
  eFree(l);
  eFree(r);
  if (!ok) {
    ePrintf(2, "OpCmp: bad operator");
    return;
  }
  pushNum(result ? 1 : 0);
}

void numberRangeCompare() {
  Number high = popNum();
  Number low = popNum();
  if (tos <= 0) {
    ePrintf(2, "popNumber: stack underflow");
    return;
  }
  Variant *v = topTarget();
  Number s = isNumeric(v->datatype) ? v->value.number : 0;
  pushNum(low <= s && s <= high ? 1 : 0);
}

void stringRangeCompare() {
  char *high = popString();
  char *low = popString();
  char buffer[NUMBER_TEXT_SIZE];
  const char *s = tos > 0 ? peekText(&stack[tos], buffer) : nullptr;
  if (!s) s = "";
  bool inside = strcmp(s, low) >= 0 && strcmp(s, high) <= 0;
  eFree(high);
  eFree(low);
  pushNum(inside ? 1 : 0);
}

// Join l in front of the top item's own text when that text's block has room
// for both (a text just made, as str$ makes one, usually has): no new block.
static bool prependInPlace(const char *l, size_t ll, size_t rl) {
  Variant *top = &stack[tos];
  if (top->datatype != DATA_STRING || isShortText(top->value.string) ||
      ll + rl + 1 > malloc_usable_size(top->value.string))
    return false;
  memmove(top->value.string + ll, top->value.string, rl + 1);
  memcpy(top->value.string, l, ll);
  return true;
}

void basConcat() {
  if (tos >= 2) {
    // Two texts: join them where they lie, copying only into the result.
    Variant *below = &stack[tos - 1];
    const char *r = ownText(&stack[tos]);
    if (r && below->datatype == DATA_STRING && below->value.string && r != below->value.string) {
      // The left text is the stack's own: grow it in place, or else the
      // right one in front if only that has room.
      char *l = below->value.string;
      size_t ll = strlen(l), rl = strlen(r);
      if ((isShortText(l) || ll + rl + 1 > malloc_usable_size(l)) && prependInPlace(l, ll, rl)) {
        below->value.string = stack[tos].value.string;
        stack[tos].datatype = DATA_UNDEFINED;
        tos--;
        eFree(l);
        return;
      }
      char *joined = growText(l, ll + rl + 1);
      if (joined) {
        memcpy(joined + ll, r, rl + 1);
        below->value.string = joined;
      }
      dropTos();
      return;
    }
    const char *l = r ? ownText(below) : nullptr;
    if (l && below->datatype == DATA_REFERENCE) {
      size_t ll = strlen(l), rl = strlen(r);
      if (prependInPlace(l, ll, rl)) {
        below->datatype = DATA_STRING;
        below->value.string = stack[tos].value.string;
        stack[tos].datatype = DATA_UNDEFINED;
        tos--;
        return;
      }
      char *joined = (char *)eMalloc(ll + rl + 1);
      if (joined) {
        memcpy(joined, l, ll);
        memcpy(joined + ll, r, rl + 1);
      }
      dropTos();
      dropTos();
      if (joined)
        pushOwnedString(joined);
      else
        pushString("");
      return;
    }
  }
  char *r = popString();
  if (tos > 0 && stack[tos].datatype == DATA_STRING) {
    // The left text is the stack's own: grow it in place.
    Variant *v = &stack[tos];
    size_t ll = strlen(v->value.string), rl = strlen(r);
    char *joined = growText(v->value.string, ll + rl + 1);
    if (joined) {
      memcpy(joined + ll, r, rl + 1);
      v->value.string = joined;
    }
    eFree(r);
    return;
  }
  char *l = popString();
  size_t ll = strlen(l), rl = strlen(r);
  char *joined = (char *)eMalloc(ll + rl + 1);
  if (joined) {
    memcpy(joined, l, ll);
    memcpy(joined + ll, r, rl + 1);
    pushOwnedString(joined);
  } else {
    pushString("");
  }
  eFree(l);
  eFree(r);
}

void resetEval() {
  runLineId = 0;
  exitForFlag = exitWhileFlag = exitDoFlag = exitRoutineFlag = continueFlag = 0;
  resetCalls();
  argCount = 0;
}

// ---- the walker -----------------------------------------------------------------

namespace {

// Sequences waiting for their left part to finish.  The deferred main-level
// code is a chain growing to the left, as long as the program, so its depth
// lives here rather than on the C stack; short chains stay in the local room.
struct WaitingSequences {
  Node *local[8];
  Node **items = local;
  size_t count = 0, size = 8;

  WaitingSequences() = default;
  WaitingSequences(const WaitingSequences &) = delete;
  WaitingSequences &operator=(const WaitingSequences &) = delete;
  ~WaitingSequences() {
    if (items != local) free(items);
  }

  bool push(Node *node) {
    if (count == size) {
      Node **grown = (Node **)eMalloc(sizeof(Node *) * size * 2);
      if (!grown) return false;
      memcpy(grown, items, sizeof(Node *) * count);
      if (items != local) free(items);
      items = grown;
      size *= 2;
    }
    items[count++] = node;
    return true;
  }
};

// OpComma: stop on a pending flag, run the left part, then follow the right
// links.  A left part that is itself a sequence is entered here, not through a
// nested eval, with the same hook and order as the nested call would give.
[[gnu::noinline]] void runSequence(Node *node) {
  WaitingSequences waiting;
  bool resumed = false;  // node's left part has run: go on with its right
  for (;;) {
    bool finished = false;
    if (!resumed) {
      Node *left = node->left;
      if (anyFlag()) {
        finished = true;
      } else if (left && left->op == OpComma && waiting.push(node)) {
        enterNode(left);
        node = left;
        continue;
      } else if (left) {
        evalIn(left);
      }
    }
    if (!finished) {
      node = node->right;
      if (node && node->op == OpComma) {
        resumed = false;
        continue;
      }
      if (node) evalIn(node);
    }
    if (waiting.count == 0) return;
    node = waiting.items[--waiting.count];
    resumed = true;
  }
}

// ---- call arguments ---------------------------------------------------------

// An element of a one-dimensional static array by a pure index, pushed as
// its reference the way eval pushes it; false when the shape does not apply
// and nothing has run.
inline bool pushElementArgument(Node *arg) {
  Node *ix = singleIndex(arg);
  if (!ix || !pure(ix)) return false;
  Array *a = vectorOf(arg);
  if (!a) return false;
  Number at = numberOf(ix);
  pushCell(arg->value.symbol, vectorCell(a, at), at);
  return true;
}

// One argument, pushed as eval would push it: a number expression that runs
// no code is computed in registers, a variable or an element goes as its
// reference.  True when the argument could run no code (so it set no flag).
inline bool pushArgument(Node *arg) {
  if (arg->trace == -1) {
    if (arg->op == OpVar) {
      runVar(arg);
      return true;
    }
    if (arg->op == OpArrayGet) {
      if (pushElementArgument(arg)) return true;
    } else if (arg->op == OpFunction) {
      callFunction(arg);  // also keeps the walker's frame off the C stack of deep recursion
      return false;
    } else if (alwaysNumber(arg) && pure(arg)) {
      Number v = numberOf(arg);
      pushNum(v);
      return true;
    }
  }
  evalIn(arg);
  return false;
}

}  // namespace

// Room the value stack must keep above the frame for the arguments to take
// the quick road: a pure expression that falls back to the stack pushes no
// more than a few items a level, and near the limit every overflow report
// must come exactly where the plain walk gives it.
constexpr int kArgumentRoom = 256;

void pushArguments(Node *list) {
  if (!list) return;
  if (list->trace != -1 || tos + kArgumentRoom > stackMax) {
    evalIn(list);
    return;
  }
  // A list of more than one is a sequence: a pending flag stops it before
  // each item but the last, as it stops any sequence.  Only an item that ran
  // code can have set one since the last look.
  bool look = true;
  for (Node *node = list;;) {
    Node *item = node, *next = nullptr;
    if (node->op == OpComma) {
      if (look && anyFlag()) return;
      item = node->left;
      if (item && item->op == OpComma) {
        runSequence(node);
        return;
      }
      next = node->right;
    }
    look = item && !pushArgument(item);
    if (!next) return;
    node = next;
  }
}

void runBody(Node *code) {
  if (!code || code->op != OpComma || code->trace != -1) {
    evalIn(code);
    return;
  }
  runChain(code);
}

void eval(Node *node) { evalIn(node); }

namespace {

void evalEntered(Node *node) {
  switch (node->op) {
    // Literals and names.
    case OpFloat:
      pushNum(node->value.fValue);
      break;
    case OpInt:
      pushNum(node->value.iValue);
      break;
    case OpString:
      pushStringCopy(node->value.string);
      break;
    case OpVar:
      runVar(node);
      break;
    case OpConstGet:
      runConstGet(node);
      break;
    case OpConstSet:
      runConstSet(node);
      break;

    // Assignment and arrays.
    case OpAssign:
      if (assignNumber(node)) break;
      if (appendInPlace(node)) break;
      evalIn(node->right);
      assignTop(nodeSlot(node));
      break;
    case OpArraySet:
      runArraySet(node);
      break;
    case OpArrayGet: {
      Node *ix = singleIndex(node);
      Symbol *s = node->value.symbol;
      Array *a;
      if (ix && (a = vectorOf(node)) != nullptr) {
        Number at = numberOf(ix);
        if (!pure(ix)) a = vectorOf(node);  // the index may have run code
        pushCell(s, a ? vectorCell(a, at) : nullptr, at);
        break;
      }
      evalIn(node->left);
      getArrayElement(s);
      break;
    }
    case OpArrayPtr:
      pushArray(node->value.symbol);
      break;
    case OpIn:
      evalIn(node->left);
      pushNum(inArray(node->value.symbol));
      break;
    case OpInitArray:
      if (node->left) {
        evalIn(node->left);
        createStaticArray(node->value.symbol);
      } else {
        createDynamicArray(node->value.symbol);
      }
      break;
    case OpErase:
      if (node->left) {
        evalIn(node->left);
        eraseArrayElement(node->value.symbol);
      } else {
        eraseArray(node->value.symbol);
      }
      break;

    // Arithmetic.
    case OpAdd: {
      Node *right = node->right;
      Number l, r;
      if (numericRight(node)) {
        operands(node, &l, &r);
        pushNum(l + r);
        break;
      }
      evalIn(node->left);
      if (!leafNumberNow(right, &r)) {
        evalIn(right);
        if (tos > 0 && topTarget()->datatype == DATA_STRING) {
          basConcat();
          break;
        }
        r = popNum();
      }
      l = popNum();
      pushNum(l + r);
      break;
    }
    case OpSub: {
      Number l, r;
      operands(node, &l, &r);
      pushNum(l - r);
      break;
    }
    case OpMul: {
      Number l, r;
      operands(node, &l, &r);
      pushNum(l * r);
      break;
    }
    case OpDiv: {
      Number l, r;
      operands(node, &l, &r);
      pushNum(divide(l, r));
      break;
    }
    case OpIDiv: {
      Number l, r;
      operands(node, &l, &r);
      pushNum(integerDivide(l, r));
      break;
    }
    case OpMod:
    case OpShl:
    case OpShr: {
      // The left operand's type matters, so it goes on the stack first.
      evalIn(node->left);
      Number r;
      if (!leafNumberNow(node->right, &r)) r = numberOf(node->right);
      if (node->op == OpMod)
        runModulo(toInt(r));
      else
        runShift(node->op == OpShl, toInt(r));
      break;
    }
    case OpPower: {
      Number l, r;
      operands(node, &l, &r);
      pushNum(pow((double)l, (double)r));
      break;
    }
    case OpNegate:
      pushNum(-numberOf(node->left));
      break;
    case OpConcat:
      evalIn(node->left);
      evalIn(node->right);
      basConcat();
      break;

    // Bit operators.
    case OpOrBits: {
      Number l, r;
      operands(node, &l, &r);
      pushNum(toInt(l) | toInt(r));
      break;
    }
    case OpXor: {
      Number l, r;
      operands(node, &l, &r);
      pushNum(toInt(l) ^ toInt(r));
      break;
    }
    case OpInv:
      ePrintf(2, "Inv is not implemented yet");
      break;

    // Logic, short-circuit.
    case OpAnd:
    case OpOr:
    case OpNot:
      pushNum(evalNumberSlow(node));
      break;
    case OpCmp: {
      Node *right = node->right;
      Number l, r;
      if (numericRight(node)) {
        operands(node, &l, &r);
        pushNum(compareNumbers(node->value.iValue, l, r));
        break;
      }
      evalIn(node->left);
      if (leafNumberNow(right, &r)) {
        l = popNum();
        pushNum(compareNumbers(node->value.iValue, l, r));
        break;
      }
      evalIn(right);
      runCmp(node->value.iValue);
      break;
    }

    // Sequences and control flow.
    case OpComma:
      runChain(node);
      break;
    case OpIf:
      runIf(node);
      break;
    case OpIfTrue:
      ePrintf(2, "OpIfTrue: internal error");
      break;
    case OpWhile:
      for (;;) {
        if (numberOf(node->left) == 0) break;  // Undefined and arrays read as 0
        runBlock(node->right);
        if (loopMustEnd(&exitWhileFlag)) break;
      }
      break;
    case OpDo:
      for (;;) {
        evalIn(node->left);
        evalIn(node->right);
        if (loopMustEnd(&exitDoFlag)) break;
      }
      break;
    case OpFor:
      runFor(node);
      break;
    case OpForStep:
      runForStep(node);
      break;
    case OpForEach:
      runForEach(node);
      break;
    case OpCaseSelect:
      runSelect(node);
      break;
    case OpCaseCmp:
    case OpCaseRange:
    case OpCaseElse:
      // Only meaningful inside a select; met on its own it is one test.
      runCaseTests(node);
      break;
    case OpExitFor:
      exitForFlag = 1;
      break;
    case OpExitWhile:
      exitWhileFlag = 1;
      break;
    case OpExitDo:
      exitDoFlag = 1;
      break;
    case OpContinue:
      continueFlag = 1;
      break;
    case OpExitRoutine:
      exitRoutineFlag = 1;
      break;
    case OpEnd:
      fflush(nullptr);
      exit(0);

    // Input and output.
    case OpPrint:
      runPrint(node);
      break;
    case OpOpen:
      runOpen(node);
      break;
    case OpClose:
      if (node->left) {
        evalIn(node->left);
        fileClose(popInt());
      } else {
        fileCloseAll();
      }
      break;
    case OpInput:
      if (node->value.iValue == 1) {
        evalIn(node->left);
        char *line = fileLineInput(popInt());
        pushOwnedString(line ? line : eCopyString(""));
      } else {
        ePrintf(2, "Input statement is not currently supported");
        pushStringCopy("");  // the assignment around it still finds a value
      }
      break;

    // Calls.
    case OpFunction:
    case OpFunctionCall:
      callFunction(node);
      break;
    case OpBuiltin:
    case OpBuiltinCall: {
      int entryTos = tos;  // the arguments are what the list pushes above this
      pushCreateStack(0);
      pushArguments(node->left);
      Symbol *s = node->value.symbol;
      if (!s || !s->builtin) {
        ePrintf(2, "builtin pointer is null");
        while (tos > entryTos) dropTos();
        pushNum(0);
      } else {
        argCount = tos - entryTos;
        s->builtin();
      }
      clearCreateStack();
      if (node->op == OpBuiltinCall) dropTos();
      break;
    }
    case OpMethod:
    case OpMethodCall: {
      evalIn(node->left);
      int handle = popInt();  // anything that is not a number reads as 0
      int base = tos;
      pushCreateStack(0);
      evalIn(node->right);
      argCount = tos - base;
      resolveMethod(handle, node->value.string);
      // A method that could not run still leaves exactly one result.
      while (tos > base + 1) dropTos();
      if (tos == base) pushNum(0);
      if (node->op == OpMethodCall) dropTos();
      clearCreateStack();
      break;
    }
    case OpClassMethod:
    case OpClassMethodCall: {
      Symbol *klass = node->value.symbol;
      const char *name = node->left ? node->left->value.string : nullptr;
      int entryTos = tos;
      pushCreateStack(0);
      evalIn(node->right);
      me = 0;
      argCount = tos - entryTos;
      if (klass && name) runMethod(klass->klass, name);
      while (tos > entryTos + 1) dropTos();
      if (tos == entryTos) pushNum(0);
      clearCreateStack();
      if (node->op == OpClassMethodCall) dropTos();
      break;
    }
    case OpNew:
    case OpNewTmp: {
      Symbol *klass = node->value.symbol;
      int entryTos = tos;
      pushCreateStack(0);
      evalIn(node->left);
      argCount = tos - entryTos;
      if (klass) runMethod(klass->klass, "new");
      while (tos > entryTos + 1) dropTos();
      if (tos == entryTos) pushNum(0);
      clearCreateStack();
      if (node->op == OpNewTmp) {
        Variant *r = topTarget();
        int handle = isNumeric(r->datatype) ? numberToInt(r->value.number) : 0;
        // A failed creation has no object to end; a 0 here would read as a
        // frame marker and unbalance the enclosing call's frame.
        if (handle != 0) pushCreateStack(handle);
      }
      break;
    }
    case OpDelete:
      evalIn(node->left);
      runDestructor(popInt(), OpDelete);
      break;
    case OpDestroy:
      evalIn(node->left);
      runDestructor(popInt(), OpDestroy);
      break;
    case OpReturnValue:
      if (givesNumber(node->left)) {
        Number v = numberOf(node->left);
        storeNumber(localstart - 1, v);
      } else {
        evalIn(node->left);
        assignTop(localstart - 1);
      }
      exitRoutineFlag = 1;
      break;
    case OpReturnSetValue:
      evalIn(node->left);
      setStack(localstart - 1);
      break;

    case OpNoOp:
      break;
    case OpUndefined:
      ePrintf(2, "Opcode is undefined");
      break;
    default:
      ePrintf(2, "Unknown Opcode: %d", node->op);
      break;
  }
}

}  // namespace
