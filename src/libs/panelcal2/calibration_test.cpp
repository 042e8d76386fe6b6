// Whole calibration runs through the MC* exports against the simulated
// world, with callbacks that show patches through libmmc and measure through
// libgaugedevice, as the quality control bridge does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "libgaugedevice.h"
#include "libmmc_calibration.h"
#include "panelcal2/libpanelcal2.h"
#include "twsim/twsim.h"

namespace {

// Each test loads a simulated world with one monitor and one sensor, runs MCExecuteCalibration on
// it and judges the run by its return code, the step codes reported and the settings the simulator
// then holds. The fixture owns the sensor and the calibrator, and its Harness is the user pointer
// of the callbacks, so a test steers a run by filling in the Harness before it starts. The world
// belongs to the simulator and not to a test object: it is loaded first, then the sensor is
// opened, then the calibrator is made, and tear-down goes the other way.
constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

// A panel whose native white is bluish, with the picture functions a run
// switches off and restores.
std::string worldText(double whiteX = 0.3030, double whiteY = 0.3150, double sensorFloor = 0.08) {
  // The serial and product are written out again here, also in the sensor's "on" entry, and must
  // match kSerial and kProduct. Many settings start away from neutral on purpose, such as contrast
  // 70 or a front LUT of gamma 1.8, because a value that was already neutral could not show that
  // set-up changed it.
  return std::string(R"({
  "monitors": [{
    "product": "TW2740X", "serial": "71203001", "firmware": "2.1.0",
    "panel": {"red": {"x": 0.680, "y": 0.320}, "green": {"x": 0.265, "y": 0.690},
              "blue": {"x": 0.150, "y": 0.060}, "white": {"x": )") +
         std::to_string(whiteX) + R"(, "y": )" + std::to_string(whiteY) + R"(},
              "black": {"Y": 0.25}, "luminance": {"min": 35, "max": 420}},
    "supports": {"Brightness": 1, "Contrast": 1, "ColorMatrix": 1, "MediaEmu": 1, "3DLUT": 1,
                 "BlackInsertion": 1, "LuminanceWarning": 1, "HLGSystemGamma": 1, "QuickCheck": 1,
                 "BlackLevelLift": 1, "BlueOnly": 1, "6ColorsLightness": 1},
    "settings": {"brightnessRange": [4095, 0], "contrastRange": [100, 0, 100],
                 "mediaEmuSelection": [3, 7], "lut3d": [1], "blackInsertion": [2], "luminanceWarning": [1],
                 "hlgSystemGammaEnable": [1], "quickCheck": [1], "blackLevelLift": [1], "blueOnly": [1],
                 "backlight": [1], "blackLevel": [5, 6, 7],
                 "sixColorsHue2": [1, 2, 3, 4, 5, 6], "sixColorsHue2Range": [100, -100],
                 "sixColorsSaturation2": [9, 9, 9, 9, 9, 9], "sixColorsSaturation2Range": [50, 0],
                 "sixColorsLightness": [0, 0, 0, 0, 0, 0], "sixColorsLightnessRange": [30, 10]},
    "modes": [{"name": "User", "settings": {
      "brightness": 904, "contrast": 70, "colorMatrix": [[1,0,0, 0,1,0, 0,0,1], [0.9,0,0, 0,0.9,0, 0,0,0.9],
      [1,0,0, 0,1,0, 0,0,1]], "colorMatrixInUse": 1, "frontLUT": {"gamma": 1.8, "size": 1024}}}]
  }],
  "sensors": [{"id": "colorimeter", "deviceID": 20, "individualID": "00000000a1c00001",
               "name": "TW Colorimeter", "serial": "C0012345", "darkFloor": )" +
         std::to_string(sensorFloor) + R"(, "on": {"serial": "71203001", "product": "TW2740X"}}]
})";
}

// Reads a setting of the selected mode as a flat list. The buffer has room for three channels of
// 4096 entries; the LUT in this world needs 3 * 1024. A failed read gives an empty list, so a
// comparison with expected values fails instead of reading stale data.
std::vector<double> setting(char const* key) {
  double v[4096 * 3];
  uint32_t n = 0;
  if (tws_get_setting(kSerial, kProduct, key, TWS_MODE_SELECTED, v, 4096 * 3, &n) != 0) return {};
  return std::vector<double>(v, v + n);
}

struct Harness {
  GDHandle sensor = nullptr;
  std::vector<uint32_t> progress;
  // The default -1 matches no step code. The value 0 would match the reports that are not steps,
  // since the comparison in onProgress covers those too.
  int cancelAt = -1;            // progress code that answers 0
  MCCalibratorHandle cancelOn = nullptr;  // or: request a cancel at that code
  int hides = 0;
  std::function<void(uint32_t)> hook;  // sees every step code

  static int32_t patch(MmBool show, char const* serial, char const* product, void*, colour const* p, void* user) {
    auto* h = static_cast<Harness*>(user);
    if (!show) {
      // Counted so that a test can prove that the run took its patch down.
      ++h->hides;
      return MmCtrlHideColorPatch(serial, product);
    }
    MmCtrlColorPatch record{p->R, p->G, p->B, 1, 0, 0, 0, 640, 640};
    return MmCtrlShowColorPatch(serial, product, &record);
  }
  static int32_t measure(void* sensor, colour, colour* out, void*) {
    return GDMeasureXYZ(static_cast<GDHandle>(sensor), out);
  }
  // The order matters: the code is logged first, then the hook runs, then the cancel is looked at,
  // so a run cancelled at 12 still has 12 in its log. Without cancelOn the answer 0 is the cancel;
  // with it the callback answers 1 and only the MCCancelCalibration call can stop the run.
  static int32_t onProgress(MCProgress code, colour const*, colour const*, void* user) {
    auto* h = static_cast<Harness*>(user);
    // Code 0 accompanies patches and readings within a step; logging it would spoil the
    // comparisons with the plain sequence of step codes.
    if (code != 0) h->progress.push_back(code);
    if (code != 0 && h->hook) h->hook(code);
    if (int(code) == h->cancelAt) {
      if (!h->cancelOn) return 0;
      EXPECT_EQ(MCCancelCalibration(h->cancelOn), MC_OK);
    }
    return 1;
  }
};

// TearDown releases `cal` whenever it is not null, so a test that releases it itself must set it
// to null. The calibrator goes before the sensor it was given, and the default world is put back
// so that later tests do not inherit this one.
class CalibrationRun : public ::testing::Test {
 protected:
  void SetUp() override { load(worldText()); }
  void TearDown() override {
    if (cal) MCReleaseCalibrator(cal);
    if (h.sensor) GDClose(&h.sensor);
    tws_clear_faults();
    tws_load_default();
  }
  // Replaces the world and opens the sensor anew; 20 is the deviceID in worldText. A failing
  // ASSERT leaves only this function, so a caller inside a test body would carry on.
  void load(std::string const& text) {
    char error[512] = {};
    ASSERT_EQ(tws_load_text(text.c_str(), error, sizeof error), 0) << error;
    if (h.sensor) GDClose(&h.sensor);
    ASSERT_EQ(GDOpen(20, &h.sensor), 0);
  }
  // The calibrator keeps the address of `h` as user pointer, so `h` may be assigned to but must
  // stay where it is. `cal` is overwritten, so a test that makes several calibrators releases each
  // one before the next call.
  MCCalibratorHandle make(uint32_t flags = 0) {
    cal = MCCreateCalibrator(kSerial, kProduct, h.sensor, flags);
    MCSetBaseCallback(cal, &Harness::patch, &Harness::measure, &Harness::onProgress, &h);
    return cal;
  }
  // Shows white through the simulator directly, past the calibrator and its callbacks, so the
  // reading is independent of what the library reports.
  colour measureWhite() {
    tws_show_patch(kSerial, kProduct, 1, 1, 1);
    colour c{};
    GDMeasureXYZ(h.sensor, &c);
    return c;
  }

  Harness h;
  MCCalibratorHandle cal = nullptr;
};

TEST_F(CalibrationRun, ReachesBrightnessAndD65FromAnOffWhitePanel) {
  make();
  MCBrightness b{2, 120.0};
  MCSetTargetBrightness(cal, &b);
  ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);

  colour w{};
  ASSERT_EQ(MCGetWhiteXYZAfterWhiteAdjustment(cal, &w), MC_OK);
  colour target{};
  target.x = 0.3127;
  target.y = 0.3290;
  target.Y = 120.0;
  // Fills X and Z from Y and the chromaticity, in place: X = 0.3127 / 0.3290 * 120 = 114.05 and Z
  // = 0.3583 / 0.3290 * 120 = 130.69.
  Colour_Yxy2XZ(&target, &target);
  colour d50{};
  d50.X = 96.42;
  d50.Y = 100;
  d50.Z = 82.49;
  double dE = 0;
  Colour_cieDeltaE(&dE, nullptr, nullptr, nullptr, &target, &w, &d50);
  EXPECT_LT(dE, 0.2) << "white Yxy " << w.Y << " " << w.x << " " << w.y;
  // The monitor itself shows the same white after the run.
  colour now = measureWhite();
  EXPECT_NEAR(now.Y, 120.0, 1.0);
  EXPECT_NEAR(now.x, 0.3127, 0.002);
  EXPECT_NEAR(now.y, 0.3290, 0.002);
}

TEST_F(CalibrationRun, ProgressArrivesInStepOrder) {
  make();
  ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);
  std::vector<uint32_t> expected;
  // An even code opens a step and the odd one after it closes it. Code 26 stands alone at the end
  // of a successful run; the failing runs below end at 25.
  for (uint32_t c = 2; c <= 26; ++c) expected.push_back(c);
  EXPECT_EQ(h.progress, expected);
  // The result exists and holds the monitor's LUT and the measured colours.
  MCCalibrationResult r{};
  ASSERT_EQ(MCGetCalibrationResult(cal, &r), MC_OK);
  EXPECT_EQ(MCLUTGetSize(r.red), 256u);
  EXPECT_EQ(MCLUTGetData(r.blue)[255], 1.0);
  EXPECT_GT(r.colours.white.Y, r.colours.red.Y);
  EXPECT_GT(r.colours.black.Y, 0.0);
}

TEST_F(CalibrationRun, SetUpNeutralisesTheMonitorAndFinishRestoresWhatItKept) {
  make(MC_FLAG_10BIT);
  // Look at the monitor as the first sensor step sees it: set-up is done.
  struct Seen {
    std::vector<double> emu, insertion, warning, hlg, quick, lift, blue, contrast, matrices, lut, black, hue2, light;
  } seen;
  // The hook is needed because the finishing steps put some of these settings back, so reading
  // them after the run would not show what set-up wrote.
  h.hook = [&](uint32_t code) {
    if (code == 4)
      seen = {setting("mediaEmuSelection"), setting("blackInsertion"), setting("luminanceWarning"),
              setting("hlgSystemGammaEnable"), setting("quickCheck"), setting("blackLevelLift"), setting("blueOnly"),
              setting("contrast"), setting("colorMatrix"), setting("frontLUT"), setting("blackLevel"),
              setting("sixColorsHue2"), setting("sixColorsLightness")};
  };
  ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);

  EXPECT_EQ(seen.emu, (std::vector<double>{-1, -1}));
  EXPECT_EQ(seen.insertion, std::vector<double>{0});
  EXPECT_EQ(seen.warning, std::vector<double>{0});
  EXPECT_EQ(seen.hlg, std::vector<double>{0});
  EXPECT_EQ(seen.quick, std::vector<double>{0});
  EXPECT_EQ(seen.lift, std::vector<double>{0});
  EXPECT_EQ(seen.blue, std::vector<double>{0});
  EXPECT_EQ(seen.contrast, std::vector<double>{100});
  ASSERT_EQ(seen.matrices.size(), 27u);
  // Three 3x3 matrices in a row; i % 4 == 0 picks the diagonal entries 0, 4 and 8 of each.
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i < 9; ++i) EXPECT_EQ(seen.matrices[m * 9 + i], i % 4 == 0 ? 1.0 : 0.0) << m << "," << i;
  ASSERT_EQ(seen.lut.size(), 3u * 1024);
  // About 0.218. The world's own gamma of 1.8 would give about 0.288 here, so a LUT that was left
  // alone fails.
  EXPECT_NEAR(seen.lut[512], std::pow(512.0 / 1023, 2.2), 1e-12);
  EXPECT_EQ(seen.black, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(seen.hue2, std::vector<double>(6, 0));
  // 20 is the middle of the range 30 to 10 in worldText, as 0 is the middle of the hue range.
  EXPECT_EQ(seen.light, std::vector<double>(6, 20));
  EXPECT_EQ(setting("lut3d"), std::vector<double>{0});

  // Restored afterwards: only the kept five.
  EXPECT_EQ(setting("mediaEmuSelection"), (std::vector<double>{3, 7}));
  EXPECT_EQ(setting("blackInsertion"), std::vector<double>{2});
  EXPECT_EQ(setting("luminanceWarning"), std::vector<double>{1});
  EXPECT_EQ(setting("hlgSystemGammaEnable"), std::vector<double>{1});
  // Started at 1 and stays at 0, unlike the four above: a setting that is neutralised but not
  // restored.
  EXPECT_EQ(setting("quickCheck"), std::vector<double>{0});
  EXPECT_GE(h.hides, 1);
}

TEST_F(CalibrationRun, SensorOffTheMonitorFailsThePositionCheck) {
  ASSERT_EQ(tws_place_sensor("colorimeter", nullptr, nullptr), 0);
  make();
  EXPECT_EQ(MCExecuteCalibration(cal), MC_E_SENSOR_POSITION);
  // The finishing steps ran: sensor and monitor progress, settings back.
  ASSERT_GE(h.progress.size(), 4u);
  EXPECT_EQ(std::vector<uint32_t>(h.progress.end() - 4, h.progress.end()), (std::vector<uint32_t>{22, 23, 24, 25}));
  EXPECT_EQ(setting("blackInsertion"), std::vector<double>{2});
}

TEST_F(CalibrationRun, PositionCheckRaisesADarkMonitorToFivePercentFirst) {
  double step = 120;  // about 3 % of 4095
  tws_set_setting(kSerial, kProduct, "brightness", TWS_MODE_SELECTED, &step, 1);
  make();
  std::vector<double> atSensorEnd;
  h.hook = [&](uint32_t code) {
    // Read at the end of the sensor step, because later steps may move the brightness again.
    if (code == 5) atSensorEnd = setting("brightness");
  };
  ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);
  // 0.05 * 4095 = 204.75, which rounds to step 205.
  EXPECT_EQ(atSensorEnd, std::vector<double>{std::round(0.05 * 4095)});
}

// A cancel, by the progress callback or by MCCancelCalibration from inside
// the run, ends with 0x8000000C after the finishing steps.
TEST_F(CalibrationRun, CancelRunsFinishingStepsAndRestores) {
  struct Case {
    int at;
    bool viaCancelCall;
  };
  // One cancel by the callback's answer inside the white step, one by the call at the start of the
  // brightness step, and one at the very first code, when hardly anything has been done yet.
  for (Case c : {Case{12, false}, Case{10, true}, Case{2, false}}) {
    SCOPED_TRACE(c.at);
    // A fresh world for each case, so that the restored settings are not left over from the case
    // before.
    load(worldText());
    // Resetting the Harness would lose the handle that load has just opened, and TearDown could
    // then not close it.
    GDHandle keep = h.sensor;
    h = Harness{};
    h.sensor = keep;
    make();
    h.cancelAt = c.at;
    h.cancelOn = c.viaCancelCall ? cal : nullptr;
    EXPECT_EQ(MCExecuteCalibration(cal), MC_E_CANCELED);
    EXPECT_EQ(MCIsCalibrationRunning(cal), 0);
    ASSERT_GE(h.progress.size(), 4u);
    EXPECT_EQ(std::vector<uint32_t>(h.progress.end() - 4, h.progress.end()),
              (std::vector<uint32_t>{22, 23, 24, 25}));
    EXPECT_EQ(setting("mediaEmuSelection"), (std::vector<double>{3, 7}));
    EXPECT_EQ(setting("blackInsertion"), std::vector<double>{2});
    colour w{};
    EXPECT_EQ(MCGetWhiteXYZAfterWhiteAdjustment(cal, &w), MC_OK);  // finish raised progress to 25
    MCReleaseCalibrator(cal);
    cal = nullptr;
  }
}

TEST_F(CalibrationRun, ActiveAblStopsTheFirstMeasurement) {
  tws_set_supported(kSerial, kProduct, "ABLStatus", 1);
  double on = 1;
  tws_set_setting(kSerial, kProduct, "ablStatus", TWS_MODE_MONITOR, &on, 1);
  make();
  EXPECT_EQ(MCExecuteCalibration(cal), MC_E_PRECONDITION);
  // The return code alone is not enough: the limited range test below gets the same one for a
  // different cause.
  EXPECT_EQ(MCGetErrorReason(cal), MC_REASON_ABL_ACTIVE);
}

TEST_F(CalibrationRun, LimitedRangeNeedsThreeEqualPowerGammas) {
  struct Case {
    int type;
    double blue;
    int32_t expected;
  };
  // Each case breaks one condition: the first has equal values but type 2 instead of 0, the second
  // has type 0 but 2.4 against 2.2.
  for (Case c : {Case{2, 2.2, MC_E_PRECONDITION}, Case{0, 2.4, MC_E_PRECONDITION}}) {
    make(MC_FLAG_LIMITED_109);
    MCSetTargetGamma(cal, 0, c.type, 2.2, nullptr, 0);
    MCSetTargetGamma(cal, 3, c.type, c.blue, nullptr, 0);
    // Compared with the count before the run, because the counter may already hold earlier calls.
    // The refusal comes before any patch and any progress code, so here not even the finishing
    // steps run.
    uint64_t shown = tws_call_count("MmCtrlShowColorPatch");
    EXPECT_EQ(MCExecuteCalibration(cal), c.expected);
    EXPECT_EQ(tws_call_count("MmCtrlShowColorPatch"), shown);
    EXPECT_TRUE(h.progress.empty());
    MCReleaseCalibrator(cal);
    cal = nullptr;
  }
}

// Grey balance reports 18/19; plain grey reports nothing.
TEST_F(CalibrationRun, EqualGammasSelectGreyBalance) {
  struct Case {
    double blue;
    bool balance;
  };
  // The other channels stay at their default of 2.2, so a difference of 0.005 still counts as
  // equal and one of 0.02 does not.
  for (Case c : {Case{2.205, true}, Case{2.22, false}}) {
    SCOPED_TRACE(c.blue);
    // Without this the code 18 logged by the first case would be found again in the second.
    h.progress.clear();
    make();
    MCSetTargetGamma(cal, 3, 0, c.blue, nullptr, 0);
    MCSetTargetBrightness(cal, std::array<MCBrightness, 1>{{{0, 0}}}.data());
    ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);
    bool saw18 = std::find(h.progress.begin(), h.progress.end(), 18u) != h.progress.end();
    EXPECT_EQ(saw18, c.balance);
    MCReleaseCalibrator(cal);
    cal = nullptr;
  }
}

TEST_F(CalibrationRun, TargetAboveTheMaximumEndsAtTheTopStep) {
  make();
  // Far beyond the panel's maximum of 420; the run still succeeds and stays at the top of the
  // brightness range.
  MCBrightness b{2, 5000.0};
  MCSetTargetBrightness(cal, &b);
  ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);
  EXPECT_EQ(setting("brightness"), std::vector<double>{4095});
}

TEST_F(CalibrationRun, NoSensorStillRunsTheGenericSteps) {
  // Built by hand because make() would pass the fixture's open sensor.
  cal = MCCreateCalibrator(kSerial, kProduct, nullptr, 0);
  MCSetBaseCallback(cal, &Harness::patch,
                    [](void*, colour, colour* out, void*) -> int32_t { return GDMeasureXYZ(nullptr, out); },
                    &Harness::onProgress, &h);
  EXPECT_EQ(MCExecuteCalibration(cal), int32_t(0x80000001));  // the measure callback's own answer
  ASSERT_FALSE(h.progress.empty());
  EXPECT_EQ(h.progress.back(), 25u);
}

}  // namespace

namespace {

// Once the white step has begun, every reading answers success with no
// light at all, as a sensor that lost the screen may.
struct DarkAfterWhite {
  // Static because the Harness already takes the user pointer. It outlives the test, so the test
  // clears it both before and after its run.
  static inline bool dark = false;
  static int32_t measure(void* sensor, colour, colour* out, void*) {
    if (!dark) return GDMeasureXYZ(static_cast<GDHandle>(sensor), out);
    *out = colour{};
    return MC_OK;
  }
};

TEST_F(CalibrationRun, AWhiteReadAsNoLightIsRefusedBeforeAnyGainIsWritten) {
  make();
  DarkAfterWhite::dark = false;
  // Replaces the callbacks that make() set; only the measure callback differs.
  MCSetBaseCallback(cal, &Harness::patch, &DarkAfterWhite::measure, &Harness::onProgress, &h);
  h.hook = [&](uint32_t code) {
    // Code 12 is reported as the white step opens, so the readings before it are real and the
    // position check and brightness step pass normally.
    if (code == 12) DarkAfterWhite::dark = true;
  };
  EXPECT_EQ(MCExecuteCalibration(cal), MC_E_OUT_OF_RANGE);
  DarkAfterWhite::dark = false;
  // Nothing the step wrote is other than a number; the run stopped at the
  // white step and its finishing steps ran.
  for (double v : setting("colorMatrix")) EXPECT_TRUE(std::isfinite(v)) << v;
  ASSERT_GE(h.progress.size(), 4u);
  EXPECT_EQ(std::vector<uint32_t>(h.progress.end() - 4, h.progress.end()), (std::vector<uint32_t>{22, 23, 24, 25}));
  // Code 13 would close the white step, so its absence places the stop inside that step.
  EXPECT_EQ(std::count(h.progress.begin(), h.progress.end(), 13u), 0) << "the white step did not end";
}

}  // namespace
