#include "capability.h"

namespace tw7::capability {

pocketjson::Value monitorCapability() {
    return monitor::loadMonitorCapability(monitor::monitorCapabilityCache());
}

pocketjson::Value sensorCapability() { return monitor::loadSensorCapability(monitor::sensorCapabilityCache()); }

pocketjson::Value monitorCapabilityEntry(std::string const& product) { return monitor::getProductCapability(product); }

pocketjson::Value selectEntries(pocketjson::Value const& value, std::vector<std::string> const& names) {
    pocketjson::Value result;
    if (!value.isObject()) return result;
    for (std::string const& name : names)
        if (value.hasKey(name)) result[name] = value[name];
    return result;
}

}  // namespace tw7::capability
