// A test fixture for the general library: a fresh temporary working
// directory, every handle, listing and DATA entry reset, and the library's
// reports caught in a list instead of reaching the interpreter.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DAVarivaz.h"
#include "datafunction.h"
#include "dir.h"
#include "file.h"

namespace davtest {

// The function-local static gives every includer the same list, built on first use.
inline std::vector<std::string> &reports() {
  static std::vector<std::string> list;
  return list;
}

inline void catchReport(const char *message) { reports().push_back(message); }

// A failed open ends only this helper, since ASSERT_NE just returns from it; the calling test runs
// on.
inline void writeFile(const std::string &name, const std::string &bytes) {
  FILE *f = fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr) << name;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// A file that cannot be opened yields "<missing>", so a test can tell it from an empty one, which
// yields "".
inline std::string readFile(const std::string &name) {
  std::string out;
  FILE *f = fopen(name.c_str(), "rb");
  if (!f) return "<missing>";
  // An int keeps EOF (negative) apart from the byte 0xFF, which fgetc returns as 255.
  int c;
  while ((c = fgetc(f)) != EOF) out += (char)c;
  fclose(f);
  return out;
}

class DavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    // Must be a writable array: mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/omb_dav_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    workDir = pattern;
    ASSERT_EQ(chdir(workDir.c_str()), 0);
    // Saved before the hook is replaced, so TearDown can put it back.
    savedReport = davReport;
    davReport = catchReport;
    reports().clear();
    resetFiles();
    resetDirs();
    resetData();
  }
  void TearDown() override {
    resetFiles();
    resetDirs();
    resetData();
    davReport = savedReport;
    // Step out of the temporary directory before deleting it.
    ASSERT_EQ(chdir(oldDir), 0);
    std::string cleanup = "rm -rf '" + workDir + "'";
    ASSERT_EQ(system(cleanup.c_str()), 0);
  }
  std::vector<std::string> &got() { return reports(); }

  char oldDir[PATH_MAX];
  std::string workDir;
  DavReport savedReport = nullptr;
};

}  // namespace davtest
