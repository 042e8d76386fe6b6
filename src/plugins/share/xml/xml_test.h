// What the XML model's tests share: documents from text and fixture files,
// and the error a reader throws.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

#include "bridge/bridge_result.h"

namespace xml_test {

inline std::string fixture(std::string const& name) {
    std::ifstream in(std::string(TW_XML_TESTDATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline pocketjson::Value json(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }
inline std::string text(pocketjson::Value const& value) { return value.serialize(pocketjson::SerializeOption()); }

// A document parsed with default settings; the test fails when it does not parse.
inline void parse(tinyxml2::XMLDocument& document, std::string const& xml) {
    ASSERT_EQ(document.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS) << xml;
}

struct Error {
    int32_t status = 0;
    std::string name, message;
};

inline std::optional<Error> thrown(std::function<void()> const& work) {
    try {
        work();
    } catch (BridgeResultError const& e) {
        return Error{e.statusCode, e.error.name, e.error.message};
    }
    return std::nullopt;
}

// "500 XMLError: <message>" or "none".
inline std::string errorText(std::function<void()> const& work) {
    auto const e = thrown(work);
    if (!e) return "none";
    return std::to_string(e->status) + " " + e->name + ": " + e->message;
}

}  // namespace xml_test
