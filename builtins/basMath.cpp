// Built-in wrappers for arithmetic, trigonometry, random numbers, bit
// operations and number formatting.  Each wrapper pops its arguments (last
// first), computes the result (the C maths library in double precision, the
// rounding and generator routines of the general library) and pushes one
// Number or text; the table at the end binds every name to its wrapper.
#include <cmath>
#include <cstdint>
#include <ctime>

#include "builtin.h"
#include "builtins/basNotYet.h"
#include "mathfunction.h"
#include "stack.h"

static void basAbs() {
  Number x = popNumber();
  pushNumber(x < 0 ? -x : x);
}

static void basSgn() {
  Number x = popNumber();
  pushNumber(x < 0 ? -1 : (x > 0 ? 1 : 0));
}

static void basInt() { pushNumber(numberToInt(popNumber())); }
static void basFix() { pushNumber(fixvalue(popNumber())); }
static void basFrac() { pushNumber(fracvalue(popNumber())); }
static void basRound() { pushNumber(roundvalue(popNumber())); }

// The C maths function on the double value; domain problems give NaN or an infinity.
template <double (*function)(double)>
static void onDouble() {
  pushNumber(function((double)popNumber()));
}

static void basSin() { onDouble<sin>(); }
static void basCos() { onDouble<cos>(); }
static void basTan() { onDouble<tan>(); }
static void basAsin() { onDouble<asin>(); }
static void basAcos() { onDouble<acos>(); }
static void basAtan() { onDouble<atan>(); }
static void basExp() { onDouble<exp>(); }
static void basLog() { onDouble<log>(); }
static void basSqr() { onDouble<sqrt>(); }

static void basMin() {
  double b = (double)popNumber();
  double a = (double)popNumber();
  pushNumber(b <= a ? b : a);
}

static void basMax() {
  double b = (double)popNumber();
  double a = (double)popNumber();
  pushNumber(a > b ? a : b);
}

static void basBitwiseAnd() {
  int32_t b = numberToInt(popNumber());
  int32_t a = numberToInt(popNumber());
  pushNumber(a & b);
}

static void basBitwiseOr() {
  int32_t b = numberToInt(popNumber());
  int32_t a = numberToInt(popNumber());
  pushNumber(a | b);
}

static void basBitwiseXor() {
  int32_t b = numberToInt(popNumber());
  int32_t a = numberToInt(popNumber());
  pushNumber(a ^ b);
}

static void basRnd() {
  // The draw comes first, argument or not, so the sequence never depends on the call form.
  int r = rnddraw();
  if (argCount < 1) {
    pushNumber(r);
    return;
  }
  int type = getStackType(tos);
  if (type != DATA_NUMBER && type != DATA_STRING) {
    dropTos();
    pushNumber(1);
    return;
  }
  pushNumber(rndrange(r, numberToInt(popNumber())));
}

static void basRandomize() {
  if (argCount >= 1)
    randomizeseed((unsigned)numberToInt(popNumber()));
  else
    randomizeseed((unsigned)time(nullptr));
  pushNumber(0);
}

static void basHex() {
  char text[16];
  hextext(numberToInt(popNumber()), text, sizeof text);
  pushString(text);
}

static void basBin() {
  char text[BIN_BUFFER];
  bintext(numberToInt(popNumber()), text, sizeof text);
  pushString(text);
}

const BuiltinRow mathBuiltins[] = {
    {"convbase", basConvBase, 2, 0},
    {"convbase$", basConvBase, 2, 0},
    {"abs", basAbs, 1, 0},
    {"acos", basAcos, 1, 0},
    {"asin", basAsin, 1, 0},
    {"atan", basAtan, 1, 0},
    {"bin", basBin, 1, 0},
    {"bin$", basBin, 1, 0},
    {"cos", basCos, 1, 0},
    {"exp", basExp, 1, 0},
    {"fix", basFix, 1, 0},
    {"floor", basFix, 1, 0},
    {"frac", basFrac, 1, 0},
    {"hex", basHex, 1, 0},
    {"hex$", basHex, 1, 0},
    {"int", basInt, 1, 0},
    {"log", basLog, 1, 0},
    {"randomize", basRandomize, 0, 1},
    {"rnd", basRnd, 0, 1},
    {"round", basRound, 1, 0},
    {"sgn", basSgn, 1, 0},
    {"sin", basSin, 1, 0},
    {"sqr", basSqr, 1, 0},
    {"tan", basTan, 1, 0},
    {"min", basMin, 2, 0},
    {"max", basMax, 2, 0},
    {"bitwiseand", basBitwiseAnd, 2, 0},
    {"bitwiseor", basBitwiseOr, 2, 0},
    {"bitwisexor", basBitwiseXor, 2, 0},
    {"andbit", basBitwiseAnd, 2, 0},
    {"orbit", basBitwiseOr, 2, 0},
    {"xorbit", basBitwiseXor, 2, 0},
    {nullptr, nullptr, 0, 0},
};
