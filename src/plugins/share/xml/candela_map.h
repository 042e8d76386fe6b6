// The monitor's two candela maps ("CandelaMap" under the root): written from
// the request's "candelaMap", read into "candelaMaps" in the data store's
// entity shape.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

#include "xml/json_type.h"

namespace tw7::json {

// One map: {"serial", "product", "evnPriority", "updatedDate", "candelaMap"}.
class CandelaMap : public JsonType {
public:
    using JsonType::JsonType;
    // The reader's map: six entries, the ratios 0 to 1 in steps of 0.2.
    CandelaMap(tinyxml2::XMLElement const* map, std::string const& serial, std::string const& product,
               std::string const& evnPriority);
};

// One entry {"candela", "ratio"}.
class CandelaMapCandela : public JsonType {
public:
    using JsonType::JsonType;
};

}  // namespace tw7::json

namespace tw7::xml {

void writeCandelaMap(pocketjson::Value const& request, tinyxml2::XMLElement* root);
void writeCandelaMapKind(tw7::json::CandelaMap const& map, tinyxml2::XMLElement* parent, char const* name);
// "Values": the candela values ordered by ratio, in micro-units.
void writeCandelaValues(pocketjson::Value const& entries, tinyxml2::XMLElement* map);

// Appends the maps found to candelaMaps ("Brightness" first); leaves it as it
// is when there is none.
void readCandelaMaps(tinyxml2::XMLElement const* root, pocketjson::Value& candelaMaps);

}  // namespace tw7::xml
