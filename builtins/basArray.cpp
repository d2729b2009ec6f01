// Built-in wrappers for array bounds and dimensions.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "array.h"
#include "builtin.h"
#include "stack.h"

// indexes(a): the number of dimensions (1 for a dynamic array).
static void basIndexes() { getArrayIndexes(); }

// lbound(a, d) and ubound(a, d): the dimension comes off first, then the array.
static void basLBound() {
  int dimension = numberToInt(popNumber());
  getArrayBound(dimension, 0);
}

static void basUBound() {
  int dimension = numberToInt(popNumber());
  getArrayBound(dimension, 1);
}

// Sorting is not offered: the call reports and leaves one 0.
static void basQuickSort() { notYet("QuickSort"); }

const BuiltinRow arrayBuiltins[] = {
    {"indexes", basIndexes, 1, 0}, {"lbound", basLBound, 2, 0}, {"quicksort", basQuickSort, 3, 0},
    {"ubound", basUBound, 2, 0},   {nullptr, nullptr, 0, 0},
};
