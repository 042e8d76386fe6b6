// Setup, TearDown and the device list "did.json" in the registry's html folder.
#include "entry.h"

#include <gtest/gtest.h>

#include <twtest/twtest.h>

#include "addon/plg.h"
#include "honey_test_support.h"

namespace honey_test {
namespace {

class Entry : public HoneyTest {
 protected:
  void SetUp() override {
    HoneyTest::SetUp();
    Plg_SetRegistryPath(registry.path().c_str());
  }
  void writeDid(std::string const& text) { twtest::write_file(std::string(Plg_GetRegistryHtmlPath()) + "/did.json", text); }
  twtest::TempDir registry;
};

TEST_F(Entry, DeviceList) {
  struct Case {
    std::string text;
    std::vector<uint32_t> ids;
  } const cases[] = {
      {"[1, 2]", {1, 2}},
      {"\xEF\xBB\xBF[1, 2]", {1, 2}},
      {R"(["3", true, null, 2.6])", {3, 1, 0, 3}},
      {"[4294967297]", {1}},
      {R"({"a": 1})", {}},
      {"[1, 2", {}},
      {"", {}},
      {std::string("[5]\0[6]", 7), {5}},
  };
  for (auto const& c : cases) {
    writeDid(c.text);
    EXPECT_EQ(brioche::LoadDeviceIDs(), c.ids) << c.text.c_str();
  }
  std::filesystem::remove(std::string(Plg_GetRegistryHtmlPath()) + "/did.json");
  EXPECT_TRUE(brioche::LoadDeviceIDs().empty());
  std::filesystem::create_directories(std::string(Plg_GetRegistryHtmlPath()) + "/did.json");
  EXPECT_TRUE(brioche::LoadDeviceIDs().empty());
}

TEST_F(Entry, SetupLaunchesTheHostOnlyWhenTheListNeedsIt) {
  auto setup = shell.function<void (*)()>("Setup");
  auto tearDown = shell.function<void (*)()>("TearDown");
  ASSERT_TRUE(setup && tearDown);

  setup();  // no did.json: the library decides alone, with no list
  EXPECT_EQ(lastArgs("GDSupportsSubprocess"), "[null,0]");
  EXPECT_EQ(calls("GDLaunchSubprocess"), 0u);

  writeDid("[20, 300]");
  tws_inject("GDSupportsSubprocess", 1, -1);
  setup();
  EXPECT_EQ(lastArgs("GDSupportsSubprocess"), R"(["ptr",2])");
  std::string const host = registry.path() + "/devicehost/linux.x86_64/gdsubprocess";
  EXPECT_EQ(lastArgs("GDLaunchSubprocess"), "[\"" + host + "\",\"\"]");

  // A failed launch leaves the library usable.
  tws_inject("GDLaunchSubprocess", static_cast<int32_t>(0x80000000), 1);
  setup();
  EXPECT_EQ(shell.call("Sensors", "GET").status, 200);

  std::string const id = shell.openColorimeter();
  tearDown();
  EXPECT_EQ(calls("GDQuitSubprocess"), 1u);
  EXPECT_EQ(calls("GDClose"), 1u);
  EXPECT_EQ(shell.call("Sensor", "GET", idParams(id)).status, 404);
}

TEST(EntryNames, BlanksOfTheApplicationName) {
  EXPECT_EQ(brioche::SubprocessApplicationName("My App 7"), "My_App_7");
  EXPECT_EQ(brioche::SubprocessApplicationName(""), "");
}

}  // namespace
}  // namespace honey_test
