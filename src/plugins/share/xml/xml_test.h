// What the XML model's tests share: documents from text and fixture files,
// and the error a reader throws.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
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

// Deep equality where numbers match within 1e-12 (the compact text keeps
// seventeen digits, so 0.0021 read back as 2100 x 0.000001 differs in text).
inline bool sameJson(pocketjson::Value const& a, pocketjson::Value const& b) {
    if (a.isNumber() && b.isNumber()) return std::fabs(a.toDouble(0) - b.toDouble(0)) <= 1e-12;
    if (a.type() != b.type()) return false;
    if (a.isObject()) {
        if (a.size() != b.size()) return false;
        for (auto const& [key, value] : a.object())
            if (!b.hasKey(key) || !sameJson(value, b[key])) return false;
        return true;
    }
    if (a.isArray()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameJson(a[static_cast<unsigned long>(i)], b[static_cast<unsigned long>(i)])) return false;
        return true;
    }
    return a == b;
}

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
