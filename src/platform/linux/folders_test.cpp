#include <unistd.h>

#include <gtest/gtest.h>

#include "bridge/path.h"
#include "platform/xdg.h"
#include <twtest/twtest.h>

namespace {

// Every folder variable points into one temporary tree.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = tmp / "home";
    env.set("HOME", home);
    env.set("TMPDIR", tmp / "tmp/");
    env.set("XDG_CONFIG_HOME", tmp / "config");
    env.set("XDG_CONFIG_DIRS", tmp / "etc-xdg");
    env.unset("XDG_DESKTOP_DIR");
    env.unset("XDG_DATA_HOME");
    env.set(fs::kCommonDataEnv, tmp / "var-opt");
  }

  twtest::TempDir tmp;
  twtest::ScopedEnv env;
  std::string home;
};

std::string own_folder() {
  char buf[2048] = {};
  EXPECT_GT(::readlink("/proc/self/exe", buf, sizeof buf - 1), 0);
  std::string exe = buf;
  return exe.substr(0, exe.find_last_of('/'));
}

TEST_F(FoldersTest, EverySymbolicRootResolvesToItsFolder) {
  struct Case {
    std::string text;
    std::string expected;
  } const cases[] = {
      {":executable/a.so", own_folder() + "/a.so"},
      {":bundle/a.so", own_folder() + "/a.so"},
      {":temporary/x", tmp / "tmp/x"},
      {":common_application_data/Mirelo", tmp / "var-opt/Mirelo"},
      {":user_application_data/app", home + "/.local/share/app"},
      {":common_color_profile/p.icc", tmp / "var-opt/Mirelo/profiles/p.icc"},
      {":user_color_profile/p.icc", home + "/.local/share/icc/p.icc"},
      {":home/file", home + "/file"},
      {":desktop/file", home + "/Desktop/file"},
      {":temporary/a/:temporary/b/", tmp / "tmp/a/" + tmp / "tmp/b"},
      {"/plain/path/", "/plain/path"},
      {":system_root/x", ":system_root/x"},
  };
  for (auto const& c : cases) EXPECT_EQ(fs::resolve_standard_path(c.text).string(), c.expected) << c.text;
}

TEST_F(FoldersTest, FoldersFollowTheEnvironmentOnEveryCall) {
  EXPECT_EQ(fs::user_startup_directory().string(), home + "/.config/autostart");
  env.set("HOME", tmp / "other");
  EXPECT_EQ(fs::home_directory().string(), tmp / "other");
  EXPECT_EQ(fs::user_startup_directory().string(), tmp / "other/.config/autostart");

  env.unset("TMPDIR");
  EXPECT_EQ(fs::resolve_standard_path(":temporary/name").string(), "/tmp/name");
  env.set("TMPDIR", "");
  EXPECT_EQ(fs::temporary_directory().string(), "/tmp");

  env.set("XDG_DATA_HOME", tmp / "data");
  EXPECT_EQ(fs::user_color_profile_directory().string(), tmp / "data/icc");
  env.set("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
  EXPECT_EQ(fs::user_color_profile_directory().string(), tmp / "other/.local/share/icc");

  env.unset(fs::kCommonDataEnv);
  EXPECT_EQ(fs::common_application_data_directory().string(), "/var/opt");
  EXPECT_EQ(fs::common_color_profile_directory().string(), "/var/opt/Mirelo/profiles");
}

TEST_F(FoldersTest, DesktopComesFromTheXdgConfigurationWhenItNamesOne) {
  std::filesystem::create_directories(tmp / "config");
  twtest::write_file(tmp / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  EXPECT_EQ(fs::desktop_directory().string(), home + "/Schreibtisch");
  EXPECT_EQ(fs::resolve_standard_path(":desktop/a").string(), home + "/Schreibtisch/a");
}

TEST(HomeRule, FallsBackFromHomeToTheLoginName) {
  struct Case {
    std::string home, login, expected;
  } const cases[] = {
      {"/data/me", "someone", "/data/me"},
      {"", "someone", "/home/someone"},
      {"", "root", "/root"},
      {"", "", "/root"},
  };
  for (auto const& c : cases) EXPECT_EQ(fs::detail::home_from(c.home, c.login), c.expected) << c.login;
}

TEST_F(FoldersTest, ExecutableAndBundleNameTheProgramFolder) {
  EXPECT_EQ(fs::executable_directory().string(), own_folder());
  EXPECT_EQ(fs::bundle_directory().string(), own_folder());
  EXPECT_TRUE(fs::is_file(fs::executable_path()));
}

}  // namespace
