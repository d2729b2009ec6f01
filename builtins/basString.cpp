// Built-in wrappers for text operations: case, trimming, extraction,
// search, counting, replacement, construction and conversion.  Each wrapper
// pops its arguments (last first), calls the string routine and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include <cstdint>

#include "builtin.h"
#include "builtins/args.h"
#include "builtins/basNotYet.h"
#include "error.h"
#include "stack.h"
#include "stringfunction.h"

namespace {

// Push a routine's new text (ownership moves to the stack); a null result,
// whose allocation failure was already reported, gives the empty string.
void pushResult(char *text) {
  if (text)
    pushOwnedString(text);
  else
    pushString("");
}

}  // namespace

static void basUCase() {
  char *s = popString();
  pushOwnedString(ucase(s));
}

static void basLCase() {
  char *s = popString();
  pushOwnedString(lcase(s));
}

// A routine of one text argument that builds a new text.
template <char *(*routine)(const char *)>
static void oneText() {
  PoppedText s;
  pushResult(routine(s.get()));
}

static void basTrim() { oneText<trim>(); }
static void basLTrim() { oneText<ltrim>(); }
static void basRTrim() { oneText<rtrim>(); }
static void basReverse() { oneText<reverse>(); }

static void basLeft() {
  int n = popInt();
  PoppedText s;
  pushResult(left(s.get(), n));
}

static void basRight() {
  int n = popInt();
  PoppedText s;
  pushResult(right(s.get(), n));
}

static void basMid() {
  int n = 0;
  bool haveCount = argCount >= 3;
  if (haveCount) n = popInt();
  int p = popInt();
  PoppedText s;
  if (!haveCount) {
    // Up to the end; a start past the end gives a count the routine reads as "to the end" too.
    long long rest = (long long)len(s.get()) - p + 1;
    n = rest > INT32_MAX ? INT32_MAX : (rest < INT32_MIN ? INT32_MIN : (int)rest);
  }
  long long start;
  long long count = midRange(s.get(), p, n, &start);
  // One character or none, the commonest result, needs no allocation.
  if (count <= 1)
    pushOwnedString(shortText(count ? (unsigned char)s.get()[start] : 0));
  else
    pushResult(mid(s.get(), p, n));
}

// The optional start stands first, so it is popped after the two texts.
static void basInstr() {
  PoppedText f;
  PoppedText s;
  int offset = 0;
  if (argCount >= 3) {
    long long p = (long long)popInt() - 1;
    offset = p < 0 ? 0 : (int)p;
  }
  pushNumber(instr(offset, s.get(), f.get()));
}

static void basRInstr() {
  PoppedText f;
  PoppedText s;
  int offset = -1;
  if (argCount >= 3) {
    int p = popInt();
    offset = p == INT32_MIN ? -1 : p - 1;
  }
  pushNumber(rinstr(offset, s.get(), f.get()));
}

static void basTally() {
  PoppedText f;
  PoppedText s;
  int offset = 0;
  if (argCount >= 3) offset = popInt();
  pushNumber(tally(offset < 0 ? 0 : offset, s.get(), f.get()));
}

static void basReplace() {
  PoppedText r;
  PoppedText s;
  int offset = 0;
  if (argCount >= 3) offset = popInt();
  pushResult(replace(offset, s.get(), r.get()));
}

static void basReplaceSubStr() {
  PoppedText w;
  PoppedText f;
  PoppedText s;
  int offset = 0;
  if (argCount >= 4) offset = popInt();
  pushResult(replacesubstr(offset, s.get(), f.get(), w.get()));
}

static void basInsert() {
  int offset = popInt();
  PoppedText t;
  PoppedText s;
  pushResult(insert(s.get(), t.get(), offset));
}

static void basString() {
  PoppedText s;  // a number repeats its text form
  int n = popInt();
  pushResult(string(n, s.get()));
}

static void basSpace() { pushResult(space(popInt())); }

static void basChr() {
  // The low byte of the 16-bit value; byte 0 ends the text at once, so chr(0) is empty.
  pushOwnedString(shortText((uint8_t)(int16_t)popInt()));
}

// The text form of a number as the value stack gives it; a text stays as it is.
static void basStr() {
  PoppedText s;
  pushResult(s.take());
}

static void basLen() {
  PoppedText s;
  pushNumber(len(s.get()));
}

static void basAsc() {
  PoppedText s;
  pushNumber(asc(s.get()));
}

static void basVal() {
  PoppedText s;
  pushNumber(val(s.get()));
}

TextRoutine textRoutineOf(BuiltinRoutine routine) {
  if (routine == basAsc) return TEXT_ASC;
  if (routine == basLen) return TEXT_LEN;
  if (routine == basVal) return TEXT_VAL;
  if (routine == basInstr) return TEXT_INSTR;
  if (routine == basMid) return TEXT_MID;
  if (routine == basLeft) return TEXT_LEFT;
  if (routine == basRight) return TEXT_RIGHT;
  if (routine == basChr) return TEXT_CHR;
  if (routine == basStr) return TEXT_STR;
  return TEXT_OTHER;
}

const BuiltinRow stringBuiltins[] = {
    {"chr", basChr, 1, 0},
    {"chr$", basChr, 1, 0},
    {"format", basFormat, 1, 20},
    {"format$", basFormat, 1, 20},
    {"insert", basInsert, 3, 0},
    {"insert$", basInsert, 3, 0},
    {"instr", basInstr, 2, 1},
    {"lcase", basLCase, 1, 0},
    {"lcase$", basLCase, 1, 0},
    {"left", basLeft, 2, 0},
    {"left$", basLeft, 2, 0},
    {"len", basLen, 1, 0},
    {"length", basLen, 1, 0},
    {"ltrim", basLTrim, 1, 0},
    {"ltrim$", basLTrim, 1, 0},
    {"mid", basMid, 2, 1},
    {"mid$", basMid, 2, 1},
    {"replace", basReplace, 2, 1},
    {"replace$", basReplace, 2, 1},
    {"replacesubstr", basReplaceSubStr, 3, 1},
    {"replacesubstr$", basReplaceSubStr, 3, 1},
    {"reverse", basReverse, 1, 0},
    {"reverse$", basReverse, 1, 0},
    {"right", basRight, 2, 0},
    {"right$", basRight, 2, 0},
    {"rinstr", basRInstr, 2, 1},
    {"rtrim", basRTrim, 1, 0},
    {"rtrim$", basRTrim, 1, 0},
    {"space", basSpace, 1, 0},
    {"space$", basSpace, 1, 0},
    {"str", basStr, 1, 0},
    {"str$", basStr, 1, 0},
    {"strf", basStr, 1, 0},
    {"strf$", basStr, 1, 0},
    {"string", basString, 2, 0},
    {"string$", basString, 2, 0},
    {"trim", basTrim, 1, 0},
    {"trim$", basTrim, 1, 0},
    {"tally", basTally, 2, 1},
    {"ucase", basUCase, 1, 0},
    {"ucase$", basUCase, 1, 0},
    {"asc", basAsc, 1, 0},
    {"val", basVal, 1, 0},
    {nullptr, nullptr, 0, 0},
};
