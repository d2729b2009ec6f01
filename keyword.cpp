// The reserved-word table and its registration.  The token numbers are fixed
// by the grammar's token declarations; the table keeps the order in which the
// words are registered (and so the order of the oldest symbols).
#include "keyword.h"

#include "error.h"
#include "ombrun_tab.hpp"
#include "symbol.h"

// Pairs each reserved spelling with its grammar token and enters the pairs in the symbol table,
// where the lexer's identifyWord finds them and returns klass as the token. Spellings must be
// lower case, because the lexer lower-cases a word before looking it up. interpret() runs
// initKeywords before the built-ins and constants are registered and before parsing starts.
const Keyword keyword[KEYWORD_COUNT + 1] = {
    {"and", AND},
    {"append", APPEND},
    {"as", AS},
    {"call", CALL},
    {"case", CASE},
    {"close", CLOSE},
    {"const", CONST},
    {"continue", CONTINUE},
    {"common", COMMON},
    {"declare", DECLARE},
    {"delete", DELETE},
    {"dim", DIM},
    {"do", DO},
    {"each", EACH},
    {"else", ELSE},
    {"elseif", ELSEIF},
    {"elsif", ELSEIF},
    {"end", END},
    {"erase", ERASE},
    {"error", ERROR},
    {"exit", EXIT},
    {"explicit", EXPLICIT},
    {"for", FOR},
    {"function", FUNCTION},
    {"if", IF},
    {"in", IN},
    {"include", INCLUDE},
    {"input", INPUT},
    {"inv", INV},
    {"is", IS},
    {"let", LET},
    {"file", FILE_KW},
    {"loop", LOOP},
    {"mod", MOD},
    {"new", NEW},
    {"next", NEXT},
    {"noconsole", NOCONSOLE},
    {"not", NOT},
    {"open", OPEN},
    {"option", OPTION},
    {"or", OR},
    {"output", OUTPUT},
    {"print", PRINT},
    {"qbasic", QBASIC},
    {"redim", REDIM},
    {"return", RETURN},
    {"select", SELECT},
    {"shared", SHARED},
    {"shl", SHL},
    {"shr", SHR},
    {"static", STATIC},
    {"step", STEP},
    {"sub", SUB},
    {"then", THEN},
    {"to", TO},
    {"until", UNTIL},
    {"wend", WEND},
    {"while", WHILE},
    {"xor", XOR},
    {"zipinclude", ZIPINCLUDE},
    {nullptr, 0},
};

void initKeywords() {
  for (const Keyword *k = keyword; k->name; k++) {
    // A name already present at program level is reported and keeps its existing symbol; the loop
    // then carries on with the remaining words.
    if (Symbol *found = findSymbol(k->name, nullptr)) {
      ePrintf(0, "initKeywords: keyword %s is already declared as a %s", k->name,
              symbolNameOf(found->symboltype));
      continue;
    }
    Symbol *s = addSymbol(k->name, nullptr, SYM_KEYWORD);
    // For "elsif" this stores ELSEIF, the same token as "elseif", so the grammar sees no
    // difference between the two spellings.
    if (s) s->klass = k->value;
  }
}
