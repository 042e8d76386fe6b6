// The third check step: the stored emulation of the mode continues, is
// dropped, or is reported "unknown" with what the monitor's 3D-LUT
// emulation holds.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "flows/check_flow.h"

namespace tw7 {

class EmulationCheckFlow : public MonitorTargetCheckFlow {
public:
    bool run(char const* serial, char const* product, pocketjson::Value& document) override;
};

bool isSameEmulationLut(std::string const& serial, std::string const& product, pocketjson::Value const& stored,
                        pocketjson::Value const& lutData);

}  // namespace tw7

namespace tw7::monitor {

// The capability entry allows it and the monitor shows one emulation below 128.
bool hasActive3DLutEmulation(std::string const& serial, std::string const& product);
// Counts equal and 256 or 1021, compared over 1021 entries by libmmc.
bool isSameEmulationLutChannel(std::string const& serial, std::string const& product, pocketjson::Value const& a,
                               pocketjson::Value const& b);

}  // namespace tw7::monitor
