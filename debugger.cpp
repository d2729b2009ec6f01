// The step debugger: a strip on the reserved screen 8 showing the last
// report and the source lines around it.  F5 runs on, F6 steps statement by
// statement, F4 watches a variable or array element, left Ctrl + C ends the
// program.  It keeps no state of its own: it reads the error state, the line
// ids and the source records, and restores every console setting it changes.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VODizadad.h"
#include "VODizadad/keyboard.h"
#include "VODizadad/print_screen.h"
#include "VODizadad/screen.h"
#include "array.h"
#include "error.h"
#include "eval.h"
#include "stack.h"
#include "symbol.h"
#include "trace.h"

namespace {

constexpr int kDebugScreen = 8;
constexpr int kKeyF4 = 285, kKeyF5 = 286, kKeyF6 = 287;
constexpr int kLineSize = 1024;  // the watch's line buffer
// Index or key pieces taken from one watch line; more than any array has, so
// a wrong count is reported with the count that was really entered.
constexpr int kMaxPieces = 16;
constexpr int kRed = 0xff0000, kWhite = 0xffffff, kBlack = 0;
const char *const kKeyLine = "F5 Run|F6 Step|F4 Watch|Ctrl+c Exit";

// Nobody can answer the debugger without a window to type into: with no
// display, or on the dummy driver chosen when nothing else is reachable,
// a report carries on as after F5.
bool canOpen() {
  if (nodebug || !SDLdisplay) return false;
  char driver[32] = "";
  if (!SDL_VideoDriverName(driver, sizeof driver)) return false;
  return strcmp(driver, "dummy") != 0;
}

// Debugger screens open now: a report raised while one is open (by a watch)
// opens another over it, which leaves screen 8 to the outer one.
int depth = 0;

// A key loop pass must not spin the processor at full speed.
void idle() { SDL_Delay(5); }

void keyLine() {
  locate(0, 0);
  paper(kWhite);
  pen(kBlack);
  prints(kKeyLine);
  paper(kBlack);
  pen(kWhite);
}

// One source line, without its line break; " " when the id has no record.
void listLine(int id, int colour) {
  pen(colour);
  SourceCode *sc = eFindSource(id);
  if (!sc || !sc->text) {
    prints(" ");
    return;
  }
  char line[kLineSize];
  size_t n = strlen(sc->text);
  if (n > 0) n--;  // the line break
  if (n >= sizeof line) n = sizeof line - 1;
  memcpy(line, sc->text, n);
  line[n] = '\0';
  prints(line);
}

void readLine(const char *prompt, char *buffer) {
  buffer[0] = '\0';
  inputs(prompt, buffer);
  buffer[kLineSize - 1] = '\0';
}

// The pieces of an index list "[a,b]" (or a"b"...): split at "," and "]",
// the leading "[" dropped, a surrounding pair of double quotes taken off
// each piece when `unquote` is set.  Returns the number of pieces.
int splitIndexes(const char *list, char pieces[][kLineSize], int max, bool unquote) {
  if (*list == '[') list++;
  int n = 0;
  while (*list && n < max) {
    const char *end = list;
    while (*end && *end != ',' && *end != ']') end++;
    size_t len = (size_t)(end - list);
    if (len >= (size_t)kLineSize) len = kLineSize - 1;
    const char *from = list;
    if (unquote && len >= 2 && from[0] == '"' && from[len - 1] == '"') {
      from++;
      len -= 2;
    }
    if (len > 0 || *end == ',' || unquote) {
      memcpy(pieces[n], from, len);
      pieces[n][len] = '\0';
      n++;
    }
    if (!*end) break;
    list = end + 1;
    if (*end == ']') {
      // A list ends at its "]"; a "[" right after opens the next index.
      if (*list == '[')
        list++;
      else
        break;
    }
  }
  return n;
}

// The value text of a watched static array element (heap copy).
char *watchStatic(Symbol *s, Array *a, const char *list) {
  char text[64];
  fprints("static array:");
  snprintf(text, sizeof text, "indexes %d, ", a->indexes);
  fprints(text);
  snprintf(text, sizeof text, "elements %d ", a->elements);
  prints(text);

  char pieces[kMaxPieces][kLineSize];
  int count;
  if (*list) {
    count = splitIndexes(list, pieces, kMaxPieces, false);
  } else {
    count = a->indexes < ARRAY_MAX_INDEXES ? a->indexes : ARRAY_MAX_INDEXES;
    for (int j = 0; j < count; j++) readLine(":select element of array >", pieces[j]);
  }
  // Last index deepest, so that the first one lies just below the count.
  for (int j = count - 1; j >= 0; j--) pushNumber(textToNumber(pieces[j]));
  pushNumber(count);
  int index = getStaticIndex(a, s);
  if (index < 0 || index >= a->elements || tos >= stackMax) return eCopyString("");
  Variant *ref = &stack[++tos];
  ref->datatype = DATA_REFERENCE;
  ref->value.ref = &arrayElements(a)[index];
  return popString();
}

// The value text of a watched dynamic array element, or null for "invalid".
char *watchDynamic(Symbol *s, Array *a, const char *list) {
  fprints("dinamic array:");
  char pieces[kMaxPieces][kLineSize];
  int count = 0;
  if (*list) {
    count = splitIndexes(list, pieces, kMaxPieces, true);
  } else {
    while (count < kMaxPieces) {
      readLine(":select element of array >", pieces[count]);
      if (!pieces[count][0]) break;
      count++;
    }
  }
  if (count == 0) return nullptr;
  for (int j = count - 1; j >= 0; j--) pushStringCopy(pieces[j]);
  pushNumber(count);
  getDynamicValue(a, s);
  return popString();
}

// The value text of any watched name (heap copy, or null for "invalid").
char *watchValue(Symbol *s, const char *list, bool *found) {
  *found = s && (s->symboltype == SYM_VARIABLE || s->symboltype == SYM_ARRAY ||
                 s->symboltype == SYM_CONSTANT || s->symboltype == SYM_FUNCTION);
  if (!*found) return eCopyString("not found ");
  int slot = varStackPos(s);
  Variant *v = getStackPointer(slot);
  if (s->symboltype == SYM_ARRAY || v->datatype == DATA_ARRAY) {
    Array *a = getArray(s);
    if (!a) return eCopyString("");
    return a->isDynamic ? watchDynamic(s, a, list) : watchStatic(s, a, list);
  }
  if (tos >= stackMax) {
    ePrintf(2, "copyStackItem: stack overflow");
    return eCopyString("");
  }
  copyStackItem(slot);
  return popString();
}

void watch() {
  screenalpha(kDebugScreen, 255);
  cls();
  keyLine();
  screenswap();

  // The line, its name and pieces live on this call's stack: a report raised
  // while they are in use opens a nested debugger, which may watch too.
  char line[kLineSize];
  readLine(">", line);
  char *bracket = strchr(line, '[');
  char name[kLineSize];
  size_t n = bracket ? (size_t)(bracket - line) : strlen(line);
  memcpy(name, line, n);
  name[n] = '\0';
  const char *list = bracket ? bracket : "";

  Symbol *s = name[0] ? resolveSymbol(name) : nullptr;
  bool found = false;
  char *value = watchValue(s, list, &found);

  if (currentScope) {
    if (found) {
      fprints(symbolNameOf(s->symboltype));
      fprints(" ");
    }
    fprints(currentScope->name);
    fprints(".");
  }
  fprints(name);
  fprints(":");
  prints(value ? value : "invalid");
  if (value) eFree(value);
  keyLine();
}

}  // namespace

void screendebug() {
  if (!canOpen()) {
    debug = 0;  // run on, as after F5
    return;
  }
  while (stopkey() == -1) idle();
  depth++;
  int savedAutoback = autoback(-1);
  int savedScreen = screen(-1);
  int savedPaper = paper(-1);
  int savedPen = pen(-1);
  paper(kBlack);
  pen(kWhite);
  autoback(0);

  int w = displaywidth(), h = displayheight();
  screenopen(kDebugScreen, w, 100, 0, h - 110, w, 100, 0);
  cls();
  if (error_type != 2) {
    prints("");
    paper(kRed);
    pen(kWhite);
    prints((error_description ? error_description : ""));
  }
  paper(kBlack);
  pen(kWhite);
  prints("");

  int centre = error_type == 2 ? runLineId : parseLineId;
  for (int d = -2; d <= 0; d++) listLine(centre + d, d == 0 ? kRed : kWhite);
  pen(kWhite);
  keyLine();

  screenswap();
  screenalpha(kDebugScreen, 192);
  autoback(25);

  for (;;) {
    if (key(kKeyF5) == 1) break;
    if (stopkey() == -1) {
      terminate();
      exit(2);
    }
    if (key(kKeyF6) == 1) break;
    if (key(kKeyF4) == 1) watch();
    screenalpha(kDebugScreen, 192);
    screenswap();
    idle();
  }

  if (key(kKeyF5) == 1) debug = 0;
  while (key(kKeyF5) == 1 || key(kKeyF6) == 1) idle();
  depth--;
  if (depth == 0) screenclose(kDebugScreen);
  paper(savedPaper);
  pen(savedPen);
  screen(savedScreen);
  screenswap();
  autoback(savedAutoback);
}
