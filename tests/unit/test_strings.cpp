// The text built-ins through their wrappers: argument order (leading optional
// starts), clamping of every position, and the unusual but fixed results of
// rinstr, tally, replace, replacesubstr, chr and val.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "builtin_call.h"
#include "stringfunction.h"

using callhelp::Arg;
using callhelp::number;
using callhelp::text;

namespace {

// Fixture for the two table tests, which call each built-in by its BASIC name through text() and
// number(). The StringRoutines tests further down need no fixture, because they call the C
// routines directly and free the results themselves.
class Strings : public callhelp::BuiltinTest {};

// One call and its expected text. The args list only refers to an array that lives as long as the
// cases table in the test, so a row must not be copied out to outlive that table.
struct TextCase {
  const char *name;
  std::initializer_list<Arg> args;
  const char *want;
};

// Same layout for calls that give a number. The comparison is exact, so a row should expect a
// value that a Number holds without rounding.
struct NumberCase {
  const char *name;
  std::initializer_list<Arg> args;
  Number want;
};

}  // namespace

// Positions differ by routine: mid counts from 1, while insert and replace take an offset from 0,
// so replace(2, "hello", "XY") keeps "he", overwrites "ll" and gives "heXYo". For mid a length of
// 0 or less means the rest of the text. chr keeps the low byte, so 321 - 256 = 65 gives "A".
TEST_F(Strings, TextResults) {
  const TextCase cases[] = {
      {"mid", {"hello", 2}, "ello"},
      {"mid", {"hello", 2, 0}, "ello"},
      {"mid", {"hello", 0, 2}, ""},
      {"mid", {"hello", 6}, ""},
      {"mid", {"hello", 5, 10}, "o"},
      {"mid$", {"hello", 2, 3}, "ell"},
      {"mid", {"hello", -3, 2}, ""},
      {"mid", {"hello", 2, -1}, "ello"},
      {"left", {"abc", 5}, "abc"},
      {"left", {"abc", 0}, ""},
      {"left", {"abc", -1}, ""},
      {"left$", {"abc", 2.9}, "ab"},
      {"right", {"abc", 2}, "bc"},
      {"right", {"abc", 0}, ""},
      {"right$", {"abc", 9}, "abc"},
      {"replace", {"hello", "XY"}, "XYllo"},
      {"replace", {2, "hello", "XY"}, "heXYo"},
      {"replace", {4, "hello", "XYZ"}, "hellX"},
      {"replace$", {9, "hello", "XYZ"}, "hello"},
      {"replace", {-3, "hello", "XY"}, "XYllo"},
      {"replacesubstr", {"aaaa", "a", "b"}, "bbbb"},
      {"replacesubstr", {"abab", "a", "aa"}, "aabaab"},
      {"replacesubstr", {2, "abab", "a", "x"}, "abxb"},
      {"replacesubstr$", {"hello world", "o", ""}, "hell wrld"},
      {"replacesubstr", {"aaa", "aa", "a"}, "aa"},
      {"replacesubstr", {"abc", "", "-"}, "-a-b-c"},
      {"replacesubstr", {1, "abc", "", "-"}, "a-b-c"},
      {"replacesubstr", {"abc", "", ""}, "abc"},
      {"replacesubstr", {99, "abab", "a", "x"}, "abab"},
      {"insert", {"hello", "XY", 2}, "heXYllo"},
      {"insert", {"hello", "XY", 0}, "XYhello"},
      {"insert$", {"hello", "XY", 5}, "helloXY"},
      {"insert", {"hello", "XY", 50}, "helloXY"},
      {"insert", {"hello", "XY", -4}, "XYhello"},
      {"trim", {"  a  "}, "a"},
      {"trim", {"a"}, "a"},
      {"trim", {"   "}, ""},
      {"trim$", {"\t\r\n\v\f x y \n"}, "x y"},
      {"rtrim", {""}, ""},
      {"ltrim", {""}, ""},
      {"ltrim$", {"  a  "}, "a  "},
      {"rtrim$", {"  a  "}, "  a"},
      {"string", {3, "ab"}, "ababab"},
      {"string", {0, "ab"}, ""},
      {"string$", {-2, "ab"}, ""},
      {"string", {3, 7}, "777"},
      {"space", {3}, "   "},
      {"space$", {-2}, ""},
      {"ucase", {"abc-xyz\xe9"}, "ABC-XYZ\xe9"},
      {"lcase$", {"ABC-XYZ\xc9"}, "abc-xyz\xc9"},
      {"reverse", {"abc"}, "cba"},
      {"reverse$", {""}, ""},
      {"chr", {65}, "A"},
      {"chr$", {321}, "A"},
      {"chr", {0}, ""},
      {"chr", {65.9}, "A"},
      {"str", {3.5}, "3.5"},
      {"str$", {"text"}, "text"},
      {"strf", {-2}, "-2"},
  };
  for (const TextCase &c : cases) {
    EXPECT_EQ(text(c.name, c.args), c.want) << c.name;
  }
}

// Matches are numbered from 1 and 0 means none. tally counts overlapping matches, so "aa" is found
// 3 times in "aaaa". rinstr gives the last match beginning at or before the start, but a start of
// 0 or 1 searches the whole text: "a" in "abcabc" gives 1 from start 3 and 4 from start 1.
TEST_F(Strings, NumberResults) {
  const NumberCase cases[] = {
      {"instr", {"abcabc", "c"}, 3},
      {"instr", {4, "abcabc", "c"}, 6},
      {"instr", {0, "abc", "a"}, 1},
      {"instr", {"abc", ""}, 0},
      {"instr", {"", "a"}, 0},
      {"instr", {-5, "abc", "c"}, 3},
      {"instr", {99, "abc", "c"}, 0},
      {"instr", {"abc", "abcd"}, 0},
      {"rinstr", {"abcabc", "a"}, 4},
      {"rinstr", {3, "abcabc", "a"}, 1},
      {"rinstr", {1, "abcabc", "a"}, 4},
      {"rinstr", {0, "abcabc", "a"}, 4},
      {"rinstr", {99, "abcabc", "c"}, 6},
      {"rinstr", {2, "abcabc", "bc"}, 2},
      {"rinstr", {"abc", ""}, 0},
      {"tally", {"aaaa", "aa"}, 3},
      {"tally", {1, "aaaa", "a"}, 3},
      {"tally", {"abc", ""}, 3},
      {"tally", {-4, "abab", "ab"}, 2},
      {"tally", {40, "abab", "ab"}, 0},
      {"len", {"hello"}, 5},
      {"length", {""}, 0},
      {"len", {"\xc3\xa9"}, 2},
      {"asc", {""}, 0},
      {"asc", {"A"}, 65},
      {"asc", {"\xe9"}, 233},
      {"val", {"3.9"}, 3},
      {"val", {"-2.5"}, -2},
      {"val", {"12abc"}, 12},
      {"val", {"abc"}, 0},
      {"val", {"  42"}, 42},
      {"val", {"0x10"}, 16},
      {"val", {"1e3"}, 1000},
      {"val", {"1e30"}, 2147483647},
      {"val", {"nan"}, 0},
  };
  for (const NumberCase &c : cases) {
    EXPECT_EQ(number(c.name, c.args), c.want) << c.name;
  }
}

// A routine never reads past the text it is given, whatever the numbers.
TEST(StringRoutines, ExtremeNumbersStayInside) {
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus is applied. The values 2, 3 and 4 lie around the length of "abc".
  const int extremes[] = {-2147483647 - 1, -1, 0, 1, 2, 3, 4, 2147483647};
  for (int a : extremes) {
    for (int b : extremes) {
      char *m = mid("abc", a, b);
      // A fatal check, since strlen on a null result would crash the run.
      ASSERT_NE(m, nullptr);
      EXPECT_LE(strlen(m), 3u);
      free(m);
    }
    // space gets at most 64, as the largest int would ask for a text of 2 GB; the negative values
    // pass through unchanged.
    char *l = left("abc", a), *r = right("abc", a), *s = space(a > 64 ? 64 : a);
    char *i = insert("abc", "X", a), *p = replace(a, "abc", "XYZW");
    EXPECT_LE(strlen(l), 3u);
    EXPECT_LE(strlen(r), 3u);
    // insert adds its one character wherever the position is clamped to, hence 3 + 1 = 4, whereas
    // replace overwrites and keeps the length at 3.
    EXPECT_EQ(strlen(i), 4u);
    EXPECT_EQ(strlen(p), 3u);
    EXPECT_LE(instr(a, "abc", "c"), 3);
    EXPECT_LE(rinstr(a, "abc", "a"), 3);
    EXPECT_LE(tally(a, "abc", ""), 3);
    free(l), free(r), free(s), free(i), free(p);
  }
}

// Both routines write into their argument and return it, so the text must be a writable array and
// not a literal, and the result must not be freed.
TEST(StringRoutines, CaseChangesInPlace) {
  char s[] = "MiXeD 123";
  EXPECT_EQ(ucase(s), s);
  EXPECT_STREQ(s, "MIXED 123");
  EXPECT_EQ(lcase(s), s);
  EXPECT_STREQ(s, "mixed 123");
}

TEST(StringRoutines, LongReplacementIsNotRescanned) {
  std::string s(1000, 'a');
  // Each "a" becomes "aa", so 1000 characters grow to 2000. A search that resumed inside the
  // inserted text would find a new "a" there and not end.
  char *out = replacesubstr(0, s.c_str(), "a", "aa");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(strlen(out), 2000u);
  free(out);
}
