// A resource answer as the page reads it (status, the parsed JSON and its
// text), the call that collects one from a loaded module, and a sensor
// opened through the sensor control bridge for a measuring test.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/parser.h>

#include "twtest/bridge_call.h"

namespace twtest {

struct PluginAnswer {
    std::int32_t status = 0;
    pocketjson::Value json;
    std::string text;

    pocketjson::Value const& value() const { return json["value"]; }
    std::string name() const { return json["error"]["name"].toString(std::string()); }
    std::string message() const { return json["error"]["message"].toString(std::string()); }
    // The members of an error's detail sit beside its name.
    std::string reason() const { return json["error"]["reason"].toString(std::string()); }
    std::int64_t code() const { return json["error"]["code"].toInt64(-1); }
};

inline PluginAnswer call_parsed(BridgeLibrary const& library, char const* resource, char const* method,
                                std::string const& params, std::string const& query, std::string const& data) {
    PluginAnswer a;
    auto answer = library.call(resource, method, params, query, data);
    if (!answer) return a;
    a.status = answer->status;
    a.text = answer->text;
    a.json = pocketjson::parse(a.text, pocketjson::ParseOption(0));
    return a;
}

// The identifier the sensor control bridge opened the world's sensor of
// that model under; empty when it could not.
inline std::string open_sensor(BridgeLibrary const& honey, int deviceID) {
    auto opened = honey.call("DeviceID", "POST", "{\"deviceID\":" + std::to_string(deviceID) + "}", "", "");
    if (!opened) return std::string();
    return pocketjson::parse(opened->text, pocketjson::ParseOption(0))["value"].toString(std::string());
}

inline std::string compact(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

}  // namespace twtest
