// The value stack: one fixed array of Variants shared by expression
// evaluation, call frames, globals and constants (globals fill it from the
// top down).  Push and pop of numbers are inline and never allocate.  Also
// the small integer Stack record the parser uses for its bookkeeping.
#pragma once
#include <cstdint>

#include "data.h"

struct Symbol;

constexpr int STACK_SIZE = 4096;

extern Variant stack[STACK_SIZE];  // the value stack; slot 0 never holds a value
extern int tos;                    // index of the top item, 0 when empty
extern int stackMax;               // highest index the stack may reach (globals above)
extern int localstart;             // frame base of the running routine, 0 at program level
extern int globals;                // number of global slots handed out

void ePrintf(int errType, const char *fmt, ...);

// Text of a Number as the language shows it.  The buffer must hold
// NUMBER_TEXT_SIZE bytes: enough for every digit of the largest long double.
constexpr int NUMBER_TEXT_SIZE = 4960;
void formatNumber(char *buffer, Number n);
// The same text for a whole number that a double holds and an int64 spans,
// written into WHOLE_TEXT_SIZE bytes; its length, or -1 (buffer untouched
// then) for every other number, which needs formatNumber.
constexpr int WHOLE_TEXT_SIZE = 24;
int formatWholeNumber(char *buffer, Number n);
// Number read from text with the C library's strtod rules (0 if no number).
Number textToNumber(const char *text);

// Release the text owned by a slot (String only) and mark it Undefined.
inline void clearSlot(Variant *v) {
  extern void eFree(void *);
  if (v->datatype == DATA_STRING) eFree(v->value.string);
  v->datatype = DATA_UNDEFINED;
}

inline void pushNumber(Number n) {
  if (tos >= stackMax) {
    ePrintf(2, "pushNumber: stack overflow");
    return;
  }
  Variant *v = &stack[++tos];
  v->datatype = DATA_NUMBER;
  v->value.number = n;
}

Number popNumberSlow();

// Numbers, and references to numbers, pop inline; everything else takes the
// out-of-line road with its conversions and messages.
inline Number popNumber() {
  if (tos > 0) {
    Variant *v = &stack[tos];
    if (v->datatype == DATA_NUMBER || v->datatype == DATA_OBJECT) {
      tos--;
      return v->value.number;
    }
    if (v->datatype == DATA_REFERENCE &&
        (v->value.ref->datatype == DATA_NUMBER || v->value.ref->datatype == DATA_OBJECT)) {
      tos--;
      return v->value.ref->value.number;
    }
  }
  return popNumberSlow();
}

void pushString(const char *text);
void pushStringCopy(const char *text);
// Push text the caller already owns on the heap (ownership moves to the stack).
void pushOwnedString(char *text);
char *popString();

// The text popString would give for the top item, popped without a copy
// where one is not needed: a String's own text is taken over (and freed with
// the view), a referenced String is read where it lies, a whole Number is
// written into the view.  Read it before anything can change the variable
// it may point into, and push results only once it has been read.
class PoppedText {
 public:
  PoppedText();
  ~PoppedText() {
    extern void eFree(void *);
    if (owned) eFree(owned);
  }
  PoppedText(const PoppedText &) = delete;
  PoppedText &operator=(const PoppedText &) = delete;
  const char *get() const { return text; }
  // A heap text the caller owns from now on (null only when out of memory).
  char *take();

 private:
  const char *text;
  char *owned = nullptr;
  char room[WHOLE_TEXT_SIZE];
};
void copyStackItem(int index);
void setStack(int index);
void dropTos();
Variant *getStackPointer(int index);
int getStackType(int index);
int addGlobalToStack();
void printStack();
void printTos();
void eConsole(const char *fmt, ...);

int varStackPos(Symbol *s);
void getVar(Symbol *s);
void setVar(Symbol *s);
void setReturn();

// Empty the value stack and the global area (tests).
void resetValueStack();

// Integer stack of the parser's bookkeeping; data holds size + 1 entries.
// Entries are pointer-wide: the parser keeps Symbol pointers on sharedStack.
typedef intptr_t StackValue;
struct Stack {
  int tos;
  int size;
  StackValue data[1];
};

Stack *newStack(int size);
void pushStack(Stack *s, StackValue v);
StackValue popStack(Stack *s);
StackValue peekStack(Stack *s);
void dupStack(Stack *s);
void swapStack(Stack *s);
void incrStack(Stack *s, int n);
void decrStack(Stack *s, int n);
int isEmptyStack(Stack *s);
int inStack(Stack *s, StackValue v);
void clearStack(Stack *s);
void freeStack(Stack *s);
