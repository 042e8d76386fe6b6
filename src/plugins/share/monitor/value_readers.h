// Small readers the wrappers share: values out of libmmc objects through
// their getters, six-colour records out of JSON, and Base64 text for byte
// data. They call nothing of libmmc but the getter they are handed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "monitor/mmc.h"

namespace tw7 {

// "A" .. "Z", "a" .. "z", "0" .. "9", "+", "/".
std::string const& base64Alphabet();
// Standard Base64 with "=" fill and no line breaks; empty for no bytes.
std::string base64Encode(std::vector<uint8_t> const& bytes);
// The bytes of standard Base64; none for an empty text, a length that is no
// multiple of four, a character outside the alphabet or "=" anywhere but in
// the last two places.
std::vector<uint8_t> base64Decode(std::string const& text);

}  // namespace tw7

namespace tw7::monitor {

using IntGetter = MmError (*)(void* handle, int32_t* value);
using DoubleArrayGetter = MmError (*)(void* handle, double* values, uint32_t count);

// What the getter wrote (0 when it wrote nothing); its result is not examined.
int32_t readInt(void* handle, IntGetter getter);
// count doubles, zero before the getter fills them, as a JSON array.
pocketjson::Value readDoubleArray(void* handle, DoubleArrayGetter getter, uint32_t count);

// Each of the six members read as a signed 32-bit integer, 0 by default.
MMC_6COLORS_VALUE sixColorsFromJson(pocketjson::Value const& value);

}  // namespace tw7::monitor
