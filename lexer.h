// The lexer: turns the line reader's characters into the grammar's tokens,
// classifying each word against the symbol table at the moment it is read.
// Owns word/wordPos (the literal or word being read), currtok (the current
// token's text for messages) and errFlag (a syntax error has been met).
#pragma once

constexpr int WORD_SIZE = 1024;    // longest word or literal kept (with terminator)
constexpr int CURRTOK_SIZE = 256;  // longest token text kept for messages

extern char word[WORD_SIZE];
extern int wordPos;
extern char currtok[CURRTOK_SIZE];
extern int errFlag;  // set by yyerror on the first syntax error; never cleared

int yylex();
int identifyWord();
int nextTokenIsSep();
void yyerror(const char *message);

int isNonBreakingChar(int c);
void lexIdentifier(int c);
void lexString();
void lexDigits();
void lexHexDigits();

// Number of tokens handed out so far (tells the parser whether the token at
// hand is still the one that followed some earlier construct).
long lexTokenCount();
// Number of the last RETURN or CLOSE token (0 before the first): after those
// words a whole array cannot stand.
long lexGuardIndex();

// Drop what is left of the current line (error recovery resumes on the next).
void lexSkipLine();

// Forget the lexer's state (tests).
void resetLexer();
