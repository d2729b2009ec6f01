// Shared harness of the front-end fuzz targets: the input becomes a program
// file in a private directory, reports go nowhere, and every unit the
// front end touches is reset between inputs so leaks show per input.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "error.h"
#include "eval.h"
#include "lexer.h"
#include "node.h"
#include "parser.h"
#include "stack.h"
#include "symbol.h"
#include "trace.h"

namespace fuzz {

inline char workDir[64];

// Runs once: the working directory becomes private so the error file and
// any include stay there.  Run with -close_fd_mask=2: the reports go to
// standard error and would drown the fuzzer's own output.
inline void start() {
  snprintf(workDir, sizeof workDir, "/tmp/ombfuzzXXXXXX");
  if (!mkdtemp(workDir) || chdir(workDir) != 0) abort();
  nodebug = 1;
  if (!sharedStack) sharedStack = newStack(128);
}

// Writes the input as the program file and opens it as the main source.
inline bool openProgram(const uint8_t *data, size_t size) {
  FILE *f = fopen("input.ombsrc", "wb");
  if (!f) return false;
  fwrite(data, 1, size, f);
  fclose(f);
  return pushIncludeFile("input.ombsrc", 0) == 1;
}

inline void resetAll() {
  resetParser();
  resetSource();
  resetSymbols();
  resetValueStack();
  resetNodes();
  resetLexer();
  resetEval();
  resetErrors();
  clearStack(sharedStack);
  currentScope = nullptr;
}

}  // namespace fuzz
