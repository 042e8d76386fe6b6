/*
 * Drives the correlation hook and the sensor preparations behind it against simulated monitors and
 * sensors described in JSON. The fixture loads that world and opens its sensors for each test,
 * then clears the simulator's records so that call counts start at zero. The tests judge a run by
 * how often a device function was called, by its last arguments, by the order of calls and by the
 * arm position. The last test loads the built module and goes through its exported names instead
 * of the linked functions.
 */
#include "correlation_hook.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "bridge/bridge_result.h"
#include "libgaugedevice_correlation_data.h"
#include "libmmc.h"
#include "libmmc_calibration.h"
#include "measurement/sensor_preparation.h"
#include "twsim/twsim.h"

namespace {

using namespace tw7::correlation;

// A monitor whose built-in sensor is a 301 (with a colour matrix and a
// contrast to take over for its white), one listed as interfering, and
// reference instruments of the kinds that interfere and one that does not.
constexpr char kWorld[] = R"({"monitors":[
  {"product":"TW2731S","serial":"00000001",
   "settings":{"systemChromaticity":[0.68,0.32,0.265,0.69,0.15,0.06,0.3127,0.329],"backlight":1,
               "contrast":[80],"contrastRange":[100,0,100],"colorMatrix":[1,0,0,0,1,0,0,0,1]},
   "builtinSensor":{"deviceID":301,"name":"Front","serial":"F0000001"}},
  {"product":"TW2740X","serial":"00000002",
   "settings":{"systemChromaticity":[0.68,0.32,0.265,0.69,0.15,0.06,0.3127,0.329]},
   "builtinSensor":{"deviceID":300,"name":"Front","serial":"F0000002"}},
  {"product":"TW2733F","serial":"00000003","settings":{"evnBrightImprove":1,"evnTcStatus":1,"backlight":1},
   "builtinSensor":{"deviceID":304,"name":"Front","serial":"F0000003"}},
  {"product":"TW2740H","serial":"00000004","settings":{"evnBrightImprove":1,"evnTcStatus":1,"backlight":1},
   "builtinSensor":{"deviceID":305,"name":"Front","serial":"F0000004"}},
  {"product":"TW2750U","serial":"00000005","settings":{"evnBrightImprove":1,"evnTcStatus":1,"backlight":1},
   "builtinSensor":{"deviceID":305,"name":"Front","serial":"F0000005"}}],
 "sensors":[
  {"id":"r15","deviceID":15,"individualID":"0000000000000015","name":"R","serial":"A000015",
   "on":{"serial":"00000002","product":"TW2740X"}},
  {"id":"r2","deviceID":2,"individualID":"0000000000000002","name":"R","serial":"A000002",
   "on":{"serial":"00000002","product":"TW2740X"}},
  {"id":"r23","deviceID":23,"individualID":"0000000000000023","name":"R","serial":"A000023",
   "on":{"serial":"00000002","product":"TW2740X"}},
  {"id":"r23short","deviceID":23,"individualID":"0000000000000024","name":"R","serial":"A00024",
   "on":{"serial":"00000002","product":"TW2740X"}}]})";

constexpr char S1[] = "00000001";
constexpr char P1[] = "TW2731S";
constexpr char S2[] = "00000002";
constexpr char P2[] = "TW2740X";

// Gives the arguments as the text of an array, in which a handle shows up as "ptr", so expected
// strings hold no addresses. The buffer starts zeroed and so reads as an empty string if nothing
// is written.
std::string lastArgs(char const* function) {
    char buffer[512] = {};
    tws_last_args(function, buffer, sizeof buffer);
    return buffer;
}

class CorrelationHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        char error[256] = {};
        ASSERT_EQ(tws_load_text(kWorld, error, sizeof error), 0) << error;
        ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle(S1, P1), &front301_), 0);
        ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle(S2, P2), &front300_), 0);
        // These are individual IDs, not device kinds: 0x24 opens the second sensor of kind 23, the
        // one whose serial has only six characters. The world writes the same IDs as hexadecimal
        // text.
        for (auto [id, handle] : {std::pair{0x15u, &r15_}, {0x2u, &r2_}, {0x23u, &r23_}, {0x24u, &r23short_}})
            ASSERT_EQ(GDOpenWithIndividualID(id, handle), 0);
        // Opening the sensors made calls of its own; clearing here keeps them out of the counts
        // that the tests check.
        tws_clear_faults();
    }
    void TearDown() override {
        for (GDHandle* h : {&front301_, &front300_, &r15_, &r2_, &r23_, &r23short_}) GDClose(h);
    }
    // Answers 0 for an arm that is in and 1 for one that is out. The start value of -1 matches
    // neither, so a read that stores nothing cannot pass for a position.
    static int32_t arm(GDHandle sensor) {
        int32_t position = -1;
        EXPECT_EQ(GDGetSensorPosition(sensor, &position), 0);
        return position;
    }

    GDHandle front301_ = nullptr, front300_ = nullptr, r15_ = nullptr, r2_ = nullptr, r23_ = nullptr,
             r23short_ = nullptr;
};

TEST_F(CorrelationHookTest, AnInterferingReferenceLeavesTheArmButIsStillPrepared) {
    // TW2740X is a listed model and 15 an interfering kind, so Begin skips the whole block with
    // the arm move and goes straight to preparing the reference.
    CorrelationHook* hook = beginCorrelation(S2, P2, r15_, front300_, R"({"correlationArea":"user"})");
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(tws_call_count("GDTakeOutArm"), 0u);
    EXPECT_EQ(arm(front300_), 0);
    EXPECT_EQ(tws_call_count("GDApplyEmissionCorrection"), 1u);  // the reference's correction
    endCorrelation(hook);
    EXPECT_EQ(tws_call_count("GDTakeInArm"), 1u);
    EXPECT_EQ(lastArgs("GDApplyCorrelationCorrection"), "[\"ptr\",0]");  // user area, nothing set at Begin

    // Without a correlationArea the area is empty, so this End moves the arm but applies no
    // correlation.
    hook = beginCorrelation(S2, P2, r2_, front300_, "{}");
    EXPECT_EQ(arm(front300_), 1);  // the same model with a kind that does not interfere
    endCorrelation(hook);
    EXPECT_EQ(arm(front300_), 0);
}

TEST_F(CorrelationHookTest, SensorInterference) {
    // Model, kind and serial length must all fit. The short serial A00024 fails on its length, r2_
    // on its kind, and TW2731S on the model although its reference is of an interfering kind.
    struct Case {
        char const* product;
        GDHandle* reference;
        int32_t interferes;
    } const cases[] = {
        {P2, &r23_, 1}, {P2, &r15_, 1}, {P2, &r23short_, 0}, {P2, &r2_, 0}, {P1, &r23_, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << " " << GDGetDeviceID(*c.reference));
        tws_clear_faults();
        EXPECT_EQ(checkSensorInterference(c.product, *c.reference), c.interferes);
        // An unlisted model is answered before the reference is touched, hence no read of the
        // serial number.
        if (std::string(c.product) == P1) EXPECT_EQ(tws_call_count("GDGetSerialNumber"), 0u);
    }
}

TEST_F(CorrelationHookTest, UserAreaOfA301PreparesAndReappliesItsCorrelation) {
    // The first case relies on the default of false and expects a release. The second gives the
    // flag as the string "true", which has to count like the boolean in the third.
    struct Case {
        char const* options;
        bool released;
    } const cases[] = {
        {R"({"correlationArea":"user"})", true},
        {R"({"correlationArea":"user","keepsFactoryCalData":"true"})", false},
        {R"({"correlationArea":"user","keepsFactoryCalData":true,"luminance":80})", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.options);
        tws_clear_faults();
        CorrelationHook* hook = beginCorrelation(S1, P1, r2_, front301_, c.options);
        EXPECT_EQ(arm(front301_), 1);
        // Only the release depends on the flag; the chromaticity read, the identifier lookup and
        // the apply with the recalculated luminance level take place in each case.
        EXPECT_EQ(tws_call_count("GDReleaseCorrelationCorrection"), c.released ? 1u : 0u);
        EXPECT_EQ(tws_call_count("MmCtrlGetSystemChromaticity"), 1u);
        EXPECT_EQ(tws_call_count("GDGetCurrentCorrelationDataDescAndID"), 1u);
        EXPECT_EQ(tws_call_count("GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection"), 1u);
        endCorrelation(hook);
        // Counts go by the exact function name, so the longer-named apply call made by Begin is
        // not included and this one belongs to End.
        EXPECT_EQ(tws_call_count("GDApplyCorrelationCorrection"), 1u);
        EXPECT_EQ(arm(front301_), 0);
    }
    // Another letter case is not the user area.
    tws_clear_faults();
    // The area is compared exactly, so "User" skips the user-area step in Begin and the correction
    // in End.
    endCorrelation(beginCorrelation(S1, P1, r2_, front301_, R"({"correlationArea":"User"})"));
    EXPECT_EQ(tws_call_count("MmCtrlGetSystemChromaticity"), 0u);
    EXPECT_EQ(tws_call_count("GDApplyCorrelationCorrection"), 0u);
}

TEST_F(CorrelationHookTest, AFailedChromaticityReadTakesTheArmInAndReachesTheCaller) {
    // The failure hits the first step after the optional release, when the arm is already out,
    // which is the state that Begin has to undo before it passes the error on.
    tws_inject("MmCtrlGetSystemChromaticity", static_cast<int32_t>(0x80000000), 1);
    try {
        beginCorrelation(S1, P1, r2_, front301_, R"({"correlationArea":"user"})");
        FAIL() << "Begin completed";
    } catch (BridgeResultError const& e) {
        EXPECT_EQ(e.statusCode, 500);
        EXPECT_EQ(e.error.name, "MonitorMmError");
        EXPECT_EQ(e.error.value["reason"].toString(), "Get system chromaticity.");
    }
    // Begin has freed its handle and returned none, so there is nothing to end here; the arm must
    // be in through Begin's own catch block, with a single call.
    EXPECT_EQ(arm(front301_), 0);
    EXPECT_EQ(tws_call_count("GDTakeInArm"), 1u);
}

TEST_F(CorrelationHookTest, CompensationIndexOnlyForSensorsWithExtendedCorrections) {
    for (int64_t count : {0, 2}) {
        SCOPED_TRACE(count);
        tws_clear_faults();
        // The injected number stands for how many extended corrections the sensor has. With 0 the
        // requested index 3 is ignored; with 2 it is handed on unchanged, as the last arguments
        // show.
        tws_inject("GDGetExCorrectionCount", count, 1);
        endCorrelation(beginCorrelation(S2, P2, r2_, front300_, R"({"refSensorCompensationID":3})"));
        EXPECT_EQ(tws_call_count("GDSetExCorrectionIndex"), count ? 1u : 0u);
        if (count) EXPECT_EQ(lastArgs("GDSetExCorrectionIndex"), "[\"ptr\",3]");
    }
}

TEST_F(CorrelationHookTest, ReferenceCorrectionByFamilyWithItsFallback) {
    // The temporary state lives until the end of this full expression, long enough for the call
    // that takes it by reference. The built-in 300 gets the plain correction, not the emission
    // one.
    prepareReferenceSensor(front300_, colour{}, 0, S2, P2, *std::make_unique<tw7::MeasurementState>());
    EXPECT_EQ(tws_call_count("GDApplyPlainCorrectionForMonitor"), 1u);
    EXPECT_EQ(tws_call_count("GDApplyEmissionCorrection"), 0u);
    tws_clear_faults();
    // The instrument's emission correction is made to fail. The preparation then falls back to the
    // plain correction and still answers 0, so a caller sees no error.
    tws_inject("GDApplyEmissionCorrection", static_cast<int32_t>(0x80000000), 1);
    tw7::MeasurementState cancel;
    EXPECT_EQ(prepareReferenceSensor(r2_, colour{}, 0, S2, P2, cancel), 0);
    EXPECT_EQ(tws_call_count("GDApplyPlainCorrectionForMonitor"), 1u);
}

TEST_F(CorrelationHookTest, PreparationsOfTheBuiltInModels) {
    tw7::MeasurementState cancel;
    // Each preparation refuses a sensor of another model.
    EXPECT_EQ(tw7::prepareBlackCancelSensor(front300_, S2, P2, cancel), static_cast<int32_t>(0x80000001));
    EXPECT_EQ(tw7::prepareDarkCalibratedSensor(front300_, S2, P2, cancel), static_cast<int32_t>(0x80000001));
    // A 301 calibrates with the backlight off, measures the white when given
    // none and applies the saved data to it.
    tws_clear_faults();
    // The empty colour is what makes the preparation measure the white itself, which accounts for
    // the one GDMeasureXYZ call expected below.
    EXPECT_EQ(tw7::prepareCorrelatedSensor(front301_, colour{}, S1, P1, cancel, 0, nullptr, nullptr), 0);
    EXPECT_EQ(tws_call_count("GDCalibrate"), 1u);
    EXPECT_EQ(tws_call_count("GDMeasureXYZ"), 1u);
    EXPECT_EQ(tws_call_count("GDSetCorrelationData"), 1u);
    // The correlation data obtained for the sensor has to be released once after it was set, or it
    // would leak.
    EXPECT_EQ(tws_call_count("GDCorrelationDataRelease"), 1u);
    // The last backlight call must switch it on again after the dark calibration; the world starts
    // with the backlight at 1.
    EXPECT_EQ(lastArgs("MmCtrlSetBackLightState"), "[\"00000001\",\"TW2731S\",1]");
    // A cancel asked for before the wait ends it with the cancel code.
    cancel.cancel();
    tws_clear_faults();
    // The same state object is used again, now cancelled, so the preparation stops before it sets
    // correlation data and answers the cancel code instead of 0.
    EXPECT_EQ(tw7::prepareCorrelatedSensor(front301_, colour{}, S1, P1, cancel, 0, nullptr, nullptr), static_cast<int32_t>(0x8000000C));
    EXPECT_EQ(tws_call_count("GDSetCorrelationData"), 0u);
}

TEST_F(CorrelationHookTest, PreparationsOfTheIfsModels) {
    // The fixture does not open these sensors, so the test opens them and closes them itself at
    // the end.
    GDHandle s304 = nullptr, s305 = nullptr;
    ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle("00000003", "TW2733F"), &s304), 0);
    ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle("00000004", "TW2740H"), &s305), 0);
    tw7::MeasurementState cancel;
    tws_clear_faults();
    EXPECT_EQ(tw7::prepareBlackCancelSensor(s304, "00000003", "TW2733F", cancel), 0);
    EXPECT_EQ(tws_call_count("GDUpdateBlackCancelParam"), 1u);
    // The world starts this setting at 1, so reading 0 shows that the preparation switched it off
    // and left it off. The start value of -1 tells a missing answer from both.
    int32_t evn = -1;
    ASSERT_EQ(MmCtrlGetEVNBrightImproveSetting("00000003", "TW2733F", &evn), 0);
    EXPECT_EQ(evn, 0);  // stays off after a good preparation

    // A failure restores the setting's default.
    tws_clear_faults();
    tws_inject("GDUpdateBlackCancelParam", static_cast<int32_t>(0x80000000), 1);
    // The error of the failed step comes back unchanged, even though the setting is restored on
    // the way out.
    EXPECT_EQ(tw7::prepareBlackCancelSensor(s304, "00000003", "TW2733F", cancel), static_cast<int32_t>(0x80000000));
    EXPECT_EQ(tws_call_count("MmCtrlSetEVNBrightImproveSettingDefault"), 1u);

    // A 305 calibrates in the dark; only the models with a uniformity TC
    // switch also have their TC status switched off.
    tws_clear_faults();
    EXPECT_EQ(tw7::prepareDarkCalibratedSensor(s305, "00000004", "TW2740H", cancel), 0);
    EXPECT_EQ(tws_call_count("MmCtrlSetEVNTCStatus"), 0u) << "a correlation-by-identifier model";
    EXPECT_EQ(tws_call_count("GDCalibrate"), 1u);
    EXPECT_EQ(lastArgs("MmCtrlSetBackLightState"), "[\"00000004\",\"TW2740H\",1]");
    GDHandle tc305 = nullptr;
    ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle("00000005", "TW2750U"), &tc305), 0);
    tws_clear_faults();
    EXPECT_EQ(tw7::prepareDarkCalibratedSensor(tc305, "00000005", "TW2750U", cancel), 0);
    // The final argument 0 is the switched-off status, which TW2750U gets and TW2740H above does
    // not, though both have a 305.
    EXPECT_EQ(lastArgs("MmCtrlSetEVNTCStatus"), "[\"00000005\",\"TW2750U\",0]");
    cancel.cancel();
    EXPECT_EQ(tw7::prepareDarkCalibratedSensor(s305, "00000004", "TW2740H", cancel), static_cast<int32_t>(0x8000000C));
    GDClose(&s304);
    GDClose(&s305);
    GDClose(&tc305);
}

// A 301 reference of the run: its dark calibration shows the fixed patch,
// and the correlation white is measured with the identity matrix and full
// contrast, both given back afterwards.
TEST_F(CorrelationHookTest, ThreeOhOneWhiteIsMeasuredUnderIdentityMatrixAndFullContrast) {
    // Support for the fixed patch is switched on for this monitor, so the calibration can use it
    // in place of the window patch.
    ASSERT_EQ(tws_set_supported(S1, P1, "ColorPatchFixed", 1), 0);
    // The rows each add up to 1, as in 0.9 + 0.05 + 0.05, but the matrix differs from the
    // identity, so the check at the end can tell a restored matrix from one left at the identity.
    double const matrix[9] = {0.9, 0.05, 0.05, 0.02, 0.96, 0.02, 0.01, 0.04, 0.95};
    ASSERT_EQ(MmCtrlSetColorMatrix32(S1, P1, 0, matrix), 0);
    // Setting the matrix above is itself a recorded call. Without this clear, the search below
    // would find it and pass even if the preparation set no matrix.
    tws_clear_faults();
    tw7::MeasurementState state;
    EXPECT_EQ(prepareReferenceSensor(front301_, colour{}, 0, S1, P1, state), 0);
    EXPECT_GE(tws_call_count("MmCtrlShowColorPatchFixed"), 1u);
    EXPECT_EQ(tws_call_count("MmCtrlShowColorPatch"), 0u) << "no window patch for the built-in sensor";

    std::vector<char> buffer(1 << 16);
    tws_call_sequence(buffer.data(), static_cast<uint32_t>(buffer.size()));
    std::string const sequence(buffer.data());
    // The quotes belong to the search text and make it match the whole function name; the position
    // found splits the sequence into before and after the first measurement.
    size_t const measured = sequence.find("\"GDMeasureXYZ\"");
    ASSERT_NE(measured, std::string::npos);
    EXPECT_LT(sequence.find("\"MmCtrlSetContrastForPercentage\""), measured);
    // The closing quote is left out on purpose of the match, so a name that goes on after this,
    // such as MmCtrlSetColorMatrix32, is found too. A missing name gives npos, the largest value,
    // and fails the comparison.
    EXPECT_LT(sequence.find("\"MmCtrlSetColorMatrix"), measured);
    // Searching from the measurement onwards finds a second contrast call, the one that puts the
    // old value back.
    EXPECT_NE(sequence.find("\"MmCtrlSetContrastForPercentage\"", measured), std::string::npos) << "restored after";
    EXPECT_EQ(tws_call_count("GDSetCorrelationData"), 1u) << "not a model correlated by identifier";

    double contrast = 0;
    ASSERT_EQ(MmCtrlGetContrastForPercentage(S1, P1, &contrast), 0);
    // The world's contrast of 80 in a range up to 100 reads as 0.8, so full contrast was in force
    // only for the measurement.
    EXPECT_DOUBLE_EQ(contrast, 0.8);
    double now[9] = {};
    ASSERT_EQ(tw7::monitor::getColorMatrix(S1, P1, now), 0);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(now[i], matrix[i], 1e-9) << i;
}

TEST_F(CorrelationHookTest, TheModulesExports) {
    void* module = dlopen(TW_BIN_DIR "/libtw7Correlation_x64.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // dlsym gives untyped addresses, so the signatures written here must match the exports by
    // hand; a missing name gives null and stops the test at the assertion below.
    auto begin = reinterpret_cast<void* (*)(char const*, char const*, void*, void*, char const*)>(
        dlsym(module, "QCHookCorrelationBegin"));
    auto progress = reinterpret_cast<int32_t (*)(char const*, char const*, void*, uint32_t, int32_t, int32_t, void*)>(
        dlsym(module, "QCHookCorrelationProgress"));
    auto interference = reinterpret_cast<int32_t (*)(char const*, char const*, void*, void*)>(
        dlsym(module, "QCHookCorrelationCheckSensorInterference"));
    auto end = reinterpret_cast<void (*)(void*)>(dlsym(module, "QCHookCorrelationEnd"));
    ASSERT_TRUE(begin && progress && interference && end);
    // Options that do not parse still give a handle: the area is empty and the defaults apply.
    // Kind 23 on TW2740X also leaves the arm in.
    void* handle = begin(S2, P2, r23_, front300_, "not json");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(progress(S2, P2, r23_, 63, 1, 2, handle), 1);
    EXPECT_EQ(interference(S2, P2, r23_, handle), 1);
    end(handle);
    // End accepts null and does nothing, so a caller without a handle may call it too.
    end(nullptr);
    EXPECT_EQ(arm(front300_), 0);
    // The module is closed only after End has run, as the function pointers lead into its code.
    dlclose(module);
}

}  // namespace
