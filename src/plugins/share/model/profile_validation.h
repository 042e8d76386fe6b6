// The checks of a target's profile data (a finished profile, measured data
// to build one from, or a stored profile file) and of a profile policy, and
// the typed wrappers that hold a policy. Same conventions as
// target_validation.h: throw 500 "InternalError" at the first failed rule.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::json {

// "concreteBinary", "concreteMeasuredData", "storedData", each when present.
void validateProfileData(pocketjson::Value const& profileData);
void validateConcreteBinary(pocketjson::Value const& concreteBinary);
// The five primaries (white, red, green, blue, black) must be measured; the
// four reduced primaries at 938/1023 all or none; then the tone curve.
void validateConcreteMeasuredData(pocketjson::Value const& measuredData);
void validateStoredData(pocketjson::Value const& storedData);
// windowsOnly allows only the Windows and Linux destinations; required checks
// every member even when it is missing.
void validateProfilePolicy(pocketjson::Value const& policy, bool windowsOnly, bool required);

// The drive level of the reduced primaries.
inline constexpr double kReducedPrimaryLevel = 938.0 / 1023.0;

// A wrapped JSON document, owned as a deep copy.
class JsonType {
public:
    explicit JsonType(pocketjson::Value const& value);
    virtual ~JsonType() = default;
    pocketjson::Value const& value() const { return value_; }

private:
    pocketjson::Value value_;
};

class ProfilePolicy : public JsonType {
public:
    using JsonType::JsonType;
    // Texts as the member's text form (empty for none, null, objects and
    // arrays); the flag true for true, a non-zero number or the text "true".
    std::string profileVersion() const { return value()["profileVersion"].toString(std::string()); }
    std::string toneCurve() const { return value()["toneCurve"].toString(std::string()); }
    bool reflectBlackLevels() const { return value()["reflectBlackLevels"].toBool(false); }
};

class ProfileDestination : public JsonType {
public:
    using JsonType::JsonType;
    std::string type() const { return value()["type"].toString(std::string()); }
    std::string profilePath() const { return value()["profilePath"].toString(std::string()); }
};

}  // namespace tw7::json
