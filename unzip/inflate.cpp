// Raw DEFLATE decoding of one zip member on zlib's inflateBack, which works
// straight out of a caller-supplied 32 KiB window and hands each filled
// stretch of it to inflate_FLUSH.  Owns the output cursor of the member
// being inflated (one member at a time).
#include <zlib.h>

#include <cstring>

#include "unzip.h"

static struct {
  unsigned char *out;  // output buffer of the member being inflated
  size_t capacity;     // its declared uncompressed size
  size_t filled;       // bytes written so far
  const unsigned char *in;
  size_t inLeft;  // compressed bytes not yet handed to the inflater
} inflateState;

void inflate_FLUSH(const unsigned char *buffer, size_t n) {
  size_t room = inflateState.capacity - inflateState.filled;
  if (n > room) n = room;  // a stream longer than declared is cut, never overrun
  if (n == 0) return;
  memcpy(inflateState.out + inflateState.filled, buffer, n);
  inflateState.filled += n;
}

static unsigned feedInput(void *, z_const unsigned char **next) {
  // inflateBack counts input in unsigned ints: hand it over in pieces.
  size_t n = inflateState.inLeft;
  if (n > 0x40000000u) n = 0x40000000u;
  *next = (z_const unsigned char *)inflateState.in;
  inflateState.in += n;
  inflateState.inLeft -= n;
  return (unsigned)n;
}

static int takeOutput(void *, unsigned char *buffer, unsigned n) {
  inflate_FLUSH(buffer, n);
  return 0;
}

int inflate_member(const unsigned char *in, size_t inLength, unsigned char *out, size_t outLength,
                   unsigned char *window) {
  inflateState.out = out;
  inflateState.capacity = outLength;
  inflateState.filled = 0;
  inflateState.in = in;
  inflateState.inLeft = inLength;

  z_stream stream;
  memset(&stream, 0, sizeof stream);
  int rc = inflateBackInit(&stream, 15, window);
  if (rc != Z_OK) return rc;
  stream.next_in = Z_NULL;
  stream.avail_in = 0;
  rc = inflateBack(&stream, feedInput, nullptr, takeOutput, nullptr);
  inflateBackEnd(&stream);

  int result;
  if (rc == Z_STREAM_END) {
    // A stream that ends early leaves part of the declared size unwritten:
    // that member is damaged, and handing out the gap would leak old heap.
    result = inflateState.filled == outLength ? 0 : Z_BUF_ERROR;
  } else {
    result = rc == Z_OK ? Z_BUF_ERROR : rc;  // truncated input reads as a buffer error
  }
  inflateState = {};
  return result;
}
