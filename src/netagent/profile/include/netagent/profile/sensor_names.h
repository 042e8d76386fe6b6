// Display names of the measurement sensors the agent reports.
#pragma once

#include <cstdint>
#include <string>

namespace tw::netagent::device {

// The empty text for an unlisted code.
std::string GetSensorName(int32_t code);

}  // namespace tw::netagent::device
