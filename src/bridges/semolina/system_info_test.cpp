#include "system_info.h"

#include <filesystem>

#include "semolina_test.h"

using namespace semolina_test;

namespace {

TEST(SystemInformation, SectionsFollowTheQuery) {
  using brioche::bridge::SystemInformation;
  auto keys = [](pocketjson::Value const& v) {
    std::string out;
    if (v.isObject())
      for (auto const& [k, value] : v.object()) out += k + " ";
    return out;
  };
  auto all = run<SystemInformation>("GET").value;
  EXPECT_EQ(keys(all), "cpu graphicsCards ipAddress locale memory os pc timeZone ");
  EXPECT_TRUE(all["os"].hasKey("releaseID"));
  EXPECT_EQ(keys(run<SystemInformation>("GET", "", R"({"cpu":0})").value), "cpu ");
  EXPECT_EQ(keys(run<SystemInformation>("GET", "", R"({"cpu":true,"pc":null})").value), "cpu pc ");
  EXPECT_TRUE(run<SystemInformation>("GET", "", R"("os")").value.isNull());
  EXPECT_TRUE(run<SystemInformation>("GET", "", R"(["os"])").value.isNull());
  EXPECT_EQ(run<SystemInformation>("POST").statusCode, 405);
}

TEST(SystemInventories, ListsAndTheProcessQuestion) {
  using namespace brioche::bridge;
  auto processes = run<SystemProcesses>("GET").value;
  ASSERT_TRUE(processes.isArray());
  EXPECT_GT(processes.size(), 0u);
  EXPECT_TRUE(processes[0].hasKey("pid"));
  std::string const self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  EXPECT_EQ(text(run<SystemProcesses>("GET", R"({"process":")" + self + "\"}").value), R"({"isRunning":true})");
  EXPECT_EQ(text(run<SystemProcesses>("GET", R"({"process":"no-such-program-here"})").value), R"({"isRunning":false})");
  EXPECT_EQ(text(run<SystemKEXT>("GET").value), "[]");
  for (auto const& list : {run<SystemUSBDevices>("GET"), run<SystemApplications>("GET"), run<SystemPrinters>("GET"),
                           run<SystemApplicationWindows>("GET")}) {
    EXPECT_EQ(list.statusCode, 200) << list.error.message;
    EXPECT_TRUE(list.value.isArray());
  }
}

}  // namespace
