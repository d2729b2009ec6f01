// Built-in wrappers for colours, palette and drawing primitives.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
// Drawing never raises the engine error: clipping is silent by design.
#include <cstdio>

#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "graphics.h"
#include "stack.h"

namespace {

// Drop every argument of the call (variable lists that cannot be used).
void dropArguments(int count) {
  for (int i = 0; i < count; i++) popNumber();
}

// The points of polyline and polygon, in argument order.  An odd last
// value has no partner and is consumed without being used.
constexpr int kMaxPoints = 130;  // 6 + 254 values

int popPoints(int *xs, int *ys) {
  int count = argCount;
  int n = count / 2;
  if (n > kMaxPoints) n = kMaxPoints;
  int values[2 * kMaxPoints + 1];
  int kept = count < 2 * kMaxPoints + 1 ? count : 2 * kMaxPoints + 1;
  // Values beyond what the table holds cannot come from a parsed call.
  dropArguments(count - kept);
  for (int k = kept - 1; k >= 0; k--) values[k] = popInt();
  for (int p = 0; p < n; p++) {
    xs[p] = values[2 * p];
    ys[p] = values[2 * p + 1];
  }
  return n;
}

}  // namespace

static void basRgb() {
  int b = popInt(), g = popInt(), r = popInt();
  pushNumber(rgb(r, g, b));
}

static void basEnablePalette() {
  int result = enablepalette(popOptional(1, -1));
  if (result == -1) ePrintf(2, "enablepalette Error\n");
  pushNumber(result);
}

static void basColor() {
  int v = popOptional(2, -1);
  int c = popInt();
  int result = color(c, v);
  if (result == -1) {
    char number[16];
    snprintf(number, sizeof number, "%d", c);
    ePrintf(2, "%s color Error\n", number);
  }
  pushNumber(result);
}

static void basPalette() {
  int count = argCount;
  if (count == 0) return pushNumber(-1);
  int values[256];
  int kept = count < 256 ? count : 256;
  dropArguments(count - kept);
  for (int k = kept - 1; k >= 0; k--) values[k] = popInt();
  for (int k = 0; k < kept; k++) color(k, values[k]);
  pushNumber(0);
}

// No argument stops cycling; three make one step; four start it.  One or
// two arguments say too little to act on: they are consumed, -1 pushed.
static void basColorCycling() {
  int count = argCount;
  if (count == 0) return pushNumber(colorcycling(-1, 0, 0, 0));
  if (count < 3) {
    dropArguments(count);
    return pushNumber(-1);
  }
  int delay = count >= 4 ? popInt() : 0;
  int d = popInt(), e = popInt(), s = popInt();
  pushNumber(colorcycling(s, e, d, delay));
}

static void basInk() { pushNumber(ink(popOptional(1, -1))); }

static void basPoint() {
  int y = popInt(), x = popInt();
  pushNumber(point(x, y));
}

static void basDot() {
  int y = popInt(), x = popInt();
  pushNumber(dot(x, y));
}

static void basPlot() {
  int c = popInt(), y = popInt(), x = popInt();
  pushNumber(dot_ex(x, y, c));
}

// Four coordinates, popped last first.
#define BAS_FOUR(name, routine)                                 \
  static void name() {                                          \
    int d = popInt(), c = popInt(), b = popInt(), a = popInt(); \
    pushNumber(routine(a, b, c, d));                            \
  }

BAS_FOUR(basLine, line)
BAS_FOUR(basBox, box)
BAS_FOUR(basBar, bar)
BAS_FOUR(basEllipse, ellipse)
BAS_FOUR(basFillEllipse, fillellipse)

static void basRectangle() {
  int mode = popOptional(5, 0);
  int h = popInt(), w = popInt(), y = popInt(), x = popInt();
  pushNumber(rectangle(x, y, w, h, mode));
}

static void basCircle() {
  int r = popInt(), y = popInt(), x = popInt();
  pushNumber(circle(x, y, r));
}

static void basFillCircle() {
  int r = popInt(), y = popInt(), x = popInt();
  pushNumber(fillcircle(x, y, r));
}

static void basPaint() {
  int y = popInt(), x = popInt();
  pushNumber(paint(x, y));
}

static void basTriangle() {
  int y3 = popInt(), x3 = popInt(), y2 = popInt(), x2 = popInt(), y1 = popInt(), x1 = popInt();
  pushNumber(triangle(x1, y1, x2, y2, x3, y3));
}

// The closed outline, walked from the last point back to the first.
static void basPolyline() {
  int xs[kMaxPoints], ys[kMaxPoints];
  int n = popPoints(xs, ys);
  for (int k = n - 1; k >= 1; k--) line(xs[k], ys[k], xs[k - 1], ys[k - 1]);
  if (n >= 1) line(xs[0], ys[0], xs[n - 1], ys[n - 1]);
  pushNumber(0);
}

// A fan of triangles anchored at the last point.
static void basPolygon() {
  int xs[kMaxPoints], ys[kMaxPoints];
  int n = popPoints(xs, ys);
  if (n >= 2) {
    int last = n - 1;
    triangle(xs[last], ys[last], xs[last], ys[last], xs[last - 1], ys[last - 1]);
    for (int k = n - 3; k >= 0; k--)
      triangle(xs[last], ys[last], xs[k + 1], ys[k + 1], xs[k], ys[k]);
  }
  pushNumber(0);
}

const BuiltinRow graphicsBuiltins[] = {
    {"rgb", basRgb, 3, 0},
    {"enablepalette", basEnablePalette, 0, 1},
    {"color", basColor, 1, 1},
    {"palette", basPalette, 0, 255},
    {"colorcycling", basColorCycling, 0, 4},
    {"ink", basInk, 0, 1},
    {"point", basPoint, 2, 0},
    {"getpixel", basPoint, 2, 0},
    {"dot", basDot, 2, 0},
    {"setpixel", basDot, 2, 0},
    {"putpixel", basDot, 2, 0},
    {"plot", basPlot, 3, 0},
    {"line", basLine, 4, 0},
    {"box", basBox, 4, 0},
    {"bar", basBar, 4, 0},
    {"rectangle", basRectangle, 4, 1},
    {"circle", basCircle, 3, 0},
    {"fillcircle", basFillCircle, 3, 0},
    {"ellipse", basEllipse, 4, 0},
    {"fillellipse", basFillEllipse, 4, 0},
    {"paint", basPaint, 2, 0},
    {"triangle", basTriangle, 6, 0},
    {"polyline", basPolyline, 6, 254},
    {"polygon", basPolygon, 6, 254},
    {nullptr, nullptr, 0, 0},
};
