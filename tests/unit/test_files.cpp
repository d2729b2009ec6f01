// The 16 file handles: every number, open and mode check with its message,
// that each routine carries on safely after its report, byte and line I/O,
// positions, and the whole-file operations on awkward names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "VODizadad.h"
#include "builtin_call.h"
#include "dav_fixture.h"
#include "file.h"

using davtest::readFile;
using davtest::writeFile;

namespace {

// Reports pile up in got() in call order, so the tests clear it between phases and compare its
// size as well as its text: an extra or missing report fails too.
class Files : public davtest::DavTest {};

// Copies the line and frees the buffer, because fileLineInput hands its caller malloc memory. A
// null result becomes "<null>", which keeps it distinct from an empty line and avoids building a
// std::string from a null pointer.
std::string lineOf(int handle) {
  char *line = fileLineInput(handle);
  std::string s = line ? line : "<null>";
  free(line);
  return s;
}

}  // namespace

TEST_F(Files, FreeFileCountsUp) {
  EXPECT_EQ(fileFree(), 1);
  writeFile("in.txt", "x");
  ASSERT_EQ(fileOpen("in.txt", 0, 1), 0);
  ASSERT_EQ(fileOpen("in.txt", 0, 2), 0);
  EXPECT_EQ(fileFree(), 3);
  // Takes the remaining numbers so that all 16 are in use; the same file may be open on many
  // handles at once.
  for (int h = 3; h <= 16; h++) ASSERT_EQ(fileOpen("in.txt", 0, h), 0);
  // 0 is never a valid handle number, so it can mean that none is free.
  EXPECT_EQ(fileFree(), 0);
  fileClose(7);
  // The search goes by free entries, not by the highest number used: 7 is now the only gap.
  EXPECT_EQ(fileFree(), 7);
  fileCloseAll();
  EXPECT_EQ(fileFree(), 1);
  EXPECT_TRUE(got().empty());
}

TEST_F(Files, BadNumbersAreReportedAndNothingHappens) {
  // 0 and 17 lie just outside the valid range 1 to 16; the other two are far out or negative.
  for (int h : {0, 17, -1, 1000}) {
    got().clear();
    // Mode 1 creates its file, so the check for x.txt after the loop shows that the number is
    // refused before anything touches the disk.
    EXPECT_EQ(fileOpen("x.txt", 1, h), -1);
    EXPECT_EQ(fileEof(h), 0);
    EXPECT_EQ(filePosition(h), 0);
    EXPECT_EQ(fileSize(h), 0);
    EXPECT_EQ(fileSeek(h, 1), 0);
    EXPECT_EQ(fileReadByte(h), -1);
    EXPECT_EQ(fileWriteByte(h, 65), 0);
    EXPECT_EQ(filePrintString(h, "x"), -1);
    EXPECT_EQ(lineOf(h), "");
    fileClose(h);
    std::string want = "bad file number #" + std::to_string(h);
    // One report for each of the ten calls above. fileClose counts here too, although it stays
    // silent for a valid number that is merely not open.
    ASSERT_EQ(got().size(), 10u);
    for (const std::string &m : got()) EXPECT_EQ(m, want);
  }
  EXPECT_EQ(readFile("x.txt"), "<missing>");
}

TEST_F(Files, NotOpenIsReported) {
  EXPECT_EQ(fileEof(3), 0);
  EXPECT_EQ(filePosition(3), 0);
  EXPECT_EQ(fileSize(3), 0);
  EXPECT_EQ(fileSeek(3, 1), 0);
  // A failed byte read gives -1 because 0 is a legal byte value; the queries and fileWriteByte
  // give 0.
  EXPECT_EQ(fileReadByte(3), -1);
  EXPECT_EQ(fileWriteByte(3, 1), 0);
  EXPECT_EQ(filePrintString(3, "x"), -1);
  EXPECT_EQ(lineOf(3), "");
  ASSERT_EQ(got().size(), 8u);
  for (const std::string &m : got()) EXPECT_EQ(m, "file #3 is not open");
  got().clear();
  EXPECT_EQ(fileClose(3), 0);  // closing a free handle is ignored
  EXPECT_TRUE(got().empty());
}

TEST_F(Files, AlreadyOpenReportsThenOpensTheNewFile) {
  writeFile("b.txt", "second\n");
  ASSERT_EQ(fileOpen("a.txt", 1, 1), 0);
  // Handle n lives in fileHandles[n - 1]. Writing through the table leaves the text in the stdio
  // buffer, so it reaches a.txt only if reusing the handle closes the old stream properly.
  fputs("kept", fileHandles[0]);  // still buffered when the handle is reused
  EXPECT_EQ(fileOpen("b.txt", 0, 1), 0);
  ASSERT_EQ(got().size(), 1u);
  EXPECT_EQ(got()[0], "file #1 is already open");
  EXPECT_EQ(lineOf(1), "second");
  // Read through a separate stream while handle 1 is on b.txt, so the text must have been flushed
  // by the second fileOpen and not by a later clean-up.
  FILE *a = fopen("a.txt", "rb");
  ASSERT_NE(a, nullptr);
  char text[16] = {0};
  // Asks for at most 15 bytes, which leaves the last element zero as the terminator EXPECT_STREQ
  // needs.
  EXPECT_EQ(fread(text, 1, sizeof text - 1, a), 4u);
  fclose(a);
  EXPECT_STREQ(text, "kept");
}

TEST_F(Files, OpenFailuresLeaveTheHandleFree) {
  EXPECT_EQ(fileOpen("missing.txt", 0, 1), -1);
  // Modes 0, 1 and 2 are read, write and append; 3 and -1 are the nearest values outside them.
  EXPECT_EQ(fileOpen("x.txt", 3, 2), -1);
  EXPECT_EQ(fileOpen("x.txt", -1, 2), -1);
  ASSERT_EQ(got().size(), 3u);
  EXPECT_EQ(got()[0], "fileOpen: Error opening file #1");
  EXPECT_EQ(got()[1], "fileOpen: unknown file mode");
  EXPECT_EQ(got()[2], "fileOpen: unknown file mode");
  EXPECT_EQ(fileFree(), 1);
  // A failed open must leave a null entry, or fileFree would skip the number and later calls would
  // use a stream that does not exist.
  EXPECT_EQ(fileHandles[0], nullptr);
  EXPECT_EQ(fileHandles[1], nullptr);
}

TEST_F(Files, WriteAppendAndReadBack) {
  ASSERT_EQ(fileOpen("out.txt", 1, 1), 0);
  EXPECT_EQ(filePrintString(1, "one\n"), 0);
  EXPECT_EQ(filePrintString(1, "two"), 0);
  // 0x141 is 321, and 321 - 256 = 65, the code of 'A'.
  EXPECT_EQ(fileWriteByte(1, 0x141), 0);  // low 8 bits: 'A'
  fileClose(1);
  // Mode 2 must keep the earlier contents: the new text starts right after "twoA", which is how
  // that line gets its carriage return.
  ASSERT_EQ(fileOpen("out.txt", 2, 1), 0);
  EXPECT_EQ(filePrintString(1, "\r\nthree"), 0);
  fileClose(1);
  EXPECT_EQ(readFile("out.txt"), "one\ntwoA\r\nthree");
  ASSERT_EQ(fileOpen("out.txt", 0, 4), 0);
  EXPECT_EQ(lineOf(4), "one");
  EXPECT_EQ(lineOf(4), "twoA\r");  // a carriage return before the line feed stays
  // The last line has no line feed and is still returned whole.
  EXPECT_EQ(lineOf(4), "three");
  // Past the end the result is an empty string, not null, so it looks like a blank line; fileEof
  // tells the two apart.
  EXPECT_EQ(lineOf(4), "");
  EXPECT_EQ(fileEof(4), 1);
  EXPECT_TRUE(got().empty());
}

TEST_F(Files, ModeChecks) {
  writeFile("in.txt", "abc");
  ASSERT_EQ(fileOpen("in.txt", 0, 1), 0);
  ASSERT_EQ(fileOpen("out.txt", 1, 2), 0);
  EXPECT_EQ(fileSize(2), 0);  // reported, then measured anyway
  EXPECT_EQ(fileWriteByte(1, 65), 0);
  EXPECT_EQ(filePrintString(1, "x"), -1);  // the mode report, then the write fails
  char *line = fileLineInput(2);
  EXPECT_STREQ(line, "");
  free(line);
  // The messages in call order: one from fileSize, one from fileWriteByte, two from
  // filePrintString and one from fileLineInput.
  std::vector<std::string> want = {
      "Bad file mode", "Bad file mode", "Bad file mode: file #1 is Input, not Output or Append",
      "filePrintString: error writing to file #d", "File #d is not open for Input"};
  EXPECT_EQ(got(), want);
  got().clear();
  EXPECT_EQ(fileReadByte(2), -1);
  EXPECT_EQ(fileSeek(2, 1), 0);
  EXPECT_EQ(got().size(), 2u);
  EXPECT_EQ(fileEof(2), 1);  // an output handle has nothing to read
  // Positions count from 1, so an output file with nothing written is at 1.
  EXPECT_EQ(filePosition(2), 1);
  EXPECT_EQ(got().size(), 2u);  // neither checks the mode
  EXPECT_EQ(readFile("in.txt"), "abc");
}

TEST_F(Files, PositionsAndBytes) {
  // The explicit length is needed because the data starts with a zero byte, which would otherwise
  // end the string at once.
  writeFile("in.bin", std::string("\x00\xff\x41", 3));
  ASSERT_EQ(fileOpen("in.bin", 0, 1), 0);
  EXPECT_EQ(filePosition(1), 1);
  EXPECT_EQ(fileSize(1), 3);
  EXPECT_EQ(filePosition(1), 1);  // the size query puts the position back
  EXPECT_EQ(fileEof(1), 0);
  EXPECT_EQ(filePosition(1), 1);  // the end test steps back
  EXPECT_EQ(fileReadByte(1), 0);
  EXPECT_EQ(filePosition(1), 2);
  // 255 must come back as 255: read as a signed char it would be -1 and look like the end of the
  // file.
  EXPECT_EQ(fileReadByte(1), 255);
  EXPECT_EQ(fileReadByte(1), 0x41);
  EXPECT_EQ(fileEof(1), 1);
  EXPECT_EQ(fileReadByte(1), -1);
  // Seeking also has to undo the end-of-file state left by the failed read, or the next byte could
  // not be read.
  EXPECT_EQ(fileSeek(1, 1), 0);
  EXPECT_EQ(fileReadByte(1), 0);
  // Position 1 is the first byte, so 0 would lie before the file. The call fails by its result
  // alone, without a report.
  EXPECT_EQ(fileSeek(1, 0), -1);
  EXPECT_EQ(fileSeek(1, 3), 0);
  EXPECT_EQ(fileReadByte(1), 0x41);
  EXPECT_TRUE(got().empty());
}

TEST_F(Files, EmptyFile) {
  writeFile("empty.txt", "");
  ASSERT_EQ(fileOpen("empty.txt", 0, 1), 0);
  // The end is detected before any read has failed, so a loop that tests fileEof first never runs
  // on an empty file.
  EXPECT_EQ(fileEof(1), 1);
  EXPECT_EQ(fileReadByte(1), -1);
  EXPECT_EQ(fileSize(1), 0);
  EXPECT_EQ(lineOf(1), "");
}

TEST_F(Files, LongLinesComeInPieces) {
  std::string line(2000, 'x');
  line[0] = 'A';
  // 'B' is the last character of the first piece and 'C' the first of the second, so a character
  // lost or doubled at the cut shows up.
  line[1021] = 'B';
  line[1022] = 'C';
  writeFile("long.txt", line + "\nshort\n");
  ASSERT_EQ(fileOpen("long.txt", 0, 1), 0);
  std::string first = lineOf(1), second = lineOf(1);
  // A call returns at most 1022 characters, leaving 2000 - 1022 = 978 for the next one. Nothing in
  // the result tells the caller that a line was cut.
  EXPECT_EQ(first.size(), 1022u);
  EXPECT_EQ(second.size(), 978u);
  EXPECT_EQ(first + second, line);
  EXPECT_EQ(second[0], 'C');
  // The line feed of the long line went with its second piece, so no empty line comes in between.
  EXPECT_EQ(lineOf(1), "short");
}

TEST_F(Files, ExistsIsForFilesOnly) {
  writeFile("here.txt", "");
  ASSERT_EQ(mkdir("sub", 0755), 0);
  EXPECT_EQ(FileExists("here.txt"), 1);
  EXPECT_EQ(FileExists("sub"), 0);
  EXPECT_EQ(FileExists("gone.txt"), 0);
  EXPECT_EQ(FileExists(""), 0);
}

TEST_F(Files, AwkwardNamesAreJustNames) {
  // Quotes, spaces, substitutions and a leading hyphen: a shell would interpret most of these, and
  // a program could take "-rf" for options. The names must reach the file operations unchanged.
  const char *names[] = {"it's.txt",  "a\"b.txt", "$HOME.txt",  "x; touch pwned",
                         "two words", "-rf",      "back`tick`", "$(touch pwned2)"};
  for (const char *name : names) {
    // Each file contains its own name, so reading it back shows which file arrived.
    writeFile(name, name);
    std::string copy = std::string(name) + ".copy";
    EXPECT_EQ(filecopy(name, copy.c_str()), 0) << name;
    EXPECT_EQ(readFile(copy), name);
    std::string moved = std::string("moved ") + name;
    EXPECT_EQ(filemove(copy.c_str(), moved.c_str()), 0) << name;
    EXPECT_EQ(readFile(copy), "<missing>");
    EXPECT_EQ(readFile(moved), name);
    // From the second pass on, -renamed already exists with the previous name as its text, so this
    // also checks that a rename replaces its target.
    EXPECT_EQ(filerename(moved.c_str(), "-renamed"), 0);
    EXPECT_EQ(readFile("-renamed"), name);
  }
  // These files would exist if a shell had run the touch commands inside the names.
  EXPECT_EQ(readFile("pwned"), "<missing>");
  EXPECT_EQ(readFile("pwned2"), "<missing>");
  EXPECT_EQ(FileExists("pwned"), 0);
}

TEST_F(Files, CopyIsRecursiveAndMoveReplaces) {
  ASSERT_EQ(mkdir("tree", 0755), 0);
  ASSERT_EQ(mkdir("tree/inner", 0755), 0);
  writeFile("tree/inner/leaf.txt", "leaf");
  // The target does not exist yet, so it becomes the copy of tree itself and the leaf is at
  // copy/inner, not copy/tree/inner.
  EXPECT_EQ(filecopy("tree", "copy"), 0);
  EXPECT_EQ(readFile("copy/inner/leaf.txt"), "leaf");
  writeFile("old.txt", "old");
  writeFile("new.txt", "new");
  EXPECT_EQ(filemove("new.txt", "old.txt"), 0);
  EXPECT_EQ(readFile("old.txt"), "new");
  // A failing copy is a non-zero status, not -1.
  int status = filecopy("nothing-here", "dest");
  EXPECT_NE(status, 0);
  // -1 is kept for a program that could not be started, as the last test of this file shows.
  EXPECT_NE(status, -1);
}

namespace {

class FileBuiltins : public callhelp::BuiltinTest {};

}  // namespace

// A copy or move program that cannot be started is the one failure the
// wrappers report: "file Error \n" with the operation's own description.
TEST_F(FileBuiltins, ProgramThatCannotStartIsReported) {
  const char *oldPath = getenv("PATH");
  // Copied at once, because setenv may invalidate the pointer getenv returned.
  std::string saved = oldPath ? oldPath : "";
  struct Case {
    const char *name;
    const char *description;
  } cases[] = {{"filecopy", "file copy error"},
               {"filemove", "file move error"},
               {"rename", "file rename error"},
               {"filerename", "file rename error"}};
  for (const Case &c : cases) {
    resetErrors();
    // The search path holds no programs during the call, so the copy or move program cannot be
    // found. It is put back before the checks.
    setenv("PATH", "/nonexistent-omb-dir", 1);
    testing::internal::CaptureStderr();
    Number result = callhelp::number(c.name, {"a", "b"});
    std::string err = testing::internal::GetCapturedStderr();
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(result, -1) << c.name;
    EXPECT_NE(err.find("file Error \n"), std::string::npos) << err;
    EXPECT_EQ(error_type, 1);
    EXPECT_STREQ(error_description, c.description);
  }
  // A program that runs and fails gives its status without a report.
  resetErrors();
  testing::internal::CaptureStderr();
  // The program starts and then fails on the missing source, so its positive exit status is passed
  // on and error_type stays 0.
  Number status = callhelp::number("filecopy", {"/nonexistent-omb-source", "/tmp/omb-never"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_GT(status, 0);
  EXPECT_EQ(err.find("file Error"), std::string::npos) << err;
  EXPECT_EQ(error_type, 0);
}
