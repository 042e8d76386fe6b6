/*
 * Tests the calibration hook against simulated monitors and sensors that record the library calls
 * made on them. The fixture loads the default set-up, adds a sensor that needs syncing and opens
 * three sensors; each test begins a hook from an options text, drives its steps and then examines
 * the recorded calls, their arguments or the returned verdicts. Clearing the record just before
 * the action under test matters, because opening sensors and beginning a hook make calls too. The
 * last test loads the built module and goes through its exported functions instead.
 */
#include "calibration_hook.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "libmmc.h"
#include "libmmc_correlation.h"
#include "measurement/sensor_preparation.h"
#include "pocketjson/parser.h"
#include "twsim/twsim.h"

namespace {

using namespace tw7::calibration;

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";

// The stand-ins' calls since the last clear, by name.
std::vector<std::string> calls() {
    // The sequence arrives as a JSON array of function names, written into this buffer of 65536
    // bytes.
    std::vector<char> buffer(1 << 16);
    tws_call_sequence(buffer.data(), static_cast<uint32_t>(buffer.size()));
    std::vector<std::string> names;
    pocketjson::Value const list = pocketjson::parse(buffer.data(), pocketjson::ParseOption(0));
    for (auto const& v : list.array())
        names.push_back(v.toString());
    return names;
}

// Searching with rfind from position 0 can match only at the start, so this is a prefix test. The
// order of the calls is kept, which the fallback test relies on.
std::vector<std::string> callsOf(std::vector<std::string> const& names, std::string const& prefix) {
    std::vector<std::string> out;
    for (auto const& n : names)
        if (n.rfind(prefix, 0) == 0) out.push_back(n);
    return out;
}

// The arguments come back as JSON array text in which pointers read "ptr", for example
// ["ptr",0,1]. The buffer starts zeroed, so the result is a terminated string even if nothing is
// written.
std::string lastArgs(char const* function) {
    char buffer[512] = {};
    tws_last_args(function, buffer, sizeof buffer);
    return buffer;
}

colour xyz(double X, double Y, double Z) {
    // Zeroes the whole struct first, so that any field not set below has a fixed value.
    colour c{};
    c.X = X;
    c.Y = Y;
    c.Z = Z;
    return c;
}

// Holds one sensor for each path through the hook: the colorimeter with ID 20 is below 300 and
// needs no sync, sync_ with ID 156 lies in the 155 to 160 range, and front_ is the monitor's own
// sensor, which stands for the family from 300 up.
class CalibrationHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tws_load_default(), 0);
        char error[256] = {};
        // The sensor has to be added before GDOpen(156) can find it. It is placed on the same
        // monitor that S and P name.
        ASSERT_EQ(tws_add_sensor(R"({"id":"sync","deviceID":156,"individualID":"00000000a1c00002","name":"Sync",
                                    "serial":"Y0000001","on":{"serial":"71203001","product":"TW2740X"}})",
                                 error, sizeof error),
                  0)
            << error;
        ASSERT_EQ(GDOpen(20, &colorimeter_), 0);
        ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle(S, P), &front_), 0);
        ASSERT_EQ(GDOpen(156, &sync_), 0);
        // Also empties the call record, so the opening calls above are not counted in a test.
        tws_clear_faults();
    }
    void TearDown() override {
        GDClose(&colorimeter_);
        GDClose(&front_);
        GDClose(&sync_);
    }
    // The unique_ptr only guards against leaks when a test stops early. On the normal path a test
    // must release the pointer into endCalibrationHook, because plain deletion does not restore
    // the correlation data.
    std::unique_ptr<QCHook> begin(GDHandle sensor, std::string const& options, char const* product = P) {
        return std::unique_ptr<QCHook>(beginCalibrationHook(S, product, sensor, options.c_str()));
    }

    GDHandle colorimeter_ = nullptr, front_ = nullptr, sync_ = nullptr;
};

// Only the exact lower-case "calibration" gives the full hook; a capital letter, a missing type or
// text that is not JSON falls to the standard-mode one.
TEST_F(CalibrationHookTest, OptionsChooseTheHookAndItsSettings) {
    struct Case {
        char const* options;
        bool calibration;
    } const cases[] = {
        {R"({"type":"calibration"})", true}, {R"({"type":"Calibration"})", false},
        {R"({})", false},                    {R"({"type":"standardMode"})", false},
        {"not json", false},                 {"", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.options);
        auto hook = begin(colorimeter_, c.options);
        EXPECT_EQ(dynamic_cast<CalibrationHook*>(hook.get()) != nullptr, c.calibration);
        if (!c.calibration) {
            // The standard-mode hook: brightness within 1, every colour check passes.
            EXPECT_EQ(hook->checkBrightnessPrecision(10, 10.99), 1);
            // A difference of exactly 1 is not below the threshold of 1, while 0.99 above is.
            EXPECT_EQ(hook->checkBrightnessPrecision(10, 11), 0);
            EXPECT_EQ(hook->checkWhitePrecision(xyz(1, 1, 1), xyz(90, 100, 80)), 1);
            EXPECT_EQ(hook->checkGrayPrecision(200, xyz(1, 1, 1), xyz(90, 100, 80)), 1);
        }
        // release() hands over ownership; with get() the hook would be deleted twice.
        endCalibrationHook(hook.release());
    }
}

// Covers given values, numbers written as text, bad entries falling back to their defaults, and
// the two name lookups.
TEST_F(CalibrationHookTest, SettingsReader) {
    auto s = readCalibrationHookSettings(R"({"threshold":{"brightness":2.5,"white":"0.7","black":"1x"},
        "lutBit":10,"compensationID":0,"correctionType":"NoCorrection","colorMatchingFunction":"CIE1964_10Deg"})");
    EXPECT_EQ(s.brightness, 2.5);
    EXPECT_EQ(s.white, 0.7);   // a text that is wholly a number
    EXPECT_EQ(s.black, 0.5);   // trailing letters: the default
    EXPECT_EQ(s.gamut, 1);
    EXPECT_EQ(s.lutBit, 10);
    // An index of 0 still counts as given.
    EXPECT_TRUE(s.hasCompensationId);
    EXPECT_EQ(s.compensationId, 0u);
    EXPECT_EQ(s.correctionType, 2);
    EXPECT_EQ(s.colorMatchingFunction, 1);

    // None of these is an object, so the reader leaves every threshold at its default.
    for (char const* threshold : {R"("3")", "[1,2]", "null"}) {
        SCOPED_TRACE(threshold);
        auto d = readCalibrationHookSettings(std::string(R"({"threshold":)") + threshold + "}");
        EXPECT_EQ(d.brightness, 1);
        EXPECT_EQ(d.white, 0.2);
        EXPECT_EQ(d.blackLevel, 0.05);
        EXPECT_EQ(d.grayHigh, 0.3);
        EXPECT_EQ(d.lutBit, 8);
        EXPECT_FALSE(d.hasCompensationId);
        EXPECT_EQ(d.correctionType, 0);
        EXPECT_EQ(d.colorMatchingFunction, 0);
    }
    // A null index counts as not given, unlike the 0 above.
    EXPECT_FALSE(readStdModeHookSettings(R"({"compensationID":null})").hasCompensationId);
    EXPECT_EQ(readStdModeHookSettings(R"({"compensationID":7})").compensationId, 7u);
    EXPECT_EQ(tw7::getExecutorType(std::string("MultiMonitorMatching")), 1);
    // The lookup is case-sensitive, yet the answer equals that of the right spelling, because 0 is
    // also the result for unknown names.
    EXPECT_EQ(tw7::getExecutorType(std::string("colormanagement")), 0);
    EXPECT_EQ(getColorMatchingFunctionType("CIE1931_2Deg"), 0);
}

// Pins the strict comparisons of the checks and the level at which the gray threshold changes.
TEST_F(CalibrationHookTest, ChecksBoundTheirDifferences) {
    auto hook = begin(colorimeter_, R"({"type":"calibration","threshold":{"brightness":1,"blackLevel":0,
        "white":0.2,"grayLow":0.5,"grayHigh":0.3}})");
    EXPECT_EQ(hook->checkBrightnessPrecision(100, 100.5), 1);
    EXPECT_EQ(hook->checkBrightnessPrecision(100, 101), 0);  // equal to the threshold fails
    EXPECT_EQ(hook->checkBlackLevelPrecision(0.2, 0.2), 0);  // a zero threshold never passes
    // A NaN difference compares false with the threshold, so a broken reading fails the check
    // rather than passing it.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(hook->checkBrightnessPrecision(nan, 1), 0);

    // The pair is chosen so that its difference falls between the thresholds: above 0.2 to fail
    // the white check and below 0.5 to pass the low gray one. The check at level 65 also needs it
    // to be at least 0.3.
    colour const a = xyz(95, 100, 108);
    colour b = a;
    b.Y = 100.2;  // a small lightness difference
    double const d = colorDifference(a, b);
    EXPECT_GT(d, 0.2);
    EXPECT_LT(d, 0.5);
    EXPECT_DOUBLE_EQ(colorDifference(a, a), 0);
    EXPECT_EQ(hook->checkWhitePrecision(a, b), 0);
    EXPECT_EQ(hook->checkWhitePrecision(a, a), 1);
    // 8-bit LUT: up to 64 the low threshold (0.5), above it the high one (0.3).
    EXPECT_EQ(hook->checkGrayPrecision(64, a, b), 1);
    EXPECT_EQ(hook->checkGrayPrecision(65, a, b), 0);
    // The gamut threshold is not in the options, so its default of 1 applies.
    EXPECT_EQ(hook->checkGamutPrecision(1, a, b), 1);
    endCalibrationHook(hook.release());

    // Any LUT depth other than 8 moves the boundary to 256. The thresholds are the defaults here,
    // 0.5 up to the boundary and 0.3 above it, so the same pair passes at 256 and fails at 257.
    auto wide = begin(colorimeter_, R"({"type":"calibration","lutBit":10})");
    EXPECT_EQ(wide->checkGrayPrecision(256, a, b), 1);
    EXPECT_EQ(wide->checkGrayPrecision(257, a, b), 0);
    endCalibrationHook(wide.release());
}

// Which correction each step applies and which colour matching function it
// sets, for each correction type, observer and sensor family.
TEST_F(CalibrationHookTest, StepsApplyTheCorrectionsAndModes) {
    // Inside this test the name hides tw7::calibration::Step, which is why the codes below are
    // written as plain numbers.
    struct Step {
        uint32_t code;
        char const* correction;  // null: the step does nothing
        char const* modeArgs;    // GDSetMode's arguments; null: not called
    };
    struct Case {
        char const* name;
        GDHandle* sensor;
        std::string options;
        std::vector<Step> steps;
    };
    // A bare member without braces, spliced into the options text of the first case.
    std::string const tenDegree = R"("colorMatchingFunction":"CIE1964_10Deg")";
    // In the first case the emission correction appears at every active step, because below ID 300
    // kinds 1 and 2 both call it. What changes is the mode, which drops to 0 at step 20 only. In
    // the third case the move from kind 2 to kind 1 at step 16 shows in the function name itself.
    Case const cases[] = {
        {"multi-monitor, 10 degree, below 300", &colorimeter_,
         R"({"type":"calibration","correctionType":"MultiMonitorMatching",)" + tenDegree + "}",
         {{2, "GDApplyEmissionCorrection", "[\"ptr\",0,1]"},
          {6, "GDApplyEmissionCorrection", "[\"ptr\",0,1]"},
          {16, "GDApplyEmissionCorrection", "[\"ptr\",0,1]"},
          {20, "GDApplyEmissionCorrection", "[\"ptr\",0,0]"},
          {0x8004, "GDApplyEmissionCorrection", "[\"ptr\",0,1]"},
          {3, nullptr, nullptr},
          {26, nullptr, nullptr}}},
        {"colour management, 2 degree, 300 and above", &front_, R"({"type":"calibration"})",
         {{10, "GDApplyPlainCorrectionForMonitor", nullptr}, {20, "GDApplyPlainCorrectionForMonitor", nullptr}}},
        {"multi-monitor, 300 and above", &front_, R"({"type":"calibration","correctionType":"MultiMonitorMatching"})",
         {{12, "GDApply10DegCorrectionFor2DegCorrelatedMeasurement", nullptr},
          {16, "GDApplyPlainCorrectionForMonitor", nullptr}}},
        {"no correction", &colorimeter_, R"({"type":"calibration","correctionType":"NoCorrection"})",
         {{14, "GDApplyPlainCorrectionForMonitor", nullptr}}},
        {"no correction, 300 and above", &front_, R"({"type":"calibration","correctionType":"NoCorrection"})",
         {{18, "GDApplyPlainCorrectionFor2DegCorrelatedMeasurement", nullptr}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto hook = begin(*c.sensor, c.options);
        for (auto const& step : c.steps) {
            SCOPED_TRACE(step.code);
            // Clears the record for each step, so the counts below belong to this step alone.
            tws_clear_faults();
            EXPECT_EQ(hook->progress(step.code, nullptr, nullptr), 1);
            auto const applied = callsOf(calls(), "GDApply");
            // A step that does nothing must make no library call at all, not merely no correction.
            if (!step.correction) {
                EXPECT_TRUE(calls().empty());
                continue;
            }
            // The list must hold exactly one name, so a fallback to the plain correction after a
            // failed first call would show up here as a second entry.
            EXPECT_EQ(applied, std::vector<std::string>{step.correction});
            EXPECT_EQ(tws_call_count("GDSetMode"), step.modeArgs ? 1u : 0u);
            if (step.modeArgs) EXPECT_EQ(lastArgs("GDSetMode"), step.modeArgs);
        }
        endCalibrationHook(hook.release());
    }
}

// Multi-monitor matching becomes kind 2, which passes 1 as the second argument of the emission
// correction; kind 1 would pass 0.
TEST_F(CalibrationHookTest, EmissionCorrectionCarriesTheObserverAndPanelRevision) {
    auto hook = begin(colorimeter_, R"({"type":"calibration","correctionType":"MultiMonitorMatching"})");
    hook->progress(6, nullptr, nullptr);
    // The expected revision is asked from the same library, so the test does not depend on the
    // number set up for this monitor.
    uint16_t const revision = MmCtrlGetPanelRevision(S, P);
    EXPECT_EQ(lastArgs("GDApplyEmissionCorrection"), "[\"ptr\",1,\"TW2740X\"," + std::to_string(revision) + "]");
    endCalibrationHook(hook.release());
}

TEST_F(CalibrationHookTest, AFailedCorrectionFallsBackToThePlainOneAndTheRunGoesOn) {
    auto hook = begin(colorimeter_, R"({"type":"calibration"})");
    tws_clear_faults();
    // As a signed 32-bit value this is negative, which is what applySensorCorrection takes as a
    // failure.
    tws_inject("GDApplyEmissionCorrection", static_cast<int32_t>(0x80000000), 1);
    EXPECT_EQ(hook->progress(10, nullptr, nullptr), 1);
    // The order matters: the failed emission correction comes first, then the plain one. Since the
    // second call succeeds, progress has no error to log.
    EXPECT_EQ(callsOf(calls(), "GDApply"),
              (std::vector<std::string>{"GDApplyEmissionCorrection", "GDApplyPlainCorrectionForMonitor"}));
    endCalibrationHook(hook.release());
}

// Both halves of the sensor set-up are checked: one run with an index on a sensor that syncs, and
// one with neither.
TEST_F(CalibrationHookTest, InitializeSetsTheCompensationIndexAndSyncsSensorsThatNeedIt) {
    auto hook = begin(sync_, R"({"type":"calibration","compensationID":0})");
    tws_clear_faults();
    hook->progress(2, nullptr, nullptr);
    // The default correction type is colour management, so after the set-up the emission
    // correction follows as on any other step.
    auto const seen = calls();
    EXPECT_EQ(tws_call_count("GDSetExCorrectionIndex"), 1u);
    EXPECT_EQ(lastArgs("GDSetExCorrectionIndex"), "[\"ptr\",0]");
    EXPECT_EQ(lastArgs("GDSetDeviceOptionValue"), "[\"ptr\",\"OPT_SYNCSET\",0]");
    EXPECT_EQ(callsOf(seen, "GDApply"), std::vector<std::string>{"GDApplyEmissionCorrection"});
    endCalibrationHook(hook.release());

    // A null index must not reach the sensor, and ID 20 lies outside the sync range, so neither
    // call is made.
    auto plain = begin(colorimeter_, R"({"type":"calibration","compensationID":null})");
    tws_clear_faults();
    plain->progress(2, nullptr, nullptr);
    EXPECT_EQ(tws_call_count("GDSetExCorrectionIndex"), 0u);
    EXPECT_EQ(tws_call_count("GDSetDeviceOptionValue"), 0u);
    endCalibrationHook(plain.release());
}

TEST_F(CalibrationHookTest, SyncLowersAFullBrightnessAndPutsItBack) {
    // Full brightness is the state in which the sync has to lower it. It is set before the record
    // is cleared, so this call is not among the two counted below.
    ASSERT_EQ(MmCtrlSetBrightnessForPercentage(S, P, 1.0), 0);
    tws_clear_faults();
    EXPECT_EQ(tw7::prepareSyncOption(sync_, S, P), 0);
    EXPECT_EQ(tws_call_count("MmCtrlSetBrightnessForPercentage"), 2u);
    double now = 0;
    // Two set calls alone would not prove the restoring, so the brightness is read back.
    ASSERT_EQ(MmCtrlGetBrightnessForPercentage(S, P, &now), 0);
    EXPECT_DOUBLE_EQ(now, 1.0);
    // When the brightness cannot be read, prepareSyncOption must hand back that very error code.
    tws_inject("MmCtrlGetBrightnessForPercentage", static_cast<int32_t>(0x80000000), 1);
    EXPECT_EQ(tw7::prepareSyncOption(sync_, S, P), static_cast<int32_t>(0x80000000));
}

// The sync white is the measurement patch where the sensor looks, through
// masked dimming at its recommended rate when the monitor has it.
TEST_F(CalibrationHookTest, SyncWhiteIsTheMeasurementPatchWithMaskedDimming) {
    ASSERT_EQ(tws_set_supported(S, P, "MaskedDimming", 1), 0);
    // A rate that is easily recognised in the recorded arguments below.
    double const rate = 0.75;
    ASSERT_EQ(tws_set_setting(S, P, "maskedDimmingRate", -1, &rate, 1), 0);
    auto hook = begin(sync_, R"({"type":"calibration","compensationID":0})");
    tws_clear_faults();
    hook->progress(2, nullptr, nullptr);
    EXPECT_EQ(lastArgs("MmCtrlShowColorPatchWithMaskedDimming"), "[\"71203001\",\"TW2740X\",\"ptr\",0.75]");
    EXPECT_EQ(tws_call_count("MmCtrlShowColorPatch"), 0u);
    auto const seen = calls();
    // If the patch had never been shown, find would return the end and the comparison below would
    // fail. Otherwise it proves that the white was on the screen before the sync option was set.
    auto const shown = std::find(seen.begin(), seen.end(), "MmCtrlShowColorPatchWithMaskedDimming");
    EXPECT_LT(shown, std::find(seen.begin(), seen.end(), "GDSetDeviceOptionValue"));
    endCalibrationHook(hook.release());
}

// Other steps must leave the sensor alone in this hook, even those where the calibration hook
// applies a correction.
TEST_F(CalibrationHookTest, StandardModeActsOnlyAtInitialize) {
    auto hook = begin(colorimeter_, R"({"compensationID":4})");
    tws_clear_faults();
    for (uint32_t code : {6u, 10u, 16u, 20u}) EXPECT_EQ(hook->progress(code, nullptr, nullptr), 1);
    EXPECT_TRUE(calls().empty());
    hook->progress(2, nullptr, nullptr);
    EXPECT_EQ(lastArgs("GDSetExCorrectionIndex"), "[\"ptr\",4]");
    EXPECT_EQ(callsOf(calls(), "GDApply"), std::vector<std::string>{"GDApplyEmissionCorrection"});
    // The standard-mode hook has no colour matching setting, so it never sets the mode.
    EXPECT_EQ(tws_call_count("GDSetMode"), 0u);
    endCalibrationHook(hook.release());
}

TEST_F(CalibrationHookTest, TheSensorsCorrelationDataIsKeptForTheRunAndGivenBack) {
    // The setting is turned on first, so that reading 0 after begin shows the hook switched it
    // off.
    double const on = 1;
    ASSERT_EQ(tws_set_setting(S, P, "hlgSystemGammaEnable", -1, &on, 1), 0);
    auto hook = begin(colorimeter_, R"({"type":"calibration"})");
    // Starts at a value that is neither on nor off, so a getter that wrote nothing would be
    // noticed.
    int32_t hlg = -1;
    ASSERT_EQ(MmCtrlGetHLGSystemGammaEnable(S, P, &hlg), 0);
    EXPECT_EQ(hlg, 0);
    EXPECT_EQ(tws_call_count("GDCopyCurrentCorrelationData"), 1u);

    tws_clear_faults();
    // With enable at 0 the hook only clears the correction and leaves the saved data for the end
    // of the run.
    EXPECT_EQ(hook->setCorrelationData(nullptr, 0, nullptr), 0);
    EXPECT_EQ(calls(), std::vector<std::string>{"GDClear9PointsCorrelationCorrection"});
    colour white = xyz(95, 100, 108);
    // This model is not corrected by ID, so the data saved at the beginning is set again, together
    // with the target white.
    EXPECT_EQ(hook->setCorrelationData(nullptr, 1, &white), 0);
    EXPECT_EQ(tws_call_count("GDSetCorrelationData"), 1u);

    tws_clear_faults();
    endCalibrationHook(hook.release());
    // The exact list also fixes the order: the saved data must be given back to the sensor before
    // it is released.
    EXPECT_EQ(calls(), (std::vector<std::string>{"GDSetCorrelationData", "GDCorrelationDataRelease"}));
    endCalibrationHook(nullptr);  // nothing
}

TEST_F(CalibrationHookTest, ModelsCorrelatedByIdentifier) {
    // Checks the premise of the test; if this model were no longer corrected by ID, the
    // expectations below would test the wrong branch.
    ASSERT_TRUE(tw7::recalculatesCorrelationById("TW3240H"));
    auto hook = begin(colorimeter_, R"({"type":"calibration","correlationID":12})", "TW3240H");
    tws_clear_faults();
    // Without a target white the plain call by ID is expected, carrying the 12 from the options.
    hook->setCorrelationData(nullptr, 1, nullptr);
    EXPECT_EQ(lastArgs("GDApplyCorrelationCorrection"), "[\"ptr\",12]");
    colour white = xyz(95, 100, 108);
    hook->setCorrelationData(nullptr, 1, &white);
    EXPECT_EQ(tws_call_count("GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection"), 1u);
    // For such a model the saved data is not used while the run goes on. The count is taken before
    // the hook ends, because ending it sets the saved data once.
    EXPECT_EQ(tws_call_count("GDSetCorrelationData"), 0u);
    endCalibrationHook(hook.release());
}

// The module as the bridge finds it: every export by name, the run handle last.
TEST_F(CalibrationHookTest, TheModulesExports) {
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here and not in
    // the middle of a call.
    void* module = dlopen(TW_BIN_DIR "/libtw7Calibration_x64.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // These names must not be exported by this module.
    for (char const* name : {"QCHookCalibrationShowColorPatch", "QCHookCalibrationHideColorPatch",
                             "QCHookCalibrationMeasure"})
        EXPECT_EQ(dlsym(module, name), nullptr) << name;
    // dlsym returns an untyped pointer, so the compiler cannot compare these signatures with the
    // exports. A change to an export's parameters has to be repeated here by hand.
    auto begin = reinterpret_cast<void* (*)(char const*, char const*, void*, char const*)>(
        dlsym(module, "QCHookCalibrationBegin"));
    auto progress = reinterpret_cast<int32_t (*)(uint32_t, colour const*, colour const*, void*)>(
        dlsym(module, "QCHookCalibrationProgress"));
    // The colours are passed by value here, unlike the pointers that progress takes.
    auto gray = reinterpret_cast<int32_t (*)(uint32_t, colour, colour, void*)>(
        dlsym(module, "QCHookCalibrationCheckGrayPrecision"));
    auto end = reinterpret_cast<void (*)(void*)>(dlsym(module, "QCHookCalibrationEnd"));
    ASSERT_TRUE(begin && progress && gray && end);
    for (char const* name : {"QCHookCalibrationSetCorrelationData", "QCHookCalibrationCheckBrightnessPrecision",
                             "QCHookCalibrationCheckWhitePrecision", "QCHookCalibrationCheckBlackLevelPrecision",
                             "QCHookCalibrationCheckBlackBalancePrecision", "QCHookCalibrationCheckGamutPrecision"})
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    // Only grayLow is set, to 0; grayHigh keeps its default of 0.3. Two equal colours therefore
    // fail at level 10, since 0 is not below 0, and pass at level 100, which is above the 8-bit
    // boundary of 64.
    void* handle = begin(S, P, colorimeter_, R"({"type":"calibration","threshold":{"grayLow":0}})");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(progress(6, nullptr, nullptr, handle), 1);
    colour const a = xyz(95, 100, 108);
    EXPECT_EQ(gray(10, a, a, handle), 0);  // threshold 0
    EXPECT_EQ(gray(100, a, a, handle), 1);
    // Ending has to come before dlclose, because the hook's virtual functions live in the module.
    end(handle);
    end(nullptr);
    dlclose(module);
}

}  // namespace
