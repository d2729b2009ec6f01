// The statements and operators that work on the value stack rather than in
// registers: PRINT and OPEN, FOR EACH, SELECT CASE and its tests, constants,
// text joins, and the comparisons, modulo and shifts of stacked operands.
// Holds no state of its own (the flags and runLineId belong to eval.cpp).
#include <cstdio>
#include <cstring>

#include "array.h"
#include "builtin.h"
#include "error.h"
#include "eval.h"
#include "file.h"
#include "stack.h"
#include "walk.h"

using namespace walk;

namespace walk {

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
  if (appendPiece(node, &stack[index])) return true;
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

}  // namespace walk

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
