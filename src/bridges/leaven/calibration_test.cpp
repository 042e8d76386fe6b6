// The calibration resource as the shell calls it, on the default simulated
// monitor with the USB colorimeter opened through libhoney.
#include <gtest/gtest.h>

#include "honey_test_support.h"
#include "twtest/twtest.h"
#include "twsim/twsim.h"

using honey_test::Answer;
using honey_test::kMonitor;
using honey_test::ShellLibrary;

namespace {

class CalibrationResource : public honey_test::HoneyTest {
 protected:
  ShellLibrary leaven{std::string(TW_TEST_LIB_DIR) + "/libleaven_x64.so"};

  Answer put(std::string const& data, std::string const& params = kMonitor) const {
    return leaven.call("Calibration", "PUT", params, "", data);
  }
  Answer del(std::string const& params = kMonitor) const { return leaven.call("Calibration", "DELETE", params); }
  std::string withSensor(std::string const& id, std::string const& rest = "") const {
    return R"({"sensor":")" + id + "\"" + rest + "}";
  }
};

TEST_F(CalibrationResource, RequestErrorsBeforeAnyCalibratorIsMade) {
  ASSERT_TRUE(leaven.ready());
  std::string const id = shell.openColorimeter();
  struct Case {
    char const* params;
    std::string data;
    int32_t status;
    char const* message;
  } const cases[] = {
      {R"({"product":"TW2740X"})", withSensor(id), 400, "URI is invalid."},
      {kMonitor, R"({"sensor":5})", 400, "sensor is not found."},
      {kMonitor, withSensor("no-such-sensor"), 500, "Sensor is not found."},
  };
  for (Case const& c : cases) {
    Answer a = put(c.data, c.params);
    EXPECT_EQ(a.status, c.status) << a.text;
    EXPECT_EQ(a.message(), c.message) << a.text;
  }
  EXPECT_EQ(honey_test::calls("MmCtrlShowColorPatch"), 0u);
  Answer none = del();
  EXPECT_EQ(none.status, 400);
  EXPECT_EQ(none.message(), "TW2740X(71203001) is not calibrating now.");
  EXPECT_EQ(leaven.call("Calibration", "GET", kMonitor).status, 405);
}

TEST_F(CalibrationResource, RunsToTheEndAndAnswersTheResult) {
  ASSERT_TRUE(leaven.ready());
  std::string const id = shell.openColorimeter();
  Answer a = put(withSensor(id, R"(,"measurePQR":"true","target":{"brightness":{"type":"value","value":120},
      "whitePoint":{"x":0.3127,"y":0.329},"gamma":{"type":"value","value":2.2},"policy":"FIXEDGAMMA"},"options":{"note":1})"));
  ASSERT_EQ(a.status, 200) << a.text;
  pocketjson::Value const& v = a.value();
  EXPECT_FALSE(v.hasKey("pqr"));  // a text "true" is no flag
  for (char const* key : {"usage", "brightness", "contrast", "lut", "gain", "emulationMatrix", "xyz"})
    EXPECT_TRUE(v.hasKey(key)) << key;
  EXPECT_EQ(v["emulationMatrix"].array().size(), 9u);
  EXPECT_NEAR(v["xyz"]["white"]["Y"].toDouble(), 120, 6);
  EXPECT_NEAR(v["xyz"]["white"]["x"].toDouble(), 0.3127, 0.01);
  EXPECT_FALSE(v.hasKey("xyzSecond"));
  // The run's item is gone: a DELETE finds nothing.
  EXPECT_EQ(del().status, 400);
}

TEST_F(CalibrationResource, TearDownWithoutARunReturns) {
  ASSERT_TRUE(leaven.ready());
  auto tearDown = leaven.function<void (*)()>("TearDown");
  ASSERT_NE(tearDown, nullptr);
  tearDown();
}

}  // namespace
