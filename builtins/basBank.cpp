// Built-in wrappers for raw memory banks.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include <cstdint>

#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "membank.h"
#include "stack.h"

namespace {

// Truncate toward zero to 64 bits; outside the range it saturates, NaN is 0.
int64_t popInt64() {
  Number n = popNumber();
  if (n != n) return 0;
  if (n >= 9223372036854775807.0L) return INT64_MAX;
  if (n <= -9223372036854775808.0L) return INT64_MIN;
  return (int64_t)n;
}

void pushBank(int result) {
  if (result == -1) ePrintf(2, "membank Error \n");
  pushNumber(result);
}

// The optional leading bank of poke, peek and their wider forms.
int popLeadingBank(int withBank) { return argCount >= withBank ? popInt() : -1; }

// loadbank and savebank report the file, and only then let go of its name.
void fileBank(int (*routine)(const char *, int)) {
  int bank = popOptional(2, -1);
  char *file = popString();
  int result = routine(file, bank);
  if (result == -1) ePrintf(2, "%s not found Error\n", file);
  eFree(file);
  pushNumber(result);
}

}  // namespace

static void basReserveBank() {
  int size = popInt();
  int bank = popInt();
  pushBank(reservebank(bank, size));
}

static void basBaseImage() {
  int n = popInt();
  int bank = popInt();
  pushBank(baseimage(bank, n));
}

static void basBaseImageCC() {
  int n = popInt();
  int bank = popInt();
  pushBank(baseimageCC(bank, n));
}

static void basBaseScreen() {
  int n = popInt();
  int bank = popInt();
  pushBank(basescreen(bank, n));
}

static void basBaseSound() {
  int n = popInt();
  int bank = popInt();
  pushBank(basesound(bank, n));
}

static void basFreeBase() { pushBank(freebase(popInt())); }
static void basFreeBank() { pushBank(freebank(popInt())); }

static void basCopyBank() {
  int d = popInt();
  int s = popInt();
  pushBank(copybank(s, d));
}

static void basLoadBank() { fileBank(loadbank); }
static void basSaveBank() { fileBank(savebank); }
static void basSetBank() { pushBank(setbank(popOptional(1, -1))); }
static void basSizeBank() { pushBank(sizebank(popOptional(1, -1))); }

static void basPoke() {
  int value = (int16_t)popInt();
  int address = popInt();
  pushBank(poke(popLeadingBank(3), address, value));
}

static void basDoke() {
  int value = popInt();
  int address = popInt();
  pushBank(doke(popLeadingBank(3), address, value));
}

static void basLoke() {
  long long value = popInt64();
  int address = popInt();
  pushBank(loke(popLeadingBank(3), address, value));
}

static void basPeek() {
  int address = popInt();
  pushBank(peek(popLeadingBank(2), address));
}

static void basDeek() {
  int address = popInt();
  pushBank(deek(popLeadingBank(2), address));
}

static void basLeek() {
  int address = popInt();
  pushBank(leek(popLeadingBank(2), address));
}

static void basMemCopy() {
  int size = popInt(), d = popInt(), dbank = popInt(), s = popInt(), sbank = popInt();
  int result = memcopy(sbank, s, dbank, d, size);
  if (result == -1) ePrintf(2, "VODizadad Error \n");
  pushNumber(result);
}

const BuiltinRow bankBuiltins[] = {
    {"reservebank", basReserveBank, 2, 0},
    {"baseimage", basBaseImage, 2, 0},
    {"baseimagecc", basBaseImageCC, 2, 0},
    {"basescreen", basBaseScreen, 2, 0},
    {"basesound", basBaseSound, 2, 0},
    {"freebase", basFreeBase, 1, 0},
    {"freebank", basFreeBank, 1, 0},
    {"copybank", basCopyBank, 2, 0},
    {"loadbank", basLoadBank, 1, 1},
    {"savebank", basSaveBank, 1, 1},
    {"setbank", basSetBank, 0, 1},
    {"currentbank", basSetBank, 0, 1},
    {"sizebank", basSizeBank, 0, 1},
    {"banksize", basSizeBank, 0, 1},
    {"poke", basPoke, 2, 1},
    {"doke", basDoke, 2, 1},
    {"loke", basLoke, 2, 1},
    {"peek", basPeek, 1, 1},
    {"deek", basDeek, 1, 1},
    {"leek", basLeek, 1, 1},
    {"memcopy", basMemCopy, 5, 0},
    {nullptr, nullptr, 0, 0},
};
