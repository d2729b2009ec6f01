// Error reports, the allocation helpers and the memory-tracking list.
// Owns debug, nodebug, the error-description buffer and lastMemLink.  A
// report is written whole, never used as a format again, to standard error
// and to the error file; then the step debugger (when there is one) decides
// how the program goes on.
#include "error.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "VODizadad.h"
#include "trace.h"

int debug = 0;    // open the debugger before each statement
int nodebug = 0;  // --nodebug: never open the debugger

MemLink *lastMemLink = nullptr;  // tracked blocks, newest first

static struct {
  char description[512];  // the message of the first reports, for the debugger
} errorState;

void resetErrors() {
  debug = 0;
  error_type = 0;
  error_description = nullptr;
  errorState.description[0] = '\0';
}

// The arguments are measured through a copy, because vsnprintf uses up the list it is given and a
// long text needs ap for a second pass. A text of 511 characters fits the local buffer with its
// terminator; one of 512 is formatted again into 513 bytes, then cut back to 512. A formatting
// failure gives an empty text.
static std::string vformat(const char *fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  char small[512];
  int n = vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if ((size_t)n < sizeof small) return std::string(small, (size_t)n);
  std::string big((size_t)n + 1, '\0');
  vsnprintf(big.data(), big.size(), fmt, ap);
  big.resize((size_t)n);
  return big;
}

static void report(int errType, const char *fmt, va_list ap) {
  // Saved first, since the flush and the writes below may change errno before strerror reads it.
  int savedErrno = errno;
  fflush(stdout);
  fputs("\n", stderr);

  std::string text;
  const SourceCode *source = nullptr;
  if (errType == 0) {
    text = "Initialization error\n";
  } else if (errType == 1 || errType == 2) {
    extern int runLineId;
    int id = errType == 1 ? parseLineId : runLineId;
    source = eFindSource(id);
    if (source) {
      const char *name = source->fileNum >= 0 && source->fileNum < MAX_INCLUDE_FILES &&
                                 includeList[source->fileNum]
                             ? includeList[source->fileNum]
                             : "";
      char header[64];
      text = "File \"";
      text += name;
      snprintf(header, sizeof header, "\" , line %d\n", source->lineNum);
      text += header;
      text += errType == 1 ? "Syntax error: " : "Runtime error: ";
    } else {
      text = "Syntax error, source code lookup corrupted\n";
    }
  } else {
    text = "Unknown error type\n";
  }

  std::string message = vformat(fmt, ap);
  text += message;
  // A runtime report leaves error_type as it was, so while that is 0 each new report replaces the
  // description; once a syntax error sets it to 1, the description stays until resetErrors.
  // Messages over 511 characters are cut here, but not in the written report.
  if (error_type == 0) {
    snprintf(errorState.description, sizeof errorState.description, "%s", message.c_str());
    error_description = errorState.description;
  }
  // A format ending in a colon asks for the system's reason on the next line. The format is
  // tested, not the finished message, so an argument that ends in a colon does not trigger it.
  size_t fmtLen = strlen(fmt);
  if (fmtLen > 0 && fmt[fmtLen - 1] == ':') {
    text += "\n";
    text += strerror(savedErrno);
  }
  if (errType != 0) {
    text += "\n";
    text += source ? source->text : "<<Can't Find Source Line>>";
  }
  fwrite(text.data(), 1, text.size(), stderr);
  fflush(stderr);

  if (error_type == 2) {
    debug = 1;
  } else {
    // Mode "w" empties the file, so it holds only the latest report written here.
    if (FILE *f = fopen(ERROR_FILE, "w")) {
      fwrite(text.data(), 1, text.size(), f);
      fclose(f);
    }
    debug = 1;
    if (errType != 2) error_type = errType;
  }
  if (errType != 0) screendebug();
}

void ePrintf(int errType, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  report(errType, fmt, ap);
  va_end(ap);
}

void expected(const char *what) {
  extern char currtok[];
  ePrintf(1, "Parse error: expected %s, but got %s", what, currtok);
}

void *eMalloc(size_t size) {
  // Size 0 asks for one byte, so a null result can only mean failure. That null still reaches the
  // caller after the report.
  void *p = malloc(size ? size : 1);
  if (!p) ePrintf(2, "eMalloc: malloc of %zu bytes failed:", size);
  return p;
}

// Entry c holds the character c and its terminator; entry 0 is the empty text.
#define SHORT1(c) \
  { (char)(c), 0 }
#define SHORT4(c) SHORT1(c), SHORT1(c + 1), SHORT1(c + 2), SHORT1(c + 3)
#define SHORT16(c) SHORT4(c), SHORT4(c + 4), SHORT4(c + 8), SHORT4(c + 12)
#define SHORT64(c) SHORT16(c), SHORT16(c + 16), SHORT16(c + 32), SHORT16(c + 48)
const char shortTexts[256][2] = {SHORT64(0), SHORT64(64), SHORT64(128), SHORT64(192)};
#undef SHORT64
#undef SHORT16
#undef SHORT4
#undef SHORT1

void *eRealloc(void *block, size_t size) {
  if (isShortText(block)) {
    char *p = (char *)eMalloc(size);
    // Copies no more than the two bytes of a table entry, and fewer when the new block is smaller.
    if (p) memcpy(p, block, size < 2 ? size : 2);
    return p;
  }
  // On failure the old block is still allocated and still belongs to the caller.
  void *p = realloc(block, size ? size : 1);
  if (!p) ePrintf(2, "eRealloc: realloc of %zu bytes failed:", size);
  return p;
}

char *eCopyString(const char *text) {
  if (!text) text = "";
  size_t n = strlen(text) + 1;
  char *p = (char *)eMalloc(n);
  if (p) memcpy(p, text, n);
  return p;
}

void eFree(void *block) {
  // Null lies outside the table's address range and goes to free, which ignores it.
  if (!isShortText(block)) free(block);
}

void eShutdown(int level) {
  fflush(stdout);
  exit(level);
}

// ---- memory tracking, for hunting allocation faults ----

void eAddMemLinkDebug(void *start, size_t size) {
  MemLink *link = (MemLink *)malloc(sizeof(MemLink));
  if (!link) {
    ePrintf(2, "eMalloc: malloc of MemLink failed:");
    return;
  }
  link->start = (long)start;
  // The end is inclusive: 16 bytes at 1000 end at 1015. A block of size 0 ends before its start,
  // so lookupMemLink never matches it.
  link->end = (long)start + (long)size - 1;
  link->next = lastMemLink;
  lastMemLink = link;
}

void eRemoveMemLinkDebug(void *start) {
  // Walking the links' own addresses lets the head be unlinked like any other entry. Only a
  // block's start address matches, not one inside it.
  for (MemLink **p = &lastMemLink; *p; p = &(*p)->next) {
    if ((*p)->start == (long)start) {
      MemLink *dead = *p;
      *p = dead->next;
      free(dead);
      return;
    }
  }
  ePrintf(2, "eRemoveMemLink: memory address %p not in list", start);
}

MemLink *lookupMemLink(void *address) {
  long a = (long)address;
  for (MemLink *l = lastMemLink; l; l = l->next)
    if (a >= l->start && a <= l->end) return l;
  return nullptr;
}

void eMemTestDebug(const char *label, void *address) {
  if (address && !lookupMemLink(address))
    ePrintf(2, "eMemTest: %s: address %p not allocated", label, address);
}

void eFreeDebug(void *block) {
  if (block) free(block);
}

void freeMemLinksDebug() {
  while (lastMemLink) {
    MemLink *l = lastMemLink;
    // The head moves on before its link is freed, as the next pointer lies in that link.
    lastMemLink = l->next;
    free((void *)l->start);
    free(l);
  }
}
