// The per-monitor base on a probe resource that echoes what it was handed.
#include "monitor_bridge_template.h"

#include <gtest/gtest.h>

#include <string>

#include "twsim/twsim.h"

namespace {

using pocketjson::Value;

struct Probe : brioche::MonitorBridgeTemplate {
  Probe() : MonitorBridgeTemplate("Probe/Path") {}
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override {
    Value v(pocketjson::Type::Object);
    v["serial"] = serial;
    v["product"] = product;
    v["query"] = request.query;
    return BridgeResultOK(v);
  }
};

struct Outcome {
  BridgeResult result;
  std::string uri;
};

Outcome run(char const* method, char const* params, char const* query = "") {
  Probe probe;
  std::string const settings = std::string(R"({"method":")") + method + "\"}";
  BridgeResult r = probe.execute(settings.c_str(), params, query, "");
  return {r, probe.uri};
}

std::string text(Value const& v) { return v.serialize(0); }

class MonitorBridgeTemplateTest : public testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
  }
};

TEST_F(MonitorBridgeTemplateTest, RefusesInTheFixedOrder) {
  char const* const notFound = R"({"code":2147483648,"reason":"Monitor is not found."})";
  struct Case {
    char const* method;
    char const* params;
    int status;
    char const* name;
    char const* message;
    char const* detail;
    char const* uri;
  };
  Case const cases[] = {
      {"GET", R"({"product":"TW2740X","serial":"71203001"})", 200, "", "", "null",
       "/pepper/Monitors/TW2740X/71203001/Probe/Path"},
      // A number is used as its decimal text.
      {"GET", R"({"product":"TW2740X","serial":71203001})", 200, "", "", "null",
       "/pepper/Monitors/TW2740X/71203001/Probe/Path"},
      {"GET", R"({"product":"TW2740X","serial":""})", 400, "BadRequestError", "URI is invalid.", "null",
       "/pepper/Monitors/TW2740X//Probe/Path"},
      {"PUT", R"({"product":"TW2740X"})", 400, "BadRequestError", "URI is invalid.", "null",
       "/pepper/Monitors/TW2740X//Probe/Path"},
      {"GET", R"({"product":null,"serial":"71203001"})", 400, "BadRequestError", "URI is invalid.", "null",
       "/pepper/Monitors//71203001/Probe/Path"},
      {"GET", R"({"product":["TW2740X"],"serial":"71203001"})", 400, "BadRequestError", "URI is invalid.", "null",
       "/pepper/Monitors//71203001/Probe/Path"},
      {"GET", "", 400, "BadRequestError", "URI is invalid.", "null", "/pepper/Monitors///Probe/Path"},
      // Identity compared exactly: case, length.
      {"GET", R"({"product":"tw2740x","serial":"71203001"})", 500, "MmError", "Failed.", notFound,
       "/pepper/Monitors/tw2740x/71203001/Probe/Path"},
      {"GET", R"({"product":"TW2740X","serial":"7120300"})", 500, "MmError", "Failed.", notFound,
       "/pepper/Monitors/TW2740X/7120300/Probe/Path"},
      {"GET", R"({"product":"TW2740X","serial":"712030011"})", 500, "MmError", "Failed.", notFound,
       "/pepper/Monitors/TW2740X/712030011/Probe/Path"},
      // A method the resource lacks: existence first, then 405.
      {"PUT", R"({"product":"TW2740X","serial":"71203009"})", 500, "MmError", "Failed.", notFound,
       "/pepper/Monitors/TW2740X/71203009/Probe/Path"},
      {"PUT", R"({"product":"TW2740X","serial":"71203001"})", 405, "MethodError", "PUT is not allowed.", "null",
       "/pepper/Monitors/TW2740X/71203001/Probe/Path"},
      {"post", R"({"product":"TW2740X","serial":"71203001"})", 405, "MethodError", "POST is not allowed.", "null",
       "/pepper/Monitors/TW2740X/71203001/Probe/Path"},
      {"Delete", R"({"product":"TW2740X","serial":"71203001"})", 405, "MethodError", "DELETE is not allowed.", "null",
       "/pepper/Monitors/TW2740X/71203001/Probe/Path"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.params);
    Outcome o = run(c.method, c.params);
    EXPECT_EQ(o.result.statusCode, c.status);
    EXPECT_EQ(o.result.error.name, c.name);
    EXPECT_EQ(o.result.error.message, c.message);
    EXPECT_EQ(text(o.result.error.value), c.detail);
    EXPECT_EQ(o.uri, c.uri);
  }
}

TEST_F(MonitorBridgeTemplateTest, HandsIdentityAndRequestToTheOperation) {
  Outcome o = run("GET", R"({"product":"TW2740X","serial":71203001})", R"({"supports":1})");
  ASSERT_EQ(o.result.statusCode, 200);
  EXPECT_EQ(text(o.result.value), R"({"product":"TW2740X","query":{"supports":1},"serial":"71203001"})");
}

TEST_F(MonitorBridgeTemplateTest, ExistenceWalksTheCountedListAndSkipsFailingIndexes) {
  char error[128];
  ASSERT_EQ(tws_add_monitor(R"({"product":"TW2740X","serial":"71203002"})", error, sizeof error), 0) << error;
  char const* const second = R"({"product":"TW2740X","serial":"71203002"})";

  tws_inject("MmCtrlGetSerialProduct", int32_t(0x80000000), 1);  // index 0 unreadable
  EXPECT_EQ(run("GET", second).result.statusCode, 200);
  tws_inject("MmCtrlGetSerialProduct", int32_t(0x80000006), 1);  // nothing written: skipped too
  EXPECT_EQ(run("GET", second).result.statusCode, 200);

  tws_inject("MmCtrlGetSerialProduct", int32_t(0x80000000), 1);
  EXPECT_EQ(run("GET", R"({"product":"TW2740X","serial":"71203001"})").result.statusCode, 500);

  // The count bounds the walk, even though the list would answer further.
  tws_inject("MmCtrlGetNumMonitors", 1, 1);
  EXPECT_EQ(run("GET", second).result.error.message, "Failed.");
}

}  // namespace
