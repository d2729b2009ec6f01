// Built-in wrappers for array bounds and dimensions.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basIndexes, "Indexes")
OMB_NOT_YET(basLBound, "LBound")
// Sorting is not offered yet: the call reports and leaves one 0.
static void basQuickSort() { notYet("QuickSort"); }

OMB_NOT_YET(basUBound, "UBound")

const BuiltinRow arrayBuiltins[] = {
    {"indexes", basIndexes, 1, 0}, {"lbound", basLBound, 2, 0}, {"quicksort", basQuickSort, 3, 0},
    {"ubound", basUBound, 2, 0},   {nullptr, nullptr, 0, 0},
};
