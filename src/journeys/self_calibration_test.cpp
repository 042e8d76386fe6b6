// The monitor's own calibration: a schedule written and read back, and the
// target and result setting of its calibration mode written through the core
// plug-in and found on the monitor.
#include <gtest/gtest.h>

#include "journey.h"
#include "twsim/twsim.h"

namespace {

using journey::Answer;

constexpr char kCore[] = "libtw7Core_x64.so";
constexpr int kCalibrationMode = 3;  // "CAL1"

TEST(Journey, SelfCalibrationScheduleAndTarget) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");

  constexpr char kSchedule[] =
      R"({"executeTiming":"Immediately","hour":3,"intervalWeek":1,"minute":4,"type":"Weekly","weekday":"Friday"})";
  Answer const written = p.monitor(kCore, "Monitor_SelfSchedule", "PUT", kSchedule);
  ASSERT_EQ(written.status, 200) << written.text;
  Answer const schedule = p.monitor(kCore, "Monitor_SelfSchedule", "GET");
  ASSERT_EQ(schedule.status, 200) << schedule.text;
  EXPECT_EQ(journey::serialize(schedule.value()), kSchedule);

  std::string const settings = R"({"target":{"targetSetting":{"modeType":"Calibration",
      "brightness":{"type":"Candela","value":100},"whitePoint":{"type":"Standard","value":"D65"},
      "gamut":{"type":"Native"},"calibrationPolicy":"FixedGamma","gamma":{"type":"Gamma","value":2.2}}},
    "calibrationResult":{"basicData":{"executedDate":"2026-12-01 10:20:30",
      "monitorInformation":{"usageHours":12000},
      "sensorInformation":{"colorMatchingFunction":"CIE1931_2Deg","colorSensorCorrection":"NoCorrection",
        "colorSensorID":20}},
      "measurementData":[{"RGB":{"R":1,"G":1,"B":1},"XYZ":{"Y":100,"x":0.3127,"y":0.329}}],
      "monitorParameter":{"brightness":600,"contrast":90,"gain":{"red":0.98,"green":0.95,"blue":0.9},
        "emulationMatrix":[0.9,0.05,0.05,0.02,0.96,0.02,0.01,0.03,0.96]}}})";
  std::vector<double> const mode = journey::setting("mode");
  Answer const target = p.monitor(kCore, "Monitor_SelfSettings_Index", "PUT", settings,
                                  "\"modeIndex\":" + std::to_string(kCalibrationMode));
  ASSERT_EQ(target.status, 200) << target.text;

  // On the monitor: the calibration mode's target is enabled and paired with it.
  std::vector<double> const enables = journey::setting("selfQCEnable");
  ASSERT_EQ(enables.size(), 16u);
  EXPECT_EQ(enables[kCalibrationMode], 1);
  std::vector<double> const pairing = journey::setting("selfTargetPairing");
  ASSERT_GT(pairing.size(), size_t(kCalibrationMode));
  EXPECT_EQ(pairing[kCalibrationMode], kCalibrationMode);
  EXPECT_EQ(journey::setting("mode"), mode) << "the mode shown is the one shown before";

  // Read back through the monitor bridge as the page reads it.
  Answer const stored = p.monitor("libpepper_x64.so", "SelfCalibrationTarget", "GET");
  ASSERT_EQ(stored.status, 200) << stored.text;
  pocketjson::Value const& t = stored.value();
  EXPECT_TRUE(t["enable"].toBool(false)) << stored.text;
  EXPECT_EQ(t["gamma"].toInt(-1), 9) << stored.text;  // 2.2
  EXPECT_EQ(t["gamut"].toInt(-1), 1) << stored.text;  // Native
  EXPECT_NEAR(t["luminance"].toDouble(0), 100, 3) << stored.text;
  EXPECT_NEAR(t["white"]["x"].toDouble(0), 0.3127, 0.01) << stored.text;
  EXPECT_NEAR(t["white"]["y"].toDouble(0), 0.3290, 0.01) << stored.text;
  // The picture settings the calibration arrived at, as the monitor reports
  // them for its self target.
  Answer const setting = p.monitor("libpepper_x64.so", "SelfCalibrationResultSetting", "GET");
  ASSERT_EQ(setting.status, 200) << setting.text;
  pocketjson::Value const& r = setting.value();
  EXPECT_EQ(r["brightness"].toInt(-1), 600) << setting.text;
  EXPECT_EQ(r["contrast"].toInt(-1), 90) << setting.text;
  double const gainMatrix[9] = {0.98, 0, 0, 0, 0.95, 0, 0, 0, 0.9};
  double const emulationMatrix[9] = {0.9, 0.05, 0.05, 0.02, 0.96, 0.02, 0.01, 0.03, 0.96};
  ASSERT_EQ(r["gainMatrix"].size(), 9u) << setting.text;
  ASSERT_EQ(r["emulationMatrix"].size(), 9u) << setting.text;
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_DOUBLE_EQ(r["gainMatrix"][i].toDouble(-1), gainMatrix[i]) << "gain matrix element " << i;
    EXPECT_DOUBLE_EQ(r["emulationMatrix"][i].toDouble(-1), emulationMatrix[i]) << "emulation matrix element " << i;
  }

  // Kept in the calibration mode's own slot.
  uint32_t bytes = 0;
  EXPECT_EQ(tws_get_record(journey::kSerial, journey::kProduct, "selfCalibrationTarget@3", nullptr, 0, &bytes), 0);
  EXPECT_GT(bytes, 0u);
}

}  // namespace
