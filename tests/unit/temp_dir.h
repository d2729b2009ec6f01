// A private working directory for one test: made under /tmp and entered at
// set-up, left and removed with everything in it at tear-down, so tests that
// write files (the error file among them) never meet each other's.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class TempWorkDir {
 public:
  // Makes and enters the directory; false when either step failed.
  bool enter(const char *prefix) {
    if (!getcwd(old_, sizeof old_)) return false;
    snprintf(dir_, sizeof dir_, "/tmp/%sXXXXXX", prefix);
    if (!mkdtemp(dir_)) return false;
    active_ = true;
    return chdir(dir_) == 0;
  }
  void leave() {
    if (!active_) return;
    active_ = false;
    EXPECT_EQ(chdir(old_), 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const char *path() const { return dir_; }

 private:
  char dir_[64] = {0};
  char old_[4096] = {0};
  bool active_ = false;
};
