// Error reports byte for byte at every level, on standard error and in the
// error file, and the error state they leave behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "VODizadad.h"
#include "error.h"
#include "temp_dir.h"
#include "trace.h"

// Calls ePrintf with a level and a format, then compares the captured standard error and the
// content of ERROR_FILE with exact text. Tests that need a source line first record a small
// program, then point runLineId or parseLineId at one of its line ids, from which the report takes
// file, line number and text. Error and source state are global, so the fixture clears them before
// and after each test and works in a directory of its own. The last test stands apart from the
// fixture and covers the list of tracked memory blocks.
extern int runLineId;

namespace {

// A missing file gives a marker text, which keeps it distinct from a file that exists but is
// empty. Binary mode leaves the bytes as they were written.
std::string readFile(const char *path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "<missing>";
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class Reports : public ::testing::Test {
 protected:
  TempWorkDir work;
  void SetUp() override {
    ASSERT_TRUE(work.enter("ombreport"));
    resetErrors();
    resetSource();
    // Set after the resets, so they cannot change it before the test body runs.
    nodebug = 1;
  }
  void TearDown() override {
    work.leave();
    resetSource();
    resetErrors();
  }
  // A program file with three lines, all recorded as the reader would.
  int addLines(const char *fileName) {
    includeList[includeCount] = strdup(fileName);
    // The file number is the index just filled; the first file after a reset is expected to be 0.
    int num = includeCount++;
    eAddSourceCode(num, 1, "print 1\n");
    int id = eAddSourceCode(num, 2, "x = 1 / 0\n");
    eAddSourceCode(num, 3, "print x\n");
    return id;
  }
};

}  // namespace

TEST_F(Reports, RuntimeReportNamesFileLineAndSource) {
  runLineId = addLines("game.ombsrc");
  testing::internal::CaptureStderr();
  ePrintf(2, "Division by zero");
  std::string err = testing::internal::GetCapturedStderr();
  const char *want =
      "\nFile \"game.ombsrc\" , line 2\nRuntime error: Division by zero\nx = 1 / 0\n";
  EXPECT_EQ(err, want);
  // The copy in the file lacks the leading newline, so the comparison starts one character in.
  EXPECT_EQ(readFile(ERROR_FILE), std::string(want + 1));
  EXPECT_EQ(error_type, 0);  // run-time reports leave the type alone
  EXPECT_STREQ(error_description, "Division by zero");
}

TEST_F(Reports, SyntaxReportUsesTheParsedLine) {
  addLines("main.ombsrc");
  parseLineId = 0;
  testing::internal::CaptureStderr();
  ePrintf(1, "Parse error: expected %s, but got %s", "an expression", "end-of-line");
  std::string err = testing::internal::GetCapturedStderr();
  const char *want =
      "\nFile \"main.ombsrc\" , line 1\nSyntax error: Parse error: expected an expression, "
      "but got end-of-line\nprint 1\n";
  EXPECT_EQ(err, want);
  EXPECT_EQ(readFile(ERROR_FILE), std::string(want + 1));
  EXPECT_EQ(error_type, 1);
  EXPECT_EQ(debug, 0);  // --nodebug: runs on as after F5
}

TEST_F(Reports, StartupReportHasNoSourceLine) {
  testing::internal::CaptureStderr();
  // At level 0 the message brings its own newline, and nothing is added after it.
  ePrintf(0, "%s: file not found ....\n", "nothere.ombsrc");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "\nInitialization error\nnothere.ombsrc: file not found ....\n");
  EXPECT_EQ(readFile(ERROR_FILE), "Initialization error\nnothere.ombsrc: file not found ....\n");
}

TEST_F(Reports, UnknownLevelAndLostSourceLine) {
  testing::internal::CaptureStderr();
  ePrintf(7, "odd");
  // No line was recorded in this test, so this id cannot be found and the header changes as well
  // as the source text.
  runLineId = 12345;
  ePrintf(2, "lost");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "\nUnknown error type\nodd\n<<Can't Find Source Line>>"
            "\nSyntax error, source code lookup corrupted\nlost\n<<Can't Find Source Line>>");
  // Two reports were made, yet the file holds just the second one.
  EXPECT_EQ(readFile(ERROR_FILE),
            "Syntax error, source code lookup corrupted\nlost\n<<Can't Find Source Line>>");
}

TEST_F(Reports, ColonAppendsTheSystemReason) {
  runLineId = addLines("a.ombsrc");
  testing::internal::CaptureStderr();
  // Set right before the report, since library calls in between could change errno.
  errno = ENOENT;
  ePrintf(2, "eMalloc: malloc of %u bytes failed:", 12u);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, std::string("\nFile \"a.ombsrc\" , line 2\nRuntime error: eMalloc: malloc of 12 "
                             "bytes failed:\n") +
                     strerror(ENOENT) + "\nx = 1 / 0\n");
}

TEST_F(Reports, PercentInMessageTextIsShownUnchanged) {
  runLineId = addLines("a.ombsrc");
  testing::internal::CaptureStderr();
  // The percent signs arrive through an argument, so they are in the finished message. Using that
  // message as a format again would consume "%s" and "%d".
  ePrintf(2, "%s", "100%s done %d");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Runtime error: 100%s done %d\n"), std::string::npos) << err;
}

TEST_F(Reports, LongMessagesAreWrittenWhole) {
  runLineId = addLines("a.ombsrc");
  std::string longText(5000, 'x');
  testing::internal::CaptureStderr();
  ePrintf(2, "%s", longText.c_str());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(longText + "\n"), std::string::npos);
  // 511 characters and the terminator make 512 bytes.
  EXPECT_EQ(strlen(error_description), 511u);  // the debugger's copy is cut safely
}

TEST_F(Reports, StopStateWritesNoErrorFileAndKeepsTheDescription) {
  runLineId = addLines("a.ombsrc");
  // Type 2 is set before the report to imitate a stopped program. The text still reaches standard
  // error, but the file and both state variables must stay untouched.
  error_type = 2;
  error_description = "stop encountered";
  testing::internal::CaptureStderr();
  ePrintf(2, "after stop");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Runtime error: after stop"), std::string::npos);
  EXPECT_EQ(readFile(ERROR_FILE), "<missing>");
  EXPECT_EQ(error_type, 2);
  EXPECT_STREQ(error_description, "stop encountered");
}

TEST_F(Reports, EngineFailureKeepsItsDescription) {
  runLineId = addLines("a.ombsrc");
  // Unlike type 2 above, type 1 lets the error file be written; the description that was already
  // set is still kept.
  error_type = 1;
  error_description = "VODizadad error - screenopen";
  testing::internal::CaptureStderr();
  ePrintf(2, "VODizadad Error \n");
  std::string err = testing::internal::GetCapturedStderr();
  // The message ends in a newline and the report adds another, hence the empty line before the
  // source text.
  EXPECT_NE(err.find("Runtime error: VODizadad Error \n\nx = 1 / 0\n"), std::string::npos) << err;
  EXPECT_NE(readFile(ERROR_FILE).find("VODizadad Error"), std::string::npos);
  EXPECT_STREQ(error_description, "VODizadad error - screenopen");
}

TEST(MemLinks, TrackAndLookUp) {
  nodebug = 1;
  char *block = (char *)malloc(16);
  eAddMemLinkDebug(block, 16);
  // The block covers offsets 0 to 15, so its last byte is found and the address one past it is
  // not.
  EXPECT_NE(lookupMemLink(block + 15), nullptr);
  EXPECT_EQ(lookupMemLink(block + 16), nullptr);
  testing::internal::CaptureStderr();
  eMemTestDebug("probe", block + 16);
  // Removal wants the exact start address: block + 1 lies inside the block and is still reported.
  eRemoveMemLinkDebug(block + 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("eMemTest: probe: address"), std::string::npos);
  EXPECT_NE(err.find("not allocated"), std::string::npos);
  EXPECT_NE(err.find("eRemoveMemLink: memory address"), std::string::npos);
  freeMemLinksDebug();
  EXPECT_EQ(lastMemLink, nullptr);
  // There is no fixture here to clear the error state for the tests that follow.
  resetErrors();
}
