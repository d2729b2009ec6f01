// The string routines behind the text built-ins: byte strings ended by a
// zero byte, C-locale character classes.  No state.  Results are new texts
// from davNewText (null only when memory ran out) unless said otherwise;
// positions outside a string are clamped, so nothing is read or written
// outside it.  (Named so that it never stands in for the C library's
// <strings.h> on the include path.)
#pragma once
#include <cstddef>

char *ucase(char *s);  // in place; returns s
char *lcase(char *s);  // in place; returns s
char *trim(const char *s);
char *ltrim(const char *s);
char *rtrim(const char *s);
char *reverse(const char *s);
char *left(const char *s, int n);
char *right(const char *s, int n);
// n characters from 1-based position p; n <= 0 means up to the end.
char *mid(const char *s, int p, int n);
// The bytes mid(s, p, n) takes: their count, the first at *start.
long long midRange(const char *s, int p, int n, long long *start);
// midRange for the first `length` bytes of a text, whatever follows them.
long long textRange(long long length, int p, int n, long long *start);
// 1-based position of f in s searching from 0-based offset, or 0.
int instr(int offset, const char *s, const char *f);
// instr over texts of known length (neither needs a terminator).
int textFind(int offset, const char *s, size_t length, const char *f, size_t flen);
// Searching backwards from offset; an offset <= 0 starts at the last character.
int rinstr(int offset, const char *s, const char *f);
// Places at or after offset where f begins, overlapping ones included.
int tally(int offset, const char *s, const char *f);
// s overwritten by r from offset on, keeping the length of s.
char *replace(int offset, const char *s, const char *r);
// Occurrences of f at or after offset replaced by w; inserted text is never rescanned.
char *replacesubstr(int offset, const char *s, const char *f, const char *w);
char *insert(const char *s, const char *t, int offset);
char *string(int n, const char *s);
char *space(int n);
int len(const char *s);
int asc(const char *s);
// strtod, then truncated toward zero to 32 bits (saturating; NaN gives 0).
int val(const char *s);
