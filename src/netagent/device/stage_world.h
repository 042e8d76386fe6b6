// The post-process tests' additions to the monitor-control test world: the
// flat and self-correction monitors, skip tables, flavours and key locks, and
// post-process records read from configuration XML.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "libmmc.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "monitorinfo/monitor_configuration.h"
#include "test_world.h"

namespace tw::netagent::device::testing {

// Extends the simulated world of test_world.h with flat and self-correction monitors and supplies
// what post-process tests feed in. StageTest loads the base world first, then addStageWorld adds
// monitors and fills in settings of the old and the new ones. recordOf and modeXml build a record
// by parsing real configuration XML. The two play functions act as the monitor's own calibration
// run: they select a self target and a colour mode, store a result and its time, and put the
// colour mode back.
inline constexpr Monitor kFlatV1{"F1000001", "TW24FL1"};
inline constexpr Monitor kFlatV2{"F2000001", "TW32FL3"};
inline constexpr Monitor kCorrection{"C5P00001", "TW2450C"};
inline constexpr Monitor kCorrectionFlat{"C5F00001", "TW2750C"};

// One JSON object per monitor, added singly on top of the loaded world. Serial and product must
// equal the Monitor constants above, since the helpers address monitors by that pair. Flavor is
// kept per mode; 2 is the value setFlavor("Calibration") stores in the writers tests, so mode M2
// of the first monitor starts as a calibration mode.
inline std::string const kStageMonitors[] = {
    R"({"product": "TW24FL1", "serial": "F1000001", "supports": {"Mode": 1, "Flavor": 1},
        "settings": {"mode": 1, "brightnessRange": [255, 0], "brightness": 0, "gammaValue": 0, "keyLockState": 5,
                     "calibrationDataSlots": [65536, 1]},
        "modes": [{"name": "M0", "settings": {"flavor": 1}}, {"name": "M1", "settings": {"flavor": 1}},
                  {"name": "M2", "settings": {"flavor": 2}}]})",
    R"({"product": "TW32FL3", "serial": "F2000001",
        "supports": {"Mode": 1, "Flavor": 1, "TargetSelection": 1, "CriticalSection": 1},
        "settings": {"mode": 0, "brightnessRange": [255, 0], "brightness": 0, "gammaValue": 0, "keyLockState": 0,
                     "calibrationDataSlots": [65536, 1]},
        "modes": [{"name": "M0", "settings": {"flavor": 1}}, {"name": "M1", "settings": {"flavor": 1}},
                  {"name": "M2", "settings": {"flavor": 1}}]})",
    R"({"product": "TW2450C", "serial": "C5P00001", "supports": {"SelfCorrection": 1, "SelfCalibrationSchedule": 1},
        "settings": {"claritones": [5, 28, 29, 30], "claritone": 5, "selfIndex": [28, 0], "selfIndexCount": 5,
                     "selfQCEnable": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1], "keyLockState": 0},
        "modes": [{"name": "A", "settings": {}}, {"name": "C1", "settings": {}}, {"name": "C2", "settings": {}},
                  {"name": "C3", "settings": {}}]})",
    R"({"product": "TW2750C", "serial": "C5F00001",
        "supports": {"SelfCorrection": 1, "SelfCalibrationSchedule": 1, "Mode": 1, "Flavor": 1},
        "settings": {"mode": 0, "selfTargetPairing": [0, 1, 2], "selfTargetIndex": 0, "usageTime": [321, 5],
                     "calibrationExecutionTime": 0, "selfQCEnable": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1],
                     "keyLockState": 0},
        "modes": [{"name": "A", "settings": {"flavor": 1}}, {"name": "B", "settings": {"flavor": 2}},
                  {"name": "C", "settings": {"flavor": 1}}]})"};

// Two input ports of zero skip flags, and the Claritone count the lists use.
inline void giveSkipTable(Monitor m, size_t columns) {
  // The fallback list is simply 0 to columns - 1, so three columns give 0, 1, 2.
  std::vector<double> claritones;
  for (size_t i = 0; i < columns; ++i) claritones.push_back(double(i));
  // A monitor that already lists Claritones keeps them: kG5 stays at 5, 10, 28, 29, 30, which is
  // why it is given exactly five columns. The flags are then two rows laid end to end, ten zeros
  // for kG5.
  if (setting(m, "claritones").empty()) set(m, "claritones", claritones);
  set(m, "modeSkipAll", std::vector<double>(2 * columns, 0));
}

// Needs the base world loaded, because it also changes kG5, kG5Plus, kG5PlusFlat and kSelfV5,
// which come from there. A failed ASSERT returns from this function only, but gtest then skips the
// test body since the failure happened during SetUp.
inline void addStageWorld() {
  for (std::string const& json : kStageMonitors) {
    char error[256] = {};
    ASSERT_EQ(tws_add_monitor(json.c_str(), error, sizeof error), 0) << error;
  }
  // The column counts follow each monitor's mode list: three modes here, ten for kSelfV5. Keep
  // them in step when a monitor gains or loses a mode.
  giveSkipTable(kFlatV1, 3);
  giveSkipTable(kFlatV2, 3);
  giveSkipTable(kCorrection, 4);
  giveSkipTable(kCorrectionFlat, 3);
  giveSkipTable(kG5, 5);
  giveSkipTable(kG5Plus, 5);
  giveSkipTable(kG5PlusFlat, 5);
  giveSkipTable(kSelfV5, 10);
  for (Monitor m : {kG5, kG5Plus, kG5PlusFlat, kSelfV5}) set(m, "keyLockState", {0});
  // Modes 0 and 1 get flavour 1, and modes 2 to 4, named CAL1 to CAL3 in the base world, get
  // flavour 2.
  for (int mode = 0; mode < 5; ++mode) set(kG5PlusFlat, "flavor", {mode >= 2 ? 2.0 : 1.0}, mode);
  // All ten modes start with flavour 1, so no kSelfV5 mode begins with the calibration flavour.
  for (int mode = 0; mode < 10; ++mode) set(kSelfV5, "flavor", {1}, mode);
  tws_set_supported(kG5PlusFlat.serial, kG5PlusFlat.product, "Flavor", 1);
  for (char const* f : {"Flavor", "TargetSelection", "CriticalSection", "OffModeTimer", "SyncSignalV2"})
    tws_set_supported(kSelfV5.serial, kSelfV5.product, f, 1);
  for (Monitor m : {kG5, kG5Plus, kG5PlusFlat})
    for (char const* key : {"sixColorsHue2", "sixColorsSaturation2", "sixColorsLightness"})
      set(m, key, std::vector<double>(6, 1));
  // A linear front LUT with the three channels one after another, 3072 values in all. Dividing by
  // 1023 makes each channel end on exactly 1.0.
  std::vector<double> ramp;
  for (int channel = 0; channel < 3; ++channel)
    for (int i = 0; i < 1024; ++i) ramp.push_back(i / 1023.0);
  // Each of the five modes gets its own picture settings, so reading any of them back works
  // whichever mode is selected.
  for (Monitor m : {kG5, kG5Plus, kG5PlusFlat}) {
    for (int mode = 0; mode < 5; ++mode) {
      set(m, "brightness", {0}, mode);
      set(m, "contrast", {100}, mode);
      set(m, "colorMatrix", {1, 0, 0, 0, 1, 0, 0, 0, 1}, mode);
      set(m, "frontLUT", ramp, mode);
    }
  }
  // The second-form result setting reads need the second-form schedule.
  tws_set_supported(kG5Plus.serial, kG5Plus.product, "SelfCalibrationScheduleV2", 1);
  set(kSelfV5, "offModeTimer", {0});
  for (char const* key : {"brightness", "hlgSystemGamma", "hlgSystemGammaEnable"}) set(kSelfV5, key, {0});
  std::vector<double> lut;
  for (int channel = 0; channel < 3; ++channel)
    for (int i = 0; i < 1024; ++i) lut.push_back(i / 1023.0);
  // The front LUT is stored per mode, so the same linear table goes to all ten modes of kSelfV5.
  for (int mode = 0; mode < 10; ++mode) set(kSelfV5, "frontLUT", lut, mode);
  set(kSelfV5, "syncSignalV2Status", {0});
  set(kSelfV5, "syncSignalV2", {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0});
}

// The stage tests' world: the test world with the additions above; every
// fifth-generation object released at the end.
class StageTest : public WorldTest {
protected:
  // The order matters: the base loads the world the additions build on, and faults are cleared
  // last, after every set-up call.
  void SetUp() override {
    WorldTest::SetUp();
    addStageWorld();
    tws_clear_faults();
  }
  void TearDown() override {
    // Checked before the base tear-down, with EXPECT rather than ASSERT, so that a leaked target,
    // result or result setting handle fails the test and the logger is still released.
    EXPECT_EQ(tws_mmc_live_selfcal_objects(), 0u);
    WorldTest::TearDown();
  }
};

// A post-process record whose configuration is read from XML.
inline data::RemoteCommand::Response recordOf(Monitor m, std::string const& modesXml, std::string const& extraXml = "") {
  // The mode entries land inside the colour mode settings, while extraXml follows the schedule as
  // a further child of the configuration. The schedule is the same in every record: type 50, week
  // 2, weekday 3, at 22:00.
  std::string const xml = std::string(R"(<MonitorConfiguration Version="2" MinorVersion="0">)") +
                          R"(<ColorModeSettings Version="2" MinorVersion="0">)" + modesXml + "</ColorModeSettings>" +
                          R"(<SelfCalibrationSchedule Version="1" MinorVersion="0"><Type Type="50"><ThWeek>2</ThWeek>)"
                          "<Weekday>3</Weekday><Hour>22</Hour><Minute>0</Minute></Type></SelfCalibrationSchedule>" +
                          extraXml + "</MonitorConfiguration>";
  data::RemoteCommand::Response r;
  r.MonitorSerial = m.serial;
  r.MonitorProduct = m.product;
  // A parse failure marks the test as failed and prints the XML, but the record is still returned.
  EXPECT_TRUE(r.MonitorConfiguration.value.fromXMLString(xml)) << xml;
  // The parser fills only the inner value here, so the outer presence flag has to be set by hand.
  r.MonitorConfiguration.present = true;
  return r;
}

// Name and inner are pasted in without escaping: a name must not contain XML special characters,
// and inner must be complete elements such as kCalibrationTarget.
inline std::string modeXml(char const* type, uint32_t index, char const* name, uint32_t availability,
                           std::string const& inner = "") {
  return std::string("<ColorMode Type=\"") + type + "\"><Index>" + std::to_string(index) + "</Index><Name>" + name +
         "</Name><Availability>" + std::to_string(availability) + "</Availability>" + inner + "</ColorMode>";
}

// A calibration mode's target: 120 cd/m2, 6500 K, gamma 2.2.
inline std::string const kCalibrationTarget =
    R"(<Target Type="Tintwise"><TargetSetting Version="3" MinorVersion="4"><Brightness Type="Value"><Value>120</Value>)"
    R"(</Brightness><WhitePoint Type="Temperature"><Temperature>6500</Temperature></WhitePoint>)"
    R"(<Gamma><Red Type="Formula"><Formula>220</Formula></Red></Gamma></TargetSetting></Target>)";

// Gamma is written times 100, so 220 means 2.2. On a monitor with a brightness range of 255 to 0,
// the writers tests expect 50 percent to become step 128.
inline std::string const kPercentParameters =
    R"(<ParameterSetting Version="2" MinorVersion="0"><Brightness Type="Percent"><Value>50</Value></Brightness>)"
    R"(<Gamma Type="Value"><Value>220</Value></Gamma></ParameterSetting>)";

// Reads the name through a fresh monitor control. The return code is dropped, so a failing read
// shows only as a name that does not match.
inline std::string modeName(Monitor m, uint32_t index) {
  auto c = CreateMonitorControl(m.serial, m.product);
  std::string name;
  c->getColorModeName(name, index);
  return name;
}

}  // namespace tw::netagent::device::testing

namespace tw::netagent::device::testing {

// What a monitor's own self calibration leaves for a paired target: the
// colours the display model shows in that colour mode now, error 0, the
// target's gamma, the current brightness and contrast steps.
inline void playFlatSelfCalibration(Monitor m, uint32_t index, MmSelfCalibrationResultTime const& when) {
  // Must come first: the target read and the result writes below carry no index and go to
  // whichever self target is selected.
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(m.serial, m.product, index), 0);
  MmCtrlSelfCalibrationTargetV3 target{};
  ASSERT_EQ(MmCtrlGetSelfCalibrationTargetV3(m.serial, m.product, &target), 0);
  // A target that is switched off gets no result. The mode has not been touched yet, so there is
  // nothing to put back, but the self target selection stays on index.
  if (target.enable == 0) return;
  uint32_t mode = 0;
  MmCtrlGetMode(m.serial, m.product, &mode);
  // The same index serves as self target and as colour mode. That holds for monitors whose pairing
  // is 0, 1, 2 and so on, as in the worlds used here.
  ASSERT_EQ(MmCtrlSetMode(m.serial, m.product, index), 0);
  MmCtrlSelfCalibrationResultV4 result{};
  // Pointers into result, in the same order as the rgb rows below; reordering one without the
  // other would store colours under the wrong name.
  colour* const colours[5] = {&result.white, &result.red, &result.green, &result.blue, &result.black};
  double const rgb[5][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    double xyz[3] = {};
    ASSERT_EQ(tws_model_xyz(m.serial, m.product, rgb[i][0], rgb[i][1], rgb[i][2], xyz), 0);
    colours[i]->X = xyz[0];
    colours[i]->Y = xyz[1];
    colours[i]->Z = xyz[2];
    // Chromaticity is each value's share of the sum: X 95, Y 100, Z 105 sum to 300 and give x
    // 0.317 and y 0.333. A perfect black sums to 0 and gets 0 for both instead of a division by
    // zero.
    double const sum = xyz[0] + xyz[1] + xyz[2];
    colours[i]->x = sum > 0 ? xyz[0] / sum : 0;
    colours[i]->y = sum > 0 ? xyz[1] / sum : 0;
  }
  // Luminance repeats the Y of white. Fields not assigned in this function keep the zero of the
  // value-initialised result, the error code among them.
  result.luminance = result.white.Y;
  result.gamma = target.gamma;
  ASSERT_EQ(MmCtrlSetSelfCalibrationResultV4(m.serial, m.product, result), 0);
  ASSERT_EQ(MmCtrlSetSelfCalibrationResultTime(m.serial, m.product, &when), 0);
  // The mode goes back only after result and time are stored.
  ASSERT_EQ(MmCtrlSetMode(m.serial, m.product, mode), 0);
}

}  // namespace tw::netagent::device::testing

namespace tw::netagent::device::testing {

// The fifth generation's own run on self target `index`: measured colours of
// the display model, error 0, a result setting with the current steps, the
// target's gamma value and a LUT of the monitor's self-calibration length.
inline void playV5SelfCalibration(Monitor m, uint32_t index, MmSelfCalibrationResultTime const& when,
                                  bool limited109 = false) {
  // Selects where the result, target, result setting and time below are stored, as those calls
  // take no index.
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(m.serial, m.product, index), 0);
  uint32_t mode = 0;
  MmCtrlGetMode(m.serial, m.product, &mode);
  ASSERT_EQ(MmCtrlSetMode(m.serial, m.product, index), 0);
  MmCtrlSelfCalHandle result = MmCtrlCreateSelfCalResultV5(m.serial, m.product);
  double const rgb[5][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  using Setter = MmError (*)(MmCtrlSelfCalHandle, colour const*);
  // Setters in the order of the rgb rows, so one loop index picks both the colour and the place it
  // goes.
  Setter const setters[5] = {MmCtrlSelfCalResultV5SetWhite, MmCtrlSelfCalResultV5SetRed, MmCtrlSelfCalResultV5SetGreen,
                             MmCtrlSelfCalResultV5SetBlue, MmCtrlSelfCalResultV5SetBlack};
  // There is no entry for black, hence the i < 4 test in the loop.
  Setter const limited[4] = {MmCtrlSelfCalResultV5SetLimited109White, MmCtrlSelfCalResultV5SetLimited109Red,
                             MmCtrlSelfCalResultV5SetLimited109Green, MmCtrlSelfCalResultV5SetLimited109Blue};
  for (int i = 0; i < 5; ++i) {
    double xyz[3] = {};
    ASSERT_EQ(tws_model_xyz(m.serial, m.product, rgb[i][0], rgb[i][1], rgb[i][2], xyz), 0);
    colour c{};
    c.X = xyz[0];
    c.Y = xyz[1];
    c.Z = xyz[2];
    setters[i](result, &c);
    if (limited109 && i < 4) {
      // The plain colour has been handed over already, because Y is raised in place here. X and Z
      // stay as they are: a white of Y 100 is stored as 109 in the limited variant.
      c.Y *= 1.09;
      limited[i](result, &c);
    }
  }
  // The object is filled completely, then made the monitor's current result, and only then
  // released.
  MmCtrlSelfCalResultV5SetError(result, 0);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalResultV5(m.serial, m.product, result), 0);
  MmCtrlReleaseSelfCalResultV5(result);

  MmCtrlSelfCalHandle target = MmCtrlGetCurrentSelfCalTargetV5(m.serial, m.product);
  // Starts at 0 so that a target without a usable gamma value is noticed below, where 2.2 takes
  // its place.
  double gamma = 0;
  MmCtrlSelfCalTargetV5GetGammaValue(target, &gamma);
  if (limited109) {
    // Changing the handle alone is not enough; the target has to be set as current again for the
    // monitor to hold the flag.
    MmCtrlSelfCalTargetV5SetLimited109Optimization(target, 1);
    ASSERT_EQ(MmCtrlSetCurrentSelfCalTargetV5(m.serial, m.product, target), 0);
  }
  MmCtrlReleaseSelfCalTargetV5(target);

  MmCtrlSelfCalHandle setting = MmCtrlCreateSelfCalResultSettingV5(m.serial, m.product);
  uint32_t brightness = 0, contrast = 0;
  MmCtrlGetBrightnessForStep(m.serial, m.product, &brightness);
  MmCtrlGetContrastForStep(m.serial, m.product, &contrast);
  // The stored step differs from the monitor's own on purpose: a current step of 50 is stored as
  // 57, so applying the result setting is visible in a test.
  MmCtrlSelfCalResultSettingV5SetBrightness(setting, brightness + 7);
  MmCtrlSelfCalResultSettingV5SetContrast(setting, contrast);
  double const identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  MmCtrlSelfCalResultSettingV5SetGainMatrix(setting, identity);
  MmCtrlSelfCalResultSettingV5SetEmulationMatrix(setting, identity);
  MmCtrlSelfCalResultSettingV5SetTargetGammaValue(setting, gamma > 0 ? gamma : 2.2);
  MmCtrlSelfCalResultSettingV5SetHLGSystemGamma(setting, 0x80000000u);
  uint32_t const n = MmCtrlGetSelfCalLUTSize(m.serial, m.product);
  std::vector<double> lut(n);
  // A 2.2 power curve from 0 to 1, whatever the target's gamma is. With 256 entries, entry 128 is
  // (128/255)^2.2, about 0.22. A length of 1 would divide 0 by 0, so its single entry is set to 0.
  for (uint32_t i = 0; i < n; ++i) lut[i] = n > 1 ? std::pow(double(i) / (n - 1), 2.2) : 0.0;
  // The same curve serves all three channels.
  MmCtrlSelfCalResultSettingV5SetLUT(setting, lut.data(), lut.data(), lut.data(), n);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalResultSettingV5(m.serial, m.product, setting), 0);
  MmCtrlReleaseSelfCalResultSettingV5(setting);
  ASSERT_EQ(MmCtrlSetSelfCalibrationResultTime(m.serial, m.product, &when), 0);
  ASSERT_EQ(MmCtrlSetMode(m.serial, m.product, mode), 0);
}

// What the fifth generation's result stage needs of its monitor besides the
// post-process: steps, matrices and the front-LUT precision.
inline void giveV5Pictures() {
  set(kSelfV5, "selfCalLUTSize", {256});
  set(kSelfV5, "frontLutPrecision", {16});
  // Covers the ten modes M0 to M9, because the result stage may work in any of them and these
  // settings are kept per mode.
  for (int mode = 0; mode < 10; ++mode) {
    set(kSelfV5, "contrast", {100}, mode);
    set(kSelfV5, "brightness", {50}, mode);
    set(kSelfV5, "colorMatrix", {1, 0, 0, 0, 1, 0, 0, 0, 1}, mode);
  }
}

}  // namespace tw::netagent::device::testing
