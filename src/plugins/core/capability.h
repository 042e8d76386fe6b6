// The capability documents as the core plug-in's resources read them: the
// monitor capability (per product) and the sensor capability (per sensor),
// each loaded once through the access layer's cache and answered as shared
// copies, and the selection of some of their members. Any thread.
#pragma once

#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "monitor/monitor_capability.h"

namespace tw7::capability {

using tw7::monitor::decryptCapabilityFile;

// The whole document; the file, key, decipher and parse errors pass through
// and nothing is kept after a failure.
pocketjson::Value monitorCapability();
pocketjson::Value sensorCapability();
// The product's member, or null.
pocketjson::Value monitorCapabilityEntry(std::string const& product);
// A new object with the value's members whose names are listed (each once);
// null when the value is no object or no name matches.
pocketjson::Value selectEntries(pocketjson::Value const& value, std::vector<std::string> const& names);
inline pocketjson::Value filterByNames(pocketjson::Value const& value, std::vector<std::string> const& names) {
    return selectEntries(value, names);
}

}  // namespace tw7::capability
