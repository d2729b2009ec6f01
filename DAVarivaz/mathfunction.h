// The numeric routines behind the maths built-ins that do more than call
// the C maths library: rounding, the pseudo-random numbers on the C
// library's generator, and integer-to-text conversion.  No state of its own
// (the generator's state is the C library's).  (Named so that it never
// stands in for the C library's <math.h> on the include path.)
#pragma once

constexpr int BIN_BUFFER = 1024;  // work buffer of bin: 32 digits and the terminator fit easily

// Largest integer not above the double value of x.
long double fixvalue(long double x);
// x minus the floor of its double value.
long double fracvalue(long double x);
// Nearest integer; an exact half goes toward minus infinity.
long double roundvalue(long double x);
// One draw of the generator: 0..RAND_MAX.
int rnddraw();
// The draw r reduced for an argument n: (r mod (n - 1)) + 1; 1 when n - 1 is 0.
int rndrange(int r, int n);
// Seed the generator.
void randomizeseed(unsigned seed);
// Lower-case hexadecimal of the 32-bit pattern of n into out (at least 9 bytes).
void hextext(int n, char *out, int size);
// Binary digits of n (none for a negative n) into out (BIN_BUFFER bytes).
void bintext(int n, char *out, int size);
