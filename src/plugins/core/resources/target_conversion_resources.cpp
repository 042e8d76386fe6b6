#include "resources/target_conversion_resources.h"

#include "model/target_validation.h"
#include "monitor/target_changes.h"

namespace tw7::bridge {

BridgeResult Monitor_Target_Convert::Post(char const* serial, char const* product, BridgeData const& request) {
    uri += "/Target/Convert";
    pocketjson::Value const& data = request.data;
    BridgeCheckRequestCondition(data.isObject() && data["target"].isObject(), "target object is not found.");
    json::validateTarget(data["target"], true);
    std::string const type = data["type"].toString(std::string());
    std::string const priority = data.hasKey("priority") ? data["priority"].toString(std::string("modeType")) : "modeType";
    return BridgeResultOK(monitor::convertTarget(serial, product, data["target"], priority, type));
}

}  // namespace tw7::bridge
