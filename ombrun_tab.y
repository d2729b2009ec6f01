/* The grammar: program structure, statements, declarations and expressions.
 * Each main-level statement runs as soon as it is reduced (or joins the
 * deferred code in QBasic mode); routine bodies are stored in their symbols.
 * Owns the parse-time stacks (argCountStack, blockStack, lineStack), the
 * deferred code and the option flags.  Words are classified by the lexer as
 * they are read, so the actions that create symbols run in states that need
 * no look-ahead wherever the next word must already see them. */

%code requires {
#include "data.h"
struct Node;
struct Symbol;
}

%{
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "array.h"
#include "error.h"
#include "eval.h"
#include "lexer.h"
#include "node.h"
#include "parser.h"
#include "symbol.h"
#include "trace.h"

/* The parser's own stacks start small and double up to a hard limit. */
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

Stack *argCountStack = nullptr;  // counters of the lists being parsed
Stack *blockStack = nullptr;     // kinds of the open blocks, innermost on top
Stack *lineStack = nullptr;      // a third bookkeeping stack of the same size; unused by the grammar
Node *deferredCode = nullptr;    // QBasic mode: main-level code collected so far
int qBasicFlag = 0;              // OPTION QBASIC seen
int consoleFlag = 1;             // cleared by OPTION NOCONSOLE

static struct {
  const char *expressionHint;  // what a missing expression stands for, if not "an expression"
  long bareCallLookahead;      // token count when a name was taken as a call without "("
  bool bareArrayAfterGuard;    // a whole array came right after RETURN or CLOSE
  char bareArrayNext[CURRTOK_SIZE];  // the text of the token that followed it
  bool afterEndWord;    // the last main-level statement was a stray end word
  bool emptyStatement;  // the statement just reduced was an empty one
  bool countRejected;
  Symbol *bareCallPending;  // a name taken without "(" whose "'('" report is still to come  // a call or index list with a wrong count since the last main-level statement
} parseState;

static void mainStatement(Node *n);
static void dropBlock(StackValue kind);
static Node *blockStatement(Node *n);
static void parseExpected(const char *what);
static Node *bareCall(int op, Symbol *s);
static Node *reverseChain(Node *n);
static void endWord(int kind);
static bool recoverLine();
static bool skipStatementLine();
/* yyerrok touches the parser's own state, so it stays in the action. */
#define RECOVER_LINE \
  do {               \
    if (recoverLine()) yyerrok; \
  } while (0)
#define SKIP_STATEMENT_LINE \
  do {                      \
    if (skipStatementLine()) yyerrok; \
  } while (0)
static int popCount();
static Node *callNode(int op, Symbol *s, Node *args, int count);
static Node *noArgCall(int op, Symbol *s);
static Node *compoundAssign(Node *target, int opcode, Node *e);
static Node *methodStatement(Node *e);
static Node *arrayGet(int op, Symbol *s, Node *indexes);
static Node *exitNode(int kind, int op, const char *message);
static Symbol *beginRoutine(char *name, int kind, int block, const char *what);
static void endRoutine(Symbol *s, Node *body, int kind);
static Symbol *beginDeclared(Symbol *s, const char *what);
static Symbol *beginForward(Symbol *s, int kind, int block);
static void endForward(Symbol *s, Node *body);
static void checkParm(Symbol *s, int kind);
static void sharedItem(Symbol *s);
static Node *declaration(char *name, int kind, Node *bounds, Node *init);
static Node *combine(Node *first, Node *rest);
static void noteError(const char *what);
static bool bareArrayStatement();
static Symbol *forwardRoutine(char *name, int kind, int count);
%}

%union {
  int iValue;
  Number fValue;
  char *strValue;
  Node *node;
  Symbol *symbol;
}

%token <iValue> INTEGER 258
%token <fValue> FLOAT 260
%token <strValue> STRING 261
%token <symbol> FUNCTION_NAME 262 SUB_NAME 263 FWD_SUB_NAME 264 FWD_FUNCTION_NAME 265
%token <symbol> BUILTIN_NAME 266 CONST_NAME 267 VAR_NAME 268 ARRAY_NAME 269 CLASS_NAME 271
%token <strValue> DOT_NAME 272 NEW_NAME 273
%token AND 274 APPEND 275 AS 276 CALL 277 CASE 278 CLOSE 280 COMMON 281 CONST 282
%token CONTINUE 283 DECLARE 284 DELETE 286 DIM 287 DO 288 EACH 289 ELSE 290 ELSEIF 291
%token END 292 END_STATEMENT 293 ERASE 294 ERROR 295 EXIT 296 EXPLICIT 297 FOR 298
%token FUNCTION 299 IF 303 IN 304 INCLUDE 305 ZIPINCLUDE 306 INPUT 307 INV 308 IS 309
%token LET 310 FILE_KW 311 LOOP 312 MOD 313 NEW 314 NEXT 315 NOCONSOLE 316 NOT 317 OR 318
%token OPEN 319 OPTION 320 OUTPUT 321 PRINT 323 QBASIC 324 REDIM 325 RETURN 326 SELECT 327
%token SHARED 329 SHL 330 SHR 331 STATIC 332 STEP 333 SUB 334 THEN 335 TO 336 UNTIL 337
%token WEND 338 WHILE 339 XOR 341 GE 342 LE 343 NE 344
%token <iValue> OP_ASSIGN 345
%token GT 347 LT 348 EQ 349

%type <node> statement block stmts else_part case_clauses case_tests case_test
%type <node> expression operand sexpr snotbare sbare sprimary target print_list file_number
%type <node> argtail arglist index_list idx_items bound_list bound_items bound_pair
%type <node> decl_list decl const_list const_def opt_step
%type <strValue> dname pname
%type <iValue> file_mode end_word opt_brackets
%type <symbol> for_var routine_new routine_declared routine_forward sub_new sub_declared sub_forward

%type <iValue> block_if block_select block_while block_do block_for param_check common_begin
%type <symbol> shared_begin declare_function declare_sub

%destructor { free($$); } <strValue>
%destructor { freeNode($$); } <node>
/* A statement discarded by error recovery takes back what its opening
 * steps did: the block kind it pushed, the scope it entered, the COMMON flag. */
%destructor { dropBlock($$); } block_if block_select block_while block_do block_for param_check
%destructor { dropBlock(FOR); } for_var
%destructor { commonFlag = 0; } common_begin
%destructor { dropBlock((StackValue)$$); currentScope = $$; } shared_begin
%destructor { currentScope = nullptr; } declare_function declare_sub routine_declared sub_declared
%destructor { dropBlock(FUNCTION); currentScope = nullptr; } routine_new
%destructor { dropBlock(SUB); currentScope = nullptr; } sub_new
%destructor { dropBlock(FUNCTION); popCount(); currentScope = nullptr; } routine_forward
%destructor { dropBlock(SUB); popCount(); currentScope = nullptr; } sub_forward

/* Prefix minus takes the rest of the expression, so it binds loosest of all.
 * A name or method without "(" gives way to a following "(". */
%precedence UMINUS
%precedence NOARGS
%precedence '('
%left AND OR XOR
%left EQ NE LT GT LE GE IN
%left '+' '-' '&' '|' MOD INV NOT '!'
%left '*' '/' '\\' '%' SHL SHR
%left '^'
%precedence DOT_NAME

%expect 15

/* interpret() creates the work stacks; a parse started any other way (tests,
 * fuzzing) gets its own. */
%initial-action {
  if (!argCountStack) argCountStack = newStack(32);
  if (!blockStack) blockStack = newStack(32);
  if (!lineStack) lineStack = newStack(32);
  if (!sharedStack) sharedStack = newStack(128);
}


%%

program
  : %empty
  | program statement         { mainStatement($2); }
  | program end_word
      {
        mainStatement(nullptr);
        parseState.afterEndWord = true;
      }
  ;

/* A block runs to its end word (consumed) or stops before ELSE, ELSEIF,
 * CASE or the end of input, which the owning statement deals with. */
block
  : stmts end_word            { $$ = reverseChain($1); }
  | stmts                     { $$ = reverseChain($1); }
  ;

stmts
  : %empty                    { $$ = nullptr; }
  | stmts statement
      {
        Node *n = blockStatement($2);
        $$ = n ? comma(n, $1) : $1;
      }
  ;

end_word
  : END IF                    { endWord(IF); $$ = IF; }
  | END FOR                   { endWord(FOR); $$ = FOR; }
  | NEXT                      { endWord(FOR); $$ = FOR; }
  | END FUNCTION              { endWord(FUNCTION); clearStack(sharedStack); $$ = FUNCTION; }
  | END SUB                   { endWord(SUB); clearStack(sharedStack); $$ = SUB; }
  | END WHILE                 { endWord(WHILE); $$ = WHILE; }
  | WEND                      { endWord(WHILE); $$ = WHILE; }
  | LOOP                      { endWord(DO); $$ = DO; }
  | END SELECT                { endWord(SELECT); $$ = SELECT; }
  ;

/* A name that may stand alone as a call keeps its own error, so its end
 * of statement has no error alternative. */
eos_plain
  : '\n'
  | ':'
  ;

eos
  : '\n'
  | ':'
  | error                     { noteError("end-of-line"); SKIP_STATEMENT_LINE; }
  ;

opt_nl
  : %empty
  | '\n'
  ;

opt_brackets
  : %empty                   { $$ = 0; }
  | '[' ']'                  { $$ = 1; }
  ;

count_open
  : %empty                    { pushStack(argCountStack, 0); }
  ;

statement
  : eos                                    { parseState.emptyStatement = true; $$ = nullptr; }
  /* assignment and compound assignment */
  | target EQ expression eos               { $1->right = $3; $$ = $1; }
  | target OP_ASSIGN expression eos        { $$ = compoundAssign($1, $2, $3); }
  | ARRAY_NAME error                       { parseExpected("'['"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | FUNCTION_NAME EQ expression
      {
        if ($1 == currentScope && inStack(blockStack, FUNCTION)) {
          $$ = opNode(OpReturnSetValue, $3, nullptr);
        } else {
          ePrintf(1, "assignment outside Function");
          freeNode($3);
          $$ = nullptr;
        }
      }
  | CONST_NAME EQ                          { ePrintf(1, "duplicate definition of %s", $1->name); $$ = nullptr; }
  /* routine and built-in calls */
  | FUNCTION_NAME argtail eos              { $$ = callNode(OpFunctionCall, $1, $2, popCount()); }
  | SUB_NAME argtail eos                   { $$ = callNode(OpFunctionCall, $1, $2, popCount()); }
  | FWD_FUNCTION_NAME argtail eos          { $$ = callNode(OpFunctionCall, $1, $2, popCount()); }
  | FWD_SUB_NAME argtail eos               { $$ = callNode(OpFunctionCall, $1, $2, popCount()); }
  | BUILTIN_NAME argtail eos               { $$ = callNode(OpBuiltinCall, $1, $2, popCount()); }
  | FUNCTION_NAME eos_plain                      { $$ = noArgCall(OpFunctionCall, $1); }
  | SUB_NAME eos_plain                           { $$ = noArgCall(OpFunctionCall, $1); }
  | FWD_FUNCTION_NAME eos_plain                  { $$ = noArgCall(OpFunctionCall, $1); }
  | FWD_SUB_NAME eos_plain                       { $$ = noArgCall(OpFunctionCall, $1); }
  | BUILTIN_NAME eos_plain                       { $$ = noArgCall(OpBuiltinCall, $1); }
  | FUNCTION_NAME error                    { parseExpected("'('"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | SUB_NAME error                         { parseExpected("'('"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | FWD_FUNCTION_NAME error                { parseExpected("'('"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | FWD_SUB_NAME error                     { parseExpected("'('"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | BUILTIN_NAME error                     { parseExpected("'('"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | NEW_NAME argtail eos
      {
        int n = popCount();
        Symbol *s = forwardRoutine($1, SYM_FWD_SUB, n);
        $$ = symbolNode(OpFunctionCall, s, $2, nullptr);
      }
  /* an expression standing alone must be a method call */
  | sexpr eos                              { $$ = methodStatement($1); }
  | '~' expression '(' ')' eos             { $$ = opNode(OpDestroy, $2, nullptr); }
  | '~' expression error                   { parseExpected("("); freeNode($2); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | '~' expression '(' error               { parseExpected(")"); freeNode($2); SKIP_STATEMENT_LINE; $$ = nullptr; }
  /* IF */
  | IF block_if expression THEN eos block else_part eos
      {
        (void)$2;
        popStack(blockStack);
        $$ = opNode(OpIf, opNode(OpIfTrue, $3, $6), $7);
      }
  | IF block_if expression error
      {
        (void)$2;
        parseExpected("Then");
        popStack(blockStack);
        freeNode($3);
        SKIP_STATEMENT_LINE;
        $$ = nullptr;
      }
  /* SELECT CASE */
  | SELECT CASE block_select expression eos case_clauses eos
      {
        (void)$3;
        popStack(blockStack);
        $$ = opNode(OpCaseSelect, $4, $6);
      }
  | SELECT error                           { parseExpected("Case"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  /* loops */
  | WHILE block_while expression eos block eos
      {
        (void)$2;
        popStack(blockStack);
        $$ = opNode(OpWhile, $3, $5);
      }
  | DO block_do eos block eos
      {
        (void)$2;
        popStack(blockStack);
        $$ = opNode(OpDo, nullptr, $4);
      }
  | FOR for_var EQ expression TO expression opt_step eos block eos
      {
        popStack(blockStack);
        Symbol *v = $2;
        if ($7)
          $$ = symbolNode(OpForStep, v, comma($4, comma($6, $7)), $9);
        else
          $$ = symbolNode(OpFor, v, comma($4, $6), $9);
      }
  | FOR for_var error
      {
        (void)$2;
        parseExpected("'='");
        popStack(blockStack);
        SKIP_STATEMENT_LINE; $$ = nullptr;
      }
  | FOR for_var EQ expression error
      {
        (void)$2;
        parseExpected("To");
        popStack(blockStack);
        freeNode($4); SKIP_STATEMENT_LINE; $$ = nullptr;
      }
  | FOR EACH VAR_NAME block_for IN ARRAY_NAME opt_brackets eos block eos
      {
        (void)$4;
        popStack(blockStack);
        $$ = symbolNode(OpForEach, $3, symbolNode(OpNoOp, $6, nullptr, nullptr), $9);
      }
  | FOR EACH NEW_NAME block_for IN ARRAY_NAME opt_brackets eos block eos
      {
        (void)$4;
        popStack(blockStack);
        Symbol *v = returnVar($3, SYM_VARIABLE, 0);
        free($3);
        $$ = symbolNode(OpForEach, v, symbolNode(OpNoOp, $6, nullptr, nullptr), $9);
      }
  | FOR EACH VAR_NAME block_for error      { (void)$4; parseExpected("In"); popStack(blockStack); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | FOR EACH NEW_NAME block_for error      { (void)$4; parseExpected("In"); popStack(blockStack); free($3); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | FOR EACH VAR_NAME block_for IN error   { (void)$4; parseExpected("an Array"); popStack(blockStack); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | FOR EACH NEW_NAME block_for IN error   { (void)$4; parseExpected("an Array"); popStack(blockStack); free($3); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | FOR EACH error                         { parseExpected("a variable"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | FOR error                              { parseExpected("Each or a variable"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  /* leaving blocks */
  | EXIT DO                                { $$ = exitNode(DO, OpExitDo, "Exit outside Do loop"); }
  | EXIT FOR                               { $$ = exitNode(FOR, OpExitFor, "Exit outside For loop"); }
  | EXIT WHILE                             { $$ = exitNode(WHILE, OpExitWhile, "Exit outside While loop"); }
  | EXIT SUB                               { $$ = exitNode(SUB, OpExitRoutine, "Exit Sub outside Sub"); }
  | EXIT FUNCTION                          { $$ = exitNode(FUNCTION, OpExitRoutine, "Exit Function outside Function"); }
  | EXIT error                             { parseExpected("Do, For, Sub, Function or While"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | CONTINUE eos
      {
        if (inStack(blockStack, FOR) || inStack(blockStack, WHILE)) {
          $$ = opNode(OpContinue, nullptr, nullptr);
        } else {
          ePrintf(1, "Continue outside For or While");
          $$ = nullptr;
        }
      }
  | RETURN expression eos
      {
        if (bareArrayStatement()) {
          freeNode($2);
          $$ = nullptr;
        } else if (inStack(blockStack, FUNCTION)) {
          $$ = opNode(OpReturnValue, $2, nullptr);
        } else {
          ePrintf(1, "Return outside Function");
          freeNode($2);
          $$ = nullptr;
        }
      }
  | RETURN eos_plain
      {
        if (inStack(blockStack, SUB) || inStack(blockStack, FUNCTION)) {
          $$ = opNode(OpExitRoutine, nullptr, nullptr);
        } else {
          ePrintf(1, "Return outside Sub or Function");
          $$ = nullptr;
        }
      }
  | RETURN ARRAY_NAME opt_brackets '\n'    { ePrintf(1, "array values cannot be returned"); $$ = nullptr; }
  | END_STATEMENT eos                      { $$ = opNode(OpEnd, nullptr, nullptr); }
  /* printing and files */
  | PRINT print_list eos                   { $$ = opNode(OpPrint, nullptr, $2); }
  | '?' print_list eos                     { $$ = opNode(OpPrint, nullptr, $2); }
  | PRINT '#' expression ',' print_list eos { $$ = opNode(OpPrint, $3, $5); }
  | PRINT '#' expression error             { parseExpected(", "); freeNode($3); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | FILE_KW OUTPUT file_number ',' print_list eos { $$ = opNode(OpPrint, $3, $5); }
  | INPUT file_number ',' target eos       { $4->right = intNode(OpInput, 1, $2, nullptr); $$ = $4; }
  | FILE_KW INPUT file_number ',' target eos { $5->right = intNode(OpInput, 1, $3, nullptr); $$ = $5; }
  | FILE_KW INPUT file_number error        { parseExpected(", "); freeNode($3); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | OPEN expression FOR file_mode AS as_hint file_number eos { $$ = intNode(OpOpen, $4, $2, $7); }
  | OPEN expression error                  { parseExpected("For"); freeNode($2); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | OPEN expression FOR error              { parseExpected("a file mode: Input, Output or Append"); freeNode($2); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | CLOSE eos_plain                              { $$ = opNode(OpClose, nullptr, nullptr); }
  | CLOSE file_number eos
      {
        if (bareArrayStatement()) {
          freeNode($2);
          $$ = nullptr;
        } else {
          $$ = opNode(OpClose, $2, nullptr);
        }
      }
  /* A whole array is no file number: CLOSE wants an element. */
  | CLOSE ARRAY_NAME opt_brackets eos_plain { parseExpected("'['"); $$ = nullptr; }
  | DELETE expression eos                  { $$ = opNode(OpDelete, $2, nullptr); }
  | ERASE ARRAY_NAME opt_brackets eos      { $$ = symbolNode(OpErase, $2, nullptr, nullptr); }
  | ERASE ARRAY_NAME index_list eos        { $$ = arrayGet(OpErase, $2, $3); }
  /* options and includes */
  | OPTION EXPLICIT                        { explicitFlag = 1; $$ = nullptr; }
  | OPTION NOCONSOLE                       { consoleFlag = 0; $$ = nullptr; }
  | OPTION QBASIC                          { qBasicFlag = 1; $$ = nullptr; }
  | INCLUDE STRING eos                     { pushIncludeFile($2, 0); free($2); $$ = nullptr; }
  | ZIPINCLUDE STRING ',' STRING eos       { pushZipIncludeFile($2, $4, 0); free($2); free($4); $$ = nullptr; }
  /* declarations */
  | DIM decl_list eos                      { $$ = $2; }
  | COMMON common_begin decl_list eos      { (void)$2; commonFlag = 0; $$ = $3; }
  | DIM COMMON common_begin decl_list eos  { (void)$3; commonFlag = 0; $$ = $4; }
  | SHARED shared_begin shared_list eos    { (void)$2; currentScope = (Symbol *)popStack(blockStack); $$ = nullptr; }
  | DIM SHARED shared_begin shared_list eos { (void)$3; currentScope = (Symbol *)popStack(blockStack); $$ = nullptr; }
  | CONST const_list eos                   { $$ = $2; }
  | DECLARE FUNCTION declare_function param_part eos
      {
        (void)$3;
        currentScope->code = nullptr;
        currentScope->forward = 1;
        currentScope = nullptr;
        $$ = nullptr;
      }
  | DECLARE SUB declare_sub param_part eos
      {
        (void)$3;
        currentScope->code = nullptr;
        currentScope->forward = 1;
        currentScope = nullptr;
        $$ = nullptr;
      }
  | DECLARE error                          { parseExpected("sub or function"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | FUNCTION routine_new param_part eos block eos        { endRoutine($2, $5, FUNCTION); $$ = nullptr; }
  | FUNCTION routine_declared param_check block eos      { (void)$3; endRoutine($2, $4, FUNCTION); $$ = nullptr; }
  | FUNCTION routine_forward param_part eos block eos    { endForward($2, $5); $$ = nullptr; }
  | FUNCTION error                         { parseExpected("Function name"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  | SUB sub_new param_part eos block eos                 { endRoutine($2, $5, SUB); $$ = nullptr; }
  | SUB sub_declared param_check block eos               { (void)$3; endRoutine($2, $4, SUB); $$ = nullptr; }
  | SUB sub_forward param_part eos block eos             { endForward($2, $5); $$ = nullptr; }
  | SUB error                              { parseExpected("Sub name"); SKIP_STATEMENT_LINE; $$ = nullptr; }
  ;

/* Mid-statement steps; each sits in a state that needs no look-ahead. */
/* A missing file number after AS is reported as a missing "#". */
as_hint      : %empty { parseState.expressionHint = "#"; } ;
block_if     : %empty { pushStack(blockStack, IF); $$ = IF; } ;
block_select : %empty { pushStack(blockStack, SELECT); $$ = SELECT; } ;
block_while  : %empty { pushStack(blockStack, WHILE); $$ = WHILE; } ;
block_do     : %empty { pushStack(blockStack, DO); $$ = DO; } ;
block_for    : %empty { pushStack(blockStack, FOR); $$ = FOR; } ;

common_begin
  : %empty
      {
        if (currentScope) ePrintf(1, "Can't use Common in Sub or Function");
        commonFlag = 1;
        $$ = 1;
      }
  ;

shared_begin
  : %empty
      {
        if (!currentScope) ePrintf(1, "Shared illegal outside Sub or Function");
        pushStack(blockStack, (StackValue)currentScope);
        $$ = currentScope;
        currentScope = nullptr;
      }
  ;

declare_function
  : NEW_NAME                 { $$ = beginRoutine($1, SYM_FUNCTION, 0, "function"); }
  ;

declare_sub
  : NEW_NAME                 { $$ = beginRoutine($1, SYM_SUB, 0, "Sub"); }
  ;

routine_new
  : NEW_NAME                 { $$ = beginRoutine($1, SYM_FUNCTION, FUNCTION, "Function"); }
  ;
routine_declared
  : FUNCTION_NAME            { $$ = beginDeclared($1, "function"); }
  ;
routine_forward
  : FWD_FUNCTION_NAME        { $$ = beginForward($1, SYM_FUNCTION, FUNCTION); }
  ;
sub_new
  : NEW_NAME                 { $$ = beginRoutine($1, SYM_SUB, SUB, "Sub"); }
  ;
sub_declared
  : SUB_NAME                 { $$ = beginDeclared($1, "sub"); }
  ;
sub_forward
  : FWD_SUB_NAME             { $$ = beginForward($1, SYM_SUB, SUB); }
  ;

for_var
  : VAR_NAME                 { pushStack(blockStack, FOR); $$ = $1; }
  | NEW_NAME
      {
        $$ = returnVar($1, SYM_VARIABLE, 0);
        free($1);
        pushStack(blockStack, FOR);
      }
  ;

opt_step
  : %empty                   { $$ = nullptr; }
  | STEP expression          { $$ = $2; }
  ;

else_part
  : %empty                   { $$ = nullptr; }
  | ELSEIF expression THEN eos block else_part
      { $$ = opNode(OpIf, opNode(OpIfTrue, $2, $5), $6); }
  | ELSE eos block           { $$ = $3; }
  | ELSEIF expression error
      {
        parseExpected("Then");
        freeNode($2);
        RECOVER_LINE;
        $$ = nullptr;
      }
  ;

case_clauses
  : %empty                   { $$ = nullptr; }
  | CASE case_tests eos block case_clauses  { $$ = comma(comma($2, $4), $5); }
  | CASE ELSE eos block      { $$ = comma(comma(opNode(OpCaseElse, nullptr, nullptr), $4), nullptr); }
  ;

case_tests
  : case_test                { $$ = $1; }
  | case_test ',' opt_nl case_tests  { $1->right = $4; $$ = $1; }
  ;

case_test
  : expression TO expression { $$ = opNode(OpCaseRange, comma($1, $3), nullptr); }
  | expression               { $$ = intNode(OpCaseCmp, CMP_EQ, $1, nullptr); }
  | IS EQ expression         { $$ = intNode(OpCaseCmp, CMP_EQ, $3, nullptr); }
  | IS NE expression         { $$ = intNode(OpCaseCmp, CMP_NE, $3, nullptr); }
  | IS GT expression         { $$ = intNode(OpCaseCmp, CMP_GT, $3, nullptr); }
  | IS LT expression         { $$ = intNode(OpCaseCmp, CMP_LT, $3, nullptr); }
  | IS LE expression         { $$ = intNode(OpCaseCmp, CMP_LE, $3, nullptr); }
  | IS GE expression         { $$ = intNode(OpCaseCmp, CMP_GE, $3, nullptr); }
  ;

print_list
  : %empty                   { $$ = nullptr; }
  | expression               { $$ = intNode(OpPrintValue, 2, $1, nullptr); }
  | expression ';' print_list  { $$ = intNode(OpPrintValue, 0, $1, $3); }
  | expression ',' print_list  { $$ = intNode(OpPrintValue, 1, $1, $3); }
  | ',' print_list           { $$ = intNode(OpPrintValue, 1, nullptr, $2); }
  | ';' print_list           { $$ = $2; }
  ;

file_number
  : '#' expression           { $$ = $2; }
  | expression               { $$ = $1; }
  ;

file_mode
  : INPUT                    { $$ = 0; }
  | OUTPUT                   { $$ = 1; }
  | APPEND                   { $$ = 2; }
  ;

/* Assignable places.  The look-up or creation happens on reduction, which
 * comes before the right-hand side is read. */
target
  : VAR_NAME                 { $$ = symbolNode(OpAssign, $1, nullptr, nullptr); }
  | NEW_NAME
      {
        Symbol *v = returnVar($1, SYM_VARIABLE, 0);
        free($1);
        $$ = symbolNode(OpAssign, v, nullptr, nullptr);
      }
  | ARRAY_NAME index_list    { $$ = arrayGet(OpArraySet, $1, $2); }
  ;

/* ---- declarations ---- */

decl_list
  : decl                           { $$ = $1; }
  | decl ',' opt_nl decl_list      { $$ = combine($1, $4); }
  ;

decl
  : dname '[' ']'            { $$ = declaration($1, 0, nullptr, nullptr); }
  | dname bound_list         { $$ = declaration($1, 1, $2, nullptr); }
  | dname EQ expression      { $$ = declaration($1, 2, nullptr, $3); }
  | dname                    { $$ = declaration($1, 3, nullptr, nullptr); }
  | error                    { parseExpected("a name"); RECOVER_LINE; $$ = nullptr; }
  ;

dname
  : NEW_NAME                 { $$ = $1; }
  | VAR_NAME                 { $$ = eCopyString($1->name); }
  | ARRAY_NAME               { $$ = eCopyString($1->name); }
  ;

bound_list
  : '[' count_open bound_items ']'
      {
        int n = popCount();
        $$ = comma($3, intNode(OpInt, n, nullptr, nullptr));
      }
  | '[' count_open bound_items error
      {
        parseExpected("']'");
        int n = popCount();
        $$ = comma($3, intNode(OpInt, n, nullptr, nullptr));
      }
  ;

bound_items
  : bound_pair                         { incrStack(argCountStack, 1); $$ = $1; }
  | bound_pair ',' opt_nl bound_items  { incrStack(argCountStack, 1); $$ = comma($4, $1); }
  ;

bound_pair
  : expression TO expression { $$ = comma($3, $1); }
  | expression               { $$ = comma($1, intNode(OpInt, 0, nullptr, nullptr)); }
  ;

shared_list
  : shared_item
  | shared_item ',' opt_nl shared_list
  ;

shared_item
  : VAR_NAME                 { sharedItem($1); }
  | ARRAY_NAME '[' ']'       { sharedItem($1); }
  | ARRAY_NAME '[' error     { parseExpected("']'"); RECOVER_LINE; }
  | ARRAY_NAME error         { parseExpected("'['"); RECOVER_LINE; }
  | error                    { parseExpected("a variable name"); RECOVER_LINE; }
  ;

const_list
  : const_def                      { $$ = $1; }
  | const_def ',' opt_nl const_list  { $$ = $4 ? comma($1, $4) : $1; }
  ;

const_def
  : NEW_NAME EQ expression
      {
        Symbol *k = createConst($1);
        free($1);
        $$ = symbolNode(OpConstSet, k, $3, nullptr);
      }
  | NEW_NAME error           { parseExpected("'='"); free($1); RECOVER_LINE; $$ = nullptr; }
  | error                    { ePrintf(1, "duplicate definition"); RECOVER_LINE; $$ = nullptr; }
  ;

/* Parameters of a new routine: created as its locals, in order. */
param_part
  : %empty
  | '(' ')'
  | '(' param_list
  ;

param_list
  : '.' '.' '.' ')'                 { currentScope->optargs = 8; }
  | param_item ')'
  | param_item ',' opt_nl param_list
  | param_item error                { parseExpected("')'"); RECOVER_LINE; }
  | error                           { parseExpected("a parameter name"); RECOVER_LINE; }
  ;

param_item
  : pname '[' ']'            { createParm($1, SYM_ARRAY); free($1); }
  | pname                    { createParm($1, SYM_VARIABLE); free($1); }
  ;

pname
  : NEW_NAME                 { $$ = $1; }
  | VAR_NAME                 { $$ = eCopyString($1->name); }
  | ARRAY_NAME               { $$ = eCopyString($1->name); }
  ;

/* Parameters of a declared routine's definition, checked against the
 * declaration; the names resolve to the parameters DECLARE created. */
param_check
  : check_open
      {
        int n = popCount();
        if (n != currentScope->args)
          ePrintf(1, "%s arg count does not match declaration - too few args", currentScope->name);
        $$ = currentScope->symboltype == SYM_SUB ? SUB : FUNCTION;
        pushStack(blockStack, $$);
      }
  | check_open '(' ')'
      {
        int n = popCount();
        if (n != currentScope->args)
          ePrintf(1, "%s arg count does not match declaration - too few args", currentScope->name);
        $$ = currentScope->symboltype == SYM_SUB ? SUB : FUNCTION;
        pushStack(blockStack, $$);
      }
  | check_open '(' check_list
      {
        int n = popCount();
        if (n != currentScope->args)
          ePrintf(1, "%s arg count does not match declaration - too few args", currentScope->name);
        $$ = currentScope->symboltype == SYM_SUB ? SUB : FUNCTION;
        pushStack(blockStack, $$);
      }
  ;

check_open
  : %empty                   { pushStack(argCountStack, 0); }
  ;

check_list
  : '.' '.' '.' ')'
      {
        if (currentScope->optargs != 8) ePrintf(1, "... does not match declaration");
      }
  | check_item ')'
  | check_item ',' opt_nl check_list
  | check_item error         { ePrintf(1, "parm list does not match declaration"); RECOVER_LINE; }
  ;

check_item
  : VAR_NAME                 { checkParm($1, SYM_VARIABLE); }
  | ARRAY_NAME '[' ']'       { checkParm($1, SYM_ARRAY); }
  | ARRAY_NAME '[' error     { incrStack(argCountStack, 1); parseExpected("']'"); RECOVER_LINE; }
  | ARRAY_NAME error         { incrStack(argCountStack, 1); parseExpected("'['"); RECOVER_LINE; }
  | NEW_NAME                 { incrStack(argCountStack, 1); free($1); ePrintf(1, "parm list does not match declaration"); }
  | error                    { incrStack(argCountStack, 1); ePrintf(1, "parm list does not match declaration"); RECOVER_LINE; }
  ;

/* ---- expressions ---- */

/* "(" already seen: the arguments and ")".  The count stays on
 * argCountStack for the rule that uses the list. */
argtail
  : '(' count_open ')'              { $$ = nullptr; }
  | '(' count_open arglist ')'      { $$ = $3; }
  | '(' count_open arglist error    { parseExpected("')'"); $$ = $3; }
  ;

arglist
  : expression                      { incrStack(argCountStack, 1); $$ = $1; }
  | expression ',' opt_nl arglist   { incrStack(argCountStack, 1); $$ = comma($1, $4); }
  ;

index_list
  : '[' count_open idx_items ']'
      {
        int n = popCount();
        $$ = comma($3, intNode(OpInt, n, nullptr, nullptr));
      }
  | '[' count_open idx_items error
      {
        parseExpected("']'");
        int n = popCount();
        $$ = comma($3, intNode(OpInt, n, nullptr, nullptr));
      }
  ;

idx_items
  : expression                      { incrStack(argCountStack, 1); $$ = comma($1, nullptr); }
  | expression ',' opt_nl idx_items { incrStack(argCountStack, 1); $$ = comma($4, $1); }
  ;

expression
  : expression AND opt_nl expression  { $$ = opNode(OpAnd, $1, $4); }
  | expression OR opt_nl expression   { $$ = opNode(OpOr, $1, $4); }
  | expression XOR opt_nl expression  { $$ = opNode(OpXor, $1, $4); }
  | expression EQ opt_nl expression   { $$ = intNode(OpCmp, CMP_EQ, $1, $4); }
  | expression NE opt_nl expression   { $$ = intNode(OpCmp, CMP_NE, $1, $4); }
  | expression LT opt_nl expression   { $$ = intNode(OpCmp, CMP_LT, $1, $4); }
  | expression GT opt_nl expression   { $$ = intNode(OpCmp, CMP_GT, $1, $4); }
  | expression LE opt_nl expression   { $$ = intNode(OpCmp, CMP_LE, $1, $4); }
  | expression GE opt_nl expression   { $$ = intNode(OpCmp, CMP_GE, $1, $4); }
  | expression IN ARRAY_NAME opt_brackets  { $$ = symbolNode(OpIn, $3, $1, nullptr); }
  | expression '+' opt_nl expression  { $$ = opNode(OpAdd, $1, $4); }
  | expression '-' opt_nl expression  { $$ = opNode(OpSub, $1, $4); }
  | expression '&' opt_nl expression  { $$ = opNode(OpConcat, $1, $4); }
  | expression '|' opt_nl expression  { $$ = opNode(OpOrBits, $1, $4); }
  | expression MOD opt_nl expression  { $$ = opNode(OpMod, $1, $4); }
  | expression INV opt_nl expression  { $$ = opNode(OpInv, $1, $4); }
  | expression '*' opt_nl expression  { $$ = opNode(OpMul, $1, $4); }
  | expression '/' opt_nl expression  { $$ = opNode(OpDiv, $1, $4); }
  | expression '\\' opt_nl expression { $$ = opNode(OpIDiv, $1, $4); }
  | expression '%' opt_nl expression  { $$ = opNode(OpMod, $1, $4); }
  | expression SHL opt_nl expression  { $$ = opNode(OpShl, $1, $4); }
  | expression SHR opt_nl expression  { $$ = opNode(OpShr, $1, $4); }
  | expression '^' opt_nl expression  { $$ = opNode(OpPower, $1, $4); }
  | NOT expression                    { $$ = opNode(OpNot, $2, nullptr); }
  | '!' expression                    { $$ = opNode(OpNot, $2, nullptr); }
  | '-' expression %prec UMINUS       { $$ = opNode(OpNegate, $2, nullptr); }
  | expression DOT_NAME %prec NOARGS  { $$ = stringNode(OpMethod, keepNodeText($2), $1, nullptr); }
  | expression DOT_NAME argtail
      {
        popCount();
        $$ = stringNode(OpMethod, keepNodeText($2), $1, $3);
      }
  | operand                           { $$ = $1; }
  | error
      {
        parseExpected(parseState.expressionHint ? parseState.expressionHint : "an expression");
        parseState.expressionHint = nullptr;
        $$ = floatNode(OpFloat, 0, nullptr, nullptr);
      }
  ;

operand
  : INTEGER                  { $$ = intNode(OpInt, $1, nullptr, nullptr); }
  | FLOAT                    { $$ = floatNode(OpFloat, $1, nullptr, nullptr); }
  | STRING                   { $$ = stringNode(OpString, keepNodeText($1), nullptr, nullptr); }
  | '(' expression ')'       { $$ = $2; }
  /* Without this the recovery would skip whole lines looking for ")". */
  | '(' expression error     { parseExpected("')'"); $$ = $2; }
  | VAR_NAME                 { $$ = symbolNode(OpVar, $1, nullptr, nullptr); }
  | NEW_NAME %prec NOARGS
      {
        Symbol *v = returnVar($1, SYM_VARIABLE, 0);
        free($1);
        $$ = symbolNode(OpVar, v, nullptr, nullptr);
      }
  | CONST_NAME               { $$ = symbolNode(OpConstGet, $1, nullptr, nullptr); }
  | ARRAY_NAME opt_brackets
      {
        // Right after RETURN or CLOSE an array name must open an index list;
        // the statement reports it once it is complete.
        if (!$2 && lexGuardIndex() && lexTokenCount() == lexGuardIndex() + 2) {
          parseState.bareArrayAfterGuard = true;
          snprintf(parseState.bareArrayNext, sizeof parseState.bareArrayNext, "%s", currtok);
        }
        $$ = symbolNode(OpArrayPtr, $1, nullptr, nullptr);
      }
  | ARRAY_NAME index_list    { $$ = arrayGet(OpArrayGet, $1, $2); }
  | BUILTIN_NAME argtail     { $$ = callNode(OpBuiltin, $1, $2, popCount()); }
  | BUILTIN_NAME %prec NOARGS  { $$ = bareCall(OpBuiltin, $1); }
  | FUNCTION_NAME argtail    { $$ = callNode(OpFunction, $1, $2, popCount()); }
  | FUNCTION_NAME %prec NOARGS  { $$ = bareCall(OpFunction, $1); }
  | FWD_FUNCTION_NAME argtail  { $$ = callNode(OpFunction, $1, $2, popCount()); }
  | NEW_NAME argtail
      {
        int n = popCount();
        Symbol *s = forwardRoutine($1, SYM_FWD_FUNCTION, n);
        $$ = symbolNode(OpFunction, s, $2, nullptr);
      }
  | NEW CLASS_NAME %prec NOARGS  { $$ = symbolNode(OpNew, $2, nullptr, nullptr); }
  | NEW CLASS_NAME argtail   { popCount(); $$ = symbolNode(OpNew, $2, $3, nullptr); }
  | NEW error                { parseExpected("a Class"); $$ = floatNode(OpFloat, 0, nullptr, nullptr); }
  | CLASS_NAME argtail       { popCount(); $$ = symbolNode(OpNewTmp, $1, $2, nullptr); }
  | CLASS_NAME DOT_NAME %prec NOARGS
      {
        Node *m = comma(nullptr, nullptr);
        m->value.string = keepNodeText($2);
        $$ = symbolNode(OpClassMethod, $1, m, nullptr);
      }
  | CLASS_NAME DOT_NAME argtail
      {
        popCount();
        Node *m = comma(nullptr, nullptr);
        m->value.string = keepNodeText($2);
        $$ = symbolNode(OpClassMethod, $1, m, $3);
      }
  | CLASS_NAME error         { parseExpected("("); $$ = floatNode(OpFloat, 0, nullptr, nullptr); }
  ;

/* An expression at the start of a statement.  It cannot begin with a name
 * that opens a statement of its own, and a lone assignable name followed by
 * "=" is an assignment; the only useful one is a method call, any other is
 * reported as unused. */
sexpr
  : sbare                             { $$ = $1; }
  | snotbare                          { $$ = $1; }
  ;

/* Everything but a lone assignable name: only these may go on with "=",
 * which after a lone name starts an assignment instead. */
snotbare
  : sprimary                          { $$ = $1; }
  | snotbare EQ opt_nl expression     { $$ = intNode(OpCmp, CMP_EQ, $1, $4); }
  | sexpr AND opt_nl expression       { $$ = opNode(OpAnd, $1, $4); }
  | sexpr OR opt_nl expression        { $$ = opNode(OpOr, $1, $4); }
  | sexpr XOR opt_nl expression       { $$ = opNode(OpXor, $1, $4); }
  | sexpr NE opt_nl expression        { $$ = intNode(OpCmp, CMP_NE, $1, $4); }
  | sexpr LT opt_nl expression        { $$ = intNode(OpCmp, CMP_LT, $1, $4); }
  | sexpr GT opt_nl expression        { $$ = intNode(OpCmp, CMP_GT, $1, $4); }
  | sexpr LE opt_nl expression        { $$ = intNode(OpCmp, CMP_LE, $1, $4); }
  | sexpr GE opt_nl expression        { $$ = intNode(OpCmp, CMP_GE, $1, $4); }
  | sexpr IN ARRAY_NAME opt_brackets  { $$ = symbolNode(OpIn, $3, $1, nullptr); }
  | sexpr '+' opt_nl expression       { $$ = opNode(OpAdd, $1, $4); }
  | sexpr '-' opt_nl expression       { $$ = opNode(OpSub, $1, $4); }
  | sexpr '&' opt_nl expression       { $$ = opNode(OpConcat, $1, $4); }
  | sexpr '|' opt_nl expression       { $$ = opNode(OpOrBits, $1, $4); }
  | sexpr MOD opt_nl expression       { $$ = opNode(OpMod, $1, $4); }
  | sexpr INV opt_nl expression       { $$ = opNode(OpInv, $1, $4); }
  | sexpr '*' opt_nl expression       { $$ = opNode(OpMul, $1, $4); }
  | sexpr '/' opt_nl expression       { $$ = opNode(OpDiv, $1, $4); }
  | sexpr '\\' opt_nl expression      { $$ = opNode(OpIDiv, $1, $4); }
  | sexpr '%' opt_nl expression       { $$ = opNode(OpMod, $1, $4); }
  | sexpr SHL opt_nl expression       { $$ = opNode(OpShl, $1, $4); }
  | sexpr SHR opt_nl expression       { $$ = opNode(OpShr, $1, $4); }
  | sexpr '^' opt_nl expression       { $$ = opNode(OpPower, $1, $4); }
  | sexpr DOT_NAME %prec NOARGS       { $$ = stringNode(OpMethod, keepNodeText($2), $1, nullptr); }
  | sexpr DOT_NAME argtail
      {
        popCount();
        $$ = stringNode(OpMethod, keepNodeText($2), $1, $3);
      }
  ;

/* The statement-start forms that "=" would make an assignment (a constant's
 * is refused as a duplicate definition). */
sbare
  : VAR_NAME                 { $$ = symbolNode(OpVar, $1, nullptr, nullptr); }
  | NEW_NAME
      {
        Symbol *v = returnVar($1, SYM_VARIABLE, 0);
        free($1);
        $$ = symbolNode(OpVar, v, nullptr, nullptr);
      }
  | ARRAY_NAME index_list    { $$ = arrayGet(OpArrayGet, $1, $2); }
  | CONST_NAME               { $$ = symbolNode(OpConstGet, $1, nullptr, nullptr); }
  ;

sprimary
  : INTEGER                  { $$ = intNode(OpInt, $1, nullptr, nullptr); }
  | FLOAT                    { $$ = floatNode(OpFloat, $1, nullptr, nullptr); }
  | STRING                   { $$ = stringNode(OpString, keepNodeText($1), nullptr, nullptr); }
  | '(' expression ')'       { $$ = $2; }
  /* Without this the recovery would skip whole lines looking for ")". */
  | '(' expression error     { parseExpected("')'"); $$ = $2; }
  | NOT expression           { $$ = opNode(OpNot, $2, nullptr); }
  | '!' expression           { $$ = opNode(OpNot, $2, nullptr); }
  | '-' expression %prec UMINUS  { $$ = opNode(OpNegate, $2, nullptr); }
  | NEW CLASS_NAME %prec NOARGS  { $$ = symbolNode(OpNew, $2, nullptr, nullptr); }
  | NEW CLASS_NAME argtail   { popCount(); $$ = symbolNode(OpNew, $2, $3, nullptr); }
  | NEW error                { parseExpected("a Class"); $$ = floatNode(OpFloat, 0, nullptr, nullptr); }
  | CLASS_NAME argtail       { popCount(); $$ = symbolNode(OpNewTmp, $1, $2, nullptr); }
  | CLASS_NAME DOT_NAME %prec NOARGS
      {
        Node *m = comma(nullptr, nullptr);
        m->value.string = keepNodeText($2);
        $$ = symbolNode(OpClassMethod, $1, m, nullptr);
      }
  | CLASS_NAME DOT_NAME argtail
      {
        popCount();
        Node *m = comma(nullptr, nullptr);
        m->value.string = keepNodeText($2);
        $$ = symbolNode(OpClassMethod, $1, m, $3);
      }
  | CLASS_NAME error         { parseExpected("("); $$ = floatNode(OpFloat, 0, nullptr, nullptr); }
  ;

%%

/* ---- blocks ---- */

char *blockName(int klass) {
  const char *text;
  switch (klass) {
    case DO: text = "Loop"; break;
    case FOR: text = "End For/Next"; break;
    case FUNCTION: text = "End Function"; break;
    case IF: text = "End If"; break;
    case SELECT: text = "End Select"; break;
    case SUB: text = "End Sub"; break;
    case WHILE: text = "End While"; break;
    case -1: text = "end-of-file"; break;
    default: text = "block"; break;
  }
  return eCopyString(text);
}

void checkBlockEnd(int got) {
  if (isEmptyStack(blockStack)) {
    const char *text = nullptr;
    switch (got) {
      case DO: text = "Loop without Do"; break;
      case FOR: text = "End For without For"; break;
      case FUNCTION: text = "End Function without Function"; break;
      case IF: text = "End If without If"; break;
      case SELECT: text = "End Select without Select"; break;
      case SUB: text = "End Sub without Sub"; break;
      case WHILE: text = "End While without While"; break;
      default: break;
    }
    if (text) ePrintf(1, "%s", text);
    return;
  }
  StackValue top = peekStack(blockStack);
  if (top != got) {
    char *want = blockName((int)top);
    char *have = blockName(got);
    ePrintf(1, "expected %s, not %s", want, have);
    free(want);
    free(have);
  }
}

static void endWord(int kind) { checkBlockEnd(kind); }

// Takes back a block kind whose statement error recovery threw away.
static void dropBlock(StackValue kind) {
  if (!isEmptyStack(blockStack) && peekStack(blockStack) == kind) popStack(blockStack);
}

// The block's statements were collected newest first; put them in order.
static Node *reverseChain(Node *n) {
  Node *done = nullptr;
  while (n) {
    Node *next = n->right;
    n->right = done;
    done = n;
    n = next;
  }
  return done;
}

// A call with a wrong number of arguments must never reach its routine, and
// an index list of the wrong length never its array: the statement holding
// one is reported (by the count check) and then left out.
static bool countFits(const Symbol *s, int n) {
  if (s->optargs == 0) return n == s->args;
  return n >= s->args && n <= s->args + s->optargs;
}

static int argListCount(const Node *args) {
  if (!args) return 0;
  int n = 1;
  for (; args->op == OpComma && args->right; args = args->right) n++;
  return n;
}

static bool holdsRejectedCount(const Node *n) {
  for (; n; n = n->right) {
    switch (n->op) {
      case OpBuiltin:
      case OpBuiltinCall:
      case OpFunction:
      case OpFunctionCall:
        if (n->value.symbol && !countFits(n->value.symbol, argListCount(n->left))) return true;
        break;
      case OpArrayGet:
      case OpArraySet:
      case OpErase:
        if (n->left && n->left->right && n->left->right->op == OpInt &&
            !countFits(n->value.symbol, n->left->right->value.iValue))
          return true;
        break;
      default:
        break;
    }
    if (holdsRejectedCount(n->left)) return true;
  }
  return false;
}

static Node *statementDone(Node *n) {
  // The grammar took the token after such a name after all (a statement may
  // follow "f = expression" on its line): it was a call without arguments.
  if (parseState.bareCallPending) {
    checkArgCount(parseState.bareCallPending, 0);
    parseState.bareCallPending = nullptr;
  }
  if (n && parseState.countRejected && holdsRejectedCount(n)) {
    freeNode(n);
    n = nullptr;
  }
  if (n) n->trace = parseLineId;
  parseState.expressionHint = nullptr;
  parseState.bareArrayAfterGuard = false;
  // A COMMON list never spans statements, even one cut short by an error.
  commonFlag = 0;
  return n;
}

static Node *blockStatement(Node *n) {
  n = statementDone(n);
  if (errFlag) ePrintf(1, "syntax error");
  return n;
}

static void mainStatement(Node *n) {
  n = statementDone(n);
  parseState.countRejected = false;
  if (!isEmptyStack(blockStack)) {
    // Only error recovery leaves blocks open here; report and start afresh so
    // later statements are not judged against a block that no longer exists.
    checkBlockEnd(-1);
    clearStack(blockStack);
    clearStack(lineStack);
    currentScope = nullptr;
  }
  if (!isEmptyStack(argCountStack)) clearStack(argCountStack);
  // A stray end word and the line end after it are one statement line.
  bool endOfEndWord = parseState.afterEndWord && parseState.emptyStatement;
  parseState.afterEndWord = parseState.emptyStatement = false;
  if (errFlag && !endOfEndWord) ePrintf(1, "syntax error");
  if (!n) return;
  if (qBasicFlag) {
    deferredCode = deferredCode ? comma(deferredCode, n) : n;
  } else {
    eval(n);
    freeNode(n);
  }
}

/* ---- error recovery ---- */

static void noteError(const char *what) {
  if (strcmp(currtok, "end-of-file") == 0) checkBlockEnd(-1);
  // A built-in or function name was taken as a call without arguments and
  // the very next token cannot end the statement: what it lacked was "(".
  parseExpected(what);
}

// A built-in or function name was taken as a call without arguments and the
// very token that followed it is where the parse failed: what it lacked was "(".
static void parseExpected(const char *what) {
  if (parseState.bareCallLookahead && parseState.bareCallLookahead == lexTokenCount()) {
    what = "'('";
    parseState.bareCallPending = nullptr;
  }
  expected(what);
}

// Tokens that may follow a whole expression somewhere in the grammar.
static bool canFollowExpression(int token) {
  switch (token) {
    case AND: case OR: case XOR: case EQ: case NE: case LT: case GT: case LE: case GE:
    case IN: case '+': case '-': case '&': case '|': case MOD: case INV: case '*':
    case '/': case '\\': case '%': case SHL: case SHR: case '^': case DOT_NAME:
    case ')': case ']': case ',': case ';': case '\n': case ':': case THEN: case TO:
    case STEP: case FOR: case '(': case YYEOF:
      return true;
    default:
      return false;
  }
}

// A built-in or function name without "(" inside an expression: a call
// without arguments when what follows can follow an expression; otherwise
// the name lacked its "(", which the error met at that token will say.
static Node *bareCall(int op, Symbol *s) {
  if (canFollowExpression(yychar)) return callNode(op, s, nullptr, 0);
  parseState.bareCallLookahead = lexTokenCount();
  parseState.bareCallPending = s;
  if (!countFits(s, 0)) parseState.countRejected = true;
  return symbolNode(op, s, nullptr, nullptr);
}

// The look-ahead token's heap text, if it has one, is released with it.
static void dropLookahead() {
  if (yychar == STRING || yychar == NEW_NAME || yychar == DOT_NAME) free(yylval.strValue);
}

// After an error inside a clause that is followed by more of its statement
// (ELSEIF): drop the rest of the line and go on as if it had ended there.
static bool recoverLine() {
  if (yychar == '\n' || yychar == ':' || yychar == YYEOF || yychar == YYEMPTY) return false;
  dropLookahead();
  lexSkipLine();
  yychar = '\n';
  return true;
}

// After an error alternative that completes a statement (or stands for its
// end): the error takes the place of the end of the statement and the rest
// of the line is dropped.
static bool skipStatementLine() {
  if (yychar == YYEOF || yychar == YYEMPTY) return false;
  if (yychar != '\n' && yychar != ':') {
    dropLookahead();
    lexSkipLine();
  }
  yychar = YYEMPTY;
  return true;
}

// A RETURN or CLOSE whose expression began with a whole array: reported with
// the token that stood where "[" should have been.
static bool bareArrayStatement() {
  if (!parseState.bareArrayAfterGuard) return false;
  parseState.bareArrayAfterGuard = false;
  ePrintf(1, "Parse error: expected %s, but got %s", "'['", parseState.bareArrayNext);
  return true;
}

/* ---- calls and expressions ---- */

static int popCount() {
  if (isEmptyStack(argCountStack)) return 0;
  return (int)popStack(argCountStack);
}

static Node *callNode(int op, Symbol *s, Node *args, int count) {
  checkArgCount(s, count);
  if (!countFits(s, count)) parseState.countRejected = true;
  return symbolNode(op, s, args, nullptr);
}

static Node *noArgCall(int op, Symbol *s) {
  if (s->args > 0) expected("'('");
  if (!countFits(s, 0)) parseState.countRejected = true;
  return symbolNode(op, s, nullptr, nullptr);
}

static Node *arrayGet(int op, Symbol *s, Node *indexes) {
  int n = indexes && indexes->right ? indexes->right->value.iValue : 0;
  checkArgCount(s, n);
  if (!countFits(s, n)) parseState.countRejected = true;
  return symbolNode(op, s, indexes, nullptr);
}

static Node *compoundAssign(Node *target, int opcode, Node *e) {
  Symbol *s = target->value.symbol;
  Node *read = target->op == OpArraySet ? symbolNode(OpArrayGet, s, target->left, nullptr)
                                        : symbolNode(OpVar, s, nullptr, nullptr);
  target->right = opNode(opcode, read, e);
  return target;
}

static Node *methodStatement(Node *e) {
  if (e->op == OpMethod) {
    e->op = OpMethodCall;
    return e;
  }
  if (e->op == OpClassMethod) {
    e->op = OpClassMethodCall;
    return e;
  }
  ePrintf(1, "result of expression not assigned");
  freeNode(e);
  return nullptr;
}

static Node *exitNode(int kind, int op, const char *message) {
  if (!inStack(blockStack, kind)) {
    ePrintf(1, "%s", message);
    return nullptr;
  }
  return opNode(op, nullptr, nullptr);
}

static Symbol *forwardRoutine(char *name, int kind, int count) {
  Symbol *s = addSymbol(name, nullptr, kind);
  free(name);
  s->forward = 1;
  s->code = nullptr;
  s->args = count;
  return s;
}

/* ---- declarations ---- */

static Node *combine(Node *first, Node *rest) {
  if (first && rest) return comma(first, rest);
  return first ? first : rest;
}

// kind: 0 dynamic array, 1 static array with bounds, 2 variable with an
// initial value, 3 plain variable.
static Node *declaration(char *name, int kind, Node *bounds, Node *init) {
  Node *n = nullptr;
  if (kind == 0) {
    Symbol *s = createArraySymbol(name, 0);
    n = symbolNode(OpInitArray, s, nullptr, nullptr);
  } else if (kind == 1) {
    Symbol *s = createArraySymbol(name, bounds->right->value.iValue);
    n = symbolNode(OpInitArray, s, bounds, nullptr);
  } else {
    Symbol *s = returnVar(name, SYM_VARIABLE, 1);
    if (kind == 2) n = symbolNode(OpAssign, s, nullptr, init);
  }
  free(name);
  return n;
}

static void sharedItem(Symbol *s) {
  bool array = s->symboltype == SYM_ARRAY;
  if (s->scope) {
    ePrintf(1, array ? "Can't share local array %s" : "Can't share local variable %s", s->name);
  } else if (inStack(sharedStack, (StackValue)s)) {
    ePrintf(1, array ? "Array %s is already shared" : "Variable %s is already shared", s->name);
  } else {
    pushStack(sharedStack, (StackValue)s);
  }
}

/* ---- routines ---- */

static void nestedRoutine(const char *name, const char *what) {
  if (currentScope)
    ePrintf(1, "can't define %s %s in %s", what, name, currentScope->name);
}

// A new routine (DECLARE, or a definition under a new name): block is the
// kind pushed for a definition, 0 for a declaration.
static Symbol *beginRoutine(char *name, int kind, int block, const char *what) {
  nestedRoutine(name, what);
  Symbol *s = addSymbol(name, nullptr, kind);
  free(name);
  currentScope = s;
  if (block) pushStack(blockStack, block);
  return s;
}

static void endRoutine(Symbol *s, Node *body, int block) {
  (void)block;
  popStack(blockStack);
  // A routine defined twice keeps the later body; nothing else points into
  // the earlier one, and no routine runs while the text is being parsed.
  if (s->code && s->code != body) freeNode(s->code);
  s->code = body;
  s->forward = 0;
  currentScope = nullptr;
}

static Symbol *beginDeclared(Symbol *s, const char *what) {
  nestedRoutine(s->name, s->symboltype == SYM_SUB ? "Sub" : "Function");
  if (s->forward == 0) ePrintf(1, "%s %s has already been declared", what, s->name);
  currentScope = s;
  return s;
}

static Symbol *beginForward(Symbol *s, int kind, int block) {
  nestedRoutine(s->name, kind == SYM_SUB ? "Sub" : "Function");
  s->symboltype = kind;
  currentScope = s;
  pushStack(blockStack, block);
  pushStack(argCountStack, s->args);
  s->args = 0;
  return s;
}

static void endForward(Symbol *s, Node *body) {
  int calledWith = popCount();
  checkArgCount(s, calledWith);
  popStack(blockStack);
  s->forward = 0;
  if (s->code && s->code != body) freeNode(s->code);
  s->code = body;
  currentScope = nullptr;
}

static void checkParm(Symbol *s, int kind) {
  incrStack(argCountStack, 1);
  int position = (int)peekStack(argCountStack);
  if (s->scope != currentScope) {
    ePrintf(1, "parm list does not match declaration");
  } else if (s->stackPos != position) {
    ePrintf(1, kind == SYM_ARRAY ? "array %s does not match declaration"
                                 : "variable %s does not match declaration",
            s->name);
  }
}

void resetParser() {
  if (argCountStack) freeStack(argCountStack);
  if (blockStack) freeStack(blockStack);
  if (lineStack) freeStack(lineStack);
  argCountStack = newStack(32);
  blockStack = newStack(32);
  lineStack = newStack(32);
  if (deferredCode) freeNode(deferredCode);
  deferredCode = nullptr;
  qBasicFlag = 0;
  consoleFlag = 1;
  parseState.expressionHint = nullptr;
  parseState.bareCallLookahead = 0;
  parseState.bareArrayAfterGuard = false;
  parseState.countRejected = false;
  parseState.bareCallPending = nullptr;
  parseState.afterEndWord = parseState.emptyStatement = false;
}
