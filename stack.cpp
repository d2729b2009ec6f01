// The value stack and its operations, and the integer Stack record.
// Owns stack, tos, stackMax, localstart and globals.  Every push checks
// against stackMax and every pop against 0, also after a report that the
// program runs on from, so no operation reaches outside the array.
#include "stack.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "error.h"
#include "symbol.h"

// Keeps the interpreter's values in one array filled from both ends: operands and frames grow up
// from slot 1, while each new global takes the slot at stackMax and lowers that limit for later
// pushes. Variables are read by pushing a reference to their slot, which the pop functions and
// setStack follow one level deep. A pop that meets a text held by the slot itself passes it on or
// frees it, then marks the slot undefined. The integer Stack at the end is independent of this
// array and counts as empty at -1.
Variant stack[STACK_SIZE];      // operands, frames (from 1 up) and globals (from 4094 down)
int tos = 0;                    // top item; 0 = empty
int stackMax = STACK_SIZE - 2;  // pushes stop here; globals live above
int localstart = 0;             // argument-count slot of the running routine
int globals = 0;                // global slots handed out

void resetValueStack() {
  // Only live slots own text: the operands up to tos and the global area.
  for (int i = 1; i <= tos && i < STACK_SIZE; i++) clearSlot(&stack[i]);
  // Must run before stackMax is restored below, since the old value marks where the global area
  // begins. After two globals stackMax is STACK_SIZE - 4, so clearing starts at STACK_SIZE - 3,
  // the lower of the two.
  for (int i = stackMax + 1; i < STACK_SIZE; i++) clearSlot(&stack[i]);
  for (int i = 0; i < STACK_SIZE; i++) stack[i].datatype = DATA_UNDEFINED;
  tos = 0;
  stackMax = STACK_SIZE - 2;
  localstart = 0;
  globals = 0;
}

// Push one empty slot, or report with the caller's message and return null.
static inline Variant *pushSlot(const char *overflowMessage) {
  if (tos >= stackMax) {
    ePrintf(2, "%s", overflowMessage);
    return nullptr;
  }
  // The increment comes first, so slot 0 never receives an operand. The slot is marked undefined
  // at once, so no stale type from an earlier operand shows before the caller fills it.
  Variant *v = &stack[++tos];
  v->datatype = DATA_UNDEFINED;
  return v;
}

// Pops the top item as a number, looking through a reference and converting text. Undefined values
// and arrays count as 0, as does an empty stack after the report.
Number popNumberSlow() {
  if (tos <= 0) {
    ePrintf(2, "popNumber: stack underflow");
    return 0;
  }
  Variant *v = &stack[tos];
  Variant *target = v->datatype == DATA_REFERENCE ? v->value.ref : v;
  Number result = 0;
  switch (target->datatype) {
    case DATA_NUMBER:
    case DATA_OBJECT:
      result = target->value.number;
      break;
    case DATA_STRING:
      result = textToNumber(target->value.string);
      // Only text held by the operand itself is freed; text reached through a reference still
      // belongs to the variable.
      if (target == v) {
        eFree(v->value.string);
        v->datatype = DATA_UNDEFINED;
      }
      break;
    default:
      break;
  }
  v->datatype = DATA_UNDEFINED;
  tos--;
  return result;
}

// Takes ownership of text in every case: on overflow it is freed here, so the caller must not
// touch it after the call.
void pushOwnedString(char *text) {
  Variant *v = pushSlot("PushString: stack overflow");
  if (!v) {
    eFree(text);
    return;
  }
  v->datatype = DATA_STRING;
  v->value.string = text;
}

// A copy of text for the stack; a text of one character or none is shared.
static char *stackCopy(const char *text) {
  if (!text) text = "";
  // The order of the tests matters: text[1] is read only once text[0] is known not to be the
  // terminator.
  if (!text[0] || !text[1]) return shortText((unsigned char)text[0]);
  return eCopyString(text);
}

void pushString(const char *text) {
  Variant *v = pushSlot("PushString: stack overflow");
  if (!v) return;
  v->value.string = stackCopy(text);
  // If no copy could be made the slot stays on the stack as undefined, so the operand count the
  // caller relies on is still right.
  v->datatype = v->value.string ? DATA_STRING : DATA_UNDEFINED;
}

void pushStringCopy(const char *text) {
  Variant *v = pushSlot("pushStringCopy: stack overflow");
  if (!v) return;
  v->value.string = stackCopy(text);
  v->datatype = v->value.string ? DATA_STRING : DATA_UNDEFINED;
}

// Returns a new heap string. A negative length from formatWholeNumber sends the number to the
// general formatter; a length of 2 means 3 bytes are copied, the terminator included.
static char *numberText(Number n) {
  char whole[WHOLE_TEXT_SIZE];
  int length = formatWholeNumber(whole, n);
  if (length >= 0) {
    char *text = (char *)eMalloc((size_t)length + 1);
    if (text) memcpy(text, whole, (size_t)length + 1);
    return text;
  }
  char buffer[NUMBER_TEXT_SIZE];
  formatNumber(buffer, n);
  return eCopyString(buffer);
}

// Pops the top item as text that the caller must free. A string held by the slot is moved out
// without copying, a referenced string is copied so the variable keeps its own, and a number is
// formatted. Everything else, objects included, gives an empty text.
char *popString() {
  if (tos <= 0) {
    ePrintf(2, "PopString: stack underflow");
    return eCopyString("");
  }
  Variant *v = &stack[tos];
  char *result;
  if (v->datatype == DATA_STRING) {
    result = v->value.string;
    if (isShortText(result)) result = eCopyString(result);  // the caller owns what it gets
  } else {
    Variant *target = v->datatype == DATA_REFERENCE ? v->value.ref : v;
    if (target->datatype == DATA_STRING)
      result = eCopyString(target->value.string);
    else if (target->datatype == DATA_NUMBER)
      result = numberText(target->value.number);
    else
      result = eCopyString("");
  }
  // The type is changed directly instead of through clearSlot, because the slot's text may now be
  // the caller's result.
  v->datatype = DATA_UNDEFINED;
  tos--;
  return result ? result : eCopyString("");
}

// Pops the top item as text while avoiding copies. Text may point at the variable's own string, at
// the room buffer inside this object, or at owned. In the first case it is usable only until that
// variable is assigned or cleared.
PoppedText::PoppedText() {
  text = "";
  if (tos <= 0) {
    ePrintf(2, "PopString: stack underflow");
    return;
  }
  Variant *v = &stack[tos];
  if (v->datatype == DATA_STRING) {
    if (v->value.string) text = v->value.string;
    // Shared short texts are left out of owned, so take() copies them instead of giving the shared
    // one away.
    if (!isShortText(text)) owned = v->value.string;
  } else {
    Variant *target = v->datatype == DATA_REFERENCE ? v->value.ref : v;
    if (target->datatype == DATA_STRING) {
      if (target->value.string) text = target->value.string;
    } else if (target->datatype == DATA_NUMBER) {
      if (formatWholeNumber(room, target->value.number) >= 0) {
        text = room;
      } else {
        owned = numberText(target->value.number);
        if (owned) text = owned;
      }
    }
  }
  v->datatype = DATA_UNDEFINED;
  tos--;
}

// Gives the caller a string to free: owned text is handed over as it is, borrowed text is copied.
// After a hand-over text is reset to empty, so this object no longer points at memory it has given
// up.
char *PoppedText::take() {
  if (owned) {
    char *t = owned;
    owned = nullptr;
    text = "";
    return t;
  }
  return eCopyString(text);
}

// Pushes the value of a slot without copying its contents. A number, string or object in slot 5
// becomes a reference to slot 5, so a change made there before the pop is seen by the pop.
void copyStackItem(int index) {
  if (index < 0 || index >= STACK_SIZE) {
    ePrintf(2, "copyStackItem: unknown data type: %s", "Undefined");
    return;
  }
  Variant *src = &stack[index];
  if (src->datatype < 0 || src->datatype > DATA_OBJECT) {
    ePrintf(2, "copyStackItem: unknown data type: %s", datumNameOf(src->datatype));
    return;
  }
  Variant *v = pushSlot("copyStackItem: stack overflow");
  if (!v) return;
  switch (src->datatype) {
    case DATA_UNDEFINED:
      v->datatype = DATA_UNDEFINED;
      break;
    // An existing reference is duplicated, not referred to in turn. This keeps references one
    // level deep, which is as far as the readers follow them.
    case DATA_REFERENCE:
      v->datatype = DATA_REFERENCE;
      v->value.ref = src->value.ref;
      break;
    case DATA_ARRAY:
      v->datatype = DATA_ARRAY;
      v->value.array = src->value.array;
      break;
    default:
      v->datatype = DATA_REFERENCE;
      v->value.ref = src;
      break;
  }
}

// Pops the top item into the slot at index, or into the variable that slot refers to, so assigning
// to a by-reference parameter changes the caller's variable.
void setStack(int index) {
  if (index < 0 || index >= STACK_SIZE) {
    ePrintf(2, "setStack: stack error");
    return;
  }
  if (tos <= 0) {
    ePrintf(2, "popNumber: stack underflow");
    return;
  }
  Variant *dest = &stack[index];
  if (dest->datatype == DATA_REFERENCE) dest = dest->value.ref;
  Variant *top = &stack[tos];
  Variant *src = top->datatype == DATA_REFERENCE ? top->value.ref : top;
  if (src == dest) {  // assigning a variable to itself changes nothing
    top->datatype = DATA_UNDEFINED;
    tos--;
    return;
  }
  int oldType = dest->datatype;
  // Remembered before the new value is stored over it; it is released at the end, once the new
  // value is in place.
  char *oldText = oldType == DATA_STRING ? dest->value.string : nullptr;
  switch (src->datatype) {
    case DATA_STRING: {
      // A shared short text needs no copy of its own.
      char *text = src->value.string;
      if (isShortText(text)) {
        top->datatype = DATA_UNDEFINED;
        tos--;
      } else {
        // popString moves a text held by the operand and copies one reached through a reference,
        // so two variables never share a long string.
        text = popString();
      }
      dest->datatype = DATA_STRING;
      dest->value.string = text;
      break;
    }
    case DATA_NUMBER: {
      Number n = popNumber();
      dest->datatype = DATA_NUMBER;
      dest->value.number = n;
      break;
    }
    case DATA_OBJECT: {
      Number n = popNumber();
      dest->datatype = DATA_OBJECT;
      dest->value.number = n;
      break;
    }
    default:
      ePrintf(2, "setStack: can't fetch %s", datumNameOf(oldType));
      return;
  }
  if (oldText) eFree(oldText);
}

// Discards the top item through clearSlot, since nobody takes over its text. An empty stack is
// left alone without a report.
void dropTos() {
  if (tos <= 0) return;
  clearSlot(&stack[tos]);
  tos--;
}

Variant *getStackPointer(int index) {
  // An index outside the array yields slot 0, which pushes never fill, so the caller gets a valid
  // slot instead of null.
  if (index < 0 || index >= STACK_SIZE) return &stack[0];
  Variant *v = &stack[index];
  return v->datatype == DATA_REFERENCE ? v->value.ref : v;
}

int getStackType(int index) { return getStackPointer(index)->datatype; }

int addGlobalToStack() {
  int s = stackMax;
  // One free slot must remain between the operands and the new global. With stackMax at 100, a tos
  // of 98 passes: slot 100 is handed out and pushes may still fill 99. A tos of 99 is refused.
  if (s <= tos + 1) {
    ePrintf(2, "addGlobalToStack: out of stack space");
    // Hand out no slot inside the operand area: the caller gets the never
    // used top slot, which holds nothing anyone else reads.
    return STACK_SIZE - 1;
  }
  globals++;
  stackMax--;
  return s;
}

// The flag is '*' when printStack has already followed a reference to reach the value, and a blank
// when the slot holds it directly.
static void printEntry(int i, Variant *v, char flag) {
  switch (v->datatype) {
    case DATA_UNDEFINED:
      printf("(%d)->undefined ", i);
      break;
    case DATA_NUMBER:
      printf("(%d)->%c%Lf ", i, flag, v->value.number);
      break;
    case DATA_STRING:
      printf("(%d)->%c%s ", i, flag, v->value.string);
      break;
    case DATA_ARRAY:
      printf("(%d)->array ", i);
      break;
    case DATA_OBJECT:
      printf("(%d)->OBJ:%Lf ", i, v->value.number);
      break;
    case DATA_REFERENCE:
      printf("(%d)->REF ", i);
      printf("(%d)->OBJ:%Lf ", i, v->value.ref ? v->value.ref->value.number : 0.0L);
      break;
    default:
      printf("(%d)->%s ", i, datumNameOf(v->datatype));
      break;
  }
}

void printStack() {
  for (int i = 0; i <= tos && i < STACK_SIZE; i++) {
    Variant *v = &stack[i];
    if (v->datatype == DATA_REFERENCE && v->value.ref)
      printEntry(i, v->value.ref, '*');
    else
      printEntry(i, v, ' ');
    if (i == localstart) printf("[LOCALS]");
  }
  printf("[TOS]\n");
}

// Prints the top item and then drops it, also when its type cannot be printed. Unlike popString,
// it prints an object as an integer and reports an undefined value.
void printTos() {
  if (tos <= 0) {
    ePrintf(2, "popNumber: stack underflow");
    return;
  }
  Variant *v = &stack[tos];
  Variant *target = v->datatype == DATA_REFERENCE ? v->value.ref : v;
  switch (target->datatype) {
    case DATA_STRING:
      fputs(target->value.string, stdout);
      break;
    case DATA_OBJECT:
      printf("%d", numberToInt(target->value.number));
      break;
    case DATA_NUMBER: {
      char buffer[NUMBER_TEXT_SIZE];
      formatNumber(buffer, target->value.number);
      fputs(buffer, stdout);
      break;
    }
    default:
      ePrintf(2, "printTos: can't print %s", datumNameOf(target->datatype));
      break;
  }
  dropTos();
}

void eConsole(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vprintf(fmt, ap);
  va_end(ap);
}

int varStackPos(Symbol *s) {
  if (s->symboltype == SYM_FUNCTION) return localstart;
  // Scoped names are relative to the running routine: with localstart at 10, a stackPos of 2 means
  // slot 12. Names without a scope hold an absolute slot number.
  if (s->scope) return localstart + s->stackPos;
  return s->stackPos;
}

void getVar(Symbol *s) { copyStackItem(varStackPos(s)); }
void setVar(Symbol *s) { setStack(varStackPos(s)); }
// The result slot lies just below localstart. When localstart is 0 the index becomes -1, which
// setStack reports and refuses.
void setReturn() { setStack(localstart - 1); }

// ---- integer stack ----

Stack *newStack(int size) {
  if (size < 0) size = 0;
  Stack *s = (Stack *)eMalloc(sizeof(Stack) + sizeof(StackValue) * (size_t)size);
  if (!s) return nullptr;
  s->tos = -1;
  s->size = size;
  return s;
}

void pushStack(Stack *s, StackValue v) {
  if (s->tos >= s->size) {
    ePrintf(2, "pushStack: stack overflow");
    return;
  }
  s->data[++s->tos] = v;
}

// An underflow returns 0 after the report, which looks the same as a stored 0; isEmptyStack tells
// the two apart.
StackValue popStack(Stack *s) {
  if (s->tos < 0) {
    ePrintf(2, "popStack: underflow");
    return 0;
  }
  return s->data[s->tos--];
}

StackValue peekStack(Stack *s) {
  if (s->tos < 0) {
    ePrintf(2, "peekStack: underflow");
    return 0;
  }
  return s->data[s->tos];
}

void dupStack(Stack *s) {
  if (s->tos < 0) {
    ePrintf(2, "dupStack: underflow");
    return;
  }
  if (s->tos >= s->size) {
    ePrintf(2, "dupStack: overflow");
    return;
  }
  s->data[s->tos + 1] = s->data[s->tos];
  s->tos++;
}

void swapStack(Stack *s) {
  // Two entries are needed, so the top index must be at least 1.
  if (s->tos < 1) {
    ePrintf(2, "swapStack: stack underflow");
    return;
  }
  StackValue t = s->data[s->tos];
  s->data[s->tos] = s->data[s->tos - 1];
  s->data[s->tos - 1] = t;
}

// Changes only the top counter, so an inner list can be counted without disturbing the outer one's
// entry. An empty stack is ignored silently, as in decrStack.
void incrStack(Stack *s, int n) {
  if (s->tos >= 0) s->data[s->tos] += n;
}

void decrStack(Stack *s, int n) {
  if (s->tos >= 0) s->data[s->tos] -= n;
}

int isEmptyStack(Stack *s) { return s->tos == -1; }

// Searches the whole stack from the top down, so it finds a value at any depth, not just the
// innermost one.
int inStack(Stack *s, StackValue v) {
  for (int i = s->tos; i >= 0; i--)
    if (s->data[i] == v) return 1;
  return 0;
}

void clearStack(Stack *s) { s->tos = -1; }

void freeStack(Stack *s) { eFree(s); }
