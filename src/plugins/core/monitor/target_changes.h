// A page target fitted to one connected monitor: its setting converted to
// the monitor's capabilities and a mode type, its mode name cut to what the
// monitor stores. Reads the monitor only.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// {"changes": [names of the changed setting members], "target": the target
// with the converted "targetSetting" and the cut (or removed) "modeName"}.
pocketjson::Value convertTarget(std::string const& serial, std::string const& product, pocketjson::Value target,
                                std::string const& priority, std::string const& type);

// The longest start of the UTF-8 text within `bytes` bytes that ends on a
// character boundary.
std::string cutUtf8(std::string const& text, size_t bytes);

}  // namespace tw7::monitor
