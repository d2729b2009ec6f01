// The drawing primitives against a second, deliberately plain model of their
// iterations (no clipped walks, no shared helpers), over tables of
// pseudo-random cases that cross every edge of a small screen.  Any change
// to a pixel set, including the wrap-around of the 16-bit circle and 32-bit
// ellipse arithmetic, shows up as the first differing case.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine_fixture.h"

namespace {

// Draws pseudo-random and hand-picked cases with the engine's primitives, draws the same cases in
// a software model, and compares the two pictures pixel by pixel. The stepping functions produce
// coordinates, `mLine` turns them into spans for the filled shapes and the triangle sweeps, and
// `Model::put` clips everything to the screen. `ReferenceTest` opens a real screen at each tested
// depth and converts it into the same sparse map of colour indices that the model fills. Both
// sides must start each case empty, with white ink, or pixels left from the last case would show
// up as differences.
constexpr int kW = 48, kH = 36;

// A picture of the model: raw colour per lit pixel.
struct Model {
  // Black is stored as a missing key, never as 0. `screenPicture` skips black pixels in the same
  // way, so the maps can be compared directly; a `put` with colour 0 would break that.
  std::map<std::pair<int, int>, int> px;
  void put(int64_t x, int64_t y, int c) {
    if (x >= 0 && y >= 0 && x < kW && y < kH) px[{(int)x, (int)y}] = c;
  }
  // Off the screen and unlit both read as 0. `mPaint` relies on this to recognise a start point
  // outside the screen.
  int get(int64_t x, int64_t y) const {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return 0;
    auto it = px.find({(int)x, (int)y});
    return it == px.end() ? 0 : it->second;
  }
};

// Keeps the low 16 bits and reads them as signed: 65556 becomes 20 and 40000 becomes -25536.
int16_t w16(int64_t v) { return (int16_t)(uint16_t)(v & 0xffff); }
int32_t w32(int64_t v) { return (int32_t)(uint32_t)(v & 0xffffffff); }

// Truncation toward zero; not-a-number and values out of range give INT_MIN.
int64_t tr(double v) {
  // The range test comes first because casting not-a-number or an out-of-range double to an
  // integer is undefined. The lower bound lies one below INT_MIN since -2147483648.5 still
  // truncates to a valid value.
  if (std::isnan(v) || v >= 2147483648.0 || v <= -2147483649.0) return INT32_MIN;
  return (int64_t)v;
}

// Walks every step from the first point to the second, as written.  Long
// lines are kept short by the cases, so the full walk stays cheap.
void mLine(Model &m, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int c) {
  // A vertical line gives an infinite slope, and dividing by it below adds 0 to x. Two equal
  // points give 0/0, not-a-number: the second branch runs once, `tr` returns INT_MIN and the point
  // lands far above the screen, so a line of zero length draws nothing.
  double slope = (double)(y2 - y1) / (double)(x2 - x1);
  if (std::llabs(x2 - x1) < std::llabs(y2 - y1)) {
    int64_t step = y2 < y1 ? -1 : 1;
    for (int64_t y = y1;; y += step) {
      m.put(x1 + tr((double)(y - y1) / slope + 0.5), y, c);
      if (y == y2) break;
    }
  } else {
    int64_t step = x2 < x1 ? -1 : 1;
    for (int64_t x = x1;; x += step) {
      // Adding 0.5 and truncating rounds positive offsets to the nearest pixel but pulls negative
      // ones towards zero. From (4,4) to (0,0), x = 3 gives 4 + tr(-0.5) = 4 and x = 2 gives 4 +
      // tr(-1.5) = 3, so swapping the end points can change the pixels. Callers must keep their
      // order.
      m.put(x, y1 + tr(slope * (double)(x - x1) + 0.5), c);
      if (x == x2) break;
    }
  }
}

void mBox(Model &m, int x, int y, int x1, int y1, int c) {
  int xa = std::min(x, x1), xb = std::max(x, x1), ya = std::min(y, y1), yb = std::max(y, y1);
  for (int i = xa; i <= xb; i++) m.put(i, ya, c), m.put(i, yb, c);
  for (int j = ya; j <= yb; j++) m.put(xa, j, c), m.put(xb, j, c);
}

void mBar(Model &m, int x, int y, int x1, int y1, int c) {
  // The corner wraps as a signed 16-bit number and the size as an unsigned one. Both ends count,
  // so columns 10 to 14 are 5 wide, while a span of 65536 wraps to 0 and draws nothing.
  int rx = w16(std::min(x, x1)), ry = w16(std::min(y, y1));
  int rw = (std::abs(x1 - x) + 1) & 0xffff, rh = (std::abs(y1 - y) + 1) & 0xffff;
  for (int j = ry; j < ry + rh; j++)
    for (int i = rx; i < rx + rw; i++) m.put(i, j, c);
}

// The circle iteration in 16-bit arithmetic; `plot` gets (x, y) per step.
void circleSteps(int r_, const std::function<void(int16_t, int16_t)> &plot) {
  // The first y is r - 1, so radius 1 plots only the centre, and a radius that wraps to 0 leaves
  // at the next line with nothing plotted.
  int16_t r = w16(r_), y = w16(r - 1);
  if (y < 0) return;
  // Radius 5 starts with y = 4, d = -7, diag = -10 and right = 6, and plots (0,4), (1,4), (2,4)
  // and (3,3) before x passes y. The sign of d decides whether y also steps in.
  int16_t x = 0, d = w16(3 - 2 * r), diag = w16(10 - 4 * r), right = 6;
  while (y >= x) {
    plot(x, y);
    if (d < 0) {
      d = w16(d + right), diag = w16(diag + 4);
    } else {
      // d has to take the old `diag` before that is increased; the comma keeps this order.
      d = w16(d + diag), diag = w16(diag + 8), y = w16(y - 1);
    }
    right = w16(right + 4), x = w16(x + 1);
  }
}

void mCircle(Model &m, int cx_, int cy_, int r, int c) {
  int16_t cx = w16(cx_), cy = w16(cy_);
  circleSteps(r, [&](int16_t x, int16_t y) {
    // One step covers an eighth of the circle; swapping and negating x and y gives the other
    // seven. Sums are formed as int and wrapped only when plotted.
    int pts[8][2] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y}, {cx - x, cy - y},
                     {cx + y, cy + x}, {cx - y, cy + x}, {cx + y, cy - x}, {cx - y, cy - x}};
    for (auto &p : pts) m.put(w16(p[0]), w16(p[1]), c);
  });
}

void mFillCircle(Model &m, int cx_, int cy_, int r, int c) {
  int16_t cx = w16(cx_), cy = w16(cy_);
  // Spans run from right to left. A step with x = 0 makes two spans of zero length, which `mLine`
  // drops, so radius 1 fills nothing although the outline plots one pixel.
  circleSteps(r, [&](int16_t x, int16_t y) {
    mLine(m, w16(cx + x), w16(cy + y), w16(cx - x), w16(cy + y), c);
    mLine(m, w16(cx + x), w16(cy - y), w16(cx - x), w16(cy - y), c);
    mLine(m, w16(cx + y), w16(cy + x), w16(cx - y), w16(cy + x), c);
    mLine(m, w16(cx + y), w16(cy - x), w16(cx - y), w16(cy - x), c);
  });
}

// Both ellipse regions in 32-bit arithmetic.
void ellipseSteps(int64_t a, int64_t b, const std::function<void(int32_t, int32_t)> &plot) {
  // If either radius is 0, both loop limits come out as 0 and nothing is plotted. Each
  // intermediate result is formed in 64 bits and cut back to 32, which gives the wrapped value
  // without signed overflow.
  int32_t tA = w32(2 * a * a), tB = w32(2 * b * b);
  int32_t x = w32(a - 1), y = 0, xc = w32(b * b * (1 - 2 * a)), yc = w32(a * a), err = 0;
  int32_t sx = w32((int64_t)tB * a), sy = 0;
  while (sy < sx) {
    plot(x, y);
    y = w32((int64_t)y + 1), sy = w32((int64_t)sy + tA), err = w32((int64_t)err + yc);
    yc = w32((int64_t)yc + tA);
    // Only the low 32 bits of the sum are tested, so a wrapped value can change when x steps in.
    if (w32(2 * (int64_t)err + xc) > 0)
      x = w32((int64_t)x - 1), sx = w32((int64_t)sx - tB), err = w32((int64_t)err + xc),
      xc = w32((int64_t)xc + tB);
  }
  // The second region starts again at the top, (0, b - 1), and walks until it meets the slope
  // where the first one stopped. It reuses the variables, so each must be reset here.
  x = 0, y = w32(b - 1), xc = w32(b * b), yc = w32(a * a * (1 - 2 * b)), err = 0;
  sx = 0, sy = w32((int64_t)tA * b);
  while (sx < sy) {
    plot(x, y);
    x = w32((int64_t)x + 1), sx = w32((int64_t)sx + tB), err = w32((int64_t)err + xc);
    xc = w32((int64_t)xc + tB);
    if (w32(2 * (int64_t)err + yc) > 0)
      y = w32((int64_t)y - 1), sy = w32((int64_t)sy - tA), err = w32((int64_t)err + yc),
      yc = w32((int64_t)yc + tA);
  }
}

void mEllipse(Model &m, int cx, int cy, int a, int b, int c) {
  ellipseSteps(a, b, [&](int32_t x, int32_t y) {
    m.put(w32((int64_t)cx + x), w32((int64_t)cy + y), c);
    m.put(w32((int64_t)cx - x), w32((int64_t)cy + y), c);
    m.put(w32((int64_t)cx - x), w32((int64_t)cy - y), c);
    m.put(w32((int64_t)cx + x), w32((int64_t)cy - y), c);
  });
}

void mFillEllipse(Model &m, int cx, int cy, int a, int b, int c) {
  ellipseSteps(a, b, [&](int32_t x, int32_t y) {
    mLine(m, w32((int64_t)cx + x), w32((int64_t)cy + y), w32((int64_t)cx - x), w32((int64_t)cy + y),
          c);
    mLine(m, w32((int64_t)cx + x), w32((int64_t)cy - y), w32((int64_t)cx - x), w32((int64_t)cy - y),
          c);
  });
}

// Edge A->B swept towards C; a corner repeated with itself gives a point far
// above the top, which the y >= 0 test drops.
void mSweep(Model &m, int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy,
            int c) {
  double slope = (double)(by - ay) / (double)(bx - ax);
  if (std::llabs(bx - ax) < std::llabs(by - ay)) {
    int64_t step = by >= ay ? 1 : -1;
    for (int64_t y = ay;; y += step) {
      // Lines run from the edge point to the corner, never back, because the rounding in `mLine`
      // depends on direction.
      mLine(m, ax + tr((double)(y - ay) / slope + 0.5), y, cx, cy, c);
      if (y == by) break;
    }
  } else {
    int64_t step = bx >= ax ? 1 : -1;
    for (int64_t x = ax;; x += step) {
      int64_t y = ay + tr((double)(x - ax) * slope + 0.5);
      // Points of a flat edge above the screen are skipped along with their whole line, even where
      // that line would enter the screen. The steep branch above has no such test.
      if (y >= 0) mLine(m, x, y, cx, cy, c);
      if (x == bx) break;
    }
  }
}

// Each edge is swept towards the corner opposite it. The corner order sets the direction of every
// edge and with it the rounding, so it must match the engine call.
void mTriangle(Model &m, int x1, int y1, int x2, int y2, int x3, int y3, int c) {
  mSweep(m, x1, y1, x2, y2, x3, y3, c);
  mSweep(m, x2, y2, x3, y3, x1, y1, c);
  mSweep(m, x3, y3, x1, y1, x2, y2, c);
}

int mPaint(Model &m, int x, int y, int c) {
  int b = m.get(x, y);
  m.put(x, y, c);
  // The colour is unchanged after the `put` when the start is off the screen or already has the
  // fill colour. Without this exit the second case would find unfilled pixels forever.
  if (m.get(x, y) == b) return -1;
  std::map<std::pair<int, int>, int> dirs;
  int cx = x, cy = y, d = 2;
  for (;;) {
    // Records how a pixel was first entered, and must run before the neighbours are tried. Pixels
    // met again while turning back are already filled, so their entry is kept.
    if (m.get(cx, cy) == b) m.put(cx, cy, c), dirs[{cx, cy}] = d;
    if (cx + 1 < kW && m.get(cx + 1, cy) == b) {
      cx++, d = 1;
    } else if (cx > 0 && m.get(cx - 1, cy) == b) {
      cx--, d = 2;
    } else if (cy + 1 < kH && m.get(cx, cy + 1) == b) {
      cy++, d = 3;
    } else if (cy > 0 && m.get(cx, cy - 1) == b) {
      cy--, d = 4;
    } else {
      if (cx == x && cy == y) break;
      // Undoes the recorded move: 1 was a step right, so go left. The start has no entry, but the
      // test above ends the walk there first.
      switch (dirs[{cx, cy}]) {
        case 1:
          cx--;
          break;
        case 2:
          cx++;
          break;
        case 3:
          cy--;
          break;
        default:
          cy++;
          break;
      }
    }
  }
  return 0;
}

// Deterministic case generator.
struct Lcg {
  uint32_t s;
  int next(int lo, int hi) {
    // The low bits of a generator modulo a power of two repeat quickly, so the lowest 8 are
    // dropped. Both bounds are included: next(-3, 40) picks from 44 values.
    s = s * 1664525u + 1013904223u;
    return lo + (int)((s >> 8) % (uint32_t)(hi - lo + 1));
  }
};

class ReferenceTest : public EngineTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    openDisplay(kW, kH, GetParam());
    // Read after the screen is opened, since the raw value of white differs between depths.
    white = (int)inkPixel(current());
  }
  // The screen as colour indices: 0 black, 1 white, 2 anything else.
  Model screenPicture() const {
    Model out;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) {
        Uint32 p = getpixel(current(), x, y);
        if (p) out.put(x, y, (int)p == white ? 1 : 2);
      }
    return out;
  }
  void clear() {
    SDL_FillRect(current(), nullptr, 0);
    ink(0xffffff);
  }
  int white = 0;
};

std::string describe(const char *name, std::initializer_list<int> args) {
  std::string s = name;
  for (int a : args) s += " " + std::to_string(a);
  return s;
}

TEST_P(ReferenceTest, EveryPrimitiveMatchesTheModel) {
  Lcg g{12345};
  for (int n = 0; n < 1400; n++) {
    clear();
    Model m;
    int kind = n % 11;
    // Separate declarators are evaluated left to right, so the sequence is fixed; calls placed in
    // one argument list would have no set order. Adding or removing a draw changes every later
    // case.
    int a = g.next(-12, kW + 12), b = g.next(-12, kH + 12);
    int c = g.next(-12, kW + 12), d = g.next(-12, kH + 12);
    int r = g.next(-3, 40), r2 = g.next(-3, 40);
    std::string what;
    switch (kind) {
      case 0:
        line(a, b, c, d), mLine(m, a, b, c, d, 1), what = describe("line", {a, b, c, d});
        break;
      case 1:
        box(a, b, c, d), mBox(m, a, b, c, d, 1), what = describe("box", {a, b, c, d});
        break;
      case 2:
        bar(a, b, c, d), mBar(m, a, b, c, d, 1), what = describe("bar", {a, b, c, d});
        break;
      case 3:
        // `rectangle` takes a signed width and height, the model a second corner. With r = 0 the
        // width is -20 and the shape covers 21 columns, from a - 20 to a.
        rectangle(a, b, r - 20, r2 - 20, n & 16 ? 1 : 0);
        (n & 16 ? mBar : mBox)(m, a, b, a + r - 20, b + r2 - 20, 1);
        what = describe("rectangle", {a, b, r - 20, r2 - 20, n & 16 ? 1 : 0});
        break;
      case 4:
        circle(a, b, r), mCircle(m, a, b, r, 1), what = describe("circle", {a, b, r});
        break;
      case 5:
        fillcircle(a, b, r), mFillCircle(m, a, b, r, 1), what = describe("fillcircle", {a, b, r});
        break;
      case 6:
        ellipse(a, b, r, r2), mEllipse(m, a, b, r, r2, 1);
        what = describe("ellipse", {a, b, r, r2});
        break;
      case 7:
        fillellipse(a, b, r, r2), mFillEllipse(m, a, b, r, r2, 1);
        what = describe("fillellipse", {a, b, r, r2});
        break;
      case 8: {
        int e = g.next(-12, kW + 12), f = g.next(-12, kH + 12);
        triangle(a, b, c, d, e, f), mTriangle(m, a, b, c, d, e, f, 1);
        what = describe("triangle", {a, b, c, d, e, f});
        break;
      }
      case 9: {
        // Corners shared by two edges, as polygon's fans make them.
        triangle(a, b, a, b, c, d), mTriangle(m, a, b, a, b, c, d, 1);
        what = describe("triangle", {a, b, a, b, c, d});
        break;
      }
      default: {
        // Outlines, then a flood fill in another colour from a random point.
        for (int k = 0; k < 3; k++) {
          int p = g.next(-5, kW + 5), q = g.next(-5, kH + 5), s = g.next(-5, kW + 5),
              t = g.next(-5, kH + 5);
          if (k == 1) {
            circle(p, q, r), mCircle(m, p, q, r, 1);
          } else {
            line(p, q, s, t), mLine(m, p, q, s, t, 1);
          }
        }
        // Red reads back as index 2, hence the model's colour. With white ink, a start on a white
        // outline must return -1 on both sides.
        if (n & 32) ink(0xff0000);
        int got = paint(c, d), want = mPaint(m, c, d, n & 32 ? 2 : 1);
        what = describe("paint", {c, d});
        ASSERT_EQ(got, want) << what;
      }
    }
    Model shown = screenPicture();
    ASSERT_EQ(shown.px, m.px) << "case " << n << ": " << what;
  }
}

// Radii and centres past the 16- and 32-bit ranges of the iterations.
TEST_P(ReferenceTest, WrappedArithmeticMatchesTheModel) {
  // Centres 65556 and -65516 both wrap to 20. Radius 65545 wraps to 9 and -65535 to 1, while 32798
  // and 40000 turn negative and must draw nothing.
  const int circles[][3] = {{65536 + 20, 18, 10}, {20, 18, 65536 + 9},
                            {20, 18, 32768 + 30}, {-65536 + 20, 18 + 131072, 12},
                            {24, 18, 40000},      {10, 10, -65535}};
  for (auto &k : circles) {
    clear();
    Model m;
    circle(k[0], k[1], k[2]), mCircle(m, k[0], k[1], k[2], 1);
    ASSERT_EQ(screenPicture().px, m.px) << describe("circle", {k[0], k[1], k[2]});
    clear();
    Model f;
    fillcircle(k[0], k[1], k[2]), mFillCircle(f, k[0], k[1], k[2], 1);
    ASSERT_EQ(screenPicture().px, f.px) << describe("fillcircle", {k[0], k[1], k[2]});
  }
  // With both radii 1000 the starting limit 2 * 1000^3 = 2000000000 still fits in 32 bits; with
  // 1300 it is 4394000000 and wraps to 99032704, ending the first region early.
  const int ellipses[][4] = {{20, 18, 1100, 30},
                             {20, 18, 30, 1100},
                             {20, 18, 1300, 1300},
                             {20, 18, 1000, 1000},
                             {20, 18, 2000, 5}};
  for (auto &k : ellipses) {
    clear();
    Model m;
    ellipse(k[0], k[1], k[2], k[3]), mEllipse(m, k[0], k[1], k[2], k[3], 1);
    ASSERT_EQ(screenPicture().px, m.px) << describe("ellipse", {k[0], k[1], k[2], k[3]});
  }
}

// Scattered dots leave regions full of holes, bays and winding passages,
// where a fill has to turn back into rows it has already passed.
TEST_P(ReferenceTest, PaintOfARaggedRegionMatchesTheModel) {
  Lcg g{777};
  for (int n = 0; n < 60; n++) {
    clear();
    Model m;
    int density = g.next(20, 55);
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++)
        if (g.next(0, 99) < density) dot(x, y), m.put(x, y, 1);
    // The start may hit a dot as well as a gap; then the connected dots are recoloured instead.
    int x = g.next(0, kW - 1), y = g.next(0, kH - 1);
    ink(0xff0000);
    int got = paint(x, y), want = mPaint(m, x, y, 2);
    ASSERT_EQ(got, want) << describe("paint", {n, x, y});
    ASSERT_EQ(screenPicture().px, m.px) << describe("paint", {n, x, y});
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, ReferenceTest, ::testing::Values(32, 16, 8));

}  // namespace
