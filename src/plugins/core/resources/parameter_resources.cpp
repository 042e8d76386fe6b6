#include "resources/parameter_resources.h"

#include "monitor/advanced_settings.h"
#include "monitor/picture_settings.h"
#include "monitor/target_setting.h"

namespace tw7::bridge {
namespace {

// The request's target setting: data must be an object holding one.
pocketjson::Value const& targetSettingOf(BridgeData const& request) {
    pocketjson::Value const& setting = request.data["targetSetting"];
    BridgeCheckRequestCondition(request.data.isObject() && setting.isObject(), "data type is invalid.");
    return setting;
}

pocketjson::Value withChangedAdvancedSettings(pocketjson::Value value) {
    value["changedAdvancedSettings"] = monitor::changedAdvancedSettings(value["targetSetting"]["advancedSettings"]);
    return value;
}

}  // namespace

BridgeResult Monitor_MonitorParameter::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/MonitorParameter";
    return BridgeResultOK(monitor::getMonitorParameter(serial, product, -1));
}

BridgeResult Monitor_MonitorParameter::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/MonitorParameter";
    BridgeCheckRequestCondition(request.data.isObject(), "data type is invalid.");
    monitor::setMonitorParameter(serial, product, request.data);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_StandardParameter::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/StandardParameter";
    pocketjson::Value value;
    value["targetSetting"] = monitor::getTargetSetting(serial, product);
    return BridgeResultOK(withChangedAdvancedSettings(value));
}

BridgeResult Monitor_StandardParameter::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/StandardParameter";
    monitor::setTargetSetting(serial, product, targetSettingOf(request));
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_StandardParameter_AdvancedSetting::Delete(char const* serial, char const* product,
                                                                BridgeData const&) {
    uri += "/StandardParameter/AdvancedSetting";
    monitor::resetAdvancedSettings(serial, product);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_SyncSignalParameter::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/SyncSignalParameter";
    return BridgeResultOK(withChangedAdvancedSettings(monitor::getSyncSignalTargetSetting(serial, product)));
}

BridgeResult Monitor_SyncSignalParameter::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/SyncSignalParameter";
    monitor::setGamutClipping(serial, product, targetSettingOf(request));
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
