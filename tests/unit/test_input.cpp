// Keyboard, mouse and joystick fed through the event queue (events pushed
// like the ones a window sends), and the line editor driven by a timer that
// types while it waits.
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "image.h"
#include "joystick.h"
#include "keyboard.h"
#include "mouse.h"
#include "print_screen.h"
#include "sprite.h"

namespace {

// Queues one key event; the code under test sees it only when it next reads the queue. The symbol
// and the character travel separately, so SDLK_a with 'A' is symbol 97 with character 65. A
// release carries character 0.
void pushKey(int sym, bool down, int unicode = 0) {
  SDL_Event ev;
  // Zeroed so that the fields not set below, such as the modifiers and the scancode, have fixed
  // values and not whatever was on the stack.
  memset(&ev, 0, sizeof ev);
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.sym = (SDLKey)sym;
  ev.key.keysym.unicode = (Uint16)(down ? unicode : 0);
  SDL_PushEvent(&ev);
}

// Only the absolute position is filled in and the relative movement stays 0. The fields are 16
// bits wide, so callers keep x and y within 0..65535.
void pushMotion(int x, int y) {
  SDL_Event ev;
  memset(&ev, 0, sizeof ev);
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = (Uint16)x;
  ev.motion.y = (Uint16)y;
  SDL_PushEvent(&ev);
}

// The position in the event stays (0, 0), so tests that push buttons look at the button state and
// not at where the pointer is.
void pushButton(int button, bool down) {
  SDL_Event ev;
  memset(&ev, 0, sizeof ev);
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.button = (Uint8)button;
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&ev);
}

class InputTest : public EngineTest {
 protected:
  // The base set-up must come first. The size matters to tests further down: 320 pixels at 9 per
  // column give the 35 text columns the editor test counts on.
  void SetUp() override {
    EngineTest::SetUp();
    openDisplay(320, 240, 32);
  }
};

TEST_F(InputTest, PushedKeysReachTheKeyTableAndInkey) {
  pushKey(SDLK_LEFT, true);
  // The bare 276 is the value of SDLK_LEFT and pins the number that callers of key() use.
  EXPECT_EQ(key(276), 1);
  EXPECT_EQ(inkey(), 0);  // an arrow has no character
  pushKey(SDLK_LEFT, false);
  EXPECT_EQ(key(276), 0);
  // A character in the event wins: SDLK_a gives 97 or 65 depending on it. With character 0 the
  // code comes from the symbol, as for Delete (127) or the keypad's Enter (13), and a key with no
  // code, such as F5, gives 0.
  struct Case {
    int sym, unicode, code;
  } cases[] = {{SDLK_a, 'a', 97},       {SDLK_a, 'A', 65},      {SDLK_7, '7', 55},
               {SDLK_ESCAPE, 27, 27},   {SDLK_RETURN, 13, 13},  {SDLK_DELETE, 0, 127},
               {SDLK_KP3, 0, '3'},      {SDLK_KP_ENTER, 0, 13}, {SDLK_KP_PERIOD, 0, 46},
               {SDLK_KP_DIVIDE, 0, 47}, {SDLK_F5, 0, 0}};
  for (const Case &c : cases) {
    pushKey(c.sym, true, c.unicode);
    EXPECT_EQ(inkey(), c.code) << c.sym;
    EXPECT_EQ(key(c.sym), 1) << c.sym;
    pushKey(c.sym, false);
    EXPECT_EQ(inkey(), 0) << c.sym;
    EXPECT_EQ(key(c.sym), 0) << c.sym;
  }
}

// inkey() holds one character and not one per key. Releasing b wipes the 'a' typed after it, while
// the key table still has a as held.
TEST_F(InputTest, AnyReleaseClearsInkeyWhileOtherKeysAreHeld) {
  pushKey(SDLK_b, true, 'b');
  pushKey(SDLK_a, true, 'a');
  EXPECT_EQ(inkey(), 'a');
  pushKey(SDLK_b, false);
  EXPECT_EQ(inkey(), 0);
  EXPECT_EQ(key(SDLK_a), 1);
  pushKey(SDLK_a, false);
}

TEST_F(InputTest, KeycodesOutsideTheTable) {
  // The valid range is 1..512, so the values lie on both sides of it, 0 and 513 being the nearest.
  for (int bad : {0, -1, 513, 600}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(key(bad), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "VODizadad error- key: " + std::to_string(bad) + " is an invalid keycode value");
    // The stored description stops before the number, which only the stderr text carries. The two
    // also differ by a blank before the dash, and both are compared exactly.
    EXPECT_STREQ(error_description, "VODizadad error - key: invalid keycode value ");
  }
  // Within 1..512 but beyond SDL's key symbols: never held.
  EXPECT_EQ(key(400), 0);
  // 512 is the last keycode accepted. keyDown() answers 0 even for 100000, where key() would
  // answer -1.
  EXPECT_EQ(key(512), 0);
  EXPECT_EQ(keyDown(100000), 0);
}

TEST_F(InputTest, WaitkeyReturnsOnTheAwaitedCharacter) {
  // The press must be queued before the wait starts, since nothing else pushes events during the
  // call. waitkey(0) is content with any key, here x.
  pushKey(SDLK_x, true, 'x');
  EXPECT_EQ(waitkey(0), 0);
  pushKey(SDLK_x, false);
  pushKey(SDLK_RETURN, true, 13);
  EXPECT_EQ(waitkey(13), 0);
  pushKey(SDLK_RETURN, false);
  // Left Ctrl + C ends a wait for a key that never comes.
  pushKey(SDLK_LCTRL, true);
  // Ctrl goes first so that it is already held when c arrives; c then carries 3, the control
  // character for Ctrl+C. The interrupted wait returns -1 and not 0.
  pushKey(SDLK_c, true, 3);
  testing::internal::CaptureStderr();
  EXPECT_EQ(waitkey('q'), -1);
  EXPECT_EQ(waitkey(-1), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(error_type, 2);
  pushKey(SDLK_c, false);
  pushKey(SDLK_LCTRL, false);
}

TEST_F(InputTest, KeyboardStandsInForAJoystick) {
  // With a real joystick attached, bjoy(0) would read that instead of the keyboard, so the test
  // stops here.
  ASSERT_EQ(numjoysticks(), 0);
  struct Case {
    std::vector<int> held;
    int word;
  } cases[] = {
      {{}, 0},
      {{SDLK_UP}, 1},
      {{SDLK_UP, SDLK_LEFT}, 7},
      {{SDLK_DOWN, SDLK_LEFT}, 4 + 8 + 16},
      {{SDLK_DOWN, SDLK_RIGHT}, 16 + 32 + 64},
      {{SDLK_UP, SDLK_RIGHT}, 1 + 64 + 128},
      {{SDLK_KP7, SDLK_KP9}, 2 + 128},
      {{SDLK_KP1, SDLK_KP3, SDLK_KP2, SDLK_KP4, SDLK_KP6, SDLK_KP8}, 1 + 4 + 8 + 16 + 32 + 64},
      {{SDLK_SPACE, SDLK_KP5}, 512 + 262144},
      {{SDLK_RETURN, SDLK_LSHIFT, SDLK_RSHIFT}, 256 + 1024 + 2048},
      {{SDLK_a, SDLK_s, SDLK_d, SDLK_f}, 4096 + 8192 + 16384 + 32768},
      {{SDLK_PAGEUP, SDLK_PAGEDOWN}, 65536 + 131072},
  };
  // Clockwise from up, the bits are 1, 128, 64, 32, 16, 8, 4 and 2. Two arrows also set the
  // diagonal between them: up and left give 1 + 4 + 2 = 7. Keypad keys set just their own bit, so
  // KP8 with KP4 adds no 2. Releasing the keys must bring the word back to 0 before the next case.
  for (const Case &c : cases) {
    for (int sym : c.held) pushKey(sym, true);
    EXPECT_EQ(bjoy(0), c.word);
    EXPECT_EQ(emulate_bjoy(), c.word);
    for (int sym : c.held) pushKey(sym, false);
    EXPECT_EQ(bjoy(0), 0);
  }
  pushKey(SDLK_SPACE, true);
  // Space is held already, so both waits end at once. They return 0 for success, not the button
  // word.
  EXPECT_EQ(waitbjoy(512), 0);
  EXPECT_EQ(waitbjoy(0), 0);
  pushKey(SDLK_SPACE, false);
}

TEST_F(InputTest, JoystickQueriesWithoutAJoystick) {
  EXPECT_EQ(joy(0), -1);
  EXPECT_EQ(joy(5), -1);
  // Below the count a joystick that cannot be opened reads as one at rest;
  // the keyboard stands in only past the count.
  pushKey(SDLK_SPACE, true);
  // Space is held throughout: index 0 is already past a count of 0 and reads 512 from the
  // keyboard, while -1 is below it and reads 0.
  EXPECT_EQ(joy(-1), 0);
  EXPECT_EQ(bjoy(-1), 0);
  EXPECT_EQ(bjoy(0), 512);
  pushKey(SDLK_SPACE, false);
  EXPECT_EQ(namejoystick(0), nullptr);
  EXPECT_EQ(namejoystick(-1), nullptr);
  for (int index : {0, -1, 1000}) {
    EXPECT_EQ(numaxesjoystick(index), -1);
    EXPECT_EQ(numballsjoystick(index), -1);
    EXPECT_EQ(numhatsjoystick(index), -1);
    EXPECT_EQ(numbuttonsjoystick(index), -1);
    // The axis query is the odd one out: it answers 0 for a missing joystick, where the other
    // queries in this loop answer -1.
    EXPECT_EQ(getaxisjoystick(index, 0), 0);
    EXPECT_EQ(gethatjoystick(index, -1), -1);
    EXPECT_EQ(getbuttonjoystick(index, 0), -1);
    EXPECT_EQ(xgetballjoystick(index, 0), -1);
    EXPECT_EQ(ygetballjoystick(index, 0), -1);
  }
  EXPECT_EQ(SDLjoy, nullptr);
}

TEST_F(InputTest, PointerOnTheDisplayAndWithinScreens) {
  pushMotion(120, 80);
  EXPECT_EQ(xmouse(), 120);
  EXPECT_EQ(ymouse(), 80);
  // Screen 1 shown at viewport (50, 30) and scrolled by (100, 20).
  screenopen(1, 400, 300, 50, 30, 200, 150, 0);
  // Applies to screen 1, just opened. A screen position is the display position plus the offset
  // minus the viewport corner: 120 + 100 - 50 = 170 across and 80 + 20 - 30 = 70 down.
  offset(100, 20);
  EXPECT_EQ(xmousescreen(1), 120 + 100 - 50);
  EXPECT_EQ(ymousescreen(1), 80 + 20 - 30);
  EXPECT_EQ(xmousescreen(0), 120);
  testing::internal::CaptureStderr();
  EXPECT_EQ(xmousescreen(9), -1);
  EXPECT_EQ(ymousescreen(-1), -1);
  testing::internal::GetCapturedStderr();
  // Warping moves the pointer at once.
  EXPECT_EQ(locatemouse(7, 9), 0);
  EXPECT_EQ(xmouse(), 7);
  EXPECT_EQ(ymouse(), 9);
  // Outside the display the pointer stops at its edges, also when the warp
  // does not move it (no motion event comes then).
  int w = SDLdisplay->w, h = SDLdisplay->h;
  // The repeated rows warp to where the pointer already is. The results for 65539 and 65535 are
  // those of 16-bit signed coordinates: the first becomes 3, the second -1, which is then held at
  // 0.
  struct Case {
    int x, y, wantX, wantY;
  } cases[] = {{-5, -5, 0, 0},
               {-5, -5, 0, 0},
               {w, h, w - 1, h - 1},
               {9999, 9, w - 1, 9},
               {9999, 9, w - 1, 9},
               {65536 + 3, 65535, 3, 0},
               {w - 1, h - 1, w - 1, h - 1}};
  for (const Case &c : cases) {
    EXPECT_EQ(locatemouse(c.x, c.y), 0);
    EXPECT_EQ(xmouse(), c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(ymouse(), c.wantY) << c.x << "," << c.y;
  }
}

TEST_F(InputTest, MousezoneIsStrictOnAllSides) {
  // The zone runs from 10 to 30 on both axes with the edges left out, so 11 and 29 hit while 10
  // and 30 miss. Each row moves one coordinate and keeps the other well inside.
  struct Case {
    int x, y, hit;
  } cases[] = {{10, 15, 0}, {11, 15, 1}, {29, 15, 1}, {30, 15, 0},
               {20, 10, 0}, {20, 11, 1}, {20, 29, 1}, {20, 30, 0}};
  for (const Case &c : cases) {
    pushMotion(c.x, c.y);
    EXPECT_EQ(mousezone(10, 10, 20, 20), c.hit) << c.x << "," << c.y;
  }
  pushMotion(20, 20);
  EXPECT_EQ(mousezone(10, 10, 0, 0), 0);
  // A negative size is not turned round: (20, 20) lies between 30 and 10, yet the zone is empty.
  EXPECT_EQ(mousezone(30, 30, -20, -20), 0);
  // The far edge is -2000000000 + 2100000000 = 100000000, which still fits an int.
  EXPECT_EQ(mousezone(-2000000000, -2000000000, 2100000000, 2100000000), 1);
  // The zone is in the current screen's coordinates.
  screenopen(2, 100, 100, 40, 40, 100, 100, 0);
  pushMotion(55, 55);
  // The viewport starts at (40, 40), so the pointer is at 55 - 40 = 15 on the screen, inside
  // 10..20. Read as a display position, 55 would miss.
  EXPECT_EQ(mousezone(10, 10, 10, 10), 1);
}

// The state is kept per button: when 1 is released, 3 is reported again without a new press.
TEST_F(InputTest, LowestHeldButtonIsReported) {
  EXPECT_EQ(bmouse(), 0);
  pushButton(3, true);
  EXPECT_EQ(bmouse(), 3);
  pushButton(1, true);
  EXPECT_EQ(bmouse(), 1);
  pushButton(1, false);
  EXPECT_EQ(bmouse(), 3);
  pushButton(3, false);
  pushButton(2, true);
  EXPECT_EQ(bmouse(), 2);
  pushButton(2, false);
  pushButton(200, true);  // no such button: ignored
  EXPECT_EQ(bmouse(), 0);
}

// changemouse(-1) only asks for the mode. The mode and mousestate are separate: changing the mode
// does not show a hidden pointer, and showing it does not change the mode.
TEST_F(InputTest, PointerModesAndTheirShapes) {
  EXPECT_EQ(changemouse(-1), 0);
  mousestate = 0;
  EXPECT_EQ(changemouse(2), 0);
  EXPECT_EQ(changemouse(-1), 2);
  EXPECT_EQ(changemouse(0), 0);
  EXPECT_EQ(mousestate, 0);
  EXPECT_EQ(mouseshow(), 0);
  EXPECT_EQ(mousestate, 1);
  EXPECT_EQ(changemouse(7), 0);  // any other mode is the system pointer
  EXPECT_EQ(changemouse(-1), 0);
  EXPECT_EQ(mousehide(), 0);
  EXPECT_EQ(mousestate, 0);
}

// The shapes drawn onto a black 32 x 32 picture, as strings of rows.
std::vector<std::string> shapeRows(int n, int *hx, int *hy) {
  // These masks make each pixel value read as 0xRRGGBB with no alpha bits, so the switch below can
  // compare with plain colour numbers.
  SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, 0xff0000, 0xff00, 0xff, 0);
  SDL_FillRect(s, nullptr, 0);
  drawPointerShape(s, n, hx, hy);
  std::vector<std::string> rows;
  for (int y = 0; y < 17; y++) {
    std::string row;
    for (int x = 0; x < 16; x++) {
      switch (getpixel32(s, x, y)) {
        case 0:
          row += '.';
          break;
        case 0xEEAA00:
          row += 'a';
          break;
        case 0xCC6600:
          row += 'b';
          break;
        case 0xEECC88:
          row += 'c';
          break;
        // An unexpected colour becomes a '?', which shows up in the row comparison of the calling
        // test.
        default:
          row += '?';
      }
    }
    rows.push_back(row);
  }
  // The returned rows cover just the 16 x 17 corner, so a stray pixel elsewhere would go unseen
  // without this check.
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++)
      if (x >= 16 || y >= 17) {
        EXPECT_EQ(getpixel32(s, x, y), 0u) << n << ": " << x << "," << y;
      }
  SDL_FreeSurface(s);
  return rows;
}

TEST_F(InputTest, BuiltInPointerShapes) {
  // Starting at -1 makes the checks fail if the hot spot is never written.
  int hx = -1, hy = -1;
  std::vector<std::string> arrow = shapeRows(1, &hx, &hy);
  EXPECT_EQ(hx, 1);
  EXPECT_EQ(hy, 1);
  // The outline, the diagonal, and the two fills on either side of it.
  const std::vector<std::string> expectArrow = {
      "aaaaaaaa........", "abbbbbbba.......", "acbbbbbba.......", "accbbbba........",
      "acccbbbba.......", "accccbbbba......", "accaccbbbba.....", ".aa.accbbbba....",
      ".....accbbbba...", "......accbbbba..", ".......accbbba..", "........accba...",
      ".........aaa....", "................",
  };
  // Vectors are equal only at equal length, so the 17 rows are cut to the 14 listed.
  arrow.resize(expectArrow.size());
  EXPECT_EQ(arrow, expectArrow);

  std::vector<std::string> cross = shapeRows(2, &hx, &hy);
  EXPECT_EQ(hx, 7);
  EXPECT_EQ(hy, 7);
  EXPECT_EQ(cross[0], ".......c........");
  EXPECT_EQ(cross[1], ".......b........");
  EXPECT_EQ(cross[6], "......a.a.......");
  EXPECT_EQ(cross[7], "cbcb.......bcbc.");
  // The hot spot itself stays black, so what lies under the exact point remains visible.
  EXPECT_EQ(cross[7][7], '.');
  EXPECT_EQ(cross[14], ".......c........");

  std::vector<std::string> third = shapeRows(3, &hx, &hy);
  EXPECT_EQ(hx, 7);
  EXPECT_EQ(hy, 7);
  const std::vector<std::string> expectThird = {
      "...bbaaaaabb....", ".bbbaccbccabbb..", "bbbacccbcccabbb.", "bbbacccbbccabbb.",
      "bbbacccccbcabbb.", "bbbbacccccabbbb.", "bbbbbaaaaabbbbb.", "bbbbb..a..bbbbb.",
      "bb....a......bb.", "bb....a......bb.", "bb...a.......bb.", "bb...a.......bb.",
      "bb.ccc.......bb.", "bb.ccc.......bb.", "bb...........bb.", "ccccccccccccccc.",
  };
  // 16 rows are listed; the 17th is kept apart and checked to be blank below.
  third.resize(expectThird.size() + 1);
  EXPECT_EQ(std::vector<std::string>(third.begin(), third.end() - 1), expectThird);
  EXPECT_EQ(third[16], "................");
}

// ---------------------------------------------------------------- line editor

// A timer that types a script of key events, one step every few
// milliseconds, while the editor waits on the main thread.
struct Typist {
  // A step is one event, not one keystroke: press() adds two, so "helo" takes eight ticks.
  struct Step {
    int sym, unicode;
    bool down;
  };
  // Fill this before start(): the timer callback may run on another thread, and a push_back then
  // could move the steps while tick() reads them.
  std::vector<Step> steps;
  size_t next = 0;
  SDL_TimerID timer = nullptr;

  void press(int sym, int unicode = 0) {
    steps.push_back({sym, unicode, true});
    steps.push_back({sym, 0, false});
  }
  void type(const std::string &text) {
    // Adding 32 turns a capital into its small letter's symbol: 'H' (72) is sent as symbol 104
    // with character 72. Other characters serve as their own symbol.
    for (char c : text) press(c >= 'A' && c <= 'Z' ? c + 32 : c, (unsigned char)c);
  }
  static Uint32 tick(Uint32 interval, void *param) {
    Typist *t = (Typist *)param;
    if (t->next < t->steps.size()) {
      const Step &s = t->steps[t->next++];
      pushKey(s.sym, s.down, s.unicode);
    }
    // Returning the interval keeps the timer running. Once the script is used up, further ticks
    // push nothing until the destructor removes the timer.
    return interval;
  }
  // The timer keeps this pointer, so a started Typist must not be moved or copied.
  void start() { timer = SDL_AddTimer(15, tick, this); }
  // Runs before the members are destroyed, so the timer is removed while the steps still exist.
  ~Typist() {
    if (timer) SDL_RemoveTimer(timer);
  }
};

class EditorTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    if (!SDL_WasInit(SDL_INIT_TIMER)) {
      // A fatal failure here keeps the test body from running; without a timer the editor would
      // wait for keys that never come.
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    }
    createfont();
    createcursor();
  }
  // The buffer brings in the default text, at most 254 characters, and takes out the result. The
  // timer has to start first because _input blocks until the script's Return, so each script must
  // end with one.
  std::string edit(Typist &t, const std::string &start, int displen = 255) {
    char buffer[255];
    snprintf(buffer, sizeof buffer, "%s", start.c_str());
    t.start();
    EXPECT_EQ(_input(buffer, 0, 0, displen), 0);
    return buffer;
  }
};

TEST_F(EditorTest, TypingEditingAndReturn) {
  Typist t;
  // The line goes "helo", then "hello" with the l put in before the o, "hell", "hell!", "ell!" and
  // finally "Hell!".
  t.type("helo");
  t.press(SDLK_LEFT);
  t.type("l");
  t.press(SDLK_END);
  t.press(SDLK_BACKSPACE, 8);
  t.type("!");
  t.press(SDLK_HOME);
  t.press(SDLK_DELETE);
  t.type("H");
  t.press(SDLK_RETURN, 13);
  EXPECT_EQ(edit(t, ""), "Hell!");
}

TEST_F(EditorTest, DefaultTextBackspaceAtStartAndTheLengthLimit) {
  Typist t;
  // Typing goes on at the end of the default text, so Home is needed to reach position 0.
  t.press(SDLK_HOME);
  t.press(SDLK_BACKSPACE, 8);  // nothing before position 0
  t.type("<");
  t.press(SDLK_RETURN, 13);
  EXPECT_EQ(edit(t, "abc"), "<abc");

  Typist full;
  full.type("xyz");
  full.press(SDLK_RETURN, 13);
  // 254 characters and the terminator fill the 255-byte buffer, so x, y and z find no room. The
  // display length of 20 does not shorten the text returned.
  std::string long254(254, 'q');
  EXPECT_EQ(edit(full, long254, 20), long254);
}

TEST_F(EditorTest, TheLineFollowsTheScreenWhenItScrolls) {
  // 320 pixels hold 35 columns; the line starts on the last text row
  // (240 / 13 - 1 = 17) and its default text already wraps below it.
  Typist t;
  t.type("Z");
  t.press(SDLK_RETURN, 13);
  // 35 of the 38 letters fill the first row and 3 wrap into columns 0 to 2, which leaves column 3
  // for the Z.
  std::string start(38, 'a');
  char buffer[255];
  snprintf(buffer, sizeof buffer, "%s", start.c_str());
  t.start();
  ASSERT_EQ(_input(buffer, 0, 17, 255), 0);
  EXPECT_EQ(std::string(buffer), start + "Z");
  SDL_Surface *s = current();
  Uint32 white = SDL_MapRGB(s->format, 255, 255, 255);
  auto glyphAt = [&](int code, int col, int row) {
    // Checks ink and background alike: a set bit must be white and a clear one must not. Bit 0 is
    // the leftmost pixel, and cells are 9 pixels apart for 8-pixel glyphs.
    for (int r = 0; r < 13; r++)
      for (int b = 0; b < 8; b++)
        if (((font_mono_bits[13 * code + r] >> b) & 1) !=
            (getpixel(s, 9 * col + b, 13 * row + r) == white))
          return false;
    return true;
  };
  // The line moved up one row with the scroll and was redrawn there once.
  EXPECT_TRUE(glyphAt('a', 0, 16));
  EXPECT_TRUE(glyphAt('a', 2, 17));
  EXPECT_TRUE(glyphAt('Z', 3, 17));
  // A blank row above shows that the line moved up by one row and no further.
  EXPECT_TRUE(glyphAt(' ', 0, 15));
}

TEST_F(EditorTest, TheLineIsDrawnWithTheConsoleFont) {
  Typist t;
  t.type("Az");
  t.press(SDLK_RETURN, 13);
  EXPECT_EQ(edit(t, ""), "Az");
  SDL_Surface *s = current();
  Uint32 white = SDL_MapRGB(s->format, 255, 255, 255);
  for (int r = 0; r < 13; r++)
    for (int b = 0; b < 8; b++) {
      EXPECT_EQ(getpixel(s, b, r) == white, (font_mono_bits[13 * 'A' + r] >> b) & 1) << b << r;
      EXPECT_EQ(getpixel(s, 9 + b, r) == white, (font_mono_bits[13 * 'z' + r] >> b) & 1);
    }
}

}  // namespace

namespace {

TEST_F(InputTest, BuiltInPointerIsSpriteZeroAtTheMouse) {
  // The pointer must be shown first, because a mode change while it is hidden does not replace the
  // picture, as the end of this test checks.
  mouseshow();
  EXPECT_EQ(changemouse(2), 0);
  ASSERT_NE(SDLimageCC[0], nullptr);
  EXPECT_EQ(SDLimageCC[0]->w, 32);
  EXPECT_EQ(SDL_hsx[0], 7);
  EXPECT_EQ(SDL_hsy[0], 7);
  EXPECT_EQ(colorkey, -1);  // the global colour is put back
  EXPECT_NE(SDLimageCC[0]->flags & SDL_SRCCOLORKEY, 0u);
  // A blue ground tells the see-through parts of the shape from black ones that were drawn.
  SDL_FillRect(SDLscreen[0], nullptr, 0x000080);
  pushMotion(100, 60);
  // The swap takes in the queued motion and places the sprite by its hot spot: 100 - 7 = 93 and 60
  // - 7 = 53.
  ASSERT_EQ(screenswap(), 0);
  EXPECT_TRUE(SDLspritelive[0]);
  EXPECT_EQ(SDLspritex[0], 93);
  EXPECT_EQ(SDLspritey[0], 53);
  // The cross-hair's arms on the display, black left out; the screen untouched.
  EXPECT_EQ(displayColour(100, 53), 0xEECC88);
  // Display (100, 53) is column 7, row 0 of the shape, the outer end of the upper arm; (100, 60)
  // is the empty centre and shows the ground.
  EXPECT_EQ(displayColour(100, 54), 0xCC6600);
  EXPECT_EQ(displayColour(99, 59), 0xEEAA00);
  EXPECT_EQ(displayColour(100, 60), 0x000080);
  EXPECT_EQ(getpixel(SDLscreen[0], 100, 53), 0x000080u);
  // It follows the mouse.
  pushMotion(10, 10);
  screenswap();
  EXPECT_EQ(SDLspritex[0], 3);
  EXPECT_EQ(displayColour(10, 3), 0xEECC88);
  // Hidden, it leaves the display; back to the system pointer, sprite 0 goes.
  mousehide();
  // Hiding clears the live flag at once, but the display changes only with the next screenswap().
  EXPECT_FALSE(SDLspritelive[0]);
  screenswap();
  EXPECT_EQ(displayColour(10, 3), 0x000080);
  // Changed while hidden: only the mode changes, the picture stays.
  SDL_Surface *before = SDLimageCC[0];
  EXPECT_EQ(changemouse(1), 0);
  EXPECT_EQ(SDLimageCC[0], before);
  EXPECT_EQ(changemouse(-1), 1);
  mouseshow();
  EXPECT_EQ(changemouse(0), 0);
  EXPECT_FALSE(SDLspritelive[0]);
  EXPECT_EQ(mousestate, 1);
}

}  // namespace
