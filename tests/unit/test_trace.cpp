// The line reader: line-end forms, the "#" first line, the split of long
// lines, bytes above 127, the include stack and its limits, line records,
// zip includes through a private directory, and bound-program tags.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "error.h"
#include "trace.h"
#include "unzip.h"

namespace {

// The text is copied out of the record, so lists gathered before a resetSource can still be
// compared after it.
struct Line {
  int fileNum;
  int lineNum;
  std::string text;
};

// The reader keeps its state in globals, so each test resets them before and after itself. It runs
// inside a fresh directory of its own, which lets tests use bare file names.
class Reader : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X's in place, so this must be a writable array.
  char dir[64] = "/tmp/ombtraceXXXXXX";
  char old[4096] = {0};
  void SetUp() override {
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    nodebug = 1;
    resetErrors();
    resetSource();
  }
  void TearDown() override {
    resetSource();
    resetErrors();
    // The process has to leave the directory before it is removed, and later tests expect the old
    // one.
    EXPECT_EQ(chdir(old), 0);
    std::string cmd = std::string("rm -rf ") + dir;
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  }
  static void write(const char *name, const std::string &bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Every character up to the end of input.
  static std::string readAll() {
    std::string text;
    // The value stays an int until it has been compared: byte 255 held in a signed char would
    // equal -1 and end the loop early.
    for (int c; (c = getChar()) != -1;) text += (char)c;
    return text;
  }
  // Characters up to and including the next line feed.
  static std::string readLineOut() {
    std::string text;
    for (int c; (c = getChar()) != -1;) {
      text += (char)c;
      if (c == '\n') break;
    }
    return text;
  }
  // Ids run from 0 to sourceLineCounter - 1 in reading order. An id without a record fails the
  // test but does not stop the walk.
  static std::vector<Line> records() {
    std::vector<Line> all;
    for (int id = 0; id < sourceLineCounter; id++) {
      SourceCode *r = eFindSource(id);
      EXPECT_NE(r, nullptr) << id;
      if (r) all.push_back({r->fileNum, r->lineNum, r->text});
    }
    return all;
  }
  template <class F>
  static std::string stderrOf(F f) {
    testing::internal::CaptureStderr();
    f();
    fflush(stderr);
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(Reader, LineEndFormsReadAlike) {
  write("lf.ombsrc", "print 1\n\nprint 2\n");
  write("crlf.ombsrc", "print 1\r\n\r\nprint 2\r\n");
  write("lfcr.ombsrc", "print 1\n\r\n\rprint 2\n\r");
  std::vector<std::string> texts;
  std::vector<std::vector<Line>> recs;
  for (const char *name : {"lf.ombsrc", "crlf.ombsrc", "lfcr.ombsrc"}) {
    // Starting afresh makes records() return this file's lines alone, with ids from 0 again.
    resetSource();
    ASSERT_EQ(pushIncludeFile(name, 0), 1);
    texts.push_back(readAll());
    recs.push_back(records());
  }
  EXPECT_EQ(texts[0], "print 1\n\nprint 2\n");
  for (int i = 1; i < 3; i++) {
    EXPECT_EQ(texts[i], texts[0]) << i;
    ASSERT_EQ(recs[i].size(), 3u) << i;
    for (size_t k = 0; k < 3; k++) {
      EXPECT_EQ(recs[i][k].text, recs[0][k].text);
      EXPECT_EQ(recs[i][k].lineNum, (int)k + 1);
    }
  }
}

// The bare "print 2" gains a line feed, while the final "x", one character long, comes back as it
// is.
TEST_F(Reader, LastLineGetsALineFeedUnlessSingleCharacter) {
  write("a.ombsrc", "print 1\nprint 2");
  ASSERT_EQ(pushIncludeFile("a.ombsrc", 0), 1);
  EXPECT_EQ(readAll(), "print 1\nprint 2\n");
  resetSource();
  write("b.ombsrc", "print 1\nx");
  ASSERT_EQ(pushIncludeFile("b.ombsrc", 0), 1);
  EXPECT_EQ(readAll(), "print 1\nx");
  resetSource();
  // A lone carriage return at the end stays as it is.
  write("c.ombsrc", "ab\r");
  ASSERT_EQ(pushIncludeFile("c.ombsrc", 0), 1);
  EXPECT_EQ(readAll(), "ab\r");
}

// fixEol works in place on the global lineBuffer, so no file is needed. A pair in either order
// shrinks to one line feed ("ab\r\n" goes from four characters to three), and the empty string
// stays empty.
TEST_F(Reader, FixEolOnTheBuffer) {
  const struct {
    const char *in, *out;
  } cases[] = {{"ab\r\n", "ab\n"}, {"ab\n\r", "ab\n"}, {"ab", "ab\n"},
               {"ab\n", "ab\n"},   {"ab\r", "ab\r"},   {"a", "a"},
               {"\n", "\n"},       {"\r\n", "\n"},     {"", ""}};
  for (const auto &c : cases) {
    strcpy(lineBuffer, c.in);
    fixEol();
    EXPECT_STREQ(lineBuffer, c.out) << c.in;
  }
}

TEST_F(Reader, HashFirstLineIsSkippedButCounted) {
  write("main.ombsrc", "#!/usr/bin/ombrun\nprint 1\n#not skipped\n");
  ASSERT_EQ(pushIncludeFile("main.ombsrc", 0), 1);
  EXPECT_EQ(readAll(), "print 1\n#not skipped\n");
  std::vector<Line> r = records();
  ASSERT_EQ(r.size(), 3u);
  // The skipped line never comes out of getChar but still gets a record, so "print 1" keeps number
  // 2, its true place in the file.
  EXPECT_EQ(r[0].text, "#!/usr/bin/ombrun\n");
  EXPECT_EQ(r[0].lineNum, 1);
  EXPECT_EQ(r[1].lineNum, 2);
}

TEST_F(Reader, LongLineIsSplitAt1021Characters) {
  std::string line(1500, 'a');
  // The running alphabet makes a character lost or doubled at the split visible; equal letters
  // would hide which one it was.
  for (size_t i = 0; i < line.size(); i++) line[i] = (char)('a' + i % 26);
  write("long.ombsrc", line + "\nend\n");
  ASSERT_EQ(pushIncludeFile("long.ombsrc", 0), 1);
  EXPECT_EQ(readAll(), line.substr(0, 1021) + "\n" + line.substr(1021) + "\nend\n");
  std::vector<Line> r = records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].text, line.substr(0, 1021) + "\n");
  EXPECT_EQ(r[1].text, line.substr(1021) + "\n");
  EXPECT_EQ(r[1].text.size(), 480u);
  EXPECT_EQ(r[1].lineNum, 2);
  EXPECT_EQ(r[2].lineNum, 3);
}

TEST_F(Reader, VeryLongCrLfLinesNeverOverrunTheBuffer) {
  std::string text;
  // Lengths just around the 1021 limit make the two line-end characters fall before, on and after
  // the split, and 5000 needs several splits. Wherever the cut lands, no carriage return may
  // survive and no record may exceed 1021 characters plus a line feed.
  for (int n : {1019, 1020, 1021, 1022, 1023, 5000})
    text += std::string((size_t)n, 'z') + "\r\n" + std::string((size_t)n, 'y') + "\n\r";
  write("edge.ombsrc", text);
  ASSERT_EQ(pushIncludeFile("edge.ombsrc", 0), 1);
  std::string all = readAll();
  EXPECT_EQ(all.find('\r'), std::string::npos);
  for (const Line &l : records()) EXPECT_LE(l.text.size(), 1022u);
}

TEST_F(Reader, HighBytesAreOrdinaryCharacters) {
  write("hi.ombsrc", std::string("a$ = \"\xff\x80\"\n"));
  ASSERT_EQ(pushIncludeFile("hi.ombsrc", 0), 1);
  std::vector<int> got;
  for (int c; (c = getChar()) != -1;) got.push_back(c);
  ASSERT_EQ(got.size(), 10u);
  // Byte 255 must arrive as 255, since -1 is kept for the end of input.
  EXPECT_EQ(got[6], 255);
  EXPECT_EQ(got[7], 128);
  EXPECT_EQ(getChar(), -1);  // stays at the end
  EXPECT_EQ(eofFlag, 1);
}

TEST_F(Reader, UngetCharGivesTheSameCharacterAgain) {
  write("u.ombsrc", "ab\ncd\n");
  ASSERT_EQ(pushIncludeFile("u.ombsrc", 0), 1);
  EXPECT_EQ(getChar(), 'a');
  ungetChar();
  EXPECT_EQ(getChar(), 'a');
  EXPECT_EQ(getChar(), 'b');
  ungetChar();
  EXPECT_EQ(getChar(), 'b');
  EXPECT_EQ(getChar(), '\n');
  EXPECT_EQ(getChar(), 'c');
  // The second line has been entered by reading 'c', so the number has moved from 1 to 2.
  EXPECT_EQ(lineNum, 2);
}

TEST_F(Reader, NestedIncludesKeepTheirNumbering) {
  write("a.ombsrc", "a1\na2 : include\na3\n");
  write("b.ombsrc", "b1\nb2\n");
  write("c.ombsrc", "c1\n");
  ASSERT_EQ(pushIncludeFile("a.ombsrc", 0), 1);
  EXPECT_EQ(readLineOut(), "a1\n");
  // The include is met in the middle of line 2: the rest of it comes first.
  for (int i = 0; i < 3; i++) getChar();
  ASSERT_EQ(pushIncludeFile("b.ombsrc", 0), 1);
  EXPECT_EQ(readLineOut(), ": include\n");
  EXPECT_EQ(readLineOut(), "b1\n");
  ASSERT_EQ(pushIncludeFile("c.ombsrc", 0), 1);
  // Ended files fall back to the one that included them: c ends after "c1", b goes on with "b2",
  // then a with "a3".
  EXPECT_EQ(readAll(), "c1\nb2\na3\n");
  std::vector<Line> r = records();
  std::vector<std::vector<int>> expected = {{0, 1}, {0, 2}, {1, 1}, {2, 1}, {1, 2}, {0, 3}};
  ASSERT_EQ(r.size(), expected.size());
  for (size_t i = 0; i < r.size(); i++) {
    EXPECT_EQ(r[i].fileNum, expected[i][0]) << i;
    EXPECT_EQ(r[i].lineNum, expected[i][1]) << i;
  }
  EXPECT_STREQ(includeList[1], "b.ombsrc");
  EXPECT_EQ(includeTos, -1);
  // Six records have ids 0 to 5, so this is the last line read.
  EXPECT_EQ(parseLineId, 5);
}

TEST_F(Reader, IncludeStackDepthIsSixteen) {
  for (int i = 0; i < 17; i++) write(("d" + std::to_string(i)).c_str(), "x = 1\n");
  for (int i = 0; i < 16; i++)
    ASSERT_EQ(pushIncludeFile(("d" + std::to_string(i)).c_str(), 0), 1) << i;
  int result = 1;
  std::string err = stderrOf([&] { result = pushIncludeFile("d16", 0); });
  EXPECT_EQ(result, 0);
  EXPECT_NE(err.find("Can't include d16, include stack depth of 16 exceeded"), std::string::npos)
      << err;
  // Sixteen open files occupy places 0 to 15. The refused one takes neither a place on the stack
  // nor a number in the count.
  EXPECT_EQ(includeTos, 15);
  EXPECT_EQ(includeCount, 16);  // nothing changed
  std::string all;
  for (int i = 0; i < 16; i++) all += "x = 1\n";
  EXPECT_EQ(readAll(), all);
}

TEST_F(Reader, AtMostThirtyTwoFilesPerRun) {
  write("f", "x\n");
  for (int i = 0; i < 32; i++) {
    ASSERT_EQ(pushIncludeFile("f", 0), 1) << i;
    // Reading to the end takes the file off the stack, so the depth limit of 16 is not met and the
    // total count is what stops the 33rd push. The same name counts again each time.
    readAll();
    eofFlag = 0;  // each file is read to its end before the next is pushed
  }
  int result = 1;
  std::string err = stderrOf([&] { result = pushIncludeFile("f", 0); });
  EXPECT_EQ(result, 0);
  EXPECT_NE(err.find("Can't include f, maximum number of include files is 32"), std::string::npos)
      << err;
  EXPECT_EQ(includeCount, 32);
}

TEST_F(Reader, MissingFileIsReportedAndStaysRecorded) {
  write("main.ombsrc", "m1\nm2\n");
  ASSERT_EQ(pushIncludeFile("main.ombsrc", 0), 1);
  EXPECT_EQ(readLineOut(), "m1\n");
  int result = 1;
  std::string err = stderrOf([&] { result = pushIncludeFile("gone.ombsrc", 0); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(err, "\nInitialization error\nUnable to open file gone.ombsrc\n");
  // Unlike a push refused for depth, a file that cannot be opened uses up a number and keeps its
  // name in the list. Lines read afterwards still carry number 0, that of the main file.
  EXPECT_EQ(includeCount, 2);
  EXPECT_STREQ(includeList[1], "gone.ombsrc");
  EXPECT_EQ(readAll(), "m2\n");  // reading goes on in the current file
  EXPECT_EQ(records().back().fileNum, 0);
}

TEST_F(Reader, FindSourceByIdFromAnyRecord) {
  int a = eAddSourceCode(3, 7, "first\n");
  // The filler puts 3000 records between the two ends, and the lookups go to the first, then the
  // last. Ids just outside the range give null.
  for (int i = 0; i < 3000; i++) eAddSourceCode(0, i + 1, "filler\n");
  int b = eAddSourceCode(4, 9, "last\n");
  ASSERT_NE(eFindSource(a), nullptr);
  EXPECT_STREQ(eFindSource(a)->text, "first\n");
  EXPECT_EQ(eFindSource(a)->fileNum, 3);
  EXPECT_EQ(eFindSource(a)->lineNum, 7);
  EXPECT_EQ(eFindSource(b)->prior->id, b - 1);
  EXPECT_EQ(lastSourceLink, eFindSource(b));
  EXPECT_EQ(eFindSource(b + 1), nullptr);
  EXPECT_EQ(eFindSource(-1), nullptr);
}

TEST_F(Reader, OffsetStartsReadingThere) {
  std::string image(4096, '\0');
  for (size_t i = 0; i < image.size(); i++) image[i] = (char)(i * 7);
  // The eight digits of the tag tell where the program starts, here right after the 4096 image
  // bytes. The tag line itself is read as ordinary source.
  write("game", image + "print 42\n//00004096   bind\n");
  testing::internal::CaptureStdout();
  long offset = findBind("game");
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tagoffset:4096\n");
  ASSERT_EQ(offset, 4096);
  ASSERT_EQ(pushIncludeFile("game", (int)offset), 1);
  EXPECT_EQ(readAll(), "print 42\n//00004096   bind\n");
  EXPECT_EQ(records()[0].lineNum, 1);
}

TEST_F(Reader, UntaggedFilesAreNotBound) {
  write("plain", std::string(100, 'x') + "no tag at all here\n");
  write("short", "bind");
  // A well-formed tag followed by 40 more bytes does not count.
  write("early", "//00000100   bind\n" + std::string(40, 'p'));
  testing::internal::CaptureStdout();
  EXPECT_EQ(findBind("plain"), 0);
  EXPECT_EQ(findBind("short"), 0);
  EXPECT_EQ(findBind("early"), 0);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Reader, MissingExecutableCountsAsUntagged) {
  long offset = -1;
  std::string err = stderrOf([&] { offset = findBind("no-such-runtime"); });
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(err, "\nInitialization error\nCan't open file no-such-runtime");
}

// EXPECT_EXIT runs the call in a child process, so its exit with code 2 does not end the test run.
// Digits that cannot be read and digits of zero are both reported as 0, the value findBind returns
// for an untagged file.
TEST_F(Reader, CorruptTagEndsTheProcess) {
  write("broken", std::string(64, 'x') + "//xxxxxxxx   bind\n");
  EXPECT_EXIT(findBind("broken"), testing::ExitedWithCode(2), "Tag in broken is corrupt 0");
  write("zero", std::string(64, 'x') + "//00000000   bind\n");
  EXPECT_EXIT(findBind("zero"), testing::ExitedWithCode(2), "Tag in zero is corrupt 0");
}

// The archives and the temporary directory lie inside the directory of Reader, whose TearDown
// removes them all. TMPDIR points to a directory that starts empty, so any entry found there later
// was left by the unpacking.
class ZipInclude : public Reader {
 protected:
  std::string zipDir;
  void SetUp() override {
    Reader::SetUp();
    zipDir = std::string(dir) + "/zips";
    std::string cmd = std::string(OMB_PYTHON " ") + OMB_TEST_FIXTURES + "/make_zips.py " + zipDir;
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
    tmp = std::string(dir) + "/tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    setenv("TMPDIR", tmp.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    Reader::TearDown();
  }
  std::string tmp;
  // Gives -1 when the directory cannot be opened, so an expected 0 also shows that the directory
  // itself still exists.
  int entriesIn(const std::string &path) {
    DIR *d = opendir(path.c_str());
    if (!d) return -1;
    int n = 0;
    while (dirent *e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) n++;
    closedir(d);
    return n;
  }
};

TEST_F(ZipInclude, MemberIsReadThenItsCopyIsGone) {
  write("main.ombsrc", "m1\nm2\n");
  ASSERT_EQ(pushIncludeFile("main.ombsrc", 0), 1);
  EXPECT_EQ(readLineOut(), "m1\n");
  testing::internal::CaptureStdout();
  int result = pushZipIncludeFile((zipDir + "/include.zip").c_str(), "inc.ombsrc", 0);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(result, 1);
  EXPECT_EQ(entriesIn(tmp), 0);  // private directory removed at once
  // The recorded name is built from "/tmp/" and the member, not from the place in TMPDIR where the
  // copy was made.
  EXPECT_STREQ(includeList[1], "/tmp/inc.ombsrc");
  // The text still comes out although its directory is already gone, and then the main file goes
  // on after "m1".
  EXPECT_EQ(readAll(), "print 1\nprint 2\nm2\n");
  std::vector<Line> r = records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].fileNum, 1);
  EXPECT_EQ(r[2].lineNum, 2);
}

TEST_F(ZipInclude, MemberInADirectory) {
  testing::internal::CaptureStdout();
  int result = pushZipIncludeFile((zipDir + "/include.zip").c_str(), "sub/deep.ombsrc", 0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(result, 1);
  EXPECT_EQ(readAll(), "print 3\n");
  EXPECT_EQ(entriesIn(tmp), 0);
}

// A missing member, a name that climbs out with "..", and a missing archive each return 0. Unlike
// a plain file that cannot be opened, they leave includeCount unchanged.
TEST_F(ZipInclude, FailuresLeaveNothingBehind) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(pushZipIncludeFile((zipDir + "/include.zip").c_str(), "none.ombsrc", 0), 0);
  EXPECT_EQ(pushZipIncludeFile((zipDir + "/include.zip").c_str(), "../inc.ombsrc", 0), 0);
  EXPECT_EQ(pushZipIncludeFile((zipDir + "/nothere.zip").c_str(), "inc.ombsrc", 0), 0);
  fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("VODizadad error: file not found  none.ombsrc\n"), std::string::npos) << out;
  EXPECT_EQ(entriesIn(tmp), 0);
  EXPECT_EQ(includeCount, 0);
  EXPECT_EQ(includeTos, -1);
}

}  // namespace
