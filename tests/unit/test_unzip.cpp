// The zip reader on archives written by Python's zipfile and the zip tool:
// look-up by path and file name in any case, stored and deflated members,
// the reader's exact messages, damaged archives, and extraction to files.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "unzip.h"

namespace {

// Each suite's SetUpTestSuite stores its own directory here. UnzipFile inherits that static
// function, so it runs again for that suite and replaces the name.
std::string zipDir;  // archives made by the generator script

// Binary mode keeps every byte as stored, so the result can be compared with extracted data. A
// file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string &name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string zipPath(const char *name) { return zipDir + "/" + name; }

class Unzip : public ::testing::Test {
 protected:
  // Runs once for a suite, because its tests only read these archives. mkdtemp writes the final
  // name over the X's, so the pattern has to be a writable array and not a string literal.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/omb-unzip-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    zipDir = pattern;
    std::string cmd = std::string(OMB_PYTHON " ") + OMB_TEST_FIXTURES + "/make_zips.py " + zipDir;
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
  }
  static void TearDownTestSuite() {
    std::string cmd = "rm -rf " + zipDir;
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  }
  // Runs before each test. A derived fixture that overrides SetUp has to call this one to keep the
  // reset.
  void SetUp() override { unzip_reset(); }

  // Reads a member, capturing what the reader prints.
  int load(const char *archive, const char *member, std::string *data, std::string *out) {
    // Null and -7 are marker values: on failure the reader must leave both as they are, which the
    // else branch below checks.
    unsigned char *buf = nullptr;
    long length = -7;
    testing::internal::CaptureStdout();
    int rc = load_zipped_file(zipPath(archive).c_str(), member, &buf, &length);
    // The reader's text may still sit in the stdio buffer, so it is pushed out before the capture
    // ends.
    fflush(stdout);
    *out = testing::internal::GetCapturedStdout();
    if (rc == 0) {
      // On success the buffer belongs to the caller and is released with free. Assigning by length
      // keeps zero bytes inside the data. On failure *data keeps what an earlier call put there.
      data->assign((const char *)buf, (size_t)length);
      free(buf);
    } else {
      EXPECT_EQ(buf, nullptr);  // untouched on failure
      EXPECT_EQ(length, -7);
    }
    return rc;
  }
};

// A request matches either the whole path or the part after the last slash, whatever its case.
// "fx/ship.png" is a tail of "gfx/ship.png" but does not start at a slash, so it must fail.
TEST_F(Unzip, FindsMembersByPathOrNameInAnyCase) {
  std::string data, out;
  std::string expected;
  // 50 times 11 characters gives 550 bytes, the size that the directory test for extraction
  // expects as well.
  for (int i = 0; i < 50; i++) expected += "ship bytes ";
  for (const char *request : {"ship.png", "SHIP.PNG", "gfx/ship.png", "Gfx/Ship.png"}) {
    EXPECT_EQ(load("basic.zip", request, &data, &out), 0) << request;
    EXPECT_EQ(data, expected) << request;
    EXPECT_EQ(out, "") << request;
  }
  EXPECT_EQ(load("basic.zip", "fx/ship.png", &data, &out), -1);
  // The message shows the request in upper case, while the archive path stays as the caller wrote
  // it.
  EXPECT_EQ(out, "Could not find FX/SHIP.PNG in zipfile " + zipPath("basic.zip") + "\n");
}

TEST_F(Unzip, StoredAndDeflatedMembersComeBackExactly) {
  std::string data, out;
  ASSERT_EQ(load("basic.zip", "readme.txt", &data, &out), 0);
  EXPECT_EQ(data, "stored text\n");
  ASSERT_EQ(load("basic.zip", "big.bin", &data, &out), 0);
  // The generator leaves the same bytes next to the archive, so the inflated member is checked
  // against its source.
  EXPECT_EQ(data, readFile(zipDir + "/big.bin"));
  // An empty member counts as found: the result is 0 with length 0, not a failure.
  ASSERT_EQ(load("basic.zip", "empty.txt", &data, &out), 0);
  EXPECT_EQ(data, "");
  // This name has 58 characters, so it shows that long names are neither cut nor skipped.
  ASSERT_EQ(
      load("basic.zip", "a_member_name_that_is_far_longer_than_thirty_one_bytes.txt", &data, &out),
      0);
  EXPECT_EQ(data, "long\n");
}

// Two members share the file name x.txt. The bare name stops at the first one in the directory,
// and only a request with the path reaches the second.
TEST_F(Unzip, FileNameAloneTakesTheFirstInDirectoryOrder) {
  std::string data, out;
  ASSERT_EQ(load("basic.zip", "x.txt", &data, &out), 0);
  EXPECT_EQ(data, "first x\n");
  ASSERT_EQ(load("basic.zip", "b/x.txt", &data, &out), 0);
  EXPECT_EQ(data, "second x\n");
}

// A directory entry's name ends in a slash and has no data, so the full "gfx/" succeeds with zero
// bytes. Without the slash there is nothing to match.
TEST_F(Unzip, DirectoryEntriesOnlyByFullPath) {
  std::string data, out;
  EXPECT_EQ(load("basic.zip", "gfx/", &data, &out), 0);
  EXPECT_EQ(data, "");
  EXPECT_EQ(load("basic.zip", "GFX", &data, &out), -1);
}

// A high-numbered name is looked up first and number 0 after it, so the second search has to begin
// again from the start of the directory.
TEST_F(Unzip, DirectoryLongerThanOneBlockIsWalkedToTheEnd) {
  std::string data, out;
  ASSERT_EQ(load("many.zip", "member_with_a_long_name_299.txt", &data, &out), 0);
  EXPECT_EQ(data, "member 299\n");
  ASSERT_EQ(load("many.zip", "dir_000/member_with_a_long_name_000.txt", &data, &out), 0);
  EXPECT_EQ(data, "member 0\n");
}

// The end record is 22 bytes plus the comment that follows it, so a comment of 4074 bytes just
// fills the 4096-byte tail. When the record is not found the result is 1, not the -1 of a missing
// member.
TEST_F(Unzip, CommentThatFitsTheTailIsRead) {
  std::string data, out;
  ASSERT_EQ(load("comment.zip", "c.txt", &data, &out), 0);
  EXPECT_EQ(data, "commented\n");
  // One byte more and the record no longer lies in the last 4096 bytes.
  EXPECT_EQ(load("longcomment.zip", "c.txt", &data, &out), 1);
}

TEST_F(Unzip, NotAZipArchive) {
  std::string data, out;
  EXPECT_EQ(load("notzip.txt", "a.txt", &data, &out), 1);
  // The two messages come from successive steps and neither ends in a newline, so they are
  // expected as one unbroken text.
  EXPECT_EQ(out,
            "Error in zipfile: couldn't find 'end of central dir' signature"
            "Error reading 'end of central directory'");
}

// The result is -1, the same as for a member that is not there; only the printed text tells the
// two cases apart.
TEST_F(Unzip, MissingArchive) {
  std::string data, out;
  EXPECT_EQ(load("nothere.zip", "a.txt", &data, &out), -1);
  EXPECT_EQ(out, "Could not open zipfile " + zipPath("nothere.zip") + "\n");
}

// An archive without members is refused with the message about disks rather than reported as
// lacking a.txt. The test pins this answer, including the missing newline.
TEST_F(Unzip, EmptyArchiveReadsAsSpanningDisks) {
  std::string data, out;
  EXPECT_EQ(load("empty.zip", "a.txt", &data, &out), -1);
  EXPECT_EQ(out, "Unsupported zipfile: zipfile cannot span disks");
}

// The member's name matches, but its method is refused, so the search goes on and ends as not
// found. That is why a third message follows the two about the method. The method is printed as
// four hex digits: $0063 is 99.
TEST_F(Unzip, UnknownMethodIsReportedAndSkipped) {
  std::string data, out;
  EXPECT_EQ(load("method.zip", "one.txt", &data, &out), -1);
  EXPECT_EQ(out,
            "Error in zipfile: compression method for file ONE.TXT unsupported.\n"
            "Method: $0063  must be $0000 (Stored) or $0008 (Deflated)\n"
            "Could not find ONE.TXT in zipfile " +
                zipPath("method.zip") + "\n");
}

// Both checks run and both report, method first. $2e is 46, above the limit $14, which is 20, so
// the version fails even though the method has already been refused.
TEST_F(Unzip, NewerMethodAlsoNeedsNewerVersion) {
  std::string data, out;
  EXPECT_EQ(load("bzip2.zip", "packed.txt", &data, &out), -1);
  EXPECT_EQ(out,
            "Error in zipfile: compression method for file PACKED.TXT unsupported.\n"
            "Method: $000c  must be $0000 (Stored) or $0008 (Deflated)\n"
            "Error in zipfile: version for file PACKED.TXT too new.\n"
            "Version: $2e must be $14 or less\n"
            "Could not find PACKED.TXT in zipfile " +
                zipPath("bzip2.zip") + "\n");
}

TEST_F(Unzip, MemberOnAnotherDisk) {
  std::string data, out;
  EXPECT_EQ(load("spanned.zip", "one.txt", &data, &out), -1);
  // The disk message has no newline, so the not-found message follows on the same line. The
  // wording differs from the empty archive's, because here a single member is refused and not the
  // whole file.
  EXPECT_EQ(out, "Error in zipfile: zipfile cannot span disksCould not find ONE.TXT in zipfile " +
                     zipPath("spanned.zip") + "\n");
}

// The member is found and reading it fails, so no not-found message follows. The codes have the
// values zlib uses: -3 for bad data and -5 for input that runs out.
TEST_F(Unzip, DamagedMembersFailWithTheInflaterCode) {
  std::string data, out;
  EXPECT_EQ(load("baddata.zip", "one.txt", &data, &out), -1);
  EXPECT_EQ(out, "Error inflating compressed file: -3");
  // A stream that ends before the declared size is damaged too.
  EXPECT_EQ(load("longsize.zip", "one.txt", &data, &out), -1);
  EXPECT_EQ(out, "Error inflating compressed file: -5");
  // A size no stream of that length can reach is refused before allocating.
  EXPECT_EQ(load("hugesize.zip", "one.txt", &data, &out), -1);
  EXPECT_EQ(out, "Error inflating compressed file: -3");
}

// The declared size 2147483632 is 2^31 - 16, which still fits a signed 32-bit number. The read
// comes up short and both messages appear, with no newline after the second.
TEST_F(Unzip, MemberLongerThanTheArchive) {
  std::string data, out;
  EXPECT_EQ(load("pastend.zip", "one.txt", &data, &out), -1);
  EXPECT_EQ(out,
            "Error in zipfile: couldn't read 2147483632 bytes of compressed data\n"
            "Could not create input buffer");
}

TEST_F(Unzip, ArchiveMadeByTheZipTool) {
  if (system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip tool not installed";
  std::string tree = zipDir + "/tree";
  // The first zip call packs the tree, and the second, with -0, replaces s.txt by a stored copy,
  // so one archive holds both kinds. A pipeline's status is that of its last command, so yes being
  // cut off by head does not break the && chain.
  std::string cmd = "mkdir -p " + tree + "/levels/one && printf 'stored' > " + tree +
                    "/s.txt && yes 'deflate me' | head -n 500 > " + tree +
                    "/levels/one/Deep.TXT && cd " + tree + " && zip -q -r ../tool.zip . && cd " +
                    tree + " && zip -q -0 ../tool.zip s.txt";
  ASSERT_EQ(system(cmd.c_str()), 0);
  std::string data, out;
  ASSERT_EQ(load("tool.zip", "deep.txt", &data, &out), 0) << out;
  EXPECT_EQ(data, readFile(tree + "/levels/one/Deep.TXT"));
  ASSERT_EQ(load("tool.zip", "levels/one/deep.txt", &data, &out), 0) << out;
  ASSERT_EQ(load("tool.zip", "S.TXT", &data, &out), 0) << out;
  EXPECT_EQ(data, "stored");
  // zip -r also adds entries for the directories, and these answer to their full path with the
  // slash.
  EXPECT_EQ(load("tool.zip", "levels/", &data, &out), 0) << out;
}

// Adds an empty output directory for each test to the shared archives, so files and links planted
// by one test are not seen by the next.
class UnzipFile : public Unzip {
 protected:
  std::string target;
  void SetUp() override {
    Unzip::SetUp();
    char pattern[] = "/tmp/omb-unzip-out-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    target = pattern;
  }
  void TearDown() override {
    // rm -rf removes a planted link itself and not what it points to.
    std::string cmd = "rm -rf " + target;
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  }
  int extract(const char *archive, const char *member, std::string *out) {
    testing::internal::CaptureStdout();
    int rc = file_unzip(zipPath(archive).c_str(), member, target.c_str());
    fflush(stdout);
    *out = testing::internal::GetCapturedStdout();
    return rc;
  }
};

// The output file takes the spelling of the request. On a file system that tells case apart,
// README.TXT can be read back only if the request named the file.
TEST_F(UnzipFile, WritesTheMemberUnderTheRequestedName) {
  std::string out;
  ASSERT_EQ(extract("basic.zip", "README.TXT", &out), 0);
  EXPECT_EQ(readFile(target + "/README.TXT"), "stored text\n");
  ASSERT_EQ(extract("basic.zip", "big.bin", &out), 0);
  EXPECT_EQ(readFile(target + "/big.bin"), readFile(zipDir + "/big.bin"));
}

// The target starts empty, so gfx can only exist afterwards if the extraction made it.
TEST_F(UnzipFile, CreatesTheDirectoriesOfTheName) {
  std::string out;
  ASSERT_EQ(extract("basic.zip", "gfx/ship.png", &out), 0);
  struct stat st;
  ASSERT_EQ(stat((target + "/gfx").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(readFile(target + "/gfx/ship.png").size(), 550u);
}

TEST_F(UnzipFile, MissingMemberPrintsNotFound) {
  std::string out;
  EXPECT_EQ(extract("basic.zip", "nothing.txt", &out), -1);
  // The reader reports the name in upper case first; the extraction then adds its own line with
  // the name as it was requested.
  EXPECT_EQ(out, "Could not find NOTHING.TXT in zipfile " + zipPath("basic.zip") +
                     "\nVODizadad error: file not found  nothing.txt\n");
}

TEST_F(UnzipFile, NamesThatLeaveTheDirectoryAreRefused) {
  // The names climb at once, climb after going down ("a/../../x.txt" goes down one and up two),
  // start at the root, or are the parent itself.
  for (const char *name : {"../x.txt", "a/../../x.txt", "/tmp/x.txt", ".."}) {
    std::string out;
    EXPECT_EQ(extract("basic.zip", name, &out), -1) << name;
    EXPECT_NE(out.find("would leave the directory"), std::string::npos) << out;
  }
  EXPECT_NE(access((target + "/../x.txt").c_str(), F_OK), 0);
}

TEST_F(UnzipFile, PlantedLinkIsNotFollowed) {
  std::string victim = target + "/victim";
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // link is made.
  std::ofstream(victim) << "keep";
  ASSERT_EQ(symlink(victim.c_str(), (target + "/readme.txt").c_str()), 0);
  std::string out;
  EXPECT_EQ(extract("basic.zip", "readme.txt", &out), -1);
  EXPECT_EQ(readFile(victim), "keep");
  // A planted directory link is not walked through either.
  ASSERT_EQ(symlink(target.c_str(), (target + "/gfx").c_str()), 0);
  EXPECT_EQ(extract("basic.zip", "gfx/ship.png", &out), -1);
  // The link leads back to the target, so walking through it would have left ship.png right here.
  EXPECT_NE(access((target + "/ship.png").c_str(), F_OK), 0);
}

TEST_F(UnzipFile, PrivateExtractionIsRemovedWhole) {
  std::string base = target;
  // Pointing TMPDIR at the test's own directory makes the private directory appear there, so the
  // leftovers can be counted at the end. It is unset before the first ASSERT, which could leave
  // the function early.
  setenv("TMPDIR", base.c_str(), 1);
  char *path = nullptr, *dir = nullptr;
  testing::internal::CaptureStdout();
  int rc = file_unzip_private(zipPath("include.zip").c_str(), "sub/deep.ombsrc", &path, &dir);
  testing::internal::GetCapturedStdout();
  unsetenv("TMPDIR");
  ASSERT_EQ(rc, 0);
  // rfind with start 0 returns 0 only when the text begins with the prefix; the rest of the
  // directory's name is not fixed.
  EXPECT_EQ(std::string(dir).rfind(base + "/ombrel-zip-", 0), 0u) << dir;
  EXPECT_EQ(std::string(path), std::string(dir) + "/sub/deep.ombsrc");
  EXPECT_EQ(readFile(path), "print 3\n");
  struct stat st;
  ASSERT_EQ(stat(dir, &st), 0);
  // The mask drops the file type bits; 0700 leaves access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The name is copied because dir is handed to unzip_discard and is not read after that.
  std::string kept = dir;
  unzip_discard(path, dir);
  EXPECT_NE(access(kept.c_str(), F_OK), 0);
  DIR *d = opendir(base.c_str());
  ASSERT_NE(d, nullptr);
  // Counting the whole parent also catches anything left beside the private directory, which the
  // check of its own name would miss.
  int entries = 0;
  while (dirent *e = readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") entries++;
  closedir(d);
  EXPECT_EQ(entries, 0);
}

TEST(Inflate, SinkNeverWritesPastTheDeclaredSize) {
  // Stored DEFLATE block holding "abcdef", declared as 3 bytes.
  const unsigned char stream[] = {0x01, 0x06, 0x00, 0xF9, 0xFF, 'a', 'b', 'c', 'd', 'e', 'f'};
  // The fourth byte is a guard: the call may fill three bytes, and 0x5A must survive. The surplus
  // "def" is dropped and the result is still 0.
  unsigned char out[4] = {0, 0, 0, 0x5A};
  unsigned char *window = (unsigned char *)malloc(INFLATE_WINDOW_SIZE);
  EXPECT_EQ(inflate_member(stream, sizeof stream, out, 3, window), 0);
  EXPECT_EQ(std::string((const char *)out, 3), "abc");
  EXPECT_EQ(out[3], 0x5A);
  // Cut input: the stream never ends.
  EXPECT_EQ(inflate_member(stream, 6, out, 3, window), -5);
  free(window);
}

}  // namespace
