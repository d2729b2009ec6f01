// Built-in wrappers for the command line, environment, shell, type
// inspection, stack dump, stop, date, time, clocks and waiting.  Each wrapper
// pops its arguments (last first), does its work and pushes one result; the
// table at the end binds every name of the family to its wrapper.
#include <cstdint>

#include "VODizadad.h"
#include "builtin.h"
#include "builtins/args.h"
#include "builtins/basNotYet.h"
#include "environment.h"
#include "error.h"
#include "ombrun.h"
#include "stack.h"

namespace {

constexpr int kArgSlots = CMD_ARGV_SLOTS;

int argumentCount() { return cmdArgc; }

// Word k of the command line counting from 0, or "" outside the table.
const char *word(int k) {
  if (k < 0 || k >= argumentCount() || k >= kArgSlots) return "";
  return cmdArgv[k] ? cmdArgv[k] : "";
}

}  // namespace

static void basArgc() { pushNumber(argumentCount()); }

static void basArgv() { pushString(word(popInt())); }

static void basArgument() {
  if (argCount < 1)
    pushNumber(argumentCount());
  else
    pushString(word(popInt()));
}

static void basCommand() {
  if (argCount < 1) {
    pushNumber(argumentCount());
    return;
  }
  int n = popInt();
  pushString(n >= 1 ? word(n - 1) : "");
}

static void basSetEnv() {
  char *value = popString();
  char *name = popString();
  pushNumber(environmentset(name, value));
  eFree(name);
  eFree(value);
}

static void basGetEnv() {
  char *name = popString();
  pushString(environmentget(name));
  eFree(name);
}

// Running the program's command line is what this built-in is for.
static void basShell() {
  char *command = popString();
  shellrun(command);
  eFree(command);
  pushNumber(0);
}

static void basStop() {
  debug = 1;
  error_type = 2;
  error_description = "stop encountered";
  screendebug();
  pushNumber(0);
}

// The top value's own type, looked at before any conversion.
static void basTypeOf() {
  const char *name = "unknown";
  if (tos > 0) {
    switch (getStackType(tos)) {
      case DATA_STRING:
        name = "string";
        break;
      case DATA_NUMBER:
        name = "number";
        break;
      case DATA_OBJECT:
        name = "object";
        break;
      default:
        break;
    }
    dropTos();
  }
  pushString(name);
}

static void basPrintStack() {
  printStack();
  pushNumber(0);
}

static void basDate() {
  char text[CLOCK_TEXT_SIZE];
  datetext(text, sizeof text);
  pushString(text);
}

static void basTime() {
  char text[CLOCK_TEXT_SIZE];
  timetext(text, sizeof text);
  pushString(text);
}

static void basTicks() { pushNumber(tickcount()); }

static void basTimer() { pushNumber(chrono()); }

static void basWait() {
  int result = waitTime(popInt());
  if (result == -1) ePrintf(2, "VODizadad Error \n");
  pushNumber(result);
}

const BuiltinRow programBuiltins[] = {
    {"argument", basArgument, 0, 1},
    {"argument$", basArgument, 0, 1},
    {"printstack", basPrintStack, 0, 0},
    {"argc", basArgc, 0, 0},
    {"argv", basArgv, 1, 0},
    {"command", basCommand, 0, 1},
    {"command$", basCommand, 0, 1},
    {"setenv", basSetEnv, 2, 0},
    {"getenv", basGetEnv, 1, 0},
    {"run", basRun, 1, 0},
    {"shell", basShell, 1, 0},
    {"stop", basStop, 0, 0},
    {"typeof$", basTypeOf, 1, 0},
    {"typeof", basTypeOf, 1, 0},
    {"date", basDate, 0, 0},
    {"date$", basDate, 0, 0},
    {"ticks", basTicks, 0, 0},
    {"time", basTime, 0, 0},
    {"time$", basTime, 0, 0},
    {"wait", basWait, 1, 0},
    {"timer", basTimer, 0, 0},
    {nullptr, nullptr, 0, 0},
};
