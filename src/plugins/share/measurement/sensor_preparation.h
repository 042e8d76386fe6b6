// Preparing the sensor of a validation or adjustment run for the kind of
// instrument in use (an external instrument, one that needs the sync
// option, a built-in sensor that needs a dark calibration, a black-cancel
// update or a correlation white) and selecting its correction for the
// monitor. Each function answers a device status and never throws; the
// backlight, colour matrix, contrast and brightness it changes are put back
// before it returns. Runs on the run's thread; only the state's flag word is
// read from another.
#pragma once

#include <cstdint>
#include <string>

#include "flows/result_basic_data.h"  // getExCorrectionName
#include "libgaugedevice_correlation_data.h"
#include "measurement/measurement_state.h"

namespace tw7 {

// The correction code of `prepareSensor`: 1 for "ColorManagement" and
// "MultiMonitorMatching", 0 for "NoCorrection".
int32_t prepareSensor(GDHandle sensor, int32_t correctionCode, colour const& correlationWhite, uint32_t compensationID,
                      std::string const& serial, std::string const& product, MeasurementState const& state,
                      uint32_t correlationID, GDCorrelationDataHandle* savedCorrelation, colour* usedWhite);

int32_t prepareSyncOption(GDHandle sensor, std::string const& serial, std::string const& product);
int32_t prepareCorrelatedSensor(GDHandle sensor, colour const& correlationWhite, std::string const& serial,
                                std::string const& product, MeasurementState const& state, uint32_t correlationID,
                                GDCorrelationDataHandle* savedCorrelation, colour* usedWhite);
int32_t calibrateInDarkness(GDHandle sensor, std::string const& serial, std::string const& product,
                            MeasurementState const& state);
int32_t measureCorrelationWhite(GDHandle sensor, std::string const& serial, std::string const& product,
                                MeasurementState const& state, colour* white);
int32_t prepareBlackCancelSensor(GDHandle sensor, std::string const& serial, std::string const& product,
                                 MeasurementState const& state);
int32_t prepareDarkCalibratedSensor(GDHandle sensor, std::string const& serial, std::string const& product,
                                    MeasurementState const& state);

// The models whose correlation is recalculated by identifier, and those
// whose uniformity TC switch a run turns off and back on.
bool recalculatesCorrelationById(std::string const& product);
bool switchesUniformityTc(std::string const& product);

namespace monitor {
// Nine doubles row by row from the middle colour-matrix slot.
int32_t getColorMatrix(std::string const& serial, std::string const& product, double* matrix);
}  // namespace monitor

}  // namespace tw7
