// Built-in wrappers for the text console and fonts.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include <cstring>

#include "VODizadad.h"
#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "print_screen.h"
#include "stack.h"
#include "text_draw.h"

namespace {

// The line editors work on a 255-byte buffer: at most 254 characters of
// the default text are kept.
struct EditBuffer {
  char text[255];
  explicit EditBuffer(const char *defs) {
    size_t n = strnlen(defs ? defs : "", sizeof text - 1);
    memcpy(text, defs ? defs : "", n);
    text[n] = 0;
  }
};

}  // namespace

static void basText() {
  int option = popOptional(5, 0);
  char *testo = popString();
  int s = popInt(), y = popInt(), x = popInt();
  int result = text(x, y, s, testo, option);
  eFree(testo);
  pushChecked(result);
}

static void basGetFont() { pushStringCopy(getfont()); }

static void basTextRender() {
  int option = popOptional(4, 0);
  int n = popOptional(3, -1);
  int s = popInt();
  char *testo = popString();
  int result = textrender(testo, s, n, option);
  eFree(testo);
  pushChecked(result);
}

static void basPen() { pushChecked(pen(popOptional(1, -1))); }
static void basPaper() { pushChecked(paper(popOptional(1, -1))); }

// One text argument, one engine call that reports failures.
template <int (*Call)(const char *)>
static void withText() {
  char *testo = popString();
  int result = Call(testo);
  eFree(testo);
  pushChecked(result);
}

static void basFPrints() { withText<fprints>(); }
static void basPrints() { withText<prints>(); }
static void basSetFont() { withText<setfont>(); }

static void basLocate() {
  int y = popInt(), x = popInt();
  pushNumber(locate(x, y));
}

static void basAtX() { pushNumber(atx()); }
static void basAtY() { pushNumber(aty()); }
static void basCursOn() { pushNumber(curson()); }
static void basCursOff() { pushNumber(cursoff()); }

// A user break (left Ctrl + C) ends the edit and is reported like every
// other break; the text as it was is pushed.
static void basInputs() {
  char *defs = popString();
  char *request = popString();
  EditBuffer buffer(defs);
  if (inputs(request, buffer.text) == -1 && error_type == 2) ePrintf(2, "VODizadad Error \n");
  eFree(defs);
  eFree(request);
  pushStringCopy(buffer.text);
}

static void basZoneInputs() {
  char *defs = popString();
  int l = popInt(), y = popInt(), x = popInt();
  EditBuffer buffer(defs);
  if (zoneinputs(x, y, l, buffer.text) == -1 && error_type == 2) ePrintf(2, "VODizadad Error \n");
  eFree(defs);
  pushStringCopy(buffer.text);
}

const BuiltinRow textBuiltins[] = {
    {"text", basText, 4, 1},
    {"setfont", basSetFont, 1, 0},
    {"getfont", basGetFont, 0, 0},
    {"textrender", basTextRender, 2, 2},
    {"pen", basPen, 0, 1},
    {"paper", basPaper, 0, 1},
    {"fprints", basFPrints, 1, 0},
    {"prints", basPrints, 1, 0},
    {"locate", basLocate, 2, 0},
    {"atx", basAtX, 0, 0},
    {"aty", basAtY, 0, 0},
    {"curson", basCursOn, 0, 0},
    {"cursoff", basCursOff, 0, 0},
    {"inputs", basInputs, 2, 0},
    {"zoneinputs", basZoneInputs, 4, 0},
    {nullptr, nullptr, 0, 0},
};
