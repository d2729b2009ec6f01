// libFuzzer target: any bytes as program text, read token by token until the
// end of input.  Malformed literals, long lines and stray bytes must never
// read or write past a buffer, leak a token text or loop.
#include "fuzz_common.h"
#include "ombrun_tab.hpp"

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
  // Every token consumes at least one character, so the input bounds the loop.
  for (size_t n = 0; n <= size + 2; n++) {
    int token = yylex();
    if (token == STRING || token == NEW_NAME || token == DOT_NAME) free(yylval.strValue);
    if (token == 0) break;
  }
  fuzz::resetAll();
  return 0;
}
