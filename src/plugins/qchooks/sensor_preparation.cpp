/*
 * Readies a sensor for measuring by driving monitor and sensor in a fixed order: show a patch, set
 * the monitor's state, wait, then calibrate, update or synchronise the sensor. Inside each
 * sequence a failing code becomes an exception through check or checkMonitor, and the catch block
 * at its end does the cleanup and turns the exception back into a return code. The long waits of
 * the three device preparations go through watch, which polls the shared CancelState; syncSensor
 * takes none and cannot be canceled midway.
 */
#include "sensor_preparation.h"

#include <chrono>

#include "bridge/sleep.h"
#include "libgaugedevice_correlation_data.h"
#include "libmmc.h"
#include "libmmc_calibration.h"
#include "libmmc_correlation.h"
#include "runtime/mm_error.h"

namespace tw7 {

namespace {

using std::chrono::milliseconds;

// The cast makes these codes negative, since their top bit is set, and the code < 0 tests below
// rely on that.
constexpr int32_t kUnknown = static_cast<int32_t>(0x80000006);
constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80000001);
constexpr int32_t kCanceled = static_cast<int32_t>(0x8000000C);

constexpr char const* kCorrelationByIdModels[] = {"TW3240H", "TW2740H"};

// A monitor call's failure, but the monitor's "unknown" answer, ends the
// preparation with its code.
void checkMonitor(int32_t code) {
    if (code < 0 && code != kUnknown) throw MmErrorException(code);
}
void check(int32_t code) {
    if (code < 0) throw MmErrorException(code);
}

void pause(milliseconds nominal) { brioche::scaledSleep(nominal); }

// Waits the nominal time in 100 ms steps; throws the cancel code when asked.
void watch(milliseconds nominal, CancelState& cancel) {
    // A wait of 10000 ms is 100 steps. The flag is read before each step and once more after the
    // last, so a cancel set during the final step still counts.
    for (milliseconds waited{0}; waited < nominal; waited += milliseconds(100)) {
        if (cancel.cancelled()) throw MmErrorException(kCanceled);
        brioche::scaledSleep(milliseconds(100));
    }
    if (cancel.cancelled()) throw MmErrorException(kCanceled);
}

void showPatch(std::string const& serial, std::string const& product, double level) {
    MmCtrlColorPatch patch{level, level, level, 0, 0, 0, 0, 0, 0};
    checkMonitor(MmCtrlShowColorPatch(serial.c_str(), product.c_str(), &patch));
}

}  // namespace

bool appliesCorrelationById(std::string const& product) {
    for (char const* model : kCorrelationByIdModels)
        if (product == model) return true;
    return false;
}

int32_t syncSensor(GDHandle sensor, std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    try {
        showPatch(serial, product, 1.0);
        pause(milliseconds(500));
        double brightness = 0;
        checkMonitor(MmCtrlGetBrightnessForPercentage(s, p, &brightness));
        if (brightness == 1.0) {
            checkMonitor(MmCtrlSetBrightnessForPercentage(s, p, 0.9));
            pause(milliseconds(500));
        }
        // Kept rather than checked, so a failing sensor call still reaches the brightness call
        // below.
        int32_t const result = GDSetDeviceOptionValue(sensor, "OPT_SYNCSET", 0);
        MmCtrlSetBrightnessForPercentage(s, p, brightness);
        return result;
    } catch (MmErrorException const& e) {
        return e.code();
    }
}

int32_t prepareSensorOfDevice301(GDHandle sensor, colour const& white, std::string const& serial,
                                 std::string const& product, CancelState& cancel) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    GDCorrelationDataHandle saved = nullptr;
    try {
        showPatch(serial, product, 1.0);
        checkMonitor(MmCtrlSetBackLightState(s, p, 0));
        pause(milliseconds(1000));
        // The result is held until the backlight has been switched on again; checking it at once
        // would leave the display dark after a failed calibration.
        int32_t const calibrated = GDCalibrate(sensor);
        MmCtrlSetBackLightState(s, p, 1);
        check(calibrated);
        MmCtrlHideColorPatch(s, p);
        pause(milliseconds(2500));
        watch(milliseconds(10000), cancel);
        check(GDCopyCurrentCorrelationData(sensor, &saved));
        colour target = white;
        // Written as a negation so that a NaN luminance counts as missing too. Without a usable
        // white, the target is measured from a white patch, after the 9-point correction has been
        // cleared.
        if (!(target.Y > 0)) {
            check(GDClear9PointsCorrelationCorrection(sensor));
            showPatch(serial, product, 1.0);
            check(GDMeasureXYZ(sensor, &target));
            MmCtrlHideColorPatch(s, p);
        }
        if (appliesCorrelationById(product))
            check(GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection(sensor, 0, &target));
        else
            check(GDSetCorrelationData(sensor, saved, &target));
        // Both model branches end here, and nothing after this release throws, so the catch block
        // cannot release the same handle again.
        GDCorrelationDataRelease(saved);
        return 0;
    } catch (MmErrorException const& e) {
        if (saved) GDCorrelationDataRelease(saved);
        return e.code();
    }
}

int32_t prepareSensorOfDevice304(GDHandle sensor, std::string const& serial, std::string const& product,
                                 CancelState& cancel) {
    // Tested before any monitor call, so a wrong sensor leaves the display as it was.
    if (GDGetDeviceID(sensor) != 304) return kInvalidArgument;
    char const* s = serial.c_str();
    char const* p = product.c_str();
    try {
        showPatch(serial, product, 1.0);
        checkMonitor(MmCtrlSetEVNBrightImproveSetting(s, p, 0));
        showPatch(serial, product, 0.0);
        pause(milliseconds(1000));
        check(GDUpdateBlackCancelParam(sensor));
        watch(milliseconds(10000), cancel);
        return 0;
    } catch (MmErrorException const& e) {
        MmCtrlSetEVNBrightImproveSettingDefault(s, p);
        return e.code();
    }
}

int32_t prepareSensorOfDevice305(GDHandle sensor, std::string const& serial, std::string const& product,
                                 CancelState& cancel) {
    if (GDGetDeviceID(sensor) != 305) return kInvalidArgument;
    char const* s = serial.c_str();
    char const* p = product.c_str();
    try {
        showPatch(serial, product, 1.0);
        checkMonitor(MmCtrlSetEVNBrightImproveSetting(s, p, 0));
        if (appliesCorrelationById(product)) checkMonitor(MmCtrlSetEVNTCStatus(s, p, 0));
        checkMonitor(MmCtrlSetBackLightState(s, p, 0));
        pause(milliseconds(1000));
        int32_t const calibrated = GDCalibrate(sensor);
        checkMonitor(MmCtrlSetBackLightState(s, p, 1));
        check(calibrated);
        pause(milliseconds(1000));
        check(GDUpdateBlackCancelParam(sensor));
        watch(milliseconds(10000), cancel);
        return 0;
    } catch (MmErrorException const& e) {
        // Covers a throw while the backlight is off, such as a failed switch-on above. Its own
        // result is ignored, so the first error is the one returned.
        MmCtrlSetBackLightState(s, p, 1);
        return e.code();
    }
}

}  // namespace tw7
