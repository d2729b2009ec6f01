// The general library's host links: the report sink and the text allocator
// that the wrappers install (DAVarivaz.h).  Owns davReport and davAlloc.
#include "DAVarivaz.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

DavReport davReport = nullptr;  // run-time report sink; null: standard error
DavAlloc davAlloc = nullptr;    // result-text allocator; null: malloc

void davError(const char *fmt, ...) {
  char small[1024];
  va_list ap;
  va_start(ap, fmt);
  va_list again;
  va_copy(again, ap);
  int n = vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  char *text = small;
  char *big = nullptr;
  if (n >= (int)sizeof small) {
    // A long message is kept whole rather than cut at the buffer's end.
    big = (char *)malloc((size_t)n + 1);
    if (big) {
      vsnprintf(big, (size_t)n + 1, fmt, again);
      text = big;
    }
  }
  va_end(again);
  if (n < 0) small[0] = '\0';
  if (davReport)
    davReport(text);
  else
    fprintf(stderr, "\n%s", text);
  free(big);
}

char *davNewText(size_t bytes) {
  void *p = davAlloc ? davAlloc(bytes ? bytes : 1) : malloc(bytes ? bytes : 1);
  return (char *)p;
}

char *davCopyText(const char *text) {
  if (!text) text = "";
  size_t n = strlen(text) + 1;
  char *p = davNewText(n);
  if (p) memcpy(p, text, n);
  return p;
}
