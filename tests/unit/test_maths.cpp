// The maths built-ins through their wrappers: truncation against floor,
// halves rounding down, double-precision min/max, 32-bit bit operations, the
// generator's fixed arithmetic and its repeatable sequences across runs of the
// run-time, hex and bin texts, and NaN/infinity results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "VODizadad.h"
#include "builtin_call.h"
#include "mathfunction.h"

using callhelp::Arg;
using callhelp::number;
using callhelp::text;

namespace {

class Maths : public callhelp::BuiltinTest {};

// The args member is only a view of an array that lives as long as the row initialised with it, so
// rows must be built in place as in the table below. A list assigned to a row later would be left
// dangling.
struct NumberCase {
  const char *name;
  std::initializer_list<Arg> args;
  Number want;
};

}  // namespace

// Negative rows tell the roundings apart: int(-2.7) drops the fraction and gives -2, while
// fix(-2.5) goes down to -3. The round rows follow ceil(x - 0.5), so 2.5 gives ceil(2.0) = 2 and
// 2.51 gives ceil(2.01) = 3. frac measures from the floor: -2.25 lies 0.75 above -3.
TEST_F(Maths, NumberResults) {
  const NumberCase cases[] = {
      {"int", {-0.5}, 0},
      {"int", {-2.7}, -2},
      {"int", {2.7}, 2},
      {"fix", {-0.5}, -1},
      {"fix", {-2.5}, -3},
      {"floor", {2.5}, 2},
      {"frac", {3}, 0},
      {"frac", {-2.25}, 0.75},
      {"round", {-0.5}, -1},
      {"round", {0.7}, 1},
      {"round", {1.5}, 1},
      {"round", {2.5}, 2},
      {"round", {-2.5}, -3},
      {"round", {0.5}, 0},
      {"round", {2.51}, 3},
      {"sgn", {-0.0001}, -1},
      {"sgn", {0}, 0},
      {"sgn", {7}, 1},
      {"sgn", {"abc"}, 0},
      {"abs", {-3.25}, 3.25},
      {"abs", {4}, 4},
      {"min", {3, 3}, 3},
      {"max", {3, 3}, 3},
      {"min", {2, 7}, 2},
      {"max", {2, 7}, 7},
      {"min", {7, 2}, 2},
      {"max", {7, 2}, 7},
      {"bitwiseor", {1.9, 2.9}, 3},
      {"bitwiseand", {-1, -1}, -1},
      {"bitwiseand", {-1, 255}, 255},
      {"bitwisexor", {5, 3}, 6},
      {"andbit", {12, 10}, 8},
      {"orbit", {12, 10}, 14},
      {"xorbit", {12, 10}, 6},
      {"int", {"12abc"}, 12},
      {"sqr", {16}, 4},
      {"exp", {0}, 1},
      {"cos", {0}, 1},
      {"randomize", {5}, 0},
  };
  for (const NumberCase &c : cases) EXPECT_EQ(number(c.name, c.args), c.want) << c.name;
}

TEST_F(Maths, AbsKeepsFullPrecision) {
  Number tiny = -1.0L - 1e-18L;  // not representable as a double
  // A path through double would lose the 1e-18 and return exactly 1.
  EXPECT_EQ(number("abs", {tiny}), -tiny);
}

TEST_F(Maths, TranscendentalsInDouble) {
  EXPECT_DOUBLE_EQ((double)number("sin", {1}), sin(1.0));
  EXPECT_DOUBLE_EQ((double)number("atan", {1}), atan(1.0));
  EXPECT_DOUBLE_EQ((double)number("log", {10}), log(10.0));
  EXPECT_TRUE(std::isnan((double)number("sqr", {-1})));
  EXPECT_TRUE(std::isnan((double)number("log", {-1})));
  Number l0 = number("log", {0});
  // isinf accepts either sign, so the sign is tested separately.
  EXPECT_TRUE(std::isinf((double)l0) && l0 < 0);
  EXPECT_TRUE(std::isinf((double)number("exp", {100000})));
  EXPECT_EQ(error_type, 0);  // none of these reports
}

TEST_F(Maths, Texts) {
  EXPECT_EQ(text("hex", {16}), "10");
  // Negative numbers are shown as their 32-bit two's complement: 4294967296 - 16 is fffffff0.
  EXPECT_EQ(text("hex", {-16}), "fffffff0");
  EXPECT_EQ(text("hex$", {255}), "ff");
  EXPECT_EQ(text("hex", {0}), "0");
  EXPECT_EQ(text("hex", {-1}), "ffffffff");
  EXPECT_EQ(text("bin", {0}), "0");
  EXPECT_EQ(text("bin", {5}), "101");
  EXPECT_EQ(text("bin$", {10}), "1010");
  EXPECT_EQ(text("bin", {-5}), "");
  EXPECT_EQ(text("bin", {2147483647}), std::string(31, '1'));
}

TEST_F(Maths, RndOnTheCGenerator) {
  // Each call draws once; the reduction is (r mod (n - 1)) + 1.
  struct {
    int n;
  } args[] = {{10}, {2}, {0}, {1}, {-5}, {3}, {1000}};
  for (auto a : args) {
    srand(77);
    int r = rand();
    // Widened before the subtraction so that no n can overflow. A C++ remainder takes the sign of
    // r, so n = -5 divides by -6 and still gives 1 to 6, and n = 1 would divide by zero, hence the
    // fixed 1.
    long long d = (long long)a.n - 1;
    Number want = d == 0 ? 1 : (Number)((r % d) + 1);
    // The draw above moved the generator on, so it is seeded again to let the wrapper draw the
    // same r.
    srand(77);
    EXPECT_EQ(number("rnd", {a.n}), want) << a.n;
  }
  srand(77);
  int r = rand();
  srand(77);
  EXPECT_EQ(number("rnd"), r);
  for (int i = 0; i < 200; i++) {
    Number v = number("rnd", {10});
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 9);
    EXPECT_EQ(number("rnd", {2}), 1);
    Number neg = number("rnd", {-5});
    EXPECT_GE(neg, 1);
    EXPECT_LE(neg, 6);
  }
  // Here n - 1 is -2147483649, which no int can hold. The remainder stays 12345 and the result is
  // 12346.
  EXPECT_EQ(rndrange(12345, -2147483647 - 1), 12345 % (-2147483649LL) + 1);
}

TEST_F(Maths, RandomizeGivesTheSameSequence) {
  number("randomize", {5});
  Number a = number("rnd", {100}), b = number("rnd", {100});
  number("randomize", {5});
  EXPECT_EQ(number("rnd", {100}), a);
  EXPECT_EQ(number("rnd", {100}), b);
  number("randomize", {-3});  // a negative seed is used as it is
  Number c = number("rnd");
  srand((unsigned)-3);
  EXPECT_EQ(c, rand());
}

TEST_F(Maths, RndOfAValueThatIsNoNumberIsOne) {
  srand(9);
  // The argument is pushed by hand, and the routine must replace it with its result, leaving the
  // stack one deep.
  stack[++tos].datatype = DATA_UNDEFINED;
  argCount = 1;
  callhelp::routineOf("rnd")();
  ASSERT_EQ(tos, 1);
  EXPECT_EQ(stack[tos].value.number, 1);
  dropTos();
  int next = rand();  // the draw was still made: this is the second value
  srand(9);
  rand();
  EXPECT_EQ(next, rand());
}

namespace {

// Standard output of the run-time on a one-off program (headless).
std::string runProgram(const std::string &source) {
  // mkdtemp writes the final name into this array, so it cannot be a string literal.
  char dir[] = "/tmp/omb_rnd_XXXXXX";
  if (!mkdtemp(dir)) return "<no temp dir>";
  std::string path = std::string(dir) + "/seq.ombsrc";
  if (FILE *f = fopen(path.c_str(), "w")) {
    fputs(source.c_str(), f);
    fclose(f);
  }
  // The semicolon before rm removes the directory even when the program fails.
  std::string command = std::string("cd ") + dir +
                        " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" OMB_RUNTIME
                        "' seq.ombsrc 2>/dev/null; rm -rf '" +
                        dir + "'";
  std::string out;
  if (FILE *p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

}  // namespace

// The same seed, and also no seed at all, give the same numbers in every run.
TEST(RndAcrossRuns, SequencesRepeat) {
  const char *seeded = "randomize(5)\nprint rnd(); \" \"; rnd(100); \" \"; rnd(7)\n";
  const char *unseeded = "print rnd(); \" \"; rnd(1000)\n";
  std::string first = runProgram(seeded), second = runProgram(seeded);
  srand(5);
  int r1 = rand(), r2 = rand(), r3 = rand();
  // rnd(100) reduces by 99 and rnd(7) by 6, each plus 1.
  std::string want =
      std::to_string(r1) + " " + std::to_string(r2 % 99 + 1) + " " + std::to_string(r3 % 6 + 1);
  EXPECT_EQ(first, want + "\n");
  EXPECT_EQ(second, first);
  std::string a = runProgram(unseeded), b = runProgram(unseeded);
  // Two failed runs would both give an empty text and compare equal.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}
