/*
 * Turns JSON target settings into XML in two layouts. writeParameterSetting builds a
 * `ParameterSetting`, writeTarget a `Target` with its `TargetSetting`; both call their part
 * writers in a fixed order, and these add to the parent they are given. Fractions are stored as
 * integers scaled by a fixed factor, which a reader has to undo with the same one. writeTarget
 * stores white point, gamma and gamut in two forms, the second being a `V7` element that keeps the
 * type and a standard's name. What the monitor library and the product's capability data report
 * decides some of the parts.
 */
#include "xml/target_writers.h"

#include "bridge/bridge_result.h"
#include "libmmc_queries.h"
#include "monitor/mmc.h"
#include "monitor/monitor_capability.h"
#include "monitor/standard_codes.h"
#include "monitor/standard_values.h"
#include "xml/advanced_settings.h"
#include "xml/fixed_point.h"
#include "xml/measurements.h"
#include "xml/monitor_parameter.h"
#include "xml/xml_util.h"

namespace tw7::xml {

namespace {

// The product's capability flag "supportsHDR"; a load failure of the
// capability data passes through.
bool productSupportsHdr(std::string const& product) {
    // A product without the flag counts as one without HDR.
    return tw7::monitor::getProductCapability(product)["supportsHDR"].toBool(false);
}


// Where this is false, the `ParameterSetting` writers store the plain word "Standard" in place of
// a standard's name.
bool modeInterface(std::string const& serial, std::string const& product) {
    return MmCtrlSupportedMode(serial.c_str(), product.c_str()) != 0;
}

// `PQHLGClipping` of a PQ or HLG gamma. A PQ gamma without a clipping gets
// no element rather than "PQ_", a text that names no clipping. One sent as
// an object or an array holds no text either; rather than dropped without a
// word it is refused (400) with the reader's message for an unknown clipping.
void writeClipping(std::string const& name, pocketjson::Value const& gamma, tinyxml2::XMLElement* element) {
    if (name == "HLG") {
        // HLG gets an element in every case; a missing flag counts as off.
        addTextElement(element, "PQHLGClipping", gamma["hlgClipping"].toBool(false) ? "HLG_On" : "HLG_Off");
        return;
    }
    pocketjson::Value const& pqClipping = gamma["pqClipping"];
    BridgeCheckRequestCondition(!pqClipping.isObject() && !pqClipping.isArray(),
                                "Gamma.PQHLGClipping attribute is invalid.");
    // The clipping may be a number or a word: 1000 gives "PQ_1000" and "Auto" gives "PQ_Auto".
    std::string const clipping = pqClipping.toString("");
    if (!clipping.empty()) addTextElement(element, "PQHLGClipping", "PQ_" + clipping);
}

char const* const kChannels[] = {"Red", "Green", "Blue"};
char const* const kPrimaryKeys[] = {"red", "green", "blue"};

// The three identical channel elements of `Gamma`.
struct Channels {
    // All three pointers must be set before `type` or `child` is called, as both go through them
    // unchecked. writeTargetGamma fills them straight away.
    tinyxml2::XMLElement* element[3];
    void type(char const* text) {
        for (auto* e : element) e->SetAttribute("Type", text);
    }
    void child(char const* name, std::string const& text) {
        for (auto* e : element) addTextElement(e, name, text);
    }
};

}  // namespace

std::string standardNameToXml(pocketjson::Value const& value) {
    std::string const text = value.toString("");
    // Only a leading "BT." is replaced: "BT.2020" becomes "REC2020", while "DCI-P3" stays as it
    // is.
    return text.rfind("BT.", 0) == 0 ? "REC" + text.substr(3) : text;
}

void writeBrightness(pocketjson::Value const& brightness, tinyxml2::XMLElement* parent) {
    std::string const type = brightness["type"].toString("");
    tinyxml2::XMLElement* element = addTextElement(parent, "Brightness", "");
    element->SetAttribute("Type", type.c_str());
    // The number means what the type says, for instance 120 for `Candela` or 80 for `Percent`.
    // `SyncSignal` has no number of its own.
    if (type != "SyncSignal") XmlUtil::setIntValue(element, "Value", brightness["value"].toInt(0));
}

void writeWhitePoint(std::string const& serial, std::string const& product, pocketjson::Value const& whitePoint,
                     tinyxml2::XMLElement* parent) {
    // Added before the type is examined, so a type not handled below leaves an element without a
    // `Type`.
    tinyxml2::XMLElement* element = addTextElement(parent, "WhitePoint", "");
    std::string const type = whitePoint["type"].toString("");
    pocketjson::Value const& value = whitePoint["value"];
    if (type == "Temperature") {
        element->SetAttribute("Type", "Temperature");
        XmlUtil::setIntValue(element, "Temperature", value.toInt(0));
    } else if (type == "User") {
        element->SetAttribute("Type", "Fixed");
        XmlUtil::setStringValue(element, "Fixed", "User");
        // The gains are stored in millionths: 0.95 becomes 950000.
        XmlUtil::setIntValue(element, "RGain", toFixedPoint(value["red"], 1000000.0));
        XmlUtil::setIntValue(element, "GGain", toFixedPoint(value["green"], 1000000.0));
        XmlUtil::setIntValue(element, "BGain", toFixedPoint(value["blue"], 1000000.0));
    } else if (type == "Standard") {
        element->SetAttribute("Type", "Fixed");
        // With the mode interface "BT.709" is stored as "REC709"; without it the name is lost.
        XmlUtil::setStringValue(element, "Fixed", modeInterface(serial, product) ? standardNameToXml(value) : "Standard");
    } else if (type == "Native") {
        element->SetAttribute("Type", "Fixed");
        XmlUtil::setStringValue(element, "Fixed", "Native");
    }
}

void writeGamma(std::string const& serial, std::string const& product, pocketjson::Value const& gamma,
                tinyxml2::XMLElement* parent) {
    tinyxml2::XMLElement* element = addTextElement(parent, "Gamma", "");
    std::string const type = gamma["type"].toString("");
    if (type == "Gamma") {
        element->SetAttribute("Type", "Value");
        // Stored in hundredths: 2.2 becomes 220.
        XmlUtil::setIntValue(element, "Value", toFixedPoint(gamma["value"], 100.0));
    } else if (type == "Standard") {
        element->SetAttribute("Type", "Fixed");
        if (modeInterface(serial, product)) {
            std::string const name = standardNameToXml(gamma["value"]);
            XmlUtil::setStringValue(element, "Fixed", name);
            // A clipping is written only in this branch, so without the mode interface the stored
            // form has none, even for PQ and HLG.
            if (name == "PQ" || name == "HLG") writeClipping(name, gamma, element);
        } else {
            XmlUtil::setStringValue(element, "Fixed", "Standard");
        }
    } else if (type == "SyncSignal") {
        element->SetAttribute("Type", "SyncSignal");
    }
    // Stands outside the type branches, so it runs for any gamma once the product supports HDR.
    // Without HDR an HLG gamma loses its system gamma in the stored form.
    if (productSupportsHdr(product)) writeHlgSystemGamma(gamma, element);
}

void writeGamut(std::string const& serial, std::string const& product, pocketjson::Value const& gamut,
                tinyxml2::XMLElement* parent) {
    tinyxml2::XMLElement* element = addTextElement(parent, "Gamut", "");
    std::string const type = gamut["type"].toString("");
    if (type == "SyncSignal") {
        element->SetAttribute("Type", "SyncSignal");
    } else {
        element->SetAttribute("Type", "Fixed");
        std::string fixed = "Standard";
        // A gamut without a name counts as native. Without the mode interface this is skipped and
        // even a native gamut is stored as "Standard".
        if (modeInterface(serial, product))
            fixed = type == "Native" || gamut["value"].toString("").empty() ? std::string("Native")
                                                                             : standardNameToXml(gamut["value"]);
        XmlUtil::setStringValue(element, "Fixed", fixed);
    }
    // Written for every type, `SyncSignal` included.
    XmlUtil::setIntValue(element, "Clipping", gamut["clipping"].toBool(false) ? 1 : 0);
}

void writeCustomContrastRatio(std::string const& serial, std::string const& product, std::string modeType,
                              pocketjson::Value const& targetSetting, tinyxml2::XMLElement* parent) {
    // Other modes and monitors without the support get no element, which is different from the
    // "Off" of a contrast that is switched off.
    if (modeType != "Standard" || MmCtrlSupportedCustomContrastRatio(serial.c_str(), product.c_str()) == 0) return;
    pocketjson::Value const& contrast = targetSetting["customContrast"];
    // An enabled ratio of 1000 is stored as "1000_1".
    XmlUtil::setStringValue(parent, "CustomContrastRatio",
                            contrast["enable"].toBool(false) ? std::to_string(contrast["contrastRatio"].toInt(0)) + "_1"
                                                             : std::string("Off"));
}

void writeLimited109Setting(std::string const& serial, std::string const& product, std::string modeType,
                            pocketjson::Value const& gamma, tinyxml2::XMLElement* parent) {
    if (modeType != "Standard") return;
    pocketjson::Value const& value = gamma["value"];
    bool number = value.isNumber();
    double v = value.toDouble(0.0);
    // Called for its verdict only: the converted number is dropped and `v` is what gets compared
    // below. A text such as "2.2" therefore counts as a number.
    if (value.isString()) pocketjson::Double::strToDouble(value.toString("").c_str(), &number);
    // Both ends belong to the range: 1.6 and 2.7 switch the setting on, 2.8 does not. If any
    // condition fails, a 0 is written and the element is not left out.
    bool const on = MmCtrlSupportedLimited109Setting(serial.c_str(), product.c_str()) != 0 &&
                    gamma["type"].toString("") == "Gamma" && number && v >= 1.6 && v <= 2.7;
    XmlUtil::setIntValue(parent, "Limited109Setting", on ? 1 : 0);
}

void writeParameterSetting(std::string const& serial, std::string const& product,
                           pocketjson::Value const& targetSetting, tinyxml2::XMLElement* parent) {
    tinyxml2::XMLElement* element = addTextElement(parent, "ParameterSetting", "");
    setVersion(element, 3, 1);
    writeBrightness(targetSetting["brightness"], element);
    writeWhitePoint(serial, product, targetSetting["whitePoint"], element);
    writeGamma(serial, product, targetSetting["gamma"], element);
    writeGamut(serial, product, targetSetting["gamut"], element);
    // The mode type is not stored itself. It decides only about the contrast ratio here and the
    // Limited109 setting below.
    writeCustomContrastRatio(serial, product, targetSetting["modeType"].toString(""), targetSetting, element);
    writeAdvancedSettings(serial, product, targetSetting["advancedSettings"], element);
    writeLimited109Setting(serial, product, targetSetting["modeType"].toString(""), targetSetting["gamma"], element);
}

void writeTargetBrightness(pocketjson::Value const& brightness, tinyxml2::XMLElement* parent) {
    std::string const type = brightness["type"].toString("");
    tinyxml2::XMLElement* element = addTextElement(parent, "Brightness", "");
    // `Candela` is stored under the type "Value", the only one with a number; other types, such as
    // `Min` and `Max`, keep their names and stand alone.
    element->SetAttribute("Type", type == "Candela" ? "Value" : type.c_str());
    if (type == "Candela") XmlUtil::setIntValue(element, "Value", brightness["value"].toInt(0));
}

void writeTargetBlackLevel(pocketjson::Value const& blackLevel, tinyxml2::XMLElement* parent) {
    std::string const type = blackLevel["type"].toString("");
    tinyxml2::XMLElement* element = addTextElement(parent, "BlackLevel", "");
    element->SetAttribute("Type", type == "Candela" ? "Value" : type.c_str());
    // Black levels are stored in tenths, so 0.5 becomes 5, whereas the brightness above is a whole
    // number. An XYZ level is stored as the text measurementToXmlText makes of it.
    if (type == "Candela")
        XmlUtil::setIntValue(element, "Value", toFixedPoint(blackLevel["value"], 10.0));
    else if (type == "XYZ")
        XmlUtil::setStringValue(element, "Value", measurementToXmlText(blackLevel["value"])["XYZ"].toString(""));
}

void writeGrayBalance(pocketjson::Value const& calibrationPolicy, tinyxml2::XMLElement* parent) {
    tinyxml2::XMLElement* element = addTextElement(parent, "GrayBalance", "");
    std::string const policy = calibrationPolicy.toString("");
    // A policy other than these three leaves the element without a `Type`.
    if (policy == "FixedGamma") XmlUtil::setIntValue(element, "Type", 0);
    else if (policy == "Standard") XmlUtil::setIntValue(element, "Type", 1);
    else if (policy == "GrayBalance") XmlUtil::setIntValue(element, "Type", 2);
}

void writeOptimizeForLimited109(pocketjson::Value const& flag, tinyxml2::XMLElement* parent) {
    // Stored as a word, unlike the gamut clipping, which is 1 or 0.
    addTextElement(parent, "OptimizeForLimited109", flag.toBool(false) ? "true" : "false");
}

void writeTargetWhitePoint(pocketjson::Value const& whitePoint, tinyxml2::XMLElement* parent) {
    tinyxml2::XMLElement* element = addTextElement(parent, "WhitePoint", "");
    std::string const type = whitePoint["type"].toString("");
    pocketjson::Value const& value = whitePoint["value"];
    if (type == "Standard") {
        std::string const name = value.toString("");
        // These three are types of their own and need no coordinates.
        if (name == "D50" || name == "D65" || name == "D65_CRT") {
            element->SetAttribute("Type", name.c_str());
            return;
        }
        // Any other standard, such as "DCI-P3", is stored by its coordinates, so its name is kept
        // only by writeWhitePointV7.
        element->SetAttribute("Type", "Coordinate");
        pocketjson::Value const white = tw7::StandardValues::instance().getWhitePointXyz(name);
        // Coordinates are stored in ten-thousandths: 0.3127 becomes 3127.
        XmlUtil::setIntValue(element, "x", toFixedPoint(white["x"], 10000.0));
        XmlUtil::setIntValue(element, "y", toFixedPoint(white["y"], 10000.0));
    } else if (type == "Temperature") {
        element->SetAttribute("Type", "Temperature");
        XmlUtil::setIntValue(element, "Temperature", value.toInt(0));
    } else if (type == "Coordinate") {
        element->SetAttribute("Type", "Coordinate");
        XmlUtil::setIntValue(element, "x", toFixedPoint(value["XYZ"]["x"], 10000.0));
        XmlUtil::setIntValue(element, "y", toFixedPoint(value["XYZ"]["y"], 10000.0));
    }
}

void writeWhitePointV7(pocketjson::Value const& whitePoint, tinyxml2::XMLElement* parent) {
    tinyxml2::XMLElement* element = addTextElement(parent, "WhitePointV7", "");
    std::string const type = whitePoint["type"].toString("");
    element->SetAttribute("Type", type.c_str());
    // The name goes in unchanged, without standardNameToXml: "BT.709" stays "BT.709" here.
    if (type == "Standard") XmlUtil::setStringValue(element, "Standard", whitePoint["value"].toString(""));
}

std::string lutElementName(std::string const& serial, std::string const& product) {
    int const precision = frontLutPrecision(serial, product);
    // Any precision other than 24 and 32 ends up as "Lut", which writeTargetGamma scales to 16
    // bits.
    return precision == 24 ? "Lut24" : precision == 32 ? "Lut32" : "Lut";
}

// Joins the scaled entries with bars: 0, 0.2 and 1 with a factor of 65535 give "0|13107|65535". An
// empty list gives an empty text.
std::string lutValuesToText(pocketjson::Value const& values, double factor) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) text += '|';
        // Only an array is indexed; another value that reports a size gives zeros.
        double const v = values.isArray() ? values[static_cast<unsigned long>(i)].toDouble(0.0) : 0.0;
        // Unsigned, because full scale at 32 bits, 4294967295, does not fit a signed 32-bit
        // integer.
        text += std::to_string(toUnsignedFixedPoint(v, factor));
    }
    return text;
}

void writeTargetGamma(std::string const& serial, std::string const& product, pocketjson::Value const& gamma,
                      tinyxml2::XMLElement* parent) {
    tinyxml2::XMLElement* element = addTextElement(parent, "Gamma", "");
    Channels channels{};
    // The channels come first and get their content later, so they precede the clipping, the
    // system gamma and the file name inside `Gamma`.
    for (int i = 0; i < 3; ++i) channels.element[i] = addTextElement(element, kChannels[i], "");
    std::string const type = gamma["type"].toString("");
    // Stores an exponent in hundredths for all three channels: 2.2 becomes "220". Plain gammas use
    // it, and so do standards that are reducible to an exponent.
    auto formula = [&](double exponent) {
        channels.type("Formula");
        channels.child("Formula", std::to_string(toFixedPoint(exponent, 100.0)));
    };
    if (type == "Standard") {
        std::string const name = gamma["value"].toString("");
        if (name == "PQ" || name == "HLG") {
            // The type goes on each channel, the clipping only once, on `Gamma` itself.
            channels.type(name.c_str());
            writeClipping(name, gamma, element);
        } else if (tw7::StandardValues::instance().isLutGamma(name)) {
            channels.type("Standard");
            channels.child("Standard", name);
        } else {
            // Only the exponent is kept here; the standard's name is left to writeGammaV7.
            formula(tw7::StandardValues::instance().getGammaValue(name));
        }
    } else if (type == "Gamma") {
        formula(gamma["value"].toDouble(0.0));
    } else if (type == "LStar") {
        channels.type("LStar");
    } else if (type == "LUT") {
        std::string const name = lutElementName(serial, product);
        // Chosen by the element name, so that scale and name cannot drift apart: a reader has only
        // the name to tell the scale by. A new precision needs a change here and in
        // lutElementName.
        double const max = name == "Lut32" ? 4294967295.0 : name == "Lut24" ? 16777215.0 : 65535.0;
        channels.type(name.c_str());
        channels.child(name.c_str(), lutValuesToText(gamma["value"], max));
    }
    if (productSupportsHdr(product)) writeHlgSystemGamma(gamma, element);
    pocketjson::Value const& imported = gamma["importedLutFile"];
    // A file name left over beside another gamma type is not stored.
    if (type == "LUT" && imported.isObject() && imported.hasKey("fileName")) {
        tinyxml2::XMLElement* file = addTextElement(element, "ImportedLutFile", "");
        addTextElement(file, "FileName", imported["fileName"].toString(""));
    }
}

void writeGammaV7(std::string const& serial, std::string const& product, pocketjson::Value const& gamma,
                  tinyxml2::XMLElement* parent) {
    tinyxml2::XMLElement* element = addTextElement(parent, "GammaV7", "");
    std::string const type = gamma["type"].toString("");
    if (type == "Standard") {
        element->SetAttribute("Type", "Standard");
        addTextElement(element, "Standard", gamma["value"].toString(""));
    } else if (type == "Gamma") {
        // Neither the exponent nor the curve is repeated in this element; they are in `Gamma`
        // alone.
        element->SetAttribute("Type", "Formula");
    } else if (type == "LStar") {
        element->SetAttribute("Type", "LStar");
    } else if (type == "LUT") {
        element->SetAttribute("Type", lutElementName(serial, product).c_str());
    }
}

bool hasPositivePrimaries(pocketjson::Value const& value) {
    for (char const* key : kPrimaryKeys)
        for (char const* c : {"x", "y"}) {
            pocketjson::Value const& v = value[key]["XYZ"][c];
            bool number = v.isNumber() || v.isBool();
            // Called to learn whether the text is a number, so "0.68" passes like 0.68.
            if (v.isString()) pocketjson::Double::strToDouble(v.toString("").c_str(), &number);
            // Phrased as a negation so that NaN is refused as well, since every comparison with it
            // is false. Zero and negative coordinates fail too.
            if (!number || !(v.toDouble(0.0) > 0)) return false;
        }
    return true;
}

void writeTargetGamut(pocketjson::Value const& gamut, tinyxml2::XMLElement* parent) {
    std::string const type = gamut["type"].toString("");
    // No element at all stands for the native gamut, so there is no place for its clipping.
    if (type == "Native") return;
    pocketjson::Value const& value = gamut["value"];
    // A standard skips the test because its primaries are looked up by name below.
    if (type != "Standard" && !hasPositivePrimaries(value)) return;
    tinyxml2::XMLElement* element = addTextElement(parent, "Gamut", "");
    tw7::monitor::PrimaryColours const standard =
        type == "Standard" ? tw7::monitor::getStandardSystemChromaticity(value.toString("")) : tw7::monitor::PrimaryColours{};
    // In the order of kChannels and kPrimaryKeys, as the loop uses one index for all three. The
    // pointers refer to the local `standard`, which outlives the loop.
    colour const* const standardPrimaries[] = {&standard.red, &standard.green, &standard.blue};
    for (int i = 0; i < 3; ++i) {
        tinyxml2::XMLElement* primary = addTextElement(element, kChannels[i], "");
        primary->SetAttribute("Type", "Coordinate");
        pocketjson::Value const& xyz = value[kPrimaryKeys[i]]["XYZ"];
        double const x = type == "Standard" ? standardPrimaries[i]->x : xyz["x"].toDouble(0.0);
        double const y = type == "Standard" ? standardPrimaries[i]->y : xyz["y"].toDouble(0.0);
        XmlUtil::setIntValue(primary, "x", toFixedPoint(x, 10000.0));
        XmlUtil::setIntValue(primary, "y", toFixedPoint(y, 10000.0));
    }
    tinyxml2::XMLElement* clipping = addTextElement(element, "GamutClipping", "");
    XmlUtil::setIntValue(clipping, "Value", gamut["clipping"].toBool(false) ? 1 : 0);
}

void writeGamutV7(pocketjson::Value const& gamut, tinyxml2::XMLElement* parent) {
    std::string const type = gamut["type"].toString("");
    if (type == "Native") return;
    tinyxml2::XMLElement* element = addTextElement(parent, "GamutV7", "");
    // The type is written even where writeTargetGamut refused the primaries, so this element can
    // stand without a `Gamut`.
    element->SetAttribute("Type", type.c_str());
    if (type == "Standard") addTextElement(element, "Standard", gamut["value"].toString(""));
}

// Both forms of white point, gamma and gamut are made from the same JSON member, so a new type has
// to be handled in each pair of writers.
void writeTarget(std::string const& serial, std::string const& product, pocketjson::Value const& targetSetting,
                 tinyxml2::XMLElement* colorMode) {
    tinyxml2::XMLElement* target = addTextElement(colorMode, "Target", "");
    target->SetAttribute("Type", "Tintwise");
    tinyxml2::XMLElement* setting = addTextElement(target, "TargetSetting", "");
    setVersion(setting, 3, 3);
    writeTargetBrightness(targetSetting["brightness"], setting);
    writeTargetBlackLevel(targetSetting["blackLevel"], setting);
    writeTargetWhitePoint(targetSetting["whitePoint"], setting);
    writeWhitePointV7(targetSetting["whitePoint"], setting);
    writeTargetGamma(serial, product, targetSetting["gamma"], setting);
    writeGammaV7(serial, product, targetSetting["gamma"], setting);
    writeTargetGamut(targetSetting["gamut"], setting);
    writeGamutV7(targetSetting["gamut"], setting);
    writeGrayBalance(targetSetting["calibrationPolicy"], setting);
    XmlUtil::setIntValue(setting, "CreationType", 0);
    // The same writer as in writeParameterSetting, so a change to it affects both layouts.
    writeAdvancedSettings(serial, product, targetSetting["advancedSettings"], setting);
    writeOptimizeForLimited109(targetSetting["optimizeForLimited109"], setting);
}

}  // namespace tw7::xml
