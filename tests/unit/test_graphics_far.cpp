// Triangles and polygons with corners far off the screen, against a plain
// model of the sweep that walks every edge point and draws every line (its
// walk limited to the screen's rows or columns, which leaves each point as
// it is).  The far cases are kept to some tens of thousands of edge points
// so the model stays quick; the huge ones must simply come back at once.
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "engine_fixture.h"

namespace {

constexpr int kW = 48, kH = 36;

typedef std::map<std::pair<int, int>, int> Picture;

int64_t tr(double v) {
  if (std::isnan(v) || v >= 2147483648.0 || v <= -2147483649.0) return INT32_MIN;
  return (int64_t)v;
}

void put(Picture &m, int64_t x, int64_t y) {
  if (x >= 0 && y >= 0 && x < kW && y < kH) m[{(int)x, (int)y}] = 1;
}

void mLine(Picture &m, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  double slope = (double)(y2 - y1) / (double)(x2 - x1);
  if (std::llabs(x2 - x1) < std::llabs(y2 - y1)) {
    for (int64_t y = std::max<int64_t>(std::min(y1, y2), 0);
         y <= std::min<int64_t>(std::max(y1, y2), kH - 1); y++)
      put(m, x1 + tr((double)(y - y1) / slope + 0.5), y);
  } else {
    for (int64_t x = std::max<int64_t>(std::min(x1, x2), 0);
         x <= std::min<int64_t>(std::max(x1, x2), kW - 1); x++)
      put(m, x, y1 + tr(slope * (double)(x - x1) + 0.5));
  }
}

int64_t clampInt(int64_t v) { return std::min<int64_t>(std::max<int64_t>(v, INT_MIN), INT_MAX); }

void mSweep(Picture &m, int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  double slope = (double)(by - ay) / (double)(bx - ax);
  if (std::llabs(bx - ax) < std::llabs(by - ay)) {
    int64_t step = by >= ay ? 1 : -1;
    for (int64_t y = ay;; y += step) {
      mLine(m, clampInt(ax + tr((double)(y - ay) / slope + 0.5)), y, cx, cy);
      if (y == by) break;
    }
  } else {
    int64_t step = bx >= ax ? 1 : -1;
    for (int64_t x = ax;; x += step) {
      int64_t y = ay + tr((double)(x - ax) * slope + 0.5);
      if (y >= 0) mLine(m, x, clampInt(y), cx, cy);
      if (x == bx) break;
    }
  }
}

Picture mTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  Picture m;
  mSweep(m, x1, y1, x2, y2, x3, y3);
  mSweep(m, x2, y2, x3, y3, x1, y1);
  mSweep(m, x3, y3, x1, y1, x2, y2);
  return m;
}

PixelSet litSet(const Picture &m) {
  PixelSet out;
  for (const auto &p : m) out.insert(p.first);
  return out;
}

class FarTriangleTest : public EngineTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    openDisplay(kW, kH, GetParam());
  }
  Picture drawn() const {
    Picture out;
    Uint32 white = inkPixel(current());
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) {
        Uint32 p = getpixel(current(), x, y);
        if (p) out[{x, y}] = p == white ? 1 : 2;
      }
    return out;
  }
  void clear() {
    SDL_FillRect(current(), nullptr, 0);
    ink(0xffffff);
  }
};

std::string describe(const int (&k)[6]) {
  std::string s = "triangle";
  for (int v : k) s += " " + std::to_string(v);
  return s;
}

TEST_P(FarTriangleTest, RandomFarCornersMatchTheModel) {
  uint32_t s = 20261221;
  auto next = [&](int lo, int hi) {
    s = s * 1664525u + 1013904223u;
    return lo + (int)((s >> 8) % (uint32_t)(hi - lo + 1));
  };
  for (int n = 0; n < 24; n++) {
    int k[6];
    for (int c = 0; c < 6; c += 2) {
      // Corners on the screen, near it or far off, in every mix.
      int reach = (n + c) % 3 == 0 ? 30 : (n + c) % 3 == 1 ? 2000 : 20000;
      k[c] = next(-reach, kW + reach), k[c + 1] = next(-reach, kH + reach);
    }
    clear();
    triangle(k[0], k[1], k[2], k[3], k[4], k[5]);
    ASSERT_EQ(drawn(), mTriangle(k[0], k[1], k[2], k[3], k[4], k[5])) << describe(k);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, FarTriangleTest, ::testing::Values(32, 16, 8));

// How long a walk at the ends of the range may take: the plain walks these
// guard against took minutes to hours, and the sanitizer tree runs the sweeps
// several times slower than the plain one, more so on a busy machine.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kPromptSeconds = 30.0;
#else
constexpr double kPromptSeconds = 10.0;
#endif

// The same on a 32-bit screen only, for the cases too slow to repeat.
class HugeTriangleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    openDisplay(kW, kH, 32);
  }
};

TEST_F(HugeTriangleTest, FarCornersMatchTheModel) {
  const int cases[][6] = {
      {0, 0, 40, 30, 12000, 5},          // one corner far to the right
      {10, 10, 30, 20, -8500, -5000},    // far up and left
      {24, 18, 24, 18, 10000, 9500},     // a fan's first triangle, far corner
      {-5000, 17, 5000, 19, 24, 40},     // a long flat edge under a corner
      {-5000, -5000, 5000, 5000, 0, 0},  // corners on one line through the screen
      {-5000, -2500, 5000, 2501, 5, 30}, {30, -7000, 31, 7000, -5, 20},  // a long steep edge
      {-3500, 5, 3500, 7, -3250, 6000},  {6000, 6000, -6000, 6001, 20, -6000},
      {47, 35, 7000, 6999, 7001, 7000},  // a sliver off the corner
  };
  for (const auto &k : cases) {
    SDL_FillRect(current(), nullptr, 0);
    triangle(k[0], k[1], k[2], k[3], k[4], k[5]);
    ASSERT_EQ(lit(), litSet(mTriangle(k[0], k[1], k[2], k[3], k[4], k[5]))) << describe(k);
  }
}

// Corners at the ends of the int range, as not-a-number and infinities
// become them: the model would walk billions of points, the sweep must not.
// The plain walk took minutes to hours on each of these.
TEST_F(HugeTriangleTest, ComesBackAtOnce) {
  const int cases[][6] = {
      {-2147483647, 0, 2147483647, 2147483647, 0, -2147483647},
      {0, 0, 100, 100, 20000000, 5},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {0, 0, INT_MAX, INT_MAX / 2, INT_MIN, INT_MIN / 2 + 3},
      {INT_MIN, INT_MAX, INT_MAX, INT_MIN, 20, 20},
      {INT_MIN, 0, INT_MAX, 1, 24, INT_MAX},
  };
  for (const auto &k : cases) {
    SDL_FillRect(current(), nullptr, 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(triangle(k[0], k[1], k[2], k[3], k[4], k[5]), 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, kPromptSeconds) << describe(k);
  }
  // Corners on the diagonal at both ends of the range and at 0, 0 (a
  // polygon of not-a-number and both infinities).  The first edge's lines
  // lie on the diagonal itself; the other two walk backwards, so their
  // points sit one above it, and their lines to the far corners pass one
  // pixel above the diagonal on the screen.
  SDL_FillRect(current(), nullptr, 0);
  triangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0);
  PixelSet band;
  for (int d = 0; d < kH; d++) band.insert({d, d});
  for (int d = 0; d + 1 < kH; d++) band.insert({d, d + 1});
  EXPECT_EQ(lit(), band);
}

// The other primitives with radii and corners at the ends of the range, on
// a full-size screen: the filled ellipse's wrapped arithmetic walks its whole
// step cap, a horizontal line per step, most of them off the screen.
TEST_F(HugeTriangleTest, OtherPrimitivesComeBackAtOnce) {
  openDisplay(640, 480, 32);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fillellipse(320, 240, 65536, 1000000), 0);
  EXPECT_EQ(fillellipse(320, 240, INT_MAX, INT_MAX), 0);
  EXPECT_EQ(ellipse(INT_MIN, INT_MAX, INT_MIN, INT_MAX), 0);
  EXPECT_EQ(fillcircle(320, 240, INT_MAX), 0);
  EXPECT_EQ(circle(INT_MAX, 0, INT_MAX), 0);
  EXPECT_EQ(line(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0);
  EXPECT_EQ(box(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0);
  EXPECT_EQ(paint(INT_MIN, INT_MAX), -1);  // outside: nothing to fill
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, kPromptSeconds);
}

}  // namespace
