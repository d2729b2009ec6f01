// The DATA table and the data/read built-ins: call order, text forms of
// numbers, exhaustion, read(n) and the read position after a failed move,
// and what happens when the table is full.
#include <gtest/gtest.h>

#include <string>

#include "VODizadad.h"
#include "builtin_call.h"
#include "datafunction.h"

using callhelp::number;
using callhelp::text;

namespace {

// The table, its entry count and its read position are globals that outlive a test, so the fixture
// resets them on both sides of each one.
class Data : public callhelp::BuiltinTest {
 protected:
  void SetUp() override {
    callhelp::BuiltinTest::SetUp();
    resetData();
  }
  void TearDown() override {
    resetData();
    callhelp::BuiltinTest::TearDown();
  }
};

}  // namespace

TEST_F(Data, StoreAndReadInOrder) {
  EXPECT_EQ(number("data", {1, "two", 3.5}), 3);
  EXPECT_EQ(dataenter, 3);
  // Entries come back as text whatever type was stored: 1 reads as "1" and 3.5 as "3.5".
  EXPECT_EQ(text("read"), "1");
  EXPECT_EQ(text("read"), "two");
  EXPECT_EQ(text("read"), "3.5");
  EXPECT_EQ(error_type, 0);
  testing::internal::CaptureStderr();
  // With three entries the valid positions are 0 to 2. This fourth read finds position 3, returns
  // empty text and leaves the position at 3.
  EXPECT_EQ(text("read"), "");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("3 it's out of range\n"), std::string::npos) << err;
  EXPECT_EQ(error_type, 1);
  EXPECT_STREQ(error_description, "read data error");
  EXPECT_EQ(datapointer, 3);
}

TEST_F(Data, MovingTheReadPosition) {
  number("data", {1, "two", 3.5});
  EXPECT_EQ(number("read", {0}), 0);
  EXPECT_EQ(text("read"), "1");
  // The fraction is dropped, so 2.7 selects entry 2, the third value.
  EXPECT_EQ(number("read", {2.7}), 2);
  EXPECT_EQ(text("read"), "3.5");
  EXPECT_EQ(number("read", {3}), 3);  // allowed; the next read fails
  EXPECT_EQ(error_type, 0);

  testing::internal::CaptureStderr();
  // Past the end by more than one, the requested 5 is not kept: the position becomes -1, and that
  // is the number reported.
  EXPECT_EQ(number("read", {5}), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("-1 it's out of range\n"), std::string::npos) << err;
  EXPECT_STREQ(error_description, "read data error");

  // From the failed position a read reports and never touches the table.
  testing::internal::CaptureStderr();
  EXPECT_EQ(text("read"), "");
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("-1 it's out of range\n"), std::string::npos) << err;

  testing::internal::CaptureStderr();
  // A negative request comes back unchanged, not as -1. The capture spans the move and the read
  // after it.
  EXPECT_EQ(number("read", {-4}), -4);
  EXPECT_EQ(text("read"), "");
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("-4 it's out of range\n"), std::string::npos) << err;

  // A valid move is enough to recover from a failed position.
  EXPECT_EQ(number("read", {0}), 0);
  EXPECT_EQ(text("read"), "1");
}

TEST_F(Data, CallsAppend) {
  EXPECT_EQ(number("data", {"a"}), 1);
  // The result counts the values stored by this call, not the table's total, so no arguments give
  // 0.
  EXPECT_EQ(number("data"), 0);
  EXPECT_EQ(number("data", {"b", "c"}), 2);
  EXPECT_EQ(text("read"), "a");
  EXPECT_EQ(text("read"), "b");
  EXPECT_EQ(text("read"), "c");
}

TEST_F(Data, FullTableStoresWhatFitsAndSays) {
  // Leaves exactly one free entry, so of the three values below only "last" fits and the call
  // returns 1.
  for (int i = 0; i < DATA_MAX - 1; i++) ASSERT_EQ(loaddata("v"), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(number("data", {"last", "over", "more"}), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("DATA table is full"), std::string::npos) << err;
  EXPECT_EQ(dataenter, DATA_MAX);
  EXPECT_EQ(loaddata("x"), 0);
  // Reading the final entry shows that the rejected values did not overwrite it.
  EXPECT_EQ(number("read", {DATA_MAX - 1}), DATA_MAX - 1);
  EXPECT_EQ(text("read"), "last");
}

TEST_F(Data, InitKeepsNothingReadable) {
  number("data", {"a", "b"});
  init_data();
  EXPECT_EQ(dataenter, 0);
  EXPECT_EQ(datapointer, 0);
  EXPECT_EQ(readdata(), nullptr);
}

// In the stop state a read error is still reported but the state stays.
TEST_F(Data, StopStateSurvivesAReadError) {
  // The table is empty here, so position 0 is already out of range. An ordinary read error would
  // set the type to 1.
  error_type = 2;
  error_description = "stop encountered";
  testing::internal::CaptureStderr();
  EXPECT_EQ(text("read"), "");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("0 it's out of range"), std::string::npos) << err;
  EXPECT_EQ(error_type, 2);
  EXPECT_STREQ(error_description, "stop encountered");
}
