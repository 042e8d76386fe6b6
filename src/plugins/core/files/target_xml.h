// A calibration target read from a target XML document: the root element,
// whatever its name, holds the setting's elements and optionally the
// profile policy. Errors are 500 "XMLError" (or the readers' own).
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// The black level and grey balance of an imported target (a target file, an
// earlier generation's database): one without the element is refused with
// "<element> node is not existed.", where a monitor document's target without
// it is one without a black level or a policy.
void readImportedBlackLevel(tinyxml2::XMLElement const* setting, pocketjson::Value& out);
void readImportedGrayBalance(tinyxml2::XMLElement const* setting, pocketjson::Value& out);

// {"name", "protection": false, "targetSetting", and the profile policy's
// members or "profileUpdateRule": "Everytime"}.
pocketjson::Value targetFromXmlString(std::string const& text, std::string const& name);

}  // namespace tw7::xml
