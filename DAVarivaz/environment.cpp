// Environment variables, the shell, the calendar texts and the processor
// clock for the program built-ins.  No state.
#include "environment.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

const char *environmentget(const char *name) {
  const char *value = name ? getenv(name) : nullptr;
  return value ? value : "";
}

int environmentset(const char *name, const char *value) {
  return setenv(name ? name : "", value ? value : "", 1);
}

void shellrun(const char *command) {
  fflush(stdout);  // what the program printed comes before the command's output
  fflush(stderr);
  int status = system(command ? command : "");
  (void)status;
}

static bool localNow(struct tm *out) {
  time_t now = time(nullptr);
  return localtime_r(&now, out) != nullptr;
}

void datetext(char *out, int size) {
  if (!out || size < 1) return;
  struct tm t = {};
  localNow(&t);
  snprintf(out, (size_t)size, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
}

void timetext(char *out, int size) {
  if (!out || size < 1) return;
  struct tm t = {};
  localNow(&t);
  snprintf(out, (size_t)size, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

long tickcount() { return (long)(clock() / 826); }
