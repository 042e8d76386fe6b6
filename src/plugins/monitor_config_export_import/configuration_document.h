// The monitor configuration document: one JSON object with the colour modes
// ("colorModeSettings": name, enabled state, target, emulation), the
// management policy with its schedule, the key lock, the EVN priority and
// the sync-signal V2 mapping of one monitor model. Every document is checked
// here before it is applied, written to a file or returned from one; each
// check throws BridgeResultError at the first failure (500 "InternalError"
// unless said otherwise) and changes nothing. Only normalizeScheduleMinute
// changes a document.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::json {

// The whole document for the connected monitor (serial, product): member
// formats, the colour modes, the policy, then the model (500
// "MonitorConfigurationError"), the key lock and the EVN priority. A
// "syncSignalV2Settings" that is no object is 400 "BadRequestError".
void validateMonitorConfiguration(pocketjson::Value const& configuration, std::string const& serial,
                                  std::string const& product);
void validateColorModeSettings(pocketjson::Value const& colorModeSettings);
void validateEmulation(pocketjson::Value const& emulation);

// Gives a schedule whose "type" is not "EveryUsageTime" the minute 0 when its
// "minute" is no number. Takes the member through the writing access, so a
// missing "type" or "minute" stays behind as null.
void normalizeScheduleMinute(pocketjson::Value& schedule);

// The models whose imported files are checked against the monitor's gamuts.
bool checksSupportedGamuts(std::string const& product);
// Every "Standard" gamut of a "Standard" target must be one the monitor
// offers (a monitor without the mode interface offers none): else 500
// "MonitorConfigurationFileUnsupportedGamutError".
void checkSupportedGamuts(pocketjson::Value const& configuration, std::string const& serial,
                          std::string const& product);

}  // namespace tw7::json
