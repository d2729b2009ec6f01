// Calls a built-in by name the way the evaluator does: the arguments pushed
// left to right, argCount set, the routine run, and its one result taken off
// the stack.  Shared by the unit tests of the built-in families.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "builtin.h"
#include "error.h"
#include "stack.h"

namespace callhelp {

struct Arg {
  bool isText;
  Number n;
  std::string s;
  Arg(int v) : isText(false), n(v) {}
  Arg(double v) : isText(false), n(v) {}
  Arg(long double v) : isText(false), n(v) {}
  Arg(const char *v) : isText(true), n(0), s(v) {}
  Arg(const std::string &v) : isText(true), n(0), s(v) {}
};

struct Result {
  int type = DATA_UNDEFINED;
  Number n = 0;
  std::string s;
  int stackChange = 0;  // tos after the call minus tos before it (1 when balanced)
};

inline BuiltinRoutine routineOf(const char *name) {
  for (int i = 0; builtin[i].name; i++)
    if (strcmp(builtin[i].name, name) == 0) return builtin[i].routine;
  return nullptr;
}

inline Result call(const char *name, std::initializer_list<Arg> args = {}) {
  Result r;
  BuiltinRoutine routine = routineOf(name);
  EXPECT_NE(routine, nullptr) << name;
  if (!routine) return r;
  int before = tos;
  for (const Arg &a : args) {
    if (a.isText)
      pushString(a.s.c_str());
    else
      pushNumber(a.n);
  }
  argCount = (int)args.size();
  routine();
  r.stackChange = tos - before;
  if (tos > before) {
    Variant *v = &stack[tos];
    r.type = v->datatype;
    if (v->datatype == DATA_STRING) r.s = v->value.string;
    if (v->datatype == DATA_NUMBER) r.n = v->value.number;
    dropTos();
  }
  while (tos > before) dropTos();
  return r;
}

inline std::string text(const char *name, std::initializer_list<Arg> args = {}) {
  Result r = call(name, args);
  EXPECT_EQ(r.type, DATA_STRING) << name;
  EXPECT_EQ(r.stackChange, 1) << name;
  return r.s;
}

inline Number number(const char *name, std::initializer_list<Arg> args = {}) {
  Result r = call(name, args);
  EXPECT_EQ(r.type, DATA_NUMBER) << name;
  EXPECT_EQ(r.stackChange, 1) << name;
  return r.n;
}

// Fresh value stack and error state, the debugger never opened.
class BuiltinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetValueStack();
    resetErrors();
    nodebug = 1;
  }
  void TearDown() override {
    resetValueStack();
    resetErrors();
  }
};

}  // namespace callhelp
