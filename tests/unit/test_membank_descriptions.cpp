// Every failure of a bank routine leaves its own text for the debugger and
// error type 1, and prints nothing: the wrapper's report is the only line
// the user sees.  Where two checks could both fail, the text tells which
// one ran first.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "VODizadad.h"
#include "membank.h"
#include "temp_dir.h"

namespace {

// Each test starts in its own temporary directory with two banks of four bytes, small enough that
// an address or count one step too large already fails. The directory is entered first, so the
// relative file names in the load and save rows resolve there.
class BankDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.enter("ombbank-"));
    init_membank();
    reservebank(1, 4);
    reservebank(2, 4);
  }
  void TearDown() override {
    init_membank();
    // The error globals outlive the fixture, so they are cleared for the next test.
    error_description = nullptr;
    error_type = 0;
    dir.leave();
  }
  TempWorkDir dir;
};

// The outside rows sit right at the edge of addresses 0 to 3. Address 4 is the first one past the
// end, while doke at 3 and loke at 1 begin inside the bank but run over it. In the copy dest row
// the source bytes 0 to 3 fit and the destination bytes 1 to 4 do not.
TEST_F(BankDescriptionTest, EachFailureLeavesItsOwnText) {
  struct Case {
    const char *what;
    // Wrapping each call lets routines with different parameters share one table and delays the
    // call until the output is being captured.
    std::function<int()> call;
    const char *description;
  } cases[] = {
      {"reserve", [] { return reservebank(9, -1); },
       "membank Error:memory bank not allocated. Fill all memory?  "},
      {"copy empty", [] { return copybank(7, 1); }, "membank Error:source bank not found "},
      {"setbank empty", [] { return setbank(7); }, "membank Error:bank not used or not allocated "},
      {"poke negative", [] { return poke(1, -1, 7); },
       "membank Error:poke must be used  with positive address "},
      {"doke negative", [] { return doke(1, -1, 7); },
       "membank Error:doke must be used  with positive address "},
      {"loke negative", [] { return loke(1, -1, 7); },
       "membank Error:loke must be used  with positive address "},
      {"poke outside", [] { return poke(1, 4, 7); }, "membank Error:poke address out of bank "},
      {"doke outside", [] { return doke(1, 3, 7); }, "membank Error:doke address out of bank "},
      {"loke outside", [] { return loke(1, 1, 7); }, "membank Error:loke address out of bank "},
      {"peek negative", [] { return peek(1, -1); },
       "membank Error:peek must be used with positive address "},
      {"deek negative", [] { return deek(1, -1); },
       "membank Error:deek must be used with positive address "},
      {"leek negative", [] { return leek(1, -1); },
       "membank Error:leek must be used with positive address "},
      {"peek outside", [] { return peek(1, 4); }, "membank Error:peek address out of bank "},
      {"deek outside", [] { return deek(1, 3); }, "membank Error:deek address out of bank "},
      {"leek outside", [] { return leek(1, 1); }, "membank Error:leek address out of bank "},
      {"copy source", [] { return memcopy(1, 0, 2, 0, 5); },
       "membank Error:copy source read out of bank "},
      {"copy dest", [] { return memcopy(1, 0, 2, 1, 4); },
       "membank Error:copy dest write out of bank "},
      // The source is checked before the destination's offset.
      {"copy source first", [] { return memcopy(1, 1, 2, -1, 4); },
       "membank Error:copy source read out of bank "},
      {"load", [] { return loadbank("missing.bin", 1); },
       "membank Error:cold not open the file for loading "},
      {"save", [] { return savebank("nodir/x.bin", 1); },
       "membank Error:cold not open the file for saving "},
      {"screen", [] { return basescreen(1, 3); }, "membank Error:screen not opened "},
      {"image", [] { return baseimage(1, 5); }, "membank Error:image not found "},
      {"image cc", [] { return baseimageCC(1, 5); }, "membank Error:image not found "},
      {"sound", [] { return basesound(1, 5); }, "membank Error:sound not found "},
  };
  for (const Case &c : cases) {
    // Cleared for each row, or the text left by the row before could pass for this one's.
    error_description = nullptr;
    error_type = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int result = c.call();
    // Both captures end before the first check, so failure messages from the checks themselves
    // still reach the terminal.
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1) << c.what;
    // A missing text ends the whole test here, and the later rows are not run.
    ASSERT_NE(error_description, nullptr) << c.what;
    EXPECT_STREQ(error_description, c.description) << c.what;
    EXPECT_EQ(error_type, 1) << c.what;
    EXPECT_EQ(out + err, "") << c.what;
  }
  // None of the failures touched the two banks.
  EXPECT_EQ(sizebank(1), 4);
  EXPECT_EQ(sizebank(2), 4);
  // This reads all four bytes of bank 1 at once, so a stray 7 from a refused poke, doke or loke
  // would show.
  EXPECT_EQ(leek(1, 0), 0);
}

}  // namespace
