// The first check step: keeps the mode's stored target while it describes
// what the monitor holds, or rebuilds the target from the monitor's present
// settings, and writes the target statuses.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "flows/check_flow.h"

namespace tw7 {

class TargetUpdateFlow : public MonitorTargetCheckFlow {
public:
    bool run(char const* serial, char const* product, pocketjson::Value& document) override;
};

bool keepTarget(pocketjson::Value& document);
bool updateTarget(std::string const& serial, std::string const& product, pocketjson::Value& document);
std::string targetStatus(pocketjson::Value const& document);
std::string applyingTargetsStatus(pocketjson::Value const& document);
void setTargetDefaults(std::string const& serial, std::string const& product, pocketjson::Value& document);
void inheritProfilePolicy(pocketjson::Value& document);

}  // namespace tw7
