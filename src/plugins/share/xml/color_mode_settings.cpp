/*
 * Translates the per-mode settings between the JSON request and the ColorModeSettings element. On
 * writing, each entry of "modes" becomes one ColorMode; its mode type decides whether a parameter
 * setting or a calibration target is stored with it. On reading, the Type attribute picks the
 * matching reader, and the result is placed in an array at the mode's stored Index. Imported files
 * take the same path with a few readers swapped.
 */
#include "xml/color_mode_settings.h"

#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/mode_availability.h"
#include "monitor/standard_codes.h"
#include "xml/advanced_settings.h"
#include "xml/profile_policy.h"
#include "xml/setting_readers.h"
#include "xml/target_writers.h"
#include "xml/xml_util.h"

namespace tw7::xml {

// The default is also returned when the element itself is null or elementText finds no text, so
// callers need no checks of their own.
std::string getStringValueOr(char const* name, tinyxml2::XMLElement const* element, std::string const& defaultText) {
    tinyxml2::XMLElement const* child = element ? element->FirstChildElement(name) : nullptr;
    char const* text = elementText(child);
    return text ? std::string(text) : defaultText;
}

// Name and availability come from the monitor even if the request holds other values for them. A
// mode without a target is still written in full, with the type from the monitor and without a
// setting element.
void writeColorMode(std::string const& serial, std::string const& product, int index,
                    pocketjson::Value const& request, tinyxml2::XMLElement* parent) {
    pocketjson::Value const& entry = request["modes"][index];
    // Tests for the key and not for its value: a target that is present but null counts as a
    // target, so the monitor is not asked for the type.
    bool const hasTarget = entry.isObject() && entry.hasKey("target");
    pocketjson::Value const& target = entry["target"];
    pocketjson::Value const& targetSetting = target["targetSetting"];

    tinyxml2::XMLElement* mode = addTextElement(parent, "ColorMode", "");
    std::string const type =
        hasTarget ? targetSetting["modeType"].toString("") : tw7::monitor::getModeType(serial, product, index);
    mode->SetAttribute("Type", type.c_str());
    addIntElement(mode, "Index", index);
    addTextElement(mode, "Name", tw7::monitor::getModeName(serial, product, index));
    // Records whether the request gave a mode name. Since Name itself comes from the monitor, this
    // flag is what lets the reader decide whether to return "modeName".
    addTextElement(mode, "ModeNameSpecified", hasTarget && target.isObject() && target.hasKey("modeName") ? "true" : "false");
    addTextElement(mode, "Availability", tw7::monitor::isModeEnabled(serial, product, index) ? "1" : "0");
    if (hasTarget) {
        // A target with any other mode type gets no setting element, and the reader then returns a
        // null target for that mode.
        pocketjson::Value const& modeType = targetSetting["modeType"];
        if (modeType == pocketjson::Value("Standard") || modeType == pocketjson::Value("SyncSignal"))
            writeParameterSetting(serial, product, targetSetting, mode);
        else if (modeType == pocketjson::Value("Calibration"))
            writeTarget(serial, product, targetSetting, mode);
    }
    // Called without a target too, with a null value in its place.
    writeProfilePolicy(serial, product, hasTarget ? target : pocketjson::Value::s_null(), mode);
    addTextElement(mode, "Protected", hasTarget && target["protection"].toBool(false) ? "true" : "false");
    addTextElement(mode, "TargetName", hasTarget ? target["name"].toString("") : std::string());
}

void writeColorModeSettings(std::string const& serial, std::string const& product, pocketjson::Value const& request,
                            tinyxml2::XMLElement* monitorConfiguration) {
    tinyxml2::XMLElement* settings = addTextElement(monitorConfiguration, "ColorModeSettings", "");
    setVersion(settings, 3, 0);
    // A request without a "modes" array gives an element with no ColorMode in it, which
    // readColorModeSettings refuses as an error.
    size_t const count = request["modes"].isArray() ? request["modes"].size() : 0;
    for (size_t i = 0; i < count; ++i) writeColorMode(serial, product, static_cast<int>(i), request, settings);
}

// Works in two passes: the readers first fill the setting as stored, then a value of "Standard" is
// replaced by the name that belongs to this mode's preset. The second pass needs serial, product
// and index, because the preset depends on the mode.
void readParameterSetting(tinyxml2::XMLElement const* colorMode, pocketjson::Value& target, std::string const& serial,
                          std::string const& product, std::string const& modeType, TargetReading reading) {
    pocketjson::Value ts;
    ts["modeType"] = modeType;
    int const index = XmlUtil::getIntValue("Index", colorMode);
    tinyxml2::XMLElement const* ps = colorMode->FirstChildElement("ParameterSetting");
    // The message keeps the spelling stored answers have always had.
    BridgeCheckXMLError(ps != nullptr, "ParameteSetting node is not existed.");
    readParameterBrightness(ps, ts);
    readParameterWhitePoint(ps, ts);
    (reading == TargetReading::Imported ? readImportedParameterGamma : readParameterGamma)(ps, ts);
    readParameterGamut(ps, ts);
    readCustomContrastRatio(ps, ts);
    readAdvancedSettings(ps, ts);
    // Set to a constant here, while a Calibration setting reads it from the element.
    ts["optimizeForLimited109"] = false;

    // Looked up read-only, so a member without "value" gains none.
    pocketjson::Value const& read = ts;
    auto isStandard = [&](char const* key) { return read[key]["value"] == pocketjson::Value("Standard"); };
    // Runs only when a "Standard" value needs resolving. A mode missing from the table gives
    // default codes instead of an error.
    auto preset = [&]() {
        auto const& table = tw7::monitor::standardPresetTable();
        auto const found = table.find(tw7::monitor::modeIndexToClaritone(serial, product, index));
        return found == table.end() ? tw7::monitor::StandardCodes{} : found->second;
    };
    if (isStandard("whitePoint")) {
        std::string const name = tw7::monitor::standardNameFromWhiteCode(preset().whiteCode);
        // A white code without a standard name cannot stay "Standard", so type and value both
        // change, to a temperature of 6500.
        if (name.empty()) {
            ts["whitePoint"]["type"] = "Temperature";
            ts["whitePoint"]["value"] = 6500;
        } else {
            ts["whitePoint"]["value"] = name;
        }
    }
    if (isStandard("gamma")) ts["gamma"]["value"] = tw7::monitor::standardNameFromGammaCode(preset().gammaCode);
    if (isStandard("gamut")) {
        std::string const name = tw7::monitor::standardNameFromGamutIndex(preset().gamutIndex);
        // The native gamut has a type of its own and no value, so the "Standard" left in "value"
        // must be erased. Otherwise the setting would name two gamuts.
        if (name == "Native") {
            ts["gamut"]["type"] = "Native";
            ts["gamut"].erase("value");
        } else {
            ts["gamut"]["value"] = name;
        }
    }
    // Assigned at the end, so an error in a reader above leaves the target without a half-filled
    // setting.
    target["targetSetting"] = ts;
}

// Each of the three replaceable readers falls back separately, so setting only one of them leaves
// the other two as they are for the monitor document.
pocketjson::Value readCalibrationTargetSetting(tinyxml2::XMLElement const* setting,
                                               CalibrationSettingReaders const& readers) {
    pocketjson::Value ts;
    ts["modeType"] = "Calibration";
    readBrightness(setting, ts);
    (readers.blackLevel ? readers.blackLevel : readBlackLevel)(setting, ts);
    readWhitePoint(setting, ts);
    (readers.gamma ? readers.gamma : readGamma)(setting, ts);
    readGamut(setting, ts);
    (readers.grayBalance ? readers.grayBalance : readGrayBalance)(setting, ts);
    readOptimizeForLimited109(setting, ts);
    readAdvancedSettings(setting, ts);
    return ts;
}

// The designated initialisers must follow the declaration order of the struct's fields; reordering
// the fields breaks this line.
CalibrationSettingReaders importedSettingReaders() {
    return {.blackLevel = readImportedBlackLevel, .gamma = readImportedGamma, .grayBalance = readImportedGrayBalance};
}

namespace {

// Shared by the public two-argument overload and by the import path. A missing Target and a
// missing TargetSetting end in the same error.
void readTargetSetting(tinyxml2::XMLElement const* colorMode, pocketjson::Value& target,
                       CalibrationSettingReaders const& readers) {
    tinyxml2::XMLElement const* t = colorMode->FirstChildElement("Target");
    tinyxml2::XMLElement const* setting = t ? t->FirstChildElement("TargetSetting") : nullptr;
    BridgeCheckXMLError(setting != nullptr, "Target.TargetSetting node is not existed.");
    target["targetSetting"] = readCalibrationTargetSetting(setting, readers);
}

}  // namespace

void readTargetSetting(tinyxml2::XMLElement const* colorMode, pocketjson::Value& target) {
    // The empty braces leave all three readers null, which selects the monitor document's format.
    readTargetSetting(colorMode, target, {});
}

// Needs at least one ColorMode; a null configuration, a missing ColorModeSettings and an empty one
// all give the same error. Modes may be stored in any order, since Index and not the position
// decides where an entry goes.
void readColorModeSettings(tinyxml2::XMLElement const* monitorConfiguration, pocketjson::Value& out,
                           std::string const& serial, std::string const& product, TargetReading reading) {
    tinyxml2::XMLElement const* settings =
        monitorConfiguration ? monitorConfiguration->FirstChildElement("ColorModeSettings") : nullptr;
    tinyxml2::XMLElement const* first = settings ? settings->FirstChildElement("ColorMode") : nullptr;
    BridgeCheckXMLError(first != nullptr, "ColorMode node is not existed.");

    pocketjson::Value modes(pocketjson::Type::Array);
    for (tinyxml2::XMLElement const* mode = first; mode; mode = mode->NextSiblingElement("ColorMode")) {
        // Declared inside the loop so that nothing carries over from the previous mode. It stays
        // null for a mode with neither setting element.
        pocketjson::Value target;
        if (mode->FirstChildElement("ParameterSetting") || mode->FirstChildElement("Target")) {
            std::string const name = getStringValueOr("Name", mode, "");
            // The presence of TargetName decides, not its text: an empty TargetName gives an empty
            // name and does not fall back to the mode's name.
            target["name"] = mode->FirstChildElement("TargetName") ? getStringValueOr("TargetName", mode, "") : name;
            if (getStringValueOr("ModeNameSpecified", mode, "false") == "true" && !name.empty()) target["modeName"] = name;
            // A type other than these three is not an error; the target then has its name and
            // policy but no "targetSetting".
            std::string const type = XmlUtil::toString(mode->Attribute("Type"));
            if (type == "Standard" || type == "SyncSignal")
                readParameterSetting(mode, target, serial, product, type, reading);
            else if (type == "Calibration")
                readTargetSetting(mode, target,
                                  reading == TargetReading::Imported ? importedSettingReaders() : CalibrationSettingReaders{});
            tinyxml2::XMLElement const* policy = mode->FirstChildElement("ProfilePolicy");
            // Without a stored policy the update rule becomes "Everytime", and the name flag below
            // becomes false.
            if (policy) readProfilePolicy(policy, target);
            else target["profileUpdateRule"] = "Everytime";
            target["protection"] = getStringValueOr("Protected", mode, "") == "true";
            target["useTargetNameAsProfileName"] =
                policy != nullptr && getStringValueOr("UseTargetNameAsProfileName", policy, "") == "true";
        }
        int const index = XmlUtil::getIntValue("Index", mode);
        // A stored index is a position in an array built here: out-of-range
        // ones would make a huge answer from a few bytes.
        BridgeCheckXMLError(index >= 0 && static_cast<uint32_t>(index) < tw7::monitor::kMaxModeCount,
                            "ColorMode.Index value is invalid.");
        // Indexing grows the array as needed: stored indices 0 and 2 give three entries, with
        // entry 1 left null. If an index occurs twice, the later mode overwrites the earlier one.
        pocketjson::Value& entry = modes[static_cast<unsigned long>(index)];
        entry["name"] = XmlUtil::getStringValue("Name", mode);
        // Matches the "1" or "0" that writeColorMode stores; any other number counts as disabled.
        entry["enabled"] = XmlUtil::getIntValue("Availability", mode) == 1;
        entry["target"] = target;
    }
    // Set after the loop, so an error in any mode leaves this member of "out" as it was.
    out["colorModeSettings"] = modes;
}

}  // namespace tw7::xml
