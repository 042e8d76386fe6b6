/*
 * Converts a colour mode's advanced settings and gamma extras between JSON and XML. Fractions are
 * stored as integers: the writer scales by 10000 and the reader by 0.0001, so the two factors must
 * change together. Writing and reading share the same key lists, which serve as JSON keys and
 * element names at once. The gamma readers come in two kinds, a lenient one for stored documents
 * and a strict one for imported files, and both end in the same parsing code.
 */
#include "xml/advanced_settings.h"

#include "monitor/colour_json.h"
#include "monitor/mmc.h"
#include "xml/fixed_point.h"
#include "xml/xml_util.h"

namespace tw7::xml {

namespace {

// Renaming an entry changes the file format as well as the JSON, and existing documents would no
// longer match.
char const* const kSixColours[] = {"red", "green", "blue", "cyan", "magenta", "yellow"};
char const* const kPrimaries[] = {"red", "green", "blue"};


// N is deduced from the key array, so the three primaries and the six colours share one writer. A
// value of 0.25 is stored as 2500.
template <size_t N>
void writeGroup(tinyxml2::XMLElement* parent, char const* name, pocketjson::Value const& values,
                char const* const (&keys)[N]) {
    tinyxml2::XMLElement* group = addTextElement(parent, name, "");
    for (char const* key : keys) addIntElement(group, key, toFixedPoint(values[key], 10000.0));
}

// Undoes the writer's scaling: 2500 becomes 0.25.
double unscaled(char const* name, tinyxml2::XMLElement const* parent) {
    return XmlUtil::getIntValue(name, parent) * 0.0001;
}

template <size_t N>
pocketjson::Value readGroup(tinyxml2::XMLElement const* group, char const* const (&keys)[N]) {
    pocketjson::Value out;
    for (char const* key : keys) out[key] = unscaled(key, group);
    return out;
}

}  // namespace

void writeAdvancedSettings(std::string const& serial, std::string const& product,
                           pocketjson::Value const& advancedSettings, tinyxml2::XMLElement* parent) {
    tinyxml2::XMLElement* element = addTextElement(parent, "AdvancedSettings", "");
    addIntElement(element, "hue", toFixedPoint(advancedSettings["hue"], 10000.0));
    addIntElement(element, "saturation", toFixedPoint(advancedSettings["saturation"], 10000.0));
    writeGroup(element, "blackLevel", advancedSettings["blackLevel"], kPrimaries);
    pocketjson::Value const& six = advancedSettings["sixColors"];
    tinyxml2::XMLElement* sixColors = addTextElement(element, "sixColors", "");
    writeGroup(sixColors, "hue", six["hue"], kSixColours);
    writeGroup(sixColors, "saturation", six["saturation"], kSixColours);
    // Lightness is optional in the document because not every monitor has it; readAdvancedSettings
    // accordingly looks it up without requireChild.
    if (MmCtrlSupported6ColorsLightness(serial.c_str(), product.c_str()))
        writeGroup(sixColors, "lightness", six["lightness"], kSixColours);
}

// Gives every group a zero for each key, lightness included, although a document read from XML may
// come without lightness.
pocketjson::Value defaultAdvancedSettings() {
    pocketjson::Value settings;
    settings["hue"] = 0;
    settings["saturation"] = 0;
    for (char const* key : kPrimaries) settings["blackLevel"][key] = 0;
    MMC_6COLORS_VALUE const zeros{};
    for (char const* group : {"hue", "saturation", "lightness"})
        settings["sixColors"][group] = tw7::monitor::sixColorsToJson(zeros);
    return settings;
}

// A null element or a missing "AdvancedSettings" means defaults. Once the element is there,
// "blackLevel", "sixColors" and its hue and saturation are required. The result is built in a
// local value and stored last, so targetSetting never holds a partly read group.
void readAdvancedSettings(tinyxml2::XMLElement const* element, pocketjson::Value& targetSetting) {
    tinyxml2::XMLElement const* advanced = element ? element->FirstChildElement("AdvancedSettings") : nullptr;
    if (!advanced) {
        targetSetting["advancedSettings"] = defaultAdvancedSettings();
        return;
    }
    pocketjson::Value settings;
    settings["hue"] = unscaled("hue", advanced);
    settings["saturation"] = unscaled("saturation", advanced);
    settings["blackLevel"] = readGroup(XmlUtil::requireChild("blackLevel", advanced), kPrimaries);
    tinyxml2::XMLElement const* six = XmlUtil::requireChild("sixColors", advanced);
    settings["sixColors"]["hue"] = readGroup(XmlUtil::requireChild("hue", six), kSixColours);
    settings["sixColors"]["saturation"] = readGroup(XmlUtil::requireChild("saturation", six), kSixColours);
    if (tinyxml2::XMLElement const* lightness = six->FirstChildElement("lightness"))
        settings["sixColors"]["lightness"] = readGroup(lightness, kSixColours);
    targetSetting["advancedSettings"] = settings;
}

namespace {

// Stores at most one of two keys: "PQ_1000" sets pqClipping to the number 1000, "PQ_Auto" to the
// text "Auto", and "HLG_Off" sets hlgClipping to false. Without the element, targetSetting stays
// untouched.
void readClipping(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting, bool emptyIsNone) {
    tinyxml2::XMLElement const* clipping = gamma ? gamma->FirstChildElement("PQHLGClipping") : nullptr;
    if (!clipping) return;
    std::string const text = XmlUtil::toString(elementText(clipping));
    if (emptyIsNone && (text.empty() || text == "PQ_")) return;
    static char const* const kTexts[] = {"PQ_300",  "PQ_500",  "PQ_1000", "PQ_4000",
                                         "PQ_10000", "PQ_Auto", "HLG_On",  "HLG_Off"};
    bool known = false;
    for (char const* t : kTexts) known = known || text == t;
    // The check against the list precedes std::stoi, which throws on text without leading digits,
    // such as the empty rest of a bare "PQ_".
    BridgeCheckXMLError(known, "Gamma.PQHLGClipping attribute is invalid.");
    if (text.rfind("PQ_", 0) == 0) {
        std::string const rest = text.substr(3);
        if (rest == "Auto") targetSetting["gamma"]["pqClipping"] = "Auto";
        else targetSetting["gamma"]["pqClipping"] = std::stoi(rest);
    } else {
        targetSetting["gamma"]["hlgClipping"] = text == "HLG_On";
    }
}

}  // namespace

void readPQHLGClipping(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting) {
    // The agent stores an empty element for a gamma without a clipping, and
    // this application's writer stored "PQ_" for one: neither holds a clipping.
    readClipping(gamma, targetSetting, true);
}

// Here an empty element or a bare "PQ_" counts as an unknown text and fails the check; only a
// missing element means no clipping.
void readImportedPQHLGClipping(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting) {
    readClipping(gamma, targetSetting, false);
}

void readHLGSystemGamma(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting) {
    // Only products with HDR get the element written, so a document without
    // it is one this application wrote: no system gamma rather than no read.
    if (!gamma || !gamma->FirstChildElement("HLGSystemGamma")) return;
    readImportedHLGSystemGamma(gamma, targetSetting);
}

void readImportedHLGSystemGamma(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting) {
    // The element holds hundredths, unlike the ten-thousandths above: 120 is read as 1.2.
    targetSetting["gamma"]["hlgSystemGamma"] = XmlUtil::getIntValue("HLGSystemGamma", gamma) * 0.01;
}

}  // namespace tw7::xml
