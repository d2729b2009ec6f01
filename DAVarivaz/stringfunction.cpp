// The string routines of the text built-ins.  No state: every routine works
// on the texts it is given and hands back a new text or a number.  Lengths
// are measured once and every offset is clamped into 0..length first.
#include "stringfunction.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DAVarivaz.h"

// C-locale white space: space, \t, \n, \v, \f, \r.
static inline bool white(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A new text holding n bytes of from.
static char *piece(const char *from, size_t n) {
  char *out = davNewText(n + 1);
  if (!out) return nullptr;
  memcpy(out, from, n);
  out[n] = '\0';
  return out;
}

static inline size_t clampOffset(long long offset, size_t length) {
  if (offset < 0) return 0;
  if ((unsigned long long)offset > length) return length;
  return (size_t)offset;
}

char *ucase(char *s) {
  if (!s) return s;
  for (unsigned char *p = (unsigned char *)s; *p; p++)
    if (*p >= 'a' && *p <= 'z') *p = (unsigned char)toupper(*p);
  return s;
}

char *lcase(char *s) {
  if (!s) return s;
  for (unsigned char *p = (unsigned char *)s; *p; p++)
    if (*p >= 'A' && *p <= 'Z') *p = (unsigned char)tolower(*p);
  return s;
}

char *ltrim(const char *s) {
  if (!s) s = "";
  while (white((unsigned char)*s)) s++;
  return davCopyText(s);
}

char *rtrim(const char *s) {
  if (!s) s = "";
  size_t n = strlen(s);
  while (n > 0 && white((unsigned char)s[n - 1])) n--;
  return piece(s, n);
}

char *trim(const char *s) {
  if (!s) s = "";
  size_t n = strlen(s);
  while (n > 0 && white((unsigned char)s[n - 1])) n--;
  size_t start = 0;
  while (start < n && white((unsigned char)s[start])) start++;
  return piece(s + start, n - start);
}

char *reverse(const char *s) {
  if (!s) s = "";
  size_t n = strlen(s);
  char *out = davNewText(n + 1);
  if (!out) return nullptr;
  for (size_t i = 0; i < n; i++) out[i] = s[n - 1 - i];
  out[n] = '\0';
  return out;
}

char *left(const char *s, int n) {
  if (!s) s = "";
  size_t length = strlen(s);
  if (n <= 0) return piece(s, 0);
  return piece(s, (size_t)n >= length ? length : (size_t)n);
}

char *right(const char *s, int n) {
  if (!s) s = "";
  size_t length = strlen(s);
  if (n < 1) return piece(s, 0);
  if ((size_t)n >= length) return piece(s, length);
  return piece(s + length - (size_t)n, (size_t)n);
}

long long midRange(const char *s, int p, int n, long long *start) {
  *start = 0;
  if (!s || p < 1) return 0;
  // With a count, nothing past the last byte taken needs to be measured.
  long long length =
      n > 0 ? (long long)strnlen(s, (size_t)p - 1 + (size_t)n) : (long long)strlen(s);
  return textRange(length, p, n, start);
}

// A length cut short at the last byte taken (as midRange measures) gives the
// same range as the whole length: p lies past either exactly when it lies
// past both, and the count stops at the end of both alike.
long long textRange(long long length, int p, int n, long long *start) {
  *start = 0;
  if (p < 1 || p > length) return 0;
  long long count = n <= 0 ? length - p + 1 : n;
  long long rest = length - (p - 1);
  if (count > rest) count = rest;  // stop at the end of s
  *start = p - 1;
  return count;
}

char *mid(const char *s, int p, int n) {
  if (!s) s = "";
  long long start;
  long long count = midRange(s, p, n, &start);
  return piece(s + start, (size_t)count);
}

int instr(int offset, const char *s, const char *f) {
  if (!s || !f) return 0;
  return textFind(offset, s, strlen(s), f, strlen(f));
}

// A match must lie wholly inside s: strncmp stops at s's terminator.
int textFind(int offset, const char *s, size_t length, const char *f, size_t flen) {
  if (length == 0 || flen == 0 || flen > length) return 0;
  size_t last = length - flen;  // the last start a match fits at
  for (size_t i = clampOffset(offset, length); i <= last;) {
    const char *at = (const char *)memchr(s + i, f[0], last - i + 1);
    if (!at) return 0;
    i = (size_t)(at - s);
    if (memcmp(at + 1, f + 1, flen - 1) == 0) return (int)(i + 1);
    i++;
  }
  return 0;
}

int rinstr(int offset, const char *s, const char *f) {
  if (!s || !f || !*s || !*f) return 0;
  size_t length = strlen(s), flen = strlen(f);
  // A start at or before the first character, or past the last, searches from the end.
  size_t i = (offset <= 0 || (size_t)offset >= length) ? length - 1 : (size_t)offset;
  for (;; i--) {
    if (strncmp(s + i, f, flen) == 0) return (int)(i + 1);
    if (i == 0) break;
  }
  return 0;
}

int tally(int offset, const char *s, const char *f) {
  if (!s) s = "";
  if (!f) f = "";
  size_t length = strlen(s), flen = strlen(f);
  int count = 0;
  for (size_t i = clampOffset(offset, length); i < length; i++)
    if (strncmp(s + i, f, flen) == 0) count++;
  return count;
}

char *replace(int offset, const char *s, const char *r) {
  if (!s) s = "";
  if (!r) r = "";
  size_t length = strlen(s);
  char *out = piece(s, length);
  if (!out) return nullptr;
  size_t at = clampOffset(offset, length);
  for (size_t j = 0; r[j] && at + j < length; j++) out[at + j] = r[j];
  return out;
}

// Scanning the original text gives the same result as rescanning the text
// being built, because a replacement resumes right after what it inserted.
// An empty f matches before every character from the offset on; after each
// such match the scan steps over that character, so it cannot match forever.
static size_t replaceScan(size_t start, const char *s, size_t length, const char *f, size_t flen,
                          const char *w, size_t wlen, char *out) {
  size_t n = 0;
  auto put = [&](const char *from, size_t count) {
    if (out) memcpy(out + n, from, count);
    n += count;
  };
  put(s, start);
  size_t i = start;
  while (i < length) {
    if (flen == 0) {
      put(w, wlen);
      put(s + i, 1);
      i++;
    } else if (strncmp(s + i, f, flen) == 0) {
      put(w, wlen);
      i += flen;
    } else {
      put(s + i, 1);
      i++;
    }
  }
  return n;
}

char *replacesubstr(int offset, const char *s, const char *f, const char *w) {
  if (!s) s = "";
  if (!f) f = "";
  if (!w) w = "";
  size_t length = strlen(s), flen = strlen(f), wlen = strlen(w);
  size_t start = clampOffset(offset, length);
  size_t total = replaceScan(start, s, length, f, flen, w, wlen, nullptr);
  char *out = davNewText(total + 1);
  if (!out) return nullptr;
  replaceScan(start, s, length, f, flen, w, wlen, out);
  out[total] = '\0';
  return out;
}

char *insert(const char *s, const char *t, int offset) {
  if (!s) s = "";
  if (!t) t = "";
  size_t length = strlen(s), tlen = strlen(t);
  size_t at = clampOffset(offset, length);
  char *out = davNewText(length + tlen + 1);
  if (!out) return nullptr;
  memcpy(out, s, at);
  memcpy(out + at, t, tlen);
  memcpy(out + at + tlen, s + at, length - at + 1);
  return out;
}

char *string(int n, const char *s) {
  if (!s) s = "";
  size_t slen = strlen(s);
  if (n < 1 || slen == 0) return piece(s, 0);
  size_t total;
  if (__builtin_mul_overflow((size_t)n, slen, &total) || total == (size_t)-1) return nullptr;
  char *out = davNewText(total + 1);
  if (!out) return nullptr;
  for (int k = 0; k < n; k++) memcpy(out + (size_t)k * slen, s, slen);
  out[total] = '\0';
  return out;
}

char *space(int n) {
  size_t count = n < 0 ? 0 : (size_t)n;
  char *out = davNewText(count + 1);
  if (!out) return nullptr;
  memset(out, ' ', count);
  out[count] = '\0';
  return out;
}

int len(const char *s) { return s ? (int)strlen(s) : 0; }

int asc(const char *s) { return s ? (unsigned char)s[0] : 0; }

int val(const char *s) {
  double v = strtod(s ? s : "", nullptr);
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return (int)v;
}
