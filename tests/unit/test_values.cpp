// Number text forms, text-to-number reading, the value stack operations and
// the integer Stack record.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>

#include "error.h"
#include "stack.h"
#include "value_fixture.h"

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ValueStack : public ValueFixture {};

}  // namespace

// Whole numbers appear without a decimal point. Others are rounded to six decimals and lose
// trailing zeros but keep one: 1.23456789 gives "1.234568" and 2.0000001 gives "2.0". A negative
// zero keeps its sign, a negative nan does not.
TEST(NumberText, Forms) {
  struct Case {
    Number n;
    const char *want;
  } cases[] = {
      {3, "3"},
      {-0.0L, "-0"},
      {1e20L, "100000000000000000000"},
      {HUGE_VALL, "inf"},
      {-HUGE_VALL, "-inf"},
      {1.5L, "1.5"},
      {2.25L, "2.25"},
      {0.0000001L, "0.0"},
      {-1.5L, "-1.5"},
      {2.0000001L, "2.0"},
      {0.1L + 0.2L, "0.3"},
      {1.0L / 3, "0.333333"},
      {1e-7L, "0.0"},
      {5, "5"},
      {1.23456789L, "1.234568"},
      {-2147483648.0L, "-2147483648"},
      {0.5L, "0.5"},
      {100.0L / 8, "12.5"},
      {nanl(""), "nan"},
      {-5, "-5"},
      {-123456, "-123456"},
      {9007199254740992.0L, "9007199254740992"},
      {-9007199254740992.0L, "-9007199254740992"},
      {1e18L, "1000000000000000000"},
      {9.5e18L, "9500000000000000000"},
      {-9.5e18L, "-9500000000000000000"},
      {4294967296.0L, "4294967296"},
      {-nanl(""), "nan"},
  };
  // The cast to double serves only the failure message; the comparison uses the full Number.
  for (const Case &c : cases) EXPECT_EQ(numberText(c.n), c.want) << (double)c.n;
}

TEST(NumberText, IntegerBeyondDoubleShowsDecimals) {
  // 2^53 + 1 is an integer but no double holds it exactly.
  Number n = 9007199254740993.0L;
  // The ".0" marks a value that a change to double would alter. 9.5e18 in the table above is
  // larger, but a double holds it, so it prints plain.
  EXPECT_EQ(numberText(n), "9007199254740993.0");
}

TEST(NumberText, LargestMagnitudesKeepEveryDigit) {
  // The product is about 1e900, which needs the wider exponent of an 80-bit or larger long double.
  // Its text has 901 digits before the point, hence the bound of 900.
  Number big = 1e300L * 1e300L * 1e300L;  // beyond double, inside long double
  std::string s = numberText(big);
  EXPECT_GT(s.size(), 900u);
  EXPECT_EQ(s.substr(0, 3), "100");
  std::string top = numberText(LDBL_MAX);
  // LDBL_MAX is about 1.19e4932, so it has 4933 digits. The negative value is one character
  // longer, for the sign.
  EXPECT_EQ(top.size(), 4933u + 2);  // all digits, then ".0"
  EXPECT_EQ(numberText(-LDBL_MAX).size(), top.size() + 1);
}

// Leading blanks are skipped and the longest numeric start is read, so "  12abc" gives 12. Text
// with no such start gives 0. Hex, exponents, inf and nan are accepted.
TEST(TextToNumber, Forms) {
  struct Case {
    const char *s;
    double want;
  } cases[] = {
      {"  12abc", 12}, {"abc", 0}, {"0x1A", 26},       {"1e3", 1000}, {"-2.5", -2.5},
      {"", 0},         {"+7", 7},  {"\t 3.25x", 3.25}, {".5", 0.5},
  };
  for (const Case &c : cases) EXPECT_EQ((double)textToNumber(c.s), c.want) << c.s;
  EXPECT_TRUE(std::isinf((double)textToNumber("inf")));
  EXPECT_TRUE(std::isnan((double)textToNumber("nan")));
}

// The fraction is cut off toward zero, values out of range stop at the nearest limit, and nan
// gives 0. The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int
// literal.
TEST(NumberToInt, TruncatesAndSaturates) {
  EXPECT_EQ(numberToInt(2.9L), 2);
  EXPECT_EQ(numberToInt(-2.9L), -2);
  EXPECT_EQ(numberToInt(-1.5L), -1);
  EXPECT_EQ(numberToInt(1e12L), 2147483647);
  EXPECT_EQ(numberToInt(-1e12L), -2147483647 - 1);
  EXPECT_EQ(numberToInt(nanl("")), 0);
}

// Values a double cannot hold exactly, the edges of the range and values
// just past them: truncation is toward zero whatever the rounding mode.
TEST(NumberToInt, EdgesOfTheRange) {
  struct {
    Number in;
    int32_t out;
  } cases[] = {
      {2147483647.999999999L, 2147483647},
      {2147483647.0L, 2147483647},
      {2147483648.0L, 2147483647},
      {-2147483648.999999999L, -2147483647 - 1},
      {-2147483648.0L, -2147483647 - 1},
      {-2147483649.0L, -2147483647 - 1},
      {0.999999999999999999L, 0},
      {-0.999999999999999999L, 0},
      {-0.0L, 0},
      {1.0000000000000000001L, 1},
      {123456789.75L, 123456789},
      {-123456789.75L, -123456789},
      {HUGE_VALL, 2147483647},
      {-HUGE_VALL, -2147483647 - 1},
  };
  for (const auto &c : cases) EXPECT_EQ(numberToInt(c.in), c.out) << (double)c.in;
  // The rounding mode the program runs in does not change the result.
  int saved = fegetround();
  // Rounding by mode would turn 2.5 into 3 when upward and -2.5 into -3 when downward, so these
  // two values expose a conversion that follows the mode.
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TONEAREST}) {
    fesetround(mode);
    EXPECT_EQ(numberToInt(2.5L), 2);
    EXPECT_EQ(numberToInt(-2.5L), -2);
  }
  // The mode outlives the test, so it is put back for those that run after it in the same program.
  fesetround(saved);
}

TEST_F(ValueStack, PushPopNumbersAndStrings) {
  pushNumber(4);
  pushString("12abc");
  EXPECT_EQ(tos, 2);
  // Popping a text as a number reads its numeric start, here 12.
  EXPECT_EQ((double)popNumber(), 12);  // the text is released
  EXPECT_EQ((double)popNumber(), 4);
  EXPECT_EQ(tos, 0);

  pushNumber(0.5L);
  // popString hands over a text that the caller must release with eFree, even when the item was a
  // number.
  char *s = popString();
  EXPECT_STREQ(s, "0.5");
  eFree(s);
  // A null text is pushed as an empty one.
  pushString(nullptr);
  s = popString();
  EXPECT_STREQ(s, "");
  eFree(s);
}

TEST_F(ValueStack, ObjectsReadAsHandlesAndEmptyText) {
  pushNumber(0);
  // A pushed number takes the slot and is then retyped by hand. The object's handle lies in
  // value.number, which is why popNumber can return 7 while popString gives no text.
  stack[tos].datatype = DATA_OBJECT;
  stack[tos].value.number = 7;
  char *s = popString();
  EXPECT_STREQ(s, "");
  eFree(s);
  pushNumber(0);
  stack[tos].datatype = DATA_OBJECT;
  stack[tos].value.number = 7;
  EXPECT_EQ((double)popNumber(), 7);
}

TEST_F(ValueStack, ReferencesAreOneLevelAndAssignThrough) {
  int a = addGlobalToStack();
  int b = addGlobalToStack();
  // Globals are handed out from the top of the array downwards, and stackMax drops by one for
  // each, so operands growing from below have less room.
  EXPECT_EQ(a, 4094);
  EXPECT_EQ(b, 4093);
  EXPECT_EQ(stackMax, 4092);
  pushString("hello");
  setStack(a);
  EXPECT_EQ(stack[a].datatype, DATA_STRING);
  EXPECT_EQ(tos, 0);

  // b refers to a, as a parameter passed by reference would.
  copyStackItem(a);
  // The reference is moved by a plain struct copy, so tos is lowered by hand: b now holds the
  // item, and nothing is to be released.
  stack[b] = stack[tos];
  tos--;
  copyStackItem(b);
  EXPECT_EQ(stack[tos].datatype, DATA_REFERENCE);
  EXPECT_EQ(stack[tos].value.ref, &stack[a]);  // not a reference to b
  dropTos();

  pushNumber(42);
  // b holds a reference to a, so the store lands in a and b goes on referring to it.
  setStack(b);  // writes a
  EXPECT_EQ(stack[a].datatype, DATA_NUMBER);
  EXPECT_EQ((double)stack[a].value.number, 42);

  // A reference to a String yields a copy; the variable keeps its text.
  pushString("kept");
  setStack(a);
  copyStackItem(a);
  char *s = popString();
  EXPECT_STREQ(s, "kept");
  EXPECT_STREQ(stack[a].value.string, "kept");
  // The pointers must differ: eFree below releases the popped copy, and the variable still needs
  // its own text.
  EXPECT_NE(s, stack[a].value.string);
  eFree(s);

  // Assigning a variable to itself leaves it unchanged.
  copyStackItem(a);
  // The item on the stack refers to the very variable being written. Releasing the old text before
  // reading the new one would lose it.
  setStack(a);
  EXPECT_STREQ(stack[a].value.string, "kept");
  EXPECT_EQ(tos, 0);
}

TEST_F(ValueStack, ArrayAssignmentIsRefusedAndKeepsTheValue) {
  testing::internal::CaptureStderr();
  int a = addGlobalToStack();
  pushNumber(3);
  setStack(a);
  pushNumber(0);
  stack[tos].datatype = DATA_ARRAY;
  stack[tos].value.array = nullptr;
  // The store is refused before anything changes: a keeps 3 and the array item stays on the stack,
  // so tos is reset by hand at the end.
  setStack(a);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("setStack: can't fetch Number"), std::string::npos) << err;
  EXPECT_EQ((double)stack[a].value.number, 3);
  EXPECT_EQ(tos, 1);  // nothing was popped
  tos = 0;
}

TEST_F(ValueStack, OverflowAndUnderflowNeverLeaveTheArray) {
  testing::internal::CaptureStderr();
  int g = 5;
  for (int i = 0; i < g; i++) addGlobalToStack();
  int accepted = 0;
  for (int i = 0; i < 5000; i++) {
    int before = tos;
    pushNumber(i);
    // A push without room leaves tos where it was, which ends the loop long before 5000.
    if (tos == before) break;
    accepted++;
  }
  // stackMax starts at 4094 and falls to 4089 with five globals. Operands fill slots 1 to 4089, so
  // 4089 pushes are accepted.
  EXPECT_EQ(accepted, 4094 - g);
  pushString("x");
  pushStringCopy("x");
  // Slot 1 holds a valid number, so only the lack of room can refuse this copy.
  copyStackItem(1);
  EXPECT_EQ(tos, stackMax);
  tos = 0;
  // On an empty stack a number reads as 0 and a text as "", which is still released with eFree,
  // and tos stays at 0.
  EXPECT_EQ((double)popNumber(), 0);
  char *s = popString();
  EXPECT_STREQ(s, "");
  eFree(s);
  EXPECT_EQ(tos, 0);
  std::string err = testing::internal::GetCapturedStderr();
  for (const char *m : {"pushNumber: stack overflow", "PushString: stack overflow",
                        "pushStringCopy: stack overflow", "copyStackItem: stack overflow",
                        "popNumber: stack underflow", "PopString: stack underflow"})
    EXPECT_NE(err.find(m), std::string::npos) << m;
}

TEST_F(ValueStack, GlobalsStopAtTheOperands) {
  testing::internal::CaptureStderr();
  // Setting tos to 4000 leaves 94 places below the starting stackMax of 4094, so 200 requests must
  // run out.
  tos = 4000;
  int last = 0;
  for (int i = 0; i < 200; i++) last = addGlobalToStack();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("addGlobalToStack: out of stack space"), std::string::npos);
  EXPECT_GT(stackMax, tos - 1);
  EXPECT_EQ(last, STACK_SIZE - 1);  // the spare slot, never an operand slot
  tos = 0;
}

TEST_F(ValueStack, PrintTosAndPrintStack) {
  testing::internal::CaptureStdout();
  pushNumber(2.5L);
  printTos();
  // The "%s" has to come out unchanged, which shows that the text is not used as a format.
  pushString("a%sb");
  printTos();
  pushNumber(0);
  stack[tos].datatype = DATA_OBJECT;
  stack[tos].value.number = 9;
  printTos();
  pushNumber(1);
  pushString("s");
  printStack();
  tos = 2;
  dropTos();
  dropTos();
  std::string out = testing::internal::GetCapturedStdout();
  // printTos removes what it prints, so printStack finds only the last two items, in slots 1 and
  // 2. It shows numbers with six decimals, where printTos gives the short form 2.5.
  EXPECT_EQ(out, "2.5a%sb9(0)->undefined [LOCALS](1)-> 1.000000 (2)-> s [TOS]\n");
}

TEST(IntStack, CapacityAndOperations) {
  Stack *s = newStack(32);
  // A stack made for 32 takes 33 values, 0 to 32; the next push and the dup are refused and 32
  // stays on top.
  for (int i = 0; i < 33; i++) pushStack(s, i);
  EXPECT_EQ(peekStack(s), 32);
  testing::internal::CaptureStderr();
  // This test has no fixture to set nodebug, so it does so itself.
  nodebug = 1;
  pushStack(s, 99);
  dupStack(s);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("pushStack: stack overflow"),
            std::string::npos);
  EXPECT_EQ(peekStack(s), 32);
  EXPECT_TRUE(inStack(s, 0));
  EXPECT_FALSE(inStack(s, 40));
  // The swap puts 31 above 32. Popping 31 leaves 32, then adding 5 gives 37 and taking 2 away
  // gives 35.
  swapStack(s);
  EXPECT_EQ(popStack(s), 31);
  incrStack(s, 5);
  EXPECT_EQ(peekStack(s), 37);
  decrStack(s, 2);
  EXPECT_EQ(popStack(s), 35);
  clearStack(s);
  EXPECT_TRUE(isEmptyStack(s));
  testing::internal::CaptureStderr();
  // An empty stack reports the underflow and pops 0.
  EXPECT_EQ(popStack(s), 0);
  peekStack(s);
  dupStack(s);
  swapStack(s);
  std::string err = testing::internal::GetCapturedStderr();
  for (const char *m : {"popStack: underflow", "peekStack: underflow", "dupStack: underflow",
                        "swapStack: stack underflow"})
    EXPECT_NE(err.find(m), std::string::npos) << m;
  // Pointers fit: the parser keeps symbols here.
  int probe = 0;
  // StackValue must be wide enough for a pointer to come back unchanged after the casts.
  pushStack(s, (StackValue)&probe);
  EXPECT_EQ((int *)popStack(s), &probe);
  freeStack(s);
}
