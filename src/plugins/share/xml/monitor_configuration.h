// The monitor's own configuration (`MonitorConfiguration`, the root's first
// child): template name, identity, colour modes, self-calibration schedule,
// standard-mode self calibration, key lock and the sync-signal V2 mapping.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

#include "xml/color_mode_settings.h"

namespace tw7::xml {

// The key lock is the monitor's at the time of writing.
void writeMonitorConfiguration(std::string const& serial, std::string const& product, pocketjson::Value const& request,
                               tinyxml2::XMLElement* root);
void writeSyncSignalV2(std::string const& serial, std::string const& product, pocketjson::Value const& settings,
                       tinyxml2::XMLElement* monitorConfiguration);

// {"product", "serial", "keyLock", "colorModeSettings", "managementPolicy"};
// 500 "MonitorConfigurationError" when the stored model is another product.
// The older configuration file reads its targets as imported.
void readMonitorConfiguration(pocketjson::Value& out, std::string const& serial, std::string const& product,
                              tinyxml2::XMLElement const* monitorConfiguration,
                              TargetReading reading = TargetReading::MonitorDocument);
// {"enabled", "colorModeMapping"} when the document has `SyncSignalV2`.
void readSyncSignalV2(tinyxml2::XMLElement const* root, pocketjson::Value& out);

// "Off", "Color" or "Child" of a stored key-lock state.
std::string keyLockText(int state);

}  // namespace tw7::xml
