// Compositing against a plain model of the screen table: random runs of
// opens, clones, closes, viewports, offsets (with their clamping), order
// moves and dual playfield, each swap's display compared pixel for pixel
// with the model's blits (SDL's clipping rules, colour key 0 of transparent
// screens, background screens first, foreground ones after).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

// The display is small, so that screens of up to 30 by 25 pixels placed from -10 to 45 often hang
// over an edge or miss it entirely.
constexpr int kDW = 40, kDH = 30;

struct Surf {
  int w, h;
  bool keyed;
  // Red comes from the screen number, green from x and blue from y, so a wrong pixel tells where
  // it came from. Only odd screens have zero pixels, and the others cannot be 0 by accident, as n
  // * 32 + 1 is at least 1.
  Uint32 at(int x, int y, int n) const {
    // Every screen's pattern names its screen and pixel; some pixels are 0
    // so transparent screens show what lies below.
    if ((x + y + n) % 4 == 0 && n % 2 == 1) return 0;
    return (Uint32)((n * 32 + 1) * 65536 + x * 256 + y);
  }
  // The screen whose pattern was painted. Clones share the surface, so the pattern follows this
  // number and not the one it is shown under.
  int owner;
};

// What one screen number shows: a surface by index, the offset into it and the viewport. The
// 16-bit fields wrap like those of SDL_Rect, so a width of -3 becomes 65533.
struct View {
  int surf;
  int ox = 0, oy = 0;
  Sint16 vx, vy;
  Uint16 vw, vh;
  int flag;
};

// Reduces a value to signed 16 bits, as storing it in an SDL_Rect position does: 65533 becomes -3.
int16_t w16(int v) { return (int16_t)(uint16_t)(v & 0xffff); }

class CompositingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    openDisplay(kDW, kDH, 32);
    SDLautoback = 0;
    directscreen();
  }

  // Entries are only added, never removed, so the index in a clone stays valid after its source
  // screen is closed or opened anew.
  std::vector<Surf> surfs;
  std::map<int, View> views;  // open screens 1..7
  // Screen numbers from bottom to top; only the first `last` entries take part in drawing and in
  // order moves.
  std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  int last = 1, dual = 0, cur = 0;
  // A fixed seed repeats the same run each time, so a failing step number can be reproduced.
  uint32_t seed = 99;

  // Both bounds are included. The low eight bits are dropped because in a generator of this kind
  // they repeat after short periods.
  int rnd(int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (int)((seed >> 8) % (uint32_t)(hi - lo + 1));
  }

  void clampModel(View &v) {
    const Surf &s = surfs[v.surf];
    if (v.ox < 0) v.ox = 0;
    // Runs after the test for negative values, so a viewport wider than its surface ends with a
    // negative offset: width 10 and viewport 30 give -20. blitModel has to cope with that.
    if (v.ox + v.vw > s.w) v.ox = s.w - v.vw;
    if (v.oy < 0) v.oy = 0;
    if (v.oy + v.vh > s.h) v.oy = s.h - v.vh;
  }

  int zModel(int n, int z) {
    int p = -1;
    for (int j = 0; j < last; j++)
      if (order[j] == n) p = j;
    if (p < 0) return -1;
    // The position is limited first, then -1 is taken as a query for the current one.
    if (z >= last - 1) z = last - 1;
    if (z == -1) return p;
    if (p == z) return 0;
    order.erase(order.begin() + p);
    // The entry is removed before it is inserted, so it ends exactly at z: moving 1 to position 2
    // turns 0 1 2 3 into 0 2 1 3.
    order.insert(order.begin() + z, n);
    return 0;
  }

  // SDL 1.2's clipping: source rectangle to the source, then destination
  // to the display; a key of 0 skips those pixels.
  void blitModel(const View &v, std::vector<Uint32> &disp) {
    const Surf &s = surfs[v.surf];
    int sx = w16(v.ox), w = v.vw, dx = v.vx;
    // A negative source offset narrows the copy and shifts it right: offset -20, width 30 and x =
    // 5 become offset 0, width 10 and x = 25.
    if (sx < 0) w += sx, dx = w16(dx - sx), sx = 0;
    if (s.w - sx < w) w = s.w - sx;
    int sy = w16(v.oy), h = v.vh, dy = v.vy;
    if (sy < 0) h += sy, dy = w16(dy - sy), sy = 0;
    if (s.h - sy < h) h = s.h - sy;
    // Clipping at the left display edge moves the source start along, so the visible part keeps
    // its place in the picture. A width or height that ends at 0 or less leaves the loops below
    // without a pass.
    if (dx < 0) w += dx, sx -= dx, dx = 0;
    if (dx + w > kDW) w = kDW - dx;
    if (dy < 0) h += dy, sy -= dy, dy = 0;
    if (dy + h > kDH) h = kDH - dy;
    for (int j = 0; j < h; j++)
      for (int i = 0; i < w; i++) {
        Uint32 p = s.at(sx + i, sy + j, s.owner);
        if (s.keyed && p == 0) continue;
        disp[(dy + j) * kDW + dx + i] = p;
      }
  }

  std::vector<Uint32> swapModel() {
    std::vector<Uint32> disp(kDW * kDH, 0);
    // Without dual playfield only pass 0 runs, so screens with an odd flag are not shown at all.
    for (int pass = 0; pass < (dual ? 2 : 1); pass++)
      for (int j = 0; j < last; j++) {
        // The order also lists numbers with no open screen; these are skipped.
        auto it = views.find(order[j]);
        if (it != views.end() && (it->second.flag & 1) == pass) blitModel(it->second, disp);
      }
    return disp;
  }

  void paintScreen(int n, int w, int h) {
    Surf probe{w, h, false, n};
    SDL_Surface *s = SDLscreen[n];
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) putpixel(s, x, y, probe.at(x, y, n));
  }
};

TEST_F(CompositingTest, RandomRunsMatchTheModel) {
  int swaps = 0;
  for (int step = 0; step < 900; step++) {
    // Eleven codes: 0 to 2 open a screen, and 9 and 10 swap. Codes 3, 5 and 6 also end in the swap
    // branch when there is no screen they could work on.
    int op = rnd(0, 10);
    std::string what = "step " + std::to_string(step) + " op " + std::to_string(op);
    if (op <= 2) {
      int n = rnd(1, 7), w = rnd(1, 30), h = rnd(1, 25), dx = rnd(-10, 45), dy = rnd(-10, 35);
      int dw = rnd(-3, 40), dh = rnd(-3, 30), flag = rnd(0, 3);
      ASSERT_EQ(screenopen(n, w, h, dx, dy, dw, dh, flag), 0) << what;
      paintScreen(n, w, h);
      // Flags 2 and 3 make the surface transparent; the lowest bit chooses the foreground.
      surfs.push_back({w, h, flag >= 2, n});
      View v;
      v.surf = (int)surfs.size() - 1;
      v.vx = (Sint16)dx, v.vy = (Sint16)dy;
      // The smaller size wins, and a negative one is always smaller: -3 is stored as 65533 and is
      // cut to the surface only when it is drawn.
      v.vw = (Uint16)(dw < w ? dw : w), v.vh = (Uint16)(dh < h ? dh : h);
      v.flag = flag;
      views[n] = v;
      cur = n;
      if (n >= last) last = n + 1 > 8 ? 8 : n + 1;
    } else if (op == 3 && !views.empty()) {
      int src = std::next(views.begin(), rnd(0, (int)views.size() - 1))->first;
      int n = rnd(1, 7), x = rnd(-10, 45), y = rnd(-10, 35), w = rnd(0, 40), h = rnd(0, 30);
      int flag = rnd(0, 3);
      ASSERT_EQ(screenclone(n, src, x, y, w, h, flag), 0) << what;
      View v;
      // The clone shares the surface, and so its transparency: the clone's own flag only decides
      // which playfield it belongs to. Its offset starts at 0.
      v.surf = views[src].surf;
      v.vx = (Sint16)x, v.vy = (Sint16)y, v.vw = (Uint16)w, v.vh = (Uint16)h, v.flag = flag;
      views[n] = v;
      cur = n;
      if (n >= last) last = n + 1 > 8 ? 8 : n + 1;
    } else if (op == 4) {
      std::vector<int> closable;
      // The current screen is never chosen for closing, so cur always names an open screen or 0.
      for (auto &kv : views)
        if (kv.first != cur) closable.push_back(kv.first);
      if (closable.empty()) continue;
      int n = closable[rnd(0, (int)closable.size() - 1)];
      ASSERT_EQ(screenclose(n), 0) << what;
      // The order and `last` stay as they are, so a number opened again returns to its old
      // position.
      views.erase(n);
    } else if (op == 5 && cur != 0) {
      int x = rnd(-20, 40), y = rnd(-20, 40);
      ASSERT_EQ(offset(x, y), 0) << what;
      views[cur].ox = x, views[cur].oy = y;
      clampModel(views[cur]);
      ASSERT_EQ(xoffset(), views[cur].ox) << what;
      ASSERT_EQ(yoffset(), views[cur].oy) << what;
    } else if (op == 6 && cur != 0) {
      int x = rnd(-10, 45), y = rnd(-10, 35), w = rnd(0, 45), h = rnd(0, 35), flag = rnd(0, 3);
      ASSERT_EQ(screenrect(x, y, w, h, flag), 0) << what;
      View &v = views[cur];
      v.vx = (Sint16)x, v.vy = (Sint16)y, v.vw = (Uint16)w, v.vh = (Uint16)h, v.flag = flag;
      // A new viewport size can make the old offset too large, so it is limited again, as after a
      // call of offset.
      clampModel(v);
    } else if (op == 7) {
      int n = rnd(0, 7), z = rnd(-1, 9);
      // The ranges reach past the numbers in use and past the top position, which covers the
      // refusal, the limit and the query with -1.
      int want = zModel(n, z);
      ASSERT_EQ(screenz(n, z), want) << what << " screenz " << n << " " << z;
    } else if (op == 8) {
      dual = rnd(0, 1);
      dualplayfield(dual);
    } else {
      // The model starts from a black display, so what the last swap left has to be cleared first.
      SDL_FillRect(SDLdisplay, nullptr, 0);
      ASSERT_EQ(screenswap(), 0);
      std::vector<Uint32> want = swapModel();
      for (int y = 0; y < kDH; y++)
        for (int x = 0; x < kDW; x++)
          ASSERT_EQ(displayPixel(x, y), want[y * kDW + x])
              << what << " swap " << swaps << " at " << x << "," << y;
      swaps++;
    }
  }
  // Guards against a run that passes because it hardly compared anything; two codes in eleven over
  // 900 steps give about 160 swaps.
  EXPECT_GT(swaps, 100);
}

}  // namespace
