// Monitor_Target_ICCProfile: POST reads an ICC display profile and answers
// its description and the calibration target, fitted to the monitor, that
// reproduces it. Nothing is written to the monitor or to disk.
#pragma once

#include "profile_params.h"
#include "runtime/bridge_template.h"

namespace tw7::bridge {

class Monitor_Target_ICCProfile final : public MonitorBridgeTemplate<target_creation_assist::Logger> {
public:
    Monitor_Target_ICCProfile() : MonitorBridgeTemplate(kPluginUriPrefix, "/Target/ICCProfile") {}
    BridgeResult Post(char const* serial, char const* product, BridgeData const& request) override;
};

}  // namespace tw7::bridge
