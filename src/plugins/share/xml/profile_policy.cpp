/*
 * Writes a calibration target's profile settings as a ProfilePolicy element under a colour mode
 * and reads such an element back. Both directions cover the update rule, profile version, tone
 * curve and black-level flag; the 3D LUT, luminance tag and target-name elements are written but
 * not read. Only the gamma tone curve is spelled differently on the two sides, "GammaValue" in
 * JSON and "Gamma value" in XML. The reader stops at the first element that is missing or wrong.
 */
#include "xml/profile_policy.h"

#include "monitor/mmc.h"
#include "monitor/candela_map.h"
#include "xml/xml_util.h"

namespace tw7::xml {

namespace {

char const* flag(bool value) { return value ? "true" : "false"; }

}  // namespace

void writeProfilePolicy(std::string const& serial, std::string const& product, pocketjson::Value const& target,
                        tinyxml2::XMLElement* colorMode) {
    tinyxml2::XMLElement* element = addTextElement(colorMode, "ProfilePolicy", "");
    setVersion(element, 3, 0);
    pocketjson::Value const& policy = target.isObject() ? target["profilePolicy"] : pocketjson::Value::s_null();

    // A profile the server gave ("Concrete") is kept with both its texts; the
    // reader refuses a Concrete rule without them, so such a target is
    // written as every other one.
    pocketjson::Value const& binary =
        target.isObject() ? target["profileData"]["concreteBinary"] : pocketjson::Value::s_null();
    bool const concrete = target.isObject() && target["profileUpdateRule"].toString("") == "Concrete" &&
                          binary["profileDescription"].isString() && binary["profileContent"].isString();
    tinyxml2::XMLElement* rule = addTextElement(element, "UpdateRule", "");
    // Two states only: a rule such as "Once" in the target also comes out as "Everytime".
    rule->SetAttribute("Type", concrete ? "Concrete" : "Everytime");
    if (concrete) {
        addTextElement(rule, "ProfileDescription", binary["profileDescription"].toString(""));
        addTextElement(rule, "Content", binary["profileContent"].toString(""));
    }
    addTextElement(element, "ProfileVersion", policy["profileVersion"].toString(""));
    std::string const toneCurve = policy["toneCurve"].toString("");
    addTextElement(element, "ToneCurve", toneCurve == "GammaValue" ? std::string("Gamma value") : toneCurve);
    addTextElement(element, "ReflectBlackLevels", flag(policy["reflectBlackLevels"].toBool(false)));
    addTextElement(element, "Create3DLut", "false");

    bool const luminance =
        tw7::monitor::supportsCandela(serial, product);
    bool const standard = target["targetSetting"]["modeType"].toString("") == "Standard";
    // A Standard mode gets the tag only on a monitor with candela support. Another mode type, or a
    // missing one, gets it on every monitor.
    addTextElement(element, "CreateLuminanceTag", flag(luminance || !standard));
    addTextElement(element, "UseTargetNameAsProfileName",
                   flag(!target.isNull() && target["useTargetNameAsProfileName"].toBool(false)));
}

void readProfilePolicy(tinyxml2::XMLElement const* element, pocketjson::Value& target) {
    auto text = [](tinyxml2::XMLElement const* e) { return XmlUtil::toString(elementText(e)); };
    // A null parent counts as a missing child. The message names ProfilePolicy even for children
    // of UpdateRule, as in "ProfilePolicy.Content".
    auto require = [&](tinyxml2::XMLElement const* parent, char const* name) {
        tinyxml2::XMLElement const* child = parent ? parent->FirstChildElement(name) : nullptr;
        BridgeCheckXMLError(child != nullptr, std::string("ProfilePolicy.") + name + " node is not existed.");
        return child;
    };

    tinyxml2::XMLElement const* rule = element ? element->FirstChildElement("UpdateRule") : nullptr;
    // Without an UpdateRule there is no rule to read: the same answer as a bad one.
    std::string const type = rule ? XmlUtil::toString(rule->Attribute("Type")) : std::string();
    BridgeCheckXMLError(type == "Everytime" || type == "Concrete" || type == "Once",
                        "ProfilePolicy.UpdateRule attribute is invalid.");
    // "Once" is accepted but stored as "Everytime", so writing the target again does not restore
    // it.
    target["profileUpdateRule"] = type == "Concrete" ? "Concrete" : "Everytime";
    if (type == "Concrete") {
        pocketjson::Value& binary = target["profileData"]["concreteBinary"];
        binary["profileDescription"] = text(require(rule, "ProfileDescription"));
        binary["profileContent"] = text(require(rule, "Content"));
    }

    // All three nodes are looked up before the policy is built, and their order decides which
    // missing one is reported. An empty element passes as empty text.
    tinyxml2::XMLElement const* version = require(element, "ProfileVersion");
    tinyxml2::XMLElement const* toneCurve = require(element, "ToneCurve");
    tinyxml2::XMLElement const* black = require(element, "ReflectBlackLevels");
    tw7::json::ProfilePolicy policy;
    policy.value()["profileVersion"] = text(version);
    std::string const curve = text(toneCurve);
    policy.value()["toneCurve"] = curve == "Gamma value" ? std::string("GammaValue") : curve;
    // Only the exact text "true" counts; "True" and "1" both read as false.
    policy.value()["reflectBlackLevels"] = text(black) == "true";
    target["profilePolicy"] = policy.value();
}

}  // namespace tw7::xml
