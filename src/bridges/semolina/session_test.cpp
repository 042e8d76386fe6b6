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

TEST(EventLogBackup, NoEventLogCanBeOpened) {
  auto r = run<SystemEventLogBackup>("POST", "", "", R"({"srcPath":"Application","dstPath":":desktop/log.evtx"})");
  EXPECT_EQ(r.statusCode, 500);
  EXPECT_EQ(r.error.message, "Failed to open event log.");
}

}  // namespace
