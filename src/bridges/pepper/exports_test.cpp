// The export surface of the deliverable: every row of resources.def is
// exported and answers the refusals that hold for every resource, in their
// fixed order, whether or not its handlers are written yet.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell_call_test.h"

namespace {

struct Row {
  char const* exportName;
  char const* path;
  bool perMonitor;
  std::set<std::string> methods;
};

std::set<std::string> words(char const* text) {
  std::istringstream in(text);
  std::set<std::string> out;
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

std::vector<Row> const& rows() {
  static std::vector<Row> const all = {
#define PEPPER_MONITOR_RESOURCE(Export, Class, path, methods) {#Export, path, true, words(methods)},
#define PEPPER_RESOURCE(Export, Class, path, methods) {#Export, path, false, words(methods)},
#include "resources.def"
#undef PEPPER_MONITOR_RESOURCE
#undef PEPPER_RESOURCE
  };
  return all;
}

class ExportsTest : public pepper_test::ShellTest {};

TEST_F(ExportsTest, EveryResourceIsExportedByItsPlainName) {
  EXPECT_EQ(rows().size(), 154u);
  std::set<std::string> names;
  for (auto const& row : rows()) {
    names.insert(row.exportName);
    EXPECT_NE(shell.symbol(row.exportName), nullptr) << row.exportName;
  }
  EXPECT_EQ(names.size(), rows().size()) << "an export is listed twice";
  EXPECT_NE(shell.symbol("Setup"), nullptr);
  EXPECT_NE(shell.symbol("TearDown"), nullptr);
  // Nothing of the framework leaks out, so bridge libraries never clash.
  EXPECT_EQ(shell.symbol("_ZN14BridgeTemplateclEPKcS1_S1_S1_"), nullptr);
}

TEST_F(ExportsTest, PerMonitorResourcesCheckIdentityThenMonitorThenMethod) {
  std::string const invalid = error("BadRequestError", "URI is invalid.");
  std::string const notFound =
      R"({"error":{"code":2147483648,"message":"Failed.","name":"MmError","reason":"Monitor is not found."},"value":null})";
  std::string const unknownMonitor = R"({"product":"TW2740X","serial":"71203009"})";
  for (auto const& row : rows()) {
    if (!row.perMonitor) continue;
    SCOPED_TRACE(row.exportName);
    for (char const* method : {"GET", "PUT", "POST", "DELETE"}) {
      EXPECT_EQ(shell.call(row.exportName, method, R"({"product":"TW2740X","serial":""})").text, invalid);
      EXPECT_EQ(shell.call(row.exportName, method, R"({"serial":"71203001"})").text, invalid);
      pepper_test::Answer gone = shell.call(row.exportName, method, unknownMonitor.c_str());
      EXPECT_EQ(gone.status, 500);
      EXPECT_EQ(gone.text, notFound);
      if (row.methods.count(method) == 0) {
        pepper_test::Answer refused = shell.call(row.exportName, method, pepper_test::kParams);
        EXPECT_EQ(refused.status, 405) << method;
        EXPECT_EQ(refused.text, error("MethodError", (std::string(method) + " is not allowed.").c_str()));
      }
    }
  }
}

TEST_F(ExportsTest, ResourcesWithoutMonitorPartRefuseWithTheFrameworkText) {
  for (auto const& row : rows()) {
    if (row.perMonitor) continue;
    SCOPED_TRACE(row.exportName);
    for (char const* method : {"GET", "PUT", "POST", "DELETE"}) {
      if (row.methods.count(method)) continue;
      pepper_test::Answer refused = shell.call(row.exportName, method, pepper_test::kParams);
      EXPECT_EQ(refused.status, 405) << method;
      EXPECT_EQ(refused.text, error("MethodError", (std::string(method) + " method is not allowed.").c_str()));
    }
  }
}

TEST_F(ExportsTest, NoMonitorConnectedRefusesEveryMethodWithTheExistenceError) {
  ASSERT_EQ(tws_remove_monitor(pepper_test::kSerial, pepper_test::kProduct), 0);
  for (char const* method : {"GET", "PUT", "POST", "DELETE", "patch"}) {
    pepper_test::Answer a = shell.call("PanelType", method, pepper_test::kParams);
    EXPECT_EQ(a.status, 500) << method;
    EXPECT_NE(a.text.find("Monitor is not found."), std::string::npos) << a.text;
  }
}

TEST_F(ExportsTest, SetupDoesNothingAndTearDownReleasesOnce) {
  auto setup = reinterpret_cast<void (*)()>(shell.symbol("Setup"));
  auto tearDown = reinterpret_cast<void (*)()>(shell.symbol("TearDown"));
  ASSERT_TRUE(setup && tearDown);
  setup();
  EXPECT_EQ(tws_call_count("MmCtrlRelease"), 0u);
  EXPECT_EQ(tws_call_count("MmCtrlGetNumMonitors"), 0u);
  tws_inject("MmCtrlRelease", int32_t(0x80000000), 1);  // its status is ignored
  tearDown();
  EXPECT_EQ(tws_call_count("MmCtrlRelease"), 1u);
  // Nothing stops later requests.
  EXPECT_EQ(shell.call("Monitors", "GET").status, 200);
}

TEST_F(ExportsTest, ConcurrentCallsAnswerIndependently) {
  constexpr int kPerThread = 50;
  std::vector<pepper_test::Answer> answers(2 * kPerThread);
  auto run = [&](int first, char const* method) {
    for (int i = 0; i < kPerThread; ++i) answers[first + i] = shell.call("Monitors", method);
  };
  std::thread a(run, 0, "GET");
  std::thread b(run, kPerThread, "PUT");
  a.join();
  b.join();
  std::set<uint32_t> ids;
  for (int i = 0; i < 2 * kPerThread; ++i) {
    ids.insert(answers[i].id);
    EXPECT_EQ(answers[i].status, i < kPerThread ? 200 : 405) << i;
  }
  EXPECT_EQ(ids.size(), answers.size());
}

}  // namespace
