// The reserved words of the language and the token number the lexer returns
// for each.  Owns the table `keyword` (60 words and a null-name end row) and
// its registration in the symbol table at start-up.
#pragma once
#include <cstdint>

struct Keyword {
  const char *name;  // lower case; null ends the table
  int32_t value;     // token number
};

constexpr int KEYWORD_COUNT = 60;
extern const Keyword keyword[KEYWORD_COUNT + 1];  // reserved words, then a null-name row

// Registers every reserved word at program level (kind 1, klass = token).
void initKeywords();
