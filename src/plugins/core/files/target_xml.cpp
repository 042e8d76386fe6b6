/*
 * Builds a JSON calibration target from XML text: tinyxml2 parses it, the setting and policy
 * readers convert the elements, and the caller's name and fixed members are added last. A failed
 * check leaves before any target is returned.
 */
#include "files/target_xml.h"

#include <tinyxml2.h>

#include "xml/color_mode_settings.h"
#include "xml/profile_policy.h"
#include "xml/xml_util.h"

namespace tw7::xml {

pocketjson::Value targetFromXmlString(std::string const& text, std::string const& name) {
    tinyxml2::XMLDocument document;
    BridgeCheckXMLError(document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS,
                        "Failed to parse XML string.");
    tinyxml2::XMLElement const* root = document.FirstChildElement();
    // Text holding just a comment parses but has no element, and the readers below need one.
    BridgeCheckXMLError(root != nullptr, "Root element is not existed.");
    pocketjson::Value target(pocketjson::Type::Object);
    pocketjson::Value const setting = readCalibrationTargetSetting(root, importedSettingReaders());
    if (tinyxml2::XMLElement const* policy = root->FirstChildElement("ProfilePolicy"))
        readProfilePolicy(policy, target);
    else
        target["profileUpdateRule"] = "Everytime";
    target["name"] = name;
    target["protection"] = false;
    target["targetSetting"] = setting;
    return target;
}

}  // namespace tw7::xml
