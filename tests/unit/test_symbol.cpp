// The symbol table: look-up order and the visibility rules in every scope
// (program level, routines, OPTION EXPLICIT with and without SHARED,
// COMMON), creation of variables, parameters and constants, child lists,
// and the start-up registration with its full constant table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builtin.h"
#include "error.h"
#include "stack.h"
#include "symbol.h"
#include "trace.h"

namespace {

// Gives each test an empty symbol table and a private working directory. The table is global
// state: currentScope, explicitFlag, commonFlag and sharedStack steer look-up and creation, and
// the tests set them by hand to play the part of the parser. The resets on both sides of a test
// keep one test's symbols and flags from reaching the next.
class Symbols : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X characters in place, so this has to be a writable array, and it
  // then holds the name that TearDown removes.
  char dir[64] = "/tmp/ombsymXXXXXX";
  // The directory to return to; TearDown cannot remove the temporary one cleanly without leaving
  // it first.
  char old[4096] = {0};
  // The directory steps are fatal checks, so a test body does not run, and write its error file,
  // in the wrong place.
  void SetUp() override {
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);  // reports write the error file here
    nodebug = 1;
    resetErrors();
    resetSource();
    resetValueStack();
    // Created only if there is none yet. It has to exist before a test pushes a symbol on it to
    // imitate SHARED.
    if (!sharedStack) sharedStack = newStack(128);
    resetSymbols();
  }
  // The order matters at the end: the error file is removed by its relative name while the
  // directory is still current, and rmdir succeeds only on an empty directory.
  void TearDown() override {
    resetSymbols();
    resetValueStack();
    resetErrors();
    remove(ERROR_FILE);
    EXPECT_EQ(chdir(old), 0);
    rmdir(dir);
  }
  // Runs f and returns what it wrote to standard error.
  template <class F>
  std::string stderrOf(F f) {
    // Only one capture of standard error can be active at a time, so f must not call stderrOf
    // itself. The flush pushes out buffered text before the capture is read.
    testing::internal::CaptureStderr();
    f();
    fflush(stderr);
    return testing::internal::GetCapturedStderr();
  }
  // Adds a routine name at program level. It does not enter the routine: a test does that by
  // setting currentScope to the returned symbol.
  Symbol *routine(const char *name, int kind = SYM_SUB) { return addSymbol(name, nullptr, kind); }
};

// Messages are matched by a part of their text, so whatever the error report puts around that part
// does not matter.
bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// The kind value is the index into symbolName, so reordering the kinds breaks this test.
// "function" appears twice because built-ins and user functions share the word. Code that may hold
// a value outside 0 to 10 goes through symbolNameOf, which answers "unknown" for 11 and -1.
TEST_F(Symbols, KindNames) {
  const char *expected[] = {"undefined",
                            "keyword",
                            "variable",
                            "array",
                            "constant",
                            "function",
                            "function",
                            "sub",
                            "sub (forward referenced)",
                            "function (forward referenced)",
                            "class"};
  for (int k = 0; k <= 10; k++) EXPECT_STREQ(symbolName[k], expected[k]) << k;
  EXPECT_STREQ(symbolNameOf(11), "unknown");
  EXPECT_STREQ(symbolNameOf(-1), "unknown");
}

// lastSymbol is the head of a chain that runs through prior to the oldest symbol, whose prior is
// null.
TEST_F(Symbols, NewSymbolStartsEmptyAndBecomesNewest) {
  Symbol *a = addSymbol("a", nullptr, SYM_VARIABLE);
  // The flag is read when a symbol is created, so b is marked common while a, made a moment
  // earlier, stays unmarked after the flag goes up.
  commonFlag = 1;
  Symbol *b = addSymbol("b", nullptr, SYM_VARIABLE);
  commonFlag = 0;
  EXPECT_EQ(lastSymbol, b);
  EXPECT_EQ(b->prior, a);
  EXPECT_EQ(a->prior, nullptr);
  EXPECT_EQ(a->common, 0);
  EXPECT_EQ(b->common, 1);
  EXPECT_EQ(a->klass, 0);
  EXPECT_EQ(a->stackPos, 0);
  EXPECT_EQ(a->child, nullptr);
  EXPECT_EQ(a->code, nullptr);
  EXPECT_EQ(a->builtin, nullptr);
  EXPECT_EQ(symbolCount(), 2);
}

TEST_F(Symbols, NameIsCopiedAndComparedExactly) {
  char name[] = "score";
  Symbol *s = addSymbol(name, nullptr, SYM_VARIABLE);
  // Changing the caller's buffer must not rename the symbol, which shows that the table keeps its
  // own copy.
  name[0] = 'X';
  EXPECT_STREQ(s->name, "score");
  EXPECT_EQ(findSymbol("score", nullptr), s);
  EXPECT_EQ(findSymbol("Score", nullptr), nullptr);
  EXPECT_EQ(findSymbol("scor", nullptr), nullptr);
  // A name of 5000 characters must be stored and compared whole, with no fixed-size buffer cutting
  // it.
  std::string longName(5000, 'q');
  Symbol *l = addSymbol(longName.c_str(), nullptr, SYM_VARIABLE);
  EXPECT_EQ(findSymbol(longName.c_str(), nullptr), l);
}

// Look-up has to return the latest symbol of a name even when unrelated names share its hash
// chain.
TEST_F(Symbols, NewestOfTheSameNameWins) {
  std::vector<Symbol *> made;
  // Many names, so that hash chains hold several names each.
  for (int i = 0; i < 6000; i++) {
    // The remainder makes each name twice: "v7" is made at i = 7 and again at i = 3007.
    std::string n = "v" + std::to_string(i % 3000);
    // createSymbol is used here because addSymbol would report each of the 3000 repeated names as
    // a duplicate.
    made.push_back(createSymbol(n.c_str(), nullptr, SYM_VARIABLE));
  }
  for (int i = 0; i < 3000; i++) {
    std::string n = "v" + std::to_string(i);
    // The second round starts at index 3000, so the newest "v7" is made[3007].
    EXPECT_EQ(findSymbol(n.c_str(), nullptr), made[3000 + i]) << n;
  }
}

// A duplicate is an error message and not a refusal: the caller still gets a new symbol, which
// then hides the first one in look-ups. The message names the new kind first and the existing kind
// second.
TEST_F(Symbols, DuplicateIsReportedAndCreatedAnyway) {
  Symbol *first = addSymbol("x", nullptr, SYM_VARIABLE);
  Symbol *second = nullptr;
  std::string err = stderrOf([&] { second = addSymbol("x", nullptr, SYM_CONSTANT); });
  EXPECT_TRUE(has(err, "addSymbol: constant x is already defined as variable")) << err;
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(findSymbol("x", nullptr), second);
}

// Walks one variable and one array through the visibility rules for program-level names inside a
// routine: visible by default, hidden under OPTION EXPLICIT, and visible again once shared.
// resolveSymbol looks from the current scope and falls back to program level, whereas findSymbol
// with a routine as scope does not fall back.
TEST_F(Symbols, ProgramLevelVariableInsideARoutine) {
  Symbol *x = addSymbol("x", nullptr, SYM_VARIABLE);
  Symbol *arr = addSymbol("arr", nullptr, SYM_ARRAY);
  Symbol *p = routine("p");
  EXPECT_EQ(maskIfHidden(x), x);  // program level sees it
  currentScope = p;
  // Without OPTION EXPLICIT it is visible inside the routine.
  EXPECT_EQ(resolveSymbol("x"), x);
  EXPECT_EQ(resolveSymbol("arr"), arr);
  EXPECT_EQ(findSymbol("x", p), nullptr);  // not a symbol of the routine itself
  // From here on a program-level variable or array is masked inside p, although the symbol itself
  // is unchanged.
  explicitFlag = 1;
  EXPECT_EQ(resolveSymbol("x"), nullptr);
  EXPECT_EQ(maskIfHidden(x), nullptr);
  EXPECT_EQ(resolveSymbol("arr"), nullptr);
  // Sharing works by the symbol pointer on sharedStack, one entry per name, so arr stays hidden
  // because only x was pushed.
  pushStack(sharedStack, (StackValue)x);  // SHARED x
  EXPECT_EQ(resolveSymbol("x"), x);
  EXPECT_EQ(resolveSymbol("arr"), nullptr);
  // Emptying the stack ends the sharing. Without this step the next routine would still see x.
  clearStack(sharedStack);  // END SUB
  EXPECT_EQ(resolveSymbol("x"), nullptr);
  currentScope = nullptr;
  EXPECT_EQ(resolveSymbol("x"), x);
}

// returnVar gives a variable the scope that is current at the time, so "n" belongs to p. Both q
// and the program level must fail to find it, and maskIfHidden must reject it even when handed the
// symbol directly.
TEST_F(Symbols, LocalOfOneRoutineIsHiddenEverywhereElse) {
  Symbol *p = routine("p");
  Symbol *q = routine("q");
  currentScope = p;
  Symbol *local = returnVar("n", SYM_VARIABLE, 1);
  EXPECT_EQ(resolveSymbol("n"), local);
  currentScope = q;
  EXPECT_EQ(resolveSymbol("n"), nullptr);  // never a candidate in another scope
  currentScope = nullptr;
  EXPECT_EQ(resolveSymbol("n"), nullptr);
  EXPECT_EQ(maskIfHidden(local), nullptr);
}

// The common mark overrides both the scope test and OPTION EXPLICIT, with no SHARED needed.
TEST_F(Symbols, CommonIsVisibleInEveryScopeEvenUnderExplicit) {
  explicitFlag = 1;
  // Raised only around the creation of c, so that the routine p made afterwards is not common too.
  commonFlag = 1;
  Symbol *c = returnVar("c", SYM_VARIABLE, 1);
  commonFlag = 0;
  Symbol *p = routine("p");
  currentScope = p;
  EXPECT_EQ(resolveSymbol("c"), c);
  EXPECT_EQ(findSymbol("c", p), c);  // a common symbol matches any scope
  currentScope = nullptr;
  EXPECT_EQ(resolveSymbol("c"), c);
}

// The masking rules apply to variables and arrays. The eight kinds here stay visible inside a
// routine under the strictest setting, so a routine can still use keywords, constants and other
// routines.
TEST_F(Symbols, OtherKindsAreNeverHidden) {
  explicitFlag = 1;
  Symbol *k = addSymbol("kw", nullptr, SYM_KEYWORD);
  Symbol *b = addSymbol("bi", nullptr, SYM_BUILTIN);
  Symbol *c = addSymbol("co", nullptr, SYM_CONSTANT);
  Symbol *f = addSymbol("fu", nullptr, SYM_FUNCTION);
  Symbol *s = addSymbol("su", nullptr, SYM_SUB);
  Symbol *fs = addSymbol("fs", nullptr, SYM_FWD_SUB);
  Symbol *ff = addSymbol("ff", nullptr, SYM_FWD_FUNCTION);
  Symbol *cl = addSymbol("cl", nullptr, SYM_CLASS);
  currentScope = s;
  for (Symbol *sym : {k, b, c, f, s, fs, ff, cl}) {
    EXPECT_EQ(maskIfHidden(sym), sym) << sym->name;
    EXPECT_EQ(resolveSymbol(sym->name), sym) << sym->name;
  }
}

// Visibility is tested on the newest symbol of a name, and a hidden one ends the search. It does
// not go on to an older symbol that would have been visible.
TEST_F(Symbols, HiddenCandidateStopsTheWalk) {
  Symbol *older = addSymbol("k", nullptr, SYM_CONSTANT);
  std::string err = stderrOf([] { addSymbol("k", nullptr, SYM_VARIABLE); });
  EXPECT_TRUE(has(err, "addSymbol: variable k is already defined as constant"));
  // The search below passes program level as its scope, yet the mask depends on currentScope.
  // Being inside p is what hides the variable.
  currentScope = routine("p");
  explicitFlag = 1;
  // The newest "k" is a hidden variable; the older constant is not found.
  EXPECT_EQ(findSymbol("k", nullptr), nullptr);
  explicitFlag = 0;
  // With the variable visible again the search returns it, still not the older constant.
  EXPECT_NE(findSymbol("k", nullptr), older);
}

// A parameter is checked for duplicates in its own routine only, so reusing a program-level name
// is silent. Inside the routine the parameter is found first; outside it the program-level
// variable is found as before.
TEST_F(Symbols, ParameterShadowsProgramLevelVariable) {
  Symbol *x = returnVar("x", SYM_VARIABLE, 1);
  Symbol *p = routine("p");
  currentScope = p;
  Symbol *parm = nullptr;
  std::string err = stderrOf([&] { parm = createParm("x", SYM_VARIABLE); });
  EXPECT_EQ(err, "");  // a new local, not a duplicate
  ASSERT_NE(parm, x);
  EXPECT_EQ(parm->scope, p);
  EXPECT_EQ(resolveSymbol("x"), parm);
  currentScope = nullptr;
  EXPECT_EQ(resolveSymbol("x"), x);
}

// Children are numbered from 1 in the order they were added, whatever their kind. Numbers outside
// the list and a null parent give null, so a caller can count upward until null to visit all
// children.
TEST_F(Symbols, ChildList) {
  Symbol *p = routine("p");
  Symbol *a = addSymbol("a", p, SYM_VARIABLE);
  Symbol *b = addSymbol("b", p, SYM_VARIABLE);
  Symbol *c = addSymbol("c", p, SYM_ARRAY);
  addChildSymbol(p, a);
  addChildSymbol(p, b);
  addChildSymbol(p, c);
  EXPECT_EQ(findChildSymbol(p, 1), a);
  EXPECT_EQ(findChildSymbol(p, 2), b);
  EXPECT_EQ(findChildSymbol(p, 3), c);
  EXPECT_EQ(findChildSymbol(p, 4), nullptr);
  EXPECT_EQ(findChildSymbol(p, 0), nullptr);
  EXPECT_EQ(findChildSymbol(p, -3), nullptr);
  EXPECT_EQ(findChildSymbol(nullptr, 1), nullptr);
}

// Program-level variables take value stack slots from 4094 down, one for each new variable. The
// last argument of returnVar tells a declaration (1) from a use (0), and a use creates the
// variable if it does not exist.
TEST_F(Symbols, GlobalVariablesTakeSlotsDownward) {
  Symbol *a = returnVar("a", SYM_VARIABLE, 1);
  Symbol *b = returnVar("b", SYM_VARIABLE, 0);  // first use creates it too
  EXPECT_EQ(a->stackPos, 4094);
  EXPECT_EQ(b->stackPos, 4093);
  // The slot starts with no type, so a variable that has not been assigned can be told from one
  // holding 0.
  EXPECT_EQ(stack[4094].datatype, DATA_UNDEFINED);
  EXPECT_EQ(globals, 2);
  EXPECT_EQ(a->scope, nullptr);
  EXPECT_EQ(returnVar("a", SYM_VARIABLE, 0), a);  // found, not created again
  EXPECT_EQ(globals, 2);
}

// Positions in a routine count upward from 1 and are relative to localstart, unlike the fixed
// slots of program-level variables.
TEST_F(Symbols, RoutineFrameLayout) {
  // SUB p(a, b[], ...) then a local in the body.
  Symbol *p = routine("p");
  currentScope = p;
  Symbol *a = createParm("a", SYM_VARIABLE);
  Symbol *b = createParm("b", SYM_ARRAY);
  // Set before the local is made, because its position has to come after the room kept for the
  // optional arguments: 2 parameters + 8 optional + 1 = 11.
  p->optargs = 8;
  Symbol *local = returnVar("t", SYM_VARIABLE, 1);
  EXPECT_EQ(a->stackPos, 1);
  EXPECT_EQ(b->stackPos, 2);
  EXPECT_EQ(b->symboltype, SYM_ARRAY);
  EXPECT_EQ(b->args, 1);
  EXPECT_EQ(b->optargs, 4);
  EXPECT_EQ(p->args, 2);
  EXPECT_EQ(local->stackPos, 11);
  // locals counts the two parameters as well as t, while args counts the parameters only.
  EXPECT_EQ(p->locals, 3);
  EXPECT_EQ(findChildSymbol(p, 1), a);
  EXPECT_EQ(findChildSymbol(p, 2), b);
  EXPECT_EQ(findChildSymbol(p, 3), local);
  EXPECT_EQ(globals, 0);  // nothing of the frame is a global slot
  // varStackPos turns the relative position into a place in the value stack by adding the start of
  // the current frame.
  EXPECT_EQ(varStackPos(local), localstart + 11);
}

// Each of the three cases reports an error and still returns a symbol, so the caller can carry on
// after the message without testing for null.
TEST_F(Symbols, ReturnVarMessages) {
  Symbol *x = returnVar("x", SYM_VARIABLE, 1);
  Symbol *again = nullptr;
  // Declaring a visible variable a second time returns the existing one and takes no new symbol.
  std::string err = stderrOf([&] { again = returnVar("x", SYM_VARIABLE, 1); });
  EXPECT_TRUE(has(err, "x already exists as variable")) << err;
  EXPECT_EQ(again, x);

  Symbol *arr = addSymbol("arr", nullptr, SYM_ARRAY);
  Symbol *found = nullptr;
  // Using an array's name as a variable returns the array itself, so a caller must not assume that
  // the result has the kind it asked for.
  err = stderrOf([&] { found = returnVar("arr", SYM_VARIABLE, 0); });
  EXPECT_TRUE(has(err, "arr is a array, not a variable")) << err;
  EXPECT_EQ(found, arr);

  // Under OPTION EXPLICIT a first use without a declaration is reported. The name is then created,
  // so a later use of it finds a symbol.
  explicitFlag = 1;
  Symbol *fresh = nullptr;
  err = stderrOf([&] { fresh = returnVar("undeclared", SYM_VARIABLE, 0); });
  EXPECT_TRUE(has(err, "undeclared has not been declared\n")) << err;
  ASSERT_NE(fresh, nullptr);  // created all the same
  EXPECT_EQ(findSymbol("undeclared", nullptr), fresh);
}

// Unlike a repeated variable, a name held by a constant is not returned: the declaration is
// reported and then gets a new variable with its own slot, so that later assignments do not land
// in the constant.
TEST_F(Symbols, DeclaringOverAnotherKindGetsAVariable) {
  Symbol *c = addSymbol("limit", nullptr, SYM_CONSTANT);
  Symbol *v = nullptr;
  std::string err = stderrOf([&] { v = returnVar("limit", SYM_VARIABLE, 1); });
  EXPECT_TRUE(has(err, "limit already exists as constant")) << err;
  ASSERT_NE(v, c);
  EXPECT_EQ(v->symboltype, SYM_VARIABLE);
  EXPECT_GT(v->stackPos, 0);
}

// A masked program-level variable counts as not found. The use is therefore reported as
// undeclared, and the new variable is made in the routine and not at program level, leaving g
// untouched.
TEST_F(Symbols, HiddenNameUnderExplicitIsUndeclaredInTheRoutine) {
  Symbol *g = returnVar("g", SYM_VARIABLE, 1);
  explicitFlag = 1;
  currentScope = routine("p");
  Symbol *s = nullptr;
  std::string err = stderrOf([&] { s = returnVar("g", SYM_VARIABLE, 0); });
  EXPECT_TRUE(has(err, "g has not been declared\n")) << err;
  ASSERT_NE(s, g);
  EXPECT_EQ(s->scope, currentScope);
}

// Constants draw from the same descending slots as program-level variables: "five" gets 4094,
// "word" 4093 and "later" 4092. Their values live in the value stack and not in the symbol.
TEST_F(Symbols, ConstantsOwnGlobalSlots) {
  addConst("five", 5);
  addStrConst("word", "hello");
  // createConst makes the symbol before its value is known, so the slot starts as the number 0 and
  // can be read at once.
  Symbol *made = createConst("later");
  Symbol *five = findSymbol("five", nullptr);
  Symbol *word = findSymbol("word", nullptr);
  ASSERT_NE(five, nullptr);
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(five->symboltype, SYM_CONSTANT);
  EXPECT_EQ(stack[five->stackPos].datatype, DATA_NUMBER);
  EXPECT_EQ(stack[five->stackPos].value.number, 5);
  EXPECT_EQ(stack[word->stackPos].datatype, DATA_STRING);
  EXPECT_STREQ(stack[word->stackPos].value.string, "hello");
  EXPECT_EQ(stack[made->stackPos].datatype, DATA_NUMBER);
  EXPECT_EQ(stack[made->stackPos].value.number, 0);
  EXPECT_EQ(five->stackPos, 4094);
  EXPECT_EQ(made->stackPos, 4092);
}

// A constant declared inside a routine combines two rules: its name is visible in that routine
// only, but its value sits in a global slot, so it does not depend on a frame being active.
TEST_F(Symbols, ConstantOfARoutineStaysThere) {
  Symbol *p = routine("p");
  currentScope = p;
  Symbol *k = createConst("k");
  EXPECT_EQ(k->scope, p);
  EXPECT_EQ(p->locals, 0);  // its slot is global, not part of the frame
  EXPECT_GT(k->stackPos, 4000);
  EXPECT_EQ(resolveSymbol("k"), k);
  currentScope = routine("q");
  EXPECT_EQ(resolveSymbol("k"), nullptr);
  currentScope = nullptr;
  EXPECT_EQ(resolveSymbol("k"), nullptr);
}

TEST_F(Symbols, BuiltinRegistration) {
  // Any function address will do here. It is only stored and compared, and must not be called
  // through this type.
  BuiltinRoutine r = (BuiltinRoutine)&resetSymbols;
  addBuiltin("spin", r, 2, 1);
  Symbol *s = findSymbol("spin", nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->symboltype, SYM_BUILTIN);
  EXPECT_EQ(s->builtin, r);
  EXPECT_EQ(s->args, 2);
  EXPECT_EQ(s->optargs, 1);
  // A second registration of a name is reported and dropped, so the first routine stays in force.
  // This differs from addSymbol, which reports a duplicate but adds it.
  std::string err = stderrOf([&] { addBuiltin("spin", nullptr, 0, 0); });
  EXPECT_TRUE(has(err, "builtin spin is already declared as a function")) << err;
  EXPECT_EQ(findSymbol("spin", nullptr), s);  // the row is skipped
  EXPECT_EQ(symbolCount(), 1);
}

// Every predefined constant, in registration order.
const char *const constantOrder[] = {
    "tolvane_version",
    "tolvane_date",
    "true",
    "false",
    "null",
    "isfbsd",
    "islinux",
    "os",
    "isgp2x",
    "iswin32",
    "isosx",
    "ismos",
    "isos4",
    "isnetbsd",
    "isopenbsd",
    "num_screens",
    "num_images",
    "num_sprites",
    "num_bobs",
    "num_waves",
    "num_socks",
    "num_membank",
    "dual_playfields",
    "screen_colorkey",
    "k_backspace",
    "k_tab",
    "k_clear",
    "k_return",
    "k_pause",
    "k_escape",
    "k_esc",
    "k_space",
    "k_exclaim",
    "k_quotedbl",
    "k_hash",
    "k_dollar",
    "k_ampersand",
    "k_quote",
    "k_leftparen",
    "k_rightparent",
    "k_asterisk",
    "k_plus",
    "k_comma",
    "k_minus",
    "k_period",
    "k_slash",
    "k_colon",
    "k_semicolon",
    "k_less",
    "k_equals",
    "k_greater",
    "k_question",
    "k_at",
    "k_leftbracket",
    "k_backslash",
    "k_rightbracket",
    "k_caret",
    "k_underscore",
    "k_backquote",
    "k_delete",
    "k_1",
    "k_2",
    "k_3",
    "k_4",
    "k_5",
    "k_6",
    "k_7",
    "k_8",
    "k_9",
    "k_0",
    "k_kp0",
    "k_kp1",
    "k_kp2",
    "k_kp3",
    "k_kp4",
    "k_kp5",
    "k_kp6",
    "k_kp7",
    "k_kp8",
    "k_kp9",
    "k_kp_period",
    "k_kp_divide",
    "k_kp_multiply",
    "k_kp_minus",
    "k_kp_plus",
    "k_kp_enter",
    "k_kp_equals",
    "k_up",
    "k_down",
    "k_right",
    "k_left",
    "k_insert",
    "k_home",
    "k_end",
    "k_pageup",
    "k_pagedown",
    "k_f1",
    "k_f2",
    "k_f3",
    "k_f4",
    "k_f5",
    "k_f6",
    "k_f7",
    "k_f8",
    "k_f9",
    "k_f10",
    "k_f11",
    "k_f12",
    "k_f13",
    "k_f14",
    "k_f15",
    "k_numlock",
    "k_capslock",
    "k_scrollock",
    "k_rshift",
    "k_lshift",
    "k_rctrl",
    "k_lctrl",
    "k_ralt",
    "k_lalt",
    "k_rmeta",
    "k_lmeta",
    "k_lsuper",
    "k_rsuper",
    "k_mode",
    "k_compose",
    "k_help",
    "k_print",
    "k_sysreq",
    "k_break",
    "k_menu",
    "k_power",
    "k_euro",
    "k_undo",
    "gl_points",
    "gl_lines",
    "gl_line_loop",
    "gl_line_strip",
    "gl_triangles",
    "gl_triangle_strip",
    "gl_triangle_fan",
    "gl_quads",
    "gl_quad_strip",
    "gl_polygon",
    "gl_current_color",
    "gl_current_index",
    "gl_current_normal",
    "gl_current_texture_coords",
    "gl_current_raster_color",
    "gl_current_raster_index",
    "gl_current_raster_texture_coords",
    "gl_current_raster_position",
    "gl_current_raster_position_valid",
    "gl_current_raster_distance",
    "gl_point_smooth",
    "gl_point_size",
    "gl_smooth_point_size_range",
    "gl_smooth_point_size_granularity",
    "gl_point_size_range",
    "gl_point_size_granularity",
    "gl_line_smooth",
    "gl_line_width",
    "gl_smooth_line_width_range",
    "gl_smooth_line_width_granularity",
    "gl_line_width_range",
    "gl_line_width_granularity",
    "gl_line_stipple",
    "gl_line_stipple_pattern",
    "gl_line_stipple_repeat",
    "gl_list_mode",
    "gl_max_list_nesting",
    "gl_list_base",
    "gl_list_index",
    "gl_polygon_mode",
    "gl_polygon_smooth",
    "gl_polygon_stipple",
    "gl_cull_face",
    "gl_cull_face_mode",
    "gl_front_face",
    "gl_lighting",
    "gl_light_model_local_viewer",
    "gl_light_model_two_side",
    "gl_light_model_ambient",
    "gl_shade_model",
    "gl_color_material_face",
    "gl_color_material_parameter",
    "gl_color_material",
    "gl_fog",
    "gl_fog_index",
    "gl_fog_density",
    "gl_fog_start",
    "gl_fog_end",
    "gl_fog_mode",
    "gl_fog_color",
    "gl_depth_range",
    "gl_depth_test",
    "gl_depth_writemask",
    "gl_depth_clear_value",
    "gl_depth_func",
    "gl_accum_clear_value",
    "gl_stencil_test",
    "gl_stencil_clear_value",
    "gl_stencil_func",
    "gl_stencil_value_mask",
    "gl_stencil_fail",
    "gl_stencil_pass_depth_fail",
    "gl_stencil_pass_depth_pass",
    "gl_stencil_ref",
    "gl_stencil_writemask",
    "gl_matrix_mode",
    "gl_normalize",
    "gl_viewport",
    "gl_modelview_stack_depth",
    "gl_projection_stack_depth",
    "gl_texture_stack_depth",
    "gl_modelview_matrix",
    "gl_projection_matrix",
    "gl_texture_matrix",
    "gl_attrib_stack_depth",
    "gl_client_attrib_stack_depth",
    "gl_alpha_test",
    "gl_alpha_test_func",
    "gl_alpha_test_ref",
    "gl_dither",
    "gl_blend_dst",
    "gl_blend_src",
    "gl_blend",
    "gl_logic_op_mode",
    "gl_index_logic_op",
    "gl_logic_op",
    "gl_color_logic_op",
    "gl_aux_buffers",
    "gl_draw_buffer",
    "gl_read_buffer",
    "gl_scissor_box",
    "gl_scissor_test",
    "gl_index_clear_value",
    "gl_index_writemask",
    "gl_color_clear_value",
    "gl_color_writemask",
    "gl_index_mode",
    "gl_rgba_mode",
    "gl_doublebuffer",
    "gl_stereo",
    "gl_render_mode",
    "gl_perspective_correction_hint",
    "gl_point_smooth_hint",
    "gl_line_smooth_hint",
    "gl_polygon_smooth_hint",
    "gl_fog_hint",
    "gl_texture_gen_s",
    "gl_texture_gen_t",
    "gl_texture_gen_r",
    "gl_texture_gen_q",
    "gl_pixel_map_i_to_i_size",
    "gl_pixel_map_s_to_s_size",
    "gl_pixel_map_i_to_r_size",
    "gl_pixel_map_i_to_g_size",
    "gl_pixel_map_i_to_b_size",
    "gl_pixel_map_i_to_a_size",
    "gl_pixel_map_r_to_r_size",
    "gl_pixel_map_g_to_g_size",
    "gl_pixel_map_b_to_b_size",
    "gl_pixel_map_a_to_a_size",
    "gl_unpack_swap_bytes",
    "gl_unpack_lsb_first",
    "gl_unpack_row_length",
    "gl_unpack_skip_rows",
    "gl_unpack_skip_pixels",
    "gl_unpack_alignment",
    "gl_pack_swap_bytes",
    "gl_pack_lsb_first",
    "gl_pack_row_length",
    "gl_pack_skip_rows",
    "gl_pack_skip_pixels",
    "gl_pack_alignment",
    "gl_map_color",
    "gl_map_stencil",
    "gl_index_shift",
    "gl_index_offset",
    "gl_red_scale",
    "gl_red_bias",
    "gl_zoom_x",
    "gl_zoom_y",
    "gl_green_scale",
    "gl_green_bias",
    "gl_blue_scale",
    "gl_blue_bias",
    "gl_alpha_scale",
    "gl_alpha_bias",
    "gl_depth_scale",
    "gl_depth_bias",
    "gl_max_eval_order",
    "gl_max_lights",
    "gl_max_clip_planes",
    "gl_max_texture_size",
    "gl_max_pixel_map_table",
    "gl_max_attrib_stack_depth",
    "gl_max_modelview_stack_depth",
    "gl_max_name_stack_depth",
    "gl_max_projection_stack_depth",
    "gl_max_texture_stack_depth",
    "gl_max_viewport_dims",
    "gl_max_client_attrib_stack_depth",
    "gl_subpixel_bits",
    "gl_index_bits",
    "gl_red_bits",
    "gl_green_bits",
    "gl_blue_bits",
    "gl_alpha_bits",
    "gl_depth_bits",
    "gl_stencil_bits",
    "gl_accum_red_bits",
    "gl_accum_green_bits",
    "gl_accum_blue_bits",
    "gl_accum_alpha_bits",
    "gl_name_stack_depth",
    "gl_auto_normal",
    "gl_map1_color_4",
    "gl_map1_index",
    "gl_map1_normal",
    "gl_map1_texture_coord_1",
    "gl_map1_texture_coord_2",
    "gl_map1_texture_coord_3",
    "gl_map1_texture_coord_4",
    "gl_map1_vertex_3",
    "gl_map1_vertex_4",
    "gl_map2_color_4",
    "gl_map2_index",
    "gl_map2_normal",
    "gl_map2_texture_coord_1",
    "gl_map2_texture_coord_2",
    "gl_map2_texture_coord_3",
    "gl_map2_texture_coord_4",
    "gl_map2_vertex_3",
    "gl_map2_vertex_4",
    "gl_map1_grid_domain",
    "gl_map1_grid_segments",
    "gl_map2_grid_domain",
    "gl_map2_grid_segments",
    "gl_texture_1d",
    "gl_texture_2d",
    "gl_feedback_buffer_pointer",
    "gl_feedback_buffer_size",
    "gl_feedback_buffer_type",
    "gl_selection_buffer_pointer",
    "gl_selection_buffer_size",
    "gl_polygon_offset_units",
    "gl_polygon_offset_point",
    "gl_polygon_offset_line",
    "gl_polygon_offset_fill",
    "gl_polygon_offset_factor",
    "gl_texture_binding_1d",
    "gl_texture_binding_2d",
    "gl_texture_binding_3d",
    "gl_vertex_array",
    "gl_normal_array",
    "gl_color_array",
    "gl_index_array",
    "gl_texture_coord_array",
    "gl_edge_flag_array",
    "gl_vertex_array_size",
    "gl_vertex_array_type",
    "gl_vertex_array_stride",
    "gl_normal_array_type",
    "gl_normal_array_stride",
    "gl_color_array_size",
    "gl_color_array_type",
    "gl_color_array_stride",
    "gl_index_array_type",
    "gl_index_array_stride",
    "gl_texture_coord_array_size",
    "gl_texture_coord_array_type",
    "gl_texture_coord_array_stride",
    "gl_edge_flag_array_stride",
    "gl_texture_width",
    "gl_texture_height",
    "gl_texture_internal_format",
    "gl_texture_components",
    "gl_texture_border_color",
    "gl_texture_border",
    "gl_texture_red_size",
    "gl_texture_green_size",
    "gl_texture_blue_size",
    "gl_texture_alpha_size",
    "gl_texture_luminance_size",
    "gl_texture_intensity_size",
    "gl_texture_priority",
    "gl_texture_resident",
    "gp2x_north",
    "gp2x_northwest",
    "gp2x_west",
    "gp2x_southwest",
    "gp2x_south",
    "gp2x_southeast",
    "gp2x_east",
    "gp2x_northeast",
    "gp2x_center",
    "gp2x_voldown",
    "gp2x_volup",
    "gp2x_a",
    "gp2x_b",
    "gp2x_x",
    "gp2x_y",
    "gp2x_start",
    "gp2x_select",
    "gp2x_topleft",
    "gp2x_topright",
};

// A constant's name and the number it must hold. The value is a long, so the stored Number is
// converted to long before the comparison.
struct Spot {
  const char *name;
  long value;
};

// Values across every group, the renamed keys and the four zero names.
const Spot spots[] = {
    {"true", 1},
    {"false", 0},
    {"null", 0},
    {"isfbsd", 0},
    {"islinux", 1},
    {"isgp2x", 0},
    {"isopenbsd", 0},
    {"num_screens", 9},
    {"num_images", 65536},
    {"num_sprites", 1024},
    {"num_bobs", 1024},
    {"num_waves", 1024},
    {"num_socks", 1024},
    {"num_membank", 255},
    {"dual_playfields", 1},
    {"screen_colorkey", 2},
    {"k_backspace", 8},
    {"k_tab", 9},
    {"k_clear", 12},
    {"k_return", 13},
    {"k_pause", 19},
    {"k_escape", 27},
    {"k_esc", 27},
    {"k_space", 32},
    {"k_ampersand", 38},
    {"k_leftparen", 40},
    {"k_rightparent", 41},
    {"k_slash", 47},
    {"k_colon", 58},
    {"k_at", 64},
    {"k_leftbracket", 91},
    {"k_backquote", 96},
    {"k_delete", 127},
    {"k_1", 49},
    {"k_9", 57},
    {"k_0", 48},
    {"k_kp0", 256},
    {"k_kp9", 265},
    {"k_kp_period", 266},
    {"k_kp_equals", 272},
    {"k_up", 273},
    {"k_left", 276},
    {"k_pagedown", 281},
    {"k_f1", 282},
    {"k_f15", 296},
    {"k_numlock", 300},
    {"k_scrollock", 302},
    {"k_lalt", 308},
    {"k_lsuper", 311},
    {"k_compose", 314},
    {"k_help", 315},
    {"k_euro", 321},
    {"k_undo", 322},
    {"gl_points", 0},
    {"gl_triangles", 4},
    {"gl_polygon", 9},
    {"gl_current_color", 2816},
    {"gl_current_raster_distance", 2825},
    {"gl_smooth_point_size_range", 2834},
    {"gl_smooth_point_size_granularity", 2835},
    {"gl_point_size_range", 0},
    {"gl_point_size_granularity", 0},
    {"gl_smooth_line_width_range", 2850},
    {"gl_line_width_range", 0},
    {"gl_line_width_granularity", 0},
    {"gl_line_stipple", 2852},
    {"gl_cull_face", 2884},
    {"gl_color_material", 2903},
    {"gl_fog_color", 2918},
    {"gl_depth_func", 2932},
    {"gl_stencil_writemask", 2968},
    {"gl_texture_matrix", 2984},
    {"gl_client_attrib_stack_depth", 2993},
    {"gl_blend", 3042},
    {"gl_index_logic_op", 3057},
    {"gl_logic_op", 3057},
    {"gl_color_logic_op", 3058},
    {"gl_stereo", 3123},
    {"gl_fog_hint", 3156},
    {"gl_pixel_map_a_to_a_size", 3257},
    {"gl_unpack_alignment", 3317},
    {"gl_pack_alignment", 3333},
    {"gl_depth_bias", 3359},
    {"gl_max_client_attrib_stack_depth", 3387},
    {"gl_accum_alpha_bits", 3419},
    {"gl_name_stack_depth", 3440},
    {"gl_map1_vertex_4", 3480},
    {"gl_map2_color_4", 3504},
    {"gl_map2_grid_segments", 3539},
    {"gl_texture_2d", 3553},
    {"gl_selection_buffer_size", 3572},
    {"gl_polygon_offset_units", 10752},
    {"gl_polygon_offset_line", 10754},
    {"gl_polygon_offset_fill", 32823},
    {"gl_polygon_offset_factor", 32824},
    {"gl_texture_binding_3d", 32874},
    {"gl_vertex_array", 32884},
    {"gl_normal_array_type", 32894},
    {"gl_edge_flag_array_stride", 32908},
    {"gl_texture_width", 4096},
    {"gl_texture_internal_format", 4099},
    {"gl_texture_components", 4099},
    {"gl_texture_border", 4101},
    {"gl_texture_red_size", 32860},
    {"gl_texture_intensity_size", 32865},
    {"gl_texture_priority", 32870},
    {"gl_texture_resident", 32871},
    {"gp2x_north", 1},
    {"gp2x_northeast", 128},
    {"gp2x_center", 262144},
    {"gp2x_voldown", 131072},
    {"gp2x_volup", 65536},
    {"gp2x_a", 4096},
    {"gp2x_y", 32768},
    {"gp2x_start", 256},
    {"gp2x_select", 512},
    {"gp2x_topleft", 1024},
    {"gp2x_topright", 2048},
};

// Symbols from the oldest to the newest.
std::vector<Symbol *> oldestFirst() {
  // The chain runs from newest to oldest, so inserting at the front turns it into registration
  // order. That moves the whole vector each time, which is fine for the few hundred symbols used
  // here.
  std::vector<Symbol *> all;
  for (Symbol *s = lastSymbol; s; s = s->prior) all.insert(all.begin(), s);
  return all;
}

// Checks the table twice: by position, so that a constant added, dropped or moved shows up with
// its index, and by value for a selection of names. A new constant therefore means changing
// constantOrder and the three counts of 408 in this test and the start-up test's totals.
TEST_F(Symbols, ConstantTableOrderAndValues) {
  std::string err = stderrOf([] { initConsts(); });
  EXPECT_EQ(err, "");
  std::vector<Symbol *> all = oldestFirst();
  // Fatal together with the size check on constantOrder, because the loop below uses one index for
  // both lists and would run past the shorter one.
  ASSERT_EQ(all.size(), 408u);
  EXPECT_EQ(predefinedConstCount(), 408);
  ASSERT_EQ(std::size(constantOrder), 408u);
  for (size_t i = 0; i < all.size(); i++) {
    EXPECT_STREQ(all[i]->name, constantOrder[i]) << i;
    EXPECT_EQ(all[i]->symboltype, SYM_CONSTANT) << i;
    EXPECT_EQ(all[i]->scope, nullptr) << i;
    // Slots go down as the index goes up, from 4094 for the first constant to 4094 - 407 = 3687
    // for the last.
    EXPECT_EQ(all[i]->stackPos, 4094 - (int)i) << i;  // each its own slot, in order
  }
  for (const Spot &spot : spots) {
    Symbol *s = findSymbol(spot.name, nullptr);
    ASSERT_NE(s, nullptr) << spot.name;
    // The type is checked first, and fatally, since reading value.number from a slot that holds
    // text would give a meaningless result.
    ASSERT_EQ(stack[s->stackPos].datatype, DATA_NUMBER) << spot.name;
    EXPECT_EQ((long)stack[s->stackPos].value.number, spot.value) << spot.name;
  }
  // Only the names of these rows are used. The zeros just fill the field, and the expected texts
  // stand at the same index in values.
  const Spot texts[] = {{"tolvane_version", 0}, {"tolvane_date", 0}, {"os", 0}};
  const char *values[] = {"20070714", "14-Lug-2007", "linux"};
  for (int i = 0; i < 3; i++) {
    Symbol *s = findSymbol(texts[i].name, nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(stack[s->stackPos].datatype, DATA_STRING);
    EXPECT_STREQ(stack[s->stackPos].value.string, values[i]);
  }
  // Every other constant is a Number.
  int strings = 0;
  // A comparison counts as 1 or 0, so the sum is the number of text constants. Exactly 3 means
  // that no constant beyond the ones checked above holds text.
  for (Symbol *s : all) strings += stack[s->stackPos].datatype == DATA_STRING;
  EXPECT_EQ(strings, 3);
}

// Repeats the rule that constants are not masked with the real table, in the strictest setting:
// inside a routine, under OPTION EXPLICIT and with nothing shared. The names are taken from
// different groups and include a text constant.
TEST_F(Symbols, ConstantsResolveInEveryScope) {
  initConsts();
  explicitFlag = 1;
  currentScope = routine("p");
  for (const char *name : {"true", "false", "null", "num_screens", "os", "k_esc", "gl_blend"}) {
    Symbol *s = resolveSymbol(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->symboltype, SYM_CONSTANT) << name;
  }
}

// Runs the three registrations in sequence on an empty table. An empty error text shows that no
// name is used twice, even across the groups, since a repeated name is reported.
TEST_F(Symbols, StartUpRegistersEveryPredefinedNameOnce) {
  std::string err = stderrOf([] {
    initKeywords();
    initBuiltins();
    initConsts();
  });
  EXPECT_EQ(err, "");
  int keywords = 0, builtins = 0, constants = 0;
  for (Symbol *s = lastSymbol; s; s = s->prior) {
    // Each comparison adds 1 or 0, so one pass over the chain sorts the symbols into three counts.
    keywords += s->symboltype == SYM_KEYWORD;
    builtins += s->symboltype == SYM_BUILTIN;
    constants += s->symboltype == SYM_CONSTANT;
    EXPECT_EQ(s->scope, nullptr);
  }
  EXPECT_EQ(builtins, builtinCount);
  EXPECT_EQ(constants, 408);
  // The three counts must make up the whole table, 60 + 416 + 408 = 884, so no symbol of another
  // kind has been registered.
  EXPECT_EQ(symbolCount(), keywords + builtins + constants);
  EXPECT_EQ(keywords, 60);
  EXPECT_EQ(builtins, 416);
  EXPECT_EQ(symbolCount(), 884);
  // The built-ins follow the keywords, the constants come last.
  std::vector<Symbol *> all = oldestFirst();
  ASSERT_EQ(all.size(), 884u);
  EXPECT_EQ(all[0]->symboltype, SYM_KEYWORD);
  // The groups follow one another without gaps: keywords fill 0 to 59, built-ins start at 60, and
  // constants start at 60 + 416 = 476.
  EXPECT_EQ(all[60]->symboltype, SYM_BUILTIN);
  EXPECT_STREQ(all[60]->name, builtin[0].name);
  EXPECT_STREQ(all[476]->name, "tolvane_version");
  for (Symbol *s : all) {
    if (s->symboltype == SYM_KEYWORD) {
      // A new symbol starts with klass 0, so a value above 0 shows that initKeywords filled it in
      // for this keyword.
      EXPECT_GT(s->klass, 0) << s->name;
    }
  }
}

}  // namespace
