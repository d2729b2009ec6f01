// Shared by the value unit tests: a fixture with a fresh value stack and
// error state, and a Number's text as formatNumber writes it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "error.h"
#include "stack.h"

class ValueFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetValueStack();
    resetErrors();
    nodebug = 1;
  }
  void TearDown() override { resetValueStack(); }
};

inline std::string numberText(Number n) {
  char buffer[NUMBER_TEXT_SIZE];
  formatNumber(buffer, n);
  return buffer;
}
