// Zip archive reader: locates the end-of-central-directory record, walks the
// whole central directory for the requested member and returns its stored or
// inflated bytes.  Owns the reader's working storage (one set for all calls,
// so calls must not overlap).  Never depends on the interpreter: every
// diagnostic goes to standard output and failure shows only in the result.
#include "unzip.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t READ_BUFFER_SIZE = 4096;
constexpr size_t EOCD_SIZE = 22;
constexpr size_t CENTRAL_ENTRY_SIZE = 46;
constexpr size_t LOCAL_HEADER_SIZE = 30;
// DEFLATE cannot expand a byte of input into more than 1032 bytes of output:
// a member declaring more than that is damaged, and is refused before its
// output buffer is allocated.
constexpr uint64_t MAX_DEFLATE_RATIO = 1032;

struct ZipState {
  unsigned char readBuffer[READ_BUFFER_SIZE];  // archive tail, then local header
  long archiveLength;
  unsigned char *directory;  // the whole central directory
  unsigned char *input;      // compressed bytes of the member
  unsigned char *output;     // inflated bytes of the member
  unsigned char *window;     // the inflater's 32 KiB sliding window
};
ZipState zipState;

unsigned get16(const unsigned char *p) { return (unsigned)p[0] | (unsigned)p[1] << 8; }
uint32_t get32(const unsigned char *p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

char upperC(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

std::string upperCopy(const char *text, size_t n) {
  std::string s(text, n);
  for (char &c : s) c = upperC(c);
  return s;
}

// Full-path match, or (for a file entry) a match of its last component.
bool nameMatches(const std::string &entry, const std::string &request) {
  if (entry == request) return true;
  if (entry.empty() || entry.back() == '/') return false;
  size_t slash = entry.rfind('/');
  if (slash == std::string::npos) return false;
  return entry.compare(slash + 1, std::string::npos, request) == 0;
}

void releaseWork() {
  free(zipState.directory);
  free(zipState.input);
  free(zipState.output);
  free(zipState.window);
  zipState.directory = zipState.input = zipState.output = zipState.window = nullptr;
}

struct Eocd {
  unsigned thisDisk, dirDisk, entriesHere, totalEntries;
  uint32_t dirSize, dirOffset;
};

// Reads the archive tail and finds the last end record in it.  0, 1 (no
// record) or -1, with the messages printed.
int readEndRecord(FILE *f, Eocd *e) {
  size_t tail = zipState.archiveLength < (long)READ_BUFFER_SIZE ? (size_t)zipState.archiveLength
                                                                : READ_BUFFER_SIZE;
  if (fseek(f, zipState.archiveLength - (long)tail, SEEK_SET) != 0) {
    printf("Error in zipfile: fseek failed");
    printf("Error reading 'end of central directory'");
    return -1;
  }
  if (fread(zipState.readBuffer, 1, tail, f) != tail) {
    printf("Error in zipfile: couldn't read %d bytes from end of file\n", (int)tail);
    printf("Error reading 'end of central directory'");
    return -1;
  }
  const unsigned char *b = zipState.readBuffer;
  for (long i = (long)tail - (long)EOCD_SIZE; i >= 0; i--) {
    const unsigned char *p = b + i;
    if (p[0] == 0x50 && p[1] == 0x4B && p[2] == 0x05 && p[3] == 0x06) {
      e->thisDisk = get16(p + 4);
      e->dirDisk = get16(p + 6);
      e->entriesHere = get16(p + 8);
      e->totalEntries = get16(p + 10);
      e->dirSize = get32(p + 12);
      e->dirOffset = get32(p + 16);
      return 0;
    }
  }
  printf("Error in zipfile: couldn't find 'end of central dir' signature");
  printf("Error reading 'end of central directory'");
  return 1;
}

// Reads the member whose local header starts at offset.  0 with the result
// in zipState.output or zipState.input, or -1 with the messages printed.
int readMember(FILE *f, uint32_t offset, unsigned char **result, long *resultLength) {
  long avail = zipState.archiveLength - (long)offset;
  size_t want = avail <= 0 ? 0 : avail < (long)READ_BUFFER_SIZE ? (size_t)avail : READ_BUFFER_SIZE;
  if (fseek(f, (long)offset, SEEK_SET) != 0) {
    printf("Error in zipfile: couldn't fseek to local file header");
    printf("Error reading 'local file header'");
    return -1;
  }
  size_t got = fread(zipState.readBuffer, 1, want, f);
  if (got != want || got < LOCAL_HEADER_SIZE) {
    printf("Error in zipfile: couldn't read %d bytes from local file header",
           (int)(want < LOCAL_HEADER_SIZE ? LOCAL_HEADER_SIZE : want));
    printf("Error reading 'local file header'");
    return -1;
  }
  const unsigned char *h = zipState.readBuffer;
  unsigned method = get16(h + 8);
  uint32_t compressed = get32(h + 18);
  uint32_t uncompressed = get32(h + 22);
  uint64_t dataStart = (uint64_t)offset + LOCAL_HEADER_SIZE + get16(h + 26) + get16(h + 28);
  if (method != 0 && method != 8) return -1;
  const char *failSuffix =
      method == 0 ? "Couldn't extract uncompressed file" : "Could not create input buffer";

  // Sizes come from the archive: a member that claims more bytes than the
  // file holds is refused before anything that large is allocated.
  if (dataStart + compressed > (uint64_t)zipState.archiveLength) {
    printf("Error in zipfile: couldn't read %d bytes of compressed data\n", (int)compressed);
    printf("%s", failSuffix);
    return -1;
  }
  zipState.input = (unsigned char *)malloc(compressed ? compressed : 1);
  if (!zipState.input) {
    printf("Couldn't allocate %d bytes for input buffer\n", (int)compressed);
    printf("%s", failSuffix);
    return -1;
  }
  if (fseek(f, (long)dataStart, SEEK_SET) != 0) {
    printf("Error reading zipfile: fseek to compressed data failed");
    printf("%s", failSuffix);
    return -1;
  }
  if (fread(zipState.input, 1, compressed, f) != compressed) {
    printf("Error in zipfile: couldn't read %d bytes of compressed data\n", (int)compressed);
    printf("%s", failSuffix);
    return -1;
  }

  if (method == 0) {
    // The stored bytes are the contents; a declared size past them would
    // hand out memory the archive never filled.
    if (uncompressed > compressed) {
      printf("Error in zipfile: couldn't read %d bytes of compressed data\n", (int)uncompressed);
      printf("%s", failSuffix);
      return -1;
    }
    *result = zipState.input;
    *resultLength = (long)uncompressed;
    zipState.input = nullptr;
    return 0;
  }

  if ((uint64_t)uncompressed > ((uint64_t)compressed + 1) * MAX_DEFLATE_RATIO) {
    printf("Error inflating compressed file: %d", Z_DATA_ERROR);
    return -1;
  }
  zipState.output = (unsigned char *)malloc(uncompressed ? uncompressed : 1);
  if (!zipState.output) {
    printf("Couldn't allocate %d bytes for output buffer\n", (int)uncompressed);
    return -1;
  }
  zipState.window = (unsigned char *)malloc(INFLATE_WINDOW_SIZE);
  if (!zipState.window) {
    printf("Could not create 32K sliding window");
    return -1;
  }
  int rc =
      inflate_member(zipState.input, compressed, zipState.output, uncompressed, zipState.window);
  if (rc != 0) {
    printf("Error inflating compressed file: %d", rc);
    return -1;
  }
  *result = zipState.output;
  *resultLength = (long)uncompressed;
  zipState.output = nullptr;
  return 0;
}

int findAndRead(FILE *f, const char *zipfile, const char *filename, unsigned char **buf,
                long *length) {
  if (fseek(f, 0, SEEK_END) != 0 || (zipState.archiveLength = ftell(f)) < 0) {
    printf("Error in zipfile: get_file_length() failed");
    return -1;
  }
  Eocd e;
  int rc = readEndRecord(f, &e);
  if (rc != 0) return rc;
  if (e.dirDisk != e.thisDisk || e.entriesHere != e.totalEntries || e.totalEntries == 0) {
    printf("Unsupported zipfile: zipfile cannot span disks");
    return -1;
  }
  std::string request = upperCopy(filename, strlen(filename));

  // The whole directory is read, however long: members past its first
  // 4096 bytes are found as well.
  if ((uint64_t)e.dirOffset + e.dirSize > (uint64_t)zipState.archiveLength) {
    printf("Error in zipfile: couldn't read %d bytes from central directory\n", (int)e.dirSize);
    printf("Could not find %s in zipfile %s\n", request.c_str(), zipfile);
    return -1;
  }
  if (fseek(f, (long)e.dirOffset, SEEK_SET) != 0) {
    printf("Error in zipfile: couldn't fseek to start of central directory");
    printf("Could not find %s in zipfile %s\n", request.c_str(), zipfile);
    return -1;
  }
  size_t dirLength = e.dirSize;
  zipState.directory = (unsigned char *)malloc(dirLength ? dirLength : 1);
  if (!zipState.directory || fread(zipState.directory, 1, dirLength, f) != dirLength) {
    printf("Error in zipfile: couldn't read %d bytes from central directory\n", (int)e.dirSize);
    printf("Could not find %s in zipfile %s\n", request.c_str(), zipfile);
    return -1;
  }

  size_t pos = 0;
  for (unsigned n = 0; n < e.totalEntries; n++) {
    if (pos + CENTRAL_ENTRY_SIZE > dirLength) break;  // the directory ends before its count
    const unsigned char *c = zipState.directory + pos;
    unsigned nameLength = get16(c + 28);
    size_t next = pos + CENTRAL_ENTRY_SIZE + nameLength + get16(c + 30) + get16(c + 32);
    if (pos + CENTRAL_ENTRY_SIZE + nameLength > dirLength) break;
    std::string entry = upperCopy((const char *)c + CENTRAL_ENTRY_SIZE, nameLength);
    pos = next;
    if (!nameMatches(entry, request)) continue;

    unsigned version = c[6], system = c[7], method = get16(c + 10);
    bool usable = true;
    if (method != 0 && method != 8) {
      printf("Error in zipfile: compression method for file %s unsupported.\n", request.c_str());
      printf("Method: $%04x  must be $0000 (Stored) or $0008 (Deflated)\n", method);
      usable = false;
    }
    if (version > 0x14) {
      printf("Error in zipfile: version for file %s too new.\n", request.c_str());
      printf("Version: $%02x must be $14 or less\n", version);
      usable = false;
    }
    if (system != 0) {
      printf("Error in zipfile: OS for file %s not supported.\n", request.c_str());
      printf("OS: $%02x must be $00\n", system);
      usable = false;
    }
    if (get16(c + 34) != e.thisDisk) {
      printf("Error in zipfile: zipfile cannot span disks");
      continue;
    }
    if (!usable) continue;
    return readMember(f, get32(c + 42), buf, length);
  }
  printf("Could not find %s in zipfile %s\n", request.c_str(), zipfile);
  return -1;
}

// A name is used only below the target directory: never absolute, never
// with a ".." component.
bool staysInside(const char *name) {
  if (!name[0] || name[0] == '/') return false;
  for (const char *p = name; *p;) {
    const char *end = strchr(p, '/');
    size_t n = end ? (size_t)(end - p) : strlen(p);
    if (n == 2 && p[0] == '.' && p[1] == '.') return false;
    if (!end) break;
    p = end + 1;
  }
  return true;
}

// Creates the directories of name below dir; an existing component must be
// a real directory (a planted link is not followed).
bool makeParents(const std::string &dir, const char *name) {
  for (const char *p = strchr(name, '/'); p; p = strchr(p + 1, '/')) {
    std::string part = dir + "/" + std::string(name, (size_t)(p - name));
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (lstat(part.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
  }
  return true;
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *) {
  remove(path);
  return 0;
}

char *heapCopy(const std::string &s) {
  char *p = (char *)malloc(s.size() + 1);
  if (p) memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

}  // namespace

void unzip_reset() {
  releaseWork();
  zipState.archiveLength = 0;
}

int load_zipped_file(const char *zipfile, const char *filename, unsigned char **buf, long *length) {
  if (!zipfile || !filename || !buf || !length) return -1;
  FILE *f = fopen(zipfile, "rb");
  if (!f) {
    printf("Could not open zipfile %s\n", zipfile);
    return -1;
  }
  int rc = findAndRead(f, zipfile, filename, buf, length);
  fclose(f);
  releaseWork();
  return rc;
}

int file_unzip(const char *zipfile, const char *filename, const char *dir) {
  if (!zipfile || !filename || !dir) return -1;
  if (!staysInside(filename)) {
    printf("Error in zipfile: member name %s would leave the directory %s\n", filename, dir);
    return -1;
  }
  unsigned char *data = nullptr;
  long length = 0;
  if (load_zipped_file(zipfile, filename, &data, &length) != 0) {
    printf("VODizadad error: file not found  %s\n", filename);
    return -1;
  }
  std::string target = std::string(dir) + "/" + filename;
  int rc = -1;
  if (makeParents(dir, filename)) {
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      size_t done = 0;
      while (done < (size_t)length) {
        ssize_t n = write(fd, data + done, (size_t)length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) break;
        done += (size_t)n;
      }
      int closed = close(fd);
      if (closed == 0 && done == (size_t)length) rc = 0;
    }
  }
  // A name too long for the file system, a full disk: the member was read
  // but cannot be written, and the caller only sees -1.
  if (rc != 0) printf("Error in zipfile: could not write %s: %s\n", filename, strerror(errno));
  free(data);
  return rc;
}

int file_unzip_private(const char *zipfile, const char *filename, char **path, char **dir) {
  const char *base = getenv("TMPDIR");
  if (!base || base[0] != '/') base = "/tmp";
  std::string pattern = std::string(base) + "/ombrel-zip-XXXXXX";
  char *made = heapCopy(pattern);
  if (!made) return -1;
  if (!mkdtemp(made)) {
    printf("Error in zipfile: could not create a private directory in %s\n", base);
    free(made);
    return -1;
  }
  if (file_unzip(zipfile, filename, made) != 0) {
    unzip_discard(nullptr, made);
    return -1;
  }
  char *full = heapCopy(std::string(made) + "/" + filename);
  if (!full) {
    unzip_discard(nullptr, made);
    return -1;
  }
  *path = full;
  *dir = made;
  return 0;
}

void unzip_discard(char *path, char *dir) {
  // Physical walk, deepest first: links inside are removed, never followed.
  if (dir) nftw(dir, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  free(path);
  free(dir);
}
