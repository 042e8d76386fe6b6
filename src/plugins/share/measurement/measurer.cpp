/*
 * Drives a sensor and a monitor through a measuring run. prepare() readies the sensor, waits out
 * the brightness limiter and checks the position; measureAll() hands each patch to the derived
 * class; restore() undoes what was changed. Failures leave these steps as exceptions, so the owner
 * has to call restore() itself, also after a failed prepare(). cancel() does no more than set a
 * flag, which the preparation is given and measureAll() reads between patches.
 */
#include "measurement/measurer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include "bridge/sleep.h"
#include "libmmc.h"
#include "libmmc_calibration.h"
#include "measurement/patch_display.h"
#include "measurement/sensor_preparation.h"
#include "monitor/colour_json.h"
#include "monitor/monitor_queries.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

using std::chrono::milliseconds;

void pause(int nominal) { brioche::scaledSleep(milliseconds(nominal)); }

colour gray(double level) {
    colour c{};
    c.R = c.G = c.B = level;
    return c;
}

// The reference serial of a correlation descriptor: at most its field's length.
std::string referenceSerial(GDCorrelationDataDescription const& d) {
    return std::string(d.referenceSerial, strnlen(d.referenceSerial, sizeof d.referenceSerial));
}

}  // namespace

int32_t correctionCodeForKind(int32_t kind) { return kind == 2 ? 0 : 1; }

colour colourFromMeasurement(pocketjson::Value const& entry) {
    colour c{};
    pocketjson::Value const& rgb = entry["RGB"];
    c.R = rgb["R"].toDouble(0);
    c.G = rgb["G"].toDouble(0);
    c.B = rgb["B"].toDouble(0);
    pocketjson::Value const& xyz = entry["XYZ"];
    c.X = xyz["X"].toDouble(0);
    c.Y = xyz["Y"].toDouble(0);
    c.Z = xyz["Z"].toDouble(0);
    c.x = xyz["x"].toDouble(0);
    c.y = xyz["y"].toDouble(0);
    pocketjson::Value const& cmyk = entry["CMYK"];
    c.cyan = cmyk["C"].toDouble(0);
    c.magenta = cmyk["M"].toDouble(0);
    c.yellow = cmyk["Y"].toDouble(0);
    c.black = cmyk["K"].toDouble(0);
    pocketjson::Value const& lab = entry["CIELAB"];
    c.L = lab["L"].toDouble(0);
    c.a = lab["a"].toDouble(0);
    c.b = lab["b"].toDouble(0);
    c.C = lab["C"].toDouble(0);
    c.h = lab["h"].toDouble(0);
    c.T = entry["T"].toUInt(0);
    return c;
}

void checkAblStatus(int32_t status, bool active) {
    // kMmUnknown is negative but counts as success, so it is let through. A failed read is
    // reported before the limiter, whose state would then mean nothing.
    if (status < 0 && status != kMmUnknown) checkMmError(status, "Check ABL status.");
    if (active) checkMmErrorAs(kMmPrecondition, "MonitorABLError", "ABL state is active.");
}

pocketjson::Value createBasicData(Executor const& executor, std::string const& serial, std::string const& product,
                                  GDHandle sensor, int32_t correctionKind, colour const& correlationWhite) {
    // Five arguments pick the flows overload, so this is not a recursion; the sixth, the white, is
    // handled below.
    pocketjson::Value basic = tw7::createBasicData(executor, serial, product, sensor, correctionKind);
    if (sensor) {
        GDCorrelationDataDescription description{};
        int32_t correlationID = 0, matrixID = 0;
        if (mmSucceeded(GDGetCurrentCorrelationDataDescAndID(sensor, &description, &correlationID, &matrixID))) {
            pocketjson::Value white;
            white["XYZ"] = monitor::colorToJson(correlationWhite, "XYZxy");
            basic["sensorInformation"]["correlationTargetWhite"] = white;
        }
    }
    return basic;
}

// The result is dropped on purpose: this can run while an exception unwinds, and throwing then
// would end the process.
BrightnessRestorer::~BrightnessRestorer() {
    MmCtrlSetBrightnessForPercentage(m_serial.c_str(), m_product.c_str(), m_level);
    pause(1000);
}

Measurer::Measurer(std::string serial, std::string product, pocketjson::Value measurementData,
                   pocketjson::Value sensorInformation, GDHandle sensor, pocketjson::Value const& correction,
                   std::string profilePath, uint32_t correlationID, pocketjson::Value const& correlationTargetWhite,
                   uint32_t compensationID, pocketjson::Value patches)
    : m_serial(std::move(serial)),
      m_product(std::move(product)),
      m_measurementData(std::move(measurementData)),
      m_sensorInformation(std::move(sensorInformation)),
      m_sensor(sensor),
      m_correctionKind(getExecutorType(correction)),
      m_compensationID(compensationID),
      m_correlationID(correlationID),
      m_profilePath(std::move(profilePath)),
      m_patches(std::move(patches)) {
    if (!correlationTargetWhite.isNull()) m_targetWhite = monitor::colorFromJson(correlationTargetWhite["XYZ"]);
    // Makes results() an empty array, not null, until measureAll() has finished.
    m_results.setType(pocketjson::Type::Array);
}

Measurer::~Measurer() {
    if (m_savedCorrelation) GDCorrelationDataRelease(m_savedCorrelation);
}

void Measurer::cancel() { m_state.cancel(); }

void Measurer::prepare() {
    char const* s = m_serial.c_str();
    char const* p = m_product.c_str();
    GDTakeOutArm(m_sensor);
    int32_t const code = correctionCodeForKind(m_correctionKind);
    // When the sensor's present correlation is not the one named in the sensor information, the
    // stored white does not belong to it, and a zero white is passed instead.
    colour const white = correlationDiffers() ? colour{} : m_targetWhite;
    int32_t const prepared = prepareSensor(m_sensor, code, white, m_compensationID, m_serial, m_product, m_state,
                                           m_correlationID, &m_savedCorrelation, &m_usedWhite);
    // A sensor that could not be prepared measures nothing useful: the run
    // stops here (the owner restores the monitor).
    if (prepared == kMmCanceled) checkMmError(kMmCanceled, "State is canceling.");
    if (!mmSucceeded(prepared)) checkMmErrorAs(prepared, "SensorMmError", "Prepare sensor.");
    if (MmCtrlSupportedABLStatus(s, p)) {
        int32_t status = 0;
        int32_t const read = MmCtrlGetABLStatus(s, p, &status);
        if (read < 0) checkMmError(read, "Check ABL status.");
        if (status == 1) {
            // An active limiter would make measurePatch throw, so a black patch is held for a
            // nominal two seconds to let it settle before the position check.
            showBlackPatchChecked();
            pause(2000);
        }
    }
    checkSensorPosition();
}

void Measurer::checkSensorPosition() {
    char const* s = m_serial.c_str();
    char const* p = m_product.c_str();
    // Declared ahead of the steps that can throw, so the level is put back on either way out. It
    // is armed only if the level was read, lay below 0.05 and could be raised: 0.02 is raised and
    // later restored, 0.05 is left alone.
    std::optional<BrightnessRestorer> restorer;
    double level = 1.0;
    if (MmCtrlGetBrightnessForPercentage(s, p, &level) >= 0 && level < 0.05 &&
        MmCtrlSetBrightnessForPercentage(s, p, 0.05) >= 0)
        restorer.emplace(m_serial, m_product, level);
    colour black{}, white{};
    showColorPatchChecked(gray(0));
    measurePatch(gray(0), black);
    showColorPatchChecked(gray(1));
    measurePatch(gray(1), white);
    // A difference of exactly 10 still fails: black 0 and white 10 is an error, white 10.5 passes.
    // A black too dark to measure arrives here as 0.
    if (std::fabs(black.Y - white.Y) <= 10)
        checkMmErrorAs(kMmSensorPosition, "SensorMmError", "Sensor position is invalid.");
}

void Measurer::measurePatch(colour const& patch, colour& measured) {
    char const* s = m_serial.c_str();
    char const* p = m_product.c_str();
    if (MmCtrlSupportedABLStatus(s, p)) {
        int32_t status = 0;
        int32_t const read = MmCtrlGetABLStatus(s, p, &status);
        checkAblStatus(read, mmSucceeded(read) && status == 1);
    }
    // Cleared first so that no values of an earlier patch survive in a reused object.
    measured = colour{};
    int32_t const result =
        GDGetDeviceID(m_sensor) == 304 ? GDMeasureXYZWithPatch(m_sensor, &patch, &measured) : GDMeasureXYZ(m_sensor, &measured);
    // Has to come before the test for negative results, since this code is negative as well. A
    // very dark patch is a valid reading of zero.
    if (result == kMmLowLuminance) {
        measured.X = measured.Y = measured.Z = measured.x = measured.y = 0;
        return;
    }
    if (result < 0) checkMmErrorAs(result, "SensorMmError", "Measure color patch.");
}

void Measurer::showBlackPatchChecked() { checkMmError(showBlackPatch(m_serial, m_product), "Show black color patch."); }

void Measurer::showColorPatchChecked(colour const& c) {
    checkMmError(showMeasurementPatch(m_serial, m_product, m_sensor, c), "Show hardware color patch");
}

// Results gather in a local array and replace m_results after the last patch, so a cancel or an
// error midway leaves the earlier results in place. Patches that are not an array count as none
// and give an empty result.
void Measurer::measureAll() {
    pocketjson::Value results;
    results.setType(pocketjson::Type::Array);
    size_t const count = m_patches.isArray() ? m_patches.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        if (m_state.canceling()) checkMmError(kMmCanceled, "State is canceling.");
        results.push_back(measureTargetPatch(m_patches[i]));
        reportProgress(i);
    }
    pause(500);
    m_results = results;
}

// Return codes are not turned into exceptions here, so one failed step does not keep the next from
// running.
void Measurer::restore() {
    char const* s = m_serial.c_str();
    char const* p = m_product.c_str();
    if (m_savedCorrelation) {
        GDSetCorrelationData(m_sensor, m_savedCorrelation, nullptr);
        GDCorrelationDataRelease(m_savedCorrelation);
        // Keeps the destructor, or a second restore(), from releasing the same copy again.
        m_savedCorrelation = nullptr;
    }
    MmCtrlSetEVNBrightImproveSettingDefault(s, p);
    if (switchesUniformityTc(m_product)) MmCtrlSetEVNTCStatus(s, p, 1);
    GDTakeInArm(m_sensor);
    if (mmSucceeded(MmCtrlHideColorPatch(s, p))) pause(2500);
    if (MmCtrlSupportedMaskedDimming(s, p)) MmCtrlClearMaskedDimming(s, p);
}

// Compares the correlation now in a 301 sensor with the one the sensor information describes; for
// other sensors the answer is false. A failed read leaves the reference ID 0, the same as having
// none.
bool Measurer::correlationDiffers() {
    if (GDGetDeviceID(m_sensor) != 301) return false;
    GDCorrelationDataDescription description{};
    int32_t correlationID = 0, matrixID = 0;
    int64_t e = 0;
    std::string c;
    if (GDGetCurrentCorrelationDataDescAndID(m_sensor, &description, &correlationID, &matrixID) >= 0) {
        e = description.referenceDeviceID;
        c = referenceSerial(description);
    }
    int64_t const d = m_sensorInformation["colorSensorID"].toInt64(0);
    std::string const q = m_sensorInformation["colorSensorSerial"].toString(std::string());
    // If the information names the 301 itself, its reference sensor is compared: both without one
    // means no difference, one side without means a difference, and otherwise ID and serial must
    // both match.
    if (d == 301) {
        int64_t const g = m_sensorInformation["referenceColorSensorID"].toInt64(0);
        std::string const r = m_sensorInformation["referenceColorSensorSerial"].toString(std::string());
        if (e != 0) return !(g != 0 && e == g && c == r);
        return g != 0;
    }
    // Here the information names another sensor, which must itself be the reference: with ID 20
    // recorded, a current reference of 20 with the same serial gives false, anything else true.
    return !(e != 0 && e == d && c == q);
}

}  // namespace tw7
