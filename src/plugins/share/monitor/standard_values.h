// The numbers of the colour standards (white point, primaries, tone curve),
// read from the page package's documents in the plug-ins folder
// ("html/data/ColorStandardValue.json"; "html/data/StandardValueTargetSetting.json"
// must load as well, though nothing here reads it). One instance per
// process; a document that does not hold an object yet is read again at
// every instance() call, so a file mended later is picked up.
#pragma once

#include <mutex>
#include <string>

#include <pocketjson/pocketjson.h>

#include "runtime/path.h"

namespace tw7 {

class StandardValues {
public:
    // Loads what is not loaded yet; the file read's errors and 500
    // "InternalError" "Failed to parse <file name>" pass through.
    static StandardValues& instance();

    bool hasWhitePoint(std::string const& name) const;
    // [name]["whitePoint"]["XYZ"], null without a white point.
    pocketjson::Value getWhitePointXyz(std::string const& name) const;
    bool hasGamma(std::string const& name) const;
    bool isLutGamma(std::string const& name) const;
    bool isPowerGamma(std::string const& name) const;
    // The exponent of a power curve; -1 for anything else.
    double getGammaValue(std::string const& name) const;
    // A stored curve as it is ("value10bit" for 1024 entries, else "value");
    // a power curve as size entries pow(i / (size - 1), e); null without a
    // gamma.
    pocketjson::Value createGammaLut(std::string const& name, size_t size) const;
    bool hasGamut(std::string const& name) const;
    pocketjson::Value getGamut(std::string const& name) const;

    // The folder the documents are read from: the plug-ins folder unless a
    // test points it elsewhere (an empty path restores the default); both
    // documents are read again at the next instance() call.
    static void setFolderForTesting(Path const& folder);

private:
    StandardValues() = default;
    static StandardValues& holder();
    void load(pocketjson::Value& document, char const* relative, char const* fileName);
    pocketjson::Value member(std::string const& name, char const* key) const;

    mutable std::mutex lock_;
    pocketjson::Value colorStandardValue_;
    pocketjson::Value targetSetting_;
};

}  // namespace tw7
