// The monitor list through the deliverable, as the page asks for it.
#include <gtest/gtest.h>

#include <string>

#include "shell_call_test.h"

namespace {

using pepper_test::kProduct;
using pepper_test::kSerial;

class MonitorsTest : public pepper_test::ShellTest {};

// Compared as exact text, so member order and spacing count too. The simulated world starts with
// this one monitor, the one kSerial and kProduct name.
constexpr char kDefaultList[] = R"({"error":null,"value":[{"product":"TW2740X","serial":"71203001"}]})";

TEST_F(MonitorsTest, ListsTheSimulatedMonitors) {
  EXPECT_EQ(shell.call("Monitors", "GET").text, kDefaultList);

  char error[128];
  ASSERT_EQ(tws_add_monitor(R"({"product":"ABCDEFGHIJKLMNOP","serial":"ABCD1234"})", error, sizeof error), 0) << error;
  // The method name is matched whatever its case, and data that is not JSON does no harm to a GET.
  pepper_test::Answer a = shell.call("Monitors", "get", "", "", "ignored");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.text, R"({"error":null,"value":[{"product":"TW2740X","serial":"71203001"},)"
                    R"({"product":"ABCDEFGHIJKLMNOP","serial":"ABCD1234"}]})");

  ASSERT_EQ(tws_remove_monitor(kSerial, kProduct), 0);
  ASSERT_EQ(tws_remove_monitor("ABCD1234", "ABCDEFGHIJKLMNOP"), 0);
  // With no monitor left the answer is an empty array, not null.
  EXPECT_EQ(shell.call("Monitors", "GET").text, R"({"error":null,"value":[]})");
}

// A boolean true, the exact lower-case text "true" and non-zero numbers (even 0.5) start a search.
// "TRUE", null, a missing key, an array and an empty query do not.
TEST_F(MonitorsTest, UpdateSearchesAgainOnlyWhenTrue) {
  struct Case {
    char const* query;
    uint64_t searches;
  };
  Case const cases[] = {
      {R"({"update":true})", 1}, {R"({"update":"true"})", 1}, {R"({"update":1})", 1},
      {R"({"update":0.5})", 1},  {R"({"update":"TRUE"})", 0}, {R"({"update":"yes"})", 0},
      {R"({"update":0})", 0},    {R"({"update":null})", 0},   {R"({})", 0},
      {R"(["update"])", 0},      {"", 0},
  };
  for (auto const& c : cases) {
    // The call counts start again here, so each case sees its own searches only.
    tws_clear_faults();
    EXPECT_EQ(shell.call("Monitors", "GET", "", c.query).text, kDefaultList) << c.query;
    EXPECT_EQ(tws_call_count("MmCtrlFind"), c.searches) << c.query;
  }
  // The search's own answer, even a failure, does not change the list.
  tws_inject("MmCtrlFind", int32_t(0x80000000), 1);
  EXPECT_EQ(shell.call("Monitors", "GET", "", R"({"update":true})").text, kDefaultList);
}

// The first index fails while a second monitor is present. An empty answer therefore shows that
// reading stops at the failure and does not skip to the next index.
TEST_F(MonitorsTest, ListEndsAtTheFirstIndexThatFails) {
  char error[128];
  ASSERT_EQ(tws_add_monitor(R"({"product":"TW2740X","serial":"71203002"})", error, sizeof error), 0) << error;
  tws_inject("MmCtrlGetSerialProduct", int32_t(0x80000000), 1);
  EXPECT_EQ(shell.call("Monitors", "GET").text, R"({"error":null,"value":[]})");
  // "Unknown." is negative too: it writes nothing, so it ends the list as well.
  tws_inject("MmCtrlGetSerialProduct", int32_t(0x80000006), 1);
  EXPECT_EQ(shell.call("Monitors", "GET").text, R"({"error":null,"value":[]})");
}

TEST_F(MonitorsTest, DeleteReleasesAndOtherMethodsAreRefused) {
  for (char const* method : {"DELETE", "delete", "Delete"}) {
    tws_clear_faults();
    pepper_test::Answer a = shell.call("Monitors", method);
    EXPECT_EQ(a.status, 200) << method;
    EXPECT_EQ(a.text, R"({"error":null,"value":null})");
    EXPECT_EQ(tws_call_count("MmCtrlRelease"), 1u) << method;
  }
  // A failed release is not reported: the page still gets 200.
  tws_inject("MmCtrlRelease", int32_t(0x80000000), 1);
  EXPECT_EQ(shell.call("Monitors", "DELETE").status, 200);
  // libmmc is used as before after a release.
  EXPECT_EQ(shell.call("Monitors", "GET").text, kDefaultList);

  // The refusal names the method in upper case, however the page wrote it.
  EXPECT_EQ(shell.call("Monitors", "put").text, error("MethodError", "PUT method is not allowed."));
  EXPECT_EQ(shell.call("Monitors", "POST").text, error("MethodError", "POST method is not allowed."));
  EXPECT_EQ(shell.call("Monitors", "POST").status, 405);
  // PATCH is not refused but answered as a GET.
  EXPECT_EQ(shell.call("Monitors", "PATCH").text, kDefaultList);
}

}  // namespace
