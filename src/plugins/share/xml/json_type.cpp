/*
 * Copies a JSON value by writing it out and parsing it back.
 */
#include "xml/json_type.h"

namespace tw7::json {

JsonType::JsonType(pocketjson::Value const& value)
    : m_value(pocketjson::parse(value.serialize(pocketjson::SerializeOption()), pocketjson::ParseOption())) {}

}  // namespace tw7::json
