// Stored-result writers, mode-type switch and resets, skip lists and the
// parameter writer, on the picture-rich monitor of the shared world file.
#include <cstring>

#include "libmmc.h"
#include "libmmc_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "netagent/device/generations.h"
#include "netagent/device/results.h"
#include "netagent/mm_error.h"
#include "test_world.h"

namespace tw::netagent::device {
namespace {

using namespace testing;

// Drives the writers of MonitorControlCSFlatV2 and the free skip-table functions against a
// simulated monitor that has rich picture settings. Each test arranges settings, calls one writer,
// then checks its code, the stored values and how often or with which arguments the library was
// called. Call counts of 0 matter as much as results: they prove that a refused or needless change
// never reached the monitor. Injected failures cover the paths where a library call goes wrong.
constexpr Monitor kPicture{"83240001", "TW3240H"};

// The arguments come as JSON text, serial and product first, so expectations compare the whole
// string.
std::string lastArgs(char const* function) {
  char buffer[4096] = {};
  tws_last_args(function, buffer, sizeof buffer);
  return buffer;
}

// Like setting() but with room for 4096 values, enough for the 3072 of a front LUT.
std::vector<double> bigSetting(Monitor m, char const* key, int32_t mode) {
  std::vector<double> values(4096);
  uint32_t count = 0;
  if (tws_get_setting(m.serial, m.product, key, mode, values.data(), uint32_t(values.size()), &count) != 0) return {};
  values.resize(std::min<size_t>(count, values.size()));
  return values;
}

// The base fixture loads kWorld; the shared world file is then loaded for kPicture. The control is
// constructed directly, so the tests run on this class whatever CreateMonitorControl would choose.
class Writers : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    std::string const text = twtest::read_file(TW_TEST_WORLD);
    char error[256] = {};
    ASSERT_EQ(tws_load_text(text.c_str(), error, sizeof error), 0) << error;
    tws_clear_faults();
    c = std::make_shared<MonitorControlCSFlatV2>(kPicture.serial, kPicture.product);
  }
  std::shared_ptr<MonitorControl> c;
};

TEST_F(Writers, GainsAndToneCurves) {
  double const identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // A gain of 0 is logged and skipped, yet the call still answers 0; only the missing library call
  // shows that nothing was written.
  EXPECT_EQ(c->setGainMatrix(1.0, 0.0, 1.0, identity), 0);
  EXPECT_EQ(logCount("TW3240H(83240001) Try to set gain, but parameter is invalid (1.000000, 0.000000, 1.000000)."), 1u);
  EXPECT_EQ(tws_call_count("MmCtrlSetColorMatrix"), 0u);
  ASSERT_EQ(c->setGainMatrix(0.5, 1, 2, identity), 0);
  std::vector<double> const matrices = setting(kPicture, "colorMatrix", 0);
  // Three matrices of nine values lie end to end. The gains go into the middle one, values 9 to
  // 17, with 0.5, 1 and 2 on the diagonal of the identity, and the first stays as it was.
  ASSERT_EQ(matrices.size(), 27u);
  EXPECT_EQ(std::vector<double>(matrices.begin() + 9, matrices.begin() + 18),
            (std::vector<double>{0.5, 0, 0, 0, 1, 0, 0, 0, 2}));
  EXPECT_EQ(std::vector<double>(matrices.begin(), matrices.begin() + 9), std::vector<double>(identity, identity + 9));

  // Both gammas are answered with 0 without a LUT being written.
  EXPECT_EQ(c->writeGammaLUT(1.5), 0);
  EXPECT_EQ(c->writeGammaLUT(3.0), 0);
  EXPECT_EQ(tws_call_count("MmCtrlSetLUT"), 0u);

  std::vector<double> ramp(1024);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = i / 1023.0;
  // Two entries outside 0 to 1, one on each side. Both are expected back as 32768.0, while the
  // valid last entry, 1023/1023, stays 1.0.
  ramp[5] = -0.1;
  ramp[6] = 1.2;
  ASSERT_EQ(c->writeFrontLUT(ramp.data(), ramp.data(), ramp.data()), 0);
  std::vector<double> const lut = bigSetting(kPicture, "frontLUT", 0);
  ASSERT_EQ(lut.size(), 3072u);
  EXPECT_EQ(lut[5], 32768.0);
  EXPECT_EQ(lut[6], 32768.0);
  EXPECT_EQ(lut[1023], 1.0);
  tws_set_supported(kPicture.serial, kPicture.product, "Mode", 1);
  EXPECT_EQ(MonitorControlCSFlatV2("00000000", "NONE").writeFrontLUT(ramp.data(), ramp.data(), ramp.data()),
            kMmUnsupported);
}

TEST_F(Writers, RecWarningAndV5ResultSetting) {
  tws_set_supported(kPicture.serial, kPicture.product, "REC709GamutWarningForREC2020", 1);
  set(kPicture, "mediaEmuSelection", {3, 130});
  // The second media emulation value decides: with 130 nothing is written, with 128 the selection
  // is written once and the gamut index becomes 9.
  EXPECT_EQ(ClearRec709GamutWarning(kPicture.serial, kPicture.product), 0);
  EXPECT_EQ(tws_call_count("MmCtrlSetMediaEmuSelection"), 0u);
  set(kPicture, "mediaEmuSelection", {3, 128});
  EXPECT_EQ(ClearRec709GamutWarning(kPicture.serial, kPicture.product), 0);
  EXPECT_EQ(tws_call_count("MmCtrlSetMediaEmuSelection"), 1u);
  EXPECT_EQ(lastArgs("MmCtrlSetGamutIndex"), R"(["83240001","TW3240H",9])");

  // No self calibration: no current result setting, nothing written.
  EXPECT_EQ(c->applyCurrentResultSettingV5(), kMmFailed);
  EXPECT_EQ(tws_call_count("MmCtrlSetBrightnessForStep"), 0u);

  // A self-calibration LUT longer than the front LUT is refused before any write.
  char error[256] = {};
  // kSelfV5 is defined in kWorld, not in the shared file, so that world is loaded again here.
  ASSERT_EQ(tws_load_text(kWorld.c_str(), error, sizeof error), 0) << error;
  MonitorControlPtr v5 = CreateMonitorControl(kSelfV5.serial, kSelfV5.product);
  set(kSelfV5, "selfCalLUTSize", {2048});
  EXPECT_EQ(v5->applyCurrentResultSettingV5(), kMmInvalidArgument);
  EXPECT_EQ(tws_call_count("MmCtrlSetBrightnessForStep"), 0u);
  // The refusal comes after fifth-generation objects may have been opened, so this shows the early
  // exit gives them back.
  EXPECT_EQ(tws_mmc_live_selfcal_objects(), 0u);
}

TEST_F(Writers, FlavorAndResets) {
  // Mode 0 is selected first because the flavour is read back from mode 0 below.
  ASSERT_EQ(tws_set_setting(kPicture.serial, kPicture.product, "mode", TWS_MODE_MONITOR, std::vector<double>{0}.data(), 1),
            0);
  EXPECT_EQ(c->setFlavor("Standard"), 0);  // already
  EXPECT_EQ(tws_call_count("MmCtrlSetFlavor"), 0u);
  // Flavour names are compared with case, so the lower-case spelling is an invalid argument and
  // not a synonym.
  EXPECT_EQ(c->setFlavor("standard"), kMmInvalidArgument);
  EXPECT_EQ(c->setFlavor("Calibration"), 0);
  EXPECT_EQ(setting(kPicture, "flavor", 0), std::vector<double>{2});
  EXPECT_EQ(tws_call_count("MmCtrlSetCandela"), 0u);  // not a picture-reset model

  tws_set_supported(kPicture.serial, kPicture.product, "Hue", 1);
  set(kPicture, "sixColorsHueRange", {5, -10});
  set(kPicture, "sixColorsHue", {1, 1, 1, 1, 1, 1});
  EXPECT_EQ(c->resetSixColorAdjustment(), 0);
  // The reset goes to the middle of the range, not to 0: (5 + -10) / 2 is -2 in whole numbers.
  EXPECT_EQ(lastArgs("MmCtrlSet6ColorsHue"), R"(["83240001","TW3240H",-2,6])");
  EXPECT_EQ(tws_call_count("MmCtrlSet6ColorsAllLightness"), 1u);

  tw::ColorModeSettingsObject entry;
  entry.parameterSetting.value.gamut.fixed = "DCI";
  tws_set_supported(kPicture.serial, kPicture.product, "XYZFormat", 1);
  tws_set_supported(kPicture.serial, kPicture.product, "MediaEmu", 1);
  set(kPicture, "mediaEmuEnable", {3, 0});
  set(kPicture, "xyzFormat", {1});
  // With DCI the XYZ format stays as it is, and emulation whose second value is already 0 is not
  // written again.
  EXPECT_EQ(c->resetEmulation(entry), 0);
  EXPECT_EQ(tws_call_count("MmCtrlSetXYZFormat"), 0u);
  EXPECT_EQ(tws_call_count("MmCtrlSetMediaEmuEnable"), 0u);  // already off
  entry.parameterSetting.value.gamut.fixed = "sRGB";
  set(kPicture, "mediaEmuEnable", {3, 1});
  // With sRGB the format goes from 1 to 0, and the running emulation is switched off, both of its
  // values ending at 0.
  EXPECT_EQ(c->resetEmulation(entry), 0);
  EXPECT_EQ(setting(kPicture, "xyzFormat"), std::vector<double>{0});
  EXPECT_EQ(setting(kPicture, "mediaEmuEnable"), (std::vector<double>{0, 0}));
}

TEST_F(Writers, SkipTablesNamesAndLeavingAHiddenMode) {
  set(kPicture, "claritones", {0, 1, 2, 3});  // the lists count Claritone values
  SkipTable table = GetModeSkipTable(kPicture.serial, kPicture.product);
  // One row per input port, three on this monitor, each with one flag per Claritone value.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], (SkipList{0, 0, 0, 0}));
  // One list is repeated for each port: four flags times three ports make the twelve values
  // compared below.
  EXPECT_EQ(SetModeSkipForAllPorts(kPicture.serial, kPicture.product, {0, 1, 0, 1}), 0);
  EXPECT_EQ(bigSetting(kPicture, "modeSkipAll", TWS_MODE_MONITOR), (std::vector<double>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(SetModeSkipTable(kPicture.serial, kPicture.product, {}), kMmEmptyTable);
  // A table with a row but no columns counts as empty too.
  EXPECT_EQ(SetModeSkipTable(kPicture.serial, kPicture.product, {{}}), kMmEmptyTable);
  tws_inject("MmCtrlGetModeSkipAll", int32_t(0x80000006u), 1);
  // A failing read gives an empty table instead of an error code, so callers must check for
  // emptiness.
  EXPECT_TRUE(GetModeSkipTable(kPicture.serial, kPicture.product).empty());

  EXPECT_EQ(c->setColorModeName("Mine", 2), 0);
  std::string name;
  EXPECT_EQ(c->getColorModeName(name, 2), 0);
  EXPECT_EQ(name, "Mine");

  struct Case {
    SkipList skip;
    uint32_t saved;
    int32_t ends;
    bool armed;
  };
  // A skipped saved mode, 1 or 3, is left for mode 2 and the guard is no longer armed. When the
  // saved mode is not skipped, or all modes are and there is nowhere to go, the mode stays and the
  // guard remains armed.
  for (Case const& k : std::vector<Case>{{{0, 1, 0, 0}, 1, 2, false},
                                          {{0, 0, 0, 1}, 3, 2, false},
                                          {{0, 0, 1, 0}, 1, 1, true},
                                          {{1, 1, 1, 1}, 1, 1, true}}) {
    ASSERT_EQ(c->setColorMode(k.saved), 0);
    ColorModeGuard guard(*c, k.saved);
    guard.moveOffSkippedMode(k.skip);
    int32_t now = -1;
    c->getColorMode(now);
    EXPECT_EQ(now, k.ends) << k.saved;
    EXPECT_EQ(guard.armed(), k.armed) << k.saved;
    guard.disarm();
  }
  // The loop ended in mode 1, so selecting mode 1 again does not use up this single failure. It is
  // left for the guard's attempt at mode 2, after which the guard goes on to mode 3.
  tws_inject("MmCtrlSetMode", int32_t(0x80000007u), 1);
  ASSERT_EQ(c->setColorMode(1), 0);
  {
    ColorModeGuard guard(*c, 1);
    guard.moveOffSkippedMode({0, 1, 0, 0});
    int32_t now = -1;
    c->getColorMode(now);
    EXPECT_EQ(now, 3);  // mode 2 could not be selected
  }
}

// A complete setting that passes the writer; tests change single fields of it. The clipping value
// 7 reaches the monitor as 1, and the system gamma 105 is deliberately one without a code.
tw::ParameterSetting parameters() {
  tw::ParameterSetting p;
  p.whitePoint.type = "Fixed";
  p.whitePoint.fixed = "Standard";
  p.gamma.type = "Fixed";
  p.gamma.fixed = "HLG";
  p.gamma.pqHlgClipping = "HLG_On";
  p.gamma.hlgSystemGamma = 105;
  p.gamut.type = "Fixed";
  p.gamut.fixed = "sRGB";
  p.gamut.clipping = 7;
  p.customContrastRatio.set("1000_1");
  p.brightness.type = "Percent";
  p.brightness.value = 50;
  return p;
}

TEST_F(Writers, ParameterSettingSteps) {
  tws_set_supported(kPicture.serial, kPicture.product, "CustomContrastRatio", 1);
  set(kPicture, "customContrastRatio", {0});
  set(kPicture, "brightnessRange", {255, 0});
  // The entry's type steers the writer: Standard and Calibration need a contrast ratio, SyncSignal
  // does not.
  tw::ColorModeSettingsObject entry;
  entry.type.set("Standard");
  ASSERT_EQ(c->applyParameterSetting(parameters(), entry, true), 0) << log();
  EXPECT_EQ(tws_call_count("MmCtrlSetColorTemperatureIndex"), 0u);  // "Standard" on a colour-mode monitor
  EXPECT_EQ(lastArgs("MmCtrlSetGammaIndex"), R"(["83240001","TW3240H",273])");
  EXPECT_EQ(lastArgs("MmCtrlSetHLGSystemGammaClipping"), R"(["83240001","TW3240H",1])");
  EXPECT_EQ(lastArgs("MmCtrlSetHLGSystemGammaEnable"), R"(["83240001","TW3240H",0])");  // 105 has no code
  EXPECT_EQ(tws_call_count("MmCtrlSetHLGSystemGamma"), 0u);
  EXPECT_EQ(lastArgs("MmCtrlSetClipping"), R"(["83240001","TW3240H",1])");
  EXPECT_EQ(lastArgs("MmCtrlSetCustomContrastRatio"), R"(["83240001","TW3240H",6])");
  EXPECT_EQ(lastArgs("MmCtrlSetLimited109Setting"), R"(["83240001","TW3240H",0])");
  EXPECT_EQ(lastArgs("MmCtrlSetBrightnessForStep"), R"(["83240001","TW3240H",128])");

  // The step search ends on the nearest step when none maps exactly.
  for (auto const& [top, value, step] : std::vector<std::tuple<double, uint32_t, int>>{
           {255, 100, 255}, {255, 0, 0}, {50, 33, 16}, {3, 50, 2}, {255, 150, 255}}) {
    set(kPicture, "brightnessRange", {top, 0});
    // With a top step of 50, 33 percent is 16.5 and lies midway between 16 and 17; 16 is expected.
    // With a top step of 3, 50 percent is 1.5 and ends on 2. A value of 150 percent stops at the
    // top step 255.
    tw::ParameterSetting p;
    p.brightness = {"Percent", value, true};
    // Has to be given, since the writer would otherwise stop before it reaches brightness.
    p.customContrastRatio.set("Off");
    ASSERT_EQ(c->applyParameterSetting(p, entry, false), 0) << value;
    EXPECT_EQ(lastArgs("MmCtrlSetBrightnessForStep"), "[\"83240001\",\"TW3240H\"," + std::to_string(step) + "]")
        << top << " " << value;
  }

  // A missing contrast ratio stops the writer: earlier steps stay, no brightness.
  tws_clear_faults();
  tw::ParameterSetting p = parameters();
  p.customContrastRatio = {};
  entry.type.set("Calibration");
  EXPECT_EQ(c->applyParameterSetting(p, entry, false), kMmInvalidArgument);
  // The gamut is written before the contrast ratio is looked at, so a failure there leaves the
  // monitor partly changed.
  EXPECT_EQ(tws_call_count("MmCtrlSetGamutIndex"), 1u);
  EXPECT_EQ(tws_call_count("MmCtrlSetBrightnessForStep"), 0u);
  entry.type.set("SyncSignal");  // no contrast ratio, no Limited 109
  EXPECT_EQ(c->applyParameterSetting(p, entry, false), 0);
  // The count also covers the Calibration attempt above, which stopped before this step.
  EXPECT_EQ(tws_call_count("MmCtrlSetLimited109Setting"), 0u);
  // A gamut name the writer does not know is refused, even for the type that was accepted just
  // before.
  p.gamut.fixed = "Unknown";
  EXPECT_EQ(c->applyParameterSetting(p, entry, false), kMmInvalidArgument);
}

}  // namespace
}  // namespace tw::netagent::device
