// The correlation hook of libtw7Correlation: one handle per sensor
// correlation run, from QCHookCorrelationBegin to QCHookCorrelationEnd. It
// moves the target sensor's arm out for the run, prepares the reference
// sensor, re-applies a user-area correlation at the end and tells the bridge
// when the reference sensor interferes with the monitor. It keeps no state
// beyond the handle and writes no log.
#pragma once

#include <cstdint>
#include <string>

#include "libgaugedevice.h"
#include "measurement/measurement_state.h"

namespace tw7::correlation {

struct CorrelationHook {
    std::string area;
    GDHandle targetSensor = nullptr;
    uint32_t correlationDataId = 0;
};

// Monitor models on which the reference sensors 1, 15 and 23 interfere.
bool isInterferenceModel(std::string const& product);

// Releases (unless kept) and re-applies the sensor's correlation at the
// luminance; answers 0 and stores the identifier. Throws the monitor error
// when the system chromaticity cannot be read.
int32_t applyUserAreaCorrelation(CorrelationHook& hook, GDHandle target, std::string const& serial,
                                 std::string const& product, bool keepsFactoryCalData, double luminance);

// Device-specific preparation, sensor correction and compensation index
// (the share's, as a colour-managed run prepares); answers the preparation's
// result.
int32_t prepareReferenceSensor(GDHandle reference, colour const& white, uint32_t compensationId,
                               std::string const& serial, std::string const& product,
                               tw7::MeasurementState const& state);

// Begin: a new handle. Throws BridgeResultError "MonitorMmError" when the
// user-area step cannot read the monitor, with the arm taken back in first.
CorrelationHook* beginCorrelation(char const* serial, char const* product, GDHandle reference, GDHandle target,
                                  char const* options);
void endCorrelation(CorrelationHook* hook);
int32_t checkSensorInterference(std::string const& product, GDHandle reference);

}  // namespace tw7::correlation
