// libFuzzer target for the zip reader.  The first input byte gives the
// length of the requested member name, which follows; the rest is the
// archive, read through a memory-backed file so no disk is touched.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "unzip.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The reader talks a lot on standard output; the fuzzer's own report goes
  // to standard error.
  if (!freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  size_t nameLength = data[0] % 64;
  if (size < 1 + nameLength) return 0;
  std::string name((const char *)data + 1, nameLength);
  name = name.c_str();  // the reader takes a C string
  const uint8_t *archive = data + 1 + nameLength;
  size_t archiveSize = size - 1 - nameLength;

  int fd = memfd_create("fuzz-zip", 0);
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < archiveSize) {
    ssize_t n = write(fd, archive + done, archiveSize - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  for (const char *request : {name.c_str(), "x.txt"}) {
    unsigned char *buf = nullptr;
    long length = 0;
    if (load_zipped_file(path.c_str(), request, &buf, &length) == 0) {
      // Touch every byte handed out: the sanitizer catches any that are not
      // the caller's.
      volatile unsigned sum = 0;
      for (long i = 0; i < length; i++) sum = sum + buf[i];
      free(buf);
    }
  }
  close(fd);
  return 0;
}
