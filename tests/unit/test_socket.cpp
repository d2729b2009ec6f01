// Socket slots: a full table refuses new sockets before anything is opened,
// and slot numbers that hold no socket fail through the built-ins without
// disturbing the slots that do.
#include <gtest/gtest.h>

#include <string>

#include "VODizadad.h"
#include "builtin_call.h"
#include "socket.h"

using namespace callhelp;

namespace {

class SocketTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    if (!SDL_WasInit(SDL_INIT_TIMER)) {
      ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    }
    ASSERT_EQ(SDLNet_Init(), 0);
    closeAllSockets();
  }
  void TearDown() override {
    // Stand-in entries are never real sockets: clear them before closing.
    for (int s = 1; s < SOCKETS; s++)
      if (SDLsock[s] == standIn()) SDLsock[s] = nullptr;
    closeAllSockets();
    SDLNet_Quit();
    BuiltinTest::TearDown();
  }
  // A non-null slot entry that the slot search sees as in use.
  static TCPsocket standIn() {
    static char marker;
    return reinterpret_cast<TCPsocket>(&marker);
  }
  // A listening socket on the first free port from `base`.
  static int listenNear(int base, int *port) {
    for (*port = base; *port < base + 200; ++*port)
      if (int s = opensock(*port); s > 0) return s;
    return 0;
  }
};

TEST_F(SocketTest, FullTableRefusesBeforeOpening) {
  for (int s = 1; s < SOCKETS; s++) SDLsock[s] = standIn();
  EXPECT_EQ(number("getfreesock"), -1);
  EXPECT_EQ(opensock(47600), -1);
  EXPECT_EQ(connectsock("127.0.0.1", 47600), -1);
  EXPECT_EQ(acceptsock(5), -1);
  for (int s = 1; s < SOCKETS; s++) ASSERT_EQ(SDLsock[s], standIn()) << s;
  // The last slot frees up: it is the one chosen.
  SDLsock[1023] = nullptr;
  EXPECT_EQ(number("getfreesock"), 1023);
}

TEST_F(SocketTest, SlotsWithoutSocketFailAndLeaveOthersAlone) {
  int port;
  int srv = listenNear(47700, &port);
  ASSERT_EQ(srv, 1);
  TCPsocket held = SDLsock[srv];
  for (int s : {-1, 0, 2, 1023, 1024, 1 << 30}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(number("acceptsock", {s}), -1);
    EXPECT_EQ(number("isserverready", {s}), -1);
    EXPECT_EQ(number("isclientready", {s}), -1);
    EXPECT_EQ(number("readbytesock", {s}), -1);
    EXPECT_EQ(number("writesock", {s, "abc", 3}), -1);
    EXPECT_EQ(number("writebytesock", {s, 65}), -1);
    EXPECT_EQ(number("writelinesock", {s, "abc"}), -1);
    EXPECT_EQ(number("getremoteport", {s}), -1);
    EXPECT_EQ(text("readsock", {s, 10}), "");
    EXPECT_EQ(text("readlinesock", {s}), "");
    EXPECT_EQ(text("getremoteip", {s}), "");
    EXPECT_EQ(SDLsock[srv], held);
  }
  // Closing an empty slot is no failure; a number outside the table is.
  EXPECT_EQ(number("closesock", {2}), 0);
  EXPECT_EQ(number("closesock", {0}), -1);
  EXPECT_EQ(number("closesock", {1024}), -1);
  EXPECT_EQ(SDLsock[srv], held);
  EXPECT_EQ(number("closesock", {srv}), 0);
  EXPECT_EQ(SDLsock[srv], nullptr);
}

// A count far beyond the text, or beyond any buffer, is held to what exists.
TEST_F(SocketTest, HugeAndNegativeCounts) {
  int port;
  int srv = listenNear(47900, &port);
  ASSERT_GT(srv, 0);
  int c = connectsock("127.0.0.1", port);
  ASSERT_GT(c, 0);
  int a = 0;
  for (int k = 0; k < 1000 && a <= 0; k++) a = acceptsock(srv);
  ASSERT_GT(a, 0);
  EXPECT_EQ(number("writesock", {c, "data", 2147483647}), 4);
  EXPECT_EQ(number("writesock", {c, "data", -2147483647 - 1}), 0);
  EXPECT_EQ(text("readsock", {a, -7}), "");
  EXPECT_EQ(text("readsock", {a, 1e300}), "data");
}

}  // namespace
