// Tagged values of the language: the one numeric type Number and the Variant
// record that every slot of the value stack, every variable and every array
// cell holds.  The table datumName names the type codes in messages.
#pragma once
#include <cstdint>

typedef long double Number;  // 80-bit extended precision on x86

struct Array;
struct Variant;

enum DataType : int32_t {
  DATA_UNDEFINED = 0,
  DATA_REFERENCE = 1,
  DATA_NUMBER = 2,
  DATA_STRING = 3,
  DATA_ARRAY = 4,
  DATA_OBJECT = 5,
};

union Value {
  Number number;  // DATA_NUMBER, DATA_OBJECT (the handle)
  char *string;   // DATA_STRING, heap text owned by the slot
  Array *array;   // DATA_ARRAY
  Variant *ref;   // DATA_REFERENCE, one level deep
};

struct Variant {
  int32_t datatype;
  Value value;
};

// Names of the type codes 0..5, as messages show them.
extern const char *datumName[];

// Name of a type code that may be out of range (never reads past datumName).
const char *datumNameOf(int code);

// Truncate toward zero to a 32-bit signed int; values outside the range
// saturate and NaN gives 0, so no conversion ever faults.  The value goes
// through a double (no x87 control-word switch, which a direct long double
// to int conversion costs) and is corrected where that rounding crossed an
// integer.
[[gnu::always_inline]] inline int32_t numberToInt(Number n) {
  if (!(n > -2147483649.0L && n < 2147483648.0L)) {
    if (n != n) return 0;
    return n > 0 ? 2147483647 : (-2147483647 - 1);
  }
  int64_t t = (int64_t)(double)n;
  if (n >= 0) {
    if ((Number)t > n) t--;
  } else if ((Number)t < n) {
    t++;
  }
  return (int32_t)t;
}
