// The simulated monitors of the monitor-control tests, one per generation,
// the records they are given, and reading back what the stand-in keeps.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "netagent/data/records.h"
#include "netagent/log.h"
#include "twsim/twsim.h"
#include "twtest/twtest.h"

namespace tw::netagent::device::testing {

// Describes four simulated monitors as JSON and gives tests the means to drive them. WorldTest
// loads that world and sends the log to a temporary file, so tests can count log lines. A Monitor
// is only the serial and product pair by which the simulator is addressed; setting, set,
// readRecord and put use it to look behind the library at stored state. target, entry and command
// build the records handed to the code under test.
struct Monitor {
  char const* serial;
  char const* product;
};

// Both strings must equal a monitor in kWorld, or every simulator call made with the pair misses
// it.
inline constexpr Monitor kG5{"G5000001", "TW2450G"};
inline constexpr Monitor kG5Plus{"G5P00001", "TW2450P"};
inline constexpr Monitor kG5PlusFlat{"G5F00001", "TW2750F"};
inline constexpr Monitor kSelfV5{"V5000001", "TW2750V"};

// Settings beside "supports" belong to the whole monitor, those inside "modes" to one mode. The
// first two monitors work with Claritones and a self index. The last two have self targets paired
// one to one with their modes, so target 3 belongs to mode 3, which the play functions of the
// stage tests rely on.
inline std::string const kWorld = R"({"monitors": [
 {"product": "TW2450G", "serial": "G5000001",
  "supports": {"SelfCalibration": 1, "SelfCalibrationMutex": 1, "SelfCalibrationSchedule": 1, "ColorMatrix": 1},
  "settings": {"mode": 1, "claritones": [5, 10, 28, 29, 30], "claritone": 10, "selfIndex": [28, 0],
               "selfIndexCount": 1, "selfQCEnable": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],
               "calibrationAlertTime": 5, "selfCalibrationSlots": 1, "keyLockTimeout": 0,
               "calibrationDataSlots": [65536, 1], "keyLockState": 0},
  "modes": [{"name": "Custom", "settings": {"colorMatrix": [1,0,0,0,1,0,0,0,1]}},
            {"name": "sRGB", "settings": {"colorMatrix": [1,0,0,0,1,0,0,0,1]}},
            {"name": "CAL1", "settings": {"colorMatrix": [1,0,0,0,1,0,0,0,1]}},
            {"name": "CAL2", "settings": {"colorMatrix": [1,0,0,0,1,0,0,0,1]}},
            {"name": "CAL3", "settings": {"colorMatrix": [1,0,0,0,1,0,0,0,1]}}]},
 {"product": "TW2450P", "serial": "G5P00001",
  "supports": {"SelfCalibration": 1, "SelfCalibrationMutex": 1, "SelfCalibrationSchedule": 1, "ColorMatrix": 1},
  "settings": {"mode": 1, "claritones": [5, 10, 28, 29, 30], "claritone": 10, "selfIndex": [28, 0],
               "selfIndexCount": 5, "selfQCEnable": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],
               "calibrationAlertTime": 5, "selfCalibrationSlots": 1, "calibrationDataSlots": [65536, 1], "keyLockState": 0},
  "modes": [{"name": "Custom", "settings": {"colorMatrix": [1,0,0,0,1,0,0,0,1]}},
            {"name": "sRGB", "settings": {"colorMatrix": [1,0,0,0,1,0,0,0,1]}},
            {"name": "CAL1", "settings": {}}, {"name": "CAL2", "settings": {}}, {"name": "CAL3", "settings": {}}]},
 {"product": "TW2750F", "serial": "G5F00001",
  "supports": {"SelfCalibration": 1, "SelfCalibrationMutex": 1, "SelfCalibrationScheduleV2": 1, "Mode": 1},
  "settings": {"mode": 0, "selfTargetPairing": [0, 1, 2, 3, 4], "selfTargetIndex": 0,
               "selfQCEnable": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0], "selfCalibrationSlots": 1,
               "calibrationDataSlots": [65536, 1], "keyLockState": 0},
  "modes": [{"name": "Standard", "settings": {}}, {"name": "sRGB", "settings": {}}, {"name": "CAL1", "settings": {}},
            {"name": "CAL2", "settings": {}}, {"name": "CAL3", "settings": {}}]},
 {"product": "TW2750V", "serial": "V5000001",
  "supports": {"SelfCalibration": 1, "SelfCalibrationV5": 1, "SelfCalibrationMutex": 1,
               "SelfCalibrationScheduleV2": 1, "Mode": 1},
  "settings": {"mode": 0, "selfTargetPairing": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9], "selfTargetIndex": 0,
               "selfTargetEnable": 0, "selfCalibrationSlots": 1, "calibrationDataSlots": [65536, 1], "keyLockState": 0},
  "modes": [{"name": "M0", "settings": {}}, {"name": "M1", "settings": {}}, {"name": "M2", "settings": {}},
            {"name": "M3", "settings": {}}, {"name": "M4", "settings": {}}, {"name": "M5", "settings": {}},
            {"name": "M6", "settings": {}}, {"name": "M7", "settings": {}}, {"name": "M8", "settings": {}},
            {"name": "M9", "settings": {}}]}
]})";

// Loads the world and sends the log to a file at debug level.
class WorldTest : public ::testing::Test {
protected:
  // The world is loaded before logging starts, so the log file holds only what happens afterwards.
  // Debug level is needed because tests also look for low-level lines.
  void SetUp() override {
    char error[256] = {};
    ASSERT_EQ(tws_load_text(kWorld.c_str(), error, sizeof error), 0) << error;
    tws_clear_faults();
    SetupLogger(logPath, false, false);
    SetLogLevel("debug");
  }
  void TearDown() override { ReleaseLogger(); }

  // Reads the file anew on each call, so a count reflects everything logged up to that moment.
  std::string log() const { return twtest::read_file(logPath); }
  size_t logCount(std::string const& text) const { return twtest::count(log(), text); }

  // Must stay declared before logPath, which is built from it: members are initialised in order of
  // declaration.
  twtest::TempDir dir;
  std::string const logPath = dir / "agent.log";
};

// Record must be trivially copyable, since its bytes are copied raw. The size check catches a
// layout that differs from the stored one; when the read fails, the caller gets whatever the
// zeroed buffer holds.
template <class Record>
Record readRecord(Monitor m, std::string const& name) {
  Record record;
  std::memset(&record, 0, sizeof record);
  uint8_t bytes[sizeof(Record)] = {};
  uint32_t count = 0;
  EXPECT_EQ(tws_get_record(m.serial, m.product, name.c_str(), bytes, sizeof bytes, &count), 0) << name;
  EXPECT_EQ(count, sizeof(Record)) << name;
  std::memcpy(&record, bytes, sizeof record);
  return record;
}

// Stores a fixed-layout record as the monitor keeps it.
template <class Record>
void put(Monitor m, std::string const& name, Record const& r) {
  // The raw bytes are stored, so Record must be the plain structure the library itself uses for
  // that name.
  ASSERT_EQ(tws_set_record(m.serial, m.product, name.c_str(), reinterpret_cast<uint8_t const*>(&r), sizeof r), 0);
}

// Gives the monitor-wide value unless a mode number is passed. A failed read and an empty setting
// both come back as an empty list.
inline std::vector<double> setting(Monitor m, char const* key, int32_t mode = TWS_MODE_MONITOR) {
  double values[64] = {};
  uint32_t count = 0;
  if (tws_get_setting(m.serial, m.product, key, mode, values, 64, &count) != 0) return {};
  // The simulator may report more values than fit, so the count is capped: lists longer than 64,
  // such as a front LUT, come back cut.
  return std::vector<double>(values, values + std::min<uint32_t>(count, 64));
}

// A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
inline void set(Monitor m, char const* key, std::vector<double> const& values, int32_t mode = TWS_MODE_MONITOR) {
  ASSERT_EQ(tws_set_setting(m.serial, m.product, key, mode, values.data(), uint32_t(values.size())), 0) << key;
}

inline std::string sequence() {
  std::string buffer(1 << 20, '\0');
  tws_call_sequence(buffer.data(), uint32_t(buffer.size()));
  // Going through c_str() ends the string at the first null character and so drops the unused rest
  // of the 1 MiB buffer.
  return buffer.c_str();
}

// Only brightness varies; the rest is fixed so that tests can compare against known values.
inline tw::TargetSetting target(uint32_t brightness = 120) {
  tw::TargetSetting t;
  t.brightness = {"Value", brightness, true};
  // Chromaticities are written times 10000: 3127 and 3290 are the D65 white point 0.3127, 0.3290,
  // and the gamut below holds the sRGB primaries, red being 0.64, 0.33.
  t.whitePoint = {"Value", 6500, 3127, 3290, true};
  t.gamma.red.type = "Formula";
  t.gamma.red.formula = 220;
  t.gamma.present = true;
  t.gamut.redX = 6400;
  t.gamut.redY = 3300;
  t.gamut.greenX = 3000;
  t.gamut.greenY = 6000;
  t.gamut.blueX = 1500;
  t.gamut.blueY = 600;
  t.gamut.present = true;
  return t;
}

inline tw::ColorModeSettingsObject entry(char const* type, uint32_t index, uint32_t availability, bool withTarget) {
  tw::ColorModeSettingsObject e;
  e.type.set(type);
  e.index.set(index);
  e.availability.set(availability);
  // Brightness carries the index, so mode 3 gets 103 and a target written to the wrong mode shows
  // up by its value.
  if (withTarget) e.targetSetting.set(target(100 + index));
  return e;
}

// Builds the record directly from objects, without XML.
inline data::RemoteCommand::Response command(std::vector<tw::ColorModeSettingsObject> entries, Monitor m) {
  data::RemoteCommand::Response r;
  r.MonitorSerial = m.serial;
  r.MonitorProduct = m.product;
  r.ForceExecutionDate = Poco::DateTime(2026, 4, 5, 6, 7, 8);
  tw::ColorModeSettings settings;
  settings.entries = std::move(entries);
  r.MonitorConfiguration.value.colorModeSettings.set(settings);
  tw::SelfCalibrationSchedule schedule;
  // The numbers run 2, 3, 4, 5, 6 so that no two schedule fields are equal and a mix-up between
  // them fails a comparison.
  schedule.type.set(2);
  schedule.intervalWeek.set(3);
  schedule.weekday.set(4);
  schedule.hour.set(5);
  schedule.minute.set(6);
  schedule.timing.set("PowerSave");
  r.MonitorConfiguration.value.selfCalibrationSchedule.set(schedule);
  // The parts inside were set one by one, so the enclosing configuration still has to be marked
  // present.
  r.MonitorConfiguration.present = true;
  return r;
}

}  // namespace tw::netagent::device::testing
