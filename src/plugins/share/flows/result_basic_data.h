// The "basicData" of a calibration result: when it was made, by whom (the
// application or the monitor's own self-calibration), the monitor's usage
// and uniformity priority, and which sensor measured it with which
// correction and correlation. Also the executor kind that the colour
// corrections key on, read back from a result.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "libgaugedevice.h"

namespace tw7 {

// The colour-sensor correction of a result, stored as the text of
// sensorInformation.colorSensorCorrection.
enum ExecutorType : int32_t {
    ColorManagement = 0,
    MultiMonitorMatching = 1,
    NoCorrection = 2,
};

// Exact texts; anything else (also null) is ColorManagement.
int32_t getExecutorType(pocketjson::Value const& value);
std::string executorTypeText(int32_t kind);

// kind 1 is the monitor itself (text: its error code); 0 the application
// (text: its software version).
struct Executor {
    int32_t kind = 0;
    std::string text;
    pocketjson::Value toJson() const;
};

// The name of an extended correction; "" when the device reports none or a
// size above 4 KiB.
std::string getExCorrectionName(GDHandle device, uint32_t index);

// device may be null: a Self executor then names the monitor's built-in
// sensor by its flags.
pocketjson::Value createBasicData(Executor const& executor, std::string const& serial, std::string const& product,
                                  GDHandle device, int32_t kind);
// For a result the monitor executed itself: the built-in sensor is opened
// for the call and closed on every exit.
pocketjson::Value createSelfBasicData(std::string const& serial, std::string const& product,
                                      pocketjson::Value const& selfResult, pocketjson::Value const& previous);

// The kind and sensor identifier corrections use: from `preferred` unless it
// is null; a built-in sensor (300 and above) stands for its reference.
void getSensorCorrection(pocketjson::Value const& result, pocketjson::Value const& preferred, int32_t& kind,
                         int32_t& sensorID);

}  // namespace tw7
