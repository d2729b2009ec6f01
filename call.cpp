// Calls of user routines: the frame on the value stack (return slot, count
// slot, arguments, optional and local slots), the scope save stack, the
// temporary-object frames every call opens, and the parser's argument check.
// Owns createStack and createTos.
#include <cstdio>

#include "array.h"
#include "class.h"
#include "error.h"
#include "eval.h"
#include "stack.h"

int createStack[CREATE_STACK_SIZE];  // 0 = frame marker, else an object handle
int createTos = 0;                   // top entry; 0 holds the outermost marker

namespace {

struct CallState {
  // Frames opened past the end of createStack: they hold no entry, and
  // their close only counts down, so no index ever leaves the array.
  int createOverflow = 0;
};

CallState state;

}  // namespace

void resetCalls() {
  createTos = 0;
  createStack[0] = 0;
  state = CallState();
}

namespace {

inline void openFrame(int handle) {
  if (createTos + 1 >= CREATE_STACK_SIZE) {
    ePrintf(2, "pushCreateStack: limit of %d exceeded", CREATE_STACK_SIZE);
    if (handle == 0) state.createOverflow++;
    return;
  }
  createStack[++createTos] = handle;
}

// The optional and local slots a frame adds above its arguments: Numbers 0.
// The caller has checked the room.
inline void pushZeros(int count) {
  for (Variant *v = &stack[tos + 1], *end = v + count; v < end; v++) {
    v->datatype = DATA_NUMBER;
    v->value.number = 0;
  }
  tos += count;
}

// dropTos without the call.
inline void dropSlot() {
  if (tos <= 0) return;
  clearSlot(&stack[tos]);
  tos--;
}

inline void closeFrame() {
  if (state.createOverflow > 0) {
    state.createOverflow--;
    return;
  }
  while (createTos > 0 && createStack[createTos] != 0) {
    int handle = createStack[createTos--];
    runDestructor(handle, OpDelete);
  }
  if (createTos > 0) createTos--;  // the frame's marker
}

}  // namespace

void pushCreateStack(int handle) { openFrame(handle); }

void clearCreateStack() { closeFrame(); }

void checkArgCount(Symbol *s, int given) {
  if (!s) return;
  const char *kind = symbolNameOf(s->symboltype);
  if (s->optargs == 0) {
    if (given != s->args)
      ePrintf(1, "%s %s expects %d args, not %d", kind, s->name, s->args, given);
  } else if (given < s->args) {
    ePrintf(1, "%s %s expects at least %d args, not %d", kind, s->name, s->args, given);
  } else if (given > s->args + s->optargs) {
    ePrintf(1, "%s %s expects at most %d args, not %d", kind, s->name, s->args + s->optargs, given);
  }
}

namespace {

// No frame fits on the stack: the two pushes report, nothing is run, and a
// function still leaves its one result.
[[gnu::noinline]] void callWithoutRoom(Node *node) {
  int returnSlot = tos + 1;
  pushNumber(0);
  pushNumber(0);
  while (tos >= returnSlot) dropTos();
  if (node->op == OpFunction) pushNumber(0);
}

// The end of a frame that is not exactly the count slot and the routine's
// slots: a report, and the caller gets a balanced stack.
[[gnu::noinline]] void unbalancedFrame(Symbol *routine, int countSlot) {
  const char *name = routine ? routine->name : "?";
  if (tos < countSlot) {
    ePrintf(2, "callFunction: %s(): stack underflow", name);
    dropTos();
    return;
  }
  ePrintf(2, "callFunction: %s(): garbage on stack", name);
  while (tos > countSlot) dropTos();
  dropTos();  // the count slot
}

// Take the frame's slots off the stack: texts are freed, arrays made by the
// routine's own locals too; arrays passed in belong to the caller.
inline void releaseFrame(int countSlot, int given, int frameSlots) {
  int stop = tos - frameSlots > countSlot ? tos - frameSlots : countSlot;
  for (int i = tos; i > stop; i--) {
    Variant *v = &stack[i];
    if ((unsigned)(v->datatype - DATA_STRING) > (unsigned)(DATA_ARRAY - DATA_STRING)) continue;
    if (v->datatype == DATA_STRING) {
      eFree(v->value.string);
      v->datatype = DATA_UNDEFINED;
    } else if (i > countSlot + given) {
      freeArraySlot(v);
    }
  }
  if (tos > stop) tos = stop;
}

// A call that reports before its routine runs (no routine, one declared and
// not yet defined, the scope save stack or the value stack full): each
// report in its place, and the routine run where it still can be.
[[gnu::noinline]] void enterWithReports(Symbol *routine, int countSlot, int fill) {
  bool run = false;
  if (!routine) {
    ePrintf(2, "builtin pointer is null");
  } else {
    if (routine->forward) ePrintf(2, "%s has not been defined yet", routine->name);
    run = true;
  }

  // Save the scope; a call that would pass the end of the save stack is
  // reported and not run, so deep recursion stops there.
  bool scopeSaved = false;
  if (oldScopeP + 1 > OLD_SCOPE_MAX - 1) {
    ePrintf(2, "stack oldScope overflow");
    run = false;
  } else {
    oldScope[++oldScopeP] = currentScope;
    if (routine) currentScope = routine;
    scopeSaved = true;
  }

  if (fill > 0) {
    if (tos + fill > stackMax) {
      ePrintf(2, "pushNumber: stack overflow");
      if (scopeSaved) currentScope = oldScope[oldScopeP--];
      scopeSaved = false;
      run = false;
    } else {
      pushZeros(fill);
    }
  }

  if (run) {
    int savedLine = runLineId;
    localstart = countSlot;
    runBody(routine->code);
    runLineId = savedLine;
  }

  if (scopeSaved) {
    currentScope = oldScope[oldScopeP];
    oldScopeP--;
    if (oldScopeP < 0) {
      ePrintf(2, "stack oldScope underflow");
      oldScopeP = 0;
    }
  }
}

}  // namespace

void callFunction(Node *node) {
  Symbol *routine = node->value.symbol;
  int returnSlot = tos + 1;
  int countSlot = returnSlot + 1;
  if (countSlot > stackMax) {
    callWithoutRoom(node);
    return;
  }
  stack[returnSlot].datatype = DATA_NUMBER;  // the return value
  stack[returnSlot].value.number = 0;
  stack[countSlot].datatype = DATA_NUMBER;  // the count, once the arguments are in
  tos = countSlot;

  openFrame(0);
  pushArguments(node->left);
  int given = tos - countSlot;
  stack[countSlot].datatype = DATA_NUMBER;
  stack[countSlot].value.number = given;

  int slots = routine ? routine->locals + routine->optargs : 0;
  int fill = slots - given;
  int savedLocalstart = localstart;
  if (routine && !routine->forward && oldScopeP < OLD_SCOPE_MAX - 1 &&
      (fill <= 0 || tos + fill <= stackMax)) {
    oldScope[++oldScopeP] = currentScope;
    currentScope = routine;
    if (fill > 0) {
      pushZeros(fill);
    }
    int savedLine = runLineId;
    localstart = countSlot;
    runBody(routine->code);
    // Reports after the call belong to the caller's statement again.
    runLineId = savedLine;
    currentScope = oldScope[oldScopeP];
    if (--oldScopeP < 0) {
      ePrintf(2, "stack oldScope underflow");
      oldScopeP = 0;
    }
  } else {
    enterWithReports(routine, countSlot, slots - given);
  }
  exitRoutineFlag = 0;

  closeFrame();
  releaseFrame(countSlot, given, slots > given ? slots : given);

  if (tos == countSlot)
    dropSlot();  // the count slot
  else
    unbalancedFrame(routine, countSlot);
  if (node->op == OpFunctionCall) dropSlot();
  localstart = savedLocalstart;
}
