// Names of the value types, and conversions between Numbers and text that
// every part of the interpreter shares.
#include "data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stack.h"

const char *datumName[] = {"Undefined", "Reference", "Number", "String", "Array", "Object"};

const char *datumNameOf(int code) {
  if (code < 0 || code > DATA_OBJECT) return "unknown";
  return datumName[code];
}

// Whole numbers that a double holds and an int64 spans are by far the most
// common: their digits are written directly instead of going through printf.
int formatWholeNumber(char *buffer, Number n) {
  double d = (double)n;
  if (!((Number)d == n && fabs(d) < 9.0e18 && d == (double)(int64_t)d)) return -1;
  if (d == 0) {
    if (std::signbit(d)) {
      memcpy(buffer, "-0", 3);
      return 2;
    }
    memcpy(buffer, "0", 2);
    return 1;
  }
  int64_t v = (int64_t)d;
  uint64_t u = v < 0 ? 0 - (uint64_t)v : (uint64_t)v;
  char digits[24];
  int k = 0;
  while (u) {
    digits[k++] = (char)('0' + u % 10);
    u /= 10;
  }
  char *out = buffer;
  if (v < 0) *out++ = '-';
  while (k) *out++ = digits[--k];
  *out = '\0';
  return (int)(out - buffer);
}

// Integers that a double holds exactly are shown without a decimal point,
// everything else with six decimals and trailing zeros stripped (keeping one
// digit after the point).  The buffer holds the longest finite long double in
// full, so every magnitude keeps all its digits.
void formatNumber(char *buffer, Number n) {
  if (n != n) {  // the x87 default NaN carries a sign; the language shows one nan
    strcpy(buffer, "nan");
    return;
  }
  if (formatWholeNumber(buffer, n) >= 0) return;
  double d = (double)n;
  // Rounding toward minus infinity: step down when the conversion rounded up.
  if ((long double)d > n) d = nextafter(d, -HUGE_VAL);
  if ((long double)floor(d) == n) {
    snprintf(buffer, NUMBER_TEXT_SIZE, "%.0Lf", n);
    return;
  }
  snprintf(buffer, NUMBER_TEXT_SIZE, "%Lf", n);
  char *point = strchr(buffer, '.');
  if (!point) return;
  char *end = buffer + strlen(buffer) - 1;
  while (end > point + 1 && *end == '0') *end-- = '\0';
}

Number textToNumber(const char *text) {
  if (!text) return 0;
  return (Number)strtod(text, nullptr);
}
