/*
 * Brings a sensor and its monitor into the state a measuring run needs, then selects the sensor's
 * correction. prepareSensor picks one preparation by device identifier, and those preparations
 * show patches, switch the backlight and calibrate in a fixed order, with pauses in between. Where
 * steps are chained, a failing one throws inside the function, and its catch block cleans up and
 * turns the exception back into a status. Cancellation is polled from the shared measurement state
 * at chosen points, not during a device call.
 */
#include "measurement/sensor_preparation.h"

#include <chrono>
#include <vector>

#include "bridge/sleep.h"
#include "libmmc.h"
#include "libmmc_calibration.h"
#include "libmmc_colour_mode.h"
#include "libmmc_correlation.h"
#include "measurement/patch_display.h"
#include "monitor/monitor_queries.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

using std::chrono::milliseconds;

constexpr char const* kCorrelationByIdModels[] = {"TW3240H", "TW2740H"};
constexpr char const* kUniformityTcModels[] = {"TW3250U", "TW2750U"};

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The parameter binds to arrays of exactly two names, so adding a model to either table means
// changing this bound as well.
bool listed(std::string const& product, char const* const (&models)[2]) {
    for (char const* m : models)
        if (product == m) return true;
    return false;
}

// A failing step ends the preparation with its code.
void step(int32_t code) {
    if (!mmSucceeded(code)) throw MmErrorException(code);
}

void pause(int nominal) { brioche::scaledSleep(milliseconds(nominal)); }

colour gray(double level) {
    colour c{};
    c.R = c.G = c.B = level;
    return c;
}

}  // namespace

bool recalculatesCorrelationById(std::string const& product) { return listed(product, kCorrelationByIdModels); }
bool switchesUniformityTc(std::string const& product) { return listed(product, kUniformityTcModels); }

int32_t monitor::getColorMatrix(std::string const& serial, std::string const& product, double* matrix) {
    uint16_t count = 0;
    int32_t const counted = MmCtrlGetColorMatrixCount(serial.c_str(), product.c_str(), &count);
    if (!mmSucceeded(counted)) return counted;
    // Picks the middle slot, the lower one for an even count: 5 gives slot 2 and 4 gives slot 1.
    // The signed arithmetic matters for a count of 0, where -1 / 2 truncates to slot 0 instead of
    // wrapping to a huge index.
    uint32_t const slot = uint32_t((int32_t(count) - 1) / 2);
    return MmCtrlGetColorMatrix32(serial.c_str(), product.c_str(), slot, matrix);
}

// The returned status is that of the device-specific preparation alone, and stays 0 for
// identifiers that need none. The correction is selected even after a failed preparation, and its
// own result is not reported.
int32_t prepareSensor(GDHandle sensor, int32_t correctionCode, colour const& correlationWhite, uint32_t compensationID,
                      std::string const& serial, std::string const& product, MeasurementState const& state,
                      uint32_t correlationID, GDCorrelationDataHandle* savedCorrelation, colour* usedWhite) {
    uint32_t const id = GDGetDeviceID(sensor);
    int32_t status = 0;
    if (id == 301)
        status = prepareCorrelatedSensor(sensor, correlationWhite, serial, product, state, correlationID,
                                         savedCorrelation, usedWhite);
    else if (id == 304)
        status = prepareBlackCancelSensor(sensor, serial, product, state);
    else if (id == 305)
        status = prepareDarkCalibratedSensor(sensor, serial, product, state);
    else if (id >= 155 && id <= 160)
        status = prepareSyncOption(sensor, serial, product);

    uint16_t const revision = MmCtrlGetPanelRevision(serial.c_str(), product.c_str());
    char const* p = product.c_str();
    bool const external = id < kFirstBuiltinSensorID;
    // Starts as failed because codes outside 0 to 2 select no correction of their own.
    int32_t corrected = kMmFailed;
    switch (correctionCode) {
        case 0:
            corrected = external ? GDApplyPlainCorrectionForMonitor(sensor, p, revision)
                                 : GDApplyPlainCorrectionFor2DegCorrelatedMeasurement(sensor);
            break;
        case 1:
            corrected = external ? GDApplyEmissionCorrection(sensor, 0, p, revision)
                                 : GDApplyPlainCorrectionForMonitor(sensor, p, revision);
            break;
        case 2:
            corrected = external ? GDApplyEmissionCorrection(sensor, 1, p, revision)
                                 : GDApply10DegCorrectionFor2DegCorrelatedMeasurement(sensor);
            break;
        default:
            break;
    }
    // A correction that reports a negative status is replaced by the plain one for this monitor.
    if (corrected < 0) GDApplyPlainCorrectionForMonitor(sensor, p, revision);
    if (GDGetExCorrectionCount(sensor) != 0) GDSetExCorrectionIndex(sensor, compensationID);
    return status;
}

int32_t prepareSyncOption(GDHandle sensor, std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    showMeasurementPatch(serial, product, sensor, gray(1.0));
    double level = 1.0;
    int32_t const read = MmCtrlGetBrightnessForPercentage(s, p, &level);
    if (!mmSucceeded(read)) return read;
    // The sync option is set with the brightness below full, so exactly 1.0 is lowered to 0.9 and
    // given half a second to take effect. A lower level is left as it is, without the wait.
    if (level == 1.0) {
        int32_t const lowered = MmCtrlSetBrightnessForPercentage(s, p, 0.9);
        if (!mmSucceeded(lowered)) return lowered;
        pause(500);
    }
    int32_t const status = GDSetDeviceOptionValue(sensor, "OPT_SYNCSET", 0);
    // Restores the level that was read whether or not the option was set; the status returned is
    // the option's.
    MmCtrlSetBrightnessForPercentage(s, p, level);
    return status;
}

int32_t prepareCorrelatedSensor(GDHandle sensor, colour const& correlationWhite, std::string const& serial,
                                std::string const& product, MeasurementState const& state, uint32_t correlationID,
                                GDCorrelationDataHandle* savedCorrelation, colour* usedWhite) {
    GDCorrelationDataHandle saved = nullptr;
    try {
        step(calibrateInDarkness(sensor, serial, product, state));
        // The copy is taken before measureCorrelationWhite, which clears the nine-point correction
        // on the sensor.
        step(GDCopyCurrentCorrelationData(sensor, &saved));
        colour white = correlationWhite;
        // A white with Y of 0 or less counts as not supplied and is measured now, which adds a
        // patch and a reading to the preparation.
        if (white.Y <= 0) step(measureCorrelationWhite(sensor, serial, product, state, &white));
        if (recalculatesCorrelationById(product))
            GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection(sensor, correlationID, &white);
        else
            GDSetCorrelationData(sensor, saved, &white);
        // On success the copy passes to a caller that asked for it, who must then release it;
        // otherwise it is released here. After a failure the catch block releases it, and neither
        // output is written.
        if (savedCorrelation)
            *savedCorrelation = saved;
        else
            GDCorrelationDataRelease(saved);
        if (usedWhite) *usedWhite = white;
        return 0;
    } catch (MmErrorException const& e) {
        if (saved) GDCorrelationDataRelease(saved);
        return e.code();
    }
}

int32_t calibrateInDarkness(GDHandle sensor, std::string const& serial, std::string const& product,
                            MeasurementState const& state) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    int32_t status = showBlackPatch(serial, product);
    if (mmSucceeded(status)) {
        status = MmCtrlSetBackLightState(s, p, 0);
        if (mmSucceeded(status)) {
            pause(1000);
            // Cancellation is checked after the dark wait, so a cancelled run skips the
            // calibration but still goes through the clean-up below.
            status = state.canceling() ? kMmCanceled : GDCalibrate(sensor);
        }
    }
    // Runs on every path, even when the black patch failed, so the screen is not left dark. The
    // results of these calls do not replace the status kept from the calibration.
    MmCtrlSetBackLightState(s, p, 1);
    if (mmSucceeded(MmCtrlHideColorPatch(s, p))) pause(2500);
    if (MmCtrlSupportedMaskedDimming(s, p)) MmCtrlClearMaskedDimming(s, p);
    if (status < 0) return status;
    return waitUnlessCanceled(state);
}

int32_t measureCorrelationWhite(GDHandle sensor, std::string const& serial, std::string const& product,
                                MeasurementState const& state, colour* white) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    double matrix[9];
    std::copy(kIdentity, kIdentity + 9, matrix);
    int32_t status = monitor::getColorMatrix(serial, product, matrix);
    if (!mmSucceeded(status)) return status;
    double contrast = 1.0;
    status = MmCtrlGetContrastForPercentage(s, p, &contrast);
    if (!mmSucceeded(status)) return status;
    // White is measured with the identity matrix and full contrast. Both current values were read
    // first, so a failed read returns before anything on the monitor has changed.
    status = monitor::setColorMatrix(serial, product, kIdentity);
    if (!mmSucceeded(status)) return status;
    status = MmCtrlSetContrastForPercentage(s, p, 1.0);
    if (!mmSucceeded(status)) {
        // The matrix has already been replaced at this point, so it must be put back before
        // leaving.
        monitor::setColorMatrix(serial, product, matrix);
        return status;
    }
    GDClear9PointsCorrelationCorrection(sensor);
    showMeasurementPatch(serial, product, sensor, gray(1.0));
    colour measured{};
    status = GDMeasureXYZ(sensor, &measured);
    // Both settings are restored before the cancel check and before the measuring status is looked
    // at, so neither outcome skips the restore.
    monitor::setColorMatrix(serial, product, matrix);
    MmCtrlSetContrastForPercentage(s, p, contrast);
    if (state.canceling()) return kMmCanceled;
    // Written even when the measurement failed, so callers must check the status before using the
    // value; a cancelled run leaves it untouched.
    if (white) *white = measured;
    return status;
}

int32_t prepareBlackCancelSensor(GDHandle sensor, std::string const& serial, std::string const& product,
                                 MeasurementState const& state) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    try {
        // prepareSensor already selects by this identifier; the check covers direct calls, and its
        // throw goes through the same catch as a failed step.
        if (GDGetDeviceID(sensor) != 304) throw MmErrorException(kMmInvalidArgument);
        step(showBlackPatch(serial, product));
        step(MmCtrlSetEVNBrightImproveSetting(s, p, 0));
        step(showMeasurementPatch(serial, product, sensor, gray(0.0)));
        pause(1000);
        step(GDUpdateBlackCancelParam(sensor));
        step(waitUnlessCanceled(state));
        return 0;
    } catch (MmErrorException const& e) {
        // Only a failure returns the setting to its default; after success it stays at 0.
        MmCtrlSetEVNBrightImproveSettingDefault(s, p);
        return e.code();
    }
}

int32_t prepareDarkCalibratedSensor(GDHandle sensor, std::string const& serial, std::string const& product,
                                    MeasurementState const& state) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    try {
        if (GDGetDeviceID(sensor) != 305) throw MmErrorException(kMmInvalidArgument);
        step(showBlackPatch(serial, product));
        step(MmCtrlSetEVNBrightImproveSetting(s, p, 0));
        if (switchesUniformityTc(product)) step(MmCtrlSetEVNTCStatus(s, p, 0));
        // The order matters: the calibration needs the backlight off and a second to go dark,
        // while the black-cancel update runs only after the light is back and has had a second
        // too.
        step(MmCtrlSetBackLightState(s, p, 0));
        pause(1000);
        step(GDCalibrate(sensor));
        step(MmCtrlSetBackLightState(s, p, 1));
        pause(1000);
        step(GDUpdateBlackCancelParam(sensor));
        step(waitUnlessCanceled(state));
        return 0;
    } catch (MmErrorException const& e) {
        // Any step may have failed, so the backlight is switched on without asking whether it was
        // off.
        MmCtrlSetBackLightState(s, p, 1);
        MmCtrlSetEVNBrightImproveSettingDefault(s, p);
        return e.code();
    }
}

}  // namespace tw7
