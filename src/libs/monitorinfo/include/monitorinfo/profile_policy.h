// The profile policy of one colour mode ("ProfilePolicy"): how its profile is
// updated and named, the profile version and tone curve, and three switches.
#pragma once

#include <string>

#include "monitorinfo/data_object.h"

namespace tw {

class ProfilePolicy : public DataObject {
public:
    ProfilePolicy() : DataObject(2, 0) {}

    bool fromXML(XMLElement const& element) override;
    XMLElement toXML(XMLNode const& parent) const override;

    struct UpdateRule {
        std::string type;
        Optional<std::string> profileDescription;
        Optional<std::string> profileName;
        Optional<std::string> content;
        bool present = false;  // "UpdateRule" had a "Type"
    } updateRule;
    Optional<std::string> profileVersion;
    Optional<std::string> toneCurve;
    Optional<bool> reflectBlackLevels;
    Optional<bool> create3DLut;
    Optional<bool> createLuminanceTag;
    // The page's flag, as its text; written only with writePageMembers, which
    // the colour-mode settings hand down in their stored form.
    Optional<std::string> useTargetNameAsProfileName;
    mutable bool writePageMembers = false;
};

}  // namespace tw
