// Source input: the line reader with line-end normalisation, the include
// stack, zip includes, bound programs, and the SourceCode records that keep
// every line read for messages and the step debugger.
#pragma once
#include <cstdio>

struct SourceCode {
  int id;
  int fileNum;
  int lineNum;
  char *text;  // owned; ends with its line feed
  SourceCode *prior;
};

struct IncludeData {
  FILE *handle;
  int fileNum;
  int lineNum;
};

constexpr int MAX_INCLUDE_DEPTH = 16;
constexpr int MAX_INCLUDE_FILES = 32;
constexpr int LINE_BUFFER_SIZE = 1024;

extern IncludeData includeStack[MAX_INCLUDE_DEPTH];  // open files, innermost on top
extern int includeTos;                               // -1 before the first file
extern char *includeList[MAX_INCLUDE_FILES];         // name of each file number
extern int includeCount;
extern FILE *inFile;
extern int fileNum;
extern int lineNum;
extern char lineBuffer[LINE_BUFFER_SIZE];
extern int lineBufferPos;
extern int eofFlag;

extern SourceCode *lastSourceLink;  // newest line record
extern int sourceLineCounter;       // next line id
extern int parseLineId;             // id of the line the parser last read

int pushIncludeFile(const char *s, int offset);
int pushZipIncludeFile(const char *zipfile, const char *s, int offset);
int getChar();
void ungetChar();
void popIncludeFile();
void fixEol();
int eAddSourceCode(int theFileNum, int theLineNum, const char *text);
SourceCode *eFindSource(int id);
long findBind(const char *title);

// Close every file and forget every record (tests).
void resetSource();
