// What the page is shown of an ICC profile file in lists: its class, colour
// space, whether it has the rendering-intent-0 tables, and a description.
// Read from IccWrap's light summary, never from a full profile load; any
// thread.
#pragma once

#include <string>

#include <iccwrap/IccWrap.h>
#include <pocketjson/pocketjson.h>

#include "runtime/path.h"

namespace tw7 {

// {"class", "colorSpace", "hasAToB0", "hasBToA0", "description"}; null when
// the file cannot be summarised. Never throws.
pocketjson::Value getIccProfileInformation(Path const& path);

// The "en"/"US" record of 'dscm', else of a version 4 'desc', else the
// version 2 'desc' text; empty when none is there.
std::string getIccProfileDescription(IccProfSummary const* summary);

// A signature's four characters, the first from the highest byte.
std::string signatureText(uint32_t signature);

}  // namespace tw7
