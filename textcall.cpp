// Text built-ins and text-keyed elements run by the walker itself: asc, len,
// val, instr, mid$, left$, right$, chr$ and str$ over texts that lie in
// variables or the tree, joins of such texts assigned to a variable, and the
// elements of dynamic arrays read or stored with one text key.  Each road is
// taken only when a look shows that it gives what the value stack would; any
// other case goes the stack's way.  Holds no state.
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "builtin.h"
#include "stringfunction.h"
#include "walk.h"

namespace walk {

namespace {

// Room both stacks keep for these roads: what they skip pushing could not
// have overflowed, so every overflow report still comes where it came.
constexpr int kRoom = 64;
// Deepest nesting of calls and joins taken in hand, and most pieces a join has.
constexpr int kDepth = 8;
constexpr int kPieces = 8;

inline bool roomNow() { return tos + kRoom <= stackMax && createTos + kRoom < CREATE_STACK_SIZE; }

// ---- what a call node is ----------------------------------------------------
//
// node->slot of a built-in call: its routine (TextRoutine) in the low byte and
// its argument count above, learnt once; TEXT_OTHER for any other routine,
// count or list shape (a list with a line of its own, or nested lists).

constexpr int kMaxArgs = 3;

[[gnu::noinline]] void learnCall(Node *n) {
  TextRoutine routine = TEXT_OTHER;
  int count = 0;
  Symbol *s = n->value.symbol;
  if (s && s->builtin) routine = textRoutineOf(s->builtin);
  bool plain = true;
  for (Node *list = n->left; list && plain;) {
    Node *item = list;
    if (list->op == OpComma) {
      plain = list->trace == -1;
      item = list->left;
      list = list->right;
    } else {
      list = nullptr;
    }
    if (!item || item->op == OpComma || item->trace != -1) plain = false;
    count++;
  }
  int low = 1, high = 1;
  if (routine == TEXT_LEFT || routine == TEXT_RIGHT) low = high = 2;
  if (routine == TEXT_MID || routine == TEXT_INSTR) low = 2, high = 3;
  if (!plain || count < low || count > high) routine = TEXT_OTHER;
  n->slot = (int32_t)routine | (count << 8);
  n->known |= KNOWN_CALL;
}

inline TextRoutine routineOf(Node *n) {
  if (!(n->known & KNOWN_CALL)) learnCall(n);
  return (TextRoutine)(n->slot & 0xff);
}

inline int countOf(const Node *n) { return n->slot >> 8; }

// The arguments of a call whose routine is known (so its list is plain).
inline void argumentsOf(const Node *n, Node **args) {
  int k = 0;
  for (Node *list = n->left; list && k < kMaxArgs; k++) {
    if (list->op == OpComma) {
      args[k] = list->left;
      list = list->right;
    } else {
      args[k] = list;
      list = nullptr;
    }
  }
}

inline bool givesText(TextRoutine r) {
  return r == TEXT_MID || r == TEXT_LEFT || r == TEXT_RIGHT || r == TEXT_CHR || r == TEXT_STR;
}

bool learnFree(Node *n);

// Whether evaluating n runs no routine of the program and calls no built-in
// but the text built-ins above, which read nothing but their own arguments:
// such a subtree changes no variable, and no code in it can see the stack.
inline bool codeFree(Node *n) {
  if (isLeaf(n)) return true;
  if (n->known & KNOWN_FREE) return n->known & KNOWN_FREE_YES;
  return learnFree(n);
}

[[gnu::noinline]] bool learnFree(Node *n) {
  bool yes;
  int arity = operatorArity(n->op);
  if (arity == 2) {
    yes = n->left && n->right && codeFree(n->left) && codeFree(n->right);
  } else if (arity == 1) {
    yes = n->left && codeFree(n->left);
  } else if (n->op == OpArrayGet) {
    yes = pureList(n->left);
  } else if (n->op == OpBuiltin) {
    yes = routineOf(n) != TEXT_OTHER;
    Node *args[kMaxArgs];
    argumentsOf(n, args);
    for (int k = 0; yes && k < countOf(n); k++) yes = codeFree(args[k]);
  } else {
    yes = false;
  }
  n->known |= KNOWN_FREE | (yes ? KNOWN_FREE_YES : KNOWN_NONE);
  return yes;
}

// A number argument taken in hand: it will give a Number, and computing it
// in registers runs nothing that could see the stack.
inline bool numberReady(Node *n) { return codeFree(n) && givesNumber(n); }

// ---- texts in hand ------------------------------------------------------------

// A text as a built-in would read it: bytes and their count, possibly not
// followed by a terminator (a range of a longer text).
struct Piece {
  const char *text = "";
  size_t length = 0;
  bool ends = true;  // text[length] is the terminator
  char *owned = nullptr;
  char room[WHOLE_TEXT_SIZE];

  Piece() = default;
  Piece(const Piece &) = delete;
  Piece &operator=(const Piece &) = delete;
  ~Piece() { free(owned); }
};

// The text of a variable that holds one right now, or null.
inline const char *varText(Node *n) {
  Variant *v = varCell(n);
  return v ? ownText(v) : nullptr;
}

// A text literal's text.
inline const char *literalText(const Node *n) { return n->value.string ? n->value.string : ""; }

// The dynamic array an element node names, or null.
inline Array *dynamicOf(Node *n) {
  Variant *v = varCell(n);
  if (!v) return nullptr;
  v = follow(v);
  if (v->datatype != DATA_ARRAY || !v->value.array || !v->value.array->isDynamic) return nullptr;
  return v->value.array;
}

// Whether n's text can be taken in hand: a literal, a variable holding a
// text, or a text built-in over such texts and ready numbers.
bool textReady(Node *n, int depth) {
  if (n->op == OpString) return n->trace == -1;
  if (n->op == OpVar) return varText(n) != nullptr;
  if (n->op != OpBuiltin || depth >= kDepth) return false;
  TextRoutine r = routineOf(n);
  if (!givesText(r)) return false;
  Node *args[kMaxArgs];
  argumentsOf(n, args);
  if (r == TEXT_CHR) return numberReady(args[0]);
  if (r == TEXT_STR) return numberReady(args[0]) || textReady(args[0], depth + 1);
  if (!textReady(args[0], depth + 1)) return false;
  for (int k = 1; k < countOf(n); k++)
    if (!numberReady(args[k])) return false;
  return true;
}

inline void setWhole(Piece *p, const char *text) {
  p->text = text;
  p->length = strlen(text);
  p->ends = true;
}

// A range of a text in hand, clamped as the routines clamp it.
inline void cut(Piece *p, long long start, long long count) {
  p->text += start;
  p->ends = p->ends && start + count == (long long)p->length;
  p->length = (size_t)count;
}

// A number's text that is not a whole number's: out of line, so that its
// buffer stays off the frames of the recursion.
[[gnu::noinline]] void formatLong(Piece *p, Number v) {
  char buffer[NUMBER_TEXT_SIZE];
  formatNumber(buffer, v);
  p->owned = strdup(buffer);
  setWhole(p, p->owned ? p->owned : "");
}

// The text of a node textReady accepted, its numbers computed in the order
// the stack would have computed them.
void textEval(Node *n, Piece *p) {
  if (n->op == OpString) {
    setWhole(p, literalText(n));
    return;
  }
  if (n->op == OpVar) {
    setWhole(p, varText(n));
    return;
  }
  Node *args[kMaxArgs];
  argumentsOf(n, args);
  switch (routineOf(n)) {
    case TEXT_CHR: {
      // The low byte of the 16-bit value; byte 0 ends the text at once.
      p->room[0] = (char)(uint8_t)(int16_t)toInt(numberOf(args[0]));
      p->room[1] = '\0';
      setWhole(p, p->room);
      return;
    }
    case TEXT_STR: {
      if (!numberReady(args[0])) {
        textEval(args[0], p);  // a text stays as it is
        return;
      }
      Number v = numberOf(args[0]);
      int length = formatWholeNumber(p->room, v);
      if (length < 0) {
        formatLong(p, v);
        return;
      }
      p->text = p->room;
      p->length = (size_t)length;
      p->ends = true;
      return;
    }
    case TEXT_MID: {
      if (countOf(n) >= 3 && (args[0]->op == OpVar || args[0]->op == OpString)) {
        // A text that lies whole is measured only as far as the range takes
        // (its read needs nothing computed before it, so the numbers go first).
        int from = toInt(numberOf(args[1]));
        int count = toInt(numberOf(args[2]));
        const char *text = args[0]->op == OpVar ? varText(args[0]) : literalText(args[0]);
        size_t length =
            from >= 1 && count > 0 ? strnlen(text, (size_t)from - 1 + (size_t)count) : strlen(text);
        long long start;
        long long taken = textRange((long long)length, from, count, &start);
        p->text = text + start;
        p->length = (size_t)taken;
        p->ends = text[start + taken] == '\0';
        return;
      }
      textEval(args[0], p);
      int from = toInt(numberOf(args[1]));
      long long count;
      if (countOf(n) >= 3) {
        count = toInt(numberOf(args[2]));
      } else {
        // Up to the end, as the wrapper counts it.
        long long rest = (long long)p->length - from + 1;
        count = rest > INT32_MAX ? INT32_MAX : (rest < INT32_MIN ? INT32_MIN : rest);
      }
      long long start;
      count = textRange((long long)p->length, from, (int)count, &start);
      cut(p, start, count);
      return;
    }
    case TEXT_LEFT: {
      textEval(args[0], p);
      int k = toInt(numberOf(args[1]));
      if (k <= 0)
        cut(p, 0, 0);
      else if ((size_t)k < p->length)
        cut(p, 0, k);
      return;
    }
    case TEXT_RIGHT: {
      textEval(args[0], p);
      int k = toInt(numberOf(args[1]));
      if (k < 1)
        cut(p, 0, 0);
      else if ((size_t)k < p->length)
        cut(p, p->length - k, k);
      return;
    }
    default:
      return;  // not reached: textReady accepts nothing else
  }
}

// A terminated copy of a piece that lacks one, for the routines that read
// up to the terminator.
const char *terminated(Piece *p) {
  if (p->ends) return p->text;
  char *copy = (char *)malloc(p->length + 1);
  if (!copy) return "";
  memcpy(copy, p->text, p->length);
  copy[p->length] = '\0';
  free(p->owned);
  p->owned = copy;
  p->text = copy;
  p->ends = true;
  return copy;
}

// ---- number forms of the calls ------------------------------------------------

// Whether a call that gives a Number can be run here.
bool callReady(Node *n) {
  switch (routineOf(n)) {
    case TEXT_ASC:
    case TEXT_LEN:
    case TEXT_VAL:
      return textReady(n->left, 0);
    case TEXT_INSTR: {
      Node *args[kMaxArgs];
      argumentsOf(n, args);
      int count = countOf(n);
      return (count < 3 || numberReady(args[0])) && textReady(args[count - 2], 0) &&
             textReady(args[count - 1], 0);
    }
    default:
      return false;
  }
}

// The result of a call callReady accepted.
Number callDirect(Node *n) {
  TextRoutine r = routineOf(n);
  if (r == TEXT_INSTR) {
    Node *args[kMaxArgs];
    argumentsOf(n, args);
    int count = countOf(n);
    int offset = 0;
    if (count >= 3) {
      long long at = (long long)toInt(numberOf(args[0])) - 1;
      offset = at < 0 ? 0 : (int)at;
    }
    Piece text, found;
    textEval(args[count - 2], &text);
    textEval(args[count - 1], &found);
    return textFind(offset, text.text, text.length, found.text, found.length);
  }
  Piece p;
  textEval(n->left, &p);
  if (r == TEXT_ASC) return p.length ? (unsigned char)p.text[0] : 0;
  if (r == TEXT_LEN) return (int)p.length;
  return val(terminated(&p));
}

Number formCall(Node *n) {
  if (roomNow() && callReady(n)) return callDirect(n);
  return evalNumberSlow(n);
}

// <pure> + <call>: with the call in hand, nothing can see the left operand
// missing from the stack, so both are computed in registers, left first.
Number formAddCall(Node *n) {
  if (roomNow() && callReady(n->right)) {
    Number l = numberOf(n->left);
    return l + callDirect(n->right);
  }
  return evalNumberSlow(n);
}

// ---- joins into a variable ----------------------------------------------------

// The pieces of a join, left to right, when every one can be taken in hand.
// "+" joins when its right operand is a text (the left one is then read as
// text too); "&" always does.
bool joinReady(Node *n, Node **pieces, int *count, int depth) {
  if ((n->op == OpConcat || n->op == OpAdd) && depth < kDepth && n->left && n->right) {
    Node *r = n->right;
    if (n->op == OpAdd && !(r->op == OpString || r->op == OpVar || r->op == OpBuiltin))
      return false;
    if (!joinReady(n->left, pieces, count, depth + 1)) return false;
    if (n->op == OpAdd) {
      if (*count >= kPieces || !textReady(r, 0)) return false;
      pieces[(*count)++] = r;
      return true;
    }
    return joinReady(r, pieces, count, depth + 1);
  }
  if (*count >= kPieces || !textReady(n, 0)) return false;
  pieces[(*count)++] = n;
  return true;
}

// The pieces one after the other into `to`, terminated.  A lone piece may
// lie in `to` itself (a range of the variable's own text).
inline void writePieces(char *to, const Piece *pieces, int count) {
  size_t at = 0;
  for (int k = 0; k < count; k++) {
    memmove(to + at, pieces[k].text, pieces[k].length);
    at += pieces[k].length;
  }
  to[at] = '\0';
}

inline bool within(const char *text, const char *block, size_t size) {
  return block && text >= block && text < block + size;
}

}  // namespace

inline bool givesNumberText(TextRoutine r) {
  return r == TEXT_ASC || r == TEXT_LEN || r == TEXT_VAL || r == TEXT_INSTR;
}

NumberForm textCallForm(Node *n) {
  return givesNumberText(routineOf(n)) ? formCall : evalNumberSlow;
}

NumberForm callOperandForm(Node *n) {
  Node *r = n->right;
  return r->op == OpBuiltin && givesNumberText(routineOf(r)) ? formAddCall : evalNumberSlow;
}

bool callGivesNumber(Node *n) { return givesNumberText(routineOf(n)) && codeFree(n) && roomNow(); }

bool assignText(Node *node) {
  Node *right = node->right;
  if (right->op != OpConcat && right->op != OpBuiltin && right->op != OpAdd) return false;
  if (!roomNow()) return false;
  Variant *slot = varCell(node);
  if (!slot) return false;
  Variant *dest = follow(slot);
  int type = dest->datatype;
  if (type != DATA_STRING && type != DATA_NUMBER && type != DATA_UNDEFINED) return false;
  Node *nodes[kPieces];
  int count = 0;
  if (!joinReady(right, nodes, &count, 0)) return false;
  Piece pieces[kPieces];
  size_t total = 0;
  for (int k = 0; k < count; k++) {
    textEval(nodes[k], &pieces[k]);
    total += pieces[k].length;
  }
  char *old = type == DATA_STRING ? dest->value.string : nullptr;
  size_t size = old && !isShortText(old) ? malloc_usable_size(old) : 0;
  // The variable's own block takes the text when it fits and is not far too
  // big for it; a piece read from that block is moved, not copied over.
  if (total + 1 <= size && size <= 4 * total + 256) {
    bool overlap = false;
    for (int k = 0; k < count; k++) overlap = overlap || within(pieces[k].text, old, size);
    if (count == 1 || !overlap) {
      writePieces(old, pieces, count);
      return true;
    }
  }
  char *text;
  if (total <= 1) {
    // One character or none, shared as the built-ins share it.
    unsigned char c = 0;
    for (int k = 0; k < count; k++)
      if (pieces[k].length) c = (unsigned char)pieces[k].text[0];
    text = shortText(c);
  } else {
    text = (char *)eMalloc(total + 1);
    if (!text) return true;  // reported; the variable keeps its value
    writePieces(text, pieces, count);
  }
  dest->datatype = DATA_STRING;
  dest->value.string = text;
  if (old) eFree(old);
  return true;
}

bool appendPiece(Node *node, Variant *s) {
  Node *right = node->right->right;
  if (right->op != OpBuiltin || !givesText(routineOf(right)) || !roomNow() || !textReady(right, 0))
    return false;
  Piece p;
  textEval(right, &p);
  Variant *dest = follow(s);  // still the text it was: nothing above could change it
  size_t ll = strlen(dest->value.string);
  char copy[64];
  if (within(p.text, dest->value.string, ll + 1)) {
    // A range of the text itself: growing the block may move it.
    char *moved = p.length < sizeof copy ? copy : (char *)malloc(p.length);
    if (!moved) return true;
    memcpy(moved, p.text, p.length);
    if (moved != copy) {
      free(p.owned);
      p.owned = moved;
    }
    p.text = moved;
  }
  char *joined = growText(dest->value.string, ll + p.length + 1);
  if (joined) {
    memcpy(joined + ll, p.text, p.length);
    joined[ll + p.length] = '\0';
    dest->value.string = joined;
  }
  return true;
}

namespace {

// The value cell of a dynamic array's element under one text key (a literal,
// or a variable holding a text), or null: found by looking only.
Variant *keyedCellNow(Node *n, Node *ix) {
  const char *key;
  if (ix->op == OpString)
    key = literalText(ix);
  else if (ix->op == OpVar)
    key = varText(ix);
  else
    return nullptr;
  if (!key || !roomNow()) return nullptr;
  Array *a = dynamicOf(n);
  return a ? keyedValue(a, key) : nullptr;
}

}  // namespace

Variant *keyedNumberNow(Node *n, Node *ix) {
  Variant *cell = keyedCellNow(n, ix);
  return cell && cell->datatype == DATA_NUMBER ? cell : nullptr;
}

bool runKeyedSet(Node *node, Node *ix) {
  if (ix->op != OpString && ix->op != OpVar) return false;
  Node *right = node->right;
  if (!roomNow() || !givesNumber(right) || !dynamicOf(node)) return false;
  Number value = numberOf(right);
  // Looked for again: computing the value may have run code.
  if (Variant *cell = keyedCellNow(node, ix)) {
    storeCellNumber(cell, value);
    return true;
  }
  // A new key, or anything else the array unit decides: the value, then the
  // index list, as the tree would have pushed them.
  pushNum(value);
  evalIn(node->left);
  setArrayElement(node->value.symbol);
  return true;
}

}  // namespace walk
