// Calibrating with the quality-control hook that the packages installed,
// named by its hook path as a page names it: the hook sets the sensor's
// emission correction up for multi-monitor matching, as a run without it
// does not.
#include <gtest/gtest.h>

#include <filesystem>

#include "journey.h"
#include "twsim/twsim.h"

namespace {

using journey::Answer;

constexpr char kTarget[] = R"({"brightness":{"type":"value","value":120},
    "whitePoint":{"x":0.3127,"y":0.3290},"gamma":{"type":"value","value":2.2}})";
constexpr char kMatching[] = R"("correctionType":"MultiMonitorMatching","colorMatchingFunction":"CIE1964_10Deg")";

struct SensorCalls {
  uint64_t emission = tws_call_count("GDApplyEmissionCorrection");
  SensorCalls since(SensorCalls const& before) const {
    SensorCalls d = *this;
    d.emission -= before.emission;
    return d;
  }
};

TEST(Journey, CalibrationThroughTheInstalledQualityControlHook) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  // The packages put the hooks where their hook paths lead.
  for (char const* module : {"libtw7Calibration_x64.so", "libtw7Correlation_x64.so"})
    EXPECT_TRUE(std::filesystem::is_regular_file(p.exportsFolder() + "/qchooks/lin.x86_64/" + module)) << module;
  std::string const sensor = journey::openColorimeter(p);
  ASSERT_FALSE(sensor.empty());
  auto calibrate = [&](std::string const& options) {
    return p.monitor("libleaven_x64.so", "Calibration", "PUT",
                     R"({"sensor":")" + sensor + R"(","target":)" + kTarget + R"(,"options":{)" + options + "}}");
  };

  SensorCalls const start;
  Answer const plain = calibrate(kMatching);  // the hook's options, without the hook
  ASSERT_EQ(plain.status, 200) << plain.text;
  SensorCalls const afterPlain;
  Answer const hooked = calibrate(std::string(R"("hookLibraryPath":"qchooks/_platform_/libtw7Calibration_x64",)") + kMatching);
  ASSERT_EQ(hooked.status, 200) << hooked.text;
  EXPECT_NEAR(hooked.value()["xyz"]["white"]["Y"].toDouble(0), 120, 6) << hooked.text;
  SensorCalls const withoutHook = afterPlain.since(start), withHook = SensorCalls().since(afterPlain);
  EXPECT_GT(withHook.emission, withoutHook.emission);

  // Nothing lies flat in the exports folder any more.
  Answer const flat = calibrate(R"("hookLibraryPath":"libtw7Calibration_x64")");
  EXPECT_EQ(flat.status, 400) << flat.text;
  EXPECT_NE(flat.text.find("Failed to load hook library."), std::string::npos) << flat.text;
}

}  // namespace
