// Arrays of the language: static arrays of up to four numeric dimensions and
// dynamic (associative) arrays keyed by text, both behind one descriptor that
// sits in a variable's slot on the value stack as type Array.  A dynamic
// array finds a key through a hash index; its cells are put back in key order
// only when something asks for that order (a walk, a key by position), so
// filling one costs n log n however the keys arrive.
#pragma once
#include <cstdint>

#include "data.h"

struct Symbol;
struct KeyIndex;

constexpr int ARRAY_MAX_INDEXES = 4;   // dimensions of a static array
constexpr int ARRAY_START_CELLS = 32;  // first allocation of a dynamic array
constexpr int ARRAY_MAX_KEY = 255;     // longest key text

// One cell of a dynamic array: the cell owns its key and a String's text.
// A free cell has a null key and type Undefined.  head holds the key's first
// eight bytes, zero-padded, so that most look-ups never read the key itself
// (it fills what would be padding before data).
struct ArrayCell {
  char *key;
  uint64_t head;
  Variant data;
};

struct Array {
  int32_t indexes;                    // static: number of dimensions
  int32_t elements;                   // static: number of elements
  int32_t lower[ARRAY_MAX_INDEXES];   // static: lowest index; dynamic: lower[0] = cells used
  int32_t upper[ARRAY_MAX_INDEXES];   // static: highest index; dynamic: upper[0] = cells allocated
  int32_t offset[ARRAY_MAX_INDEXES];  // static: element stride of each dimension
  int32_t isDynamic;                  // 0 static, 1 dynamic
  void *data;  // static: `elements` Variants, row-major; dynamic: at least `upper[0]` ArrayCells
  KeyIndex *keys;  // dynamic: the hash index and the state of the cell order; static: null
};

inline Variant *arrayElements(Array *a) { return (Variant *)a->data; }
// The cells of a dynamic array in key order: the first lower[0] hold keys,
// the rest up to upper[0] are free.  Any store or erase may move them.
ArrayCell *arrayCells(Array *a);

// Parse time: find or create the array symbol of a declaration (count 0 for
// a dynamic array).
Symbol *createArraySymbol(const char *name, int count);

// Run time.  Index lists are on the value stack: count on top, first index
// just below it.
void createStaticArray(Symbol *s);  // pops a declaration bound list
void createDynamicArray(Symbol *s);
int getStaticIndex(Array *a, Symbol *s);  // element number, or -1 after a report
// Heap key, or null after the too-long report; name is the array's, for messages.
char *buildKey(const char *name = nullptr);
void getArrayElement(Symbol *s);  // OpArrayGet: pops indexes, pushes the element
void setArrayElement(Symbol *s);  // OpArraySet: pops indexes, then the value
void getDynamicValue(Array *a, Symbol *s);
void setDynamicValue(Array *a, Symbol *s);
int getDynamicKey(Array *a, int index);  // pushes key of used cell index; 1, or 0 if none
int findKey(Array *a, const char *key);  // cell number in key order, or -1
// The value of key in a dynamic array, found where the key lies: nothing is
// popped, copied or reported.  Null for a missing key and for a key longer
// than ARRAY_MAX_KEY bytes (which the array unit reports).
Variant *keyedValue(Array *a, const char *key);
// Doubles upper[0]; reports and leaves it when the array cannot grow.
void resizeDynamicArray(Array *a);
void eraseArray(Symbol *s);                    // OpErase without indexes
void eraseArrayElement(Symbol *s);             // OpErase with an index list
int inArray(Symbol *s);                        // OpIn: pops the key text
Array *getArray(Symbol *s);                    // the descriptor, or null after a report
void pushArray(Symbol *s);                     // OpArrayPtr
void getArrayBound(int dimension, int upper);  // pops an Array item, pushes the bound
void getArrayIndexes();                        // pops an Array item, pushes its dimensions
// Release an array, its texts, keys and storage, and forget which slot held it.
void freeArray(Array *a);

// OpForEach: the dynamic array to walk, or null after a report (a slot that
// holds no array, or a static array, runs no pass).  The loop then asks
// getDynamicKey(a, i) for i = 0, 1, ... until it returns 0.
Array *forEachArray(Symbol *s);

// Free the array of a frame slot that is being removed, when a dim stored it
// in exactly this slot.  A copy of an array that another slot holds (a
// caller's array, a stray value left on the stack) is left alone, and so is
// a slot that holds no array.  Arrays of frames that ended without this call
// are collected at the next dim.
void freeArraySlot(Variant *slot);

// The same for an argument slot: an array the routine dimmed into its own
// parameter goes, the array the caller passed stays.
void releaseArgumentSlot(Variant *slot);

// Number of arrays alive now, displaced ones included (tests).
int arraysAlive();

// Free every array a dim made (tests).
void resetArrays();
