// Base of the typed JSON wrappers of the XML model: an independent copy of a
// value, so a wrapper never shares containers with the request it came from.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::json {

class JsonType {
public:
    JsonType() = default;
    // A deep copy through the compact text.
    explicit JsonType(pocketjson::Value const& value);
    virtual ~JsonType() = default;

    // The held object's member, or the shared null value.
    pocketjson::Value const& member(std::string const& key) const { return m_value[key]; }
    pocketjson::Value const& value() const { return m_value; }

protected:
    pocketjson::Value m_value;
};

}  // namespace tw7::json
