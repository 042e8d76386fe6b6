#include "session.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "semolina_test.h"

using namespace semolina_test;
using brioche::bridge::ChoosePreferredLanguage;
using brioche::bridge::SystemEventLogBackup;
using brioche::bridge::SystemLoginItem;
using brioche::bridge::SystemPreferredLanguage;

namespace {

TEST(PreferredLanguage, ChoiceTable) {
  struct Case {
    std::vector<std::string> languages;
    char const* fallback;
    char const* resources;
    bool ok;
    char const* chosen;
  } const cases[] = {
      {{"zh", "en"}, "", "en,zh-Hans,zh-Hant", true, "zh-Hans"},
      {{"zh", "en"}, "en", "de,fr", true, "en"},
      {{"zh", "en"}, "", "de,fr", true, "de"},
      {{"ja"}, "", ",,ja,", true, "ja"},
      {{"en"}, "", "", true, "en"},
      {{}, "fr", "de", true, "fr"},
      {{}, "", "de", false, ""},
      // Byte comparison at the start: "en" picks "en-GB" before "de".
      {{"en", "de"}, "", "de,en-GB", true, "en-GB"},
  };
  for (auto const& c : cases) {
    std::string chosen;
    EXPECT_EQ(ChoosePreferredLanguage(c.languages, c.fallback, c.resources, chosen), c.ok) << c.resources;
    if (c.ok) {
      EXPECT_EQ(chosen, c.chosen) << c.resources;
    }
  }
}

TEST(PreferredLanguage, ResourceReadsTheUsersLanguages) {
  twtest::ScopedEnv env;
  env.unset("LC_ALL");
  env.unset("LC_MESSAGES");
  env.set("LANG", "zh_CN.UTF-8");
  env.set("LANGUAGE", "zh_CN:en_US");
  auto r = run<SystemPreferredLanguage>("GET", "", R"({"resources":"en,zh-Hans"})");
  ASSERT_EQ(r.statusCode, 200) << r.error.message;
  EXPECT_EQ(text(r.value), R"("zh-Hans")");
  // The C locale has no languages: the fallback, else the error.
  env.set("LANG", "C");
  EXPECT_EQ(text(run<SystemPreferredLanguage>("GET", "", R"({"resources":"en","fallback":"de"})").value), R"("de")");
  auto none = run<SystemPreferredLanguage>("GET", "", R"({"resources":"en"})");
  EXPECT_EQ(none.statusCode, 500);
  EXPECT_EQ(none.error.message, "Failed to get languages.");
}

class LoginItemTest : public testing::Test {
 protected:
  void SetUp() override { env.set("XDG_CONFIG_HOME", dir.path()); }
  std::string entry(std::string const& name) { return dir / ("autostart/" + name + ".desktop"); }
  BridgeResult put(std::string const& data) { return run<SystemLoginItem>("PUT", "", "", data); }
  twtest::TempDir dir;
  twtest::ScopedEnv env;
};

TEST_F(LoginItemTest, EnabledEntryIsAValidDesktopFileWithAQuotedCommandLine) {
  auto r = put(R"({"name":"Tintwise 7","enable":1,"executablePath":"/opt/tw 7/bin/Tintwise7",
                   "arguments":"--start \"a b\" 100%","workingDirectoryPath":"/opt/tw 7",
                   "description":"Colour\nmanagement","iconPath":"/opt/tw 7/icon.png"})");
  ASSERT_EQ(r.statusCode, 200) << r.error.message;
  std::string const file = entry("Tintwise 7");
  std::string const content = twtest::read_file(file);
  EXPECT_NE(content.find(R"(Exec="/opt/tw 7/bin/Tintwise7" --start "a b" 100%%)"), std::string::npos) << content;
  EXPECT_NE(content.find("Comment=Colour\\nmanagement"), std::string::npos) << content;
  if (!std::filesystem::exists("/usr/bin/desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate missing";
  std::string const command = "desktop-file-validate '" + file + "' 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p)) output += buffer;
  int const status = ::pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_EQ(output.find("error"), std::string::npos) << output;
}

TEST_F(LoginItemTest, EnableValuesOtherThanTrueOrNonZeroRemoveTheEntry) {
  struct Case {
    char const* enable;
    bool exists;
  } const cases[] = {{"1", true},     {R"("TRUE")", false}, {"null", false}, {R"("true")", true},
                     {"0", false},    {"true", true},       {"0.0", false},  {"2.5", true}};
  for (auto const& c : cases) {
    std::string const data = std::string(R"({"name":"tw","executablePath":"/usr/bin/tw","enable":)") + c.enable + "}";
    ASSERT_EQ(put(data).statusCode, 200) << c.enable;
    EXPECT_EQ(std::filesystem::exists(entry("tw")), c.exists) << c.enable;
  }
  ASSERT_EQ(put(R"({"name":"tw"})").statusCode, 200);  // no "enable": removed, and removing twice is fine
  EXPECT_FALSE(std::filesystem::exists(entry("tw")));
}

TEST_F(LoginItemTest, NamesMustBePlainFileNames) {
  auto empty = put(R"({"name":"","enable":true})");
  EXPECT_EQ(empty.statusCode, 400);
  EXPECT_EQ(empty.error.message, "name is empty.");
  EXPECT_FALSE(std::filesystem::exists(dir / "autostart"));
  for (char const* name : {"../escape", "a/b", ".."}) {
    auto r = put(std::string(R"({"enable":true,"name":")") + name + "\"}");
    EXPECT_EQ(r.statusCode, 400) << name;
    EXPECT_EQ(r.error.message, "name is invalid.");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "escape.desktop"));
}

TEST(EventLogBackup, NoEventLogCanBeOpened) {
  auto r = run<SystemEventLogBackup>("POST", "", "", R"({"srcPath":"Application","dstPath":":desktop/log.evtx"})");
  EXPECT_EQ(r.statusCode, 500);
  EXPECT_EQ(r.error.message, "Failed to open event log.");
}

}  // namespace
