// Shared set-up for the lexer and parser tests: a fresh symbol table with
// the predefined names, a program text written to a private directory and
// opened as the main source, and captured standard error for the reports.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "error.h"
#include "eval.h"
#include "lexer.h"
#include "node.h"
#include "parser.h"
#include "stack.h"
#include "symbol.h"
#include "temp_dir.h"
#include "trace.h"
#include "treeprint.h"

class ParseFixture : public ::testing::Test {
 protected:
  TempWorkDir work;
  int fileCount = 0;

  void SetUp() override {
    ASSERT_TRUE(work.enter("ombparse"));
    nodebug = 1;
    resetErrors();
    resetEval();
    resetSymbols();
    resetValueStack();
    resetSource();
    resetLexer();
    resetParser();
    if (!sharedStack) sharedStack = newStack(128);
    clearStack(sharedStack);
    initKeywords();
    initBuiltins();
    initConsts();
  }

  void TearDown() override {
    resetParser();
    resetSource();
    resetSymbols();
    resetValueStack();
    resetNodes();
    resetLexer();
    resetErrors();
    work.leave();
  }

  // A clean slate between the cases of one test.
  void fresh() {
    TearDown();
    SetUp();
  }

  // Writes a file into the private directory; returns its name.
  std::string writeFile(const std::string &text, std::string name = "") {
    if (name.empty()) name = "prog" + std::to_string(fileCount++) + ".ombsrc";
    FILE *f = fopen(name.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      fwrite(text.data(), 1, text.size(), f);
      fclose(f);
    }
    return name;
  }

  void openSource(const std::string &text) {
    std::string name = writeFile(text);
    ASSERT_EQ(pushIncludeFile(name.c_str(), 0), 1);
  }
};
