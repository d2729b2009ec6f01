// Directories: dir() and its limits, existence tests, mkdir's permissions,
// and the pattern listing: prefix and suffix matching, patterns without a
// directory, nesting up to the last level and the limits of its buffers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "dav_fixture.h"
#include "dir.h"

using davtest::writeFile;

namespace {

// Checks directory functions against a real temporary directory, workDir, which is the current
// directory when a test starts, so relative names resolve inside it. Listing is stateful: dirfirst
// opens a level and gives its first name, dirnext continues the innermost open level, and an empty
// name means that the level has been closed. lvldir counts the open levels, so a test that stopped
// reading early would shift the counts seen afterwards.
class Dirs : public davtest::DavTest {};

// Reads until the empty name, so the level opened by dirfirst is given back. Names are copied
// before the next call and then sorted, because a directory has no fixed order.
std::vector<std::string> listAll(const char *pattern) {
  std::vector<std::string> names;
  for (std::string name = dirfirst(pattern); !name.empty(); name = dirnext()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST_F(Dirs, CurrentDirectory) {
  std::string here = dir();
  EXPECT_EQ(here, workDir);
  ASSERT_EQ(mkdir("a\\b", 0755), 0);  // a backslash inside a name comes back as a slash
  ASSERT_EQ(chdir("a\\b"), 0);
  // The literal is the three-character name a\b, a single directory on this system, so one chdir
  // shows up as two path components.
  EXPECT_EQ(std::string(dir()), workDir + "/a/b");
}

TEST_F(Dirs, TooLongForTheBufferGivesEmpty) {
  std::string part(60, 'd');
  for (int i = 0; i < 5; i++) {
    // Each pass adds a slash and 60 letters, so the five together lengthen workDir by 305
    // characters.
    ASSERT_EQ(mkdir(part.c_str(), 0755), 0);
    ASSERT_EQ(chdir(part.c_str()), 0);
  }
  EXPECT_STREQ(dir(), "");
}

TEST_F(Dirs, ExistsAndMake) {
  writeFile("file.txt", "");
  EXPECT_EQ(direxists("."), 1);
  EXPECT_EQ(direxists("file.txt"), 0);
  EXPECT_EQ(direxists("nope"), 0);
  EXPECT_EQ(isdir("."), 1);
  // With this mask a plain mkdir would end up at 0700 at most. The 0777 expected below shows that
  // makedir's result does not depend on the mask.
  mode_t old = umask(077);
  EXPECT_EQ(makedir("made"), 0);
  umask(old);
  struct stat st;
  ASSERT_EQ(stat("made", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0777u);
  // An existing file of that name keeps its permissions.
  chmod("file.txt", 0600);
  // A return of 0 therefore does not prove that a directory is there.
  EXPECT_EQ(makedir("file.txt"), 0);
  ASSERT_EQ(stat("file.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Dirs, PatternListing) {
  ASSERT_EQ(mkdir("data", 0755), 0);
  // "txt" has no dot and must fail "*.txt", while ".txt" must match with nothing in place of the
  // star.
  for (const char *n : {"a1.txt", "a2.txt", "b.txt", "a.doc", "txt", ".txt"})
    writeFile(std::string("data/") + n, "");
  EXPECT_EQ(listAll("data/*.txt"), (std::vector<std::string>{".txt", "a1.txt", "a2.txt", "b.txt"}));
  EXPECT_EQ(listAll("data/a*.txt"), (std::vector<std::string>{"a1.txt", "a2.txt"}));
  EXPECT_EQ(listAll("data/a*"), (std::vector<std::string>{"a.doc", "a1.txt", "a2.txt"}));
  EXPECT_EQ(listAll("data/b.txt"), (std::vector<std::string>{"b.txt"}));
  EXPECT_EQ(listAll("data/*"), (std::vector<std::string>{".", "..", ".txt", "a.doc", "a1.txt",
                                                         "a2.txt", "b.txt", "txt"}));
  EXPECT_EQ(listAll("*.txt"), std::vector<std::string>{});
  EXPECT_EQ(listAll("missing/*.txt"), std::vector<std::string>{});
  EXPECT_EQ(listAll(""), std::vector<std::string>{});
  EXPECT_EQ(listAll("/*"), std::vector<std::string>{});  // a '/' at the start is no directory
  writeFile("top.txt", "");
  EXPECT_EQ(listAll("./*.txt"), (std::vector<std::string>{"top.txt"}));
  // The listings that failed or matched nothing have left no level open either.
  EXPECT_EQ(lvldir, 0);
  EXPECT_STREQ(dirnext(), "");
}

TEST_F(Dirs, NestedListingResumesTheOuterOne) {
  ASSERT_EQ(mkdir("outer", 0755), 0);
  ASSERT_EQ(mkdir("inner", 0755), 0);
  for (const char *n : {"o1.x", "o2.x", "o3.x"}) writeFile(std::string("outer/") + n, "");
  for (const char *n : {"i1.x", "i2.x"}) writeFile(std::string("inner/") + n, "");
  std::set<std::string> outer, inner;
  std::string name = dirfirst("outer/*.x");
  ASSERT_FALSE(name.empty());
  outer.insert(name);
  EXPECT_EQ(lvldir, 1);
  // The empty name that ends this loop closes level 2, so the later dirnext calls go on with
  // "outer/".
  for (std::string n = dirfirst("inner/*.x"); !n.empty(); n = dirnext()) {
    EXPECT_EQ(lvldir, 2);
    inner.insert(n);
  }
  EXPECT_EQ(lvldir, 1);
  for (std::string n = dirnext(); !n.empty(); n = dirnext()) outer.insert(n);
  EXPECT_EQ(outer, (std::set<std::string>{"o1.x", "o2.x", "o3.x"}));
  EXPECT_EQ(inner, (std::set<std::string>{"i1.x", "i2.x"}));
  EXPECT_EQ(lvldir, 0);
}

TEST_F(Dirs, EighthLevelIsRefusedAndTheOthersGoOn) {
  ASSERT_EQ(mkdir("d", 0755), 0);
  writeFile("d/one.x", "");
  writeFile("d/two.x", "");
  for (int level = 1; level <= DIR_LEVELS; level++) {
    EXPECT_FALSE(std::string(dirfirst("d/*.x")).empty());
    EXPECT_EQ(lvldir, level);
  }
  // The refused call must leave lvldir alone, or the unwinding below would start at the wrong
  // level.
  EXPECT_STREQ(dirfirst("d/*.x"), "");
  EXPECT_EQ(lvldir, DIR_LEVELS);
  // Each level still has its second name, then gives its level back.
  for (int level = DIR_LEVELS; level >= 1; level--) {
    EXPECT_FALSE(std::string(dirnext()).empty());
    EXPECT_STREQ(dirnext(), "");
    EXPECT_EQ(lvldir, level - 1);
  }
}

TEST_F(Dirs, OverlongPatternListsNothing) {
  std::string pattern = "./" + std::string(1100, 'a') + "*";
  EXPECT_STREQ(dirfirst(pattern.c_str()), "");
  EXPECT_EQ(lvldir, 0);
  // 2 + (DIR_PIECE_SIZE - 4) + 1 is DIR_PIECE_SIZE - 1, which leaves one byte for the terminator.
  std::string longest = "./" + std::string(DIR_PIECE_SIZE - 4, 'a') + "*";  // 1023 bytes
  EXPECT_STREQ(dirfirst(longest.c_str()), "");  // fits, but no such name
  EXPECT_EQ(lvldir, 0);
}
