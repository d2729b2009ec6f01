// The numbered file handles used by the file statements and built-ins, and
// the whole-file operations.  Owns fileHandles and fileMode.  Every handle
// routine checks the number (and, where it matters, the mode) and reports
// through davError; after a report it only goes on where going on is safe.
#include "file.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "DAVarivaz.h"

extern char **environ;

FILE *fileHandles[FILE_HANDLES];  // slot k - 1: the stream of handle k, null when free
int fileMode[FILE_HANDLES];       // mode of each handle (FileModeKind)

void resetFiles() {
  fileCloseAll();
  for (int &m : fileMode) m = FILE_INPUT;
}

// The number must name one of the 16 handles.
static bool goodNumber(int handle) {
  if (handle < 1 || handle > FILE_HANDLES) {
    davError("bad file number #%d", handle);
    return false;
  }
  return true;
}

// The stream of an open handle, or null after the report.
static FILE *openHandle(int handle) {
  if (!goodNumber(handle)) return nullptr;
  FILE *f = fileHandles[handle - 1];
  if (!f) davError("file #%d is not open", handle);
  return f;
}

static void needInput(int handle) {
  if (fileMode[handle - 1] != FILE_INPUT) davError("Bad file mode");
}

int fileOpen(const char *name, int mode, int handle) {
  if (!goodNumber(handle)) return -1;
  if (fileHandles[handle - 1]) {
    // The new open goes ahead after the report; the stream open there is
    // closed first so that its buffered output reaches the file and the
    // stream is not orphaned.
    davError("file #%d is already open", handle);
    fclose(fileHandles[handle - 1]);
    fileHandles[handle - 1] = nullptr;
  }
  fileMode[handle - 1] = mode;
  const char *how;
  switch (mode) {
    case FILE_INPUT:
      how = "rb";
      break;
    case FILE_OUTPUT:
      how = "wb";
      break;
    case FILE_APPEND:
      how = "ab";
      break;
    default:
      davError("fileOpen: unknown file mode");
      return -1;
  }
  FILE *f = fopen(name ? name : "", how);
  if (!f) {
    davError("fileOpen: Error opening file #%d", handle);
    return -1;
  }
  fileHandles[handle - 1] = f;
  return 0;
}

int fileClose(int handle) {
  if (!goodNumber(handle)) return -1;
  FILE *f = fileHandles[handle - 1];
  if (!f) return 0;
  fileHandles[handle - 1] = nullptr;  // the handle is free even when the close fails
  if (fclose(f) != 0) {
    davError("fileClose: Error closing file #%d", handle);
    return -1;
  }
  return 0;
}

void fileCloseAll() {
  for (int h = 1; h <= FILE_HANDLES; h++) fileClose(h);
}

int filePrintString(int handle, const char *text) {
  FILE *f = openHandle(handle);
  if (!f) return -1;
  int mode = fileMode[handle - 1];
  if (mode == FILE_INPUT) {
    davError("Bad file mode: file #%d is Input, not Output or Append", handle);
  } else if (mode != FILE_OUTPUT && mode != FILE_APPEND) {
    davError("filePrintString: unknown file mode");
  }
  if (fputs(text ? text : "", f) == EOF) {
    davError("filePrintString: error writing to file #d");
    return -1;
  }
  return 0;
}

char *fileLineInput(int handle) {
  FILE *f = openHandle(handle);
  if (!f) return davCopyText("");
  if (fileMode[handle - 1] != FILE_INPUT) davError("File #d is not open for Input");
  char buffer[FILE_LINE_BUFFER];
  // At most 1022 bytes per piece: a longer line comes back over several calls.
  if (!fgets(buffer, FILE_LINE_BUFFER - 1, f)) return davCopyText("");
  size_t n = strlen(buffer);
  if (n > 0 && buffer[n - 1] == '\n') buffer[n - 1] = '\0';
  return davCopyText(buffer);
}

int fileEof(int handle) {
  FILE *f = openHandle(handle);
  if (!f) return 0;
  if (fgetc(f) == EOF) {
    clearerr(f);  // the test must not leave the stream marked as failed
    return 1;
  }
  fseek(f, -1L, SEEK_CUR);
  return 0;
}

int filePosition(int handle) {
  FILE *f = openHandle(handle);
  if (!f) return 0;
  long pos = ftell(f);
  if (pos < 0) return -1;
  return (int)(pos + 1);
}

int fileSize(int handle) {
  FILE *f = openHandle(handle);
  if (!f) return 0;
  needInput(handle);
  long here = ftell(f);
  if (fseek(f, 0L, SEEK_END) != 0) return -1;
  long size = ftell(f);
  if (here >= 0) fseek(f, here, SEEK_SET);
  return (int)size;
}

int fileSeek(int handle, int pos) {
  FILE *f = openHandle(handle);
  if (!f) return 0;
  needInput(handle);
  return fseek(f, (long)pos - 1, SEEK_SET) == 0 ? 0 : -1;
}

int fileReadByte(int handle) {
  FILE *f = openHandle(handle);
  if (!f) return -1;
  needInput(handle);
  int c = fgetc(f);
  return c == EOF ? -1 : c;
}

int fileWriteByte(int handle, int byte) {
  FILE *f = openHandle(handle);
  if (!f) return 0;
  if (fileMode[handle - 1] == FILE_INPUT) davError("Bad file mode");
  fputc(byte & 0xff, f);
  return 0;
}

int fileFree() {
  for (int h = 1; h <= FILE_HANDLES; h++)
    if (!fileHandles[h - 1]) return h;
  return 0;
}

int FileExists(const char *name) {
  if (!name) return 0;
  FILE *f = fopen(name, "rb");
  if (!f) return 0;
  struct stat st;
  int isDirectory = fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
  fclose(f);
  return isDirectory ? 0 : 1;
}

// Run a program with its arguments as they are (no shell, so no character of
// a name means anything) and wait for it: its wait status, or -1 if it could
// not be started.
static int runProgram(const char *const argv[]) {
  fflush(stdout);
  fflush(stderr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char *const *>(argv), environ) != 0)
    return -1;
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// "--" ends the options, so a name that begins with "-" stays a name.
int filecopy(const char *source, const char *dest) {
  const char *argv[] = {"cp", "-r", "--", source ? source : "", dest ? dest : "", nullptr};
  return runProgram(argv);
}

int filemove(const char *source, const char *dest) {
  const char *argv[] = {"mv", "-f", "--", source ? source : "", dest ? dest : "", nullptr};
  return runProgram(argv);
}

int filerename(const char *source, const char *dest) { return filemove(source, dest); }
