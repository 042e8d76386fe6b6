// The media emulation a colour mode shows: its selection by index among the
// monitor's 3D-LUT media emulations.
#pragma once

#include <cstdint>
#include <string>

namespace tw7::monitor {

// Selects emulation `index` (both selection halves). 400 "BadRequestError"
// "Connected monitor is not supported with media emu" without media
// emulation, "Invalid lutIndex" for an index (unsigned) not below the
// monitor's count; both before anything is written. A failed write is
// "MonitorMmError" "Set media emu selection".
void selectMediaEmulation(std::string const& serial, std::string const& product, uint32_t index);
// The two tests of the selection alone, writing nothing.
void checkMediaEmulationIndex(std::string const& serial, std::string const& product, uint32_t index);

}  // namespace tw7::monitor
