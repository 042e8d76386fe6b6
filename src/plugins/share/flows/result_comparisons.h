// Questions about a stored result: does the monitor still run with the
// parameters it recorded, and is it older or newer than the monitor's own
// result (by execution date or by usage time)?
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7 {

bool applyResultMonitorParameter(std::string const& serial, std::string const& product,
                                 pocketjson::Value const& result, pocketjson::Value const& monitorParameter);
bool monitorParameterMatches(std::string const& serial, std::string const& product,
                             pocketjson::Value const& recorded, pocketjson::Value const& current,
                             bool compareSixColours);
// -1 when the stored result is older, 0 equal, 1 newer.
int compareExecutionDate(pocketjson::Value const& basicData, pocketjson::Value const& monitorResult);
int compareUsageHours(pocketjson::Value const& basicData, pocketjson::Value const& monitorResult);

}  // namespace tw7
