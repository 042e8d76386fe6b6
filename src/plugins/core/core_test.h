// What the core plug-in's tests share: a resource class run in-process with
// the four request texts as its export runs it, and the answer as a value.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_result.h"

namespace core_test {

struct Answer {
    int32_t status = 0;
    std::string name, message;
    pocketjson::Value value;
    pocketjson::Value errorValue;  // the error's detail value
    std::string uri;  // the path the request was logged under
};

inline std::string monitorParams(std::string const& serial, std::string const& product) {
    pocketjson::Value params;
    params["serial"] = serial;
    params["product"] = product;
    return params.serialize(pocketjson::SerializeOption());
}

// Runs one request on a fresh resource object.
template <class Resource>
Answer request(char const* method, std::string const& params, std::string const& query = "",
               std::string const& data = "") {
    Resource resource;
    std::string const settings = std::string(R"({"method":")") + method + "\"}";
    BridgeResult const result = resource.execute(settings.c_str(), params.c_str(), query.c_str(), data.c_str());
    Answer answer;
    answer.status = result.statusCode;
    answer.name = result.error.name;
    answer.message = result.error.message;
    answer.value = result.value;
    answer.errorValue = result.error.value;
    answer.uri = resource.uri;
    return answer;
}

inline std::string text(pocketjson::Value const& value) { return value.serialize(pocketjson::SerializeOption()); }

inline pocketjson::Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

}  // namespace core_test
