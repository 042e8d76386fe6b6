// DeviceMeasurement_Server: start (POST, answers when the server stops),
// watch (GET) and stop (DELETE) the web server of the measured device.
#pragma once

#include "device_measurement_logger.h"
#include "runtime/bridge_template.h"

namespace tw7::bridge {

class DeviceMeasurement_Server final : public LoggableBridgeTemplate<devmeas::DeviceMeasurementLogger> {
public:
    DeviceMeasurement_Server() = default;
    BridgeResult Get(BridgeData const& request) override;
    BridgeResult Post(BridgeData const& request) override;
    BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace tw7::bridge
