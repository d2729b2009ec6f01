// The parser on small programs, run in QBasic mode so the trees are kept:
// node shapes of every construct, the precedence table's consequences, the
// parse-time checks with their messages, declarations and routine frames,
// forward references and DECLARE matching, and recovery after errors.
#include <cstring>
#include <vector>

#include "array.h"
#include "ombrun_tab.hpp"
#include "parse_fixture.h"

namespace {

// Each test feeds a small program to yyparse and then looks at three things: the tree in
// deferredCode, the symbol table and the captured messages. In the tree texts a node is written as
// its operation, an optional detail after a colon, and its left and right child in parentheses. A
// dash stands for a missing child, and a node with neither child has no parentheses. Tests that
// parse several programs call fresh() between them and set up their symbols again.
class Parser : public ParseFixture {
 protected:
  // Holds the messages of the latest parse only, since each call of parse replaces it.
  std::string errors;
  // Starts at a value that yyparse does not return, so a test cannot mistake it for a finished
  // parse.
  int result = -1;

  // Parses the text with the main-level code collected, not run.
  void parse(const std::string &text) {
    openSource(text);
    qBasicFlag = 1;
    // Only one capture of stderr can be active at a time, so it is opened and closed around this
    // single call and the tests must not open another around parse.
    testing::internal::CaptureStderr();
    result = yyparse();
    errors = testing::internal::GetCapturedStderr();
  }

  // Also fills errors and result, so some tests call it for the messages alone and ignore the text
  // it returns.
  std::string tree(const std::string &text) {
    parse(text);
    return treeText(deferredCode);
  }

  // The tree of the one assignment "x = <expression>", value side only.
  std::string expr(const std::string &e) {
    // The expression is placed on the right of an assignment, because an expression standing alone
    // as a statement is refused and leaves no tree.
    parse("x = " + e + "\n");
    // When the input leaves no statement or several, the root is not an assignment. The fixed text
    // then fails the comparison instead of the test following a wrong or null pointer.
    if (!deferredCode || deferredCode->op != OpAssign) return "not an assignment";
    return treeText(deferredCode->right);
  }

  // A substring match, so a row passes whatever else is reported before or after its message.
  bool reported(const std::string &message) { return errors.find(message) != std::string::npos; }

  // Built-ins are found by the same lookup as program-level names, with a null scope.
  Symbol *builtinNamed(const char *name) { return findSymbol(name, nullptr); }
};

// Several rows differ from what a C programmer expects. Power groups from the left, so 2 ^ 3 ^ 2
// is 8 ^ 2 = 64 and not 512. Unary minus binds looser than plus, so -1 + 2 is -(1 + 2) = -3. MOD
// is looser than *, giving 7 MOD 8 = 7, while % is level with it, giving 3 * 2 = 6. NOT falls
// between * and +: it takes in a whole product but only the first term of a sum.
TEST_F(Parser, PrecedenceConsequences) {
  createArraySymbol("arr", 0);
  struct Case {
    const char *source;
    const char *tree;
  } cases[] = {
      {"a OR b AND c", "And(Or(Var:a Var:b) Var:c)"},
      {"a XOR b OR c", "Or(Xor(Var:a Var:b) Var:c)"},
      {"2 ^ 3 ^ 2", "Power(Power(Float:2 Float:3) Float:2)"},
      {"a + b MOD c * d", "Mod(Add(Var:a Var:b) Mul(Var:c Var:d))"},
      {"7 MOD 4 * 2", "Mod(Float:7 Mul(Float:4 Float:2))"},
      {"7 % 4 * 2", "Mul(Mod(Float:7 Float:4) Float:2)"},
      {"NOT a + b", "Add(Not(Var:a -) Var:b)"},
      {"NOT a * b", "Not(Mul(Var:a Var:b) -)"},
      {"! a + b", "Add(Not(Var:a -) Var:b)"},
      {"a < b < c", "Cmp:4(Cmp:4(Var:a Var:b) Var:c)"},
      {"-1 + 2", "Negate(Add(Float:1 Float:2) -)"},
      {"a * -b + c", "Mul(Var:a Negate(Add(Var:b Var:c) -))"},
      {"2 - 1 + 2", "Add(Sub(Float:2 Float:1) Float:2)"},
      {"a = b IN arr", "In:arr(Cmp:1(Var:a Var:b) -)"},
      {"a IN arr = b", "Cmp:1(In:arr(Var:a -) Var:b)"},
      {"a IN arr[] AND b", "And(In:arr(Var:a -) Var:b)"},
      {"a & b | c INV d", "Inv(OrBits(Concat(Var:a Var:b) Var:c) Var:d)"},
      {"a SHL b \\ c / d", "Div(IDiv(Shl(Var:a Var:b) Var:c) Var:d)"},
      {"a << b >> c", "Shr(Shl(Var:a Var:b) Var:c)"},
      {"a <> b", "Cmp:2(Var:a Var:b)"},
      {"a != b", "Cmp:2(Var:a Var:b)"},
      {"a > b", "Cmp:3(Var:a Var:b)"},
      {"a >= b", "Cmp:5(Var:a Var:b)"},
      {"a <= b", "Cmp:6(Var:a Var:b)"},
      {"2 ^ obj.m", "Power(Float:2 Method:\"m\"(Var:obj -))"},
      {"(1 + 2) * 3", "Mul(Add(Float:1 Float:2) Float:3)"},
      {"0x10 + \"s\"", "Add(Int:16 String:\"s\")"},
  };
  for (const Case &c : cases) {
    fresh();
    // The IN rows need arr to be known as an array while they are parsed, so it is created again
    // after each fresh().
    createArraySymbol("arr", 0);
    EXPECT_EQ(expr(c.source), c.tree) << c.source << "\n" << errors;
    EXPECT_EQ(errors, "") << c.source;
  }
}

TEST_F(Parser, LineBreakAfterOperatorsAndListCommas) {
  EXPECT_EQ(expr("1 +\n 2"), "Add(Float:1 Float:2)");
  fresh();
  Symbol *f = addSymbol("f", nullptr, SYM_FUNCTION);
  // The count must match the call that follows, or an argument count error would be reported and
  // the tree dropped.
  f->args = 2;
  EXPECT_EQ(expr("f(1,\n 2)"), "Function:f(Comma(Float:1 Float:2) -)");
  EXPECT_EQ(errors, "");
}

TEST_F(Parser, AssignmentsAndCompoundAssignments) {
  EXPECT_EQ(tree("x = 1\n"), "Assign:x(- Float:1)");
  fresh();
  // A compound assignment becomes a plain one whose value reads the variable first: x -= 2 is
  // built as x = x - 2.
  EXPECT_EQ(tree("x -= 2\n"), "Assign:x(- Sub(Var:x Float:2))");
  fresh();
  EXPECT_EQ(tree("x \\= 2\n"), "Assign:x(- IDiv(Var:x Float:2))");
  fresh();
  createArraySymbol("a", 2);
  // Indexes are chained last to first and followed by their number, so [i, j] becomes j, then i,
  // then 2. The same layout appears under ArrayGet and Erase.
  EXPECT_EQ(tree("a[i, j] = 1\n"), "ArraySet:a(Comma(Comma(Comma(Var:j -) Var:i) Int:2) Float:1)");
}

TEST_F(Parser, CompoundAssignmentToAnElementSharesTheIndexList) {
  createArraySymbol("a", 1);
  std::string t = tree("a[i] += 1\n");
  EXPECT_EQ(t,
            "ArraySet:a(Comma(Comma(Var:i -) Int:1) Add(ArrayGet:a(Comma(Comma(Var:i -) Int:1) -) "
            "Float:1))");
  ASSERT_NE(deferredCode, nullptr);
  ASSERT_NE(deferredCode->right, nullptr);
  ASSERT_NE(deferredCode->right->left, nullptr);
  // The element's write and its read point to one and the same index list, not to two equal
  // copies. Code that changes or frees the list through one parent therefore affects the other as
  // well.
  EXPECT_EQ(deferredCode->left, deferredCode->right->left->left);
  // Released once by freeNode (the sanitizer build would catch a second free).
  freeNode(deferredCode);
  // The tree has just been released, so the pointer is cleared to keep later code from using it
  // again.
  deferredCode = nullptr;
}

TEST_F(Parser, OperandsAndCalls) {
  createArraySymbol("arr", 1);
  Symbol *f = addSymbol("f", nullptr, SYM_FUNCTION);
  f->args = 2;
  Symbol *g = addSymbol("g", nullptr, SYM_FUNCTION);
  g->args = 2;
  // Arguments are counted separately for each nested call: three names appear here, yet f and g
  // each receive two arguments.
  EXPECT_EQ(expr("f(a, g(b, c))"), "Function:f(Comma(Var:a Function:g(Comma(Var:b Var:c) -)) -)");
  EXPECT_EQ(errors, "");
  fresh();
  createArraySymbol("arr", 1);
  // A bare array name and one with empty brackets both stand for the array itself, while an index
  // turns the operand into an element read.
  EXPECT_EQ(expr("arr"), "ArrayPtr:arr");
  fresh();
  createArraySymbol("arr", 1);
  EXPECT_EQ(expr("arr[]"), "ArrayPtr:arr");
  fresh();
  createArraySymbol("arr", 1);
  EXPECT_EQ(expr("arr[k + 1]"), "ArrayGet:arr(Comma(Comma(Add(Var:k Float:1) -) Int:1) -)");
  fresh();
  EXPECT_EQ(expr("true"), "ConstGet:true");
  fresh();
  EXPECT_EQ(expr("timer"), "Builtin:timer");
  EXPECT_EQ(errors, "");
}

TEST_F(Parser, ForwardFunctionInAnExpression) {
  EXPECT_EQ(expr("h(1, 2)"), "Function:h(Comma(Float:1 Float:2) -)");
  Symbol *h = findSymbol("h", nullptr);
  ASSERT_NE(h, nullptr);
  // An unknown name followed by parentheses inside an expression is taken as a function that will
  // be defined later. The symbol remembers the number of arguments used here so that the
  // definition can be compared with it, and it has no code until then.
  EXPECT_EQ(h->symboltype, SYM_FWD_FUNCTION);
  EXPECT_EQ(h->args, 2);
  EXPECT_EQ(h->forward, 1);
  EXPECT_EQ(h->code, nullptr);
}

// A call may have from args up to args + optargs arguments. The message says plainly "expects"
// when there are no optional ones, and "at least" or "at most" when there are. With 1 required and
// 2 optional, the limit is 3 and a call with 4 is refused.
TEST_F(Parser, ArgumentCountMessages) {
  struct Case {
    // Used as the name of the symbol that the call refers to.
    const char *setup;  // routine kind and counts
    int kind, args, optargs;
    const char *call;
    const char *message;
  } cases[] = {
      {"r", SYM_FUNCTION, 2, 0, "x = r(1)\n", "function r expects 2 args, not 1"},
      {"r", SYM_SUB, 1, 0, "r(1, 2)\n", "sub r expects 1 args, not 2"},
      {"r", SYM_FUNCTION, 1, 8, "x = r()\n", "function r expects at least 1 args, not 0"},
      {"r", SYM_SUB, 1, 2, "r(1, 2, 3, 4)\n", "sub r expects at most 3 args, not 4"},
      {"r", SYM_ARRAY, 1, 0, "x = r[1, 2]\n", "array r expects 1 args, not 2"},
      {"r", SYM_ARRAY, 1, 4, "x = r[1, 2, 3, 4, 5]\n", "array r expects at most 5 args, not 5"},
  };
  for (const Case &c : cases) {
    fresh();
    Symbol *s = addSymbol(c.setup, nullptr, c.kind);
    s->args = c.args;
    s->optargs = c.optargs;
    parse(c.call);
    // Five indexes are exactly the limit for this row, so its message must not appear and its text
    // is never compared.
    if (c.kind == SYM_ARRAY && c.optargs == 4)
      EXPECT_FALSE(reported("expects")) << c.call << errors;  // 5 > 1 + 4 is false
    else
      EXPECT_TRUE(reported(c.message)) << c.call << errors;
  }
}

TEST_F(Parser, BuiltinArgumentChecks) {
  Symbol *b = builtinNamed("len");
  ASSERT_NE(b, nullptr);
  parse("x = len(\"a\", \"b\", \"c\")\n");
  char want[128];
  // The expected text is built from the built-in's own counts, so the test keeps working if len
  // gains an optional argument, as long as three arguments stay too many.
  if (b->optargs == 0)
    snprintf(want, sizeof want, "function len expects %d args, not 3", b->args);
  else
    snprintf(want, sizeof want, "function len expects at most %d args, not 3",
             b->args + b->optargs);
  EXPECT_TRUE(reported(want)) << errors;
}

TEST_F(Parser, BuiltinWithoutParenthesesInAnExpressionCountsNoArguments) {
  Symbol *b = builtinNamed("len");
  ASSERT_NE(b, nullptr);
  // Without a required argument, a bare name would be a correct call and nothing would be
  // reported.
  ASSERT_GT(b->args, 0);
  parse("while len\nwend\n");
  EXPECT_TRUE(reported("function len expects")) << errors;
}

TEST_F(Parser, CallStatements) {
  Symbol *s = addSymbol("p", nullptr, SYM_SUB);
  s->args = 1;
  EXPECT_EQ(tree("p(3)\n"), "FunctionCall:p(Float:3 -)");
  fresh();
  s = addSymbol("p", nullptr, SYM_SUB);
  s->args = 1;
  tree("p\n");
  // A routine that is already known needs its parentheses even in a statement, unlike the built-in
  // randomize further down.
  EXPECT_TRUE(reported("Parse error: expected '(', but got end-of-line")) << errors;
  fresh();
  EXPECT_EQ(tree("q(1, 2)\n"), "FunctionCall:q(Comma(Float:1 Float:2) -)");
  Symbol *q = findSymbol("q", nullptr);
  ASSERT_NE(q, nullptr);
  // In a statement an unknown name becomes a sub to be defined later, where the same form inside
  // an expression becomes a function.
  EXPECT_EQ(q->symboltype, SYM_FWD_SUB);
  EXPECT_EQ(q->args, 2);
  EXPECT_EQ(q->forward, 1);
  fresh();
  // Only the node's name, 11 letters long, is compared, so the rest of the node's text does not
  // matter.
  EXPECT_EQ(tree("randomize\n").substr(0, 11), "BuiltinCall");
  fresh();
  tree("len \"x\"\n");
  // A string token is quoted in the message by its contents, without the quotation marks.
  EXPECT_TRUE(reported("Parse error: expected '(', but got x")) << errors;
}

TEST_F(Parser, MethodCallStatementsAndOtherExpressions) {
  EXPECT_EQ(tree("obj.draw()\n"), "MethodCall:\"draw\"(Var:obj -)");
  fresh();
  // Only the last link of the chain is the call statement. The links before it are method values
  // nested on the left, and the arguments hang on the right.
  EXPECT_EQ(tree("obj.a.b(1, 2)\n"),
            "MethodCall:\"b\"(Method:\"a\"(Var:obj -) Comma(Float:1 Float:2))");
  fresh();
  EXPECT_EQ(tree("1 + 2\n"), "-");
  EXPECT_TRUE(reported("result of expression not assigned")) << errors;
  fresh();
  addSymbol("shape", nullptr, SYM_CLASS);
  // A class has no object to put on the left, so the method name and its arguments are joined
  // under one Comma instead.
  EXPECT_EQ(tree("shape.count()\n"), "ClassMethodCall:shape(Comma:\"count\" -)");
  fresh();
  addSymbol("shape", nullptr, SYM_CLASS);
  EXPECT_EQ(expr("new shape(1)"), "New:shape(Float:1 -)");
  fresh();
  addSymbol("shape", nullptr, SYM_CLASS);
  // Without NEW the same class name builds a different node, so the two forms stay apart in the
  // tree.
  EXPECT_EQ(expr("shape(1)"), "NewTmp:shape(Float:1 -)");
  fresh();
  returnVar("obj", SYM_VARIABLE, 1);
  EXPECT_EQ(tree("~obj()\n"), "Destroy(Var:obj -)");
}

// Inside a block each Comma holds one statement on the left and the rest of the block on the
// right, and the last rest is empty. Blank lines add no node. Main-level statements are chained
// the other way, with the earlier ones nested on the left.
TEST_F(Parser, BlockShape) {
  EXPECT_EQ(tree("while 1\n a = 1\n\n b = 2\n c = 3\nwend\n"),
            "While(Float:1 Comma(Assign:a(- Float:1) Comma(Assign:b(- Float:2) "
            "Comma(Assign:c(- Float:3) -))))");
}

// Each condition is paired with its body under IfTrue, and the right child of If holds what to try
// otherwise: another If for ELSEIF or ELSIF, the plain block for ELSE, or nothing.
TEST_F(Parser, IfShapes) {
  EXPECT_EQ(
      tree(
          "if a then\n x = 1\nelseif b then\n x = 2\nelsif c then\n x = 3\nelse\n x = 4\nend if\n"),
      "If(IfTrue(Var:a Comma(Assign:x(- Float:1) -)) "
      "If(IfTrue(Var:b Comma(Assign:x(- Float:2) -)) "
      "If(IfTrue(Var:c Comma(Assign:x(- Float:3) -)) Comma(Assign:x(- Float:4) -))))");
  EXPECT_EQ(errors, "");
  fresh();
  EXPECT_EQ(tree("if a then : x = 1 : end if\n"),
            "If(IfTrue(Var:a Comma(Assign:x(- Float:1) -)) -)");
  EXPECT_EQ(errors, "");
}

// Each CASE is one link that pairs its test with its body. Alternatives in one CASE are chained
// through the test's right child, so "1, 2 to 3" is a comparison with 1 that leads on to a range
// from 2 to 3.
TEST_F(Parser, SelectShape) {
  EXPECT_EQ(tree("select case k\ncase 1, 2 to 3\n x = 1\ncase is >= 9\n x = 2\ncase else\n x = 3\n"
                 "end select\n"),
            "CaseSelect(Var:k Comma(Comma(CaseCmp:1(Float:1 CaseRange(Comma(Float:2 Float:3) -)) "
            "Comma(Assign:x(- Float:1) -)) Comma(Comma(CaseCmp:5(Float:9 -) Comma(Assign:x(- "
            "Float:2) -)) Comma(Comma(CaseElse Comma(Assign:x(- Float:3) -)) -))))");
  EXPECT_EQ(errors, "");
}

TEST_F(Parser, CaseIsComparisonCodes) {
  const char *ops[] = {"=", "<>", ">", "<", "<=", ">="};
  // Paired with ops by position. These are the codes that Cmp uses in the precedence table, so <=
  // is 6 and >= is 5, not the other way round.
  int codes[] = {1, 2, 3, 4, 6, 5};
  for (int i = 0; i < 6; i++) {
    fresh();
    std::string t = tree(std::string("select case k\ncase is ") + ops[i] + " 1\nend select\n");
    EXPECT_EQ(t, "CaseSelect(Var:k Comma(Comma(CaseCmp:" + std::to_string(codes[i]) +
                     "(Float:1 -) -) -))")
        << ops[i];
  }
}

// The left child holds the limits and the right child the body. A step is nested beside the end
// value, giving start, then end and step. DO has no condition, so its left child is empty, as is
// the right child of a loop without statements.
TEST_F(Parser, LoopShapes) {
  EXPECT_EQ(tree("for i = 1 to 10\n x = i\nnext\n"),
            "For:i(Comma(Float:1 Float:10) Comma(Assign:x(- Var:i) -))");
  fresh();
  EXPECT_EQ(tree("for i = 1 to 10 step 2\nend for\n"),
            "ForStep:i(Comma(Float:1 Comma(Float:10 Float:2)) -)");
  fresh();
  createArraySymbol("arr", 0);
  EXPECT_EQ(tree("for each k in arr[]\n x = k\nnext\n"),
            "ForEach:k(NoOp:arr Comma(Assign:x(- Var:k) -))");
  fresh();
  EXPECT_EQ(tree("do\n exit do\nloop\n"), "Do(- Comma(ExitDo -))");
  fresh();
  EXPECT_EQ(tree("while 0\nend while\n"), "While(Float:0 -)");
  EXPECT_EQ(errors, "");
}

// The number on PrintValue tells what follows the item: 0 for a semicolon, 1 for a comma and 2 for
// nothing. A comma with no value before it still makes a node, while the second of two semicolons
// leaves none. The left child of Print is the file number, or empty when none is given.
TEST_F(Parser, PrintLists) {
  EXPECT_EQ(tree("print a; b,\n"), "Print(- PrintValue:0(Var:a PrintValue:1(Var:b -)))");
  fresh();
  EXPECT_EQ(tree("? , 1 ; ; 2\n"),
            "Print(- PrintValue:1(- PrintValue:0(Float:1 PrintValue:2(Float:2 -))))");
  fresh();
  EXPECT_EQ(tree("print\n"), "Print");
  fresh();
  EXPECT_EQ(tree("print #1, \"a\"\n"), "Print(Float:1 PrintValue:2(String:\"a\" -))");
  fresh();
  EXPECT_EQ(tree("file output 2, x\n"), "Print(Float:2 PrintValue:2(Var:x -))");
}

TEST_F(Parser, FileStatements) {
  EXPECT_EQ(tree("open \"f\" for append as #3\n"), "Open:2(String:\"f\" Float:3)");
  fresh();
  // Input is built as an assignment whose value is read from the file, so no separate statement
  // node exists for it.
  EXPECT_EQ(tree("input #1, x\n"), "Assign:x(- Input:1(Float:1 -))");
  fresh();
  EXPECT_EQ(tree("file input 1, x\n"), "Assign:x(- Input:1(Float:1 -))");
  fresh();
  EXPECT_EQ(tree("close\n"), "Close");
  fresh();
  EXPECT_EQ(tree("close #1\n"), "Close(Float:1 -)");
  fresh();
  EXPECT_EQ(tree("delete \"f\"\n"), "Delete(String:\"f\" -)");
  fresh();
  createArraySymbol("arr", 0);
  EXPECT_EQ(tree("erase arr\n"), "Erase:arr");
  fresh();
  createArraySymbol("arr", 0);
  EXPECT_EQ(tree("erase arr[\"k\"]\n"), "Erase:arr(Comma(Comma(String:\"k\" -) Int:1) -)");
  fresh();
  EXPECT_EQ(tree("end\n"), "End");
}

TEST_F(Parser, DimDeclarations) {
  // Each dimension is a pair of upper and lower bound, with 0 as the lower bound when only one
  // number is given. An array with empty brackets is still initialised but has no bounds, and a
  // plain variable without a value produces no code.
  EXPECT_EQ(tree("dim a[10], b[], v = 5, w\n"),
            "Comma(InitArray:a(Comma(Comma(Float:10 Int:0) Int:1) -) "
            "Comma(InitArray:b Assign:v(- Float:5)))");
  Symbol *a = findSymbol("a", nullptr);
  Symbol *b = findSymbol("b", nullptr);
  Symbol *w = findSymbol("w", nullptr);
  ASSERT_TRUE(a && b && w);
  EXPECT_EQ(a->symboltype, SYM_ARRAY);
  EXPECT_EQ(a->args, 1);
  EXPECT_EQ(b->args, 1);
  // Empty brackets leave the number of dimensions open: one index is required and four more are
  // allowed, which makes five at most.
  EXPECT_EQ(b->optargs, 4);
  EXPECT_EQ(w->symboltype, SYM_VARIABLE);
  fresh();
  // The dimensions are stored last to first, like indexes, and the bounds of each are swapped: 3
  // and 0 come first, then 5 and 1.
  EXPECT_EQ(tree("dim a[1 to 5, 3]\n"),
            "InitArray:a(Comma(Comma(Comma(Float:3 Int:0) Comma(Float:5 Float:1)) Int:2) -)");
  EXPECT_EQ(findSymbol("a", nullptr)->args, 2);
  fresh();
  EXPECT_EQ(tree("dim w\n"), "-");
}

TEST_F(Parser, CommonMakesSymbolsVisibleEverywhere) {
  parse("common g\ndim common h\nsub p\n common q\nend sub\n");
  Symbol *g = findSymbol("g", nullptr);
  Symbol *h = findSymbol("h", nullptr);
  ASSERT_TRUE(g && h);
  EXPECT_EQ(g->common, 1);
  EXPECT_EQ(h->common, 1);
  // The flag must be down again after each list, including the one refused inside the sub.
  EXPECT_EQ(commonFlag, 0);
  EXPECT_TRUE(reported("Can't use Common in Sub or Function")) << errors;
}

TEST_F(Parser, ConstDeclarations) {
  // The second item already reads k as a constant, so each name is defined before the next item of
  // the same list is parsed.
  EXPECT_EQ(tree("const k = 3, m = k + 1\n"),
            "Comma(ConstSet:k(Float:3 -) ConstSet:m(Add(ConstGet:k Float:1) -))");
  Symbol *k = findSymbol("k", nullptr);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->symboltype, SYM_CONSTANT);
  fresh();
  parse("sub p\n const k = 3\nend sub\n");
  // A constant declared in a routine belongs to that routine and cannot be found from program
  // level.
  EXPECT_EQ(findSymbol("k", nullptr), nullptr);
  Symbol *p = findSymbol("p", nullptr);
  ASSERT_NE(p, nullptr);
  Symbol *local = findSymbol("k", p);  // constants are never hidden
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->symboltype, SYM_CONSTANT);
  fresh();
  // true exists as a constant before the program starts, so it can be neither declared again nor
  // assigned.
  parse("const true = 2\n");
  EXPECT_TRUE(reported("duplicate definition")) << errors;
  fresh();
  parse("const q 2\n");
  EXPECT_TRUE(reported("Parse error: expected '=', but got 2")) << errors;
  fresh();
  parse("true = 2\n");
  EXPECT_TRUE(reported("duplicate definition of true")) << errors;
}

TEST_F(Parser, RoutineFrames) {
  parse("sub p(a, b[], ...)\n c = 1\nend sub\n");
  EXPECT_EQ(errors, "");
  Symbol *p = findSymbol("p", nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->symboltype, SYM_SUB);
  EXPECT_EQ(p->args, 2);
  // The three dots allow eight further arguments, counted as optional ones.
  EXPECT_EQ(p->optargs, 8);
  EXPECT_EQ(p->forward, 0);
  // Locals are hidden at program level: reach them through the child list.
  Symbol *a = findChildSymbol(p, 1);
  Symbol *b = findChildSymbol(p, 2);
  Symbol *c = findChildSymbol(p, 3);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->stackPos, 1);
  EXPECT_EQ(a->symboltype, SYM_VARIABLE);
  EXPECT_EQ(b->stackPos, 2);
  EXPECT_EQ(b->symboltype, SYM_ARRAY);
  EXPECT_EQ(b->args, 1);
  EXPECT_EQ(b->optargs, 4);
  // Places 1 and 2 belong to the parameters and the next eight are kept for the extra arguments,
  // so the first local comes at 2 + 8 + 1 = 11.
  EXPECT_EQ(c->stackPos, 11);
  EXPECT_EQ(treeText(p->code), "Comma(Assign:c(- Float:1) -)");
  EXPECT_EQ(currentScope, nullptr);
  // The body has moved into the routine's symbol and nothing of it remains in the main-level code.
  EXPECT_EQ(deferredCode, nullptr);
}

// Assigning to the function's own name only stores the result and lets the body go on, while
// RETURN with a value gets a different node.
TEST_F(Parser, FunctionResultAndReturn) {
  parse("function f(n)\n f = n\n return n + 1\nend function\n");
  EXPECT_EQ(errors, "");
  Symbol *f = findSymbol("f", nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(treeText(f->code),
            "Comma(ReturnSetValue(Var:n -) Comma(ReturnValue(Add(Var:n Float:1) -) -))");
}

// A definition must repeat the declaration's parameters by count, name, order and kind. Two names
// in swapped order are reported even though their count is right. Once a matching definition is
// read, the symbol is no longer a forward one and has its code.
TEST_F(Parser, DeclareAndMatchingDefinitions) {
  parse("declare function f(x)\nfunction f(x)\n f = x\nend function\n");
  EXPECT_EQ(errors, "");
  Symbol *f = findSymbol("f", nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->forward, 0);
  EXPECT_NE(f->code, nullptr);
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"declare function f(x)\nfunction f(y)\nend function\n",
       "parm list does not match declaration"},
      {"declare function f(x)\nfunction f()\nend function\n",
       "f arg count does not match declaration - too few args"},
      {"declare sub s(x, y)\nsub s(y, x)\nend sub\n", "variable y does not match declaration"},
      {"declare sub s(x, a[])\nsub s(x, a[])\nend sub\nsub s(x, a[])\nend sub\n",
       "sub s has already been declared"},
      {"declare sub s(x)\nsub s(x, ...)\nend sub\n", "... does not match declaration"},
      {"declare function f(a[])\nfunction f(a)\nend function\n",
       "Parse error: expected '[', but got )"},
      {"declare foo\n", "Parse error: expected sub or function, but got foo"},
  };
  for (const Case &c : cases) {
    fresh();
    parse(c.text);
    EXPECT_TRUE(reported(c.message)) << c.text << errors;
  }
}

TEST_F(Parser, ForwardReferenceCheckedAtItsDefinition) {
  // The call is read before the sub exists, so its two arguments can only be checked when the
  // definition arrives. The definition's own count is the one that stays in the symbol.
  parse("sub q\n p(1, 2)\nend sub\nsub p(a)\nend sub\n");
  EXPECT_TRUE(reported("sub p expects 1 args, not 2")) << errors;
  Symbol *p = findSymbol("p", nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->symboltype, SYM_SUB);
  EXPECT_EQ(p->forward, 0);
  EXPECT_EQ(p->args, 1);
  fresh();
  parse("x = g(1)\nfunction g(a)\n g = a\nend function\n");
  EXPECT_EQ(errors, "");
  Symbol *g = findSymbol("g", nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->symboltype, SYM_FUNCTION);
}

TEST_F(Parser, SharedDeclarations) {
  parse("option explicit\ndim g, h[]\nsub p\n shared g, h[]\n dim x\n x = g\nend sub\n");
  EXPECT_EQ(errors, "");
  fresh();
  // A routine does not see program-level variables unless they are shared, so with OPTION EXPLICIT
  // the use of g counts as undeclared even though the first DIM names it.
  parse("option explicit\ndim g\nsub p\n x = g\nend sub\n");
  EXPECT_TRUE(reported("g has not been declared")) << errors;
  fresh();
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"dim g\nshared g\n", "Shared illegal outside Sub or Function"},
      {"dim g\nsub p\n shared g, g\nend sub\n", "Variable g is already shared"},
      {"dim h[]\nsub p\n dim shared h[], h[]\nend sub\n", "Array h is already shared"},
      {"sub p\n shared nothing\nend sub\n",
       "Parse error: expected a variable name, but got nothing"},
      {"dim h[]\nsub p\n shared h\nend sub\n", "Parse error: expected '[', but got end-of-line"},
      {"dim h[]\nsub p\n shared h[1]\nend sub\n", "Parse error: expected ']', but got 1"},
  };
  for (const Case &c : cases) {
    fresh();
    parse(c.text);
    EXPECT_TRUE(reported(c.message)) << c.text << errors;
    // An error in the middle of a routine must not leave the parser inside that routine's scope.
    EXPECT_EQ(currentScope, nullptr);
  }
}

TEST_F(Parser, SharingARoutinesOwnCommonVariableIsReported) {
  // A COMMON list inside a routine is reported and still creates a common
  // local, the one kind of local a SHARED list can reach.
  parse("sub p\n common q\n shared q\nend sub\n");
  EXPECT_TRUE(reported("Can't use Common in Sub or Function")) << errors;
  EXPECT_TRUE(reported("Can't share local variable q")) << errors;
}

TEST_F(Parser, RoutineDefinedInsideARoutine) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"sub outer\n sub inner\n end sub\nend sub\n", "can't define Sub inner in outer"},
      {"sub outer\n function inner\n end function\nend sub\n",
       "can't define Function inner in outer"},
      {"sub outer\n declare function inner(a)\nend sub\n", "can't define function inner in outer"},
      {"sub outer\n declare sub inner\nend sub\n", "can't define Sub inner in outer"},
  };
  for (const Case &c : cases) {
    fresh();
    parse(c.text);
    EXPECT_TRUE(reported(c.message)) << c.text << errors;
    // The inner routine is a program-level symbol all the same.
    Symbol *inner = findSymbol("inner", nullptr);
    ASSERT_NE(inner, nullptr) << c.text;
    EXPECT_EQ(inner->scope, nullptr);
    EXPECT_EQ(currentScope, nullptr);
  }
}

TEST_F(Parser, FunctionDefinedTwiceKeepsTheLaterBody) {
  // The second definition is reported but still parsed, and its body takes the place of the first.
  parse("function f\n f = 1\nend function\nfunction f\n f = 2\nend function\n");
  EXPECT_TRUE(reported("function f has already been declared")) << errors;
  Symbol *f = findSymbol("f", nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(treeText(f->code), "Comma(ReturnSetValue(Float:2 -) -)");
}

TEST_F(Parser, SharedStackIsEmptiedAtTheEndOfARoutine) {
  parse("dim g\nsub p\n shared g\nend sub\nsub q\n shared g\nend sub\n");
  // If the first sub left g on the stack, the second one would be told that g is already shared.
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(isEmptyStack(sharedStack));
}

// Each message names what the grammar expected and quotes the token it found, with end-of-line in
// words. The rows vary which part of a statement is missing, so moving a check to another place in
// the grammar can change which message appears.
TEST_F(Parser, ParseErrorTexts) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"print 1 2\n", "Parse error: expected end-of-line, but got 2"},
      {"x = \n", "Parse error: expected an expression, but got end-of-line"},
      {"x = 1 + * 2\n", "Parse error: expected an expression, but got *"},
      {"exit loop\n", "Parse error: expected Do, For, Sub, Function or While, but got loop"},
      {"for 1\n", "Parse error: expected Each or a variable, but got 1"},
      {"for each 1\n", "Parse error: expected a variable, but got 1"},
      {"for each k of\n", "Parse error: expected In, but got of"},
      {"for each k in 3\n", "Parse error: expected an Array, but got 3"},
      {"for i to 3\n", "Parse error: expected '=', but got to"},
      {"for i = 1 x 3\n", "Parse error: expected To, but got x"},
      {"open \"f\" as 1\n", "Parse error: expected For, but got as"},
      {"open \"f\" for reading as 1\n",
       "Parse error: expected a file mode: Input, Output or Append, but got reading"},
      {"open \"f\" for input as\n", "Parse error: expected #, but got end-of-line"},
      {"print #1 x\n", "Parse error: expected , , but got x"},
      {"file input 1 x\n", "Parse error: expected , , but got x"},
      {"select k\n", "Parse error: expected Case, but got k"},
      {"x = new 3\n", "Parse error: expected a Class, but got 3"},
      {"~obj\n", "Parse error: expected (, but got end-of-line"},
      {"~obj(1)\n", "Parse error: expected ), but got 1"},
      {"x = f(1, 2\n", "Parse error: expected ')', but got end-of-line"},
      {"sub len\nend sub\n", "Parse error: expected Sub name, but got len"},
      {"function 3\n", "Parse error: expected Function name, but got 3"},
      {"sub p(a,)\nend sub\n", "Parse error: expected a parameter name, but got )"},
      {"sub p(a b)\nend sub\n", "Parse error: expected ')', but got b"},
      {"dim 3\n", "Parse error: expected a name, but got 3"},
      {"if 1 then x = 1\nend if\n", "Parse error: expected end-of-line, but got x"},
      {"if 1 then\nelse if 2 then\nend if\n", "Parse error: expected end-of-line, but got if"},
      {"for i = 1 to 2\nnext i\n", "Parse error: expected end-of-line, but got i"},
      {"call p\n", "Parse error: expected end-of-line, but got call"},
      {"x = len \"a\"\n", "Parse error: expected '(', but got a"},
      {"print timer 5\n", "Parse error: expected '(', but got 5"},
      {"if len \"a\" then\nend if\n", "Parse error: expected '(', but got a"},
      {"for i = 1 to len \"a\"\nnext\n", "Parse error: expected '(', but got a"},
      {"print timer + 1 2\n", "Parse error: expected end-of-line, but got 2"},
      {"x = (1 + 2\n", "Parse error: expected ')', but got end-of-line"},
      {"(1 + 2\n", "Parse error: expected ')', but got end-of-line"},
      {"dim q[3\n", "Parse error: expected ']', but got end-of-line"},
      {"if x\nend if\n", "Parse error: expected Then, but got end-of-line"},
      {"if x then\nelseif y\nend if\n", "Parse error: expected Then, but got end-of-line"},
  };
  for (const Case &c : cases) {
    fresh();
    // Rows that use an object or a function need that symbol before the parse, and they are picked
    // out by a piece of their text. Without it the name would be unknown and the parser would take
    // another path.
    if (strstr(c.text, "~obj")) returnVar("obj", SYM_VARIABLE, 1);
    if (strstr(c.text, "f(1, 2")) {
      Symbol *f = addSymbol("f", nullptr, SYM_FUNCTION);
      f->args = 2;
    }
    parse(c.text);
    EXPECT_TRUE(reported(c.message)) << c.text << errors;
    EXPECT_EQ(errFlag, 1) << c.text;
  }
}

TEST_F(Parser, NameLackingItsParenthesisIsNotAlsoACountError) {
  // The name was never a call without arguments: only the missing "(" is said.
  const char *texts[] = {"x = len \"a\"\n", "if len \"a\" then\nend if\n", "print mid$ 1, 2\n"};
  // Each text has its argument without the opening parenthesis, in an assignment, in a condition
  // and in a PRINT list. The mistake must not also be counted as a call without arguments.
  for (const char *text : texts) {
    fresh();
    parse(text);
    EXPECT_TRUE(reported("Parse error: expected '(', but got")) << text << errors;
    EXPECT_FALSE(reported("expects")) << text << errors;
  }
  // Alone where an expression may end, the name is a call counted as 0 arguments.
  fresh();
  parse("x = len\n");
  EXPECT_TRUE(reported("function len expects 1 args, not 0")) << errors;
  EXPECT_FALSE(reported("Parse error")) << errors;
  // A function result may be followed by a statement on its line: the name
  // before it was a call without arguments after all.
  fresh();
  parse("function f\n f = len print 1\nend function\n");
  EXPECT_TRUE(reported("function len expects 1 args, not 0")) << errors;
  EXPECT_FALSE(reported("Parse error")) << errors;
  Symbol *f = findSymbol("f", nullptr);
  ASSERT_NE(f, nullptr);
  // The assignment with the wrong count is left out, while the PRINT that follows it on the same
  // line is kept.
  EXPECT_EQ(treeText(f->code), "Comma(Print(- PrintValue:2(Float:1 -)) -)") << errors;
}

// A wrong count is not a syntax error: the statement is read to its end and then dropped, and the
// next line is built as usual. The kept text has no Comma around it because only one statement
// remains.
TEST_F(Parser, StatementWithAWrongCountIsLeftOut) {
  createArraySymbol("a", 1);
  struct Case {
    const char *text;
    const char *kept;
  } cases[] = {
      {"x = left$(\"a\")\ny = 1\n", "Assign:y(- Float:1)"},
      {"print len(\"a\", \"b\")\ny = 1\n", "Assign:y(- Float:1)"},
      {"a[1, 2] = 3\ny = 1\n", "Assign:y(- Float:1)"},
      {"erase a[1, 2]\ny = 1\n", "Assign:y(- Float:1)"},
      {"x = len\ny = 1\n", "Assign:y(- Float:1)"},
      {"locate\ny = 1\n", "Assign:y(- Float:1)"},
  };
  for (const Case &c : cases) {
    fresh();
    createArraySymbol("a", 1);
    EXPECT_EQ(tree(c.text), c.kept) << c.text << errors;
  }
  // In a body the statement is left out of the routine's code; a block whose
  // own header holds the wrong count is left out whole.
  fresh();
  parse("sub s\n x = left$(\"a\")\n if mid$(\"a\") then\n  z = 1\n end if\n y = 2\nend sub\n");
  Symbol *s = findSymbol("s", nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(treeText(s->code), "Comma(Assign:y(- Float:2) -)") << errors;
}

TEST_F(Parser, ArrayNameAtTheStartOfAStatementNeedsABracket) {
  createArraySymbol("a", 1);
  parse("a = 3\n");
  EXPECT_TRUE(reported("Parse error: expected '[', but got =")) << errors;
}

TEST_F(Parser, UnclosedIndexListEndsAtTheError) {
  createArraySymbol("a", 2);
  // The broken statement is dropped; the next line parses normally.
  EXPECT_EQ(tree("a[1, 2 = 5\nx = 1\n"), "Assign:x(- Float:1)");
  EXPECT_TRUE(reported("Parse error: expected ']', but got end-of-line")) << errors;
}

TEST_F(Parser, ReturnOfAWholeArrayInAnExpressionNeedsABracket) {
  createArraySymbol("a", 1);
  parse("function f\n return a + 1\n return a[1] + 1\n return 1 + a\nend function\n");
  EXPECT_TRUE(reported("Parse error: expected '[', but got +")) << errors;
  Symbol *f = findSymbol("f", nullptr);
  ASSERT_NE(f, nullptr);
  // Only the first RETURN is refused; an element, or an array later on, is fine.
  EXPECT_EQ(treeText(f->code),
            "Comma(ReturnValue(Add(ArrayGet:a(Comma(Comma(Float:1 -) Int:1) -) Float:1) -) "
            "Comma(ReturnValue(Add(Float:1 ArrayPtr:a) -) -))");
  // The second search starts one character after the first match, so it finds nothing only if
  // there was exactly one parse error.
  EXPECT_EQ(errors.find("Parse error", errors.find("Parse error") + 1), std::string::npos)
      << errors;
}

TEST_F(Parser, CloseOfAWholeArrayNeedsABracket) {
  createArraySymbol("a", 1);
  EXPECT_EQ(tree("close a\n"), "-");
  EXPECT_TRUE(reported("Parse error: expected '[', but got end-of-line")) << errors;
  fresh();
  createArraySymbol("a", 1);
  // One element may be a file number, but the whole array may not, neither alone nor at the start
  // of an expression.
  EXPECT_EQ(tree("close a[2]\n"), "Close(ArrayGet:a(Comma(Comma(Float:2 -) Int:1) -) -)");
  EXPECT_EQ(errors, "");
  fresh();
  createArraySymbol("a", 1);
  EXPECT_EQ(tree("close a + 1\n"), "-");
  EXPECT_TRUE(reported("Parse error: expected '[', but got +")) << errors;
}

// These statements are well formed but stand in the wrong place. A CONTINUE in a DO loop alone is
// refused, because DO is not one of the loops it applies to.
TEST_F(Parser, PlacementChecks) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"exit do\n", "Exit outside Do loop"},
      {"exit for\n", "Exit outside For loop"},
      {"exit while\n", "Exit outside While loop"},
      {"exit sub\n", "Exit Sub outside Sub"},
      {"exit function\n", "Exit Function outside Function"},
      {"continue\n", "Continue outside For or While"},
      {"do\n continue\nloop\n", "Continue outside For or While"},
      {"return 1\n", "Return outside Function"},
      {"sub p\n return 1\nend sub\n", "Return outside Function"},
      {"return\n", "Return outside Sub or Function"},
      {"function f\nend function\nf = 1\n", "assignment outside Function"},
      {"function f\nend function\nfunction g\n f = 1\nend function\n",
       "assignment outside Function"},
      {"dim a[]\nfunction f\n return a\nend function\n", "array values cannot be returned"},
  };
  for (const Case &c : cases) {
    fresh();
    parse(c.text);
    EXPECT_TRUE(reported(c.message)) << c.text << errors;
  }
  fresh();
  // The check looks through all open blocks, not only the innermost: both statements stand inside
  // the DO but refer to the FOR around it.
  parse("for i = 1 to 2\n do\n  continue\n  exit for\n loop\nnext\n");
  EXPECT_EQ(errors, "");
}

// There are three kinds of message: an end with no open block says what is missing, an end of the
// wrong kind names both the expected and the found one, and a block still open at the end of the
// text reports end-of-file.
TEST_F(Parser, BlockEndChecks) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"loop\n", "Loop without Do"},
      {"next\n", "End For without For"},
      {"end function\n", "End Function without Function"},
      {"end if\n", "End If without If"},
      {"end select\n", "End Select without Select"},
      {"end sub\n", "End Sub without Sub"},
      {"wend\n", "End While without While"},
      {"while 1\nnext\n", "expected End While, not End For/Next"},
      {"do\nend if\n", "expected Loop, not End If"},
      {"if 1 then\n x = 1\n", "expected End If, not end-of-file"},
      {"sub p\n", "expected End Sub, not end-of-file"},
  };
  for (const Case &c : cases) {
    fresh();
    parse(c.text);
    EXPECT_TRUE(reported(c.message)) << c.text << errors;
  }
  fresh();
  // The wrong end is reported but still closes the block, so the loop and its body stay in the
  // tree.
  EXPECT_EQ(tree("while 1\n x = 1\nnext\n"), "While(Float:1 Comma(Assign:x(- Float:1) -))");
}

// A kind that has no name of its own, such as 5, gets the general word "block".
TEST_F(Parser, BlockNames) {
  struct Case {
    int kind;
    const char *name;
  } cases[] = {{288, "Loop"},      {298, "End For/Next"}, {299, "End Function"},
               {303, "End If"},    {327, "End Select"},   {334, "End Sub"},
               {339, "End While"}, {-1, "end-of-file"},   {5, "block"}};
  for (const Case &c : cases) {
    char *n = blockName(c.kind);
    EXPECT_STREQ(n, c.name);
    // The name is returned in allocated memory that the caller must release.
    free(n);
  }
}

TEST_F(Parser, LaterStatementsReportSyntaxError) {
  // The second line is correct by itself but is reported as well, because once an error has
  // occurred the later statements are also reported.
  parse("x = 1 2\ny = 2\n");
  size_t first = errors.find("syntax error");
  ASSERT_NE(first, std::string::npos) << errors;
  EXPECT_NE(errors.find("syntax error", first + 1), std::string::npos) << errors;
  // The statements after the error are still built.
  EXPECT_EQ(treeText(deferredCode), "Comma(Assign:x(- Float:1) Assign:y(- Float:2))");
}

TEST_F(Parser, StatementsCarryTheLineOfTheirEnd) {
  parse("x = 1\nwhile 0\n\nwend\n");
  ASSERT_NE(deferredCode, nullptr);
  ASSERT_EQ(deferredCode->op, OpComma);
  // Lines are counted from 0, so the first statement carries 0. The loop carries 3, the line of
  // its WEND on the fourth line, with the blank line counted. Its condition is only an expression
  // and keeps the -1 of a node without a line.
  EXPECT_EQ(deferredCode->left->trace, 0);
  EXPECT_EQ(deferredCode->right->trace, 3);
  EXPECT_EQ(deferredCode->right->left->trace, -1);
}

TEST_F(Parser, OptionsSetTheirFlags) {
  parse("option explicit\noption noconsole\n");
  EXPECT_EQ(explicitFlag, 1);
  EXPECT_EQ(consoleFlag, 0);
  // Options act during the parse and leave no statement behind.
  EXPECT_EQ(deferredCode, nullptr);
}

TEST_F(Parser, IncludeReadsTheFileAtThatPoint) {
  writeFile("y = 2\n", "inc.ombsrc");
  // The file is read only after the rest of the INCLUDE line, so z = 3 comes before y = 2 in the
  // tree, and the next line of the program follows the file's text.
  EXPECT_EQ(tree("x = 1 : include \"inc.ombsrc\" : z = 3\nw = 4\n"),
            "Comma(Comma(Comma(Assign:x(- Float:1) Assign:z(- Float:3)) Assign:y(- Float:2)) "
            "Assign:w(- Float:4))");
  EXPECT_EQ(errors, "");
}

TEST_F(Parser, DeepNestingReportsTheStackOverflow) {
  std::string text;
  // Forty blocks open at once are more than the parser's own block stack can take.
  for (int i = 0; i < 40; i++) text += "while 1\n";
  for (int i = 0; i < 40; i++) text += "wend\n";
  parse(text);
  // The failure output is cut to 300 characters, because an overflow this deep may bring many
  // messages with it.
  EXPECT_TRUE(reported("pushStack: stack overflow")) << errors.substr(0, 300);
}

TEST_F(Parser, HugeExpressionStopsTheParse) {
  // A right-nested argument list keeps every item on the parser's stacks.
  std::string text = "x = f(";
  // None of the list can be reduced before its last item is read, so every value and comma waits
  // on the stacks. For 6001 items that is about 12000 entries.
  for (int i = 0; i < 6000; i++) text += "1,\n";
  text += "1)\n";
  parse(text);
  // A Bison parser returns 2 when its stacks cannot grow any further, while an ordinary syntax
  // error that ends the parse gives 1.
  EXPECT_EQ(result, 2);
  EXPECT_EQ(errFlag, 1);
}

}  // namespace

namespace {

// Names are looked up by opcode number, so the table and the opcodes must stay in the same order.
// The numbers checked are spread over the whole range, and an opcode added or removed before one
// of them shifts it and fails here.
TEST(Nodes, OpcodeNamesFollowTheOpcodes) {
  EXPECT_EQ(OPCODE_COUNT, 74);
  // Entry 0 is a filler, since the first opcode is 1. It is separate from OpUndefined, which has a
  // name of its own further on.
  EXPECT_STREQ(opcodeName[0], "Undefined");
  EXPECT_STREQ(opcodeName[OpAdd], "OpAdd");
  EXPECT_EQ(OpAdd, 1);
  EXPECT_EQ(OpComma, 19);
  EXPECT_EQ(OpIDiv, 40);
  EXPECT_EQ(OpInt, 46);
  EXPECT_EQ(OpSub, 69);
  EXPECT_STREQ(opcodeName[OpUndefined], "OpUndefined");
  EXPECT_STREQ(opcodeName[73], "OpXor");
  // 74 is one past the last entry. The function checks its range on both sides, while indexing the
  // table directly would read outside it.
  EXPECT_STREQ(opcodeNameOf(74), "unknown opcode");
  EXPECT_STREQ(opcodeNameOf(-1), "unknown opcode");
}

TEST(Nodes, ConstructorsStartWithNoTraceAndNoNext) {
  Node *a = intNode(OpInt, 7, nullptr, nullptr);
  Node *b = floatNode(OpFloat, 2.5L, nullptr, nullptr);
  Node *c = comma(a, b);
  EXPECT_EQ(c->op, OpComma);
  EXPECT_EQ(c->left, a);
  EXPECT_EQ(c->right, b);
  for (Node *n : {a, b, c}) {
    EXPECT_EQ(n->trace, -1);
    EXPECT_EQ(n->next, nullptr);
  }
  EXPECT_EQ(a->value.iValue, 7);
  EXPECT_EQ(b->value.fValue, 2.5L);
  // Freeing the parent releases both children as well, so a and b must not be freed or used after
  // this.
  freeNode(c);
  // A null node is accepted, so callers need no check for an empty child.
  freeNode(nullptr);
}

TEST(Nodes, LongChainsAreFreedWithoutDeepRecursion) {
  Node *chain = nullptr;
  // Each new node takes the older chain as its right child, which gives a list 200000 links deep
  // on the right with a single leaf on each left. A freeNode that called itself for right children
  // would use one stack frame per link, so it has to walk along them in a loop.
  for (int i = 0; i < 200000; i++) chain = comma(intNode(OpInt, i, nullptr, nullptr), chain);
  freeNode(chain);
}

}  // namespace
