// The measuring core of the validation and adjustment runs: a run object
// holding one monitor, one sensor (lent by the sensor bridge, never closed
// here) and a list of patches, with the steps around it: preparing the
// sensor, checking the brightness limiter and the sensor's position,
// measuring, honouring a cancel from another thread, putting the monitor
// and sensor back, and the "basicData" record of every validation answer.
// A run object belongs to one request and runs on its thread; `cancel` may
// come from any thread while the owner keeps the object registered.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "flows/result_basic_data.h"
#include "libgaugedevice_correlation_data.h"
#include "measurement/measurement_state.h"

namespace tw7 {

// The correction kinds are those of a result's basic data (getExecutorType).
// The code `prepareSensor` takes: 0 for "NoCorrection", else 1.
int32_t correctionCodeForKind(int32_t kind);

// A measurement entry: "RGB", "XYZ" (with x, y), "CMYK", "CIELAB" (with C,
// h) and "T"; missing members leave their slots 0.
colour colourFromMeasurement(pocketjson::Value const& entry);

// The ABL read's result and whether the limiter is active: a failed read is
// "Check ABL status.", an active limiter 500 "MonitorABLError".
void checkAblStatus(int32_t status, bool active);

// A result's basic data (flows' createBasicData) whose sensor information
// also names the correlation white a run used, when the sensor holds a
// correlation; the usage-time and uniformity reads throw their monitor errors.
pocketjson::Value createBasicData(Executor const& executor, std::string const& serial, std::string const& product,
                                  GDHandle sensor, int32_t correctionKind, colour const& correlationWhite);

// Puts the brightness level back (and waits 1 s) when it goes out of scope.
class BrightnessRestorer {
public:
    BrightnessRestorer(std::string serial, std::string product, double level)
        : m_serial(std::move(serial)), m_product(std::move(product)), m_level(level) {}
    ~BrightnessRestorer();
    BrightnessRestorer(BrightnessRestorer const&) = delete;
    BrightnessRestorer& operator=(BrightnessRestorer const&) = delete;

private:
    std::string m_serial, m_product;
    double m_level;
};

class Measurer {
public:
    Measurer(std::string serial, std::string product, pocketjson::Value measurementData,
             pocketjson::Value sensorInformation, GDHandle sensor, pocketjson::Value const& correction,
             std::string profilePath, uint32_t correlationID, pocketjson::Value const& correlationTargetWhite,
             uint32_t compensationID, pocketjson::Value patches);
    // Gives a correlation copy still held back to the library.
    virtual ~Measurer();
    Measurer(Measurer const&) = delete;
    Measurer& operator=(Measurer const&) = delete;

    virtual void run() = 0;
    virtual void cancel();
    virtual void showTargetPatch(pocketjson::Value const& patch) = 0;
    virtual void reportProgress(size_t index) = 0;
    virtual void measurePatch(colour const& patch, colour& measured);
    virtual pocketjson::Value measureTargetPatch(pocketjson::Value const& patch) = 0;
    virtual void measureAll();

    // Arm out, sensor prepared (a failed preparation stops the run: a cancel
    // as "State is canceling.", another code as "SensorMmError"), limiter
    // quiet, sensor position checked.
    void prepare();
    // Every step regardless of the others.
    void restore();
    void checkSensorPosition();
    void showBlackPatchChecked();
    void showColorPatchChecked(colour const& colour);
    bool correlationDiffers();

    MeasurementState& state() { return m_state; }
    pocketjson::Value const& results() const { return m_results; }
    colour const& usedCorrelationWhite() const { return m_usedWhite; }
    int32_t correctionKind() const { return m_correctionKind; }

protected:
    std::string m_serial;
    std::string m_product;
    pocketjson::Value m_measurementData;
    pocketjson::Value m_sensorInformation;
    GDHandle m_sensor = nullptr;
    int32_t m_correctionKind = 0;
    colour m_targetWhite{};
    colour m_usedWhite{};
    uint32_t m_compensationID = 0;
    uint32_t m_correlationID = 0;
    std::string m_profilePath;
    pocketjson::Value m_patches;
    MeasurementState m_state;
    pocketjson::Value m_results;
    GDCorrelationDataHandle m_savedCorrelation = nullptr;
};

}  // namespace tw7
