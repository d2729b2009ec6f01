// Static and dynamic arrays: declaration, element addressing, reading,
// writing, erasing, the `in` test, bound queries and freeing.  Owns, in
// ArrayState, the record of which stack slot each array was dimmed into:
// only that slot's teardown frees it, and a descriptor a later dim displaced
// stays alive while references to its elements may still exist.
#include "array.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "error.h"
#include "stack.h"
#include "symbol.h"

namespace {

// An array and the stack slot its dim stored it in.  Copies of the
// descriptor travel freely (arguments, stray values left on the stack), so
// the slot, not whoever holds a copy, decides when the array goes.
struct Holding {
  Array *array;
  int slot;      // stack index of the dimmed slot
  bool retired;  // a later dim replaced it there; kept for references
};

struct HoldingList {
  Holding *items = nullptr;
  int count = 0;
  int size = 0;
};

struct ArrayState {
  // Arrays of routine frames, and of global slots (which live to the end,
  // displaced ones included, and are kept apart so that collecting ended
  // frames never walks them).
  HoldingList frames;
  HoldingList globals;
};

ArrayState state;

void freeStorage(Array *a);

// Globals take the slots above stackMax; frames lie at or below it.
inline HoldingList *listOf(int slot) { return slot > stackMax ? &state.globals : &state.frames; }

// The newest holding of a first: frames end in the order they began.
int findHolding(const HoldingList *list, const Array *a) {
  for (int i = list->count - 1; i >= 0; i--)
    if (list->items[i].array == a) return i;
  return -1;
}

void hold(Array *a, int slot) {
  HoldingList *list = listOf(slot);
  if (list->count == list->size) {
    int size = list->size ? list->size * 2 : 16;
    Holding *grown = (Holding *)eRealloc(list->items, sizeof(Holding) * (size_t)size);
    // Reported; unrecorded, the array is simply never freed.
    if (!grown) return;
    list->items = grown;
    list->size = size;
  }
  list->items[list->count++] = Holding{a, slot, false};
}

void dropHolding(HoldingList *list, int i) { list->items[i] = list->items[--list->count]; }

inline int slotIndex(const Variant *slot) {
  return slot >= stack && slot < stack + STACK_SIZE ? (int)(slot - stack) : -1;
}

// True while frame slot `slot` holds the array its own latest dim put there.
bool slotStillHolds(int slot) {
  const Variant *v = &stack[slot];
  if (v->datatype != DATA_ARRAY || !v->value.array) return false;
  int i = findHolding(&state.frames, v->value.array);
  return i >= 0 && state.frames.items[i].slot == slot && !state.frames.items[i].retired;
}

// Arrays of frames that have ended: their routine returned without freeing
// them (an argument slot's own array) or kept them for references (a local's
// displaced one), and nothing can reach them any more.  A frame has ended
// once its slot no longer holds the array dimmed there: a new frame, or any
// push, has written over it.  A slot that still holds it is left alone, even
// above the top of the stack.
void collectEndedFrames() {
  HoldingList *list = &state.frames;
  for (int i = list->count - 1; i >= 0; i--) {
    const Holding &h = list->items[i];
    const Variant *v = &stack[h.slot];
    bool held =
        h.retired ? slotStillHolds(h.slot) : v->datatype == DATA_ARRAY && v->value.array == h.array;
    if (!held) {
      freeStorage(h.array);
      dropHolding(list, i);
    }
  }
}

void freeList(HoldingList *list) {
  for (int i = 0; i < list->count; i++) freeStorage(list->items[i].array);
  eFree(list->items);
  *list = HoldingList();
}

// Key text being built, with room for one index past the limit so that the
// length test never needs to look beyond the buffer.
constexpr int KEY_BUFFER = ARRAY_MAX_KEY + 1;

inline Variant *topItem() {
  Variant *v = &stack[tos];
  return v->datatype == DATA_REFERENCE ? v->value.ref : v;
}

inline bool numericLike(const Variant *v) {
  return v->datatype == DATA_NUMBER || v->datatype == DATA_OBJECT;
}

// Pop the count that ends every index list.  A count that the stack cannot
// hold is cut down so that popping the indexes never passes the bottom.
int popIndexCount(bool *numeric) {
  if (tos <= 0) {
    *numeric = false;
    popNumber();  // reports the underflow
    return 0;
  }
  *numeric = numericLike(topItem());
  int count = numberToInt(popNumber());
  if (count > tos) count = tos;
  return count;
}

void discardItems(int count) {
  while (count-- > 0 && tos > 0) dropTos();
}

void discardIndexList() {
  bool numeric;
  int count = popIndexCount(&numeric);
  discardItems(count);
}

// The text form of the top item as popString would give it, without taking a
// heap copy; `buffer` holds a number's text.
const char *itemText(char *buffer, const Variant *v = topItem()) {
  if (v->datatype == DATA_STRING) return v->value.string ? v->value.string : "";
  if (v->datatype != DATA_NUMBER) return "";
  formatNumber(buffer, v->value.number);
  return buffer;
}

// Pop an index list and join its texts with "," into key.  Returns the key
// length, or -1 after the too-long report (the whole list is popped anyway).
int popKey(char *key, const char *name) {
  bool numeric;
  int count = popIndexCount(&numeric);
  key[0] = '\0';
  if (!numeric || count <= 0) {
    ePrintf(2, "Array %s[]x expects at least 1 index, not 0", name ? name : "");
    discardItems(count);
    return 0;
  }
  int length = 0;
  bool tooLong = false;
  char number[NUMBER_TEXT_SIZE];
  for (int j = 0; j < count && tos > 0; j++) {
    if (!tooLong) {
      const char *piece = itemText(number);
      size_t pieceLength = strlen(piece);
      size_t need = (size_t)length + (j ? 1 : 0) + pieceLength;
      if (need >= (size_t)KEY_BUFFER) {
        tooLong = true;
      } else {
        if (j) key[length++] = ',';
        memcpy(key + length, piece, pieceLength);
        length += (int)pieceLength;
        key[length] = '\0';
      }
    }
    dropTos();
  }
  if (tooLong) {
    ePrintf(2, "Array key exceeds 256 characters");
    key[0] = '\0';
    return -1;
  }
  return length;
}

// The key of an index list of one item, read where it lies: the item's own
// text or the text it refers to, or a number's text written into `number`.
// It is exactly the key popKey would build; null, with nothing popped, for
// any other list and for a key too long (popKey then reports it).  *owned
// tells whether the text belongs to the item (stealKey can take it over).
const char *peekSingleKey(char *number, bool *owned) {
  if (tos < 2) return nullptr;
  const Variant *count = topItem();
  // A count that truncates to 1, compared without converting it.
  if (!numericLike(count) || !(count->value.number >= 1 && count->value.number < 2)) return nullptr;
  Variant *item = &stack[tos - 1];
  const char *key = itemText(number, item->datatype == DATA_REFERENCE ? item->value.ref : item);
  if (strnlen(key, KEY_BUFFER) >= (size_t)KEY_BUFFER) return nullptr;
  *owned = item->datatype == DATA_STRING && item->value.string && !isShortText(key);
  return key;
}

// Pop the list peekSingleKey read.
inline void dropSingleKey() {
  tos--;  // the count: a number, which owns nothing
  dropTos();
}

// The key peekSingleKey read, as a heap text the caller owns: the item's own
// text when it has one (the item no longer owns it), else a copy.
char *stealKey(const char *key, bool owned) {
  if (!owned) return eCopyString(key);
  stack[tos - 1].datatype = DATA_UNDEFINED;
  return (char *)key;
}

// The key index of a dynamic array.  Cells [0, sorted) are in key order;
// cells stored since then follow them in the order they came, and an erased
// cell stays as a hole (null key) until the order is next needed.  Putting
// the order back sorts only the newcomers and merges them in, so a walk or a
// key by position costs O(1) per step while the array does not change.
struct KeySlot {
  int32_t cell;  // -1: empty
  uint32_t hash;
};

}  // namespace

struct KeyIndex {
  int32_t filled = 0;    // cells in use, holes included
  int32_t sorted = 0;    // cells in key order at the front
  int32_t holes = 0;     // erased cells not yet closed up
  int32_t capacity = 0;  // cells allocated in a->data
  // The cell found or stored last, -1 for none: a read-modify-write of one
  // element asks for the same key two or three times in a row.
  int32_t last = -1;
  uint32_t mask = 0;  // slots - 1
  KeySlot *slots = nullptr;
};

namespace {

constexpr uint32_t KEY_MIN_SLOTS = 64;

uint32_t hashKey(const char *key) {
  uint32_t h = 2166136261u;
  for (const unsigned char *p = (const unsigned char *)key; *p; p++) h = (h ^ *p) * 16777619u;
  return h ^ (h >> 15);
}

// A key being looked up: its hash, and its first eight bytes as ArrayCell
// keeps them.  A key shorter than eight bytes is all in its head (the
// terminator included), so equal heads are equal keys.
struct KeyProbe {
  const char *text;
  uint32_t hash;
  bool whole;
  uint64_t head;
};

uint64_t headOf(const char *key, bool *whole) {
  unsigned char bytes[8] = {0};
  int n = 0;
  while (n < 8 && key[n]) {
    bytes[n] = (unsigned char)key[n];
    n++;
  }
  *whole = n < 8;
  uint64_t head;
  memcpy(&head, bytes, sizeof head);
  return head;
}

KeyProbe probeOf(const char *key) {
  KeyProbe k;
  k.text = key;
  k.hash = hashKey(key);
  k.head = headOf(key, &k.whole);
  return k;
}

inline bool sameKey(const ArrayCell &cell, const KeyProbe &k) {
  // Equal heads of a long key are eight equal non-zero bytes: both go on.
  return cell.head == k.head && (k.whole || strcmp(cell.key + 8, k.text + 8) == 0);
}

inline ArrayCell *cellsOf(Array *a) { return (ArrayCell *)a->data; }

// The slot of key, or of the empty slot where it would go.
uint32_t probe(const Array *a, const KeyProbe &k) {
  const KeyIndex *x = a->keys;
  ArrayCell *cells = (ArrayCell *)a->data;
  uint32_t i = k.hash & x->mask;
  while (x->slots[i].cell >= 0) {
    if (x->slots[i].hash == k.hash && sameKey(cells[x->slots[i].cell], k)) return i;
    i = (i + 1) & x->mask;
  }
  return i;
}

// Cell holding key, or -1.
int lookUp(const Array *a, const char *key) {
  KeyIndex *x = a->keys;
  if (!x || !x->slots) return -1;
  const ArrayCell *cells = (const ArrayCell *)a->data;
  KeyProbe k;
  k.text = key;
  k.head = headOf(key, &k.whole);
  if (x->last >= 0 && x->last < x->filled && cells[x->last].key && sameKey(cells[x->last], k))
    return x->last;
  k.hash = hashKey(key);
  uint32_t i = probe(a, k);
  if (x->slots[i].cell >= 0) x->last = x->slots[i].cell;
  return x->slots[i].cell;
}

// Rebuild the slots for the cells as they lie now, with room for `want`
// keys; false (reported) when there is no memory, the old slots kept.
bool rehash(Array *a, int32_t want) {
  KeyIndex *x = a->keys;
  uint32_t size = KEY_MIN_SLOTS;
  while (size < 0x80000000u && size / 2 < (uint32_t)want) size *= 2;
  KeySlot *slots = (KeySlot *)eMalloc(sizeof(KeySlot) * size);
  if (!slots) return false;
  for (uint32_t i = 0; i < size; i++) slots[i].cell = -1;
  eFree(x->slots);
  x->slots = slots;
  x->mask = size - 1;
  ArrayCell *cells = cellsOf(a);
  for (int32_t c = 0; c < x->filled; c++) {
    if (!cells[c].key) continue;
    uint32_t h = hashKey(cells[c].key);
    uint32_t i = h & x->mask;
    while (slots[i].cell >= 0) i = (i + 1) & x->mask;
    slots[i] = KeySlot{c, h};
  }
  return true;
}

// Take slot i out, moving later members of its run back so that no search
// stops early at the gap.
void unslot(KeyIndex *x, uint32_t i) {
  for (;;) {
    x->slots[i].cell = -1;
    uint32_t j = i;
    for (;;) {
      j = (j + 1) & x->mask;
      if (x->slots[j].cell < 0) return;
      uint32_t home = x->slots[j].hash & x->mask;
      bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (!between) break;
    }
    x->slots[i] = x->slots[j];
    i = j;
  }
}

int compareCells(const void *l, const void *r) {
  return strcmp(((const ArrayCell *)l)->key, ((const ArrayCell *)r)->key);
}

void sortCells(ArrayCell *cells, int32_t count) {
  if (count > 1) qsort(cells, (size_t)count, sizeof(ArrayCell), compareCells);
}

// Put the cells back in key order, holes closed up.
void settle(Array *a) {
  KeyIndex *x = a->keys;
  if (!x || (x->sorted == x->filled && x->holes == 0)) return;
  ArrayCell *cells = cellsOf(a);
  int32_t live = 0, sorted = 0;
  for (int32_t c = 0; c < x->filled; c++) {
    if (!cells[c].key) continue;
    if (c < x->sorted) sorted++;
    cells[live++] = cells[c];
  }
  sortCells(cells + sorted, live - sorted);
  int32_t newcomers = live - sorted;
  if (sorted > 0 && newcomers > 0 && strcmp(cells[sorted - 1].key, cells[sorted].key) > 0) {
    // Merge from the back, the newcomers set aside.
    ArrayCell *aside = (ArrayCell *)eMalloc(sizeof(ArrayCell) * (size_t)newcomers);
    if (aside) {
      memcpy(aside, cells + sorted, sizeof(ArrayCell) * (size_t)newcomers);
      int32_t l = sorted - 1, r = newcomers - 1, out = live - 1;
      while (r >= 0) {
        if (l >= 0 && strcmp(cells[l].key, aside[r].key) > 0)
          cells[out--] = cells[l--];
        else
          cells[out--] = aside[r--];
      }
      eFree(aside);
    } else {
      sortCells(cells, live);
    }
  }
  for (int32_t c = live; c < x->filled; c++) {
    cells[c].key = nullptr;
    cells[c].data.datatype = DATA_UNDEFINED;
  }
  x->filled = x->sorted = live;
  x->holes = 0;
  x->last = -1;
  if (!rehash(a, live)) {
    // No memory for new slots: the old ones point at moved cells, so
    // fix them in place.
    for (uint32_t i = 0; i <= x->mask; i++) x->slots[i].cell = -1;
    for (int32_t c = 0; c < live; c++) {
      uint32_t h = hashKey(cells[c].key);
      uint32_t i = h & x->mask;
      while (x->slots[i].cell >= 0) i = (i + 1) & x->mask;
      x->slots[i] = KeySlot{c, h};
    }
  }
}

void clearCell(ArrayCell *cell) {
  eFree(cell->key);
  cell->key = nullptr;
  clearSlot(&cell->data);
}

// Store a new descriptor in the symbol's own slot.  The array this slot's
// own dim put there before stays alive (its elements may still be
// referenced); one that came in from elsewhere (a caller's array in a
// parameter slot) is its holder's business and is left alone.
void storeDescriptor(Symbol *s, Array *a) {
  collectEndedFrames();
  int pos = varStackPos(s);
  if (pos <= 0 || pos >= STACK_SIZE) {
    freeStorage(a);
    return;
  }
  Variant *slot = &stack[pos];
  if (slot->datatype == DATA_ARRAY) {
    HoldingList *list = listOf(pos);
    int i = findHolding(list, slot->value.array);
    if (i >= 0 && list->items[i].slot == pos) list->items[i].retired = true;
  } else {
    clearSlot(slot);
  }
  hold(a, pos);
  slot->datatype = DATA_ARRAY;
  slot->value.array = a;
}

Array *newDynamic() {
  Array *a = (Array *)eMalloc(sizeof(Array));
  if (!a) return nullptr;
  memset(a, 0, sizeof(Array));
  a->isDynamic = 1;
  a->data = eMalloc(sizeof(ArrayCell) * ARRAY_START_CELLS);
  if (!a->data) {
    eFree(a);
    return nullptr;
  }
  memset(a->data, 0, sizeof(ArrayCell) * ARRAY_START_CELLS);
  a->keys = (KeyIndex *)eMalloc(sizeof(KeyIndex));
  if (!a->keys) {
    eFree(a->data);
    eFree(a);
    return nullptr;
  }
  *a->keys = KeyIndex();
  a->keys->capacity = ARRAY_START_CELLS;
  a->lower[0] = 0;
  a->upper[0] = ARRAY_START_CELLS;
  return a;
}

}  // namespace

Symbol *createArraySymbol(const char *name, int count) {
  Symbol *s = resolveSymbol(name);
  if (s && s->symboltype != SYM_ARRAY) {
    ePrintf(1, "%s is already defined as %s", name, symbolNameOf(s->symboltype));
    s = nullptr;  // a fresh array symbol: never reuse the other kind's slot
  }
  if (!s) {
    // The clash, if any, is reported above: one report per declaration.
    s = createSymbol(name, currentScope, SYM_ARRAY);
    if (!s) return nullptr;
    if (currentScope) {
      currentScope->locals++;
      s->stackPos = currentScope->optargs + currentScope->locals;
      addChildSymbol(currentScope, s);
    } else {
      s->stackPos = addGlobalToStack();
      Variant *slot = &stack[s->stackPos];
      clearSlot(slot);
      slot->datatype = DATA_ARRAY;
      slot->value.array = nullptr;
    }
  }
  if (count <= 0) {
    s->args = 1;
    s->optargs = ARRAY_MAX_INDEXES;
  } else {
    s->args = count;
    s->optargs = 0;
  }
  return s;
}

void createStaticArray(Symbol *s) {
  bool numeric = tos > 0 && numericLike(topItem());
  int d = numberToInt(popNumber());
  if (!numeric || d < 1) d = 0;
  if (d > ARRAY_MAX_INDEXES)
    ePrintf(2, "array %s has %d dimensions, maximum is %d", s->name, d, ARRAY_MAX_INDEXES);
  // Every bound pair is popped; only the first four dimensions are built.
  int pairs = d;
  if (pairs > tos / 2) pairs = tos / 2;
  int kept = pairs < ARRAY_MAX_INDEXES ? pairs : ARRAY_MAX_INDEXES;
  int lower[ARRAY_MAX_INDEXES] = {0}, upper[ARRAY_MAX_INDEXES] = {0};
  long long size[ARRAY_MAX_INDEXES] = {0};
  long long elements = 1;
  for (int k = 0; k < pairs; k++) {
    int lo = numberToInt(popNumber());
    int hi = numberToInt(popNumber());
    if (k >= kept) continue;
    if (hi < lo)
      ePrintf(2, "index %d of array %s: lower index (%d) greater than upper(%d) index", k + 1,
              s->name, lo, hi);
    lower[k] = lo;
    upper[k] = hi;
    // An inverted dimension holds nothing: every index then fails a bound.
    size[k] = hi < lo ? 0 : (long long)hi - lo + 1;
    if (elements <= 0x7fffffffLL) elements *= size[k];
  }
  if (elements > 0x7fffffffLL || (unsigned long long)elements * sizeof(Variant) > 0xffffffffULL) {
    // The whole request, past 64 bits shown as the largest 64-bit size.
    unsigned long long bytes = sizeof(Variant);
    for (int k = 0; k < kept; k++)
      if (__builtin_mul_overflow(bytes, (unsigned long long)size[k], &bytes)) {
        bytes = ~0ULL;
        break;
      }
    errno = ENOMEM;  // refused here, as malloc would have refused it
    ePrintf(2, "eMalloc: malloc of %llu bytes failed:", bytes);
    return;
  }
  Array *a = (Array *)eMalloc(sizeof(Array));
  if (!a) return;
  memset(a, 0, sizeof(Array));
  Variant *cells = (Variant *)eMalloc(sizeof(Variant) * (size_t)(elements ? elements : 1));
  if (!cells) {
    eFree(a);
    return;
  }
  for (long long i = 0; i < elements; i++) {
    cells[i].datatype = DATA_NUMBER;
    cells[i].value.number = 0;
  }
  a->indexes = kept;
  a->elements = (int32_t)elements;
  long long stride = 1;
  for (int k = kept - 1; k >= 0; k--) {
    a->lower[k] = lower[k];
    a->upper[k] = upper[k];
    a->offset[k] = (int32_t)stride;
    stride *= size[k] ? size[k] : 1;
  }
  a->isDynamic = 0;
  a->data = cells;
  storeDescriptor(s, a);
}

void createDynamicArray(Symbol *s) {
  Array *a = newDynamic();
  if (a) storeDescriptor(s, a);
}

int getStaticIndex(Array *a, Symbol *s) {
  bool numeric;
  int count = popIndexCount(&numeric);
  bool bad = false;
  if (count != a->indexes) {
    ePrintf(2, "getStaticIndex: array %s expects %d indexes, not %d", s->name, a->indexes, count);
    bad = true;
  }
  // With the right count every index is checked, each one out of its
  // bounds reported; with a wrong one the indexes are only taken off.
  bool countBad = bad;
  long long index = 0;
  for (int j = 0; j < count && tos > 0; j++) {
    int i = numberToInt(popNumber());
    if (countBad) continue;
    if (i > a->upper[j]) {
      ePrintf(2, "getStaticIndex: index %d of array %s above upper bounds (%d>%d)", j + 1, s->name,
              i, a->upper[j]);
      bad = true;
    } else if (i < a->lower[j]) {
      ePrintf(2, "getStaticIndex: index %d of array %s under lower bounds (%d<%d)", j + 1, s->name,
              i, a->lower[j]);
      bad = true;
    } else {
      index += (long long)(i - a->lower[j]) * a->offset[j];
    }
  }
  // The access is refused after any report, and never leaves the storage.
  if (bad || index < 0 || index >= a->elements) return -1;
  return (int)index;
}

char *buildKey(const char *name) {
  char key[KEY_BUFFER];
  if (popKey(key, name) < 0) return nullptr;
  return eCopyString(key);
}

Array *getArray(Symbol *s) {
  Variant *v = getStackPointer(varStackPos(s));
  if (v->datatype != DATA_ARRAY) {
    ePrintf(2, "getArray: %s is %s, not an Array", s->name, datumNameOf(v->datatype));
    return nullptr;
  }
  if (!v->value.array) {
    // Declared, but its dim has not run: there is no array yet.
    ePrintf(2, "getArray: %s is %s, not an Array", s->name, datumName[DATA_UNDEFINED]);
    return nullptr;
  }
  return v->value.array;
}

void getArrayElement(Symbol *s) {
  Array *a = getArray(s);
  if (!a) {
    discardIndexList();
    pushNumber(0);
    return;
  }
  if (a->isDynamic) {
    getDynamicValue(a, s);
    return;
  }
  int i = getStaticIndex(a, s);
  if (i < 0) {
    pushNumber(0);
    return;
  }
  if (tos >= stackMax) {
    ePrintf(2, "copyStackItem: stack overflow");
    return;
  }
  Variant *v = &stack[++tos];
  v->datatype = DATA_REFERENCE;
  v->value.ref = &arrayElements(a)[i];
}

void getDynamicValue(Array *a, Symbol *s) {
  char key[KEY_BUFFER];
  char number[NUMBER_TEXT_SIZE];
  bool owned;
  // One index, the usual case, is looked up where it lies.
  const char *k = peekSingleKey(number, &owned);
  bool inPlace = k != nullptr;
  if (!inPlace) {
    if (popKey(key, s->name) < 0) {
      pushStringCopy("");
      return;
    }
    k = key;
  }
  int cell = lookUp(a, k);
  Variant *data = cell >= 0 ? &cellsOf(a)[cell].data : nullptr;
  if (data && data->datatype != DATA_NUMBER && data->datatype != DATA_STRING) {
    ePrintf(2, "getDynamicElement: Array %s[%s] is corrupt", s->name, k);
    data = nullptr;
  }
  if (inPlace) dropSingleKey();
  if (!data)
    pushStringCopy("");
  else if (data->datatype == DATA_NUMBER)
    pushNumber(data->value.number);
  else
    pushString(data->value.string);
}

void setArrayElement(Symbol *s) {
  Array *a = getArray(s);
  if (!a) {
    discardIndexList();
    dropTos();
    return;
  }
  if (a->isDynamic) {
    setDynamicValue(a, s);
    return;
  }
  int i = getStaticIndex(a, s);
  if (tos <= 0) return;
  if (i < 0) {
    dropTos();
    return;
  }
  Variant *element = &arrayElements(a)[i];
  Variant *value = topItem();
  char *oldText = element->datatype == DATA_STRING ? element->value.string : nullptr;
  if (value->datatype == DATA_STRING) {
    char *text = popString();
    element->datatype = DATA_STRING;
    element->value.string = text;
  } else if (value->datatype == DATA_NUMBER) {
    Number n = popNumber();
    element->datatype = DATA_NUMBER;
    element->value.number = n;
  } else {
    ePrintf(2, "setArrayElement: can't store %s %s into Array", datumNameOf(value->datatype),
            s->name);
    dropTos();
    return;
  }
  if (oldText) eFree(oldText);
}

namespace {

// Room for one more cell at the end of the storage: holes are closed up when
// they are a good part of it, else the storage doubles.
bool roomForCell(Array *a) {
  KeyIndex *x = a->keys;
  if (x->filled < x->capacity) return true;
  if (x->holes > x->capacity / 4) {
    settle(a);
    return true;
  }
  if (x->capacity > (1 << 29)) return false;
  int32_t grown = x->capacity * 2;
  ArrayCell *cells = (ArrayCell *)eRealloc(a->data, sizeof(ArrayCell) * (size_t)grown);
  if (!cells) return false;
  memset(cells + x->capacity, 0, sizeof(ArrayCell) * (size_t)(grown - x->capacity));
  a->data = cells;
  x->capacity = grown;
  return true;
}

// Store a new key (owned by the cell from now on); the cell, or null when the
// array could not grow.  upper[0] follows the same doubling whatever the
// order of the keys: the first store that leaves one free cell doubles it.
ArrayCell *addCell(Array *a, char *key) {
  KeyIndex *x = a->keys;
  int used = a->lower[0];
  if (used >= a->upper[0] - 1) resizeDynamicArray(a);
  if (used >= a->upper[0] - 1 || !roomForCell(a)) return nullptr;
  if ((uint32_t)(used + 1) > (x->mask + 1) / 2 && !rehash(a, used + 1)) return nullptr;
  ArrayCell *cells = cellsOf(a);
  KeyProbe k = probeOf(key);
  uint32_t i = probe(a, k);
  int32_t c = x->filled++;
  // A key after every other keeps the order without any later work.
  if (x->sorted == c && x->holes == 0 && (c == 0 || strcmp(cells[c - 1].key, key) < 0)) x->sorted++;
  x->slots[i] = KeySlot{c, k.hash};
  x->last = c;
  cells[c].key = key;
  cells[c].head = k.head;
  cells[c].data.datatype = DATA_UNDEFINED;
  a->lower[0] = used + 1;
  return &cells[c];
}

}  // namespace

void resizeDynamicArray(Array *a) {
  int size = a->upper[0];
  if (size > (1 << 29)) {
    errno = ENOMEM;
    ePrintf(2, "eRealloc: realloc of %llu bytes failed:",
            (unsigned long long)size * 2 * sizeof(ArrayCell));
    return;
  }
  int grown = size * 2;
  KeyIndex *x = a->keys;
  if (x->capacity < grown) {
    ArrayCell *cells = (ArrayCell *)eRealloc(a->data, sizeof(ArrayCell) * (size_t)grown);
    if (!cells) return;
    memset(cells + x->capacity, 0, sizeof(ArrayCell) * (size_t)(grown - x->capacity));
    a->data = cells;
    x->capacity = grown;
  }
  a->upper[0] = grown;
}

void setDynamicValue(Array *a, Symbol *s) {
  if (tos == 0) {
    ePrintf(2, "setDynamicValue: stack underflow");
    return;
  }
  char key[KEY_BUFFER];
  char number[NUMBER_TEXT_SIZE];
  bool owned;
  // One index with the value below it, the usual case, is looked up where
  // it lies; a new key's own text becomes the cell's.
  const char *k = tos >= 3 ? peekSingleKey(number, &owned) : nullptr;
  int index;
  char *copy = nullptr;
  if (k) {
    index = lookUp(a, k);
    if (index < 0) copy = stealKey(k, owned);
    dropSingleKey();
  } else {
    int length = popKey(key, s->name);
    if (tos <= 0) {
      ePrintf(2, "setDynamicValue: stack underflow");
      return;
    }
    if (length < 0) {  // the key was refused: nothing is stored
      dropTos();
      return;
    }
    index = lookUp(a, key);
    if (index < 0) copy = eCopyString(key);
  }
  ArrayCell *cell;
  if (index >= 0) {
    cell = &cellsOf(a)[index];
  } else {
    cell = copy ? addCell(a, copy) : nullptr;
    if (!cell) {
      eFree(copy);
      dropTos();
      return;
    }
  }
  Variant *value = topItem();
  char *oldText = cell->data.datatype == DATA_STRING ? cell->data.value.string : nullptr;
  if (value->datatype == DATA_STRING) {
    char *text = popString();
    cell->data.datatype = DATA_STRING;
    cell->data.value.string = text;
  } else if (value->datatype == DATA_NUMBER) {
    Number n = popNumber();
    cell->data.datatype = DATA_NUMBER;
    cell->data.value.number = n;
  } else {
    ePrintf(2, "Can't assign %s to a Dynamic Array", datumNameOf(value->datatype));
    // The cell keeps the type but no value; reading it reports it as corrupt.
    cell->data.datatype = value->datatype;
    cell->data.value.number = 0;
    dropTos();
  }
  if (oldText) eFree(oldText);
}

Variant *keyedValue(Array *a, const char *key) {
  if (strnlen(key, KEY_BUFFER) >= (size_t)KEY_BUFFER) return nullptr;
  int cell = lookUp(a, key);
  return cell >= 0 ? &cellsOf(a)[cell].data : nullptr;
}

ArrayCell *arrayCells(Array *a) {
  settle(a);
  return cellsOf(a);
}

int getDynamicKey(Array *a, int index) {
  if (!a || !a->isDynamic || index < 0 || index >= a->lower[0]) return 0;
  settle(a);
  pushStringCopy(cellsOf(a)[index].key);
  return 1;
}

int findKey(Array *a, const char *key) {
  if (!a || !a->isDynamic || !key) return -1;
  settle(a);
  return lookUp(a, key);
}

void eraseArray(Symbol *s) {
  Array *a = getArray(s);
  if (!a) return;
  if (a->isDynamic) {
    KeyIndex *x = a->keys;
    ArrayCell *cells = cellsOf(a);
    for (int i = 0; i < x->filled; i++) clearCell(&cells[i]);
    x->filled = x->sorted = x->holes = 0;
    x->last = -1;
    for (uint32_t i = 0; x->slots && i <= x->mask; i++) x->slots[i].cell = -1;
    a->lower[0] = 0;
    return;
  }
  Variant *elements = arrayElements(a);
  for (int i = 0; i < a->elements; i++) {
    clearSlot(&elements[i]);
    elements[i].datatype = DATA_NUMBER;
    elements[i].value.number = 0;
  }
}

void eraseArrayElement(Symbol *s) {
  Array *a = getArray(s);
  if (!a) {
    discardIndexList();
    return;
  }
  if (!a->isDynamic) {
    int i = getStaticIndex(a, s);
    if (i < 0) return;
    Variant *element = &arrayElements(a)[i];
    clearSlot(element);
    element->datatype = DATA_NUMBER;
    element->value.number = 0;
    return;
  }
  char key[KEY_BUFFER];
  if (popKey(key, s->name) < 0) return;
  KeyIndex *x = a->keys;
  if (!x->slots) return;
  uint32_t slot = probe(a, probeOf(key));
  int index = x->slots[slot].cell;
  if (index < 0) return;
  unslot(x, slot);
  clearCell(&cellsOf(a)[index]);
  x->holes++;
  a->lower[0]--;
}

int inArray(Symbol *s) {
  Array *a = getArray(s);
  if (a && !a->isDynamic) {
    ePrintf(2, "%s is a static array", s->name);
    a = nullptr;
  }
  if (tos <= 0) {
    ePrintf(2, "PopString: stack underflow");
    return 0;
  }
  int found = 0;
  if (a) {
    char number[NUMBER_TEXT_SIZE];
    found = lookUp(a, itemText(number)) >= 0;
  }
  dropTos();
  return found;
}

void pushArray(Symbol *s) {
  Variant *v = getStackPointer(varStackPos(s));
  if (v->datatype != DATA_ARRAY) {
    ePrintf(2, "pushArray: %s %s is not an Array", datumNameOf(v->datatype), s->name);
    pushNumber(0);  // the expression still yields one item
    return;
  }
  if (tos >= stackMax) {
    ePrintf(2, "pushArray: stack overflow");
    return;
  }
  Variant *top = &stack[++tos];
  top->datatype = DATA_ARRAY;
  top->value.array = v->value.array;
}

// The Array item on top for the bound queries, popped; null after a report.
static Array *popArrayItem() {
  if (tos <= 0) {
    popNumber();  // reports the underflow
    return nullptr;
  }
  Variant *v = topItem();
  Array *a = nullptr;
  if (v->datatype != DATA_ARRAY)
    ePrintf(2, "First argument must be an array, not %s", datumNameOf(v->datatype));
  else if (!v->value.array)
    ePrintf(2, "First argument must be an array, not %s", datumName[DATA_UNDEFINED]);
  else
    a = v->value.array;
  dropTos();
  return a;
}

void getArrayBound(int dimension, int upper) {
  Array *a = popArrayItem();
  if (!a) {
    pushNumber(0);
    return;
  }
  if (a->isDynamic) {
    if (dimension != 1) {
      ePrintf(2, "Subscript out of range");
      pushNumber(0);
      return;
    }
    pushNumber(upper ? a->lower[0] : 1);
    return;
  }
  if (dimension < 1 || dimension > a->indexes) {
    ePrintf(2, "Subscript out of range");
    pushNumber(0);
    return;
  }
  pushNumber(upper ? a->upper[dimension - 1] : a->lower[dimension - 1]);
}

void getArrayIndexes() {
  Array *a = popArrayItem();
  if (!a) {
    pushNumber(0);
    return;
  }
  pushNumber(a->isDynamic ? 1 : a->indexes);
}

namespace {

void freeStorage(Array *a) {
  if (!a) return;
  if (a->isDynamic) {
    ArrayCell *cells = cellsOf(a);
    int filled = a->keys ? a->keys->filled : 0;
    for (int i = 0; cells && i < filled; i++) clearCell(&cells[i]);
    if (a->keys) eFree(a->keys->slots);
    eFree(a->keys);
  } else {
    Variant *elements = arrayElements(a);
    for (int i = 0; elements && i < a->elements; i++) clearSlot(&elements[i]);
  }
  eFree(a->data);
  eFree(a);
}

}  // namespace

void freeArray(Array *a) {
  if (!a) return;
  int i = findHolding(&state.frames, a);
  if (i >= 0) {
    dropHolding(&state.frames, i);
  } else if ((i = findHolding(&state.globals, a)) >= 0) {
    dropHolding(&state.globals, i);
  }
  freeStorage(a);
}

Array *forEachArray(Symbol *s) {
  Array *a = getArray(s);
  if (a && !a->isDynamic) {
    // A static array has no keys to visit.
    ePrintf(2, "%s is a static array", s->name);
    return nullptr;
  }
  return a;
}

void freeArraySlot(Variant *slot) {
  if (!slot || slot->datatype != DATA_ARRAY || !slot->value.array) return;
  int pos = slotIndex(slot);
  if (pos < 0) return;
  HoldingList *list = listOf(pos);
  int i = findHolding(list, slot->value.array);
  // A copy of an array some other slot holds (an argument, a stray value)
  // is not this slot's to free.
  if (i < 0 || list->items[i].slot != pos || list->items[i].retired) return;
  dropHolding(list, i);
  freeStorage(slot->value.array);
  slot->value.array = nullptr;
  slot->datatype = DATA_UNDEFINED;
}

void releaseArgumentSlot(Variant *slot) { freeArraySlot(slot); }

int arraysAlive() { return state.frames.count + state.globals.count; }

void resetArrays() {
  freeList(&state.frames);
  freeList(&state.globals);
  state = ArrayState();
}
