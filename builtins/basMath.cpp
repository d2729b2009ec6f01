// Built-in wrappers for arithmetic, trigonometry, random numbers, bit operations and number
// formatting. Each wrapper pops its arguments (last first), does its work and pushes one result;
// the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basAbs, "Abs")
OMB_NOT_YET(basAcos, "Acos")
OMB_NOT_YET(basAsin, "Asin")
OMB_NOT_YET(basAtan, "Atan")
OMB_NOT_YET(basBin, "Bin")
OMB_NOT_YET(basCos, "Cos")
OMB_NOT_YET(basExp, "Exp")
OMB_NOT_YET(basFix, "Fix")
OMB_NOT_YET(basFrac, "Frac")
OMB_NOT_YET(basHex, "Hex")
OMB_NOT_YET(basInt, "Int")
OMB_NOT_YET(basLog, "Log")
OMB_NOT_YET(basRandomize, "Randomize")
OMB_NOT_YET(basRnd, "Rnd")
OMB_NOT_YET(basRound, "Round")
OMB_NOT_YET(basSgn, "Sgn")
OMB_NOT_YET(basSin, "Sin")
OMB_NOT_YET(basSqr, "Sqr")
OMB_NOT_YET(basTan, "Tan")
OMB_NOT_YET(basMin, "Min")
OMB_NOT_YET(basMax, "Max")
OMB_NOT_YET(basBitwiseAnd, "BitwiseAnd")
OMB_NOT_YET(basBitwiseOr, "BitwiseOr")
OMB_NOT_YET(basBitwiseXor, "BitwiseXor")

const BuiltinRow mathBuiltins[] = {
    {"convbase", basConvBase, 2, 0},
    {"convbase$", basConvBase, 2, 0},
    {"abs", basAbs, 1, 0},
    {"acos", basAcos, 1, 0},
    {"asin", basAsin, 1, 0},
    {"atan", basAtan, 1, 0},
    {"bin", basBin, 1, 0},
    {"bin$", basBin, 1, 0},
    {"cos", basCos, 1, 0},
    {"exp", basExp, 1, 0},
    {"fix", basFix, 1, 0},
    {"floor", basFix, 1, 0},
    {"frac", basFrac, 1, 0},
    {"hex", basHex, 1, 0},
    {"hex$", basHex, 1, 0},
    {"int", basInt, 1, 0},
    {"log", basLog, 1, 0},
    {"randomize", basRandomize, 0, 1},
    {"rnd", basRnd, 0, 1},
    {"round", basRound, 1, 0},
    {"sgn", basSgn, 1, 0},
    {"sin", basSin, 1, 0},
    {"sqr", basSqr, 1, 0},
    {"tan", basTan, 1, 0},
    {"min", basMin, 2, 0},
    {"max", basMax, 2, 0},
    {"bitwiseand", basBitwiseAnd, 2, 0},
    {"bitwiseor", basBitwiseOr, 2, 0},
    {"bitwisexor", basBitwiseXor, 2, 0},
    {"andbit", basBitwiseAnd, 2, 0},
    {"orbit", basBitwiseOr, 2, 0},
    {"xorbit", basBitwiseXor, 2, 0},
    {nullptr, nullptr, 0, 0},
};
