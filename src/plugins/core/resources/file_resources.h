// Files read for the page: a gamma table the user prepared (256 or 1024
// non-decreasing values, answered normalised to 0..1) and the plug-in's
// enciphered parameter file "GA4Params", answered as its JSON object. Both
// GET only; each request reads the file anew.
#pragma once

#include <string>
#include <vector>

#include "resources/core_resource.h"

namespace tw7::bridge {

class GammaFile : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
};

class GA4Params : public PlainResource {
public:
    GA4Params() : PlainResource("/GA4Params") {}
    TW7_PLAIN_HANDLER(Get)
};

}  // namespace tw7::bridge

namespace tw7 {

// The non-empty fields of the text between any of the separator characters.
std::vector<std::string> splitAtAny(std::string const& text, std::string const& separators);
// The gamma table's text to its normalised values; the table's errors.
std::vector<double> normalizedGammaTable(std::string const& text);
// <plug-ins>/com.tintwise.tw7.core/GA4Params
inline constexpr char kCoreDataFolder[] = "com.tintwise.tw7.core";
// The deciphered parameter object of the file's bytes.
pocketjson::Value decryptParamsFile(std::vector<uint8_t> const& bytes);

}  // namespace tw7
