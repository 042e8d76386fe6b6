/*
 * Exposes two checks of the target model as requests: whether a target is well formed, and whether
 * two target settings are equal on a given monitor. Both handlers leave format errors to the
 * validation functions, whose refusal becomes the answer. The comparison runs only after the
 * identity and both settings have passed.
 */
#include "resources/target_resources.h"

#include "bridge/request_text.h"

#include "model/target_validation.h"
#include "monitor/target_equality.h"

namespace tw7::bridge {

BridgeResult DB_Target_CheckFormat::Post(BridgeData const& request) {
    uri += "/DB/Target/CheckFormat";
    // A request without "target" ends here too, refused for its name; false makes profilePolicy
    // required.
    json::validateTarget(request.data["target"], false);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult DB_Target_TargetSetting_Compare::Post(BridgeData const& request) {
    uri += "/DB/Target/TargetSetting/Compare";
    pocketjson::Value const& data = request.data;
    BridgeCheckRequestCondition(data["serial"].isString(), "serial is not string.");
    BridgeCheckRequestCondition(data["product"].isString(), "product is not string.");
    // The identity reaches the monitor library as C strings: one with a NUL
    // would name another monitor.
    brioche::BridgeCheckCText(data["serial"].toString(std::string()), "serial is not string.");
    brioche::BridgeCheckCText(data["product"].toString(std::string()), "product is not string.");
    // The left side is validated first, so when both are malformed the answer is about the left
    // one.
    json::validateTargetSetting(data["lhs"]);
    json::validateTargetSetting(data["rhs"]);
    pocketjson::Value value;
    value["isEqual"] = isSameTargetSetting(data["serial"].toString(std::string()), data["product"].toString(std::string()),
                                           data["lhs"], data["rhs"]);
    return BridgeResultOK(value);
}

}  // namespace tw7::bridge
