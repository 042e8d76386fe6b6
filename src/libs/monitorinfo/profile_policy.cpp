/*
 * Maps a ProfilePolicy element to an update rule and a row of optional settings, and back. fromXML
 * fetches children by name; toXML writes them in its own fixed order. The update rule is kept or
 * dropped as a whole by its present flag, which hangs on its Type attribute.
 */
#include "monitorinfo/profile_policy.h"

namespace tw {

bool ProfilePolicy::fromXML(XMLElement const& element) {
    if (!beginRead(element, "ProfilePolicy")) return false;
    XMLElement const rule = element.firstChildElement("UpdateRule");
    // An element without Type leaves the rule absent, while an empty Type is enough to make it
    // present.
    updateRule.present = rule.getAttribute("Type", updateRule.type).isValid();
    // These texts are read even when the rule itself is absent; toXML then leaves them out with
    // it.
    rule.getChildText("ProfileDescription", updateRule.profileDescription);
    rule.getChildText("ProfileName", updateRule.profileName);
    rule.getChildText("Content", updateRule.content);
    element.getChildText("ProfileVersion", profileVersion);
    element.getChildText("ToneCurve", toneCurve);
    element.getChildText("ReflectBlackLevels", reflectBlackLevels);
    element.getChildText("Create3DLut", create3DLut);
    element.getChildText("CreateLuminanceTag", createLuminanceTag);
    element.getChildText("UseTargetNameAsProfileName", useTargetNameAsProfileName);
    return true;
}

XMLElement ProfilePolicy::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "ProfilePolicy");
    if (updateRule.present) {
        XMLElement const rule = element.addChildElement("UpdateRule");
        rule.setAttribute("Type", updateRule.type);
        rule.addChildElement("ProfileDescription", updateRule.profileDescription);
        rule.addChildElement("ProfileName", updateRule.profileName);
        rule.addChildElement("Content", updateRule.content);
    }
    element.addChildElement("ProfileVersion", profileVersion);
    element.addChildElement("ToneCurve", toneCurve);
    element.addChildElement("ReflectBlackLevels", reflectBlackLevels);
    element.addChildElement("Create3DLut", create3DLut);
    element.addChildElement("CreateLuminanceTag", createLuminanceTag);
    // Reading stores this setting regardless; the object's flag decides whether it is written.
    if (writePageMembers) element.addChildElement("UseTargetNameAsProfileName", useTargetNameAsProfileName);
    return element;
}

}  // namespace tw
