// The measuring core against the world: which patch each sensor kind gets,
// where the window goes, which preparation each kind runs (read from the
// call log), the cancellable wait, and the measuring run's checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "libgaugedevice_correlation_data.h"
#include "measurement/measurer.h"
#include "measurement/patch_display.h"
#include "measurement/sensor_preparation.h"
#include "bridge/bridge_result.h"
#include "runtime/mm_error.h"
#include "twsim/twsim.h"

namespace {

constexpr char kProduct[] = "TW2740X";

// Going back through c_str() cuts the text at its first NUL, so the unused rest of the 64 KiB
// buffer is not part of what the searches see.
std::string calls() {
    std::string out(65536, '\0');
    tws_call_sequence(out.data(), uint32_t(out.size()));
    return out.c_str();
}
// The quotes are part of the search: without them "MmCtrlShowColorPatch" would also be found
// inside "MmCtrlShowColorPatchFixed".
bool called(std::string const& name) { return calls().find("\"" + name + "\"") != std::string::npos; }
std::string lastArgs(char const* f) {
    char buffer[512] = {};
    tws_last_args(f, buffer, sizeof buffer);
    return buffer;
}

// A monitor whose built-in sensor is of the given kind, with the settings
// the preparations write; its sensor opened through its HID handle.
struct BuiltinMonitor {
    std::string serial;
    GDHandle sensor = nullptr;
    // The device ID goes into both serials, so monitors of different kinds stay apart: 303 gives
    // the monitor "77030301" and the sensor "B303". The checks are EXPECT because gtest's ASSERT
    // macros return from the function, which a constructor does not allow.
    BuiltinMonitor(int deviceID, std::string const& supports = "") {
        serial = "770" + std::to_string(deviceID) + "01";
        std::string const json = R"({"product":"TW2740X","serial":")" + serial + R"(","supports":{)" + supports +
                                 R"(},"settings":{"evnBrightImprove":1,"evnTcStatus":1,"backlight":1,"contrast":100,)"
                                 R"("contrastRange":[100,0,100],"colorMatrix":[1,0,0,0,1,0,0,0,1],)"
                                 R"("nativeResolution":[2560,1440],"sensorMeasurementPosition":[1280,100],)"
                                 R"("sensorMeasurementRect":[10,20,30,40],"maskedDimmingRate":0.5,)"
                                 R"("usageTime":[1,2]},"builtinSensor":{"deviceID":)" +
                                 std::to_string(deviceID) + R"(,"serial":"B)" + std::to_string(deviceID) + "\"}}";
        char error[256] = {};
        EXPECT_EQ(tws_add_monitor(json.c_str(), error, sizeof error), 0) << error;
        EXPECT_EQ(GDOpenWithHIDHandle(tws_hid_handle(serial.c_str(), kProduct), &sensor), 0);
    }
    // Closes the handle when the monitor goes out of scope, which in the table tests is the end of
    // each case. External sensors are opened apart from this struct, and the tests close those
    // themselves.
    ~BuiltinMonitor() {
        if (sensor) GDClose(&sensor);
    }
};

GDHandle openColorimeter() {
    GDHandle h = nullptr;
    EXPECT_EQ(GDOpen(20, &h), 0);
    return h;
}

colour grey(double v) {
    colour c{};
    c.R = c.G = c.B = v;
    return c;
}

class MeasurementTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running on a world that did not load. Tests
    // that count calls clear again just before the step they look at, so that their own set-up
    // stays out of the counts.
    void SetUp() override {
        ASSERT_EQ(tws_load_default(), 0);
        tws_clear_faults();
    }
};

// Runs showMeasurementPatch once per case and demands that exactly one of the four show calls was
// made, and made once. The choice hangs on two things: whether the sensor is built in, and which
// features the monitor supports. A fixed patch is expected for built-in sensors alone; the second
// case shows an external one getting the plain patch on the same kind of monitor.
TEST_F(MeasurementTest, EachSensorKindGetsItsPatch) {
    struct Case {
        char const* what;
        int deviceID;  // 0: the external colorimeter
        char const* supports;
        char const* shownWith;
    };
    Case const cases[] = {
        {"external, plain", 0, "", "MmCtrlShowColorPatch"},
        {"external on a fixed-patch monitor", 0, R"("ColorPatchFixed":1)", "MmCtrlShowColorPatch"},
        {"external with masked dimming", 0, R"("MaskedDimming":1)", "MmCtrlShowColorPatchWithMaskedDimming"},
        {"built-in, fixed patch", 301, R"("ColorPatchFixed":1)", "MmCtrlShowColorPatchFixed"},
        {"built-in, fixed with dimming", 305, R"("ColorPatchFixed":1,"MaskedDimming":1)",
         "MmCtrlShowColorPatchFixedWithMaskedDimming"},
        {"built-in without fixed patch", 304, "", "MmCtrlShowColorPatch"},
    };
    for (Case const& c : cases) {
        ASSERT_EQ(tws_load_default(), 0);
        // The external cases need a monitor to look at as well, so they get one with a 303 inside;
        // its own sensor handle is then not the one passed on.
        BuiltinMonitor m(c.deviceID ? c.deviceID : 303, c.supports);
        GDHandle sensor = c.deviceID ? m.sensor : nullptr;
        GDHandle external = nullptr;
        if (!c.deviceID) {
            tws_place_sensor("colorimeter", m.serial.c_str(), kProduct);
            external = openColorimeter();
            sensor = external;
        }
        tws_clear_faults();
        EXPECT_EQ(tw7::showMeasurementPatch(m.serial, kProduct, sensor, grey(0.5)), 0) << c.what;
        for (char const* f : {"MmCtrlShowColorPatch", "MmCtrlShowColorPatchWithMaskedDimming",
                              "MmCtrlShowColorPatchFixed", "MmCtrlShowColorPatchFixedWithMaskedDimming"})
            EXPECT_EQ(tws_call_count(f), std::string(f) == c.shownWith ? 1u : 0u) << c.what << " " << f;
        // The dimmed calls must end with the rate from the monitor's "maskedDimmingRate" setting.
        // The closing bracket matters: the grey is 0.5 too, and the bracket ties the match to the
        // last argument.
        if (std::string(c.shownWith).find("Masked") != std::string::npos)
            EXPECT_NE(lastArgs(c.shownWith).find(",0.5]"), std::string::npos) << lastArgs(c.shownWith);
        if (external) GDClose(&external);
    }
}

// The rate has to be known before a dimmed patch can be shown. 0x80000006 would pass mmSucceeded,
// yet here it must reach the caller just like the plain failure 0x80000000, and neither failure
// may fall back to an undimmed patch.
TEST_F(MeasurementTest, AFailedDimmingRateShowsNothing) {
    BuiltinMonitor m(303, R"("MaskedDimming":1)");
    tws_inject("MmCtrlGetMaskedDimmingRecommendedLuminanceRate", int32_t(0x80000006u), 1);
    EXPECT_EQ(tw7::showMeasurementPatch(m.serial, kProduct, m.sensor, grey(1)), int32_t(0x80000006u));
    tws_inject("MmCtrlGetMaskedDimmingRecommendedLuminanceRate", int32_t(0x80000000u), 1);
    EXPECT_EQ(tw7::showBlackPatch(m.serial, kProduct), int32_t(0x80000000u));
    EXPECT_EQ(tws_call_count("MmCtrlShowColorPatchWithMaskedDimming"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlShowColorPatch"), 0u);
}

TEST_F(MeasurementTest, TheWindowLiesWhereTheSensorLooks) {
    BuiltinMonitor m(303);
    GDHandle external = openColorimeter();
    // Besides returning the rectangle as text, this checks on each use that the colour is carried
    // over and that coordinate and background keep their fixed values.
    auto rect = [&](GDHandle sensor) {
        MmCtrlColorPatch p = tw7::colorPatchRect(m.serial, kProduct, sensor, grey(0.25));
        EXPECT_EQ(p.R, 0.25);
        EXPECT_EQ(p.coordinate, 1);
        EXPECT_EQ(p.background, 0);
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.width) + "," +
               std::to_string(p.height);
    };
    // On the 2560x1440 monitor the side is 1440 / 2 = 720, centred at x = (2560 - 720) / 2 = 920
    // and y = (1440 - 720) / 2 = 360.
    EXPECT_EQ(rect(external), "920,360,720,720");  // min(w, h) / 2
    double const kind[1] = {1};
    tws_set_setting(m.serial.c_str(), kProduct, "displayDevice", TWS_MODE_MONITOR, kind, 1);
    // With the setting at 1 the window shrinks to 1440 / 4.8 = 300 and stays centred: x = (2560 -
    // 300) / 2 = 1130, y = (1440 - 300) / 2 = 570.
    EXPECT_EQ(rect(external), "1130,570,300,300");  // min(w, h) / 4.8
    // The position is [1280,100]. Across, 1280 - 1280 / 2 = 640; down, 100 - 576 / 2 would be
    // -188, so the expected top edge is held at 0.
    EXPECT_EQ(rect(m.sensor), "640,0,1280,576");    // around the measuring position
    // Once the monitor supports a measuring rectangle, its stored value is expected unchanged and
    // the position no longer counts.
    tws_set_supported(m.serial.c_str(), kProduct, "SensorMeasurementRect", 1);
    EXPECT_EQ(rect(m.sensor), "10,20,30,40");
    GDClose(&external);
}

// Tells the preparations apart by the calls they leave in the log. The table names calls that must
// appear and calls that must not; their order and number are not checked.
TEST_F(MeasurementTest, EachSensorKindGetsItsPreparation) {
    struct Case {
        int deviceID;
        std::vector<char const*> made;
        std::vector<char const*> notMade;
    };
    Case const cases[] = {
        {303, {"GDApplyPlainCorrectionForMonitor"}, {"GDCalibrate", "GDUpdateBlackCancelParam", "GDSetDeviceOptionValue"}},
        {301,
         {"GDCalibrate", "MmCtrlSetBackLightState", "GDCopyCurrentCorrelationData", "GDClear9PointsCorrelationCorrection",
          "GDSetCorrelationData"},
         {"GDUpdateBlackCancelParam"}},
        {304, {"MmCtrlSetEVNBrightImproveSetting", "GDUpdateBlackCancelParam"}, {"GDCalibrate"}},
        {305, {"MmCtrlSetBackLightState", "GDCalibrate", "GDUpdateBlackCancelParam"}, {"GDCopyCurrentCorrelationData"}},
    };
    for (Case const& c : cases) {
        ASSERT_EQ(tws_load_default(), 0);
        BuiltinMonitor m(c.deviceID);
        tws_clear_faults();
        tw7::MeasurementState state;
        GDCorrelationDataHandle saved = nullptr;
        colour used{};
        // The arguments stand in the order Measurer::prepare uses: correction code 1, a zero
        // target white, compensation ID 0, then the monitor, the state and correlation ID 7.
        int32_t const status =
            tw7::prepareSensor(m.sensor, 1, colour{}, 0, m.serial, kProduct, state, 7, &saved, &used);
        EXPECT_EQ(status, 0) << c.deviceID << calls();
        for (char const* f : c.made) EXPECT_TRUE(called(f)) << c.deviceID << " " << f;
        for (char const* f : c.notMade) EXPECT_FALSE(called(f)) << c.deviceID << " " << f;
        // The backlight is on again, whatever the preparation did.
        double light[1] = {};
        uint32_t n = 0;
        tws_get_setting(m.serial.c_str(), kProduct, "backlight", TWS_MODE_MONITOR, light, 1, &n);
        EXPECT_EQ(light[0], 1) << c.deviceID;
        // Of these kinds, 301 is the one expected to copy the sensor's current correlation before
        // setting another, so here the copy and the white must have been handed out.
        if (c.deviceID == 301) {
            EXPECT_NE(saved, nullptr);
            EXPECT_GT(used.Y, 10) << "the white measured for the correlation";
        }
        // The copy belongs to the caller. Measurer does the same release in restore() or, failing
        // that, in its destructor.
        if (saved) GDCorrelationDataRelease(saved);
    }
}

TEST_F(MeasurementTest, SyncSensorsLowerFullBrightnessAroundTheOption) {
    char error[256] = {};
    ASSERT_EQ(tws_add_sensor(R"({"id":"sync","deviceID":156,"individualID":"00000000a1c00156","serial":"S156",)"
                             R"("on":{"serial":"71203001","product":"TW2740X"}})",
                             error, sizeof error),
              0);
    GDHandle sensor = nullptr;
    ASSERT_EQ(GDOpen(156, &sensor), 0);
    ASSERT_EQ(MmCtrlSetBrightnessForPercentage("71203001", kProduct, 1.0), 0);
    // Cleared after the test has set the brightness itself; that call would otherwise make the
    // count 3.
    tws_clear_faults();
    tw7::MeasurementState state;
    EXPECT_EQ(tw7::prepareSensor(sensor, 0, colour{}, 0, "71203001", kProduct, state, 0, nullptr, nullptr), 0);
    EXPECT_EQ(tws_call_count("MmCtrlSetBrightnessForPercentage"), 2u);
    EXPECT_EQ(lastArgs("MmCtrlSetBrightnessForPercentage"), R"(["71203001","TW2740X",1])");
    EXPECT_EQ(lastArgs("GDSetDeviceOptionValue"), R"(["ptr","OPT_SYNCSET",0])");
    ASSERT_EQ(MmCtrlSetBrightnessForPercentage("71203001", kProduct, 0.5), 0);
    tws_clear_faults();
    EXPECT_EQ(tw7::prepareSyncOption(sensor, "71203001", kProduct), 0);
    EXPECT_EQ(tws_call_count("MmCtrlSetBrightnessForPercentage"), 1u) << "only the put-back";
    GDClose(&sensor);
}

TEST_F(MeasurementTest, ACancelEndsThePreparationsWait) {
    BuiltinMonitor m(304);
    tw7::MeasurementState state;
    // Set before the preparation starts, so the request must still be there when its wait looks: a
    // preparation that cleared the bit on entry would fail this test.
    state.cancel();
    EXPECT_EQ(tw7::prepareSensor(m.sensor, 1, colour{}, 0, m.serial, kProduct, state, 0, nullptr, nullptr),
              int32_t(0x8000000Cu));
    // Comes back after the first 100 ms step, since the bit is read after a sleep and not before
    // it. The idle state below goes through the full nominal ten seconds.
    EXPECT_EQ(tw7::waitUnlessCanceled(state), int32_t(0x8000000Cu));
    tw7::MeasurementState idle;
    EXPECT_EQ(tw7::waitUnlessCanceled(idle), 0);
}

// A measuring run over the colorimeter on the default monitor.
class TestRun : public tw7::Measurer {
public:
    using Measurer::Measurer;
    // These overrides do just enough to make the class concrete; the test calls the inherited
    // steps itself instead of going through run().
    void run() override {}
    void showTargetPatch(pocketjson::Value const&) override {}
    void reportProgress(size_t) override { ++progress; }
    pocketjson::Value measureTargetPatch(pocketjson::Value const& patch) override { return patch; }
    int progress = 0;
};

TEST_F(MeasurementTest, ThePositionCheckNeedsMoreThanTenCandelasAndRestoresTheBrightness) {
    double const usage[2] = {1, 2};
    tws_set_setting("71203001", kProduct, "usageTime", TWS_MODE_MONITOR, usage, 2);
    GDHandle sensor = openColorimeter();
    TestRun run("71203001", kProduct, {}, {}, sensor, pocketjson::Value("NoCorrection"), "", 0, {}, 0, {});
    // 0.02 lies below the 0.05 threshold, so the check has to raise the level and the restorer has
    // something to put back. At 0.05 or more this test would prove nothing about restoring.
    ASSERT_EQ(MmCtrlSetBrightnessForPercentage("71203001", kProduct, 0.02), 0);
    tws_clear_faults();
    EXPECT_NO_THROW(run.checkSensorPosition());
    double level = 0;
    MmCtrlGetBrightnessForPercentage("71203001", kProduct, &level);
    EXPECT_NEAR(level, 0.02, 1e-3) << "put back after the check at 5 %";
    // With no monitor named, the colorimeter's black and white readings must come out too close
    // together, and the same check that passed above now has to throw.
    tws_place_sensor("colorimeter", nullptr, nullptr);
    try {
        run.checkSensorPosition();
        ADD_FAILURE() << "no position error";
    } catch (BridgeResultError const& e) {
        EXPECT_EQ(e.error.name, "SensorMmError");
    }
    MmCtrlGetBrightnessForPercentage("71203001", kProduct, &level);
    // The restorer runs while the exception unwinds checkSensorPosition, so the level is back
    // before the catch block is entered.
    EXPECT_NEAR(level, 0.02, 1e-3) << "put back after a failed check too";
    // A low-luminance reading is no error: zeros, and the run goes on.
    colour measured{};
    run.measurePatch(grey(0), measured);
    EXPECT_EQ(measured.Y, 0);
    // Kind 2 is the one correctionCodeForKind turns into 0, and it must come out under the name
    // "NoCorrection". The hours are the first element of the usage time set at the top.
    pocketjson::Value const basic = tw7::createBasicData(tw7::Executor{}, "71203001", kProduct, sensor, 2, colour{});
    EXPECT_EQ(basic["sensorInformation"]["colorSensorCorrection"].toString(std::string()), "NoCorrection");
    EXPECT_EQ(basic["monitorInformation"]["usageHours"].toInt(0), 1);
    GDClose(&sensor);
}

// Follows a request's correction value through both conversions. The last case shows that a number
// is not taken as a kind: the value 2 still gives code 1, which it could not if getExecutorType
// had passed it through.
TEST_F(MeasurementTest, CorrectionCodesOfTheRunPreparation) {
    EXPECT_EQ(tw7::correctionCodeForKind(tw7::getExecutorType(pocketjson::Value("ColorManagement"))), 1);
    EXPECT_EQ(tw7::correctionCodeForKind(tw7::getExecutorType(pocketjson::Value("MultiMonitorMatching"))), 1);
    EXPECT_EQ(tw7::correctionCodeForKind(tw7::getExecutorType(pocketjson::Value("NoCorrection"))), 0);
    EXPECT_EQ(tw7::correctionCodeForKind(tw7::getExecutorType(pocketjson::Value(int64_t(2)))), 1);
}

}  // namespace
