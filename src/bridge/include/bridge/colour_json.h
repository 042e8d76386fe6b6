// JSON forms of one colour record for the page. Pure function.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "bridge/colour.h"

namespace brioche {

// "CMYK" (exactly) gives {"C","M","Y","K"} from the inks. Any other model
// gives one double member per recognised letter, in order ("L","a","b" for
// "Lab"; "C" is then the chroma and "Y" CIE Y); unknown letters are skipped,
// and a model without any recognised letter gives null.
pocketjson::Value ToJson(colour const& value, std::string const& model);

}  // namespace brioche
