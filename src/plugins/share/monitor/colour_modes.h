// Colour modes over both monitor interfaces: monitors with the mode
// interface address a mode by index; older (Claritone) monitors by a
// Claritone value, whose position in the enumerated Claritone list is the
// mode index. Every operation asks MmCtrlSupportedMode which interface the
// monitor has. A failed libmmc call is the monitor error of its operation
// text; nothing is cached, retried or restored. A mode index of -1 is the
// current mode where an operation says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// The Claritone values of an older monitor, in enumeration order (empty with
// the mode interface).
std::vector<int32_t> enumClaritones(std::string const& serial, std::string const& product);
// -1 with the mode interface, and for an index outside the list.
int32_t modeIndexToClaritone(std::string const& serial, std::string const& product, int32_t index);
int32_t claritoneToModeIndex(std::string const& serial, std::string const& product, int32_t value);

// As the monitor reports it, unchecked.
int32_t getModeCount(std::string const& serial, std::string const& product);
// The count, a failed read ("Get mode count.") when it is beyond the bound;
// a negative count is 0.
uint32_t getBoundedModeCount(std::string const& serial, std::string const& product);
int32_t getCurrentMode(std::string const& serial, std::string const& product);
void setCurrentMode(std::string const& serial, std::string const& product, int32_t index);

// "Standard", "Calibration" or "SyncSignal".
std::string getModeType(std::string const& serial, std::string const& product, int32_t index);
// The monitor's byte 0x01 reads as a blank.
std::string getModeName(std::string const& serial, std::string const& product, int32_t index);
// Names the current mode.
void setModeName(std::string const& serial, std::string const& product, std::string const& name);

// One boolean per mode: whether the mode can be used at all. On monitors with
// a single calibration mode only the one the monitor calibrates of the last
// three can. Whether a mode is skipped in the menu is getModeEnables.
pocketjson::Value getModeAvailability(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
