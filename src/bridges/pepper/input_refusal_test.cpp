// Monitor identities reach libmmc as C strings: one holding a NUL would be
// taken for the monitor named by the text before it. Every per-monitor
// resource refuses such an identity with 400 "URI is invalid." before any
// call reaches the device.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "shell_call_test.h"

namespace {

struct Row {
  char const* exportName;
  bool perMonitor;
};

std::vector<Row> const& rows() {
  static std::vector<Row> const all = {
#define PEPPER_MONITOR_RESOURCE(Export, Class, path, methods) {#Export, true},
#define PEPPER_RESOURCE(Export, Class, path, methods) {#Export, false},
#include "resources.def"
#undef PEPPER_MONITOR_RESOURCE
#undef PEPPER_RESOURCE
  };
  return all;
}

std::string calls() {
  std::vector<char> buffer(1 << 20);
  tws_call_sequence(buffer.data(), static_cast<uint32_t>(buffer.size()));
  return buffer.data();
}

class PepperInputRefusal : public pepper_test::ShellTest {};

TEST_F(PepperInputRefusal, IdentitiesWithANulNeverReachTheMonitor) {
  std::string const invalid = error("BadRequestError", "URI is invalid.");
  // The connected monitor is 71203001 / TW2740X.
  std::vector<std::string> const identities = {
      R"({"product":"TW2740X","serial":"71203001\u0000x"})",
      R"({"product":"TW2740X\u0000","serial":"71203001"})",
      R"({"product":"TW2740X","serial":"\u000071203001"})",
  };
  // Writes that would change the monitor if the identity were taken.
  struct Data {
    char const* query;
    char const* data;
  };
  std::vector<Data> const bodies = {{"", ""}, {R"({"supports":true})", "50"}, {"", R"({"value":1})"}};
  int perMonitor = 0;
  for (auto const& row : rows()) {
    if (!row.perMonitor) continue;
    ++perMonitor;
    SCOPED_TRACE(row.exportName);
    for (char const* method : {"GET", "PUT", "POST", "DELETE"})
      for (auto const& params : identities)
        for (auto const& body : bodies) {
          pepper_test::Answer const a = shell.call(row.exportName, method, params.c_str(), body.query, body.data);
          EXPECT_EQ(a.status, 400) << method << " " << params;
          EXPECT_EQ(a.text, invalid) << method << " " << params;
        }
  }
  EXPECT_GT(perMonitor, 100);
  EXPECT_EQ(calls(), "[]") << "nothing was asked of the monitor library";
  // The proper identity still reaches the monitor.
  EXPECT_EQ(shell.call("Brightness", "GET", pepper_test::kParams).status, 200);
}

}  // namespace
