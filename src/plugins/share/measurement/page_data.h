// JSON files of the page package's data folder (<plug-ins>/html/data), as
// the validation plug-ins read their presets and criteria.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_template.h"

namespace tw7 {

// The parsed file at the relative path under the page data folder; null
// when the text does not parse. A missing, empty or unreadable file throws
// the bridge error of the whole-file read.
pocketjson::Value readHtmlDataJson(std::string const& relative);

// The target a user's file makes: {"name" (the file name without its last
// extension), "colorType", "patches" (what `read` makes of the path),
// "protection": false}; 400 "filePath must be string." when the query's
// "filePath" is no text.
pocketjson::Value targetFromFile(BridgeData const& request, std::string const& colorType,
                                 std::function<pocketjson::Value(std::string const&)> const& read);

// Pieces of a target file's text between runs of any of the characters;
// empty pieces dropped.
std::vector<std::string> splitByAny(std::string const& text, std::string const& characters);

}  // namespace tw7
