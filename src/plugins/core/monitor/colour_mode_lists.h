// Per-mode lists of a monitor's colour modes (one element per mode index, in
// order) and the mode types a mode can take, over both monitor generations.
// A negative mode count is no modes. Stateless; the request's thread.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// Arrays of texts; null for a monitor without modes.
pocketjson::Value getModeTypes(std::string const& serial, std::string const& product);
pocketjson::Value getModeNames(std::string const& serial, std::string const& product);
// "Standard", "Calibration", "SyncSignal" as the monitor enumerates its
// flavours 1, 2, 5; on older monitors the one type of the Claritone value.
pocketjson::Value getSupportedModeTypes(std::string const& serial, std::string const& product, uint32_t index);

}  // namespace tw7::monitor
