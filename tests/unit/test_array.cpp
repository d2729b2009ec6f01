// Static and dynamic arrays driven through the value stack as the evaluator
// drives them: declaration lists, index lists, keys, the sorted cells and
// their growth, erase, the `in` test, the bound queries and every report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "array.h"
#include "error.h"
#include "stack.h"
#include "symbol.h"

namespace {

// Checks the array code against a value stack and an error log that start empty for each test. The
// helpers push operand lists in the order the array calls pop them, and tests then look at the
// descriptor, the popped result or the captured reports. Globals live in slots that tos does not
// count, so a tos of 0 at the end shows that a call took off everything it was given. Symbols made
// through global() belong to the fixture, which frees their slots and then the symbols. Tests of
// routine parameters and locals build a call frame by hand and must put localstart back.
class Arrays : public ::testing::Test {
 protected:
  // mkdtemp overwrites the six X characters in place, so after set-up this holds the real name
  // that rmdir needs.
  char dir[64] = "/tmp/ombarrayXXXXXX";
  char old[4096] = {0};
  std::vector<Symbol *> symbols;

  void SetUp() override {
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    resetValueStack();
    resetErrors();
    resetArrays();
    nodebug = 1;
  }
  // The order matters: the array slots are read through stack[s->stackPos], so they are freed
  // before the stack is reset. The error file is removed while its directory is still current, and
  // rmdir comes last because it only takes an empty directory that has been left.
  void TearDown() override {
    // Global arrays are freed as the program would end them.
    for (Symbol *s : symbols) {
      // A test may already have freed this slot. That is harmless, since freeing marks the slot
      // DATA_UNDEFINED and a slot that holds no array is left alone.
      freeArraySlot(&stack[s->stackPos]);
      delete s;
    }
    resetArrays();
    resetValueStack();
    resetErrors();
    remove(ERROR_FILE);
    EXPECT_EQ(chdir(old), 0);
    rmdir(dir);
  }

  // A program-level array symbol whose slot holds no descriptor yet.
  Symbol *global(const char *name) {
    Symbol *s = new Symbol();
    // The symbol keeps the caller's pointer, so the name must outlive the test; the tests pass
    // string literals.
    s->name = (char *)name;
    s->symboltype = SYM_ARRAY;
    s->stackPos = addGlobalToStack();
    stack[s->stackPos].datatype = DATA_ARRAY;
    // The null descriptor stands for an array that is declared but whose dim has not run;
    // SlotWithoutArray relies on this state.
    stack[s->stackPos].value.array = nullptr;
    symbols.push_back(s);
    return s;
  }
  Array *arrayOf(Symbol *s) { return stack[s->stackPos].value.array; }

  // Declaration list: per dimension lower above upper, first dimension
  // nearest the top, the count on top.
  void pushBounds(std::initializer_list<std::pair<int, int>> dims) {
    std::vector<std::pair<int, int>> v(dims);
    // Walks backwards so that the first dimension ends up nearest the top. For {1,3},{0,1} the
    // pushes are 1, 0, 3, 1 and then the count 2.
    for (int k = (int)v.size() - 1; k >= 0; k--) {
      pushNumber(v[k].second);
      pushNumber(v[k].first);
    }
    pushNumber((Number)v.size());
  }
  Symbol *dimStatic(const char *name, std::initializer_list<std::pair<int, int>> dims) {
    Symbol *s = global(name);
    pushBounds(dims);
    createStaticArray(s);
    return s;
  }
  Symbol *dimDynamic(const char *name) {
    Symbol *s = global(name);
    createDynamicArray(s);
    return s;
  }
  // Index list: the last index deepest, the first just below the count.
  void pushIndexes(std::initializer_list<Number> idx) {
    std::vector<Number> v(idx);
    // For {2, 1} this pushes 1, then 2, then the count 2, so popping gives the count first and
    // after it the indexes in source order.
    for (int k = (int)v.size() - 1; k >= 0; k--) pushNumber(v[k]);
    pushNumber((Number)v.size());
  }
  void pushKeys(std::initializer_list<const char *> keys) {
    std::vector<const char *> v(keys);
    for (int k = (int)v.size() - 1; k >= 0; k--) pushString(v[k]);
    pushNumber((Number)v.size());
  }
  // Read an element and return it as text, leaving the stack as it was.
  std::string read(Symbol *s) {
    // Expects the index list on the stack already. The call replaces that list with one item, and
    // popString turns the item into an allocated text that the caller must release with eFree.
    getArrayElement(s);
    char *t = popString();
    std::string r = t;
    eFree(t);
    return r;
  }
  std::string readKey(Symbol *s, const char *key) {
    pushKeys({key});
    return read(s);
  }
  void storeNumber(Symbol *s, const char *key, Number n) {
    // The value goes below the index list; setArrayElement takes both off.
    pushNumber(n);
    pushKeys({key});
    setArrayElement(s);
  }
  Number ubound(Symbol *s, int d) {
    pushArray(s);
    // A second argument of 1 asks for the upper bound, 0 for the lower. For a dynamic array the
    // upper bound is the number of keys, which many tests use as a key count.
    getArrayBound(d, 1);
    return popNumber();
  }
};

// Counts two kinds of marks, so a test can show that one mistake gives exactly one report. A
// single report that held both marks would count twice.
int reportCount(const std::string &err) {
  int n = 0;
  for (size_t p = err.find("Runtime error: "); p != std::string::npos;
       p = err.find("Runtime error: ", p + 1))
    n++;
  for (size_t p = err.find("lookup corrupted"); p != std::string::npos;
       p = err.find("lookup corrupted", p + 1))
    n++;
  return n;
}

}  // namespace

TEST_F(Arrays, StaticLayoutAndStrides) {
  Symbol *a = dimStatic("a", {{1, 3}, {0, 1}});
  Array *d = arrayOf(a);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->isDynamic, 0);
  EXPECT_EQ(d->indexes, 2);
  EXPECT_EQ(d->elements, 6);
  EXPECT_EQ(d->lower[0], 1);
  EXPECT_EQ(d->upper[0], 3);
  EXPECT_EQ(d->lower[1], 0);
  EXPECT_EQ(d->upper[1], 1);
  // The stride of a dimension is the product of the sizes after it: the second dimension holds 2
  // elements, so the first steps by 2 and the last by 1. The total is 3 * 2 = 6.
  EXPECT_EQ(d->offset[0], 2);
  EXPECT_EQ(d->offset[1], 1);
  EXPECT_EQ(tos, 0);
  pushIndexes({2, 1});
  // (2 - 1) * 2 + (1 - 0) * 1 = 3: each index has its lower bound taken off before it is
  // multiplied by its stride.
  EXPECT_EQ(getStaticIndex(d, a), 3);
  EXPECT_EQ(tos, 0);
  // Every element starts as the Number 0.
  for (int i = 0; i < d->elements; i++) {
    EXPECT_EQ(arrayElements(d)[i].datatype, DATA_NUMBER);
    EXPECT_EQ(arrayElements(d)[i].value.number, 0);
  }
}

TEST_F(Arrays, BoundTenHoldsZeroToTen) {
  Symbol *a = dimStatic("a", {{0, 10}});
  // Both bounds are inclusive, so the size is 10 - 0 + 1 = 11.
  EXPECT_EQ(arrayOf(a)->elements, 11);
  pushIndexes({0});
  EXPECT_EQ(getStaticIndex(arrayOf(a), a), 0);
  pushIndexes({10});
  EXPECT_EQ(getStaticIndex(arrayOf(a), a), 10);
  testing::internal::CaptureStderr();
  pushIndexes({11});
  EXPECT_EQ(getStaticIndex(arrayOf(a), a), -1);
  pushIndexes({-1});
  EXPECT_EQ(getStaticIndex(arrayOf(a), a), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("getStaticIndex: index 1 of array a above upper bounds (11>10)"),
            std::string::npos);
  EXPECT_NE(err.find("getStaticIndex: index 1 of array a under lower bounds (-1<0)"),
            std::string::npos);
  EXPECT_EQ(reportCount(err), 2);
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, WrongIndexCountPopsWhatWasPushed) {
  Symbol *a = dimStatic("a", {{0, 3}});
  pushNumber(42);  // an item of the enclosing expression must survive
  testing::internal::CaptureStderr();
  // Three items now lie above the 42: two indexes and their count. The refusal has to pop by the
  // count that was pushed, not by the one dimension of the array, or an index would be left behind
  // on top of the 42.
  pushIndexes({1, 2});
  EXPECT_EQ(getStaticIndex(arrayOf(a), a), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("getStaticIndex: array a expects 1 indexes, not 2"), std::string::npos);
  EXPECT_EQ(reportCount(err), 1);
  ASSERT_EQ(tos, 1);
  EXPECT_EQ(popNumber(), 42);
}

TEST_F(Arrays, StaticReadIsAReferenceAndWritesStoreValues) {
  Symbol *a = dimStatic("a", {{0, 4}});
  pushString("hello");
  pushIndexes({2});
  setArrayElement(a);
  pushNumber(7.5);
  pushIndexes({3});
  setArrayElement(a);
  EXPECT_EQ(tos, 0);
  pushIndexes({2});
  getArrayElement(a);
  ASSERT_EQ(stack[tos].datatype, DATA_REFERENCE);
  // The read pushes the address of the element itself, not a copy of its value; popString and
  // popNumber follow it.
  EXPECT_EQ(stack[tos].value.ref, &arrayElements(arrayOf(a))[2]);
  dropTos();
  pushIndexes({2});
  EXPECT_EQ(read(a), "hello");
  pushIndexes({3});
  EXPECT_EQ(read(a), "7.5");
  // Overwriting a text releases it (the sanitizer build sees a leak otherwise).
  pushNumber(1);
  pushIndexes({2});
  setArrayElement(a);
  pushIndexes({2});
  EXPECT_EQ(read(a), "1");
  // An element assigned to itself keeps its text.
  pushString("self");
  pushIndexes({4});
  setArrayElement(a);
  // The value pushed here is a reference to the very element that the next store overwrites.
  // Releasing the old text before the new one is copied would read freed memory.
  pushIndexes({4});
  getArrayElement(a);
  pushIndexes({4});
  setArrayElement(a);
  pushIndexes({4});
  EXPECT_EQ(read(a), "self");
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, StaticRefusedStoresLeaveStackAndElement) {
  Symbol *a = dimStatic("a", {{0, 2}});
  Symbol *b = dimDynamic("b");
  pushNumber(5);
  pushIndexes({1});
  setArrayElement(a);
  testing::internal::CaptureStderr();
  // Both refused stores must still take the value off along with the index list, which the tos
  // check below confirms. The first fails on the type of the value, the second on index 3 above
  // the upper bound 2.
  pushArray(b);  // an Array value cannot be an element
  pushIndexes({1});
  setArrayElement(a);
  pushNumber(9);  // out of bounds: refused, nothing written anywhere
  pushIndexes({3});
  setArrayElement(a);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("setArrayElement: can't store Array a into Array"), std::string::npos);
  EXPECT_EQ(reportCount(err), 2);
  EXPECT_EQ(tos, 0);
  pushIndexes({1});
  EXPECT_EQ(read(a), "5");
  // A refused read still yields one item.
  testing::internal::CaptureStderr();
  // The substitute is the Number 0, so an enclosing expression finds as many operands as it
  // expects after a failed read.
  pushIndexes({99});
  getArrayElement(a);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(tos, 1);
  EXPECT_EQ(popNumber(), 0);
}

TEST_F(Arrays, DeclarationErrors) {
  testing::internal::CaptureStderr();
  // Five pairs and the count make 11 items, all of which must go even though just four dimensions
  // are kept. The kept ones have 2 elements each, giving 2 * 2 * 2 * 2 = 16.
  Symbol *a = dimStatic("a", {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {0, 1}});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("array a has 5 dimensions, maximum is 4"), std::string::npos);
  EXPECT_EQ(tos, 0);  // every bound is consumed
  ASSERT_NE(arrayOf(a), nullptr);
  EXPECT_EQ(arrayOf(a)->indexes, 4);
  EXPECT_EQ(arrayOf(a)->elements, 16);

  testing::internal::CaptureStderr();
  // The inverted dimension would have size 3 - 5 + 1 = -1; the descriptor is still made, but with
  // 0 elements instead of a negative count.
  Symbol *b = dimStatic("b", {{0, 2}, {5, 3}});
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("index 2 of array b: lower index (5) greater than upper(3) index"),
            std::string::npos);
  ASSERT_NE(arrayOf(b), nullptr);
  EXPECT_EQ(arrayOf(b)->elements, 0);
  // No index of the inverted dimension reaches storage.
  testing::internal::CaptureStderr();
  // The range covers values below, between and above the swapped bounds. With lower 5 and upper 3
  // each of them breaks at least one bound: 4, for example, is both under 5 and above 3.
  for (int i = 2; i <= 6; i++) {
    pushIndexes({0, (Number)i});
    EXPECT_EQ(getStaticIndex(arrayOf(b), b), -1);
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(tos, 0);

  // A count that is not a number gives one element and no dimensions.
  Symbol *c = global("c");
  pushString("x");
  createStaticArray(c);
  ASSERT_NE(arrayOf(c), nullptr);
  EXPECT_EQ(arrayOf(c)->indexes, 0);
  EXPECT_EQ(arrayOf(c)->elements, 1);
}

TEST_F(Arrays, TooLargeDeclarationCreatesNothing) {
  Symbol *a = global("a");
  testing::internal::CaptureStderr();
  // Asks for 100001 * 100001 = 10000200001 elements, more than a 32-bit count can hold. The size
  // must reach the allocator unwrapped, or a small block would be handed out for a huge array. The
  // bounds are consumed even though the slot stays null.
  pushBounds({{0, 100000}, {0, 100000}});
  createStaticArray(a);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("eMalloc: malloc of"), std::string::npos);
  EXPECT_EQ(arrayOf(a), nullptr);
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, DynamicMissingKeyReadsEmptyAndAddsNothing) {
  Symbol *d = dimDynamic("d");
  Array *a = arrayOf(d);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->isDynamic, 1);
  // In a dynamic array these two fields are not bounds: lower[0] is the number of keys in use and
  // upper[0] the number of cells allocated, which starts at 32.
  EXPECT_EQ(a->lower[0], 0);
  EXPECT_EQ(a->upper[0], 32);
  EXPECT_EQ(readKey(d, "nope"), "");
  // A read that inserted the missing key would make this 1.
  EXPECT_EQ(a->lower[0], 0);
  EXPECT_EQ(ubound(d, 1), 0);
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, DynamicCellsStaySorted) {
  Symbol *d = dimDynamic("d");
  storeNumber(d, "b", 2);
  storeNumber(d, "a", 1);
  storeNumber(d, "c", 3);
  Array *a = arrayOf(d);
  std::vector<std::string> keys;
  // getDynamicKey pushes the key at a position and returns 1. Past the last key it returns 0 and
  // pushes nothing, so the loop ends with the stack level.
  for (int i = 0; getDynamicKey(a, i); i++) {
    char *k = popString();
    keys.push_back(k);
    eFree(k);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(ubound(d, 1), 3);
  // findKey gives the position in sorted order, and -1 for a key that is not there.
  EXPECT_EQ(findKey(a, "b"), 1);
  EXPECT_EQ(findKey(a, "bb"), -1);
  EXPECT_EQ(readKey(d, "c"), "3");
  // Byte order: upper case before lower case, "10" before "9".
  storeNumber(d, "9", 0);
  storeNumber(d, "10", 0);
  storeNumber(d, "Z", 0);
  // The first characters decide: '1' is 0x31, '9' is 0x39, 'Z' is 0x5A and 'a' is 0x61. Keys that
  // look like numbers are compared as text too.
  EXPECT_STREQ(arrayCells(a)[0].key, "10");
  EXPECT_STREQ(arrayCells(a)[1].key, "9");
  EXPECT_STREQ(arrayCells(a)[2].key, "Z");
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, KeysJoinIndexTexts) {
  Symbol *d = dimDynamic("d");
  pushNumber(12);
  pushIndexes({1, 2});
  setArrayElement(d);
  EXPECT_STREQ(arrayCells(arrayOf(d))[0].key, "1,2");
  EXPECT_EQ(readKey(d, "1,2"), "12");
  pushString("v");
  pushNumber(3);
  pushString("x");
  pushNumber(2);
  setArrayElement(d);  // d["x", 3] = "v"
  // The `in` test takes one ready-made key without a count above it, so a key of several indexes
  // is given already joined by commas.
  pushString("x,3");
  EXPECT_EQ(inArray(d), 1);
  pushNumber(1.5);
  pushNumber(1);
  // buildKey pops the count and the indexes and returns an allocated text, which the caller frees.
  char *k = buildKey("d");
  EXPECT_STREQ(k, "1.5");
  eFree(k);
  // Large and negative numbers take their text form.
  pushNumber(-0.0L);
  pushNumber(1e20L);
  pushNumber(2);
  k = buildKey("d");
  EXPECT_STREQ(k, "100000000000000000000,-0");
  eFree(k);
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, KeyLengthLimit) {
  Symbol *d = dimDynamic("d");
  std::string k255(255, 'k'), k256(256, 'k');
  storeNumber(d, k255.c_str(), 1);
  EXPECT_EQ(readKey(d, k255.c_str()), "1");
  testing::internal::CaptureStderr();
  storeNumber(d, k256.c_str(), 2);
  // The read goes through the same limit as the store: it reports and yields an empty text rather
  // than looking for a shortened key.
  EXPECT_EQ(readKey(d, k256.c_str()), "");
  // Two indexes whose joined text reaches 256 characters.
  pushNumber(3);
  // 255 characters, one comma and an empty second index make 256, one more than the longest key
  // accepted.
  pushKeys({k255.c_str(), ""});
  setArrayElement(d);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Array key exceeds 256 characters"), std::string::npos);
  EXPECT_EQ(reportCount(err), 3);
  // Only the 255-character key went in; neither refused store left a cell behind.
  EXPECT_EQ(ubound(d, 1), 1);
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, NoIndexReport) {
  Symbol *d = dimDynamic("d");
  testing::internal::CaptureStderr();
  pushNumber(0);
  char *k = buildKey("d");
  std::string err = testing::internal::GetCapturedStderr();
  // Even with no index the result is an allocated empty text and not null, so callers can free it
  // without a special case.
  EXPECT_STREQ(k, "");
  eFree(k);
  EXPECT_NE(err.find("Array d[]x expects at least 1 index, not 0"), std::string::npos);
  (void)d;
}

TEST_F(Arrays, GrowthDoublesAndKeepsEveryKey) {
  Symbol *d = dimDynamic("d");
  Array *a = arrayOf(d);
  char key[16];
  // 31 keys leave one of the 32 cells free, and the 32nd insert doubles the storage first. Further
  // doublings at 64, 128, 256 and 512 lead to 1024 cells, which hold 1000 keys without another
  // step.
  for (int i = 1; i <= 31; i++) {
    snprintf(key, sizeof key, "k%d", i);
    storeNumber(d, key, i);
  }
  EXPECT_EQ(a->upper[0], 32);
  storeNumber(d, "k32", 32);
  EXPECT_EQ(a->upper[0], 64);
  for (int i = 33; i <= 1000; i++) {
    snprintf(key, sizeof key, "k%d", i);
    storeNumber(d, key, i);
  }
  EXPECT_EQ(a->lower[0], 1000);
  EXPECT_EQ(a->upper[0], 1024);
  for (int i = 1; i <= 1000; i++) {
    snprintf(key, sizeof key, "k%d", i);
    ASSERT_EQ(readKey(d, key), std::to_string(i)) << key;
  }
  for (int i = 1; i < a->lower[0]; i++)
    ASSERT_LT(strcmp(arrayCells(a)[i - 1].key, arrayCells(a)[i].key), 0);
  // Cells past the last key must be blank after each growth, since a leftover key or type there
  // would be taken for live data.
  for (int i = a->lower[0]; i < a->upper[0]; i++) {
    ASSERT_EQ(arrayCells(a)[i].key, nullptr);
    ASSERT_EQ(arrayCells(a)[i].data.datatype, DATA_UNDEFINED);
  }
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, ReuseOfACellReplacesItsText) {
  Symbol *d = dimDynamic("d");
  pushString("one");
  pushKeys({"x"});
  setArrayElement(d);
  pushString("two");
  pushKeys({"x"});
  setArrayElement(d);
  EXPECT_EQ(readKey(d, "x"), "two");
  EXPECT_EQ(ubound(d, 1), 1);
  // A text that came through a reference is copied.
  Symbol *s = dimStatic("s", {{0, 1}});
  pushString("ref");
  pushIndexes({0});
  setArrayElement(s);
  pushIndexes({0});
  getArrayElement(s);
  pushKeys({"y"});
  setArrayElement(d);
  EXPECT_EQ(readKey(d, "y"), "ref");
  // The static element must still own its text. Had the store taken the text over instead of
  // copying it, both arrays would hold the same pointer and free it twice at tear-down.
  pushIndexes({0});
  EXPECT_EQ(read(s), "ref");
}

TEST_F(Arrays, UnstorableValueMarksTheCellCorrupt) {
  Symbol *d = dimDynamic("d");
  testing::internal::CaptureStderr();
  // Unlike a static element, which keeps its old value on a refused store, the dynamic cell has
  // already been made for the key. It stays marked, so a later read reports it instead of treating
  // the key as missing.
  pushArray(d);
  pushKeys({"x"});
  setArrayElement(d);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Can't assign Array to a Dynamic Array"), std::string::npos);
  EXPECT_EQ(tos, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(readKey(d, "x"), "");
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("getDynamicElement: Array d[x] is corrupt"), std::string::npos);
  // A good value repairs it.
  storeNumber(d, "x", 4);
  EXPECT_EQ(readKey(d, "x"), "4");
}

TEST_F(Arrays, EraseWholeArrays) {
  Symbol *d = dimDynamic("d");
  for (const char *k : {"a", "b", "c"}) {
    pushString(k);
    pushKeys({k});
    setArrayElement(d);
  }
  Array *a = arrayOf(d);
  eraseArray(d);
  EXPECT_EQ(ubound(d, 1), 0);
  EXPECT_EQ(a->upper[0], 32);
  // Erasing empties the array in place. The descriptor keeps its address, so anything that already
  // points at it, such as an array argument, sees the emptied array.
  EXPECT_EQ(arrayOf(d), a);
  storeNumber(d, "z", 1);
  EXPECT_EQ(readKey(d, "z"), "1");
  EXPECT_EQ(readKey(d, "a"), "");

  Symbol *s = dimStatic("s", {{0, 2}});
  pushString("t");
  pushIndexes({1});
  setArrayElement(s);
  eraseArray(s);
  pushIndexes({1});
  getArrayElement(s);
  // The read leaves a reference on the stack, and getStackType gives the type of the element
  // behind it. An erased static element goes back to the Number 0 it had after its dim.
  EXPECT_EQ(getStackType(tos), DATA_NUMBER);
  EXPECT_EQ(popNumber(), 0);
}

TEST_F(Arrays, EraseOneElement) {
  Symbol *d = dimDynamic("d");
  for (const char *k : {"a", "b", "c"}) storeNumber(d, k, 1);
  pushString("text");
  pushKeys({"bb"});
  setArrayElement(d);
  // In sorted order the keys are a, b, bb, c. Taking out b must close the gap and blank the cell
  // at position 3, while the missing key after it changes nothing and gives no cell.
  pushKeys({"b"});
  eraseArrayElement(d);
  pushKeys({"missing"});
  eraseArrayElement(d);
  Array *a = arrayOf(d);
  EXPECT_EQ(a->lower[0], 3);
  EXPECT_STREQ(arrayCells(a)[0].key, "a");
  EXPECT_STREQ(arrayCells(a)[1].key, "bb");
  EXPECT_STREQ(arrayCells(a)[2].key, "c");
  EXPECT_EQ(arrayCells(a)[3].key, nullptr);
  EXPECT_EQ(arrayCells(a)[3].data.datatype, DATA_UNDEFINED);
  // Takes the last key each time until none is left, so the step from one key to an empty array is
  // covered as well.
  pushKeys({"c"});
  eraseArrayElement(d);
  pushKeys({"bb"});
  eraseArrayElement(d);
  pushKeys({"a"});
  eraseArrayElement(d);
  EXPECT_EQ(a->lower[0], 0);

  Symbol *s = dimStatic("s", {{1, 2}});
  pushString("t");
  pushIndexes({2});
  setArrayElement(s);
  pushIndexes({2});
  eraseArrayElement(s);
  pushIndexes({2});
  EXPECT_EQ(read(s), "0");
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, InTest) {
  Symbol *d = dimDynamic("d");
  storeNumber(d, "5", 1);
  // The number is turned into its text "5" before the search, so it finds the key that was stored
  // as a string.
  pushNumber(5);
  EXPECT_EQ(inArray(d), 1);
  pushString("6");
  EXPECT_EQ(inArray(d), 0);
  Symbol *s = dimStatic("s", {{0, 3}});
  testing::internal::CaptureStderr();
  pushNumber(1);
  EXPECT_EQ(inArray(s), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("s is a static array"), std::string::npos);
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, BoundQueries) {
  Symbol *s = dimStatic("s", {{2, 5}, {0, 7}});
  Symbol *d = dimDynamic("d");
  storeNumber(d, "a", 1);
  storeNumber(d, "b", 1);
  struct Case {
    Symbol *sym;
    int dimension, upper;
    Number want;
  } cases[] = {
      {s, 1, 0, 2}, {s, 1, 1, 5}, {s, 2, 0, 0}, {s, 2, 1, 7}, {d, 1, 0, 1}, {d, 1, 1, 2},
  };
  // Dimensions count from 1. A dynamic array answers as if it ran from 1 to its number of keys,
  // whatever its lower[0] and upper[0] hold.
  for (const Case &c : cases) {
    pushArray(c.sym);
    getArrayBound(c.dimension, c.upper);
    EXPECT_EQ(popNumber(), c.want) << c.sym->name << c.dimension << c.upper;
  }
  pushArray(s);
  getArrayIndexes();
  EXPECT_EQ(popNumber(), 2);
  pushArray(d);
  getArrayIndexes();
  EXPECT_EQ(popNumber(), 1);

  Symbol *one = dimStatic("one", {{0, 3}});
  testing::internal::CaptureStderr();
  // Dimension 0 and dimension 2 are both outside a one-dimensional array, and a dynamic array has
  // one dimension too. Each refused query still leaves a 0 to pop; with the Number given to
  // getArrayIndexes that makes the four reports.
  for (auto [sym, dim] : {std::pair{one, 2}, {one, 0}, {d, 2}}) {
    pushArray(sym);
    getArrayBound(dim, 0);
    EXPECT_EQ(popNumber(), 0);
  }
  pushNumber(3);
  getArrayIndexes();
  EXPECT_EQ(popNumber(), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Subscript out of range"), std::string::npos);
  EXPECT_NE(err.find("First argument must be an array, not Number"), std::string::npos);
  EXPECT_EQ(reportCount(err), 4);
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, SlotWithoutArray) {
  Symbol *v = global("v");
  stack[v->stackPos].datatype = DATA_NUMBER;
  stack[v->stackPos].value.number = 1;
  Symbol *never = global("never");  // declared, its dim never ran
  // Each call from here on meets a slot without a usable array: v holds a Number, never has a null
  // descriptor. Each must report, take off its operands and, where a result is expected, leave
  // exactly one item.
  testing::internal::CaptureStderr();
  pushIndexes({1});
  getArrayElement(v);
  EXPECT_EQ(popNumber(), 0);
  pushNumber(5);
  pushIndexes({1});
  setArrayElement(never);
  pushIndexes({1});
  getArrayElement(never);
  EXPECT_EQ(popNumber(), 0);
  pushString("k");
  EXPECT_EQ(inArray(never), 0);
  eraseArray(never);
  pushIndexes({1});
  eraseArrayElement(never);
  EXPECT_EQ(forEachArray(never), nullptr);
  pushArray(v);
  EXPECT_EQ(popNumber(), 0);
  pushArray(never);
  getArrayIndexes();
  EXPECT_EQ(popNumber(), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("getArray: v is Number, not an Array"), std::string::npos);
  EXPECT_NE(err.find("getArray: never is Undefined, not an Array"), std::string::npos);
  EXPECT_NE(err.find("pushArray: Number v is not an Array"), std::string::npos);
  EXPECT_NE(err.find("First argument must be an array, not Undefined"), std::string::npos);
  EXPECT_EQ(tos, 0);
  // Neither the refused store nor the erase may create an array on the way.
  EXPECT_EQ(stack[never->stackPos].value.array, nullptr);
}

TEST_F(Arrays, ForEachWalksOnlyDynamicArrays) {
  Symbol *d = dimDynamic("d");
  storeNumber(d, "k", 1);
  EXPECT_EQ(forEachArray(d), arrayOf(d));
  Symbol *s = dimStatic("s", {{0, 3}});
  testing::internal::CaptureStderr();
  EXPECT_EQ(forEachArray(s), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("s is a static array"), std::string::npos);
  // A static array has no keys to walk, and positions equal to the key count or below 0 are
  // refused. None of the three calls pushes anything.
  EXPECT_EQ(getDynamicKey(arrayOf(s), 0), 0);
  EXPECT_EQ(getDynamicKey(arrayOf(d), 1), 0);
  EXPECT_EQ(getDynamicKey(arrayOf(d), -1), 0);
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, RedimReplacesTheDescriptor) {
  Symbol *a = dimStatic("a", {{0, 3}});
  Array *first = arrayOf(a);
  pushString("keep");
  pushIndexes({1});
  setArrayElement(a);
  // A reference to an element of the old array stays usable after the dim.
  pushIndexes({1});
  getArrayElement(a);
  // The bounds are pushed above the reference, which still points into the old array. Freeing that
  // array during the dim would leave the popString below reading released memory, so a displaced
  // array has to be kept alive for a time.
  pushBounds({{0, 9}});
  createStaticArray(a);
  EXPECT_NE(arrayOf(a), first);
  EXPECT_EQ(arrayOf(a)->elements, 10);
  char *t = popString();
  EXPECT_STREQ(t, "keep");
  eFree(t);
  createDynamicArray(a);
  EXPECT_EQ(arrayOf(a)->isDynamic, 1);
}

TEST_F(Arrays, FreeingLocalSlots) {
  Symbol *d = dimDynamic("d");
  pushString("text");
  pushKeys({"x"});
  setArrayElement(d);
  Symbol *s = dimStatic("s", {{0, 2}});
  pushString("text");
  pushIndexes({0});
  setArrayElement(s);
  // As the call teardown frees a local array slot (the sanitizer build
  // checks that keys, texts and storage all go).
  freeArraySlot(&stack[d->stackPos]);
  freeArraySlot(&stack[s->stackPos]);
  EXPECT_EQ(stack[d->stackPos].datatype, DATA_UNDEFINED);
  Variant number{};
  number.datatype = DATA_NUMBER;
  freeArraySlot(&number);
  EXPECT_EQ(number.datatype, DATA_NUMBER);
}

TEST_F(Arrays, ArrayParameterRedimLeavesCallersArray) {
  Symbol *g = dimDynamic("g");
  Array *callers = arrayOf(g);
  storeNumber(g, "k", 1);
  // A routine frame: count slot, then the array argument.
  Symbol routine{};
  routine.name = (char *)"p";
  routine.args = 1;
  routine.locals = 1;
  Symbol parm{};
  parm.name = (char *)"b";
  parm.symboltype = SYM_ARRAY;
  parm.scope = &routine;
  parm.stackPos = 1;
  // localstart is shared by all the code that looks up local slots: a symbol with a scope is found
  // at stack[localstart + stackPos]. It has to be restored, or later lookups would use a frame
  // that is gone.
  int savedStart = localstart;
  // Zero, one and two dims inside the routine are the three cases: the slot still holds the
  // caller's array, holds the routine's own, or holds a second one that displaced the first.
  for (int redims = 0; redims <= 2; redims++) {
    pushNumber(1);
    int base = tos;
    pushArray(g);
    localstart = base;
    // Passed in and not replaced: the teardown leaves the caller's array.
    releaseArgumentSlot(&stack[base + 1]);
    EXPECT_EQ(stack[base + 1].value.array, callers);
    // The dim must replace only what the parameter slot points at. Emptying or freeing the array
    // found there would destroy the caller's data.
    for (int i = 0; i < redims; i++) createDynamicArray(&parm);
    Array *local = stack[base + 1].value.array;
    if (redims) {
      EXPECT_NE(local, callers);
    }
    localstart = savedStart;
    // The routine's own array goes with the frame (the sanitizer build
    // reports it otherwise); the one a second dim displaced stays alive.
    releaseArgumentSlot(&stack[base + 1]);
    if (redims) {
      EXPECT_EQ(stack[base + 1].datatype, DATA_UNDEFINED);
    }
    // Drops the argument slot by moving the top down to the count slot, which dropTos then
    // removes.
    tos = base;
    dropTos();
  }
  EXPECT_EQ(arrayOf(g), callers);
  EXPECT_EQ(readKey(g, "k"), "1");
}

TEST_F(Arrays, CreateArraySymbol) {
  resetSymbols();
  // The second argument is the number of dimensions and lands in args; 0 asks for a dynamic array,
  // which is recorded with one dimension.
  Symbol *a = createArraySymbol("a", 2);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->symboltype, SYM_ARRAY);
  EXPECT_EQ(a->args, 2);
  EXPECT_EQ(a->scope, nullptr);
  EXPECT_EQ(stack[a->stackPos].datatype, DATA_ARRAY);
  EXPECT_EQ(stack[a->stackPos].value.array, nullptr);
  // Declared again: the same symbol, now dynamic.
  EXPECT_EQ(createArraySymbol("a", 0), a);
  EXPECT_EQ(a->args, 1);
  EXPECT_EQ(a->optargs, 4);

  Symbol *p = addSymbol("p", nullptr, SYM_SUB);
  p->args = 1;
  p->optargs = 8;
  p->locals = 1;
  // A symbol made while currentScope is set belongs to that routine and takes its next slot. The
  // position expected below is the 8 of optargs plus the new locals count of 2.
  currentScope = p;
  Symbol *local = createArraySymbol("loc", 1);
  EXPECT_EQ(local->scope, p);
  EXPECT_EQ(p->locals, 2);
  EXPECT_EQ(local->stackPos, 10);
  EXPECT_EQ(findChildSymbol(p, 1), local);
  // Back to program level, so that x is made there and not inside p.
  currentScope = nullptr;

  returnVar("x", SYM_VARIABLE, 1);
  testing::internal::CaptureStderr();
  // The clash is reported, yet the call still returns an array symbol, so the caller has something
  // to go on with.
  Symbol *x = createArraySymbol("x", 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("x is already defined as variable"), std::string::npos);
  EXPECT_EQ(err.find("Runtime error"), std::string::npos) << err;  // one report only
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->symboltype, SYM_ARRAY);
  resetSymbols();
}

TEST_F(Arrays, EveryIndexOutOfItsBoundsIsReported) {
  Symbol *a = dimStatic("a", {{1, 3}, {0, 1}});
  struct Case {
    Number first, second;
    std::vector<std::string> reports;
  } cases[] = {
      {4,
       2,
       {"index 1 of array a above upper bounds (4>3)",
        "index 2 of array a above upper bounds (2>1)"}},
      {0,
       -1,
       {"index 1 of array a under lower bounds (0<1)",
        "index 2 of array a under lower bounds (-1<0)"}},
      {2, 5, {"index 2 of array a above upper bounds (5>1)"}},
      {4, 0, {"index 1 of array a above upper bounds (4>3)"}},
      {0, 1, {"index 1 of array a under lower bounds (0<1)"}},
  };
  // Checking does not stop at the first bad index: 4, 2 breaks both upper bounds and gives two
  // reports. The result is still a single -1 and the whole list is popped.
  for (const Case &c : cases) {
    testing::internal::CaptureStderr();
    pushIndexes({c.first, c.second});
    EXPECT_EQ(getStaticIndex(arrayOf(a), a), -1);
    std::string err = testing::internal::GetCapturedStderr();
    for (const std::string &r : c.reports)
      EXPECT_NE(err.find("getStaticIndex: " + r), std::string::npos) << err;
    EXPECT_EQ(reportCount(err), (int)c.reports.size()) << err;
    EXPECT_EQ(tos, 0);
  }
}

TEST_F(Arrays, NumberIndexesGiveTheKeyOfTheirTextForm) {
  // The key of a number is exactly the text the value stack gives it.
  const Number cases[] = {0,
                          -0.0L,
                          7,
                          -7,
                          1.5,
                          0.1L,
                          1 / 3.0L,
                          1e15L,
                          -1e15L,
                          1e15L + 1,
                          1e15L + 0.5L,
                          9007199254740993.0L,
                          1e20L,
                          2.0000001L,
                          0.0000001L,
                          4294967296.0L,
                          -2147483649.0L,
                          HUGE_VALL,
                          -HUGE_VALL,
                          NAN};
  // The same number goes through buildKey and through popString, and the texts must match to the
  // last character. Otherwise a cell stored under a number could not be found under that number's
  // text. The list includes 2^53 + 1, which a double cannot hold, values just past the 32-bit
  // ranges, and infinity and NaN.
  for (Number n : cases) {
    pushNumber(n);
    pushNumber(1);
    char *key = buildKey("d");
    pushNumber(n);
    char *text = popString();
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key, text) << (double)n;
    eFree(key);
    eFree(text);
  }
  // An object handle as an index reads as no text, as popString gives it.
  pushNumber(3);
  // Changing the type in place turns the pushed 3 into an object handle. It is the second index,
  // so the key is "x", the comma and then nothing.
  stack[tos].datatype = DATA_OBJECT;
  pushString("x");
  pushNumber(2);
  char *key = buildKey("d");
  EXPECT_STREQ(key, "x,");
  eFree(key);
  EXPECT_EQ(tos, 0);
}

// A frame as the call teardown sees it: count slot, then the routine's slots.
TEST_F(Arrays, OnlyTheSlotADimStoredInFreesTheArray) {
  Symbol *g = dimDynamic("g");
  storeNumber(g, "k", 1);
  Symbol routine{};
  routine.name = (char *)"r";
  routine.locals = 1;
  Symbol local{};
  local.name = (char *)"t";
  local.symboltype = SYM_ARRAY;
  local.scope = &routine;
  local.stackPos = 1;
  int savedStart = localstart;
  pushNumber(0);
  int base = tos;
  // Reserves the local's slot at base + 1, where stackPos 1 leads once localstart is base.
  pushNumber(0);
  localstart = base;
  createDynamicArray(&local);
  Array *own = stack[base + 1].value.array;
  EXPECT_EQ(arraysAlive(), 2);
  // Stray copies above the slots: of the caller's array and of the local one.
  pushArray(g);
  pushArray(&local);
  localstart = savedStart;
  // Goes from the top down, so both copies are met before the slot that owns the array. Freeing at
  // a copy would take the caller's array away, or free the local one twice.
  for (int i = tos; i > base; i--) freeArraySlot(&stack[i]);
  // Only the pointer value is compared here; the array behind it has already gone with its own
  // slot.
  EXPECT_EQ(stack[base + 3].value.array, own);  // a copy is not freed
  EXPECT_EQ(stack[base + 2].value.array, arrayOf(g));
  EXPECT_EQ(stack[base + 1].datatype, DATA_UNDEFINED);  // the local went once
  tos = base - 1;
  EXPECT_EQ(arraysAlive(), 1);
  EXPECT_EQ(readKey(g, "k"), "1");
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, ArraysOfEndedFramesGoAtTheNextDim) {
  Symbol *g = dimDynamic("g");
  storeNumber(g, "k", 1);
  Symbol routine{};
  routine.name = (char *)"p";
  routine.args = 1;
  routine.locals = 2;
  Symbol parm{};
  parm.name = (char *)"b";
  parm.symboltype = SYM_ARRAY;
  parm.scope = &routine;
  parm.stackPos = 1;
  Symbol local{};
  local.name = (char *)"t";
  local.symboltype = SYM_ARRAY;
  local.scope = &routine;
  local.stackPos = 2;
  int savedStart = localstart;
  pushNumber(1);
  int base = tos;
  pushArray(g);
  // The second slot of the frame, base + 2, is for the local; the argument before it sits at base
  // + 1.
  pushNumber(0);
  localstart = base;
  createDynamicArray(&parm);  // the routine's own array in its parameter
  // The comma expression pushes the bounds first and then yields &local, so the list is on the
  // stack when createStaticArray runs.
  createStaticArray((pushBounds({{0, 3}}), &local));
  pushBounds({{0, 5}});
  createStaticArray(&local);  // the first one is displaced, kept
  // The four are the array of g, the one dimmed into the parameter and both arrays of the local;
  // the displaced one still counts.
  EXPECT_EQ(arraysAlive(), 4);
  localstart = savedStart;
  // The frame is dropped without any slot teardown.  While its slots still
  // hold their arrays nothing is collected: the top may have been popped too
  // far under a live frame.
  tos = base - 1;
  EXPECT_EQ(arraysAlive(), 4);
  Symbol *h = dimDynamic("h");
  EXPECT_EQ(arraysAlive(), 5);
  // Once later pushes have written over the slots the frame is surely gone.
  for (int i = 0; i < 4; i++) pushNumber(i);
  tos = 0;
  // The four pushes covered positions 1 to 4, and with them the frame's slots at 2 and 3. This dim
  // can therefore collect the three arrays of the frame: 5 - 3 + 1 = 3, leaving those of g, h and
  // z.
  Symbol *z = dimDynamic("z");
  EXPECT_EQ(arraysAlive(), 3);
  (void)z;
  EXPECT_EQ(readKey(g, "k"), "1");
  storeNumber(h, "x", 2);
  EXPECT_EQ(readKey(h, "x"), "2");
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, GrowthHappensOnlyBeforeAnInsertAtTheThreshold) {
  Symbol *d = dimDynamic("d");
  Array *a = arrayOf(d);
  char key[16];
  struct Step {
    int keys, cells;
  } steps[] = {{31, 32}, {32, 64}, {63, 64}, {64, 128}, {127, 128}, {128, 256}};
  int stored = 0;
  // Growth comes with the insert that would fill the last cell: 31 keys fit in 32 cells, the 32nd
  // key makes it 64, the 64th 128 and the 128th 256. One cell is thus always free after a store.
  for (const Step &s : steps) {
    while (stored < s.keys) {
      snprintf(key, sizeof key, "k%04d", ++stored);
      storeNumber(d, key, stored);
    }
    EXPECT_EQ(a->lower[0], s.keys);
    EXPECT_EQ(a->upper[0], s.cells) << s.keys << " keys";
  }
  // At the threshold, storing into a key that exists inserts nothing and
  // does not grow; erasing one and storing it again does not either.
  Symbol *e = dimDynamic("e");
  Array *b = arrayOf(e);
  for (int i = 1; i <= 31; i++) {
    snprintf(key, sizeof key, "k%04d", i);
    storeNumber(e, key, i);
  }
  storeNumber(e, "k0001", 100);
  EXPECT_EQ(b->upper[0], 32);
  // Erasing brings the count to 30, so storing the key again makes it 31 and stays under the
  // threshold.
  pushKeys({"k0002"});
  eraseArrayElement(e);
  storeNumber(e, "k0002", 2);
  EXPECT_EQ(b->lower[0], 31);
  EXPECT_EQ(b->upper[0], 32);
  EXPECT_EQ(readKey(e, "k0001"), "100");
  EXPECT_EQ(tos, 0);
}

TEST_F(Arrays, RepeatedCallsDoNotPileUpTheirParameterArrays) {
  Symbol *g = dimDynamic("g");
  Symbol routine{};
  routine.name = (char *)"q";
  routine.args = 1;
  routine.locals = 1;
  Symbol parm{};
  parm.name = (char *)"b";
  parm.symboltype = SYM_ARRAY;
  parm.scope = &routine;
  parm.stackPos = 1;
  int savedStart = localstart;
  for (int call = 0; call < 5; call++) {
    // The frame of each call lies where the last one was; its return takes
    // the slots off without freeing the array dimmed into the parameter.
    pushNumber(1);
    int base = tos;
    // Overwrites the slot where the previous call's array was. That array no longer has a slot
    // holding it, so the dim below can collect it and the count stays at 2: the array of g and the
    // current one.
    pushArray(g);
    localstart = base;
    createDynamicArray(&parm);
    storeNumber(&parm, "own", call);
    EXPECT_EQ(arraysAlive(), 2) << call;
    localstart = savedStart;
    tos = base - 1;
  }
  // All the stores under "own" went to the routine's arrays; the caller's array never received a
  // key.
  EXPECT_EQ(ubound(g, 1), 0);
  EXPECT_EQ(tos, 0);
}

// Stores, erases and position queries interleaved at random against an
// ordered map: every walk, key position, bound and read must agree with it,
// whichever order the keys came in and however many holes erasing left.
TEST_F(Arrays, KeyOrderAndPositionsFollowEveryChange) {
  Symbol *d = dimDynamic("d");
  Array *a = arrayOf(d);
  std::map<std::string, int> model;
  unsigned seed = 12345;
  // A fixed seed and wrapping unsigned arithmetic repeat the same sequence on each run, so a
  // failing step number can be reproduced. The shift drops the low bits, which repeat in short
  // cycles in this kind of generator.
  auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  char key[16];
  // Of 100 draws about 55 store, 30 erase, 10 look up one key and 5 walk the whole array. With 700
  // possible keys, many stores hit a key that exists and many erases miss.
  for (int step = 0; step < 6000; step++) {
    unsigned what = next(100);
    snprintf(key, sizeof key, "k%u", next(700));
    if (what < 55) {
      storeNumber(d, key, step);
      model[key] = step;
    } else if (what < 85) {
      pushKeys({key});
      eraseArrayElement(d);
      model.erase(key);
    } else if (what < 95) {
      auto it = model.find(key);
      ASSERT_EQ(readKey(d, key), it == model.end() ? "" : std::to_string(it->second)) << step;
      // std::map orders its strings by unsigned bytes, as strcmp does, so the distance from the
      // start is the position findKey has to give.
      int position = it == model.end() ? -1 : (int)std::distance(model.begin(), it);
      ASSERT_EQ(findKey(a, key), position) << step;
    } else {
      ASSERT_EQ(ubound(d, 1), (Number)model.size()) << step;
      int i = 0;
      for (const auto &entry : model) {
        ASSERT_EQ(getDynamicKey(a, i), 1) << step;
        char *k = popString();
        ASSERT_STREQ(k, entry.first.c_str()) << step << " at " << i;
        eFree(k);
        i++;
      }
      // One past the last key must end the walk without pushing anything, or the final tos check
      // would fail.
      ASSERT_EQ(getDynamicKey(a, i), 0) << step;
    }
  }
  EXPECT_EQ(a->lower[0], (int)model.size());
  ArrayCell *cells = arrayCells(a);
  for (int i = a->lower[0]; i < a->upper[0]; i++) ASSERT_EQ(cells[i].key, nullptr);
  EXPECT_EQ(tos, 0);
}
