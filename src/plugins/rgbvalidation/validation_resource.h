// Monitor_Validation_RGB: PUT runs one RGB validation of the monitor and
// blocks its thread until the answer; DELETE, from another thread, cancels
// the monitor's running validation.
#pragma once

#include "rgb_validation_logger.h"
#include "runtime/bridge_template.h"

namespace tw7::bridge {

class Monitor_Validation_RGB : public MonitorBridgeTemplate<rgbvalidation::Logger> {
public:
    Monitor_Validation_RGB() : MonitorBridgeTemplate(kPluginUriPrefix, "/Validation/RGB") {}
    using MonitorBridgeTemplate::Delete;
    using MonitorBridgeTemplate::Put;
    BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
    BridgeResult Delete(char const* serial, char const* product, BridgeData const& request) override;
};

}  // namespace tw7::bridge
