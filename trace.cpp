// Source input: the line reader (line-end normalisation, the skipped "#"
// first line, the split of over-long lines), the include stack, zip
// includes, bound-program tags and the SourceCode record of every line read.
// Owns the reader globals of trace.h and a private index of the records by
// line id; records and recorded file names live until the process ends.
#include "trace.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "error.h"
#include "unzip.h"

IncludeData includeStack[MAX_INCLUDE_DEPTH];  // open files, innermost at includeTos
int includeTos = -1;
char *includeList[MAX_INCLUDE_FILES];  // name of each file number, for messages
int includeCount = 0;
FILE *inFile = nullptr;  // file being read now
int fileNum = 0;
int lineNum = 0;
char lineBuffer[LINE_BUFFER_SIZE];  // current line, NUL-terminated
int lineBufferPos = -1;             // last character handed out; -1: fetch a line
int eofFlag = 0;

SourceCode *lastSourceLink = nullptr;
int sourceLineCounter = 0;
int parseLineId = 0;

namespace {

// One read takes at most this many characters, so the line (with one more
// for a completed or added line end) and its terminator always fit the buffer.
constexpr int MAX_LINE_READ = LINE_BUFFER_SIZE - 3;
constexpr int TAG_SIZE = 18;

struct TraceState {
  bool ungotFirst;    // ungetChar stepped back before the first character
  SourceCode **byId;  // records indexed by line id
  int byIdSize;       // entries allocated in byId
};
TraceState traceState;

// Reads one line of the current file into lineBuffer: at most MAX_LINE_READ
// characters, stopping after a line feed.  A carriage return right after a
// line feed that does not end a CR LF pair belongs to this line, so files
// with LF CR line ends break lines where their line feeds are.
int readLine(FILE *f) {
  int n = 0;
  while (n < MAX_LINE_READ) {
    int c = getc(f);
    if (c == EOF) break;
    lineBuffer[n++] = (char)c;
    if (c == '\n') {
      if (n < 2 || lineBuffer[n - 2] != '\r') {
        int next = getc(f);
        if (next == '\r')
          lineBuffer[n++] = '\r';
        else if (next != EOF)
          ungetc(next, f);
      }
      break;
    }
  }
  // A line cut at the limit between its CR and LF keeps the pair together,
  // so the carriage return never reaches the lexer on its own.
  if (n == MAX_LINE_READ && lineBuffer[n - 1] == '\r') {
    int next = getc(f);
    if (next == '\n')
      lineBuffer[n++] = '\n';
    else if (next != EOF)
      ungetc(next, f);
  }
  lineBuffer[n] = '\0';
  return n;
}

// Fetches the next line to hand out, from the innermost open file, falling
// back to the including files as each one ends.  False at end of input.
bool fetchLine() {
  lineBufferPos = -1;
  traceState.ungotFirst = false;
  for (;;) {
    if (includeTos < 0 || !inFile) {
      lineBuffer[0] = '\0';
      eofFlag = 1;
      return false;
    }
    if (readLine(inFile) == 0) {
      popIncludeFile();
      continue;
    }
    fixEol();
    lineNum++;
    parseLineId = eAddSourceCode(fileNum, lineNum, lineBuffer);
    if (lineNum == 1 && lineBuffer[0] == '#') continue;  // interpreter line
    if (lineBuffer[0] == '\0') continue;                 // a line that was only a NUL byte
    return true;
  }
}

bool rememberRecord(SourceCode *record) {
  if (record->id >= traceState.byIdSize) {
    int size = traceState.byIdSize ? traceState.byIdSize * 2 : 1024;
    while (size <= record->id) size *= 2;
    void *grown = realloc(traceState.byId, sizeof(SourceCode *) * (size_t)size);
    if (!grown) return false;
    traceState.byId = (SourceCode **)grown;
    for (int i = traceState.byIdSize; i < size; i++) traceState.byId[i] = nullptr;
    traceState.byIdSize = size;
  }
  traceState.byId[record->id] = record;
  return true;
}

// Opens a file for reading under the name recorded for messages.
int openInclude(const char *recordedName, const char *openName, int offset) {
  if (includeTos >= 0) {
    includeStack[includeTos].lineNum = lineNum;
    includeStack[includeTos].fileNum = fileNum;
  }
  if (includeTos + 1 >= MAX_INCLUDE_DEPTH) {
    ePrintf(2, "Can't include %s, include stack depth of %d exceeded", recordedName,
            MAX_INCLUDE_DEPTH);
    return 0;
  }
  if (includeCount >= MAX_INCLUDE_FILES) {
    ePrintf(2, "Can't include %s, maximum number of include files is %d", recordedName,
            MAX_INCLUDE_FILES);
    return 0;
  }
  int number = includeCount;
  includeList[includeCount++] = eCopyString(recordedName);
  FILE *f = fopen(openName, "r");
  // A directory opens like a file but reads nothing: it is no source text.
  struct stat st;
  if (f && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    fclose(f);
    f = nullptr;
  }
  if (!f) {
    ePrintf(0, "Unable to open file %s\n", recordedName);
    return 0;
  }
  includeTos++;
  includeStack[includeTos] = IncludeData{f, number, 0};
  inFile = f;
  fileNum = number;
  lineNum = 0;
  if (offset != 0) fseek(f, offset, SEEK_SET);
  return 1;
}

}  // namespace

void resetSource() {
  for (int i = includeTos; i >= 0; i--)
    if (includeStack[i].handle) fclose(includeStack[i].handle);
  for (IncludeData &entry : includeStack) entry = IncludeData{nullptr, 0, 0};
  includeTos = -1;
  for (char *&name : includeList) {
    free(name);
    name = nullptr;
  }
  includeCount = 0;
  inFile = nullptr;
  fileNum = 0;
  lineNum = 0;
  lineBuffer[0] = '\0';
  lineBufferPos = -1;
  eofFlag = 0;
  for (SourceCode *r = lastSourceLink; r;) {
    SourceCode *older = r->prior;
    free(r->text);
    free(r);
    r = older;
  }
  lastSourceLink = nullptr;
  sourceLineCounter = 0;
  parseLineId = 0;
  free(traceState.byId);
  traceState = TraceState{};
}

int pushIncludeFile(const char *s, int offset) {
  if (!s) s = "";
  return openInclude(s, s, offset);
}

int pushZipIncludeFile(const char *zipfile, const char *s, int offset) {
  if (!zipfile || !s) return 0;
  // The member goes to a private directory, never to a guessable name in
  // the shared temporary directory; messages still name it as "/tmp/<member>".
  char *path = nullptr, *dir = nullptr;
  if (file_unzip_private(zipfile, s, &path, &dir) != 0) return 0;
  std::string recorded = std::string("/tmp/") + s;
  int result = openInclude(recorded.c_str(), path, offset);
  unzip_discard(path, dir);  // an open file stays readable after removal
  return result;
}

void popIncludeFile() {
  if (includeTos < 0) return;
  if (includeStack[includeTos].handle) fclose(includeStack[includeTos].handle);
  includeStack[includeTos] = IncludeData{nullptr, 0, 0};
  includeTos--;
  if (includeTos >= 0) {
    inFile = includeStack[includeTos].handle;
    fileNum = includeStack[includeTos].fileNum;
    lineNum = includeStack[includeTos].lineNum;
  } else {
    inFile = nullptr;
  }
}

void fixEol() {
  size_t n = strnlen(lineBuffer, LINE_BUFFER_SIZE - 1);
  lineBuffer[n] = '\0';
  if (n < 2) return;
  char a = lineBuffer[n - 2], b = lineBuffer[n - 1];
  if ((a == '\r' && b == '\n') || (a == '\n' && b == '\r')) {
    lineBuffer[n - 2] = '\n';
    lineBuffer[n - 1] = '\0';
  } else if (b != '\r' && b != '\n' && n + 1 < LINE_BUFFER_SIZE) {
    lineBuffer[n] = '\n';
    lineBuffer[n + 1] = '\0';
  }
}

int getChar() {
  if (eofFlag) return -1;
  // -1 asks for a new line, except right after ungetChar stepped back over
  // the first character of the line.
  bool needLine;
  if (lineBufferPos == -1)
    needLine = !traceState.ungotFirst;
  else
    needLine = lineBufferPos < -1 || lineBufferPos >= LINE_BUFFER_SIZE - 1 ||
               lineBuffer[lineBufferPos + 1] == '\0';
  if (needLine && !fetchLine()) return -1;  // a fetched line is never empty
  traceState.ungotFirst = false;
  return (unsigned char)lineBuffer[++lineBufferPos];
}

void ungetChar() {
  if (lineBufferPos < 0) return;
  if (lineBufferPos == 0) traceState.ungotFirst = true;
  lineBufferPos--;
}

int eAddSourceCode(int theFileNum, int theLineNum, const char *text) {
  int id = sourceLineCounter++;
  SourceCode *record = (SourceCode *)eMalloc(sizeof(SourceCode));
  if (!record) return id;
  record->text = eCopyString(text);
  if (!record->text) {
    free(record);
    return id;
  }
  record->id = id;
  record->fileNum = theFileNum;
  record->lineNum = theLineNum;
  record->prior = lastSourceLink;
  lastSourceLink = record;
  rememberRecord(record);
  return id;
}

SourceCode *eFindSource(int id) {
  if (id >= 0 && id < traceState.byIdSize && traceState.byId[id]) return traceState.byId[id];
  for (SourceCode *r = lastSourceLink; r; r = r->prior)  // records the index could not hold
    if (r->id == id) return r;
  return nullptr;
}

long findBind(const char *title) {
  if (!title) return 0;
  FILE *f = fopen(title, "rb");
  if (!f) {
    // Started through a search path, say: the file is treated as untagged
    // so the look-up of the program file next to it goes on.
    ePrintf(0, "Can't open file %s", title);
    return 0;
  }
  char tag[TAG_SIZE] = {0};
  bool read = fseek(f, -TAG_SIZE, SEEK_END) == 0 && fgets(tag, TAG_SIZE, f) != nullptr;
  fclose(f);
  if (!read || !strstr(tag, "bind")) return 0;

  const char *p = tag + 2;
  while (*p == ' ' || *p == '\t') p++;
  long offset = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    offset = offset * 10 + (*p - '0');
    if (offset > INT_MAX) offset = INT_MAX;  // no file this reader opens is larger
  }
  printf("tagoffset:%ld\n", offset);
  if (offset == 0) {
    ePrintf(0, "Tag in %s is corrupt %d", title, (int)offset);
    eShutdown(2);
  }
  return offset;
}
