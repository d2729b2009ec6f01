// The allocation helpers' reports name the size asked for in full, past
// 32 bits too, and the failing call returns null.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "error.h"
#include "temp_dir.h"

namespace {

class AllocReport : public ::testing::Test {
 protected:
  TempWorkDir work;
  void SetUp() override {
    ASSERT_TRUE(work.enter("omballoc"));
    resetErrors();
    nodebug = 1;
  }
  void TearDown() override {
    resetErrors();
    work.leave();
  }
};

TEST_F(AllocReport, SizesPastThirtyTwoBitsAreShownWhole) {
  // No system hands out 2^62 bytes; the low 32 bits of it are 0.
  const size_t huge = (size_t)1 << 62;
  testing::internal::CaptureStderr();
  void *p = eMalloc(huge);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(p, nullptr);
  EXPECT_NE(err.find("eMalloc: malloc of 4611686018427387904 bytes failed:"), std::string::npos)
      << err;

  void *block = eMalloc(16);
  ASSERT_NE(block, nullptr);
  testing::internal::CaptureStderr();
  void *q = eRealloc(block, huge + 20000000001ULL);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(q, nullptr);
  EXPECT_NE(err.find("eRealloc: realloc of 4611686038427387905 bytes failed:"), std::string::npos)
      << err;
  free(block);  // a failed realloc leaves the block as it was
}

}  // namespace
