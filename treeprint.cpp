// The compact tree text: each node is its opcode name without "Op", its
// immediate value when the opcode has one, and its two children in brackets
// when it has any.  Holds no state.
#include "treeprint.h"

#include <cstdio>

#include "symbol.h"

// Opcodes listed here make append read value.symbol; this test runs before the integer, float and
// string ones, so it wins if an opcode is matched twice.
static bool hasSymbol(int op) {
  switch (op) {
    case OpArrayGet:
    case OpArrayPtr:
    case OpArraySet:
    case OpAssign:
    case OpBuiltin:
    case OpBuiltinCall:
    case OpClassMethod:
    case OpClassMethodCall:
    case OpConstGet:
    case OpConstSet:
    case OpErase:
    case OpFor:
    case OpForEach:
    case OpForStep:
    case OpFunction:
    case OpFunctionCall:
    case OpIn:
    case OpInitArray:
    case OpNew:
    case OpNewTmp:
    case OpNoOp:
    case OpVar:
      return true;
    default:
      return false;
  }
}

static bool hasInt(int op) {
  switch (op) {
    case OpCaseCmp:
    case OpCmp:
    case OpInput:
    case OpInt:
    case OpOpen:
    case OpPrintValue:
      return true;
    default:
      return false;
  }
}

// Writes the node before its children, recursing left then right, so depth follows the tree. An
// OpCmp holding 1 with only a left OpInt of 2 gives Cmp:1(Int:2 -).
static void append(std::string &out, const Node *node) {
  if (!node) {
    out += "-";
    return;
  }
  const char *name = opcodeNameOf(node->op);
  out += (name[0] == 'O' && name[1] == 'p') ? name + 2 : name;
  char buffer[64];
  if (hasSymbol(node->op)) {
    out += ":";
    out += node->value.symbol && node->value.symbol->name ? node->value.symbol->name : "?";
  } else if (hasInt(node->op)) {
    snprintf(buffer, sizeof buffer, ":%d", node->value.iValue);
    out += buffer;
  } else if (node->op == OpFloat) {
    // Ten significant digits are kept, so values differing only beyond them print alike.
    snprintf(buffer, sizeof buffer, ":%.10Lg", node->value.fValue);
    out += buffer;
  } else if (node->op == OpString || node->op == OpMethod || node->op == OpMethodCall ||
             (node->op == OpComma && node->value.string)) {
    // OpComma arrives here only with a string, so a plain comma shows no value, while the other
    // three show empty quotes for null.
    out += ":\"";
    out += node->value.string ? node->value.string : "";
    out += "\"";
  }
  // One child is enough to print both slots, which keeps a lone right child distinct from a lone
  // left one.
  if (node->left || node->right) {
    out += "(";
    append(out, node->left);
    out += " ";
    append(out, node->right);
    out += ")";
  }
}

std::string treeText(const Node *node) {
  std::string out;
  append(out, node);
  return out;
}
