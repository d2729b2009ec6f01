// The tree walker on trees built by hand: operators and conversions,
// comparison tolerance, short-circuit logic, loops and their flags, select
// case, print, and routine calls with their frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VODizadad.h"
#include "array.h"
#include "builtin.h"
#include "class.h"
#include "error.h"
#include "eval.h"
#include "node.h"
#include "stack.h"
#include "symbol.h"

namespace {

// Builds small trees from node helpers, evaluates them with eval and checks the value stack, the
// variables and the captured output. The helpers run, numberOf and textOf evaluate a tree; the
// last two also expect exactly one value on the stack and pop it, so a leftover from an earlier
// step makes them fail. The value stack, loop flags, scopes and temporary frames are global, which
// is why SetUp resets them before each test. Trees, symbols and texts stay alive until TearDown,
// because nodes point to symbols and texts and may be evaluated again through a routine.
int probeCalls = 0;
// A built-in that counts its calls and returns its argument count.
void probe() {
  probeCalls++;
  int n = argCount;
  // A built-in removes its own arguments and leaves one result, so after n arguments the stack
  // ends one above where it stood before them.
  for (int i = 0; i < n; i++) dropTos();
  pushNumber(n);
}

// Owns everything that the helpers allocate, and gives each test an empty working directory so
// that error files do not mix.
class Eval : public ::testing::Test {
 protected:
  // mkdtemp replaces the X letters in place, so this must be a writable array; afterwards it holds
  // the real path for chdir and rmdir.
  char dir[64] = "/tmp/ombevalXXXXXX";
  char old[4096] = {0};
  std::vector<char *> texts;
  std::vector<Symbol *> symbols;
  std::vector<Node *> trees;

  void SetUp() override {
    // Fetched before the directory changes, since TearDown needs it to go back.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    resetErrors();
    resetValueStack();
    resetEval();
    oldScopeP = 0;
    currentScope = nullptr;
    nodebug = 1;
    probeCalls = 0;
  }
  void TearDown() override {
    // Trees go first because their nodes point to the symbols and texts released below.
    for (Node *n : trees) freeNode(n);
    resetValueStack();
    for (Symbol *s : symbols) delete s;
    // Texts are released here and not with the nodes, so freeNode has to leave them alone.
    for (char *t : texts) free(t);
    // The name is relative, so it must be removed before leaving the directory, and rmdir accepts
    // nothing but an empty directory.
    remove(ERROR_FILE);
    EXPECT_EQ(chdir(old), 0);
    rmdir(dir);
    resetErrors();
    resetEval();
  }

  char *text(const char *t) {
    texts.push_back(strdup(t));
    return texts.back();
  }
  Symbol *symbol(const char *name, int kind) {
    Symbol *s = new Symbol{};
    s->name = text(name);
    s->symboltype = kind;
    symbols.push_back(s);
    return s;
  }
  Symbol *global(const char *name) {
    Symbol *s = symbol(name, SYM_VARIABLE);
    // Global slots do not count in tos: tests with several globals still expect tos to be 0
    // between statements.
    s->stackPos = addGlobalToStack();
    // Marked undefined so that reading the variable before an assignment is noticed.
    stack[s->stackPos].datatype = DATA_UNDEFINED;
    return s;
  }
  Symbol *builtinSymbol() {
    Symbol *s = symbol("probe", SYM_BUILTIN);
    s->builtin = probe;
    return s;
  }
  // A routine with `params` parameters and `localCount` further locals.
  Symbol *routine(const char *name, int kind, int params, int optargs, int localCount) {
    Symbol *r = symbol(name, kind);
    r->args = params;
    r->optargs = optargs;
    // locals includes the parameters but not the optional arguments. A function with one parameter
    // and one further local gets 2.
    r->locals = params + localCount;
    return r;
  }
  Symbol *local(Symbol *r, const char *name, int pos) {
    Symbol *s = symbol(name, SYM_VARIABLE);
    s->scope = r;
    // Positions are relative to the routine's frame: slot 0 holds the argument count, parameters
    // start at 1 and further locals follow them.
    s->stackPos = pos;
    return s;
  }

  // Node helpers.
  static Node *num(Number n) { return floatNode(OpFloat, n, nullptr, nullptr); }
  Node *str(const char *t) { return stringNode(OpString, text(t), nullptr, nullptr); }
  static Node *op(int o, Node *l, Node *r = nullptr) { return opNode(o, l, r); }
  static Node *cmp(int code, Node *l, Node *r) { return intNode(OpCmp, code, l, r); }
  static Node *var(Symbol *s) { return symbolNode(OpVar, s, nullptr, nullptr); }
  static Node *assign(Symbol *s, Node *e) { return symbolNode(OpAssign, s, nullptr, e); }
  static Node *seq(std::vector<Node *> items) {
    Node *list = nullptr;
    // Built from the last item backwards, so {a, b} becomes comma(a, comma(b, null)) and an empty
    // vector gives null, an empty body.
    for (auto it = items.rbegin(); it != items.rend(); ++it) list = comma(*it, list);
    return list;
  }
  static Node *stmt(Node *n) {
    // trace is the line id that eval puts into runLineId when it reaches the statement.
    n->trace = 7;
    return n;
  }

  // Run a tree once and keep it for freeing.
  void run(Node *n) {
    // Recorded before evaluation, so the tree is released whatever the evaluation does. Give it a
    // root once: a tree listed twice would be freed twice.
    trees.push_back(n);
    eval(n);
  }
  Number numberOf(Node *n) {
    run(n);
    EXPECT_EQ(tos, 1);
    // Looked at before the pop, while the value still has the type that eval gave it.
    EXPECT_EQ(stack[tos].datatype, DATA_NUMBER);
    return popNumber();
  }
  std::string textOf(Node *n) {
    run(n);
    EXPECT_EQ(tos, 1);
    EXPECT_EQ(getStackType(tos), DATA_STRING);
    // The popped text belongs to the caller, so it is copied and then released with eFree.
    char *s = popString();
    std::string r = s;
    eFree(s);
    return r;
  }
  Number valueOf(Symbol *s) {
    // Goes through getStackPointer, and reports the symbol's name if the variable does not hold a
    // number.
    Variant *v = getStackPointer(s->stackPos);
    EXPECT_EQ(v->datatype, DATA_NUMBER) << s->name;
    return v->value.number;
  }
};

TEST_F(Eval, PlusChoosesByItsRightOperand) {
  // Text on the right joins, so 1 + "2" is "12"; the next line has a number on the right and adds,
  // so "1" + 2 is 3.
  EXPECT_EQ(textOf(op(OpAdd, num(1), str("2"))), "12");
  EXPECT_EQ(numberOf(op(OpAdd, str("1"), num(2))), 3);
  // OpConcat joins even with a number on its right.
  EXPECT_EQ(textOf(op(OpConcat, str("a"), num(1))), "a1");
  EXPECT_EQ(textOf(op(OpAdd, str("ab"), str("cd"))), "abcd");
}

TEST_F(Eval, Arithmetic) {
  // OpIDiv rounds down, so -7 by 2 is -3.5 and gives -4, whereas OpMod cuts toward zero and gives
  // -1. The two therefore do not recombine: -4 * 2 + -1 is -9. OpMod also cuts its operands first:
  // 7.9 becomes 7, leaving 1.
  const struct {
    int op;
    // Shift counts act modulo 32 on 32-bit integers: 33 shifts by 1 and gives 2, and -1 shifts by
    // 31, which sets the sign bit and gives -2147483648. A right shift keeps the sign, so -8
    // becomes -4.
    Number l, r, want;
  } cases[] = {
      {OpSub, 5, 7, -2},
      {OpMul, 3, 4, 12},
      {OpDiv, 1, 4, 0.25L},
      {OpIDiv, 7, 2, 3},
      {OpIDiv, -7, 2, -4},
      {OpMod, -7, 2, -1},
      {OpMod, 7.9L, 2, 1},
      {OpShl, 1, 33, 2},
      {OpShr, -8, 1, -4},
      {OpXor, 1, 3, 2},
      {OpOrBits, 5, 3, 7},
      {OpMod, -2147483648.0L, -1, 0},
      {OpShl, 1, -1, -2147483648.0L},
  };
  // The case -2147483648 mod -1 is there because its quotient, 2147483648, does not fit in 32
  // bits; a plain int remainder would be undefined in C++.
  for (const auto &c : cases) {
    SCOPED_TRACE(opcodeName[c.op] + std::string(" ") + std::to_string((double)c.l));
    EXPECT_EQ(numberOf(op(c.op, num(c.l), num(c.r))), c.want);
  }
  // Truncation toward zero also just below an integer a double cannot hold.
  const Number nearThree = 3.0L - ldexpl(1.0L, -62);
  // The value is cut to 2, and 2 mod 10 is 2. Passing through double would first round it to 3.
  EXPECT_EQ(numberOf(op(OpMod, num(nearThree), num(10))), 2);
  EXPECT_EQ(numberOf(op(OpMod, num(-nearThree), num(10))), -2);
  EXPECT_EQ(numberOf(op(OpOrBits, num(nearThree), num(0))), 2);
  // Or with 0 shows the bare conversion to a 32-bit integer: values beyond either end stop at that
  // end instead of wrapping, and NaN becomes 0.
  EXPECT_EQ(numberOf(op(OpOrBits, num(1e12L), num(0))), 2147483647);
  EXPECT_EQ(numberOf(op(OpOrBits, num(-1e12L), num(0))), -2147483648.0L);
  EXPECT_EQ(numberOf(op(OpOrBits, num(2147483647.5L), num(0))), 2147483647);
  EXPECT_EQ(numberOf(op(OpOrBits, num(-2147483648.5L), num(0))), -2147483648.0L);
  EXPECT_EQ(numberOf(op(OpOrBits, num(NAN), num(0))), 0);
  // The expected value is computed in double too, since a long double power would differ in its
  // last digits.
  EXPECT_EQ(numberOf(op(OpPower, num(2), num(0.5L))), (Number)pow(2.0, 0.5));
  // The tree groups to the left: (2^3)^2 is 64, while 2^(3^2) would be 512.
  EXPECT_EQ(numberOf(op(OpPower, op(OpPower, num(2), num(3)), num(2))), 64);
  Number z = numberOf(op(OpNegate, str("abc")));  // no numeric prefix: -0
  EXPECT_EQ(z, 0);
  // -0 compares equal to 0, so the sign needs a check of its own.
  EXPECT_TRUE(std::signbit(z));
}

TEST_F(Eval, DivisionByZeroReportsAndStillDivides) {
  testing::internal::CaptureStderr();
  Number q = numberOf(op(OpDiv, num(1), num(0)));
  Number iq = numberOf(op(OpIDiv, num(7), num(0)));
  Number m = numberOf(op(OpMod, num(7), num(0)));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::isinf(q));
  EXPECT_TRUE(std::isinf(iq));
  // The remainder has no infinity to fall back on, so it gives 0 where both divisions give
  // infinity.
  EXPECT_EQ(m, 0);
  size_t count = 0;
  // Stepping one character past each hit makes the search go on to the next report. One is
  // expected for each of the three operators.
  for (size_t p = 0; (p = err.find("Division by zero", p)) != std::string::npos; p++) count++;
  EXPECT_EQ(count, 3u) << err;
}

TEST_F(Eval, Comparisons) {
  // The sum and the constant may differ in the last bit, which the tolerance of CMP_EQ absorbs.
  EXPECT_EQ(numberOf(cmp(CMP_EQ, op(OpAdd, num(0.1L), num(0.2L)), num(0.3L))), 1);
  EXPECT_EQ(numberOf(cmp(CMP_EQ, num(1), num(1.5L))), 0);
  EXPECT_EQ(numberOf(cmp(CMP_NE, num(1), num(1))), 0);
  // Closer than the tolerance: both equal and not equal.
  EXPECT_EQ(numberOf(cmp(CMP_EQ, num(1), num(1 + 1e-18L))), 1);
  // CMP_NE is no negation of CMP_EQ: it sees the exact difference that CMP_EQ forgives. Replacing
  // one by the negated other would change this result.
  EXPECT_EQ(numberOf(cmp(CMP_NE, num(1), num(1 + 1e-18L))), 1);
  EXPECT_EQ(numberOf(cmp(CMP_LT, str("abc"), str("abd"))), 1);
  // Plain character order: "B" is 66 and "a" is 97, so capitals come before small letters.
  EXPECT_EQ(numberOf(cmp(CMP_LT, str("B"), str("a"))), 1);
  // Both operands are texts, so "1" is compared with "9" and the numeric values do not matter.
  EXPECT_EQ(numberOf(cmp(CMP_LT, str("10"), str("9"))), 1);
  EXPECT_EQ(numberOf(cmp(CMP_LT, num(10), str("9"))), 1);  // compared as texts
  EXPECT_EQ(numberOf(cmp(CMP_LT, str("10"), num(9))), 0);  // compared as numbers
  // NaN is neither above nor equal to anything, so this is false, and CMP_NE below is true.
  EXPECT_EQ(numberOf(cmp(CMP_GE, num(NAN), num(1))), 0);
  EXPECT_EQ(numberOf(cmp(CMP_NE, num(NAN), num(1))), 1);
}

TEST_F(Eval, ComparingAVariableWithText) {
  Symbol *x = global("x");
  run(assign(x, num(5)));
  // The right operand is a text, so the 5 in x is turned into "5" before comparing.
  EXPECT_EQ(numberOf(cmp(CMP_EQ, var(x), str("5"))), 1);
  EXPECT_EQ(numberOf(cmp(CMP_EQ, var(x), str("5.0"))), 0);  // text "5" vs "5.0"
}

TEST_F(Eval, NotAndShortCircuit) {
  // The operand is read as a number: "" and "abc" both count as 0, so their negation is 1, while
  // "2" counts as true.
  EXPECT_EQ(numberOf(op(OpNot, str(""))), 1);
  EXPECT_EQ(numberOf(op(OpNot, str("abc"))), 1);
  EXPECT_EQ(numberOf(op(OpNot, str("2"))), 0);
  Symbol *f = builtinSymbol();
  EXPECT_EQ(numberOf(op(OpAnd, num(0), symbolNode(OpBuiltin, f, nullptr, nullptr))), 0);
  EXPECT_EQ(numberOf(op(OpOr, num(1), symbolNode(OpBuiltin, f, nullptr, nullptr))), 1);
  // In both trees the left operand settles the result, so the call on the right must not have run.
  EXPECT_EQ(probeCalls, 0);
  // probe gets one argument and returns 1. A bitwise and of 2 and 1 would be 0, so the 1 here
  // shows that only truth counts.
  EXPECT_EQ(numberOf(op(OpAnd, num(2), symbolNode(OpBuiltin, f, num(1), nullptr))), 1);
  // Without arguments probe returns 0, so neither side is true.
  EXPECT_EQ(numberOf(op(OpOr, num(0), symbolNode(OpBuiltin, f, nullptr, nullptr))), 0);
  EXPECT_EQ(probeCalls, 2);
}

TEST_F(Eval, BuiltinGetsItsArgumentCountAndStatementDropsResult) {
  Symbol *f = builtinSymbol();
  // The right-nested list has three items, and the count returned by probe confirms that each
  // became one argument.
  EXPECT_EQ(numberOf(symbolNode(OpBuiltin, f, comma(num(1), comma(str("a"), num(3))), nullptr)), 3);
  run(symbolNode(OpBuiltinCall, f, comma(num(1), num(2)), nullptr));
  EXPECT_EQ(tos, 0);
  // argCount still holds the count of the last call, not zero.
  EXPECT_EQ(argCount, 2);
  // The frame for temporaries opened around the call has been closed again.
  EXPECT_EQ(createTos, 0);
}

TEST_F(Eval, UndefinedVariableIsReportedAndReadsAsZero) {
  Symbol *x = global("x");
  testing::internal::CaptureStderr();
  Number n = numberOf(op(OpAdd, var(x), num(1)));
  std::string err = testing::internal::GetCapturedStderr();
  // Besides the report, x counts as 0, so 0 + 1 gives 1.
  EXPECT_EQ(n, 1);
  EXPECT_NE(err.find("the value of x is undefined"), std::string::npos) << err;
}

TEST_F(Eval, ForWithoutStepUsesTheVariable) {
  Symbol *i = global("i");
  Symbol *sum = global("sum");
  run(assign(sum, num(0)));
  // for i = 1 to 3: sum = sum + i
  run(symbolNode(OpFor, i, comma(num(1), num(3)), seq({assign(sum, op(OpAdd, var(sum), var(i)))})));
  // The variable stays at the last value used and does not move one past the limit. The sum is 1 +
  // 2 + 3.
  EXPECT_EQ(valueOf(i), 3);
  EXPECT_EQ(valueOf(sum), 6);
  // from 5 to 1: no pass, variable 0
  run(symbolNode(OpFor, i, comma(num(5), num(1)), seq({assign(sum, num(99))})));
  EXPECT_EQ(valueOf(i), 0);
  EXPECT_EQ(valueOf(sum), 6);
  // setting the variable to 10 in the body ends the loop after that pass
  run(assign(sum, num(0)));
  // The loop has no counter of its own: it continues from whatever the variable holds, so 10 is
  // already past the limit 3.
  run(symbolNode(OpFor, i, comma(num(1), num(3)),
                 seq({assign(sum, op(OpAdd, var(sum), num(1))), assign(i, num(10))})));
  EXPECT_EQ(valueOf(sum), 1);
  EXPECT_EQ(valueOf(i), 10);
  EXPECT_EQ(tos, 0);
}

TEST_F(Eval, ForStepVisitsExactValues) {
  Symbol *i = global("i");
  Symbol *acc = global("acc");
  // Appends each value and a space to acc, so one string shows which values were visited and in
  // what order. The step is the third item of the range list.
  auto visits = [&](Number a, Number b, Number s) {
    run(assign(acc, str("")));
    run(symbolNode(OpForStep, i, comma(num(a), comma(num(b), num(s))),
                   seq({assign(acc, op(OpConcat, op(OpConcat, var(acc), var(i)), str(" ")))})));
    Variant *v = getStackPointer(acc->stackPos);
    return std::string(v->datatype == DATA_STRING ? v->value.string : "?");
  };
  testing::internal::CaptureStderr();
  // The end value is included: 10, 7, 4 and then 1, which equals the limit.
  EXPECT_EQ(visits(10, 1, -3), "10 7 4 1 ");
  EXPECT_EQ(visits(1, 2, 0.5L), "1 1.5 2 ");
  EXPECT_EQ(visits(0, 0.3L, 0.1L), "0 0.1 0.2 0.3 ");  // the epsilon limit keeps 0.3
  testing::internal::GetCapturedStderr();
  // A step loop that runs no pass leaves the variable alone.
  run(assign(i, num(42)));
  // The body may be null, as no pass runs. Compare OpFor above, which set its variable to 0 in the
  // same situation.
  run(symbolNode(OpForStep, i, comma(num(5), comma(num(1), num(1))), nullptr));
  EXPECT_EQ(valueOf(i), 42);
}

TEST_F(Eval, ExitForLeavesTheWhileAndTheFor) {
  Symbol *i = global("i");
  Symbol *n = global("n");
  run(assign(n, num(0)));
  // for i = 1 to 5: while 1: n += 1: exit for: wend: n = 100: next
  Node *inner =
      op(OpWhile, num(1), seq({assign(n, op(OpAdd, var(n), num(1))), op(OpExitFor, nullptr)}));
  run(symbolNode(OpFor, i, comma(num(1), num(5)), seq({inner, assign(n, num(100))})));
  // If exit for had left just the while, the next statement would have set n to 100. The 1 also
  // shows that the while did not repeat.
  EXPECT_EQ(valueOf(n), 1);
  EXPECT_EQ(valueOf(i), 1);
  // A flag left set would end the next loop of that kind too early.
  EXPECT_EQ(exitForFlag, 0);
  EXPECT_EQ(exitWhileFlag, 0);
}

TEST_F(Eval, ContinueSkipsTheRestOfTheBody) {
  Symbol *i = global("i");
  Symbol *n = global("n");
  run(assign(n, num(0)));
  // for i = 1 to 4: if i = 2 then continue: n = n + i: next
  Node *skip = op(OpIf, op(OpIfTrue, cmp(CMP_EQ, var(i), num(2)), seq({op(OpContinue, nullptr)})));
  run(symbolNode(OpFor, i, comma(num(1), num(4)),
                 seq({skip, assign(n, op(OpAdd, var(n), var(i)))})));
  // Pass 2 is left out: 1 + 3 + 4 is 8. The continue sits inside an if, so the flag has to pass
  // through the if and the rest of the list up to the loop.
  EXPECT_EQ(valueOf(n), 8);
  EXPECT_EQ(continueFlag, 0);
}

TEST_F(Eval, DoLoopEndsOnlyByExitDo) {
  Symbol *n = global("n");
  run(assign(n, num(0)));
  Node *body = seq({assign(n, op(OpAdd, var(n), num(1))),
                    op(OpIf, op(OpIfTrue, cmp(CMP_GE, var(n), num(5)), op(OpExitDo, nullptr)))});
  // OpDo takes no condition in its left child, so without the exit in the body it would run on.
  run(op(OpDo, nullptr, body));
  // n is raised before the test, so the fifth pass makes it 5 and leaves.
  EXPECT_EQ(valueOf(n), 5);
  EXPECT_EQ(exitDoFlag, 0);
  EXPECT_EQ(tos, 0);
}

TEST_F(Eval, IfElseIfElse) {
  Symbol *x = global("x");
  Symbol *r = global("r");
  for (Number v : {1.0L, 2.0L, 3.0L}) {
    run(assign(x, num(v)));
    // The left child of OpIf is an OpIfTrue pair of condition and body. The right child is the
    // else part, and an elseif is just another OpIf placed there.
    Node *tree = op(OpIf, op(OpIfTrue, cmp(CMP_EQ, var(x), num(1)), assign(r, num(10))),
                    op(OpIf, op(OpIfTrue, cmp(CMP_EQ, var(x), num(2)), assign(r, num(20))),
                       assign(r, num(30))));
    run(tree);
    EXPECT_EQ(valueOf(r), v * 10);
  }
  run(op(OpIf, op(OpIfTrue, num(NAN), assign(r, num(1)))));  // NaN is true
  EXPECT_EQ(valueOf(r), 1);
}

TEST_F(Eval, SelectCase) {
  Symbol *r = global("r");
  auto clause = [](Node *tests, Node *body) { return comma(tests, body); };
  // Builds a new tree for each value, because run keeps every tree for freeing and must not be
  // given the same one twice. r starts at 0, which no clause assigns, so a select that ran no body
  // would show.
  auto select = [&](Node *value) {
    run(assign(r, num(0)));
    // case 1, 3 to 6: r = 1 / case is > 4: r = 2 / case else: r = 3
    Node *t1 = intNode(OpCaseCmp, CMP_EQ, num(1), op(OpCaseRange, comma(num(3), num(6))));
    // The right child links to the next test of the same clause, as t1 does with its range; null
    // ends the chain.
    Node *t2 = intNode(OpCaseCmp, CMP_GT, num(4), nullptr);
    Node *t3 = op(OpCaseElse, nullptr);
    Node *clauses =
        comma(clause(t1, assign(r, num(1))),
              comma(clause(t2, assign(r, num(2))), comma(clause(t3, assign(r, num(3))), nullptr)));
    run(op(OpCaseSelect, value, clauses));
    EXPECT_EQ(tos, 0);
    return valueOf(r);
  };
  // 5 fits both 3 to 6 and the later test for more than 4; the first matching clause wins and no
  // other body runs.
  EXPECT_EQ(select(num(5)), 1);
  EXPECT_EQ(select(num(1)), 1);
  // 7 is outside 3 to 6 but above 4, so the second clause runs; 2 below fits neither and reaches
  // the else.
  EXPECT_EQ(select(num(7)), 2);
  EXPECT_EQ(select(num(2)), 3);
  // A text value against a text range.
  run(assign(r, num(0)));
  Node *range = op(OpCaseRange, comma(str("a"), str("c")));
  // Both ends of the range are compared as texts, and "b" lies between "a" and "c".
  run(op(OpCaseSelect, str("b"), comma(comma(range, assign(r, num(9))), nullptr)));
  EXPECT_EQ(valueOf(r), 9);
  EXPECT_EQ(tos, 0);
}

TEST_F(Eval, SelectOnAnArrayIsReported) {
  Symbol *a = global("a");
  stack[a->stackPos].datatype = DATA_ARRAY;
  // The null array is enough here: the select has to refuse the value by its type, without looking
  // inside.
  stack[a->stackPos].value.array = nullptr;
  testing::internal::CaptureStderr();
  run(op(OpCaseSelect, var(a), nullptr));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("OpCaseSelect: can't resolve type Array"), std::string::npos) << err;
  // The refused value must still be taken off the stack.
  EXPECT_EQ(tos, 0);
}

TEST_F(Eval, PrintSeparators) {
  // sep tells what follows the item: 0 nothing, 1 a tab, 2 a newline. A null expression prints the
  // separator alone.
  auto item = [](Node *e, int sep, Node *next) { return intNode(OpPrintValue, sep, e, next); };
  testing::internal::CaptureStdout();
  run(op(OpPrint, nullptr, item(num(1.5L), 0, item(str("a"), 2, nullptr))));
  run(op(OpPrint, nullptr, nullptr));
  // This print ends with separator 0, so its line stays open and the next print goes on behind the
  // 2 with its tab and "x".
  run(op(OpPrint, nullptr, item(num(1), 1, item(num(2), 0, nullptr))));
  run(op(OpPrint, nullptr, item(nullptr, 1, item(str("x"), 2, nullptr))));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "1.5a\n\n1\t2\tx\n");
  EXPECT_EQ(tos, 0);
}

TEST_F(Eval, StatementHookRecordsTheLine) {
  Symbol *x = global("x");
  Node *s = stmt(assign(x, num(1)));
  // Replaces the 7 that stmt set, so the value checked below belongs to this test alone.
  s->trace = 42;
  run(s);
  EXPECT_EQ(runLineId, 42);
}

TEST_F(Eval, UnknownOpcodes) {
  testing::internal::CaptureStderr();
  // eval has no action for this node on its own and reports it by number, in contrast to the two
  // below, which have messages of their own.
  run(op(OpCase, nullptr));
  run(op(OpUndefined, nullptr));
  run(op(OpInv, num(1), num(2)));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Unknown Opcode: 10"), std::string::npos) << err;
  EXPECT_NE(err.find("Opcode is undefined"), std::string::npos) << err;
  EXPECT_NE(err.find("Inv is not implemented yet"), std::string::npos) << err;
}

TEST_F(Eval, OneIndexStaticArrays) {
  Symbol *a = global("a");
  // global() makes a plain variable, so the kind is changed before the slot is turned into an
  // array.
  a->symboltype = SYM_ARRAY;
  stack[a->stackPos].datatype = DATA_ARRAY;
  stack[a->stackPos].value.array = nullptr;
  // dim a[10]: bound 10, lower 0, one dimension
  run(symbolNode(OpInitArray, a,
                 comma(comma(num(10), intNode(OpInt, 0, nullptr, nullptr)),
                       intNode(OpInt, 1, nullptr, nullptr)),
                 nullptr));
  // An index list is a comma node with the index expressions on the left and the number of
  // dimensions, here 1, on the right.
  auto index = [](Node *e) {
    return comma(comma(e, nullptr), intNode(OpInt, 1, nullptr, nullptr));
  };
  run(symbolNode(OpArraySet, a, index(num(3)), num(5)));
  run(symbolNode(OpArraySet, a, index(num(4)), str("x")));
  // The bound itself is a valid index, so a[0] to a[10] are usable. The 42 stored here gives 40
  // after the subtraction below.
  run(symbolNode(OpArraySet, a, index(num(10)), op(OpMul, num(2), num(21))));
  EXPECT_EQ(numberOf(op(OpAdd, symbolNode(OpArrayGet, a, index(num(3)), nullptr), num(1))), 6);
  EXPECT_EQ(numberOf(op(OpSub, symbolNode(OpArrayGet, a, index(num(10)), nullptr), num(2))), 40);
  EXPECT_EQ(textOf(op(OpAdd, symbolNode(OpArrayGet, a, index(num(4)), nullptr), str("y"))), "xy");
  // Replacing a text by a number releases the text (checked under the leak checker).
  run(symbolNode(OpArraySet, a, index(num(4)), num(1)));
  // The index is cut to 2, an element that was never set and reads as 0. Rounding to 3 would have
  // found the 5.
  EXPECT_EQ(numberOf(op(OpAdd, symbolNode(OpArrayGet, a, index(num(2.9L)), nullptr), num(0))), 0);
  testing::internal::CaptureStderr();
  // A read outside the bounds is reported and still supplies 0, so the surrounding addition finds
  // both of its operands.
  EXPECT_EQ(numberOf(op(OpAdd, symbolNode(OpArrayGet, a, index(num(11)), nullptr), num(0))), 0);
  run(symbolNode(OpArraySet, a, index(num(-1)), num(7)));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("getStaticIndex: index 1 of array a above upper bounds (11>10)"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("getStaticIndex: index 1 of array a under lower bounds (-1<0)"),
            std::string::npos)
      << err;
  EXPECT_EQ(tos, 0);
  Variant *v = getStackPointer(a->stackPos);
  ASSERT_EQ(v->datatype, DATA_ARRAY);
  // The test releases the array itself and then marks the slot undefined, so that nothing uses the
  // old pointer afterwards.
  freeArray(v->value.array);
  v->datatype = DATA_UNDEFINED;
}

TEST_F(Eval, ReportedOperationsKeepTheStackBalanced) {
  Symbol *u = global("u");  // never assigned
  testing::internal::CaptureStderr();
  // Comparing with an undefined value: reported, false, nothing left behind.
  EXPECT_EQ(numberOf(cmp(CMP_EQ, num(1), var(u))), 0);
  // A method on the null object: reported, one result.
  EXPECT_EQ(numberOf(op(OpAdd, stringNode(OpMethod, text("move"), num(0), comma(num(1), num(2))),
                        num(0))),
            0);
  // The statement form takes its object, 0, and its argument off the stack and leaves no result,
  // even though the call could not be made.
  run(stringNode(OpMethodCall, text("move"), num(0), num(1)));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("opCmp: can't handle datatype"), std::string::npos) << err;
  EXPECT_NE(err.find("can't resolve method null.move"), std::string::npos) << err;
  EXPECT_EQ(tos, 0);
  // A failed method call must also close its frame for temporaries.
  EXPECT_EQ(createTos, 0);
  resetClasses();
}

TEST_F(Eval, SelectValueIsDroppedAfterEveryClauseKind) {
  Symbol *r = global("r");
  run(assign(r, num(0)));
  // A text select value against a number test: the test is converted to text.
  Node *t = intNode(OpCaseCmp, CMP_EQ, num(5), nullptr);
  // The select value decides the kind of comparison: 5 becomes "5" and matches as text.
  run(op(OpCaseSelect, str("5"), comma(comma(t, assign(r, num(1))), nullptr)));
  EXPECT_EQ(valueOf(r), 1);
  // A number select value against a text test: the text is read as a number.
  Node *t2 = intNode(OpCaseCmp, CMP_EQ, str("7abc"), nullptr);
  // Here the select value is a number, so "7abc" is read up to its first non-digit and gives 7.
  run(op(OpCaseSelect, num(7), comma(comma(t2, assign(r, num(2))), nullptr)));
  EXPECT_EQ(valueOf(r), 2);
  // No clause matches.
  Node *t3 = intNode(OpCaseCmp, CMP_LT, num(1), nullptr);
  run(op(OpCaseSelect, num(7), comma(comma(t3, assign(r, num(3))), nullptr)));
  // 7 is not below 1, so no body runs and r keeps the 2 from the select before.
  EXPECT_EQ(valueOf(r), 2);
  EXPECT_EQ(tos, 0);
}

TEST_F(Eval, AppendingToATextVariable) {
  Symbol *s = global("s");
  auto textIn = [&](Symbol *v) {
    Variant *p = getStackPointer(v->stackPos);
    return std::string(p->datatype == DATA_STRING ? p->value.string : "<not text>");
  };
  run(assign(s, str("ab")));
  // The target is also the left operand, so its old text has to be part of the result before it is
  // replaced.
  run(assign(s, op(OpConcat, var(s), str("cd"))));
  EXPECT_EQ(textIn(s), "abcd");
  run(assign(s, op(OpAdd, var(s), str("e"))));
  EXPECT_EQ(textIn(s), "abcde");
  // Source and target are the same text. The five characters must all be read before growing or
  // releasing it, or the second half would be wrong.
  run(assign(s, op(OpConcat, var(s), var(s))));
  EXPECT_EQ(textIn(s), "abcdeabcde");
  // The number is turned into "1.5" and joined, since OpConcat never adds.
  run(assign(s, op(OpConcat, var(s), num(1.5L))));
  EXPECT_EQ(textIn(s), "abcdeabcde1.5");
  // "+" with a number on the right adds, reading the text as a number.
  Symbol *t = global("t");
  run(assign(t, str("5")));
  // t held the text "5"; the assignment must replace text and type by the number 7.
  run(assign(t, op(OpAdd, var(t), num(2))));
  EXPECT_EQ(valueOf(t), 7);
  EXPECT_EQ(tos, 0);
}

// ---- calls ----

TEST_F(Eval, FunctionWithoutReturnGivesZeroAndStatementLeavesNothing) {
  Symbol *f = routine("f", SYM_FUNCTION, 0, 0, 0);
  // The routine has no code at all, yet an expression needs a value, so the call supplies 0.
  EXPECT_EQ(numberOf(symbolNode(OpFunction, f, nullptr, nullptr)), 0);
  run(symbolNode(OpFunctionCall, f, nullptr, nullptr));
  EXPECT_EQ(tos, 0);
  // localstart marks the current frame and must be back at its value from before the call.
  EXPECT_EQ(localstart, 0);
  EXPECT_EQ(oldScopeP, 0);
}

TEST_F(Eval, ReferenceParameterChangesTheCallersVariable) {
  Symbol *s = routine("s", SYM_SUB, 1, 0, 0);
  Symbol *p = local(s, "p", 1);
  s->code = seq({assign(p, num(9))});
  // The call node refers to the routine's symbol, not to its body, so the body is registered for
  // freeing on its own.
  trees.push_back(s->code);
  Symbol *x = global("x");
  run(assign(x, num(1)));
  // Adding 0 makes the argument an expression, so p gets a separate value and x keeps its 1.
  run(symbolNode(OpFunctionCall, s, op(OpAdd, var(x), num(0)), nullptr));  // by value
  EXPECT_EQ(valueOf(x), 1);
  // A bare variable node is passed as a reference, so the assignment to p goes through to x.
  run(symbolNode(OpFunctionCall, s, var(x), nullptr));  // by reference
  EXPECT_EQ(valueOf(x), 9);
  EXPECT_EQ(tos, 0);
}

TEST_F(Eval, ReturnInsideNestedLoopsEndsTheRoutine) {
  // function f(n): local i: for i = 1 to 10: do: if i = n then return i * 100: loop: next
  Symbol *f = routine("f", SYM_FUNCTION, 1, 0, 1);
  Symbol *n = local(f, "n", 1);
  Symbol *i = local(f, "i", 2);
  // Gives i * 100, so the result shows in which pass the return happened.
  Node *ret = op(OpReturnValue, op(OpMul, var(i), num(100)));
  Node *doLoop =
      op(OpDo, nullptr,
         seq({op(OpIf, op(OpIfTrue, cmp(CMP_EQ, var(i), var(n)), ret)), op(OpExitDo, nullptr)}));
  // The final -1 is reached if the return fails to end both loops and the routine, so a missed
  // exit is visible in the result.
  f->code = seq(
      {symbolNode(OpFor, i, comma(num(1), num(10)), seq({doLoop})), op(OpReturnValue, num(-1))});
  trees.push_back(f->code);
  // Passes 1 and 2 leave the inner loop by exit do; in pass 3 i equals n and 3 * 100 comes back.
  EXPECT_EQ(numberOf(symbolNode(OpFunction, f, num(3), nullptr)), 300);
  // The same routine runs again inside an addition: 200 + 1. A flag left over from the first call
  // would spoil this one.
  EXPECT_EQ(numberOf(op(OpAdd, symbolNode(OpFunction, f, num(2), nullptr), num(1))), 201);
  EXPECT_EQ(exitRoutineFlag, 0);
  EXPECT_EQ(exitForFlag + exitDoFlag, 0);
  // The caller's scope, here none, must be restored although the return came from inside two
  // loops.
  EXPECT_EQ(currentScope, nullptr);
}

TEST_F(Eval, OptionalArgumentsAndTheCountSlot) {
  // function v(...): return count slot * 10 + third optional
  Symbol *v = routine("v", SYM_FUNCTION, 0, 8, 0);
  Symbol *count = local(v, "count", 0);
  Symbol *third = local(v, "third", 3);
  // The calls below pass three arguments, so slot 5 is never filled and has to read as 0.
  Symbol *fifth = local(v, "fifth", 5);
  v->code = op(OpReturnValue,
               op(OpAdd, op(OpMul, var(count), num(10)), op(OpAdd, var(third), var(fifth))));
  trees.push_back(v->code);
  // Three arguments were given and the third is 3, so 3 * 10 + 3 + 0 is 33.
  EXPECT_EQ(numberOf(symbolNode(OpFunction, v, comma(num(1), comma(num(2), num(3))), nullptr)), 33);
  EXPECT_EQ(tos, 0);
}

TEST_F(Eval, RecursionStopsAtTheScopeLimit) {
  Symbol *f = routine("f", SYM_SUB, 0, 0, 0);
  // The body calls its own routine without any condition, so nothing but the scope limit ends it.
  f->code = symbolNode(OpFunctionCall, f, nullptr, nullptr);
  trees.push_back(f->code);
  testing::internal::CaptureStderr();
  run(symbolNode(OpFunctionCall, f, nullptr, nullptr));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("stack oldScope overflow"), std::string::npos);
  // The calls entered before the limit must all unwind, bringing tos, oldScopeP and localstart
  // back to 0.
  EXPECT_EQ(tos, 0);
  EXPECT_EQ(oldScopeP, 0);
  EXPECT_EQ(localstart, 0);
}

TEST_F(Eval, CallOfADeclaredOnlyRoutineIsReported) {
  Symbol *f = routine("later", SYM_FUNCTION, 0, 0, 0);
  // Marks the routine as declared without a body. The call is reported and still gives 0, so the
  // expression keeps its operand count.
  f->forward = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(numberOf(symbolNode(OpFunction, f, nullptr, nullptr)), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("later has not been defined yet"), std::string::npos) << err;
}

TEST_F(Eval, GarbageLeftByARoutineIsReportedAndCleared) {
  Symbol *f = routine("messy", SYM_SUB, 0, 0, 0);
  f->code = num(5);  // an expression statement leaves its value behind
  trees.push_back(f->code);
  // Belongs to the caller and lies below the routine's own values. Clearing must stop above it, so
  // it is still there after the call.
  pushNumber(77);
  testing::internal::CaptureStderr();
  run(symbolNode(OpFunctionCall, f, nullptr, nullptr));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("callFunction: messy(): garbage on stack"), std::string::npos) << err;
  ASSERT_EQ(tos, 1);
  EXPECT_EQ(popNumber(), 77);
}

TEST_F(Eval, ArgumentCheckMessages) {
  Symbol *f = routine("f", SYM_FUNCTION, 2, 0, 0);
  // One required and two optional arguments, so 1 to 3 are accepted, while f takes exactly 2.
  Symbol *g = routine("g", SYM_SUB, 1, 2, 0);
  testing::internal::CaptureStderr();
  checkArgCount(f, 2);
  checkArgCount(g, 2);
  std::string quiet = testing::internal::GetCapturedStderr();
  EXPECT_EQ(quiet, "");
  testing::internal::CaptureStderr();
  checkArgCount(f, 3);
  checkArgCount(g, 0);
  checkArgCount(g, 4);
  std::string err = testing::internal::GetCapturedStderr();
  // Without optional arguments the message names one exact count; with them, it names the bound
  // that was missed.
  EXPECT_NE(err.find(std::string(symbolNameOf(SYM_FUNCTION)) + " f expects 2 args, not 3"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("g expects at least 1 args, not 0"), std::string::npos) << err;
  EXPECT_NE(err.find("g expects at most 3 args, not 4"), std::string::npos) << err;
}

TEST_F(Eval, ConstantsReadAndRefuseReferences) {
  Symbol *c = symbol("c", SYM_CONSTANT);
  // The slot is made by hand because global() would give the symbol the kind of a variable.
  c->stackPos = addGlobalToStack();
  stack[c->stackPos].datatype = DATA_UNDEFINED;
  run(symbolNode(OpConstSet, c, num(5), nullptr));
  EXPECT_EQ(numberOf(symbolNode(OpConstGet, c, nullptr, nullptr)), 5);
  Symbol *a = global("a");
  run(assign(a, num(1)));
  Symbol *d = symbol("d", SYM_CONSTANT);
  d->stackPos = addGlobalToStack();
  stack[d->stackPos].datatype = DATA_UNDEFINED;
  testing::internal::CaptureStderr();
  // A bare variable evaluates to a reference, which could change later; the literal 5 above was a
  // plain value and was accepted.
  trees.push_back(symbolNode(OpConstSet, d, var(a), nullptr));
  eval(trees.back());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Can't set Const to Reference"), std::string::npos) << err;
  dropTos();
}

TEST_F(Eval, TemporaryFramesBalance) {
  pushCreateStack(0);
  EXPECT_EQ(createTos, 1);
  clearCreateStack();
  EXPECT_EQ(createTos, 0);
  // Past the end: reported, nothing written, and the closes still match.
  testing::internal::CaptureStderr();
  // 300 frames go 44 past the limit of 256.
  for (int i = 0; i < 300; i++) pushCreateStack(0);
  for (int i = 0; i < 300; i++) clearCreateStack();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("pushCreateStack: limit of 256 exceeded"), std::string::npos);
  EXPECT_EQ(createTos, 0);
}

}  // namespace
