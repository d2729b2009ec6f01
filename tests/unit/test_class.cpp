// Wrapped classes and objects: the method hash, registration and look-up
// through superclasses, argument-count reports, handles and their checks,
// destructors, popPointer and popStringList.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "builtin.h"
#include "class.h"
#include "error.h"
#include "eval.h"
#include "node.h"
#include "stack.h"
#include "symbol.h"

namespace {

// What the test methods saw when they ran.
std::vector<std::string> calls;
// Value of me during the latest recorded call. SetUp stores -1, so a method that ran with me at 0
// can be told from no method having run.
int seenMe;

// Shared body of the recording methods. It follows the calling rule for methods: take the
// arguments off and leave exactly one result.
void pushResult(const char *tag, int classIndex, const char *name) {
  // Builds entries such as "base:2:hello", which let a test check the routine, the class index it
  // received and the name in one comparison.
  calls.push_back(std::string(tag) + ":" + std::to_string(classIndex) + ":" + name);
  seenMe = me;
  // The tos test stops the loop at an empty stack if argCount is larger than what was pushed.
  for (int i = 0; i < argCount && tos > 0; i++) dropTos();
  // The result is the number of calls so far, so the first recorded method returns 1.
  // ResolveMethod uses this to tell a real result from the 0 given for a failed call.
  pushNumber(calls.size());
}
// The wrappers differ in their tag alone. They are separate functions so that look-up tests can
// compare routine pointers.
void baseMethod(int c, const char *n) { pushResult("base", c, n); }
void subMethod(int c, const char *n) { pushResult("sub", c, n); }
void destructor(int c, const char *n) { pushResult("end", c, n); }

// A destructor that deletes its own object again, as careless C code might.
int nestedHandle;
// Records the call before deleting again, so a second run of the destructor would show as a second
// entry in calls.
void reentrantDel(int c, const char *n) {
  pushResult("end", c, n);
  runDestructor(nestedHandle, OpDelete);
}

// Fixture that gives each test empty class, object, symbol and value tables, so class indexes and
// handles start at 1 and can be written as literals.
class Classes : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X characters in place, so the array must be writable and afterwards
  // holds the real path that rmdir needs.
  char dir[64] = "/tmp/ombclassXXXXXX";
  char old[4096] = {0};
  void SetUp() override {
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    resetValueStack();
    resetErrors();
    resetSymbols();
    resetClasses();
    nodebug = 1;
    calls.clear();
    seenMe = -1;
  }
  void TearDown() override {
    resetClasses();
    resetSymbols();
    resetValueStack();
    resetErrors();
    // rmdir removes just empty directories, so the error file has to go first, while the temporary
    // directory is still current.
    remove(ERROR_FILE);
    EXPECT_EQ(chdir(old), 0);
    rmdir(dir);
  }
  // Run a method as the call opcodes do: arguments pushed, argCount set.
  Number call(int classIndex, const char *name, int args) {
    // Pushes 0, 1, 2 and so on, so the last argument is on top.
    for (int i = 0; i < args; i++) pushNumber(i);
    argCount = args;
    runMethod(classIndex, name);
    // Takes the one result a call must leave, even when no method was found. A test can then
    // expect tos to be back at its old value.
    return popNumber();
  }
};

}  // namespace

// Each step multiplies the running value by 31 and adds the next byte. For "ab" that is 97 * 31 +
// 98 = 3105, and 3105 - 3 * 1024 = 33. For "new" the value reaches 108960, wraps to 43424 at 16
// bits, and leaves 416.
TEST(HashVal, Values) {
  EXPECT_EQ(hashVal(""), 0);
  EXPECT_EQ(hashVal("a"), 97);
  EXPECT_EQ(hashVal("ab"), 33);  // 3105 mod 1024
  EXPECT_EQ(hashVal("new"), 416);
  EXPECT_EQ(hashVal("del"), 11);
  EXPECT_EQ(hashVal("dtor"), 627);
  // The running value wraps at 16 bits before the final 10-bit cut, and
  // bytes count as unsigned.
  unsigned short h = 0;
  // The last byte is 0xE9, which is 233 unsigned but -23 as a signed char. The two differ by 256,
  // so a signed reading would give another hash.
  const char *longName = "averyveryverylongmethodname\xe9";
  for (const unsigned char *p = (const unsigned char *)longName; *p; p++)
    h = (unsigned short)(h * 31 + *p);
  EXPECT_EQ(hashVal(longName), h % 1024);
}

// A super index of 0 means no superclass. Index 0 is not given to a class, so the first two get 1
// and 2 and nextClass points at 3.
TEST_F(Classes, AddClassRegistersSymbolAndIndex) {
  int a = addClass(0, "shape");
  int b = addClass(a, "circle");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(nextClass, 3);
  EXPECT_EQ(classList[b]->super, a);
  EXPECT_STREQ(classList[a]->name, "shape");
  Symbol *s = findSymbol("circle", nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->symboltype, SYM_CLASS);
  EXPECT_EQ(s->klass, b);
  EXPECT_EQ(findClass("shape"), a);
  // An unknown name gives -1, not 0, so it cannot be confused with the index that stands for no
  // superclass.
  EXPECT_EQ(findClass("nothing"), -1);
}

// With slot 0 reserved, a limit of 256 leaves room for 255 classes. The loop fills them, and the
// next request must fail without changing anything.
TEST_F(Classes, ClassLimit) {
  char name[16];
  for (int i = 1; i < CLASS_LIMIT; i++) {
    snprintf(name, sizeof name, "c%d", i);
    ASSERT_EQ(addClass(0, name), i);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(addClass(0, "onetoomany"), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("addClass: reached class limit of 256"), std::string::npos);
  EXPECT_EQ(nextClass, CLASS_LIMIT);
  // A refused class must not leave a symbol behind, or its name would resolve to a class that does
  // not exist.
  EXPECT_EQ(findSymbol("onetoomany", nullptr), nullptr);
  addMethod(0, "m", baseMethod, 0, 0);  // the refused class takes no methods
  // CLASS_LIMIT is one past the highest valid index. As with index 0 above, the call just has to
  // return.
  addMethod(CLASS_LIMIT, "m", baseMethod, 0, 0);
}

TEST_F(Classes, LookupThroughSuperclasses) {
  int base = addClass(0, "base");
  int sub = addClass(base, "sub");
  addMethod(base, "hello", baseMethod, 0, 0);
  addMethod(base, "both", baseMethod, 0, 0);
  addMethod(sub, "both", subMethod, 0, 0);
  // Only the superclass has hello, so the search moves up from sub. For both, the subclass's own
  // method is found first and hides the inherited one.
  EXPECT_EQ(findMethod(sub, "hello")->routine, baseMethod);
  EXPECT_EQ(findMethod(sub, "both")->routine, subMethod);
  EXPECT_EQ(findMethod(base, "both")->routine, baseMethod);
  // findClassMethod looks in the one class it is given and does not go up to the superclass. The
  // caller supplies the hash.
  EXPECT_EQ(findClassMethod(sub, "hello", hashVal("hello")), nullptr);
  EXPECT_EQ(findMethod(sub, "none"), nullptr);
  call(sub, "hello", 0);
  call(sub, "both", 0);
  // The inherited method receives index 2, the class the call was made on, and not 1, where it was
  // registered.
  EXPECT_EQ(calls, (std::vector<std::string>{"base:2:hello", "sub:2:both"}));
  // Newest first within one class.
  addMethod(base, "hello", subMethod, 0, 0);
  EXPECT_EQ(findMethod(base, "hello")->routine, subMethod);
  EXPECT_EQ(tos, 0);
}

// The two arguments are dropped and a 0 is pushed in their place, so the 99 below them survives
// and the depth ends at 1.
TEST_F(Classes, MissingMethodRunsNothingAndBalancesTheStack) {
  int c = addClass(0, "thing");
  testing::internal::CaptureStderr();
  pushNumber(99);
  EXPECT_EQ(call(c, "nope", 2), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Can't find method thing.nope"), std::string::npos);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(tos, 1);
  EXPECT_EQ(popNumber(), 99);
}

// The last two numbers given to addMethod are the inclusive minimum and maximum. When they are
// equal the report shows a single number, otherwise a range. A wrong count is reported, but the
// method still runs.
TEST_F(Classes, ArgumentCountReportsAndRunsAllTheSame) {
  int c = addClass(0, "thing");
  addMethod(c, "one", baseMethod, 1, 1);
  addMethod(c, "some", baseMethod, 1, 3);
  testing::internal::CaptureStderr();
  call(c, "one", 2);
  call(c, "some", 0);
  call(c, "some", 4);
  call(c, "some", 2);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Method thing.one expected 1 args, not 2 args"), std::string::npos);
  EXPECT_NE(err.find("Method thing.some expected 1 to 3 args, not 0 args"), std::string::npos);
  EXPECT_NE(err.find("Method thing.some expected 1 to 3 args, not 4 args"), std::string::npos);
  // The inner find moves to the last expected report, and the outer one looks for a later
  // complaint about 2 args. A search from the start would hit the report for thing.one, which
  // contains the same words.
  EXPECT_EQ(err.find("not 2 args", err.find("not 4 args")), std::string::npos);
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_EQ(tos, 0);
}

TEST_F(Classes, HandlesAreReused) {
  int c = addClass(0, "thing");
  addMethod(c, "del", destructor, 0, 0);
  // The second argument is the object's own pointer value; the return value is the handle,
  // starting at 1. getObject maps a handle back to that value.
  EXPECT_EQ(addObject(c, 100), 1);
  EXPECT_EQ(addObject(c, 200), 2);
  EXPECT_EQ(addObject(c, 300), 3);
  EXPECT_EQ(nextObject, 4);
  EXPECT_EQ(getObject(2), 200);
  EXPECT_EQ(getObject(0), 0);
  runDestructor(1, OpDelete);
  EXPECT_EQ(objectList[1], nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"end:1:del"}));
  // The destructor runs with me set to the stored value 100, not to the handle 1.
  EXPECT_EQ(seenMe, 100);
  // The freed slot is filled before a new one is opened, so nextObject stays at 4.
  EXPECT_EQ(addObject(c, 400), 1);
  EXPECT_EQ(getObject(1), 400);
  runDestructor(2, 0);  // release only: no method runs
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(addObject(c, 500), 2);
  EXPECT_EQ(nextObject, 4);
  EXPECT_EQ(tos, 0);
}

TEST_F(Classes, ObjectLimit) {
  int c = addClass(0, "thing");
  for (int i = 1; i < OBJECT_LIMIT; i++) ASSERT_EQ(addObject(c, i), i);
  testing::internal::CaptureStderr();
  // Handles 1 to 1023 are in use here, so the request returns 0, the null handle.
  EXPECT_EQ(addObject(c, 0), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("addObject: reached object limit of 1024"), std::string::npos);
  EXPECT_EQ(nextObject, OBJECT_LIMIT);
  // Frees a slot in the middle while nextObject is at its limit, so the next object can be placed
  // only if the free slot is found again.
  runDestructor(700, 0);
  EXPECT_EQ(addObject(c, 7), 700);
}

// Two kinds of bad handle give different reports. Fractions, negatives and numbers not yet handed
// out are "not a valid handle", while 2 was handed out and then released, so it is reported as
// null.
TEST_F(Classes, HandleChecks) {
  int c = addClass(0, "thing");
  addObject(c, 10);
  addObject(c, 20);
  runDestructor(2, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(getObject(2.5L), 0);
  EXPECT_EQ(getObject(-1), 0);
  EXPECT_EQ(getObject(3), 0);
  EXPECT_EQ(getObject(2), 0);
  // NaN makes each ordered comparison false, so a check made up only of "too small" and "too
  // large" tests would let it through.
  EXPECT_EQ(getObject(nanl("")), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("getObject: 2.500000 is not a valid handle"), std::string::npos);
  EXPECT_NE(err.find("getObject: -1.000000 is not a valid handle"), std::string::npos);
  EXPECT_NE(err.find("getObject: 3.000000 is not a valid handle"), std::string::npos);
  EXPECT_NE(err.find("getObject: 2 is null (possibly destroyed)"), std::string::npos);
  EXPECT_EQ(getObject(1), 10);
}

// resolveMethod turns a handle into me and then runs the method. With handle 0 or an unknown one
// no method runs, but the arguments still go and a 0 is left as the result.
TEST_F(Classes, ResolveMethod) {
  int c = addClass(0, "thing");
  addMethod(c, "go", baseMethod, 0, 1);
  Number h = addObject(c, 55);
  pushNumber(1);
  argCount = 1;
  resolveMethod((int)h, "go");
  EXPECT_EQ(seenMe, 55);
  EXPECT_EQ(me, 55);
  EXPECT_EQ(popNumber(), 1);
  testing::internal::CaptureStderr();
  pushNumber(1);
  argCount = 1;
  resolveMethod(0, "go");
  // me is cleared as well, so the 55 from the previous call does not linger.
  EXPECT_EQ(me, 0);
  EXPECT_EQ(popNumber(), 0);
  argCount = 0;
  resolveMethod(9, "go");
  EXPECT_EQ(popNumber(), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("can't resolve method null.go"), std::string::npos);
  EXPECT_NE(err.find("getObject: 9.000000 is not a valid handle"), std::string::npos);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(tos, 0);
}

TEST_F(Classes, Destructors) {
  int base = addClass(0, "base");
  int sub = addClass(base, "sub");
  addMethod(base, "dtor", destructor, 0, 0);
  Number a = addObject(sub, 1);
  Number b = addObject(sub, 2);
  Number d = addObject(sub, 3);
  pushNumber(77);  // the stack of the statement around the delete
  // OpDestroy looks for "dtor" and OpDelete for "del". The method is inherited from base here, yet
  // it receives the index of sub, 2.
  runDestructor((int)a, OpDestroy);
  EXPECT_EQ(calls, (std::vector<std::string>{"end:2:dtor"}));
  testing::internal::CaptureStderr();
  // No class in this chain has a "del" method. That is reported, and the handle is released all
  // the same.
  runDestructor((int)b, OpDelete);
  // OpFor stands for an opcode that is neither kind of delete. The report gives its number, and
  // the object is still released.
  runDestructor((int)d, OpFor);
  runDestructor(0, OpDelete);
  runDestructor(-3, OpDelete);
  runDestructor((int)a, OpDelete);  // already gone
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("runDestructor: can't find sub.delete method"), std::string::npos);
  EXPECT_NE(err.find("runDestructor: bad opcode of " + std::to_string(OpFor) + "\n"),
            std::string::npos);
  EXPECT_NE(err.find("getObject: -3.000000 is not a valid handle"), std::string::npos);
  EXPECT_NE(err.find("getObject: 1 is null (possibly destroyed)"), std::string::npos);
  EXPECT_EQ(objectList[(int)b], nullptr);
  EXPECT_EQ(objectList[(int)d], nullptr);
  EXPECT_EQ(objectList[0], nullptr);
  EXPECT_EQ(calls.size(), 1u);
  // Six runDestructor calls, one of which ran a method, must leave just the surrounding
  // statement's value on the stack.
  ASSERT_EQ(tos, 1);
  EXPECT_EQ(popNumber(), 77);
}

// The nested delete must not run the method a second time. Afterwards the slot is empty, the stack
// is level and the handle can be given out again.
TEST_F(Classes, DestructorThatDeletesItself) {
  int c = addClass(0, "thing");
  addMethod(c, "del", reentrantDel, 0, 0);
  nestedHandle = (int)addObject(c, 5);
  runDestructor(nestedHandle, OpDelete);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(objectList[nestedHandle], nullptr);
  EXPECT_EQ(tos, 0);
  EXPECT_EQ(addObject(c, 6), nestedHandle);
}

// popPointer takes a handle off the stack and returns the object's value if its class is the
// wanted one or a subclass of it. Null, text and unrelated classes give 0, and the last of these
// is also reported with both class names.
TEST_F(Classes, PopPointer) {
  int base = addClass(0, "base");
  int sub = addClass(base, "sub");
  int other = addClass(0, "other");
  Number s = addObject(sub, 42);
  Number o = addObject(other, 43);
  pushNumber(s);
  EXPECT_EQ(popPointer(sub), 42);
  pushNumber(s);
  EXPECT_EQ(popPointer(base), 42);
  pushNumber(0);
  EXPECT_EQ(popPointer(base), 0);
  pushString("not a handle");
  EXPECT_EQ(popPointer(base), 0);
  testing::internal::CaptureStderr();
  pushNumber(o);
  EXPECT_EQ(popPointer(base), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("popPointer: expected base, not other"), std::string::npos);
  EXPECT_EQ(tos, 0);
}

// The text is split at each bar, so n bars give n + 1 items: "|x|" yields an empty item, x and
// another empty item. Empty text therefore gives one empty item, not an empty list.
TEST_F(Classes, PopStringList) {
  struct Case {
    const char *text;
    std::vector<std::string> items;
  } cases[] = {
      {"a|bb|c", {"a", "bb", "c"}},
      {"", {""}},
      {"one", {"one"}},
      {"|x|", {"", "x", ""}},
  };
  for (const Case &c : cases) {
    pushString(c.text);
    char **list = popStringList();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> got;
    // The list ends with a null pointer, and the strings are copied out before freeStringList
    // releases it.
    for (char **p = list; *p; p++) got.push_back(*p);
    EXPECT_EQ(got, c.items) << c.text;
    freeStringList(list);
  }
  EXPECT_EQ(tos, 0);
  EXPECT_EQ(classSafeOnStack(), 1);
}

// Objects driven through the evaluator, as a program's trees drive them: a
// small counter class implemented in C.
namespace {

// Storage for the counters. A counter's pointer value is its index here, so methods reach their
// own number through me.
int counterValue[8];
int counterCount;
std::vector<int> endedCounters;

// Constructor: takes an optional start value, stores it and returns the new handle, not the index.
void counterNew(int classIndex, const char *) {
  int start = argCount > 0 ? (int)popNumber() : 0;
  // Starts at 1 because one argument has already been popped above.
  for (int i = 1; i < argCount; i++) dropTos();
  // The increment comes first, so the first counter gets index 1. SetUp resets the count, which
  // makes the indexes predictable in each test.
  int pointer = ++counterCount % 8;
  counterValue[pointer] = start;
  pushNumber(addObject(classIndex, pointer));
}
void counterAdd(int, const char *) {
  int n = (int)popNumber();
  counterValue[me] += n;
  // Even a method without a useful value must push one result, because the caller removes one.
  pushNumber(0);
}
void counterGet(int, const char *) { pushNumber(counterValue[me]); }
// Registered as both "del" and "dtor", so the log shows which counters ended, in order, whichever
// opcode was used.
void counterEnd(int, const char *) {
  endedCounters.push_back(me);
  pushNumber(0);
}
// Meant to be called on the class, where me must be 0. Any other value gives -1, so a leftover me
// from an earlier object shows up in the result.
void counterTotal(int, const char *) { pushNumber(me == 0 ? counterCount : -1); }
void takesArgs() {
  for (int i = 0; i < argCount; i++) dropTos();
  // Returns the next handle to be opened, which shows how many objects have been registered while
  // the call is still running.
  pushNumber(nextObject);
}

class Objects : public Classes {
 protected:
  std::vector<Node *> trees;
  std::vector<Symbol *> vars;
  Symbol *klass = nullptr;
  Symbol *probe = nullptr;
  void SetUp() override {
    // The base set-up must come first: it empties the class and symbol tables, which would wipe
    // out the counter class registered below.
    Classes::SetUp();
    resetEval();
    counterCount = 0;
    endedCounters.clear();
    int c = addClass(0, "counter");
    addMethod(c, "new", counterNew, 0, 1);
    addMethod(c, "add", counterAdd, 1, 1);
    addMethod(c, "get", counterGet, 0, 0);
    addMethod(c, "del", counterEnd, 0, 0);
    addMethod(c, "dtor", counterEnd, 0, 0);
    addMethod(c, "total", counterTotal, 0, 0);
    klass = findSymbol("counter", nullptr);
    // Built by hand and not entered in the symbol table, so the fixture deletes it itself.
    probe = new Symbol{};
    probe->name = (char *)"probe";
    probe->symboltype = SYM_BUILTIN;
    probe->builtin = takesArgs;
  }
  void TearDown() override {
    for (Node *n : trees) freeNode(n);
    for (Symbol *s : vars) delete s;
    delete probe;
    resetEval();
    Classes::TearDown();
  }
  // Makes a variable without the parser: a symbol tied to a new global stack slot. The fixture
  // owns the symbol and deletes it in TearDown.
  Symbol *global(const char *name) {
    Symbol *s = new Symbol{};
    s->name = (char *)name;
    s->symboltype = SYM_VARIABLE;
    s->stackPos = addGlobalToStack();
    stack[s->stackPos].datatype = DATA_UNDEFINED;
    vars.push_back(s);
    return s;
  }
  void run(Node *n) {
    // Stored before evaluation so that the tree is freed in TearDown even if a later assertion
    // ends the test.
    trees.push_back(n);
    eval(n);
  }
  static Node *num(Number n) { return floatNode(OpFloat, n, nullptr, nullptr); }
  static Node *var(Symbol *s) { return symbolNode(OpVar, s, nullptr, nullptr); }
  // The left child is the object and the right child the arguments. The tests use OpMethod where
  // the result is assigned and OpMethodCall where the call is a statement.
  static Node *method(int op, const char *name, Node *object, Node *args) {
    return stringNode(op, (char *)name, object, args);
  }
  Number number(Symbol *s) { return getStackPointer(s->stackPos)->value.number; }
};

}  // namespace

TEST_F(Objects, NewMethodCallsAndDelete) {
  ASSERT_NE(klass, nullptr);
  Symbol *c = global("c");
  Symbol *x = global("x");
  // Assigns the result of new with argument 5. The variable holds the handle 1; the start value 5
  // is kept in counterValue, and adding 3 makes get return 8.
  run(symbolNode(OpAssign, c, nullptr, symbolNode(OpNew, klass, num(5), nullptr)));
  EXPECT_EQ(number(c), 1);
  run(method(OpMethodCall, "add", var(c), num(3)));
  run(symbolNode(OpAssign, x, nullptr, method(OpMethod, "get", var(c), nullptr)));
  EXPECT_EQ(number(x), 8);
  run(symbolNode(OpAssign, x, nullptr,
                 symbolNode(OpClassMethod, klass,
                            stringNode(OpComma, (char *)"total", nullptr, nullptr), nullptr)));
  EXPECT_EQ(number(x), 1);
  run(opNode(OpDelete, var(c), nullptr));
  EXPECT_EQ(endedCounters, (std::vector<int>{1}));
  EXPECT_EQ(objectList[1], nullptr);
  // The handle is free again, and the stale one now names the new object.
  run(symbolNode(OpAssign, x, nullptr, symbolNode(OpNew, klass, nullptr, nullptr)));
  // The handle is 1 again, but this is the second counter, whose index is 2. That is why the log
  // below reads 1, 2 and not 1, 1.
  EXPECT_EQ(number(x), 1);
  run(opNode(OpDestroy, var(x), nullptr));
  EXPECT_EQ(endedCounters, (std::vector<int>{1, 2}));
  EXPECT_EQ(tos, 0);
}

TEST_F(Objects, TemporaryObjectEndsWithTheCall) {
  Symbol *x = global("x");
  // probe(counter(7)): the object lives while probe runs (the next free
  // handle is 2 then), and is deleted when the call is over.
  run(symbolNode(
      OpAssign, x, nullptr,
      symbolNode(OpBuiltin, probe, symbolNode(OpNewTmp, klass, num(7), nullptr), nullptr)));
  // Handle 1 was taken while the built-in ran, so it saw 2 as the next one. The checks below
  // confirm that the object ended afterwards.
  EXPECT_EQ(number(x), 2);
  EXPECT_EQ(endedCounters, (std::vector<int>{1}));
  EXPECT_EQ(objectList[1], nullptr);
  EXPECT_EQ(createTos, 0);
  EXPECT_EQ(tos, 0);
}

TEST_F(Objects, MissingMethodAndNullObjectLeaveOneResult) {
  Symbol *c = global("c");
  Symbol *x = global("x");
  run(symbolNode(OpAssign, c, nullptr, symbolNode(OpNew, klass, nullptr, nullptr)));
  testing::internal::CaptureStderr();
  // Two arguments for a method that does not exist: both must be dropped and a 0 assigned.
  run(symbolNode(OpAssign, x, nullptr, method(OpMethod, "nothing", var(c), comma(num(1), num(2)))));
  EXPECT_EQ(number(x), 0);
  Symbol *zero = global("zero");
  run(symbolNode(OpAssign, zero, nullptr, num(0)));
  run(method(OpMethodCall, "get", var(zero), num(1)));
  // Deleting through a variable that holds 0 runs no destructor, as the empty log shows.
  run(opNode(OpDelete, var(zero), nullptr));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Can't find method counter.nothing"), std::string::npos);
  EXPECT_NE(err.find("can't resolve method null.get"), std::string::npos);
  EXPECT_TRUE(endedCounters.empty());
  EXPECT_EQ(tos, 0);
}

// Runs popPointer against each way a value can lie on the stack. The object is the first one
// registered, so its handle is 1.
TEST_F(Classes, PopPointerTakesOnlyNumbersAsHandles) {
  int c = addClass(0, "thing");
  Number h = addObject(c, 42);
  Variant held{};
  held.datatype = DATA_NUMBER;
  held.value.number = h;
  struct Case {
    const char *what;
    void (*push)(Number h, Variant *held);
    int want;
    // nullptr means that nothing may be written to stderr for this case.
    const char *report;
  } cases[] = {
      {"number", [](Number h, Variant *) { pushNumber(h); }, 42, nullptr},
      {"object",
       [](Number h, Variant *) {
         // Pushed as a number and then relabelled, which gives an object value holding the same
         // handle.
         pushNumber(h);
         stack[tos].datatype = DATA_OBJECT;
       },
       42, nullptr},
      {"reference",
       [](Number, Variant *v) {
         // Builds the stack entry by hand. It points at held, so popPointer has to follow the
         // reference to reach the handle.
         stack[++tos].datatype = DATA_REFERENCE;
         stack[tos].value.ref = v;
       },
       42, nullptr},
      {"text of the handle", [](Number, Variant *) { pushString("1"); }, 0, nullptr},
      {"fraction", [](Number h, Variant *) { pushNumber(h + 0.5L); }, 0,
       "getObject: 1.500000 is not a valid handle"},
  };
  for (const Case &k : cases) {
    testing::internal::CaptureStderr();
    k.push(h, &held);
    EXPECT_EQ(popPointer(c), k.want) << k.what;
    std::string err = testing::internal::GetCapturedStderr();
    if (k.report)
      EXPECT_NE(err.find(k.report), std::string::npos) << k.what << err;
    else
      EXPECT_EQ(err, "") << k.what;
    // Each case pushes one value and popPointer must remove it, whether or not the value was
    // accepted.
    EXPECT_EQ(tos, 0) << k.what;
  }
}
