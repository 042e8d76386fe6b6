// The calibration hook of libtw7Calibration: one object per calibration run,
// made by QCHookCalibrationBegin and ended by QCHookCalibrationEnd. It applies
// the sensor corrections at the run's steps, keeps the sensor's correlation
// data for the run and decides the calibration library's precision checks.
// A run's hook is used on the run's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "libgaugedevice_correlation_data.h"
#include "runtime/logger.h"

namespace tw7 {

// "ColorManagement" 0, "MultiMonitorMatching" 1, "NoCorrection" 2, else 0.
int getExecutorType(std::string const& value);

// Applies the correction of `kind` (0 none, 1 colour management, 2
// multi-monitor matching) for the sensor's family, falling back to the plain
// correction for the monitor; answers the last result.
int32_t applySensorCorrection(GDHandle sensor, std::string const& serial, std::string const& product, int kind);

namespace calibration {

TW7_LOGGER_CLASS(CalibrationLogger, "tw7Calibration");

// "CIE1964_10Deg" 1, anything else 0.
int getColorMatchingFunctionType(std::string const& value);

// CIE 1976 colour difference of two colours against D50.
double colorDifference(colour const& first, colour const& second);

struct CalibrationHookSettings {
    double brightness = 1;
    double white = 0.2;
    double blackLevel = 0.05;
    double black = 0.5;
    double grayLow = 0.5;
    double grayHigh = 0.3;
    double gamut = 1;
    uint16_t lutBit = 8;
    bool hasCompensationId = false;
    uint32_t compensationId = 0;
    int correctionType = 0;
    int colorMatchingFunction = 0;
};

struct StdModeHookSettings {
    double brightness = 1.0;
    bool hasCompensationId = false;
    uint32_t compensationId = 0;
};

CalibrationHookSettings readCalibrationHookSettings(std::string const& options);
StdModeHookSettings readStdModeHookSettings(std::string const& options);

// Progress codes of the calibration library's steps (begin codes; the end of
// a step is the next odd code).
enum Step : uint32_t {
    kInitializeMonitor = 2,
    kMeasurePrimaryColors = 6,
    kAdjustBrightness = 10,
    kAdjustWhitePoint = 12,
    kAdjustBlack = 14,
    kAdjustGamut = 16,
    kAdjustGrayBalance = 18,
    kMeasureCalibratedColors = 20,
    kMeasureCalibratedColorsSecond = 0x8004,
};

class QCHook {
public:
    QCHook(std::string serial, std::string product, GDHandle sensor, uint32_t correlationId)
        : serial_(std::move(serial)), product_(std::move(product)), sensor_(sensor), correlationId_(correlationId) {}
    virtual ~QCHook() = default;
    QCHook(QCHook const&) = delete;
    QCHook& operator=(QCHook const&) = delete;

    virtual void begin();
    virtual void end();
    virtual int32_t setCorrelationData(void* device, int32_t enable, colour const* targetWhite);
    virtual int32_t progress(uint32_t code, colour const* patch, colour const* measured) = 0;
    virtual int32_t checkBrightnessPrecision(double first, double second) = 0;
    virtual int32_t checkWhitePrecision(colour const& first, colour const& second) = 0;
    virtual int32_t checkBlackLevelPrecision(double first, double second) = 0;
    virtual int32_t checkBlackBalancePrecision(colour const& first, colour const& second) = 0;
    virtual int32_t checkGamutPrecision(uint32_t primary, colour const& first, colour const& second) = 0;
    virtual int32_t checkGrayPrecision(uint32_t level, colour const& first, colour const& second) = 0;

    // "pn:<product>\tsn:<serial>\tmsg:<message>".
    void log(int32_t level, std::string const& message) const;

protected:
    // Step 2's sensor set-up shared by both hooks: compensation index and sync.
    void prepareSensor(bool hasCompensationId, uint32_t compensationId);

    std::string serial_;
    std::string product_;
    GDHandle sensor_;
    GDCorrelationDataHandle savedCorrelation_ = nullptr;
    uint32_t correlationId_;
};

class CalibrationHook final : public QCHook {
public:
    CalibrationHook(std::string serial, std::string product, GDHandle sensor, uint32_t correlationId,
                    CalibrationHookSettings settings)
        : QCHook(std::move(serial), std::move(product), sensor, correlationId), settings_(settings) {}
    ~CalibrationHook() override = default;

    void begin() override;
    int32_t progress(uint32_t code, colour const* patch, colour const* measured) override;
    int32_t checkBrightnessPrecision(double first, double second) override;
    int32_t checkWhitePrecision(colour const& first, colour const& second) override;
    int32_t checkBlackLevelPrecision(double first, double second) override;
    int32_t checkBlackBalancePrecision(colour const& first, colour const& second) override;
    int32_t checkGamutPrecision(uint32_t primary, colour const& first, colour const& second) override;
    int32_t checkGrayPrecision(uint32_t level, colour const& first, colour const& second) override;

    CalibrationHookSettings const& settings() const { return settings_; }

private:
    CalibrationHookSettings settings_;
};

class StdModeCalibrationHook final : public QCHook {
public:
    StdModeCalibrationHook(std::string serial, std::string product, GDHandle sensor, uint32_t correlationId,
                           StdModeHookSettings settings)
        : QCHook(std::move(serial), std::move(product), sensor, correlationId), settings_(settings) {}
    ~StdModeCalibrationHook() override = default;

    int32_t progress(uint32_t code, colour const* patch, colour const* measured) override;
    int32_t checkBrightnessPrecision(double first, double second) override;
    int32_t checkWhitePrecision(colour const&, colour const&) override { return 1; }
    int32_t checkBlackLevelPrecision(double, double) override { return 1; }
    int32_t checkBlackBalancePrecision(colour const&, colour const&) override { return 1; }
    int32_t checkGamutPrecision(uint32_t, colour const&, colour const&) override { return 1; }
    int32_t checkGrayPrecision(uint32_t, colour const&, colour const&) override { return 1; }

    StdModeHookSettings const& settings() const { return settings_; }

private:
    StdModeHookSettings settings_;
};

// Begin's work: the hook the options ask for, begun.
QCHook* beginCalibrationHook(char const* serial, char const* product, GDHandle sensor, char const* options);
void endCalibrationHook(QCHook* hook);

}  // namespace calibration
}  // namespace tw7
