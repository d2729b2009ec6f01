// The 16 numbered file handles shared by the OPEN, CLOSE, PRINT # and
// LINE INPUT # statements and the byte-level file built-ins, and the
// whole-file operations (exists, copy, move, rename).  Owns fileHandles and
// fileMode.  Handle errors are reported through davError (DAVarivaz.h).
#pragma once
#include <cstdio>

constexpr int FILE_HANDLES = 16;
constexpr int FILE_LINE_BUFFER = 1024;  // a line comes back in pieces of at most 1022 bytes

enum FileModeKind { FILE_INPUT = 0, FILE_OUTPUT = 1, FILE_APPEND = 2 };

extern FILE *fileHandles[FILE_HANDLES];  // slot k - 1 holds handle k; null when free
extern int fileMode[FILE_HANDLES];       // mode each handle was opened with (FileModeKind)

// Statement side.  Handles are 1..16; every routine checks the number first.
// The int results are 0 on success and -1 after a report; callers may ignore them.
int fileOpen(const char *name, int mode, int handle);
int fileClose(int handle);
void fileCloseAll();
int filePrintString(int handle, const char *text);
// The next line without its final line feed, as a new text the caller
// releases with free (eFree).  Empty at end of file and after a report.
char *fileLineInput(int handle);

// Built-in side.
int fileEof(int handle);                  // 1 at end of file (or when nothing can be read)
int filePosition(int handle);             // 1-based position of the next byte, -1 on failure
int fileSize(int handle);                 // length in bytes
int fileSeek(int handle, int pos);        // 0 or -1
int fileReadByte(int handle);             // 0..255, -1 at end of file
int fileWriteByte(int handle, int byte);  // 0
int fileFree();                           // lowest free handle, 0 when all are open

// Whole files.  copy/move/rename run the system's copy and move programs
// with the names as separate arguments; the result is the wait status
// (0 success), or -1 when the program could not be started.
int FileExists(const char *name);
int filecopy(const char *source, const char *dest);
int filemove(const char *source, const char *dest);
int filerename(const char *source, const char *dest);

// Close every handle and forget the modes (tests).
void resetFiles();
