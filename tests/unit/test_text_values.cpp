// The shortcuts of text handling against the general roads they stand in
// for: the digits of whole numbers, texts read off the stack without a copy,
// and the shared texts of one character or none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "error.h"
#include "stack.h"
#include "value_fixture.h"

namespace {

class TextValues : public ValueFixture {};

std::string general(Number n) {
  char buffer[NUMBER_TEXT_SIZE];
  snprintf(buffer, sizeof buffer, "%.0Lf", n);
  return buffer;
}

}  // namespace

TEST(WholeNumberText, MatchesThePrintfFormAcrossTheRange) {
  std::vector<Number> whole = {0,
                               -0.0L,
                               1,
                               -1,
                               9,
                               10,
                               -10,
                               99,
                               100,
                               2147483647.0L,
                               -2147483648.0L,
                               4294967296.0L,
                               4294967295.0L,
                               -4294967297.0L,
                               9007199254740992.0L,
                               -9007199254740992.0L,
                               4611686018427387904.0L,
                               8999999999999998976.0L,
                               -8999999999999998976.0L,
                               1e15L,
                               123456789012345680.0L};
  // Every power of ten and its neighbours that a double holds, both signs.
  for (long double p = 1; p < 9e18L; p *= 10)
    for (long double d : {-1.0L, 0.0L, 1.0L})
      if ((long double)(double)(p + d) == p + d) {
        whole.push_back(p + d);
        whole.push_back(-(p + d));
      }
  // A spread of large values with every digit in play.
  for (unsigned long long v = 1; v < 9000000000000000000ULL / 3; v = v * 3 + 7)
    if ((long double)(double)v == (long double)v) whole.push_back((long double)v);
  for (Number n : whole) {
    char buffer[WHOLE_TEXT_SIZE];
    int length = formatWholeNumber(buffer, n);
    ASSERT_GE(length, 0) << general(n);
    EXPECT_EQ(std::string(buffer), general(n));
    EXPECT_EQ((size_t)length, strlen(buffer));
    EXPECT_EQ(numberText(n), general(n));
  }
  char buffer[WHOLE_TEXT_SIZE];
  formatWholeNumber(buffer, -0.0L);
  EXPECT_STREQ(buffer, "-0");
}

TEST(WholeNumberText, LeavesEveryOtherNumberToTheGeneralForm) {
  struct Case {
    Number n;
    const char *want;
  } cases[] = {
      {0.5L, "0.5"},
      {-1.5L, "-1.5"},
      {9e18L, "9000000000000000000"},
      {-1e19L, "-10000000000000000000"},
      {9007199254740993.0L, "9007199254740993.0"},  // a long double, not a double
      {18446744073709551616.0L, "18446744073709551616"},
      {1e-300L, "0.0"},
      {(Number)1e300, nullptr},
      {HUGE_VALL, "inf"},
      {-HUGE_VALL, "-inf"},
      {nanl(""), "nan"},
  };
  for (const Case &c : cases) {
    char buffer[WHOLE_TEXT_SIZE];
    memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(formatWholeNumber(buffer, c.n), -1) << numberText(c.n);
    EXPECT_EQ(buffer[0], 'Z') << numberText(c.n);
    if (c.want) {
      EXPECT_EQ(numberText(c.n), c.want);
    }
  }
  // Whole, but past what an int64 spans: all of its digits all the same.
  std::string huge = numberText((Number)1e300);
  EXPECT_EQ(huge.size(), 301u);
  EXPECT_EQ(huge, general((Number)1e300));
}

// Every kind of top item gives through the view exactly what popString
// gives, and leaves the stack as popString leaves it.
TEST_F(TextValues, PoppedTextReadsWhatPopStringWould) {
  int var = addGlobalToStack();
  pushString("held");
  setStack(var);
  auto pushKind = [&](int kind) {
    switch (kind) {
      case 0:
        pushString("own text");
        break;
      case 1:
        copyStackItem(var);
        break;
      case 2:
        pushNumber(-42);
        break;
      case 3:
        pushNumber(2.25L);
        break;
      case 4:
        pushNumber(nanl(""));
        break;
      case 5:
        pushNumber(3);
        stack[tos].datatype = DATA_OBJECT;
        break;
      case 6:
        pushNumber(0);
        stack[tos].datatype = DATA_UNDEFINED;
        break;
      case 7:
        pushString("\xc8");
        break;
      case 8:
        pushString("");
        break;
    }
  };
  for (int kind = 0; kind <= 8; kind++) {
    pushNumber(99);  // below: must stay
    pushKind(kind);
    char *want = popString();
    pushKind(kind);
    {
      PoppedText view;
      EXPECT_STREQ(view.get(), want) << kind;
      EXPECT_EQ(tos, 1) << kind;
      EXPECT_EQ(stack[2].datatype, DATA_UNDEFINED) << kind;
    }
    pushKind(kind);
    {
      PoppedText view;
      char *taken = view.take();
      EXPECT_STREQ(taken, want) << kind;
      EXPECT_FALSE(isShortText(taken)) << kind;  // the taker may change or free it
      eFree(taken);
    }
    eFree(want);
    EXPECT_EQ((double)popNumber(), 99) << kind;
  }
  // The referenced variable was read in place, never taken.
  copyStackItem(var);
  {
    PoppedText view;
    EXPECT_EQ(view.get(), stack[var].value.string);
  }
  EXPECT_STREQ(stack[var].value.string, "held");

  testing::internal::CaptureStderr();
  {
    PoppedText view;
    EXPECT_STREQ(view.get(), "");
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("PopString: stack underflow"), std::string::npos) << err;
  EXPECT_EQ(tos, 0);
}

TEST_F(TextValues, ShortTextsAreSharedButNeverHandedOut) {
  for (const char *text : {"", "a", "\xff", "\x01"}) {
    pushString(text);
    EXPECT_TRUE(isShortText(stack[tos].value.string)) << (int)(unsigned char)text[0];
    EXPECT_STREQ(stack[tos].value.string, text);
    char *own = popString();
    EXPECT_FALSE(isShortText(own));
    EXPECT_STREQ(own, text);
    eFree(own);
  }
  pushStringCopy("ab");
  EXPECT_FALSE(isShortText(stack[tos].value.string));
  dropTos();

  // A variable may hold one; assigning, growing and freeing it leave the
  // shared table as it was.
  int var = addGlobalToStack();
  pushString("q");
  setStack(var);
  EXPECT_EQ(stack[var].value.string, shortText('q'));
  char *grown = (char *)eRealloc(stack[var].value.string, 4);
  ASSERT_NE(grown, nullptr);
  EXPECT_FALSE(isShortText(grown));
  EXPECT_STREQ(grown, "q");
  strcpy(grown, "qrs");
  stack[var].value.string = grown;
  eFree(shortText('q'));
  EXPECT_STREQ(shortText('q'), "q");
  EXPECT_STREQ(shortText(0), "");
  for (int c = 1; c < 256; c++) {
    ASSERT_EQ((unsigned char)shortText((unsigned char)c)[0], c);
    ASSERT_EQ(shortText((unsigned char)c)[1], '\0');
  }
  EXPECT_FALSE(isShortText(nullptr));
  EXPECT_FALSE(isShortText(&shortTexts[255][1] + 1));
  EXPECT_TRUE(isShortText(&shortTexts[255][1]));
}
