/*
 * Converts stored XML elements, which hold quantities as scaled integers and choices as `Type`
 * attributes, into JSON members with decimal numbers and the page's names. A typical reader finds
 * its element, checks `Type` against a short list, then writes the member shape that fits the
 * type. The `ParameterSetting` and `TargetSetting` readers accept different types for elements of
 * the same name, so they can't stand in for one another. Where a `TargetSetting` also has a
 * `...V7` sibling, that sibling decides the type while the numbers still come from the older
 * element. The imported variants add stricter checks and then run the same code.
 */
#include "xml/setting_readers.h"

#include <initializer_list>
#include <vector>

#include "xml/advanced_settings.h"
#include "xml/xml_util.h"

namespace tw7::xml {

namespace {

// A null element gives an empty string, so callers may ask for the type before knowing whether the
// element is there.
std::string typeOf(tinyxml2::XMLElement const* element) {
    return element ? XmlUtil::toString(element->Attribute("Type")) : std::string();
}

// The comparison is exact and case-sensitive: "percent" does not match "Percent".
bool oneOf(std::string const& text, std::initializer_list<char const*> texts) {
    for (char const* t : texts)
        if (text == t) return true;
    return false;
}

// The first child, or the error with the given message.
tinyxml2::XMLElement const* childOr(tinyxml2::XMLElement const* parent, char const* name, char const* message) {
    // A null parent is treated like a missing child, so it ends in the same error instead of a
    // null dereference.
    tinyxml2::XMLElement const* child = parent ? parent->FirstChildElement(name) : nullptr;
    // The message comes from the caller because the wordings differ: a missing `Gamma` is reported
    // without a final full stop by the `ParameterSetting` reader and with one by the
    // `TargetSetting` reader. The tests compare the whole text. Callers use the returned pointer
    // without a null check.
    BridgeCheckXMLError(child != nullptr, message);
    return child;
}

// The HDR readers of a `Gamma` element, the monitor document's or an imported target's.
struct HdrReaders {
    void (*clipping)(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting);
    void (*systemGamma)(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting);
};
// The shared gamma code takes one of these pairs, so the document and imported paths differ just
// in how strictly the HDR elements are read.
constexpr HdrReaders kDocumentHdr{readPQHLGClipping, readHLGSystemGamma};
constexpr HdrReaders kImportedHdr{readImportedPQHLGClipping, readImportedHLGSystemGamma};

}  // namespace

// Tests for the prefix at position 0, then replaces those three characters: "REC2020" becomes
// "BT.2020", and "REC" alone becomes "BT.". A name without the prefix, such as "sRGB", passes
// unchanged.
std::string standardNameFromXml(std::string const& text) {
    return text.rfind("REC", 0) == 0 ? "BT." + text.substr(3) : text;
}

void readParameterBrightness(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting) {
    tinyxml2::XMLElement const* b = childOr(parameterSetting, "Brightness", "Brightness node is not existed.");
    std::string const type = typeOf(b);
    BridgeCheckXMLError(oneOf(type, {"Candela", "Percent", "SyncSignal"}), "Brightness.Type attribute is invalid.");
    // The member is first touched after the type check, so a refused type leaves no half-built
    // `brightness` behind.
    pocketjson::Value& brightness = targetSetting["brightness"];
    brightness["type"] = type;
    // With "SyncSignal" there is no value to store, and a `Value` child is not even looked at,
    // whatever its text.
    if (type != "SyncSignal") brightness["value"] = XmlUtil::getIntValue("Value", b);
}

void readParameterWhitePoint(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting) {
    tinyxml2::XMLElement const* w = childOr(parameterSetting, "WhitePoint", "WhitePoint node is not existed.");
    std::string const type = typeOf(w);
    BridgeCheckXMLError(oneOf(type, {"Fixed", "Temperature"}), "WhitePoint.Type attribute is invalid");
    pocketjson::Value& white = targetSetting["whitePoint"];
    if (type == "Temperature") {
        white["type"] = "Temperature";
        white["value"] = XmlUtil::getIntValue("Temperature", w);
        return;
    }
    // From here the type is "Fixed", and the text of the `Fixed` child separates three results:
    // user gains, the native white, or a named standard.
    std::string const fixed = XmlUtil::getStringValue("Fixed", w);
    if (fixed == "User") {
        white["type"] = "User";
        // The gains count as a set. If one of the three is missing, the ones present are ignored
        // and all channels read as 1.0; otherwise they are stored in millionths, so 950000 gives
        // 0.95.
        bool const gains = w->FirstChildElement("RGain") && w->FirstChildElement("GGain") && w->FirstChildElement("BGain");
        white["value"]["red"] = gains ? XmlUtil::getIntValue("RGain", w) * 0.000001 : 1.0;
        white["value"]["green"] = gains ? XmlUtil::getIntValue("GGain", w) * 0.000001 : 1.0;
        white["value"]["blue"] = gains ? XmlUtil::getIntValue("BGain", w) * 0.000001 : 1.0;
    } else if (fixed == "Native") {
        white["type"] = "Native";
    } else {
        white["type"] = "Standard";
        white["value"] = standardNameFromXml(fixed);
    }
}

namespace {

// Shared body of the document and imported readers. It differs from the public function of the
// same name by its third parameter, which is what selects this overload.
void readParameterGamma(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting,
                        HdrReaders const& hdr) {
    tinyxml2::XMLElement const* g = childOr(parameterSetting, "Gamma", "Gamma node is not existed");
    std::string const type = typeOf(g);
    BridgeCheckXMLError(oneOf(type, {"Fixed", "Value", "SyncSignal"}), "Gamma.Type attribute is invalid.");
    pocketjson::Value& gamma = targetSetting["gamma"];
    if (type == "Fixed") {
        gamma["type"] = "Standard";
        std::string const fixed = XmlUtil::getStringValue("Fixed", g);
        gamma["value"] = standardNameFromXml(fixed);
        // Tests the stored text, not the converted name. Clipping applies to both HDR curves, the
        // system gamma to HLG alone; both readers get the `Gamma` element and the whole setting,
        // since they add to its `gamma` member.
        if (fixed == "PQ" || fixed == "HLG") hdr.clipping(g, targetSetting);
        if (fixed == "HLG") hdr.systemGamma(g, targetSetting);
    } else if (type == "Value") {
        gamma["type"] = "Gamma";
        // Stored in hundredths: 220 gives a gamma of 2.2.
        gamma["value"] = XmlUtil::getIntValue("Value", g) * 0.01;
    } else {
        gamma["type"] = "SyncSignal";
    }
}

}  // namespace

void readParameterGamma(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting) {
    readParameterGamma(parameterSetting, targetSetting, kDocumentHdr);
}

void readImportedParameterGamma(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting) {
    readParameterGamma(parameterSetting, targetSetting, kImportedHdr);
}

void readParameterGamut(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting) {
    pocketjson::Value& gamut = targetSetting["gamut"];
    // Unlike the brightness, white point and gamma readers, this one accepts a missing element.
    tinyxml2::XMLElement const* g = parameterSetting ? parameterSetting->FirstChildElement("Gamut") : nullptr;
    if (!g) {
        // Nothing stored to clip by: the native gamut, unclipped.
        gamut["type"] = "Native";
        gamut["clipping"] = false;
        return;
    }
    std::string const type = typeOf(g);
    BridgeCheckXMLError(oneOf(type, {"Fixed", "SyncSignal"}), "Gamut.Type attribute is invalid.");
    if (type == "Fixed") {
        std::string const fixed = XmlUtil::getStringValue("Fixed", g);
        if (fixed == "Native") {
            gamut["type"] = "Native";
        } else {
            gamut["type"] = "Standard";
            gamut["value"] = standardNameFromXml(fixed);
        }
    } else {
        gamut["type"] = "SyncSignal";
    }
    // `Clipping` is required for whichever type was read, and a missing one is an error. Exactly 1
    // means clipped, so 2 reads as false; `readGamut` below counts anything above 0 instead.
    gamut["clipping"] = XmlUtil::getIntValue("Clipping", g) == 1;
}

void readCustomContrastRatio(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting) {
    tinyxml2::XMLElement const* c = parameterSetting ? parameterSetting->FirstChildElement("CustomContrastRatio") : nullptr;
    // A missing element leaves the member out altogether, which differs from the stored text
    // "Off", where `enable` is written as false.
    if (!c) return;
    std::string const text = XmlUtil::toString(elementText(c));
    int ratio = 0;
    // Accepts the texts "500_1" to "2000_1" in steps of 100. "1500_1" sets `ratio` to 1500, while
    // "1550_1" matches nothing and leaves it 0.
    for (int r = 500; r <= 2000; r += 100)
        if (text == std::to_string(r) + "_1") ratio = r;
    // A `ratio` of 0 means that no step matched, so "Off" has to be let through by name before 0
    // can be read as "disabled".
    BridgeCheckXMLError(text == "Off" || ratio != 0, "CustomContrast text is invalid.");
    pocketjson::Value& contrast = targetSetting["customContrast"];
    contrast["enable"] = ratio != 0;
    if (ratio != 0) contrast["contrastRatio"] = ratio;
}

void readBrightness(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out) {
    tinyxml2::XMLElement const* b = childOr(targetSetting, "Brightness", "Brightness node is not existed.");
    std::string const type = typeOf(b);
    BridgeCheckXMLError(oneOf(type, {"Value", "Min", "Max"}), "Brightness.Type attribute is invalid.");
    pocketjson::Value& brightness = out["brightness"];
    // The stored type "Value" is renamed to "Candela" for the page. "Min" and "Max" keep their
    // names and carry no value.
    brightness["type"] = type == "Value" ? std::string("Candela") : type;
    if (type == "Value") brightness["value"] = XmlUtil::getIntValue("Value", b);
}

void readBlackLevel(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out) {
    // A target without a black level: the page stores it with an empty type,
    // the server's commands may leave the element out.
    tinyxml2::XMLElement const* b = targetSetting ? targetSetting->FirstChildElement("BlackLevel") : nullptr;
    std::string const type = typeOf(b);
    if (type.empty()) return;
    BridgeCheckXMLError(oneOf(type, {"Value", "Min", "XYZ"}), "BlackLevel.Type attribute is invalid.");
    pocketjson::Value& black = out["blackLevel"];
    black["type"] = type;
    if (type == "Value") {
        int const n = XmlUtil::getIntValue("Value", b);
        black["type"] = "Candela";
        // Stored in tenths: 5 gives 0.5.
        black["value"] = n * 0.1;
    } else if (type == "XYZ") {
        std::vector<int> const values = XmlUtil::getIntValues("Value", b);
        // The count must be checked before indexing, as the three fixed subscripts below would run
        // past a shorter list. The entries are in millionths: 2000 gives 0.002.
        BridgeCheckXMLError(values.size() == 3, "BlackLevel.Value text is not 3 '|' separated values.");
        pocketjson::Value& xyz = black["value"]["XYZ"];
        xyz["X"] = values[0] * 0.000001;
        xyz["Y"] = values[1] * 0.000001;
        xyz["Z"] = values[2] * 0.000001;
    }
}

void readWhitePoint(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out) {
    tinyxml2::XMLElement const* w = targetSetting ? targetSetting->FirstChildElement("WhitePoint") : nullptr;
    tinyxml2::XMLElement const* v = targetSetting ? targetSetting->FirstChildElement("WhitePointV7") : nullptr;
    BridgeCheckXMLError(w || v, "WhitePoint node is not existed.");
    // `WhitePointV7` wins when both elements are present. It supplies the type and a "Standard"
    // name, but temperature and coordinates are still read from `WhitePoint`. For example, a
    // `WhitePoint` of type "D65" with x 3127 beside a `WhitePointV7` of type "Coordinate" gives a
    // coordinate white with x 0.3127.
    std::string const type = v ? typeOf(v) : typeOf(w);
    BridgeCheckXMLError(oneOf(type, {"D50", "D65", "D65_CRT", "Temperature", "Coordinate", "Standard"}),
                        "WhitePoint.Type attribute is invalid.");
    pocketjson::Value& white = out["whitePoint"];
    white["type"] = type;
    if (oneOf(type, {"D50", "D65", "D65_CRT"})) {
        // The three named whites become one type, with the original name moved into `value`.
        white["type"] = "Standard";
        white["value"] = type;
    } else if (type == "Temperature") {
        // The type may have come from `WhitePointV7` alone, so the element that holds the number
        // has to be checked here again.
        BridgeCheckXMLError(w != nullptr, "WhitePoint node is not existed.");
        white["value"] = XmlUtil::getIntValue("Temperature", w);
    } else if (type == "Coordinate") {
        BridgeCheckXMLError(w != nullptr, "WhitePoint node is not existed.");
        int const x = XmlUtil::getIntValue("x", w);
        int const y = XmlUtil::getIntValue("y", w);
        white["value"]["XYZ"]["x"] = x * 0.0001;
        white["value"]["XYZ"]["y"] = y * 0.0001;
    } else {
        // The reverse case: `WhitePoint` alone can say "Standard", yet the name is held in
        // `WhitePointV7`.
        BridgeCheckXMLError(v != nullptr, "WhitePointV7 node is not existed.");
        white["value"] = XmlUtil::getStringValue("Standard", v);
    }
}

namespace {

void readGamma(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out, HdrReaders const& hdr) {
    tinyxml2::XMLElement const* g = childOr(targetSetting, "Gamma", "Gamma node is not existed.");
    // Dereferencing `targetSetting` is fine at this point because the check above has already
    // refused a null one.
    tinyxml2::XMLElement const* v = targetSetting->FirstChildElement("GammaV7");
    tinyxml2::XMLElement const* red = childOr(g, "Red", "Gamma.Red node is not existed.");
    // `GammaV7` decides the type when present, otherwise the `Red` channel does. The raw type
    // stays in `t` because it is needed again below. A type outside the mapping, such as "LStar",
    // is stored as it is, without a value.
    std::string const t = v ? typeOf(v) : typeOf(red);
    std::string const type = t == "Formula"                          ? std::string("Gamma")
                             : oneOf(t, {"Lut", "Lut24", "Lut32"}) ? std::string("LUT")
                             : oneOf(t, {"PQ", "HLG"})             ? std::string("Standard")
                                                                   : t;
    pocketjson::Value& gamma = out["gamma"];
    gamma["type"] = type;
    if (type == "Gamma") {
        gamma["value"] = XmlUtil::getIntValue("Formula", red) * 0.01;
    } else if (type == "LUT") {
        // The raw type doubles as the name of the child that holds the table, so "Lut24" reads
        // `Red`'s `Lut24` element.
        std::vector<unsigned int> const lut = XmlUtil::getUIntValues(t.c_str(), red);
        BridgeCheckXMLError(lut.size() == 256 || lut.size() == 1024,
                            "Gamma.Lut text is not 256 or 1024 '|' separated values.");
        // The last entry is the divisor, so it reads back as 1.0. Being a double, it also keeps
        // the divisions below from truncating to integers.
        double const max = lut.back();
        BridgeCheckXMLError(max != 0, "Max value of Gamma.Lut is zero.");
        pocketjson::Value values(pocketjson::Type::Array);
        for (unsigned int entry : lut) values.push_back(pocketjson::Value(entry / max));
        gamma["value"] = values;
        // The file name is optional, and a gap at either level just leaves `importedLutFile` out.
        if (tinyxml2::XMLElement const* imported = g->FirstChildElement("ImportedLutFile"))
            if (tinyxml2::XMLElement const* name = imported->FirstChildElement("FileName"))
                gamma["importedLutFile"]["fileName"] = XmlUtil::toString(elementText(name));
    } else if (type == "Standard") {
        // The curve's name is the text inside `GammaV7` if there is one, else the type of `Red`
        // itself, "PQ" or "HLG".
        std::string const name = v ? XmlUtil::getStringValue("Standard", v) : t;
        gamma["value"] = name;
        if (name == "PQ" || name == "HLG") hdr.clipping(g, out);
        if (name == "HLG") hdr.systemGamma(g, out);
    }
}

}  // namespace

void readGamma(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out) {
    readGamma(targetSetting, out, kDocumentHdr);
}

void readImportedGamma(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out) {
    readGamma(targetSetting, out, kImportedHdr);
}

void readPrimaryCoordinate(tinyxml2::XMLElement const* primary, char const* key, pocketjson::Value& out) {
    int const x = XmlUtil::getIntValue("x", primary);
    int const y = XmlUtil::getIntValue("y", primary);
    // Writes straight into the `gamut` member of the whole setting, so pass the setting and not
    // the gamut. Coordinates are stored in ten-thousandths: 6400 gives 0.64.
    pocketjson::Value& xyz = out["gamut"]["value"][key]["XYZ"];
    xyz["x"] = x * 0.0001;
    xyz["y"] = y * 0.0001;
}

void readGamut(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out) {
    tinyxml2::XMLElement const* g = targetSetting ? targetSetting->FirstChildElement("Gamut") : nullptr;
    tinyxml2::XMLElement const* v = targetSetting ? targetSetting->FirstChildElement("GamutV7") : nullptr;
    pocketjson::Value& gamut = out["gamut"];
    if (g && v) gamut["type"] = typeOf(v);
    else if (g) gamut["type"] = "Coordinate";
    else if (v) gamut["type"] = pocketjson::Value();  // a newer element alone names no stored gamut
    else gamut["type"] = "Native";

    // A null type turns into the empty default here, so neither branch below runs and no value is
    // written.
    std::string const type = gamut["type"].toString("");
    // This type can only come from `GamutV7`, so `v` is not null here.
    if (type == "Standard") {
        gamut["value"] = XmlUtil::getStringValue("Standard", v);
    } else if (type == "Coordinate") {
        bool const primaries =
            g && g->FirstChildElement("Red") && g->FirstChildElement("Green") && g->FirstChildElement("Blue");
        BridgeCheckXMLError(primaries, "Red or Green or Blue node is not existed");
        readPrimaryCoordinate(g->FirstChildElement("Red"), "red", out);
        readPrimaryCoordinate(g->FirstChildElement("Green"), "green", out);
        readPrimaryCoordinate(g->FirstChildElement("Blue"), "blue", out);
    }
    tinyxml2::XMLElement const* clipping = g ? g->FirstChildElement("GamutClipping") : nullptr;
    // A missing `GamutClipping` means unclipped; a stored 1 or 2 both read as true.
    out["gamut"]["clipping"] = clipping ? XmlUtil::getIntValue("Value", clipping) > 0 : false;
}

void readGrayBalance(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out) {
    // A target without a policy (or with one the writer does not know) is
    // stored without a Type, or by the server without the element; it reads
    // back without one.
    tinyxml2::XMLElement const* g = targetSetting ? targetSetting->FirstChildElement("GrayBalance") : nullptr;
    if (!g || !g->FirstChildElement("Type")) return;
    int const n = XmlUtil::getIntValue("Type", g);
    // 0 and 2 have names of their own, and any other number, 1 included, falls back to "Standard".
    out["calibrationPolicy"] = n == 0 ? "FixedGamma" : n == 2 ? "GrayBalance" : "Standard";
}

void readOptimizeForLimited109(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out) {
    tinyxml2::XMLElement const* o = targetSetting ? targetSetting->FirstChildElement("OptimizeForLimited109") : nullptr;
    // The member is written even without the element, as false. The match is exact, so "True" also
    // reads as false.
    out["optimizeForLimited109"] = o != nullptr && XmlUtil::toString(elementText(o)) == "true";
}

void readImportedBlackLevel(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out) {
    tinyxml2::XMLElement const* b = XmlUtil::requireChild("BlackLevel", targetSetting);
    // Checked before delegating, since `readBlackLevel` would return silently on an empty type.
    BridgeCheckXMLError(!typeOf(b).empty(), "BlackLevel.Type attribute is invalid.");
    readBlackLevel(targetSetting, out);
}

void readImportedGrayBalance(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out) {
    // The inner call runs first, so a missing `GrayBalance` is reported ahead of a missing `Type`.
    // After both pass, the silent return in `readGrayBalance` can't be reached.
    XmlUtil::requireChild("Type", XmlUtil::requireChild("GrayBalance", targetSetting));
    readGrayBalance(targetSetting, out);
}

}  // namespace tw7::xml
