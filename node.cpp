// Syntax-tree nodes: the opcode names, the constructors and freeNode.  Owns
// the pool of literal texts (string literals and method names), which stay
// allocated for the life of the process while the trees pointing at them come
// and go; keeping them in one list also lets a test reset release them.
#include "node.h"

#include <cstdlib>

#include "error.h"

const char *opcodeName[] = {
#define OMB_OPCODE_NAME(name) #name,
    OMB_OPCODES(OMB_OPCODE_NAME)
#undef OMB_OPCODE_NAME
        nullptr,
};

// A plain array rather than a container: it must still point at the texts
// while the process exits, when static destructors have already run.
static struct {
  char **texts;  // literal texts handed to nodes
  int count;
  int size;
} nodeState;

const char *opcodeNameOf(int op) {
  return op >= 0 && op < OPCODE_COUNT ? opcodeName[op] : "unknown opcode";
}

char *keepNodeText(char *text) {
  if (!text) return text;
  if (nodeState.count == nodeState.size) {
    int size = nodeState.size ? nodeState.size * 2 : 256;
    char **grown = (char **)eRealloc(nodeState.texts, sizeof(char *) * (size_t)size);
    if (!grown) return text;  // the text is still usable; only its record is lost
    nodeState.texts = grown;
    nodeState.size = size;
  }
  nodeState.texts[nodeState.count++] = text;
  return text;
}

void resetNodes() {
  for (int i = 0; i < nodeState.count; i++) free(nodeState.texts[i]);
  free(nodeState.texts);
  nodeState.texts = nullptr;
  nodeState.count = nodeState.size = 0;
}

static Node *newNode(int op, Node *left, Node *right) {
  Node *n = (Node *)eMalloc(sizeof(Node));
  // A parse cannot go on without its tree; eMalloc has reported why.
  if (!n) eShutdown(2);
  n->op = op;
  n->known = 0;
  n->slot = 0;
  n->lastIndex = 0;
  n->value.fValue = 0;
  n->trace = -1;
  n->left = left;
  n->right = right;
  n->next = nullptr;
  n->number = learnNumberForm;
  n->cell = nullptr;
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
    // The deferred main-level code is a sequence growing to the left: turn
    // each step of it to the right as it comes, so its length costs no stack.
    if (node->op == OpComma && node->left && node->left->op == OpComma) {
      Node *left = node->left;
      node->left = left->right;
      left->right = node;
      node = left;
      continue;
    }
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
