// The ICC profile of a measured device: header, description and copyright
// through the profile library, the colour tags from the emulation library on
// the same handle, then the media white point.
#pragma once

#include <cstdint>

#include <pocketjson/pocketjson.h>

#include "device_measurement_logger.h"
#include "runtime/bridge_template.h"

namespace tw7::devmeas {

// Owns one profile handle (0: none) and closes it.
class ProfHandle {
public:
    ProfHandle() = default;
    virtual ~ProfHandle();
    ProfHandle(ProfHandle const&) = delete;
    ProfHandle& operator=(ProfHandle const&) = delete;
    std::int32_t handle = 0;
};

// Throws the build's resource errors.
void buildProfile(std::int32_t handle, pocketjson::Value const& policy, pocketjson::Value const& document,
                  std::int32_t b2aGridCount);

// True when no profile can be built from the document.
bool trialBuildFails(pocketjson::Value const& document);

}  // namespace tw7::devmeas

namespace tw7::bridge {

class DeviceMeasurement_ICCProfile final : public LoggableBridgeTemplate<devmeas::DeviceMeasurementLogger> {
public:
    BridgeResult Put(BridgeData const& request) override;
};

}  // namespace tw7::bridge
