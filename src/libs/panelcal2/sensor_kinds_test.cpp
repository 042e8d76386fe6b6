// The sensor kinds that change a run: swing sensors (9, 301) with their
// swing callback, the built-in sensors with an arm (304, 305), and the PQR
// reading through the monitor's built-in sensor. Standard-mode runs on a
// test world whose monitor carries the built-in sensor of the case and has
// the swing sensors lying on it; what each kind calls, in order, and what a
// failing call ends the run with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calibration_check.h"
#include "pocketjson/parser.h"

namespace {

constexpr char kSerial[] = "91000001";
constexpr char kProduct[] = "TW2750S";  // measures PQR and, with 305, black
constexpr int64_t kFailure = int32_t(0x80000000u);

std::string world(uint32_t builtinID) {
  return std::string(R"({
  "monitors": [{
    "product": "TW2750S", "serial": "91000001", "firmware": "2.1.0",
    "panel": {"red": {"x": 0.680, "y": 0.320}, "green": {"x": 0.265, "y": 0.690},
              "blue": {"x": 0.150, "y": 0.060}, "white": {"x": 0.3127, "y": 0.3290},
              "black": {"Y": 0.25}, "luminance": {"min": 35, "max": 420}},
    "supports": {"Brightness": 1, "ColorMatrix": 1, "EVNBrightImproveSetting": 1},
    "settings": {"brightnessRange": [4095, 0], "backlight": [1], "evnBrightImprove": [1]},
    "modes": [{"name": "User", "settings": {
      "brightness": 904, "colorMatrix": [[1,0,0, 0,1,0, 0,0,1], [1,0,0, 0,1,0, 0,0,1], [1,0,0, 0,1,0, 0,0,1]],
      "colorMatrixInUse": 1, "frontLUT": {"gamma": 2.2, "size": 1024}}}],
    "builtinSensor": {"deviceID": )") +
         std::to_string(builtinID) + R"(, "name": "Front Sensor", "serial": "F9100001"}
  }],
  "sensors": [
    {"id": "colorimeter", "deviceID": 20, "individualID": "00000000a1c00001", "name": "TW Colorimeter",
     "serial": "C0012345", "on": {"serial": "91000001", "product": "TW2750S"}},
    {"id": "swing9", "deviceID": 9, "individualID": "00000000a1c00009", "name": "Swing", "serial": "S0000009",
     "on": {"serial": "91000001", "product": "TW2750S"}},
    {"id": "swing301", "deviceID": 301, "individualID": "00000000a1c00301", "name": "Swing 2", "serial": "S0000301",
     "on": {"serial": "91000001", "product": "TW2750S"}}
  ]
})";
}

std::vector<std::string> callSequence() {
  std::vector<char> buffer(1 << 20);
  if (tws_call_sequence(buffer.data(), uint32_t(buffer.size())) != 0) return {};
  pocketjson::Value list;
  if (!pocketjson::parse(list, buffer.data(), 0)) return {};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.size(); ++i) names.push_back(list[i].toString());
  return names;
}

// Whether `wanted` appears in `calls` in this order (others may lie between).
bool inOrder(std::vector<std::string> const& calls, std::vector<std::string> const& wanted, std::string& missing) {
  auto at = calls.begin();
  for (std::string const& name : wanted) {
    at = std::find(at, calls.end(), name);
    if (at == calls.end()) {
      missing = name;
      return false;
    }
    ++at;
  }
  return true;
}

std::size_t count(std::vector<std::string> const& calls, char const* name) {
  return std::size_t(std::count(calls.begin(), calls.end(), name));
}

// The swing callback: records each call as "0", "1" (with a reading) or
// "1-null"; answers `answer` to the phase `failPhase` (-1: never).
struct Swing {
  std::vector<std::string> calls;
  int failPhase = -1;
  int32_t answer = 0;
  static int32_t call(void*, MmBool phase, colour const* measured, void* user) {
    auto* s = static_cast<Swing*>(user);
    s->calls.push_back(phase == 0 ? "0" : measured ? "1" : "1-null");
    return int(phase) == s->failPhase ? s->answer : MC_OK;
  }
};

class SensorKinds : public ::testing::Test {
 protected:
  void TearDown() override {
    release();
    tws_clear_faults();
    tws_load_default();
  }
  void release() {
    if (cal) MCReleaseCalibrator(cal);
    cal = nullptr;
    if (sensor) GDClose(&sensor);
  }
  // Loads the world and opens the case's sensor: an external one by its
  // identifier, the built-in one (0) through the monitor.
  void prepare(uint32_t builtinID, uint32_t sensorID) {
    release();
    char error[512] = {};
    ASSERT_EQ(tws_load_text(world(builtinID).c_str(), error, sizeof error), 0) << error;
    if (sensorID != 0) {
      ASSERT_EQ(GDOpen(sensorID, &sensor), 0);
    } else {
      void* hid = nullptr;
      ASSERT_EQ(MmCtrlGetHIDHandle(kSerial, kProduct, &hid), 0);
      ASSERT_EQ(GDOpenWithHIDHandle(hid, &sensor), 0);
    }
    ASSERT_EQ(GDGetDeviceID(sensor), sensorID != 0 ? sensorID : builtinID);
    tws_clear_faults();
  }
  int32_t run(uint32_t flags, bool withSwing, std::vector<double> const& ratios = {}) {
    cal = MCCreateStandardModeCalibrator(kSerial, kProduct, sensor, flags);
    MCSetBaseCallback(cal, &calcheck::showPatch, &calcheck::measure, nullptr, nullptr);
    if (withSwing) MCSetSwingSensorCallback(cal, &Swing::call, &swing);
    if (!ratios.empty()) MCSetCandelaMapTargetForStandardModeCalibration(cal, ratios.data(), uint32_t(ratios.size()));
    return MCExecuteCalibration(cal);
  }

  GDHandle sensor = nullptr;
  MCCalibratorHandle cal = nullptr;
  Swing swing;
};

// Preparation, run and finishing of each kind, and a failing call in each
// preparation.
TEST_F(SensorKinds, CallSequencesAndFailureCodes) {
  struct Case {
    char const* name;
    uint32_t builtinID;
    uint32_t sensorID;  // 0: the built-in one
    bool withSwing;
    char const* inject;  // fails once, or null
    int failPhase;       // the swing callback fails this phase with 0x80000013
    int32_t code;
    std::vector<std::string> calls;   // in this order
    std::vector<std::string> absent;  // never called
    std::vector<std::string> swings;  // the swing callback's calls, from the first
  };
  std::vector<std::string> const position = {"MmCtrlShowColorPatch", "GDMeasureXYZ", "MmCtrlShowColorPatch",
                                             "GDMeasureXYZ"};
  auto join = [](std::vector<std::string> a, std::vector<std::string> const& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<std::string> const swingPrep = {"MmCtrlShowColorPatch", "GDHasArm", "MmCtrlSetBackLightState",
                                              "GDCalibrate", "MmCtrlSetBackLightState"};
  std::vector<std::string> const builtinPrep = {"MmCtrlShowColorPatch", "GDHasArm", "GDTakeOutArm",
                                                "MmCtrlSupportedEVNBrightImproveSetting",
                                                "MmCtrlSetEVNBrightImproveSetting"};
  std::vector<std::string> const builtinFinish = {"GDHasArm", "GDTakeInArm", "MmCtrlSupportedEVNBrightImproveSetting",
                                                  "MmCtrlSetEVNBrightImproveSettingDefault"};
  std::vector<Case> const cases = {
      {"swing 9", 300, 9, true, nullptr, -1, MC_OK, join(swingPrep, position), {"GDTakeOutArm", "GDTakeInArm",
       "GDUpdateBlackCancelParam"}, {"0", "1"}},
      {"swing 301", 300, 301, true, nullptr, -1, MC_OK, join(swingPrep, position), {"GDUpdateBlackCancelParam"},
       {"0", "1"}},
      {"IFSv3 304", 304, 0, false, nullptr, -1, MC_OK,
       join(join(builtinPrep, {"GDUpdateBlackCancelParam"}), join(position, builtinFinish)),
       {"MmCtrlSetBackLightState", "GDCalibrate"}, {}},
      {"SSv2 305", 305, 0, false, nullptr, -1, MC_OK,
       join(join(builtinPrep, {"MmCtrlSetBackLightState", "MmCtrlSetBackLightState", "GDUpdateBlackCancelParam"}),
            join(position, builtinFinish)),
       {"GDCalibrate"}, {}},
      {"other sensor", 304, 20, false, nullptr, -1, MC_OK, position,
       {"GDTakeOutArm", "GDTakeInArm", "GDUpdateBlackCancelParam", "MmCtrlSetBackLightState", "GDCalibrate"}, {}},
      // Failures: the swing callback missing after the preparation, each
      // failing call with its code; the finishing steps still run.
      {"swing without callback", 300, 9, false, nullptr, -1, MC_E_PRECONDITION, swingPrep, {"GDMeasureXYZ"}, {}},
      {"swing calibration fails", 300, 301, true, "GDCalibrate", -1, MC_E_SENSOR, {"GDCalibrate"},
       {"GDMeasureXYZ"}, {"1-null"}},
      {"swing callback fails", 300, 9, true, nullptr, 0, int32_t(0x80000013u), swingPrep, {"GDMeasureXYZ"},
       {"0", "1-null"}},
      {"swing backlight fails", 300, 9, true, "MmCtrlSetBackLightState", -1, MC_E_MONITOR,
       {"MmCtrlSetBackLightState"}, {"GDCalibrate"}, {"1-null"}},
      {"arm fails", 304, 0, false, "GDTakeOutArm", -1, MC_E_SENSOR, join({"GDTakeOutArm"}, builtinFinish),
       {"GDUpdateBlackCancelParam", "GDMeasureXYZ"}, {}},
      {"black cancel fails", 304, 0, false, "GDUpdateBlackCancelParam", -1, MC_E_SENSOR,
       join({"GDUpdateBlackCancelParam"}, builtinFinish), {"GDMeasureXYZ"}, {}},
      {"SSv2 backlight fails", 305, 0, false, "MmCtrlSetBackLightState", -1, MC_E_MONITOR,
       join({"MmCtrlSetBackLightState"}, builtinFinish), {"GDUpdateBlackCancelParam", "GDMeasureXYZ"}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.builtinID, c.sensorID);
    swing = Swing{};
    swing.failPhase = c.failPhase;
    swing.answer = int32_t(0x80000013u);
    if (c.inject) tws_inject(c.inject, kFailure, 1);
    EXPECT_EQ(run(0, c.withSwing), c.code);
    std::vector<std::string> const calls = callSequence();
    ASSERT_FALSE(calls.empty());
    ASSERT_LT(calls.size(), 4096u) << "the call book keeps the whole run";
    std::string missing;
    EXPECT_TRUE(inOrder(calls, c.calls, missing)) << "missing or out of order: " << missing;
    for (std::string const& name : c.absent) EXPECT_EQ(count(calls, name.c_str()), 0u) << name;
    ASSERT_GE(swing.calls.size(), c.swings.size());
    EXPECT_EQ(std::vector<std::string>(swing.calls.begin(), swing.calls.begin() + c.swings.size()), c.swings);
    if (c.withSwing) {
      EXPECT_EQ(swing.calls.back(), "1-null") << "the finishing step ends the swing";
    }
    if (c.code == MC_OK) {
      MCStandardModeCalibrationResult r{};
      EXPECT_EQ(MCGetStandardModeCalibrationResult(cal, &r), MC_OK);
      EXPECT_GT(r.white.Y, 10.0);
    }
    release();
  }
}

// A large brightness change re-zeroes the sensor: a swing sensor through its
// callback (phase 0, one reading, phase 1 with it), a built-in one through
// its black-cancel update; others not at all. Each step of 0.9 in a candela
// map is such a change.
TEST_F(SensorKinds, ABrightnessChangeReZeroesBySensorKind) {
  struct Case {
    char const* name;
    uint32_t builtinID;
    uint32_t sensorID;
    std::size_t added;  // re-zeroes that two more map steps add
  };
  Case const cases[] = {{"swing 9", 300, 9, 2}, {"swing 301", 300, 301, 2}, {"IFSv3 304", 304, 0, 2},
                        {"SSv2 305", 305, 0, 2}, {"other sensor", 304, 20, 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t rezeroes[2] = {};
    std::vector<double> const maps[2] = {{0.05}, {0.05, 0.95, 0.05}};
    for (int k = 0; k < 2; ++k) {
      prepare(c.builtinID, c.sensorID);
      swing = Swing{};
      bool const isSwing = c.sensorID == 9 || c.sensorID == 301;
      ASSERT_EQ(run(0, isSwing, maps[k]), MC_OK);
      std::vector<std::string> const calls = callSequence();
      rezeroes[k] = isSwing ? std::size_t(std::count(swing.calls.begin(), swing.calls.end(), "0"))
                            : count(calls, "GDUpdateBlackCancelParam");
      // Every swing re-zero hands its reading to the second phase.
      for (std::size_t i = 0; i < swing.calls.size(); ++i)
        if (swing.calls[i] == "0") {
          ASSERT_LT(i + 1, swing.calls.size());
          EXPECT_EQ(swing.calls[i + 1], "1");
        }
      uint32_t points = 0;
      EXPECT_EQ(MCGetCandelaMapResultForStandardModeCalibration(cal, nullptr, &points), MC_OK);
      EXPECT_EQ(points, maps[k].size());
      release();
    }
    EXPECT_EQ(rezeroes[1] - rezeroes[0], c.added);
  }
}

// PQR through the monitor's built-in sensor, beside the run's own sensor:
// its arm out, three readings, its arm back and the handle closed, also when
// a reading fails.
TEST_F(SensorKinds, PqrIsMeasuredThroughTheBuiltInSensor) {
  struct Case {
    char const* name;
    char const* inject;
    int32_t code;
    std::vector<std::string> calls;
  };
  std::vector<std::string> const whole = {"MmCtrlGetHIDHandle", "GDOpenWithHIDHandle", "GDTakeOutArm",
                                          "MmCtrlShowColorPatch", "GDMeasureXYZ", "GDMeasureXYZ", "GDMeasureXYZ",
                                          "GDTakeInArm", "GDClose"};
  Case const cases[] = {
      {"measured", nullptr, MC_OK, whole},
      {"no built-in sensor", "GDOpenWithHIDHandle", MC_E_SENSOR, {"MmCtrlGetHIDHandle", "GDOpenWithHIDHandle"}},
      {"arm stays in", "GDTakeOutArm", MC_E_SENSOR, {"GDOpenWithHIDHandle", "GDTakeOutArm", "GDTakeInArm", "GDClose"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(304, 20);
    if (c.inject) tws_inject(c.inject, kFailure, 1);
    EXPECT_EQ(run(MC_FLAG_PQR, false), c.code);
    std::vector<std::string> const calls = callSequence();
    std::string missing;
    EXPECT_TRUE(inOrder(calls, c.calls, missing)) << "missing or out of order: " << missing;
    double pqr[3] = {};
    if (c.code == MC_OK) {
      ASSERT_EQ(MCGetPQRResult(cal, pqr), MC_OK);
      for (double v : pqr) EXPECT_GT(v, 0.0);
    } else {
      EXPECT_EQ(MCGetPQRResult(cal, pqr), MC_E_PRECONDITION);
    }
    release();
  }
}

}  // namespace
