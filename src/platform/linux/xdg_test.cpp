#include <gtest/gtest.h>

#include <filesystem>

#include "platform/xdg.h"
#include <twtest/twtest.h>

namespace {

class XdgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = tmp / "home";
    env.set("HOME", home);
    env.set("XDG_CONFIG_HOME", tmp / "config");
    env.set("XDG_CONFIG_DIRS", tmp / "etc-xdg");
    env.unset("XDG_DESKTOP_DIR");
    env.set("TW_TEST_VAR", "value");
    env.unset("TW_TEST_UNSET");
    std::filesystem::create_directories(tmp / "config");
    std::filesystem::create_directories(tmp / "etc-xdg");
  }
  void user_dirs(std::string const& content) { twtest::write_file(tmp / "config/user-dirs.dirs", content); }

  twtest::TempDir tmp;
  twtest::ScopedEnv env;
  std::string home;
};

TEST_F(XdgTest, ResolveEnvExpandsHomeTildeAndVariables) {
  struct Case {
    std::string text, expected;
  } const cases[] = {
      {"$HOME/Desktop", home + "/Desktop"},
      {"${HOME}/Desktop", home + "/Desktop"},
      {"~/Desktop", home + "/Desktop"},
      {"a/~/b", "a/~/b"},
      {"$TW_TEST_VAR$TW_TEST_VAR", "valuevalue"},
      {"x/$TW_TEST_UNSET/y", "x//y"},
      {"end$", "end"},
      {"${TW_TEST_VAR", "${TW_TEST_VAR"},
      {"pre${TW_TEST_VAR}post", "prevaluepost"},
      {"no variables", "no variables"},
  };
  for (auto const& c : cases) EXPECT_EQ(fs::detail::resolve_env(c.text), c.expected) << c.text;
}

TEST_F(XdgTest, GetEnvAnswersTheHomeFolderForHome) {
  env.set("HOME", "");
  EXPECT_FALSE(fs::detail::get_env("HOME").empty());  // the login-name fallback, never ""
  EXPECT_EQ(fs::detail::get_env("TW_TEST_VAR"), "value");
  EXPECT_EQ(fs::detail::get_env("TW_TEST_UNSET"), "");
}

TEST(TrimQuote, DropsOnlyAnEnclosingPair) {
  struct Case {
    std::string text, expected;
  } const cases[] = {
      {"\"abc\"", "abc"}, {"\"", ""}, {"\"\"", ""}, {"abc", "abc"},
      {"\"abc", "\"abc"}, {"\"a\" ", "\"a\" "}, {" \"a\"", " \"a\""},
  };
  for (auto const& c : cases) EXPECT_EQ(fs::detail::trim_quote(c.text), c.expected) << c.text;
}

TEST_F(XdgTest, LoadXdgConfigTakesTheFirstUncommentedMatch) {
  std::string const file = tmp / "cfg";
  twtest::write_file(file,
                     "\xEF\xBB\xBF# XDG_A_DIR=\"commented\"\n"
                     "garbage line\n"
                     "XDG_B_DIR=\"b\"\r\n"
                     "\"XDG_A_DIR\"=\"first\"\n"
                     "XDG_A_DIR=second\n");
  EXPECT_EQ(fs::detail::load_xdg_config(file, "XDG_A_DIR"), "first");
  EXPECT_EQ(fs::detail::load_xdg_config(file, "XDG_B_DIR"), "b");
  EXPECT_EQ(fs::detail::load_xdg_config(file, "XDG_C_DIR"), "");
  EXPECT_EQ(fs::detail::load_xdg_config(tmp / "missing", "XDG_A_DIR"), "");
}

TEST_F(XdgTest, DesktopFolderLookupOrder) {
  struct Case {
    char const* what;
    std::string env_value;  // XDG_DESKTOP_DIR, "" for unset
    std::string user_dirs;  // content of user-dirs.dirs, "" for none
    std::string defaults;   // content of user-dirs.defaults, "" for none
    std::string expected;
  } const cases[] = {
      {"environment, unexpanded", "$HOME/Env", "XDG_DESKTOP_DIR=\"$HOME/File\"\n", "", "$HOME/Env"},
      {"user file, expanded", "", "XDG_DESKTOP_DIR=\"$HOME/Work\"\n", "", home + "/Work"},
      {"user file, home itself", "", "XDG_DESKTOP_DIR=\"$HOME\"\n", "", home},
      {"commented line ignored", "", "#XDG_DESKTOP_DIR=\"$HOME/No\"\n", "DESKTOP=Desk\n", home + "/Desk"},
      {"system defaults", "", "", "DESKTOP=Desktop\n", home + "/Desktop"},
      {"nothing configured", "", "", "", ""},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.env_value.empty()) env.unset("XDG_DESKTOP_DIR"); else env.set("XDG_DESKTOP_DIR", c.env_value);
    std::filesystem::remove(tmp / "config/user-dirs.dirs");
    std::filesystem::remove(tmp / "etc-xdg/user-dirs.defaults");
    if (!c.user_dirs.empty()) user_dirs(c.user_dirs);
    if (!c.defaults.empty()) twtest::write_file(tmp / "etc-xdg/user-dirs.defaults", c.defaults);
    EXPECT_EQ(fs::xdg_config_path("DESKTOP"), c.expected);
  }
  env.unset("XDG_DESKTOP_DIR");
  EXPECT_EQ(fs::desktop_directory().string(), home + "/Desktop");
}

TEST_F(XdgTest, ConfigHomeFallsBackToDotConfigAndExpands) {
  env.set("XDG_CONFIG_HOME", "~/cfg");
  EXPECT_EQ(fs::xdg_config_home().string(), home + "/cfg");
  env.unset("XDG_CONFIG_HOME");
  EXPECT_EQ(fs::xdg_config_home().string(), home + "/.config");
}

}  // namespace
