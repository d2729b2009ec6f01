// The tree walker: one switch over the opcodes that computes expressions on
// the value stack and runs statements and loops, and the number forms that
// compute expressions in registers.  Owns runLineId and the exit/continue
// flags.  Its helpers are in walk.h, the statements and operators that work
// on the stack in eval_ops.cpp, calls and their frames in call.cpp.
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

#include "walk.h"

using namespace walk;

namespace walk {

Number evalNumberSlow(Node *node) {
  Number l, r;
  switch (node->op) {
    case OpInt:
      return node->value.iValue;
    case OpArrayGet: {
      Node *ix = singleIndex(node);
      if (!ix) break;
      if (!vectorOf(node)) {
        if (Variant *cell = keyedNumberNow(node, ix)) return cell->value.number;
        break;
      }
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

namespace {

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

// A variable against a literal or another variable, the commonest tests and
// steps of loops and recursions: each variable's cell is read where the
// node's record puts it, and the operator is fixed by the form.  An operand
// that does not hold a Number now takes the operator's general form.
enum OperandPlace { PLACE_LOCAL, PLACE_GLOBAL, PLACE_LITERAL };

template <int Place>
[[gnu::always_inline]] inline Variant *varNumberCell(Node *v) {
  Variant *cell;
  if (Place == PLACE_GLOBAL) {
    cell = v->cell;
  } else {
    unsigned index = (unsigned)(localstart + v->slot);
    if (index >= (unsigned)STACK_SIZE) return nullptr;
    cell = &stack[index];
  }
  cell = follow(cell);
  return cell->datatype == DATA_NUMBER ? cell : nullptr;
}

// Comparison codes as form parameters, apart from the opcodes.
constexpr int kCompareOp = 1000;

template <int Op>
[[gnu::always_inline]] inline Number compareAs(Number l, Number r) {
  bool ok;
  return cmpNumbers(Op - kCompareOp, l, r, &ok) ? 1 : 0;
}

// The form the operator takes for these operands when they are not both
// Numbers (the one chooseNumberForm gives the shape otherwise).
template <int Op, int Right>
[[gnu::always_inline]] inline Number generalForm(Node *n) {
  if (Op == OpSub) return formSub(n);
  if (Op == OpMul) return formMul(n);
  if (Op == OpAdd) return Right == PLACE_LITERAL ? formAddNumber(n) : formAdd(n);
  return Right == PLACE_LITERAL ? formCmpNumber(n) : formCmp(n);  // kCompareOp + a code
}

// An operand's value when it is a literal or a variable holding a Number.
template <int Place>
[[gnu::always_inline]] inline bool placeValue(Node *v, Number *out) {
  if (Place == PLACE_LITERAL) {
    *out = v->value.fValue;
    return true;
  }
  Variant *cell = varNumberCell<Place>(v);
  if (!cell) return false;
  *out = cell->value.number;
  return true;
}

template <int Left, int Right, int Op>
Number formPlaces(Node *n) {
  Number l, r;
  if (!placeValue<Left>(n->left, &l) || !placeValue<Right>(n->right, &r))
    return generalForm<Op, Right>(n);
  if (Op == OpSub) return l - r;
  if (Op == OpAdd) return l + r;
  if (Op == OpMul) return l * r;
  return compareAs<Op>(l, r);
}

template <int Left, int Right>
NumberForm placesFormFor(Node *n) {
  if (n->op == OpSub) return formPlaces<Left, Right, OpSub>;
  if (n->op == OpAdd) return formPlaces<Left, Right, OpAdd>;
  if (n->op == OpMul) return formPlaces<Left, Right, OpMul>;
  switch (n->value.iValue) {  // OpCmp
    case CMP_EQ:
      return formPlaces<Left, Right, kCompareOp + CMP_EQ>;
    case CMP_NE:
      return formPlaces<Left, Right, kCompareOp + CMP_NE>;
    case CMP_GT:
      return formPlaces<Left, Right, kCompareOp + CMP_GT>;
    case CMP_LT:
      return formPlaces<Left, Right, kCompareOp + CMP_LT>;
    case CMP_GE:
      return formPlaces<Left, Right, kCompareOp + CMP_GE>;
    case CMP_LE:
      return formPlaces<Left, Right, kCompareOp + CMP_LE>;
    default:
      return nullptr;
  }
}

// Where a variable operand's cell is: counted from localstart, or a
// program-level slot whose address the node has learnt; -1 for anything
// else.
int placeOf(Node *v) {
  if (v->op == OpFloat) return PLACE_LITERAL;
  if (v->op != OpVar || !varCell(v)) return -1;  // varCell learns the slot, and a global's cell
  if (v->known & KNOWN_LOCAL) return PLACE_LOCAL;
  return (v->known & KNOWN_CELL) ? PLACE_GLOBAL : -1;
}

template <int Left>
NumberForm placesFormRight(Node *n, int right) {
  if (right == PLACE_LITERAL) return placesFormFor<Left, PLACE_LITERAL>(n);
  if (right == PLACE_LOCAL) return placesFormFor<Left, PLACE_LOCAL>(n);
  return placesFormFor<Left, PLACE_GLOBAL>(n);
}

// The form for a variable against a literal or a variable (either side),
// or null for any other shape.
NumberForm placesFormOf(Node *n) {
  int left = placeOf(n->left);
  int right = placeOf(n->right);
  if (left < 0 || right < 0 || (left == PLACE_LITERAL && right == PLACE_LITERAL)) return nullptr;
  if (left == PLACE_LITERAL) return placesFormRight<PLACE_LITERAL>(n, right);
  return left == PLACE_LOCAL ? placesFormRight<PLACE_LOCAL>(n, right)
                             : placesFormRight<PLACE_GLOBAL>(n, right);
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
  if (n->op == OpCmp || n->op == OpSub || n->op == OpAdd || n->op == OpMul)
    if (NumberForm f = placesFormOf(n)) return f;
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
      if (!pure(n->left)) break;
      if (!pure(n->right)) return n->op == OpAdd ? callOperandForm(n) : evalNumberSlow;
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
    case OpBuiltin:
      return textCallForm(n);
    default:
      break;
  }
  return evalNumberSlow;
}

}  // namespace
}  // namespace walk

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

// An operand pushed as eval would push it; a function call is made without
// going through the walker's switch (an expression node has no hook to run).
[[gnu::always_inline]] inline void pushOperand(Node *n) {
  if (n->op == OpFunction && n->trace == -1) {
    callFunction(n);
    return;
  }
  evalIn(n);
}

// "+" as the walker runs it: true with the sum when it adds numbers; false
// when it joined texts, the result then on the stack.
[[gnu::always_inline]] inline bool addOperands(Node *node, Number *sum) {
  Node *right = node->right;
  Number l, r;
  if (numericRight(node)) {
    operands(node, &l, &r);
    *sum = l + r;
    return true;
  }
  pushOperand(node->left);
  if (!leafNumberNow(right, &r)) {
    pushOperand(right);
    if (tos > 0 && topTarget()->datatype == DATA_STRING) {
      basConcat();
      return false;
    }
    r = popNum();
  }
  l = popNum();
  *sum = l + r;
  return true;
}

// RETURN <value>: the value into the frame's return slot, and the routine ends.
[[gnu::noinline]] void runReturn(Node *node) {
  Node *value = node->left;
  Number v;
  if (value->op == OpVar) {
    if (Variant *cell = numberCellNow(value)) {
      v = cell->value.number;
      storeNumber(localstart - 1, v);
    } else {
      evalIn(value);
      assignTop(localstart - 1);
    }
  } else if (givesNumber(value)) {
    v = numberOf(value);
    storeNumber(localstart - 1, v);
  } else if (value->op == OpAdd && value->trace == -1) {
    // Without the pass through the walker's switch and the stack.
    if (addOperands(value, &v))
      storeNumber(localstart - 1, v);
    else
      assignTop(localstart - 1);
  } else {
    pushOperand(value);
    assignTop(localstart - 1);
  }
  exitRoutineFlag = 1;
}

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

// v = <anything but a number>: a text joined where it lies, or built in
// place, else the value on the stack assigned as usual.
[[gnu::noinline]] void runAssign(Node *node) {
  if (appendInPlace(node) || assignText(node)) return;
  evalIn(node->right);
  assignTop(nodeSlot(node));
}

// One statement of a sequence: a number assignment runs here, without a
// call into the walker.
STATEMENT_RUNNER void runStatement(Node *node) {
  switch (node->op) {
    case OpAssign:
      enterNode(node);
      if (!assignNumber(node)) runAssign(node);
      return;
    case OpArraySet:
      enterNode(node);
      runArraySet(node);
      return;
    case OpIf:
      enterNode(node);
      runIf(node);
      return;
    case OpReturnValue:
      enterNode(node);
      runReturn(node);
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
  block->known |=
      KNOWN_BLOCK | (plain ? KNOWN_BLOCK_PLAIN : KNOWN_NONE) | (one ? KNOWN_BLOCK_ONE : KNOWN_NONE);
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

// What a one-index store cannot do in place: the array unit stores or
// reports, from the value (already pushed) and the index list as the tree
// would have pushed them.
[[gnu::noinline]] void storeThroughArrayUnit(Symbol *s, Number at) {
  pushNum(at);
  pushNum(1);
  setArrayElement(s);
}

// a[i] = v: one-index arrays in place, anything else through the array unit.
[[gnu::noinline]] void runArraySet(Node *node) {
  Node *ix = singleIndex(node);
  Symbol *s = node->value.symbol;
  if (!ix || !vectorOf(node)) {
    if (ix && runKeyedSet(node, ix)) return;
    evalIn(node->right);
    evalIn(node->left);
    setArrayElement(s);
    return;
  }
  Number at;
  Node *right = node->right;
  if ((right->op == OpVar || right->op == OpArrayGet) && pure(ix)) {
    // The value's own cell, when it holds a number, is copied as it lies;
    // anything else is on the stack as eval would have left it.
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
      storeThroughArrayUnit(s, at);
      return;
    }
  } else if (isConstant(right) || givesNumber(right)) {
    Number v;
    if (isConstant(right)) {
      // A literal cannot be changed or reported by the index: take the index
      // first, so the value does not wait in memory while it is computed.
      at = numberOf(ix);
      v = right->op == OpFloat ? right->value.fValue : right->value.iValue;
    } else {
      v = numberOf(right);
      at = numberOf(ix);
    }
    Array *a = vectorOf(node);
    if (Variant *cell = a ? vectorCellAhead(node, a, at) : nullptr) {
      storeCellNumber(cell, v);
      return;
    }
    pushNum(v);
    storeThroughArrayUnit(s, at);
    return;
  } else {
    evalIn(right);
  }
  // The value is on the stack.
  at = numberOf(ix);
  Array *a = vectorOf(node);
  Variant *cell = a ? vectorCell(a, at) : nullptr;
  int type = tos > 0 ? topTarget()->datatype : DATA_UNDEFINED;
  if (cell && type == DATA_NUMBER) {
    Number v = topTarget()->value.number;
    tos--;
    storeCellNumber(cell, v);
    return;
  }
  if (cell && type == DATA_STRING) {
    char *text = popString();  // taken over, or copied through a reference
    if (cell->datatype == DATA_STRING) eFree(cell->value.string);
    cell->datatype = DATA_STRING;
    cell->value.string = text;
    return;
  }
  storeThroughArrayUnit(s, at);
}

// The control variable's slot, or null when it lies outside the stack (every
// store to it then reports and every read gives 0, as before).
inline Variant *loopSlot(Node *node) {
  int index = slotOf(node->value.symbol);
  return index >= 0 && index < STACK_SIZE ? &stack[index] : nullptr;
}

// The control variable read as a number (0 when it holds neither a number
// nor a text), from its slot's address.
[[gnu::always_inline]] inline Number loopValue(Variant *slot) {
  if (!slot) return 0;
  Variant *v = follow(slot);
  if (isNumeric(v->datatype)) return v->value.number;
  if (v->datatype == DATA_STRING) return textToNumber(v->value.string);
  return 0;
}

// ---- WHILE over number sums --------------------------------------------------
//
// A WHILE whose condition and statements are sums, differences, products,
// negations, comparisons and and/or of literals and of variables that hold
// numbers, each statement a number assignment to such a variable, runs its
// passes from compact code with the type checks made once: no pass can run
// code, report (there is no division) or store anything but a number, and
// with the step debugger off nothing can look between statements.  The line
// each pass leaves is the one the first pass, run by the general loop, left.

enum SumOp : uint8_t {
  SUM_LEAF,
  SUM_ADD,
  SUM_SUB,
  SUM_MUL,
  SUM_NEG,
  SUM_CMP,
  SUM_AND,
  SUM_OR,
  SUM_ELEMENT
};

// One operator of the compact code.  An operand that is a literal or a
// variable is read where it lies (l, r); any other is a code of its own (ln,
// rn).  `code` is the operator times four, plus one when the left operand is
// a code and two when the right one is.
struct SumCode {
  uint8_t code;
  uint8_t cmp;  // SUM_CMP's comparison code
  const Number *l, *r;
  const SumCode *ln, *rn;
  Array *array;  // SUM_ELEMENT's one-index static array (its index is l or ln)
};

struct Sums {
  static const int kCodes = 64, kStores = 16, kLiterals = 32;
  SumCode codes[kCodes];
  int codeCount = 0;
  const SumCode *condition = nullptr;
  Node *nodes[kStores];             // each statement
  const SumCode *values[kStores];   // ... its value
  Variant *stores[kStores];         // ... its target variable's cell, or null for an element
  Array *arrays[kStores];           // ... the element's array
  const SumCode *indexes[kStores];  // ... and its index
  int statements = 0;
  Number literals[kLiterals];  // whole-number literals as Numbers
  int literalCount = 0;
  bool shapeFails = false;  // failed on the shape, not on what a cell holds
};

// Where a literal's or a number variable's value lies; null for any other node.
const Number *sumLeaf(Node *n, Sums *p, bool *ok) {
  *ok = true;
  switch (n->op) {
    case OpFloat:
      return &n->value.fValue;
    case OpInt:
      if (p->literalCount >= Sums::kLiterals) break;
      p->literals[p->literalCount] = n->value.iValue;
      return &p->literals[p->literalCount++];
    case OpVar:
      if (Variant *cell = numberCellNow(n)) return &cell->value.number;
      *ok = false;  // what it holds, not its shape
      return nullptr;
    default:
      return nullptr;
  }
  p->shapeFails = true;
  *ok = false;
  return nullptr;
}

const SumCode *compileSum(Node *n, Sums *p);

// One operand into c's l or ln.
bool sumOperand(Node *n, Sums *p, const Number **at, const SumCode **code) {
  if (!n) {
    p->shapeFails = true;
    return false;
  }
  bool ok;
  *at = sumLeaf(n, p, &ok);
  *code = nullptr;
  if (*at) return true;
  if (!ok) return false;
  *code = compileSum(n, p);
  return *code != nullptr;
}

const SumCode *compileSum(Node *n, Sums *p) {
  if (!n || p->codeCount >= Sums::kCodes) {
    p->shapeFails = true;
    return nullptr;
  }
  SumCode &c = p->codes[p->codeCount++];
  c.cmp = 0;
  c.l = c.r = nullptr;
  c.ln = c.rn = nullptr;
  c.array = nullptr;
  int op;
  switch (n->op) {
    case OpArrayGet: {
      Node *ix = singleIndex(n);
      if (!ix) {
        p->shapeFails = true;
        return nullptr;
      }
      if (!(c.array = vectorOf(n)) || !sumOperand(ix, p, &c.l, &c.ln)) return nullptr;
      c.code = (uint8_t)(SUM_ELEMENT * 4 + (c.ln ? 1 : 0));
      return &c;
    }
    case OpFloat:
    case OpInt:
    case OpVar: {
      bool ok;
      c.l = sumLeaf(n, p, &ok);
      c.code = SUM_LEAF * 4;
      return c.l ? &c : nullptr;
    }
    case OpNegate:
      if (!sumOperand(n->left, p, &c.l, &c.ln)) return nullptr;
      c.code = (uint8_t)(SUM_NEG * 4 + (c.ln ? 1 : 0));
      return &c;
    case OpCmp:
      if (n->value.iValue < CMP_EQ || n->value.iValue > CMP_LE) {
        p->shapeFails = true;
        return nullptr;
      }
      c.cmp = (uint8_t)n->value.iValue;
      op = SUM_CMP;
      break;
    case OpAdd:
      op = SUM_ADD;
      break;
    case OpSub:
      op = SUM_SUB;
      break;
    case OpMul:
      op = SUM_MUL;
      break;
    case OpAnd:
      op = SUM_AND;
      break;
    case OpOr:
      op = SUM_OR;
      break;
    default:
      p->shapeFails = true;
      return nullptr;
  }
  if (!sumOperand(n->left, p, &c.l, &c.ln) || !sumOperand(n->right, p, &c.r, &c.rn)) return nullptr;
  c.code = (uint8_t)(op * 4 + (c.ln ? 1 : 0) + (c.rn ? 2 : 0));
  return &c;
}

bool compileSumStatement(Node *s, Sums *p) {
  Node *ix = nullptr;
  if (!s || (s->op != OpAssign && (s->op != OpArraySet || !(ix = singleIndex(s)))) || !s->right ||
      p->statements >= Sums::kStores) {
    p->shapeFails = true;
    return false;
  }
  int k = p->statements;
  p->stores[k] = nullptr;
  p->arrays[k] = nullptr;
  p->indexes[k] = nullptr;
  if (ix) {
    if (!(p->arrays[k] = vectorOf(s)) || !(p->indexes[k] = compileSum(ix, p))) return false;
  } else {
    Variant *dest = varCell(s);
    if (!dest) return false;
    dest = follow(dest);
    if (dest->datatype != DATA_NUMBER) return false;
    p->stores[k] = dest;
  }
  if (!(p->values[k] = compileSum(s->right, p))) return false;
  p->nodes[k] = s;
  p->statements++;
  return true;
}

bool compileSums(Node *loop, Sums *p) {
  if (!(p->condition = compileSum(loop->left, p))) return false;
  Node *block = loop->right;
  if (!block) return true;
  if (!(block->known & KNOWN_BLOCK)) learnBlock(block);
  if (!(block->known & KNOWN_BLOCK_PLAIN)) {
    p->shapeFails = true;
    return false;
  }
  for (Node *n = block; n;) {
    Node *s = n;
    n = nullptr;
    if (s->op == OpComma) {
      n = s->right;
      s = s->left;
      if (!s) continue;
      if (s->op == OpComma) {
        p->shapeFails = true;
        return false;
      }
    }
    if (!compileSumStatement(s, p)) return false;
  }
  return true;
}

// Operands that are codes are computed before those read where they lie, so
// that no value waits in memory across a call (nothing here can run code, so
// the order is not seen).
#define SUM_BINARY(OP, EXPR)     \
  case OP * 4: {                 \
    Number l = *c->l, r = *c->r; \
    return EXPR;                 \
  }                              \
  case OP * 4 + 1: {             \
    Number l = sumValue(c->ln);  \
    Number r = *c->r;            \
    return EXPR;                 \
  }                              \
  case OP * 4 + 2: {             \
    Number r = sumValue(c->rn);  \
    Number l = *c->l;            \
    return EXPR;                 \
  }                              \
  case OP * 4 + 3: {             \
    Number l = sumValue(c->ln);  \
    Number r = sumValue(c->rn);  \
    return EXPR;                 \
  }

[[gnu::always_inline]] inline Number sumCompare(int op, Number l, Number r) {
  bool ok;
  return cmpNumbers(op, l, r, &ok) ? 1 : 0;
}

// Set by runSum when an element is out of bounds or holds no number: the
// value is then 0 and the pass goes to the general loop.
bool sumFailed = false;

[[gnu::noinline]] Number sumFails() {
  sumFailed = true;
  return 0;
}

[[gnu::always_inline]] inline Number sumElement(const SumCode *c, Number at) {
  Variant *cell = vectorCell(c->array, at);
  if (cell && cell->datatype == DATA_NUMBER) return cell->value.number;
  return sumFails();
}

Number runSum(const SumCode *c);

// A code's value, where the commonest codes (an operator over two operands
// read in place, an element by an index read in place) are computed without
// a call, so that their value stays in a register.
[[gnu::always_inline]] inline Number sumValue(const SumCode *c) {
  switch (c->code) {
    case SUM_ADD * 4:
      return *c->l + *c->r;
    case SUM_SUB * 4:
      return *c->l - *c->r;
    case SUM_MUL * 4:
      return *c->l * *c->r;
    case SUM_ELEMENT * 4:
      return sumElement(c, *c->l);
    default:
      return runSum(c);
  }
}

Number runSum(const SumCode *c) {
  switch (c->code) {
    case SUM_ELEMENT * 4:
      return sumElement(c, *c->l);
    case SUM_ELEMENT * 4 + 1:
      return sumElement(c, sumValue(c->ln));
    case SUM_LEAF * 4:
      return *c->l;
    case SUM_NEG * 4:
      return -*c->l;
    case SUM_NEG * 4 + 1:
      return -sumValue(c->ln);
      SUM_BINARY(SUM_ADD, l + r)
      SUM_BINARY(SUM_SUB, l - r)
      SUM_BINARY(SUM_MUL, l * r)
      SUM_BINARY(SUM_CMP, sumCompare(c->cmp, l, r))
      SUM_BINARY(SUM_AND, l != 0 && r != 0 ? 1 : 0)
      SUM_BINARY(SUM_OR, l != 0 || r != 0 ? 1 : 0)
    default:
      return 0;
  }
}
#undef SUM_BINARY

// The rest of a pass whose statement k the compact code cannot run, as the
// general loop runs it; true when the loop must end.
[[gnu::noinline]] bool finishSumPass(const Sums &p, int k) {
  for (int j = k - 1; j >= 0; j--)
    if (p.nodes[j]->trace != -1) {
      runLineId = p.nodes[j]->trace;
      break;
    }
  for (int j = k; j < p.statements; j++) {
    if (anyFlag()) break;
    runStatement(p.nodes[j]);
  }
  return loopMustEnd(&exitWhileFlag);
}

// The passes after the first of a WHILE of number sums; false when the
// general loop must go on with the next pass (nothing of it run).
[[gnu::noinline]] bool runSums(Node *loop) {
  if ((debug == 1 && !nodebug) || anyFlag()) return false;
  Sums p;
  if (!compileSums(loop, &p)) {
    if (p.shapeFails) loop->known |= KNOWN_NOT_SUMS;
    return false;
  }
  sumFailed = false;
  for (;;) {
    Number go = sumValue(p.condition);
    if (sumFailed) return false;
    if (go == 0) return true;
    for (int k = 0; k < p.statements; k++) {
      Variant *cell = p.stores[k];
      if (!cell) {
        Number at = sumValue(p.indexes[k]);
        cell = sumFailed ? nullptr : vectorCell(p.arrays[k], at);
        if (!cell || cell->datatype != DATA_NUMBER) sumFailed = true;
      }
      Number v = sumValue(p.values[k]);
      if (sumFailed) return finishSumPass(p, k);
      cell->value.number = v;
    }
  }
}

// ---- FOR over whole numbers ---------------------------------------------------
//
// A FOR whose start and step are whole numbers and whose body is one statement
// of a shape that can change neither the control variable, nor the array it
// indexes, nor a flag, and that reports nothing while its cells hold numbers,
// runs its passes here with the control variable in a register.  Nothing
// calls out between passes and the step debugger is off, so nothing can look
// at the variable or the line meanwhile: the variable is stored once, when
// the road ends, and runLineId is set as the body's statements set it.  A pass
// the road cannot run whole (an index out of bounds, a cell that holds no
// number) is left untouched to the general loop, which starts at its value.

// The shapes of body the road knows.
enum WholeBody {
  WHOLE_STORE,  // a[v] = literal or number variable
  WHOLE_COUNT,  // IF a[v] <cmp> literal THEN x = x + or - literal (no ELSE)
};

struct WholeLoop {
  Node *body;      // the body's statement
  Array *array;    // the one-index static array the body indexes by v
  Variant *value;  // WHOLE_STORE: a variable's value cell, or null for the literal
  Number literal;  // WHOLE_STORE's literal, WHOLE_COUNT's comparand
  Variant *count;  // WHOLE_COUNT: x's slot
  Number delta;    // ... what it adds
  int traceIn;     // WHOLE_COUNT: the assignment's line
  WholeBody shape;
};

[[gnu::always_inline]] inline bool isLiteral(const Node *n, Number *v) {
  if (n->op == OpFloat) {
    *v = n->value.fValue;
    return true;
  }
  if (n->op == OpInt) {
    *v = n->value.iValue;
    return true;
  }
  return false;
}

// Whether index node ix reads the control variable whose slot is `slot`.
inline bool readsControl(Node *ix, Variant *slot) {
  return ix && ix->op == OpVar && varCell(ix) == slot;
}

// The array of an element node indexed by the control variable alone (and
// not held by the control variable itself).
inline Array *controlVector(Node *n, Variant *slot) {
  if (!readsControl(singleIndex(n), slot)) return nullptr;
  Variant *named = varCell(n);
  if (!named || named == slot || follow(named) == slot) return nullptr;
  return vectorOf(n);
}

// The sole statement of a plain loop or branch body, or null.
inline Node *soleStatement(Node *block) {
  if (!block) return nullptr;
  if (!(block->known & KNOWN_BLOCK)) learnBlock(block);
  return (block->known & KNOWN_BLOCK_ONE) ? block->left : nullptr;
}

// A number variable's value cell that is not the control variable's.
inline Variant *otherNumberCell(Node *n, Variant *slot) {
  if (n->op != OpVar) return nullptr;
  Variant *cell = numberCellNow(n);
  return cell && cell != slot ? cell : nullptr;
}

[[gnu::noinline]] bool learnWholeLoop(Node *block, Variant *slot, WholeLoop *w) {
  Node *s = soleStatement(block);
  if (!s) return false;
  w->body = s;
  if (s->op == OpArraySet) {
    w->shape = WHOLE_STORE;
    if (!(w->array = controlVector(s, slot))) return false;
    if (isLiteral(s->right, &w->literal)) {
      w->value = nullptr;
      return true;
    }
    return (w->value = otherNumberCell(s->right, slot)) != nullptr;
  }
  if (s->op != OpIf || s->right || !s->left) return false;
  w->shape = WHOLE_COUNT;
  Node *cond = s->left->left, *then = soleStatement(s->left->right);
  if (!cond || cond->op != OpCmp || !cond->left || cond->left->op != OpArrayGet ||
      !isLiteral(cond->right, &w->literal) || cond->value.iValue < CMP_EQ ||
      cond->value.iValue > CMP_LE)
    return false;
  if (!(w->array = controlVector(cond->left, slot))) return false;
  if (!then || then->op != OpAssign) return false;
  Node *sum = then->right;
  if (!sum || (sum->op != OpAdd && sum->op != OpSub) || !sum->left ||
      !isLiteral(sum->right, &w->delta))
    return false;
  if (sum->op == OpSub) w->delta = -w->delta;
  Variant *x = varCell(then);
  if (!x || x->datatype == DATA_REFERENCE || x == slot || x->datatype != DATA_NUMBER) return false;
  if (sum->left->op != OpVar || varCell(sum->left) != x) return false;
  w->count = x;
  w->traceIn = then->trace;
  return true;
}

// Runs the passes from *v on while the road can; true when the loop has ended
// (the variable then holds the last pass's value), false with *v the first
// pass the general loop must run.
[[gnu::noinline]] bool runWholePasses(Node *node, Variant *slot, Number *v, Number step,
                                      Number limit) {
  const Number kFar = 4294967296.0L;  // beyond any index, within int64_t
  Number from = *v;
  if (debug == 1 && !nodebug) return false;
  if (!slot || slot->datatype == DATA_REFERENCE || anyFlag()) return false;
  if (!(from > -2147483648.0L && from < 2147483648.0L && step > -2147483648.0L &&
        step < 2147483648.0L && step != 0 && from == truncl(from) && step == truncl(step)) ||
      limit != limit)
    return false;
  WholeLoop w;
  if (!learnWholeLoop(node->right, slot, &w)) return false;
  int64_t i = (int64_t)from, by = (int64_t)step;
  // The passes that stay within the array, in the step's direction; `more`
  // when the loop goes on beyond it.
  int64_t lower = w.array->lower[0], upper = w.array->upper[0];
  int64_t last;
  bool more;
  if (by > 0) {
    last = limit >= kFar ? (int64_t)kFar : limit <= -kFar ? -(int64_t)kFar : (int64_t)floorl(limit);
    if (i < lower) return false;
    more = last > upper;
    if (more) last = upper;
  } else {
    last = limit <= -kFar ? -(int64_t)kFar : limit >= kFar ? (int64_t)kFar : (int64_t)ceill(limit);
    if (i > upper) return false;
    more = last < lower;
    if (more) last = lower;
  }
  if (by > 0 ? i > last : i < last) return !more;  // no pass within the array
  int64_t count = (last - i) / by + 1;             // passes within the array
  Variant *cells = arrayElements(w.array);
  int64_t at = i - lower;  // the cell of pass i
  int64_t ran = 0;
  if (w.body->trace != -1) runLineId = w.body->trace;
  if (w.shape == WHOLE_STORE) {
    uintptr_t ahead = 8 * by * (int64_t)sizeof(Variant);
    for (; ran < count; ran++, at += by) {
      Variant *cell = &cells[at];
      __builtin_prefetch((const void *)((uintptr_t)cell + ahead), 1);
      if (!w.value) {
        storeCellNumber(cell, w.literal);
        continue;
      }
      if (w.value->datatype != DATA_NUMBER) break;
      if (cell->datatype == DATA_STRING) eFree(cell->value.string);
      cell->datatype = DATA_NUMBER;
      cell->value = w.value->value;
    }
    if (ran > 0) w.body->lastIndex = (int32_t)(i + (ran - 1) * by);
  } else {
    int op = w.body->left->left->value.iValue;
    Variant *x = w.count;
    bool counted = false;  // the last pass ran the assignment
    for (; ran < count; ran++, at += by) {
      Variant *cell = &cells[at];
      if (cell->datatype != DATA_NUMBER) break;
      bool ok;
      counted = cmpNumbers(op, cell->value.number, w.literal, &ok);
      if (counted) x->value.number += w.delta;
    }
    if (counted && w.traceIn != -1) runLineId = w.traceIn;
  }
  i += ran * by;
  if (ran > 0) storeCellNumber(slot, (Number)(i - by));
  *v = (Number)i;
  return ran == count && !more;
}

[[gnu::noinline]] void runFor(Node *node) {
  Variant *slot = loopSlot(node);
  evalIn(node->left);
  Number end = popNum();
  Number v = popNum();
  storeVarCell(slot, 0);
  if (runWholePasses(node, slot, &v, 1, end)) return;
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
    if (runWholePasses(node, slot, &v, step, limit)) return;
    while (v <= limit) {
      storeVarCell(slot, v);
      runBlock(node->right);
      if (loopMustEnd(&exitForFlag)) break;
      v = loopValue(slot) + step;
    }
  } else {
    Number limit = end - kEpsilon;
    if (runWholePasses(node, slot, &v, step, limit)) return;
    while (v >= limit) {
      storeVarCell(slot, v);
      runBlock(node->right);
      if (loopMustEnd(&exitForFlag)) break;
      v = loopValue(slot) + step;
    }
  }
}

// What pushVariable does not take itself: a slot outside the stack, a full stack,
// a reference passed on, an array, nothing yet, with their reports.
[[gnu::noinline]] void runVarOther(Node *node) {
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

// A variable onto the stack as eval pushes it: one that holds a number, a
// text or an object goes as a reference to its own slot.  Inline where
// arguments are pushed; a call from the walker's switch.
[[gnu::always_inline]] inline void pushVariable(Node *node) {
  Variant *src = varCell(node);
  if (src && tos < stackMax &&
      (src->datatype == DATA_NUMBER || src->datatype == DATA_STRING ||
       src->datatype == DATA_OBJECT)) {
    Variant *v = &stack[++tos];
    v->datatype = DATA_REFERENCE;
    v->value.ref = src;
    return;
  }
  runVarOther(node);
}

[[gnu::noinline]] void runVar(Node *node) { pushVariable(node); }

}  // namespace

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

[[gnu::noinline]] uint32_t learnArgument(Node *arg) {
  uint32_t kind = ARG_OTHER;
  if (arg->trace != -1) {
    // A node with a line of its own takes the walker's road (its hook).
  } else if (arg->op == OpVar) {
    kind = ARG_VAR;
  } else if (arg->op == OpArrayGet) {
    Node *ix = singleIndex(arg);
    if (ix && pure(ix)) kind = ARG_ELEMENT;
  } else if (alwaysNumber(arg) && pure(arg)) {
    kind = ARG_NUMBER;
  }
  arg->known |= KNOWN_ARG | kind;
  return kind;
}

// One argument, pushed as eval would push it: a number expression that runs
// no code is computed in registers, a variable or an element goes as its
// reference.  True when the argument could run no code (so it set no flag).
inline bool pushArgument(Node *arg) {
  uint32_t known = arg->known;
  if (!(known & KNOWN_ARG)) known |= learnArgument(arg);
  switch (known & KNOWN_ARG_KIND) {
    case ARG_ELEMENT: {
      // An element of a one-dimensional static array by a pure index.
      Array *a = vectorOf(arg);
      if (!a) break;
      Number at = numberOf(arg->left->left->left);
      pushCell(arg->value.symbol, vectorCell(a, at), at);
      return true;
    }
    case ARG_VAR:
      pushVariable(arg);
      return true;
    case ARG_NUMBER: {
      Number v = numberOf(arg);
      pushNum(v);
      return true;
    }
    default:
      if (arg->op == OpFunction && arg->trace == -1) {
        callFunction(arg);  // also keeps the walker's frame off the C stack of deep recursion
        return false;
      }
      break;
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

namespace walk {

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
      if (!assignNumber(node)) runAssign(node);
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
      Number sum;
      if (addOperands(node, &sum)) pushNum(sum);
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
      for (bool first = true;; first = false) {
        if (numberOf(node->left) == 0) break;  // Undefined and arrays read as 0
        runBlock(node->right);
        if (loopMustEnd(&exitWhileFlag)) break;
        // A loop that goes on past its first pass may be one of number sums.
        if (first && !(node->known & KNOWN_NOT_SUMS) && runSums(node)) break;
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
      runReturn(node);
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

}  // namespace walk
