// Test support: a temporary folder per test, and HOME / XDG folders pointed
// into a temporary folder for the whole test binary, so no test ever reaches
// the user's real data folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <twtest/twtest.h>

#include "db/db_manager.h"

#include <string>

namespace treacle_test {

using twtest::TempDir;

class HomeEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ::setenv("HOME", home_.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  }

 private:
  TempDir home_;
};

inline testing::Environment* const kHomeEnvironment = testing::AddGlobalTestEnvironment(new HomeEnvironment);

}  // namespace treacle_test
