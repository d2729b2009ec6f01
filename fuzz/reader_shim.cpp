// Stand-ins for the error unit, so the line reader can be fuzzed on its own:
// reports are formatted (to catch bad arguments) and dropped.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void ePrintf(int, const char *fmt, ...) {
  char text[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
}
void *eMalloc(size_t size) { return malloc(size ? size : 1); }
char *eCopyString(const char *text) { return strdup(text ? text : ""); }
void eFree(void *block) { free(block); }
[[noreturn]] void eShutdown(int level) { exit(level); }
