// Built-in wrappers for text operations.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basChr, "Chr")
OMB_NOT_YET(basInsert, "Insert")
OMB_NOT_YET(basInstr, "Instr")
OMB_NOT_YET(basLCase, "LCase")
OMB_NOT_YET(basLeft, "Left")
OMB_NOT_YET(basLen, "Len")
OMB_NOT_YET(basLTrim, "LTrim")
OMB_NOT_YET(basMid, "Mid")
OMB_NOT_YET(basReplace, "Replace")
OMB_NOT_YET(basReplaceSubStr, "ReplaceSubStr")
OMB_NOT_YET(basReverse, "Reverse")
OMB_NOT_YET(basRight, "Right")
OMB_NOT_YET(basRInstr, "RInstr")
OMB_NOT_YET(basRTrim, "RTrim")
OMB_NOT_YET(basSpace, "Space")
OMB_NOT_YET(basStr, "Str")
OMB_NOT_YET(basString, "String")
OMB_NOT_YET(basTrim, "Trim")
OMB_NOT_YET(basTally, "Tally")
OMB_NOT_YET(basUCase, "UCase")
OMB_NOT_YET(basAsc, "Asc")
OMB_NOT_YET(basVal, "Val")

const BuiltinRow stringBuiltins[] = {
    {"chr", basChr, 1, 0},
    {"chr$", basChr, 1, 0},
    {"format", basFormat, 1, 20},
    {"format$", basFormat, 1, 20},
    {"insert", basInsert, 3, 0},
    {"insert$", basInsert, 3, 0},
    {"instr", basInstr, 2, 1},
    {"lcase", basLCase, 1, 0},
    {"lcase$", basLCase, 1, 0},
    {"left", basLeft, 2, 0},
    {"left$", basLeft, 2, 0},
    {"len", basLen, 1, 0},
    {"length", basLen, 1, 0},
    {"ltrim", basLTrim, 1, 0},
    {"ltrim$", basLTrim, 1, 0},
    {"mid", basMid, 2, 1},
    {"mid$", basMid, 2, 1},
    {"replace", basReplace, 2, 1},
    {"replace$", basReplace, 2, 1},
    {"replacesubstr", basReplaceSubStr, 3, 1},
    {"replacesubstr$", basReplaceSubStr, 3, 1},
    {"reverse", basReverse, 1, 0},
    {"reverse$", basReverse, 1, 0},
    {"right", basRight, 2, 0},
    {"right$", basRight, 2, 0},
    {"rinstr", basRInstr, 2, 1},
    {"rtrim", basRTrim, 1, 0},
    {"rtrim$", basRTrim, 1, 0},
    {"space", basSpace, 1, 0},
    {"space$", basSpace, 1, 0},
    {"str", basStr, 1, 0},
    {"str$", basStr, 1, 0},
    {"strf", basStr, 1, 0},
    {"strf$", basStr, 1, 0},
    {"string", basString, 2, 0},
    {"string$", basString, 2, 0},
    {"trim", basTrim, 1, 0},
    {"trim$", basTrim, 1, 0},
    {"tally", basTally, 2, 1},
    {"ucase", basUCase, 1, 0},
    {"ucase$", basUCase, 1, 0},
    {"asc", basAsc, 1, 0},
    {"val", basVal, 1, 0},
    {nullptr, nullptr, 0, 0},
};
