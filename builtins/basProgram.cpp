// Built-in wrappers for command line, environment, shell, type inspection, stack dump, stop, date,
// time and clocks. Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basArgument, "Argument")
OMB_NOT_YET(basPrintStack, "PrintStack")
OMB_NOT_YET(basArgc, "Argc")
OMB_NOT_YET(basArgv, "Argv")
OMB_NOT_YET(basCommand, "Command")
OMB_NOT_YET(basSetEnv, "SetEnv")
OMB_NOT_YET(basGetEnv, "GetEnv")
OMB_NOT_YET(basShell, "Shell")
OMB_NOT_YET(basStop, "Stop")
OMB_NOT_YET(basTypeOf, "TypeOf")
OMB_NOT_YET(basDate, "Date")
OMB_NOT_YET(basTicks, "Ticks")
OMB_NOT_YET(basTime, "Time")
OMB_NOT_YET(basWait, "Wait")
OMB_NOT_YET(basTimer, "Timer")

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
