// A compact one-line text of a syntax tree, for tests and for looking at
// what the parser built: Name:value(left right), "-" for a missing child.
#pragma once
#include <string>

#include "node.h"

std::string treeText(const Node *node);
