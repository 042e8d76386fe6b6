/*
 * Checks the delegate's callbacks by calling them directly, without a calibration. The tws
 * functions inject results for the monitor and sensor libraries and count their calls, test
 * plug-ins serve as hook libraries, and Events collects what the delegate sends to the page. The
 * tests cover three situations: no hook library, a full one, and partial ones that must fall back
 * for the missing exports. Expected hook logs and event texts are compared whole, so order and
 * spelling count too.
 */
#include "calibration_delegate.h"

#include <gtest/gtest.h>

#include <mutex>

#include <pocketjson/pocketjson.h>

#include "bridgehelper/bridge_helper.h"
#include "twsim/twsim.h"

using brioche::calibration::CalibrationDelegate;

namespace {

constexpr int32_t kMonitorError = static_cast<int32_t>(0x80010001u);
constexpr int32_t kSensorError = static_cast<int32_t>(0x80010002u);
constexpr int32_t kLowLuminance = static_cast<int32_t>(0x80000020u);
constexpr int32_t kFailed = static_cast<int32_t>(0x80000005u);

// A non-null token: the delegate only hands it on, and the hook log writes it as sensor.
void* const kSensor = reinterpret_cast<void*>(0x1);

// The events the delegate raised, as the page's host would see them.
struct Events {
  Events() { BridgeHelperAddEventCallback(&Events::receive, this); }
  // The callback holds a raw pointer to this object, so it must be removed before the object goes.
  ~Events() { BridgeHelperRemoveEventCallback(this); }
  static void receive(char const* type, char const* data, void* user) {
    auto* self = static_cast<Events*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->seen.push_back(std::string(type) + " " + data);
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex);
    // Leaves the list empty, so each take() returns only the events since the one before.
    return std::exchange(seen, {});
  }
  std::mutex mutex;
  std::vector<std::string> seen;
};

// One of the test hook plug-ins, opened as the item opens it, with its
// control exports.
struct Hook {
  explicit Hook(char const* variant) {
    library.load(fs::Path(std::string(TW_TEST_LIB_DIR) + "/twtest_calhook_" + variant + ".so"));
    // Clears what an earlier test left in the plug-in, whose log and results live in the library
    // and not in this object.
    fn<void (*)()>("TwHookReset")();
  }
  template <class F>
  F fn(char const* name) const {
    return reinterpret_cast<F>(library.symbol(name));
  }
  void set(char const* name, int32_t result) const {
    fn<void (*)(char const*, int32_t)>("TwHookSetResult")(name, result);
  }
  std::string log() const { return fn<char const* (*)()>("TwHookLog")(); }
  // The context its begin hook hands out, so later hooks recognise it.
  void* begin() const {
    return fn<void* (*)(char const*, char const*, void*, char const*)>("QCHookCalibrationBegin")("S", "P", kSensor,
                                                                                                "null");
  }
  // The delegate is given this member's address, so a Hook must outlive the callbacks made through
  // it.
  DynamicLibrary library;
};

class CalibrationDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    // Keeps one test's injected results from reaching the next.
    tws_clear_faults();
  }
  // A new one for each test, since the framework builds the fixture anew: no step code, white or
  // stop request carries over.
  CalibrationDelegate delegate;
};

TEST(ProgressText, NamesEachCodeWithItsPhase) {
  // The codes sit mostly on the edges of the ranges: 25 and 26 change from a step pair to Finish,
  // 27 is past it, and 0x8010 has the group's bit but no name, so only its phase is known.
  struct Case {
    MCProgress code;
    char const* text;
  } const cases[] = {
      {0, "Undefined"},
      {1, "NotStarted"},
      {2, "InitializeMonitorBegin"},
      {13, "AdjustWhitePointEnd"},
      {16, "AdjustGamutBegin"},
      {17, "AdjustGamutEnd"},
      {25, "FinalizeMonitorEnd"},
      {26, "Finish"},
      {27, "Undefined"},
      {0x8000, "MeasureMaxCandelaBegin"},
      {0x8003, "MeasureCandelaMapEnd"},
      {0x8005, "MeasureCalibratedColorsSecondEnd"},
      {0x8010, "UndefinedBegin"},
  };
  for (Case const& c : cases) EXPECT_EQ(brioche::calibration::ProgressText(c.code), c.text) << c.code;
  EXPECT_EQ(brioche::calibration::StringFromMCProgress(17), "AdjustGamut");
}

TEST_F(CalibrationDelegateTest, ProgressEventsCarryCodeTextPatchAndMeasurement) {
  Events events;
  colour patch{};
  patch.R = 1;
  patch.G = 0.5;
  colour measured{};
  measured.x = 0.25;
  measured.Y = 100;
  EXPECT_EQ(delegate.onProgress(16, nullptr, nullptr), 1);
  EXPECT_EQ(delegate.onProgress(0, &patch, nullptr), 1);
  EXPECT_EQ(delegate.lastProgress(), 16u) << "code 0 is no progress";
  EXPECT_EQ(delegate.onProgress(0, &patch, &measured), 1);
  EXPECT_EQ(delegate.onProgress(26, nullptr, nullptr), 1);
  // A code of 0 leaves out progress and progressString, which the second and third texts show.
  EXPECT_EQ(events.take(), (std::vector<std::string>{
                               R"(calibrationProgress {"progress":16,"progressString":"AdjustGamutBegin"})",
                               R"(calibrationProgress {"patch":{"B":0.0,"G":0.5,"R":1}})",
                               R"(calibrationProgress {"measured":{"X":0.0,"Y":100,"Z":0.0,"x":0.25,"y":0.0},)"
                               R"("patch":{"B":0.0,"G":0.5,"R":1}})",
                               R"(calibrationProgress {"progress":26,"progressString":"Finish"})",
                           }));
  // A stop asked from another thread answers 0 from then on, after the event.
  delegate.requestStop();
  // Without a hook the answer would be 1, so the 0 comes from the stop request.
  EXPECT_EQ(delegate.onProgress(4, nullptr, nullptr), 0);
  EXPECT_EQ(events.take().size(), 1u);
}

TEST_F(CalibrationDelegateTest, FullHookLibraryTakesOverProgressChecksAndCorrelation) {
  Hook hook("full");
  delegate.setHookLibrary(&hook.library);
  delegate.setUserData(hook.begin());
  EXPECT_TRUE(delegate.customCheckPrecisionEnabled());

  Events events;
  // 7 is neither the default answer 1 nor the stop answer 0, so getting it back proves the hook's
  // value passes unchanged.
  hook.set("Progress", 7);
  EXPECT_EQ(delegate.onProgress(10, nullptr, nullptr), 7);
  EXPECT_EQ(events.take().size(), 1u) << "the event goes out before the hook";
  hook.set("Progress", 0);
  EXPECT_EQ(delegate.onProgress(11, nullptr, nullptr), 0);

  colour c{};
  // Only the white check is set to 0; its neighbours are expected to answer 1, so a mix-up of
  // exports would show.
  hook.set("CheckWhite", 0);
  EXPECT_EQ(delegate.checkBrightnessPrecision(120, 119), 1);
  EXPECT_EQ(delegate.checkWhitePrecision(c, c), 0);
  EXPECT_EQ(delegate.checkBlackLevelPrecision(0.1, 0.1), 1);
  EXPECT_EQ(delegate.checkBlackBalancePrecision(c, c), 1);
  // By kind and index these codes give primaries 1, 2, 3, 2 and 3, the CheckGamut lines expected
  // in the log.
  for (uint32_t code : {0x50000u, 0x50001u, 0x50002u, 0x60000u, 0x70000u}) delegate.checkGamutPrecision(code, c, c);
  EXPECT_EQ(delegate.checkGrayPrecision(4, c, c), 1);

  // The hook handles the correlation data; the white is kept all the same.
  colour white{};
  white.Y = 250;
  EXPECT_EQ(delegate.setCorrelationData(kSensor, 1, &white), 0);
  ASSERT_NE(delegate.correlationTargetWhite(), nullptr);
  EXPECT_EQ(delegate.correlationTargetWhite()->Y, 250);
  // The hook replaces the sensor library's correction rather than running beside it.
  EXPECT_EQ(tws_call_count("GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection"), 0u);

  EXPECT_EQ(hook.log(),
            "Begin S P sensor null\nProgress 10\nProgress 11\nCheckBrightness\nCheckWhite\nCheckBlackLevel\n"
            "CheckBlackBalance\nCheckGamut 1\nCheckGamut 2\nCheckGamut 3\nCheckGamut 2\nCheckGamut 3\nCheckGray 4\n"
            "SetCorrelationData keep 1 white 250.000000\n");
}

// Without a patch or measure hook the defaults reach the monitor and the sensor.
TEST_F(CalibrationDelegateTest, ProgressOnlyHookLeavesPatchesAndMeasurementsToTheDefaults) {
  Hook hook("progress");
  delegate.setHookLibrary(&hook.library);
  EXPECT_FALSE(delegate.customCheckPrecisionEnabled());
  hook.set("Progress", 3);
  EXPECT_EQ(delegate.onProgress(2, nullptr, nullptr), 3);
  EXPECT_EQ(hook.log(), "Progress 2 nocontext\n") << "no begin hook, no context";

  tws_inject("GDMeasureXYZ", 0, 1);
  colour out{};
  EXPECT_EQ(delegate.measure(kSensor, colour{}, &out), 0);
  EXPECT_EQ(tws_call_count("GDMeasureXYZ"), 1u);
  tws_inject("MmCtrlHideColorPatch", 0, 1);
  EXPECT_EQ(delegate.hideColorPatch("S", "P", kSensor), 0);
  // The default hide saves before it hides; a hide hook would have skipped both calls.
  EXPECT_EQ(tws_call_count("MmCtrlSave"), 1u);
}

TEST_F(CalibrationDelegateTest, PatchAndMeasureHooksReplaceTheDefaultsAndTheirStatusPasses) {
  Hook hook("patches");
  delegate.setHookLibrary(&hook.library);
  delegate.setUserData(hook.begin());
  colour patch{};
  patch.R = 0.5;
  patch.G = 0.25;
  colour out{};
  EXPECT_EQ(delegate.showColorPatch("S", "P", kSensor, patch), 0);
  EXPECT_EQ(delegate.measure(kSensor, patch, &out), 0);
  // The delegate does not write the measurement itself, so 25 can only come from the plug-in.
  EXPECT_EQ(out.Y, 25);
  // The default path would turn this failure into kSensorError; the hook's own code must come back
  // as it is.
  hook.set("Measure", static_cast<int32_t>(0x80010004u));
  EXPECT_EQ(delegate.measure(kSensor, patch, &out), static_cast<int32_t>(0x80010004u));
  // The default hide would report this status as kMonitorError; through the hook it stays as set.
  hook.set("Hide", kLowLuminance);
  EXPECT_EQ(delegate.hideColorPatch("S", "P", kSensor), kLowLuminance);
  for (char const* f : {"MmCtrlShowColorPatch", "MmCtrlSave", "MmCtrlHideColorPatch", "GDMeasureXYZ"})
    EXPECT_EQ(tws_call_count(f), 0u) << f;
}

TEST_F(CalibrationDelegateTest, DefaultMeasureAndHideMapTheirFailures) {
  struct Case {
    int64_t deviceID;
    char const* function;
    int32_t result;
    int32_t expected;
  } const cases[] = {
      {20, "GDMeasureXYZ", 0, 0},
      {20, "GDMeasureXYZ", kFailed, kSensorError},
      {20, "GDMeasureXYZ", kLowLuminance, kLowLuminance},
      {304, "GDMeasureXYZWithPatch", 0, 0},
      {304, "GDMeasureXYZWithPatch", kFailed, kSensorError},
  };
  for (Case const& c : cases) {
    // Needed in each round: GDMeasureXYZ occurs in three cases and its count must still be 1 every
    // time.
    tws_clear_faults();
    // The device identifier picks the function: 304 measures with the patch, 20 without.
    tws_inject("GDGetDeviceID", c.deviceID, 1);
    tws_inject(c.function, c.result, 1);
    colour out{};
    EXPECT_EQ(delegate.measure(kSensor, colour{}, &out), c.expected) << c.function << " " << c.result;
    EXPECT_EQ(tws_call_count(c.function), 1u) << c.function;
  }
  tws_inject("MmCtrlHideColorPatch", kFailed, 1);
  EXPECT_EQ(delegate.hideColorPatch("S", "P", kSensor), kMonitorError);
}

TEST_F(CalibrationDelegateTest, CorrelationDataAppliesClearsAndKeepsTheWhite) {
  colour white{};
  white.Y = 200;
  tws_inject("GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection", 0, 1);
  EXPECT_EQ(delegate.setCorrelationData(kSensor, 1, &white), 0);
  EXPECT_EQ(tws_call_count("GDClear9PointsCorrelationCorrection"), 0u) << "kept";

  // No white and no keep: correction without white, then the nine points go.
  tws_inject("GDApplyCorrelationCorrection", 0, 1);
  tws_inject("GDClear9PointsCorrelationCorrection", 0, 1);
  EXPECT_EQ(delegate.setCorrelationData(kSensor, 0, nullptr), 0);
  EXPECT_EQ(tws_call_count("GDApplyCorrelationCorrection"), 1u);
  EXPECT_EQ(tws_call_count("GDClear9PointsCorrelationCorrection"), 1u);

  // A failed correction is a sensor error and clears nothing.
  tws_inject("GDApplyCorrelationCorrection", kFailed, 1);
  EXPECT_EQ(delegate.setCorrelationData(kSensor, 0, nullptr), kSensorError);
  // Still 1 from the call before, so the failed correction did not reach the clear.
  EXPECT_EQ(tws_call_count("GDClear9PointsCorrelationCorrection"), 1u);

  // A white during the max-candela group does not replace the stored one.
  delegate.onProgress(0x8000, nullptr, nullptr);
  colour later{};
  later.Y = 90;
  tws_inject("GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection", 0, 1);
  delegate.setCorrelationData(kSensor, 1, &later);
  ASSERT_NE(delegate.correlationTargetWhite(), nullptr);
  // The last step code 0x8000 has the bit that blocks storing, so the white stays at 200 and does
  // not become 90.
  EXPECT_EQ(delegate.correlationTargetWhite()->Y, 200);
}

}  // namespace
