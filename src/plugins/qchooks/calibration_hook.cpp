/*
 * Turns the options text of a calibration run into a hook object and carries out that hook's work
 * on the sensor. beginCalibrationHook picks the hook class from the options, reads its settings
 * and saves the sensor's correlation data; endCalibrationHook puts that data back and deletes the
 * hook. In between, progress chooses a sensor correction for each step through
 * applySensorCorrection, and the precision checks compare two readings with the thresholds in the
 * settings. Failed corrections are logged and do not stop the run.
 */
#include "calibration_hook.h"

#include <cmath>

#include "libmmc.h"
#include "libmmc_correlation.h"
#include "pigment/pigment.h"
#include "pocketjson/parser.h"
#include "pocketjson/value.h"
#include "measurement/sensor_preparation.h"

namespace tw7 {

namespace {

// A null text becomes an empty one, so the parser is never handed a null pointer.
pocketjson::Value parseOptions(char const* text) {
    return pocketjson::parse(text ? text : "", pocketjson::ParseOption(0));
}

// Both ends of the range count: 155 and 160 sync, 154 and 161 do not.
bool syncsWithDisplay(GDDeviceID id) { return id >= 155 && id <= 160; }

// The lowest device ID of the second family; 300 itself belongs to it, 299 does not.
constexpr uint32_t kSecondFamily = 300;

}  // namespace

// The match is exact and case-sensitive, and an unknown text quietly gives 0. These numbers are
// not the `kind` of applySensorCorrection: CalibrationHook::progress maps 0 to 1, 1 to 2 and 2 to
// 0.
int getExecutorType(std::string const& value) {
    if (value == "MultiMonitorMatching") return 1;
    if (value == "NoCorrection") return 2;
    return 0;
}

int32_t applySensorCorrection(GDHandle sensor, std::string const& serial, std::string const& product, int kind) {
    uint16_t const revision = MmCtrlGetPanelRevision(serial.c_str(), product.c_str());
    bool const secondFamily = GDGetDeviceID(sensor) >= kSecondFamily;
    char const* p = product.c_str();
    // Starts negative so that an unknown kind, which calls nothing in the switch, still reaches
    // the plain correction below.
    int32_t result = -1;
    switch (kind) {
        case 0:
            result = secondFamily ? GDApplyPlainCorrectionFor2DegCorrelatedMeasurement(sensor)
                                  : GDApplyPlainCorrectionForMonitor(sensor, p, revision);
            break;
        case 1:
            result = secondFamily ? GDApplyPlainCorrectionForMonitor(sensor, p, revision)
                                  : GDApplyEmissionCorrection(sensor, 0, p, revision);
            break;
        case 2:
            result = secondFamily ? GDApply10DegCorrectionFor2DegCorrelatedMeasurement(sensor)
                                  : GDApplyEmissionCorrection(sensor, 1, p, revision);
            break;
        default:
            break;
    }
    // Only a negative result counts as failure. Where the first attempt was this very call, as for
    // kind 0 below ID 300, it is simply tried once more.
    if (result < 0) result = GDApplyPlainCorrectionForMonitor(sensor, p, revision);
    return result;
}

namespace calibration {

int getColorMatchingFunctionType(std::string const& value) { return value == "CIE1964_10Deg" ? 1 : 0; }

// The colour library wants the reference white as chromaticity, so the XYZ white is converted
// first. The lightness, chroma and hue parts are required outputs of the call and are dropped;
// only the total is returned.
double colorDifference(colour const& first, colour const& second) {
    colour white{};
    // This is the largest double below 96.42, not 96.42 itself; changing it can shift results that
    // lie right at a threshold.
    white.X = std::nextafter(96.42, 0.0);
    white.Y = 100;
    white.Z = 82.49;
    colour reference{};
    Colour_XYZ2xy(&reference, &white);
    double dE = 0, dL = 0, dC = 0, dH = 0;
    Colour_cieDeltaE(&dE, &dL, &dC, &dH, &first, &second, &reference);
    return dE;
}

// Each default from the struct is passed as its own fallback, so a missing or unconvertible entry
// keeps it. With only "brightness": 2.5 given, brightness becomes 2.5 and gamut stays 1.
CalibrationHookSettings readCalibrationHookSettings(std::string const& options) {
    pocketjson::Value const root = parseOptions(options.c_str());
    CalibrationHookSettings s;
    pocketjson::Value const& threshold = root["threshold"];
    // A threshold that is a text, an array or null is skipped whole, and all seven defaults stand.
    if (threshold.isObject()) {
        s.brightness = threshold["brightness"].toDouble(s.brightness);
        s.white = threshold["white"].toDouble(s.white);
        s.blackLevel = threshold["blackLevel"].toDouble(s.blackLevel);
        s.black = threshold["black"].toDouble(s.black);
        s.grayLow = threshold["grayLow"].toDouble(s.grayLow);
        s.grayHigh = threshold["grayHigh"].toDouble(s.grayHigh);
        s.gamut = threshold["gamut"].toDouble(s.gamut);
    }
    s.lutBit = root["lutBit"].toUShort(8);
    // Presence is kept apart from the value because 0 is a usable index: "compensationID": 0 sets
    // the flag, while null or no entry leaves it false.
    s.hasCompensationId = root.hasKey("compensationID") && !root["compensationID"].isNull();
    s.compensationId = root["compensationID"].toUInt(0);
    s.correctionType = getExecutorType(root["correctionType"].toString("ColorManagement"));
    s.colorMatchingFunction = getColorMatchingFunctionType(root["colorMatchingFunction"].toString("CIE1931_2Deg"));
    return s;
}

// Only the compensation index comes from the options; the brightness threshold stays at its
// default of 1.
StdModeHookSettings readStdModeHookSettings(std::string const& options) {
    pocketjson::Value const root = parseOptions(options.c_str());
    StdModeHookSettings s;
    s.hasCompensationId = root.hasKey("compensationID") && !root["compensationID"].isNull();
    s.compensationId = root["compensationID"].toUInt(0);
    return s;
}

void QCHook::log(int32_t level, std::string const& message) const {
    CalibrationLogger::Instance().log(level, "pn:" + product_ + "\tsn:" + serial_ + "\tmsg:" + message);
}

// The copy must be taken before the run changes the sensor's correlation, since end() restores
// from it.
void QCHook::begin() { GDCopyCurrentCorrelationData(sensor_, &savedCorrelation_); }

void QCHook::end() {
    // Nothing was saved, or end() has already run, so there is nothing to restore.
    if (!savedCorrelation_) return;
    GDSetCorrelationData(sensor_, savedCorrelation_, nullptr);
    // The release has to follow the set call, which still reads the data. Clearing the handle
    // afterwards keeps a second end() from releasing it twice.
    GDCorrelationDataRelease(savedCorrelation_);
    savedCorrelation_ = nullptr;
}

int32_t QCHook::setCorrelationData(void* /*device*/, int32_t enable, colour const* targetWhite) {
    if (enable == 0) return GDClear9PointsCorrelationCorrection(sensor_);
    // These models are corrected by the correlation ID from the options instead of the saved data;
    // a target white selects the variant that also recalculates the luminance level.
    if (tw7::recalculatesCorrelationById(product_)) {
        if (!targetWhite) return GDApplyCorrelationCorrection(sensor_, correlationId_);
        return GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection(sensor_, correlationId_, targetWhite);
    }
    return GDSetCorrelationData(sensor_, savedCorrelation_, targetWhite);
}

void QCHook::prepareSensor(bool hasCompensationId, uint32_t compensationId) {
    if (hasCompensationId) GDSetExCorrectionIndex(sensor_, compensationId);
    if (syncsWithDisplay(GDGetDeviceID(sensor_))) tw7::prepareSyncOption(sensor_, serial_, product_);
}

void CalibrationHook::begin() {
    QCHook::begin();
    MmCtrlSetHLGSystemGammaEnable(serial_.c_str(), product_.c_str(), 0);
}

// Works in three stages: the correction type gives a kind, the step may change the kind or the
// mode, and then both are applied to the sensor. The two colours are not used.
int32_t CalibrationHook::progress(uint32_t code, colour const*, colour const*) {
    int kind = 0;
    switch (settings_.correctionType) {
        case 0: kind = 1; break;
        case 1: kind = 2; break;
        default: kind = 0; break;
    }
    bool const use10Degree = settings_.colorMatchingFunction == 1;
    bool mode = use10Degree;
    switch (code) {
        case kInitializeMonitor:
            prepareSensor(settings_.hasCompensationId, settings_.compensationId);
            break;
        case kMeasurePrimaryColors:
        case kAdjustBrightness:
        case kAdjustWhitePoint:
        case kAdjustBlack:
        case kAdjustGrayBalance:
        case kMeasureCalibratedColorsSecond:
            break;
        // The multi-monitor correction is replaced by the colour management one while the gamut is
        // adjusted.
        case kAdjustGamut:
            if (kind == 2) kind = 1;
            break;
        // Besides the same replacement, this step sets mode 0 even in a 10-degree run;
        // kMeasureCalibratedColorsSecond sets it to 1 again.
        case kMeasureCalibratedColors:
            if (kind == 2) kind = 1;
            mode = false;
            break;
        // Other codes, such as the end code 3, leave the sensor untouched.
        default:
            return 1;
    }
    if (applySensorCorrection(sensor_, serial_, product_, kind) < 0)
        log(kLogError, "Sensor correction setting is failed.");
    // In a 2-degree run the mode is never set here, so the sensor keeps the one it has.
    if (use10Degree && GDSetMode(sensor_, 0, mode ? 1 : 0) < 0)
        log(kLogError, "Sensor color matching function setting is failed.");
    return 1;
}

// The comparison is strict: a difference equal to the threshold fails, a threshold of 0 can never
// pass, and a NaN reading fails because any comparison with NaN is false.
int32_t CalibrationHook::checkBrightnessPrecision(double first, double second) {
    return settings_.brightness > std::fabs(first - second) ? 1 : 0;
}
int32_t CalibrationHook::checkBlackLevelPrecision(double first, double second) {
    return settings_.blackLevel > std::fabs(first - second) ? 1 : 0;
}
int32_t CalibrationHook::checkWhitePrecision(colour const& first, colour const& second) {
    return colorDifference(first, second) < settings_.white ? 1 : 0;
}
int32_t CalibrationHook::checkBlackBalancePrecision(colour const& first, colour const& second) {
    return colorDifference(first, second) < settings_.black ? 1 : 0;
}
int32_t CalibrationHook::checkGamutPrecision(uint32_t, colour const& first, colour const& second) {
    return colorDifference(first, second) < settings_.gamut ? 1 : 0;
}
// With an 8-bit LUT, level 64 still uses grayLow and level 65 uses grayHigh. Any other lutBit
// moves the boundary to 256.
int32_t CalibrationHook::checkGrayPrecision(uint32_t level, colour const& first, colour const& second) {
    uint32_t const boundary = settings_.lutBit == 8 ? 64 : 256;
    double const threshold = level > boundary ? settings_.grayHigh : settings_.grayLow;
    return colorDifference(first, second) < threshold ? 1 : 0;
}

// Only the first step touches the sensor, with the colour management kind whatever the options
// say.
int32_t StdModeCalibrationHook::progress(uint32_t code, colour const*, colour const*) {
    if (code != kInitializeMonitor) return 1;
    prepareSensor(settings_.hasCompensationId, settings_.compensationId);
    if (applySensorCorrection(sensor_, serial_, product_, 1) < 0)
        log(kLogError, "Sensor correction setting is failed.");
    return 1;
}

int32_t StdModeCalibrationHook::checkBrightnessPrecision(double first, double second) {
    return settings_.brightness > std::fabs(first - second) ? 1 : 0;
}

QCHook* beginCalibrationHook(char const* serial, char const* product, GDHandle sensor, char const* options) {
    std::string const text = options ? options : "";
    pocketjson::Value const root = parseOptions(text.c_str());
    uint32_t const correlationId = root["correlationID"].toUIntLow32(0);
    QCHook* hook = nullptr;
    // The type must match exactly; any other text, or none, gives the standard-mode hook.
    if (root["type"].toString() == "calibration")
        hook = new CalibrationHook(serial ? serial : "", product ? product : "", sensor, correlationId,
                                   readCalibrationHookSettings(text));
    else
        hook = new StdModeCalibrationHook(serial ? serial : "", product ? product : "", sensor, correlationId,
                                          readStdModeHookSettings(text));
    hook->log(kLogInfo, "Begin calibration");
    hook->begin();
    return hook;
}

// The data is restored before the delete because the destructors do not call end(); deleting a
// hook directly would leave the sensor unrestored.
void endCalibrationHook(QCHook* hook) {
    if (!hook) return;
    hook->end();
    hook->log(kLogInfo, "End calibration");
    delete hook;
}

}  // namespace calibration
}  // namespace tw7
