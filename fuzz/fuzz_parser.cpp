// libFuzzer target: any bytes as a whole program, parsed with the main-level
// code collected rather than run (running arbitrary programs would start
// shells and write files).  Error recovery must always make progress, never
// crash, and every tree, symbol and text must be released by the resets.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::resetAll();
  initKeywords();
  initBuiltins();
  initConsts();
  if (!fuzz::openProgram(data, size)) return 0;
  qBasicFlag = 1;
  yyparse();
  // The statements are collected from the start, so an OPTION QBASIC in the
  // input changes nothing; nothing the input says is ever run.
  fuzz::resetAll();
  return 0;
}
