// libFuzzer target for the line reader: the input is a program file (with
// every line-end form, long lines, NUL and high bytes); it is read to the
// end with steps back sprinkled in, then every line record is looked up.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int fd = memfd_create("fuzz-reader", 0);
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  resetSource();
  if (pushIncludeFile(path.c_str(), 0)) {
    unsigned step = 0;
    for (int c; (c = getChar()) != -1;) {
      if (c < -1 || c > 255) __builtin_trap();
      // Step back now and then, as the lexer does when it reads ahead.
      if ((++step + (unsigned)c) % 7 == 0) {
        ungetChar();
        if (getChar() != c) __builtin_trap();
      }
    }
    for (int id = 0; id < sourceLineCounter; id++) {
      SourceCode *r = eFindSource(id);
      if (!r || r->id != id) __builtin_trap();
      std::string text = r->text;
      if (text.size() > LINE_BUFFER_SIZE - 2) __builtin_trap();
    }
  }
  resetSource();
  close(fd);
  return 0;
}
