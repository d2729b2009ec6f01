// Syntax-tree nodes: the opcode names, the constructors and freeNode.  Owns
// the pool of literal texts (string literals and method names), which stay
// allocated for the life of the process while the trees pointing at them come
// and go; keeping them in one list also lets a test reset release them.
#include "node.h"

#include <cstdlib>
#include <vector>

#include "error.h"

const char *opcodeName[] = {
#define OMB_OPCODE_NAME(name) #name,
    OMB_OPCODES(OMB_OPCODE_NAME)
#undef OMB_OPCODE_NAME
        nullptr,
};

static struct {
  std::vector<char *> texts;  // literal texts handed to nodes
} nodeState;

const char *opcodeNameOf(int op) {
  return op >= 0 && op < OPCODE_COUNT ? opcodeName[op] : "unknown opcode";
}

char *keepNodeText(char *text) {
  if (text) nodeState.texts.push_back(text);
  return text;
}

void resetNodes() {
  for (char *t : nodeState.texts) free(t);
  nodeState.texts.clear();
}

static Node *newNode(int op, Node *left, Node *right) {
  Node *n = (Node *)eMalloc(sizeof(Node));
  // A parse cannot go on without its tree; eMalloc has reported why.
  if (!n) eShutdown(2);
  n->op = op;
  n->value.fValue = 0;
  n->trace = -1;
  n->left = left;
  n->right = right;
  n->next = nullptr;
  return n;
}

Node *opNode(int op, Node *left, Node *right) { return newNode(op, left, right); }

Node *intNode(int op, int iValue, Node *left, Node *right) {
  Node *n = newNode(op, left, right);
  n->value.iValue = iValue;
  return n;
}

Node *floatNode(int op, Number fValue, Node *left, Node *right) {
  Node *n = newNode(op, left, right);
  n->value.fValue = fValue;
  return n;
}

Node *stringNode(int op, char *string, Node *left, Node *right) {
  Node *n = newNode(op, left, right);
  n->value.string = string;
  return n;
}

Node *symbolNode(int op, Symbol *symbol, Node *left, Node *right) {
  Node *n = newNode(op, left, right);
  n->value.symbol = symbol;
  return n;
}

Node *comma(Node *node1, Node *node2) { return newNode(OpComma, node1, node2); }

void freeNode(Node *node) {
  // Iterate down the right spine: blocks and print lists are long right-leaning
  // chains, and recursion on them alone could exhaust the C stack.
  while (node) {
    // a[i] op= e reads the element through the very index list it assigns:
    // that list is released once, with the OpArraySet.
    if (node->op == OpArraySet && node->right && node->right->left &&
        node->right->left->op == OpArrayGet && node->right->left->left == node->left)
      node->right->left->left = nullptr;
    freeNode(node->left);
    Node *right = node->right;
    free(node);
    node = right;
  }
}
