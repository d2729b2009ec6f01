// Zip archive reader: finds one member of a single-disk archive by name
// (full path or file name alone, any letter case) and hands back its stored
// or deflated contents, in memory or as a file.  Prints its own diagnostics
// to standard output and reports failure only through its results.
#pragma once
#include <cstddef>

// Reads the member filename of zipfile into a new buffer (the caller frees
// it with free()).  0 on success; 1 when the archive has no end-of-central-
// directory record; -1 for every other failure.  buf and length are left
// untouched on failure.
int load_zipped_file(const char *zipfile, const char *filename, unsigned char **buf, long *length);

// Writes the member filename into dir + "/" + filename, creating the
// directories of filename inside dir.  0 on success, -1 on failure.  A name
// that would leave dir (absolute, or with a ".." component) is refused.
int file_unzip(const char *zipfile, const char *filename, const char *dir);

// Extracts the member into a new private directory (mode 0700, made with
// mkdtemp under $TMPDIR or /tmp) so that no other user can plant a link at a
// predictable name.  On success returns 0 and gives the heap paths of the
// extracted file and of the private directory; unzip_discard removes both.
int file_unzip_private(const char *zipfile, const char *filename, char **path, char **dir);
// Removes everything under the private directory and the directory itself,
// then frees both strings (either may be null).
void unzip_discard(char *path, char *dir);

// Output sink of the inflater: appends n bytes of the sliding window to the
// output buffer of the member being inflated (never past its declared size).
void inflate_FLUSH(const unsigned char *buffer, size_t n);

constexpr size_t INFLATE_WINDOW_SIZE = 32768;
// Raw DEFLATE decoding of in[0..inLength) into out[0..outLength) through the
// caller's sliding window of INFLATE_WINDOW_SIZE bytes.  0 when the stream
// ended having produced at least outLength bytes (any excess is dropped);
// otherwise the inflater's (negative) error code.
int inflate_member(const unsigned char *in, size_t inLength, unsigned char *out, size_t outLength,
                   unsigned char *window);

// Release the reader's working storage and forget its state (tests).
void unzip_reset();
