// Program and environment built-ins: typeof on every kind of value, the
// environment, the shell, stop's state change, the stack dump and the
// shapes of the date and time texts.  (The engine clock behind timer and
// wait is checked by the script tests, which start the engine.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "VODizadad.h"
#include "builtin_call.h"
#include "environment.h"

using callhelp::number;
using callhelp::text;

namespace {

class Program : public callhelp::BuiltinTest {};

// typeof of a value placed on the stack as it is.
std::string typeOfSlot(const Variant &v) {
  stack[++tos] = v;
  argCount = 1;
  int before = tos - 1;
  callhelp::routineOf("typeof")();
  EXPECT_EQ(tos, before + 1);
  EXPECT_EQ(stack[tos].datatype, DATA_STRING);
  std::string name = stack[tos].value.string;
  dropTos();
  return name;
}

bool digitsAt(const std::string &s, std::initializer_list<int> positions) {
  for (int p : positions)
    if (!isdigit((unsigned char)s[p])) return false;
  return true;
}

}  // namespace

TEST_F(Program, TypeOf) {
  EXPECT_EQ(text("typeof", {1}), "number");
  EXPECT_EQ(text("typeof$", {"abc"}), "string");
  Variant v;
  v.datatype = DATA_UNDEFINED;
  EXPECT_EQ(typeOfSlot(v), "unknown");
  v.datatype = DATA_ARRAY;
  v.value.array = nullptr;
  EXPECT_EQ(typeOfSlot(v), "unknown");
  v.datatype = DATA_OBJECT;
  v.value.number = 3;
  EXPECT_EQ(typeOfSlot(v), "object");
  // A reference is followed to what it refers to.
  Variant target;
  target.datatype = DATA_STRING;
  target.value.string = eCopyString("held");
  v.datatype = DATA_REFERENCE;
  v.value.ref = &target;
  EXPECT_EQ(typeOfSlot(v), "string");
  EXPECT_STREQ(target.value.string, "held");  // the variable keeps its text
  eFree(target.value.string);
}

TEST_F(Program, Environment) {
  unsetenv("OMB_TEST_VAR");
  EXPECT_EQ(text("getenv", {"OMB_TEST_VAR"}), "");
  EXPECT_EQ(number("setenv", {"OMB_TEST_VAR", "one"}), 0);
  EXPECT_EQ(text("getenv", {"OMB_TEST_VAR"}), "one");
  EXPECT_EQ(number("setenv", {"OMB_TEST_VAR", "two"}), 0);
  EXPECT_EQ(text("getenv", {"OMB_TEST_VAR"}), "two");
  EXPECT_EQ(number("setenv", {"BAD=NAME", "x"}), -1);
  EXPECT_EQ(number("setenv", {"", "x"}), -1);
  EXPECT_EQ(error_type, 0);  // failures are results, not reports
  unsetenv("OMB_TEST_VAR");
}

TEST_F(Program, ShellRunsItsCommand) {
  char name[] = "/tmp/omb_shell_XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string command = std::string("echo ran > ") + name + "; exit 3";
  EXPECT_EQ(number("shell", {command}), 0);  // the status is ignored
  FILE *f = fopen(name, "r");
  ASSERT_NE(f, nullptr);
  char line[16] = {};
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  fclose(f);
  unlink(name);
  EXPECT_STREQ(line, "ran\n");
}

TEST_F(Program, StopEntersTheStopState) {
  EXPECT_EQ(number("stop"), 0);
  EXPECT_EQ(error_type, 2);
  EXPECT_STREQ(error_description, "stop encountered");
}

TEST_F(Program, PrintStackDumpsAndPushesZero) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(number("printstack"), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[TOS]\n"), std::string::npos) << out;
}

TEST_F(Program, DateAndTimeShapes) {
  std::string d = text("date"), t = text("time$");
  ASSERT_EQ(d.size(), 10u) << d;
  ASSERT_EQ(t.size(), 8u) << t;
  EXPECT_TRUE(digitsAt(d, {0, 1, 3, 4, 6, 7, 8, 9})) << d;
  EXPECT_EQ(d[2], '-');
  EXPECT_EQ(d[5], '-');
  EXPECT_TRUE(digitsAt(t, {0, 1, 3, 4, 6, 7})) << t;
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(t[5], ':');
  int month = atoi(d.substr(0, 2).c_str()), day = atoi(d.substr(3, 2).c_str());
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  EXPECT_EQ(text("date$").size(), 10u);
  EXPECT_EQ(text("time").size(), 8u);
}

TEST_F(Program, ClocksAndWait) {
  Number before = number("ticks");
  volatile double sink = 0;
  for (int i = 0; i < 20000000; i++) sink = sink + i * 0.5;
  EXPECT_GT(number("ticks"), before);  // processor time moved on
  EXPECT_EQ(number("wait", {0}), 0);
  EXPECT_EQ(number("wait", {-5}), 0);
  EXPECT_EQ(tickcount(), (long)(clock() / 826));
}
