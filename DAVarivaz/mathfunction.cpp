// The numeric routines of the maths built-ins that need more than one C
// library call.  Rounding works on the double value, as the language's
// maths always has; the generator is the C library's rand/srand.
#include "mathfunction.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

long double fixvalue(long double x) { return floor((double)x); }

long double fracvalue(long double x) { return x - (long double)floor((double)x); }

long double roundvalue(long double x) {
  long double k = floor((double)x);
  return x - k > 0.5L ? k + 1 : k;
}

int rnddraw() { return rand(); }

int rndrange(int r, int n) {
  long long divisor = (long long)n - 1;  // n = INT_MIN must not overflow
  if (divisor == 0) return 1;            // rnd(1): no range to take a remainder of
  return (int)((long long)r % divisor) + 1;
}

void randomizeseed(unsigned seed) { srand(seed); }

void hextext(int n, char *out, int size) {
  if (!out || size < 1) return;
  snprintf(out, (size_t)size, "%x", (unsigned)n);
}

void bintext(int n, char *out, int size) {
  if (!out || size < 1) return;
  int k = 0;
  if (n == 0) {
    if (size > 1) out[k++] = '0';
  } else if (n > 0) {
    // Least significant digit first, then turned round.
    for (unsigned v = (unsigned)n; v && k < size - 1; v >>= 1) out[k++] = (char)('0' + (v & 1));
    for (int i = 0, j = k - 1; i < j; i++, j--) {
      char c = out[i];
      out[i] = out[j];
      out[j] = c;
    }
  }
  out[k] = '\0';
}
