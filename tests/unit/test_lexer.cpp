// The lexer on small texts: operators and compound assignments, comments,
// numbers in both forms, string escapes and unclosed literals, word
// classes from the symbol table, the END rule, and the token texts.
#include <cstring>
#include <vector>

#include "keyword.h"
#include "ombrun_tab.hpp"
#include "parse_fixture.h"

namespace {

// A copy of what one yylex() call left in the globals, since the next call overwrites them. Only
// the field that suits the token is filled; the others keep their defaults.
struct Tok {
  int token;
  std::string text;   // currtok
  int iValue = 0;     // INTEGER, OP_ASSIGN
  Number fValue = 0;  // FLOAT
  std::string str;    // STRING, NEW_NAME, DOT_NAME
  Symbol *sym = nullptr;
};

class Lexer : public ParseFixture {
 protected:
  std::string errors;

  // Collects tokens up to and including the final 0, which is why the expected lists end in 0.
  // Messages go to errors instead of the test's output.
  std::vector<Tok> lex(const std::string &text) {
    openSource(text);
    std::vector<Tok> out;
    testing::internal::CaptureStderr();
    // The limit turns a lexer that never reports the end into a failed test instead of a hang. A
    // text must therefore stay below 1000 tokens.
    for (int guard = 0; guard < 1000; guard++) {
      Tok t;
      t.token = yylex();
      t.text = currtok;
      // The token decides which member of yylval was set; reading another one would give a
      // meaningless value.
      switch (t.token) {
        case INTEGER:
        case OP_ASSIGN:
          t.iValue = yylval.iValue;
          break;
        case FLOAT:
          t.fValue = yylval.fValue;
          break;
        case STRING:
        case NEW_NAME:
        case DOT_NAME:
          t.str = yylval.strValue;
          // The caller owns the lexer's string, so it is released once copied.
          free(yylval.strValue);
          break;
        case FUNCTION_NAME:
        case SUB_NAME:
        case FWD_SUB_NAME:
        case FWD_FUNCTION_NAME:
        case BUILTIN_NAME:
        case CONST_NAME:
        case VAR_NAME:
        case ARRAY_NAME:
        case CLASS_NAME:
          // Kept as a bare pointer and not freed, so that tests can compare it with the address
          // the symbol table returned.
          t.sym = yylval.symbol;
          break;
        default:
          break;
      }
      out.push_back(t);
      if (t.token == 0) break;
    }
    errors = testing::internal::GetCapturedStderr();
    return out;
  }

  static std::vector<int> tokens(const std::vector<Tok> &ts) {
    std::vector<int> v;
    for (const Tok &t : ts) v.push_back(t.token);
    return v;
  }
};

// The keyword table and the symbols' klass hold these same numbers (306 for zipinclude, 311 for
// file), so a renumbered grammar must show up here.
TEST_F(Lexer, TokenNumbersAreFixed) {
  EXPECT_EQ(INTEGER, 258);
  EXPECT_EQ(FLOAT, 260);
  EXPECT_EQ(CLASS_NAME, 271);
  EXPECT_EQ(NEW_NAME, 273);
  EXPECT_EQ(END_STATEMENT, 293);
  EXPECT_EQ(FILE_KW, 311);
  EXPECT_EQ(ZIPINCLUDE, 306);
  EXPECT_EQ(XOR, 341);
  EXPECT_EQ(OP_ASSIGN, 345);
  EXPECT_EQ(EQ, 349);
}

TEST_F(Lexer, KeywordTableHasSixtyWordsWithTheirTokens) {
  int n = 0;
  while (keyword[n].name) n++;
  // The entry without a name ends the table and is not counted, so the last word is at index 59.
  EXPECT_EQ(n, 60);
  EXPECT_STREQ(keyword[0].name, "and");
  EXPECT_STREQ(keyword[59].name, "zipinclude");
  EXPECT_EQ(keyword[59].value, 306);
  Symbol *e1 = findSymbol("elseif", nullptr);
  Symbol *e2 = findSymbol("elsif", nullptr);
  ASSERT_TRUE(e1 && e2);
  // Both spellings lead to one token.
  EXPECT_EQ(e1->klass, 291);
  EXPECT_EQ(e2->klass, 291);
  EXPECT_EQ(findSymbol("file", nullptr)->klass, 311);
  EXPECT_EQ(findSymbol("until", nullptr)->symboltype, SYM_KEYWORD);
}

TEST_F(Lexer, DoubleMinusAndDoubleSlashStartComments) {
  // "5--3" is the number 5 and a comment. With a blank between them the two minus signs are
  // separate tokens, and the 3 is a plain number: a sign is never part of it here. Even whole
  // decimal numbers come as FLOAT.
  auto ts = lex("x = 5--3\ny = a//b\nz = 5 - -3\n");
  std::vector<int> want = {NEW_NAME, EQ, FLOAT, '\n', NEW_NAME, EQ,    NEW_NAME, '\n',
                           NEW_NAME, EQ, FLOAT, '-',  '-',      FLOAT, '\n',     0};
  EXPECT_EQ(tokens(ts), want);
  EXPECT_EQ(ts[3].text, "end-of-line");
  EXPECT_EQ(ts.back().text, "end-of-file");
}

TEST_F(Lexer, ApostropheCommentEndsTheLine) {
  // The colon inside the comment does not start a new statement, so "print 2" yields no tokens.
  auto ts = lex("print 1 ' note : print 2\nprint 3\n");
  std::vector<int> want = {PRINT, FLOAT, '\n', PRINT, FLOAT, '\n', 0};
  EXPECT_EQ(tokens(ts), want);
}

TEST_F(Lexer, CompoundAssignmentsCarryTheirOpcodes) {
  auto ts = lex("+= -= *= /= %= &= \\= ^=\n");
  int codes[] = {1, 69, 52, 26, 51, 20, 40};
  const char *texts[] = {"+=", "-=", "*=", "/=", "%=", "&=", "\\="};
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(ts[i].token, OP_ASSIGN) << i;
    EXPECT_EQ(ts[i].iValue, codes[i]) << i;
    EXPECT_EQ(ts[i].text, texts[i]) << i;
  }
  // There is no compound form for ^, so "^=" falls apart into two tokens.
  EXPECT_EQ(ts[7].token, '^');
  EXPECT_EQ(ts[8].token, EQ);
}

TEST_F(Lexer, ComparisonAndShiftOperators) {
  auto ts = lex("< <= <> << > >= >> != ! = ~ ? #\n");
  std::vector<int> want = {LT, LE, NE, SHL, GT, GE, SHR, NE, '!', EQ, '~', '?', '#', '\n', 0};
  EXPECT_EQ(tokens(ts), want);
  // "<>" and "!=" share the token NE, but each keeps its own spelling for messages.
  EXPECT_EQ(ts[2].text, "<>");
  EXPECT_EQ(ts[7].text, "!=");
  EXPECT_EQ(ts[6].text, ">>");
}

TEST_F(Lexer, NumbersDecimalAndHexadecimal) {
  auto ts = lex(".5 0.5 010 5. 0x10 0x80000000 0xFFFFFFFF 1e5 0xg\n");
  EXPECT_EQ(ts[0].token, FLOAT);
  EXPECT_EQ(ts[0].fValue, 0.5L);
  EXPECT_EQ(ts[0].text, ".5");
  EXPECT_EQ(ts[1].fValue, 0.5L);
  // A leading zero does not mean octal: 010 is 10, not 8.
  EXPECT_EQ(ts[2].fValue, 10.0L);
  EXPECT_EQ(ts[3].fValue, 5.0L);
  EXPECT_EQ(ts[3].text, "5.");
  EXPECT_EQ(ts[4].token, INTEGER);
  EXPECT_EQ(ts[4].iValue, 16);
  EXPECT_EQ(ts[4].text, "0x10");
  // Hexadecimal values are 32-bit patterns read as signed, so 0x80000000 is the lowest int and
  // 0xFFFFFFFF is -1. The lowest int is written as a subtraction because 2147483648 does not fit
  // an int.
  EXPECT_EQ(ts[5].iValue, -2147483647 - 1);
  EXPECT_EQ(ts[6].iValue, -1);
  EXPECT_EQ(ts[7].token, FLOAT);  // 1 then the word e5
  EXPECT_EQ(ts[7].fValue, 1.0L);
  EXPECT_EQ(ts[8].token, NEW_NAME);
  EXPECT_EQ(ts[8].str, "e5");
  EXPECT_EQ(ts[9].token, FLOAT);  // 0 then the word xg
  EXPECT_EQ(ts[10].str, "xg");
}

TEST_F(Lexer, DecimalKeepsExtendedPrecision) {
  auto ts = lex("0.1\n");
  // Unlike 0.5, 0.1 has no exact binary form. Where long double is wider than double, a value that
  // passed through a double would differ from 0.1L.
  EXPECT_EQ(ts[0].fValue, 0.1L);
}

TEST_F(Lexer, StringEscapes) {
  auto ts = lex("\"a\\nb\\tc\\\"d\\'e\\\\f\\rg\"\n");
  ASSERT_EQ(ts[0].token, STRING);
  EXPECT_EQ(ts[0].str, "a\nb\tc\"d'e\\f\rg");
  // The token text is the decoded string, without quotes or backslashes.
  EXPECT_EQ(ts[0].text, ts[0].str);
  EXPECT_EQ(errors, "");
}

TEST_F(Lexer, UnknownEscapeGivesABlank) {
  auto ts = lex("\"a\\qb\"\n");
  // The backslash and the q together become one blank; the string goes on after the message.
  EXPECT_EQ(ts[0].str, "a b");
  EXPECT_NE(errors.find("Unknown escape code: \\q"), std::string::npos) << errors;
}

TEST_F(Lexer, UnclosedStringContinuesOnTheNextLine) {
  auto ts = lex("x = \"ab\ncd\"\nprint\n");
  ASSERT_EQ(ts[2].token, STRING);
  // The line break becomes part of the string. The message is only a report, and the tokens after
  // the closing quote come as usual.
  EXPECT_EQ(ts[2].str, "ab\ncd");
  EXPECT_EQ(ts[3].token, '\n');
  EXPECT_EQ(ts[4].token, PRINT);
  EXPECT_NE(errors.find("End of line reached before closing quote"), std::string::npos);
}

TEST_F(Lexer, StringAtEndOfInputEnds) {
  auto ts = lex("\"abc");
  ASSERT_EQ(ts[0].token, STRING);
  // The string ends with a newline that the text passed in did not contain.
  EXPECT_EQ(ts[0].str, "abc\n");
  EXPECT_EQ(ts.back().token, 0);
  EXPECT_NE(errors.find("End of line reached before closing quote"), std::string::npos);
}

TEST_F(Lexer, HighBytesInStringsAreCharacters) {
  // The literal is split because "\xffb" would be read as a single escape. As a signed char the
  // byte 0xff is -1, the usual value of EOF, so it must not be taken for the end of input.
  auto ts =
      lex("\"a\xff"
          "b\"\n");
  ASSERT_EQ(ts[0].token, STRING);
  EXPECT_EQ(ts[0].str,
            "a\xff"
            "b");
  EXPECT_EQ(ts[1].token, '\n');
}

TEST_F(Lexer, EndAloneGivesEndStatement) {
  // Only a line end or a colon after END, blanks allowed, makes it END_STATEMENT. Before IF, and
  // also before an apostrophe comment, it stays END.
  auto ts = lex("end\nend  :\nend if\nend ' note\nEND\n");
  std::vector<int> want = {END_STATEMENT, '\n', END_STATEMENT, ':',           '\n', END, IF,
                           '\n',          END,  '\n',          END_STATEMENT, '\n', 0};
  EXPECT_EQ(tokens(ts), want);
}

TEST_F(Lexer, WordsAreCaseInsensitiveButKeepTheirTextForMessages) {
  // Declared in small letters and still found when written as MyVar. A $ continues a word, so
  // myvar$x is a new name and not the variable.
  returnVar("myvar", SYM_VARIABLE, 1);
  auto ts = lex("PRINT Print print MyVar myvar$x a$b _u\n");
  EXPECT_EQ(ts[0].token, PRINT);
  EXPECT_EQ(ts[1].token, PRINT);
  EXPECT_EQ(ts[2].token, PRINT);
  EXPECT_EQ(ts[3].token, VAR_NAME);
  EXPECT_EQ(ts[3].text, "MyVar");
  EXPECT_EQ(ts[4].token, NEW_NAME);
  EXPECT_EQ(ts[4].str, "myvar$x");
  EXPECT_EQ(ts[5].str, "a$b");
  EXPECT_EQ(ts[6].str, "_u");
}

TEST_F(Lexer, WordClassesFollowTheSymbolTable) {
  // The symbols must exist before lex() runs, because a word gets its class when it is read. The
  // words true and len are not added here, yet they are already known.
  Symbol *v = returnVar("v", SYM_VARIABLE, 1);
  Symbol *a = addSymbol("a", nullptr, SYM_ARRAY);
  Symbol *f = addSymbol("f", nullptr, SYM_FUNCTION);
  Symbol *s = addSymbol("s", nullptr, SYM_SUB);
  Symbol *fs = addSymbol("fs", nullptr, SYM_FWD_SUB);
  Symbol *ff = addSymbol("ff", nullptr, SYM_FWD_FUNCTION);
  Symbol *c = addSymbol("shape", nullptr, SYM_CLASS);
  auto ts = lex("v a f s fs ff shape true len nothing\n");
  std::vector<int> want = {VAR_NAME,     ARRAY_NAME,        FUNCTION_NAME, SUB_NAME,
                           FWD_SUB_NAME, FWD_FUNCTION_NAME, CLASS_NAME,    CONST_NAME,
                           BUILTIN_NAME, NEW_NAME,          '\n',          0};
  EXPECT_EQ(tokens(ts), want);
  EXPECT_EQ(ts[0].sym, v);
  EXPECT_EQ(ts[1].sym, a);
  EXPECT_EQ(ts[2].sym, f);
  EXPECT_EQ(ts[3].sym, s);
  EXPECT_EQ(ts[4].sym, fs);
  EXPECT_EQ(ts[5].sym, ff);
  EXPECT_EQ(ts[6].sym, c);
  EXPECT_EQ(ts[9].str, "nothing");
}

TEST_F(Lexer, DotNameAfterAnObject) {
  // The dot must touch the names on both sides to give a DOT_NAME; with blanks around it, it
  // stands alone. The name is stored in small letters while its text keeps the capital.
  auto ts = lex("obj.Move(1) a . b\n");
  std::vector<int> want = {NEW_NAME, DOT_NAME, '(', FLOAT, ')', NEW_NAME, '.', NEW_NAME, '\n', 0};
  EXPECT_EQ(tokens(ts), want);
  EXPECT_EQ(ts[1].str, "move");
  EXPECT_EQ(ts[1].text, "Move");
}

TEST_F(Lexer, OtherCharactersStandForThemselves) {
  // The blanks matter: two slashes in a row, for instance, would start a comment.
  auto ts = lex("( ) [ ] , ; : * / \\ % ^ & | @\n");
  std::vector<int> want = {'(',  ')', '[', ']', ',', ';', ':',  '*', '/',
                           '\\', '%', '^', '&', '|', '@', '\n', 0};
  EXPECT_EQ(tokens(ts), want);
  EXPECT_EQ(ts[14].text, "@");
}

TEST_F(Lexer, LongWordsAndTokenTextsAreCut) {
  // The line reader hands out at most 1021 characters at a time, so that is
  // the longest word; its message text is cut to what currtok holds.
  std::string longWord(3000, 'q');
  auto ts = lex(longWord + " x\n");
  ASSERT_EQ(ts[0].token, NEW_NAME);
  EXPECT_EQ(ts[0].str, std::string(1021, 'q'));
  EXPECT_EQ(ts[0].text.size(), (size_t)CURRTOK_SIZE - 1);
  bool sawX = false;
  // The rest of the long word comes out as further words before x, so x is searched for and not
  // expected at a fixed index.
  for (const Tok &t : ts)
    if (t.token == NEW_NAME && t.str == "x") sawX = true;
  EXPECT_TRUE(sawX);
}

TEST_F(Lexer, StringGrowingAcrossLinesIsCutAtTheWordBuffer) {
  std::string part(900, 's');
  // The three parts and two line breaks make 2702 characters. What does not fit is dropped but
  // still read up to the closing quote, so the next token is y and not leftover text.
  auto ts = lex("\"" + part + "\n" + part + "\n" + part + "\" y\n");
  ASSERT_EQ(ts[0].token, STRING);
  EXPECT_EQ(ts[0].str.size(), (size_t)WORD_SIZE - 1);
  EXPECT_EQ(ts[0].str.substr(0, 901), part + "\n");
  ASSERT_GE(ts.size(), 2u);
  EXPECT_EQ(ts[1].token, NEW_NAME);
  EXPECT_EQ(ts[1].str, "y");
}

TEST_F(Lexer, NextTokenIsSepLooksAtTheRestOfTheLine) {
  openSource("a   \nb : c\nd e\n");
  EXPECT_EQ(yylex(), NEW_NAME);
  free(yylval.strValue);
  // The look ahead consumes nothing: the next yylex() still returns the separator itself.
  EXPECT_EQ(nextTokenIsSep(), 1);
  EXPECT_EQ(yylex(), '\n');
  EXPECT_EQ(yylex(), NEW_NAME);
  free(yylval.strValue);
  EXPECT_EQ(nextTokenIsSep(), 1);
  EXPECT_EQ(yylex(), ':');
  EXPECT_EQ(yylex(), NEW_NAME);
  free(yylval.strValue);
  EXPECT_EQ(yylex(), '\n');
  EXPECT_EQ(yylex(), NEW_NAME);
  free(yylval.strValue);
  EXPECT_EQ(nextTokenIsSep(), 0);
}

TEST_F(Lexer, YyerrorOnlySetsTheFlag) {
  testing::internal::CaptureStderr();
  // Nothing is printed for this text; a caller learns of the error through errFlag.
  yyerror("syntax error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(errFlag, 1);
}

}  // namespace
