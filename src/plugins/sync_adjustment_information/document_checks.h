// The check of a monitor information document before it is applied: the
// identity and policy members of "monitorInformation" (500 "InternalError"),
// the management policy against the schedule version of the monitor the
// document names, each mode's target (profile policy required), and the
// object form of the results, emulations and sync-signal settings (400
// "BadRequestError"). The first failure is thrown; nothing is changed.
#pragma once

#include <pocketjson/pocketjson.h>

namespace tw7::json {

void validateMonitorInfoDocument(pocketjson::Value const& document);
void validateMonitorInformation(pocketjson::Value const& information);

}  // namespace tw7::json
