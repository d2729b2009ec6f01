// The lexer, yylex: one token per call from getChar/ungetChar.  Words are
// lower-cased and classified against the symbol table as they are read, so a
// name's token reflects the declarations parsed before it.  Texts longer than
// the buffers are cut: the characters past the end are read and dropped, so
// the token still ends where the source says.
#include "lexer.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "error.h"
#include "node.h"
#include "symbol.h"
#include "trace.h"
// ombrun_tab.hpp needs Number, Node and Symbol for its value union.
#include "ombrun_tab.hpp"

char word[WORD_SIZE];        // literal or word being read, lower-cased for look-up
int wordPos = 0;             // next free position in word
char currtok[CURRTOK_SIZE];  // text of the current token for messages
int errFlag = 0;             // a syntax error has been met

static struct {
  long tokens;   // tokens handed out so far
  long guardAt;  // number of the last RETURN or CLOSE token
} lexState;

long lexTokenCount() { return lexState.tokens; }
long lexGuardIndex() { return lexState.guardAt; }

void resetLexer() {
  lexState.tokens = 0;
  lexState.guardAt = 0;
  word[0] = '\0';
  wordPos = 0;
  currtok[0] = '\0';
  errFlag = 0;
}

void yyerror(const char *) { errFlag = 1; }

int isNonBreakingChar(int c) { return c >= 0 && c < 256 && (isalnum(c) || c == '$' || c == '_'); }

static void wordAdd(int c) {
  if (wordPos < WORD_SIZE - 1) word[wordPos++] = (char)c;
  word[wordPos] = '\0';
}

static void setCurrtok(const char *text) {
  size_t n = strlen(text);
  if (n > CURRTOK_SIZE - 1) n = CURRTOK_SIZE - 1;
  memcpy(currtok, text, n);
  currtok[n] = '\0';
}

static void setCurrtokChars(int a, int b) {
  currtok[0] = (char)a;
  currtok[1] = (char)b;
  currtok[2] = '\0';
}

void lexIdentifier(int c) {
  wordAdd(c);
  for (;;) {
    c = getChar();
    if (!isNonBreakingChar(c)) break;
    wordAdd(c);
  }
  if (c != -1) ungetChar();
}

void lexDigits() {
  for (;;) {
    int c = getChar();
    if (c < '0' || c > '9') {
      if (c != -1) ungetChar();
      return;
    }
    wordAdd(c);
  }
}

void lexHexDigits() {
  for (;;) {
    int c = getChar();
    if (c < 0 || !isxdigit(c)) {
      if (c != -1) ungetChar();
      return;
    }
    wordAdd(c);
  }
}

void lexString() {
  for (;;) {
    int c = getChar();
    if (c == '"') break;
    if (c == -1) {
      ePrintf(1, "End of line reached before closing quote");
      break;
    }
    if (c == '\n') {
      // The line end stays in the text and the literal goes on.
      ePrintf(1, "End of line reached before closing quote");
      wordAdd(c);
      continue;
    }
    if (c == '\\') {
      int e = getChar();
      switch (e) {
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 't':
          c = '\t';
          break;
        case '"':
          c = '"';
          break;
        case '\'':
          c = '\'';
          break;
        case '\\':
          c = '\\';
          break;
        case '\n':
        case -1:
          // A backslash ending the line escapes nothing: the line end is
          // handled as in any other unclosed literal.
          ePrintf(1, "Unknown escape code: \\%c", ' ');
          wordAdd(' ');
          if (e == -1) {
            ePrintf(1, "End of line reached before closing quote");
            goto done;
          }
          ePrintf(1, "End of line reached before closing quote");
          wordAdd('\n');
          continue;
        default:
          ePrintf(1, "Unknown escape code: \\%c", e);
          c = ' ';
          break;
      }
    }
    wordAdd(c);
  }
done:
  setCurrtok(word);
}

int nextTokenIsSep() {
  if (lineBufferPos < -1 || lineBufferPos >= LINE_BUFFER_SIZE - 1) return 1;
  for (int i = lineBufferPos + 1; i < LINE_BUFFER_SIZE; i++) {
    char c = lineBuffer[i];
    if (c == ' ' || c == '\t') continue;
    // The end of the buffer stands for the end of the line.
    return c == '\n' || c == ':' || c == '\0';
  }
  return 1;
}

void lexSkipLine() {
  for (;;) {
    int c = getChar();
    if (c == '\n' || c == -1) break;
  }
  lineBufferPos = -1;
}

static int endOfLine() {
  setCurrtok("end-of-line");
  lineBufferPos = -1;  // the rest of the buffer is dropped
  return '\n';
}

// Token of each symbol kind after the keywords (indexed by the kind code).
static const int kindToken[] = {0,
                                0,
                                VAR_NAME,
                                ARRAY_NAME,
                                CONST_NAME,
                                BUILTIN_NAME,
                                FUNCTION_NAME,
                                SUB_NAME,
                                FWD_SUB_NAME,
                                FWD_FUNCTION_NAME,
                                CLASS_NAME};

int identifyWord() {
  Symbol *s = resolveSymbol(word);
  if (!s) {
    yylval.strValue = eCopyString(word);
    return NEW_NAME;
  }
  int kind = s->symboltype;
  if (kind == SYM_KEYWORD) {
    if (s->klass == END && nextTokenIsSep()) return END_STATEMENT;
    return s->klass;
  }
  if (kind < SYM_VARIABLE || kind > SYM_CLASS) {
    ePrintf(1, "Bad data type: %s", word);
    return 0;
  }
  yylval.symbol = s;
  return kindToken[kind];
}

// Operator that may be followed by "=" to form a compound assignment.
static int compound(int c, int opcode) {
  int d = getChar();
  if (d == '=') {
    setCurrtokChars(c, d);
    yylval.iValue = opcode;
    return OP_ASSIGN;
  }
  if (d != -1) ungetChar();
  return c;
}

static int comment() {
  // The rest of the line is dropped; the note ends the statement.
  return endOfLine();
}

int yylex() {
  lexState.tokens++;
  word[0] = '\0';
  wordPos = 0;
  int c;
  do c = getChar();
  while (c == ' ' || c == '\t');
  currtok[0] = c == -1 ? '\0' : (char)c;
  currtok[1] = '\0';

  switch (c) {
    case '\n':
      return endOfLine();
    case -1:
      setCurrtok("end-of-file");
      return 0;
    case '\'':
      return comment();
    case '/': {
      int d = getChar();
      if (d == '/') return comment();
      if (d == '=') {
        setCurrtokChars(c, d);
        yylval.iValue = OpDiv;
        return OP_ASSIGN;
      }
      if (d != -1) ungetChar();
      return '/';
    }
    case '-': {
      int d = getChar();
      if (d == '-') return comment();
      if (d == '=') {
        setCurrtokChars(c, d);
        yylval.iValue = OpSub;
        return OP_ASSIGN;
      }
      if (d != -1) ungetChar();
      return '-';
    }
    case '+':
      return compound(c, OpAdd);
    case '*':
      return compound(c, OpMul);
    case '%':
      return compound(c, OpMod);
    case '&':
      return compound(c, OpConcat);
    case '\\':
      return compound(c, OpIDiv);
    case '<': {
      int d = getChar();
      if (d == '=' || d == '>' || d == '<') {
        setCurrtokChars(c, d);
        return d == '=' ? LE : d == '>' ? NE : SHL;
      }
      if (d != -1) ungetChar();
      return LT;
    }
    case '>': {
      int d = getChar();
      if (d == '=' || d == '>') {
        setCurrtokChars(c, d);
        return d == '=' ? GE : SHR;
      }
      if (d != -1) ungetChar();
      return GT;
    }
    case '!': {
      int d = getChar();
      if (d == '=') {
        setCurrtokChars(c, d);
        return NE;
      }
      if (d != -1) ungetChar();
      return '!';
    }
    case '=':
      return EQ;
    case '"':
      lexString();
      yylval.strValue = eCopyString(word);
      return STRING;
    case '.': {
      int d = getChar();
      if (d >= '0' && d <= '9') {
        wordAdd('.');
        wordAdd(d);
        lexDigits();
        setCurrtok(word);
        yylval.fValue = strtold(word, nullptr);
        return FLOAT;
      }
      if (d >= 0 && d < 256 && isalpha(d)) {
        lexIdentifier(d);
        setCurrtok(word);
        for (int i = 0; word[i]; i++) word[i] = (char)tolower((unsigned char)word[i]);
        yylval.strValue = eCopyString(word);
        return DOT_NAME;
      }
      if (d != -1) ungetChar();
      return '.';
    }
    default:
      break;
  }

  if (c >= '0' && c <= '9') {
    if (c == '0') {
      int x = getChar();
      if (x == 'x' || x == 'X') {
        int h = getChar();
        if (h >= 0 && isxdigit(h)) {
          wordAdd(h);
          lexHexDigits();
          uint32_t v = 0;
          for (int i = 0; word[i]; i++) {
            int d = word[i];
            v = (v << 4) | (uint32_t)(isdigit(d) ? d - '0' : tolower(d) - 'a' + 10);
          }
          currtok[1] = (char)x;
          currtok[2] = '\0';
          size_t n = strlen(word);
          if (n > CURRTOK_SIZE - 3) n = CURRTOK_SIZE - 3;
          memcpy(currtok + 2, word, n);
          currtok[2 + n] = '\0';
          yylval.iValue = (int32_t)v;
          return INTEGER;
        }
        if (h != -1) ungetChar();
        ungetChar();
      } else if (x != -1) {
        ungetChar();
      }
    }
    wordAdd(c);
    lexDigits();
    int d = getChar();
    if (d == '.') {
      wordAdd(d);
      lexDigits();
    } else if (d != -1) {
      ungetChar();
    }
    setCurrtok(word);
    yylval.fValue = strtold(word, nullptr);
    return FLOAT;
  }

  if ((c >= 0 && c < 256 && isalpha(c)) || c == '$' || c == '_') {
    lexIdentifier(c);
    setCurrtok(word);
    for (int i = 0; word[i]; i++) word[i] = (char)tolower((unsigned char)word[i]);
    int token = identifyWord();
    if (token == RETURN || token == CLOSE) lexState.guardAt = lexState.tokens;
    return token;
  }

  return c;
}
