/*
 * Converts a calibration result's monitor parameters between JSON and the `MonitorParameter` XML
 * element. Writing scales fractions up to integers and reading scales them back down, so each
 * factor in writeMonitorParameter needs its inverse in readMonitorParameter. LUT scaling also
 * depends on the monitor's front-LUT precision: the writer records it in `isHDRLUT`, and the
 * reader passes that number on as `kind` to pick the matching scale. The JSON value 32768 stands
 * for "no value" and travels through the XML as a raw number above the valid range.
 */
#include "xml/monitor_parameter.h"

#include <cmath>

#include "bridge/bridge_result.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "xml/fixed_point.h"
#include "xml/xml_util.h"

namespace tw7::xml {

namespace {

// JSON keys, index for index with kColourNames, which gives the XML name prefixes. Red, green and
// blue must stay first because the gain loops run over the first three entries only.
char const* const kColours[] = {"red", "green", "blue", "cyan", "magenta", "yellow"};
char const* const kColourNames[] = {"Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"};

bool isLutLength(size_t size) { return size == 256 || size == 1024; }

// Shared by both lutToJson overloads. It appends to lut, so callers pass a fresh value; entries
// already there would stay in front of the new ones.
template <typename T>
void convertLut(char const* serial, char const* product, std::vector<T> const& red, std::vector<T> const& green,
                std::vector<T> const& blue, int kind, pocketjson::Value& lut) {
    BridgeCheckXMLError(isLutLength(red.size()), "Invalid format red LUT data.");
    BridgeCheckXMLError(isLutLength(green.size()), "Invalid format green LUT data.");
    BridgeCheckXMLError(isLutLength(blue.size()), "Invalid format blue LUT data.");
    // Each length is valid by now, so this catches 256 mixed with 1024. It returns before the
    // first push_back, leaving lut as it came in, and raises no error.
    if (red.size() != green.size() || red.size() != blue.size()) return;
    // The scale for kind 0 and for any kind other than 1 or 2: raw 500000 becomes 0.5.
    double factor = 0.000001, largest = 1000000.0;
    if (kind == 1) {
        factor = 0.000000001;
        largest = 1000000000.0;
    } else if (kind == 2) {
        // Without a monitor, the largest raw value of a 10-bit front LUT.
        double const max = serial ? tw7::monitor::getFrontLutMaxRawValue(serial, product) : 4290772992.0;
        // A maximum of 0 would otherwise divide by zero. With factor and largest both 0, raw 0
        // reads as 0 and anything above it as 32768.
        factor = max > 0 ? 1.0 / max : 0.0;
        largest = max;
    }
    auto convert = [&](T raw) {
        // A double holds every 32-bit integer exactly, signed or unsigned, so the range test below
        // works the same for both instantiations.
        double const v = static_cast<double>(raw);
        // Turns the markers of lutToXmlText back into 32768. For kind 0, 2147483647 is above
        // 1000000 and so gives 32768, as does a negative entry in a signed list.
        return v < 0 || v > largest ? 32768.0 : v * factor;
    };
    for (size_t i = 0; i < red.size(); ++i) {
        lut["red"].push_back(pocketjson::Value(convert(red[i])));
        lut["green"].push_back(pocketjson::Value(convert(green[i])));
        lut["blue"].push_back(pocketjson::Value(convert(blue[i])));
    }
}

}  // namespace

// A successful query's number is returned as it is. Callers test for 32 and 24 and treat anything
// else like 16.
int frontLutPrecision(std::string const& serial, std::string const& product) {
    int32_t precision = -1;
    return MmCtrlGetFrontLUTPrecision(serial.c_str(), product.c_str(), &precision) < 0 ? 16 : precision;
}

// For example, [1, 0.5] with factor 1000000 gives "1000000|500000".
std::string toFixedPointList(pocketjson::Value const& value, double factor) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        double const v = value.isArray() ? value[static_cast<unsigned long>(i)].toDouble(0.0) : 0.0;
        std::string const number = toText(toFixedPoint(v, factor), "0");
        text += text.empty() ? number : "|" + number;
    }
    return text;
}

std::string arrayToFixedPointText(pocketjson::Value const& array, double factor) {
    return toFixedPointList(array, factor);
}

std::string lutToXmlText(char const* serial, char const* product, pocketjson::Value const& lut) {
    int const precision = frontLutPrecision(serial ? serial : "", product ? product : "");
    // These scales must mirror those convertLut picks by kind: 32 bits pairs with kind 2, 24 with
    // kind 1, the rest with kind 0. An entry of 0.5 becomes 500000000 at 24 bits and 500000 at 16.
    double const factor = precision == 32   ? static_cast<double>(tw7::monitor::getFrontLutMaxRawValue(serial, product))
                          : precision == 24 ? 1000000000.0
                                            : 1000000.0;
    // Each marker has to lie above the largest raw value of its scale, or the reader would take it
    // for a real entry. 0x7FFFFFFF also still fits the signed lists; 0xFFFF0000 needs unsigned
    // ones.
    uint32_t const marker = precision == 32 ? 0xFFFF0000u : 0x7FFFFFFFu;
    std::string text;
    for (size_t i = 0; i < lut.size(); ++i) {
        double const v = lut.isArray() ? lut[static_cast<unsigned long>(i)].toDouble(0.0) : 0.0;
        // Doubles near 32768 lie much further apart than this tolerance, so in effect only exactly
        // 32768 matches.
        uint32_t const n = std::fabs(v - 32768.0) <= 2.220446049250313e-16 ? marker : toUnsignedFixedPoint(v, factor);
        if (i) text += '|';
        text += std::to_string(n);
    }
    return text;
}

void writeMonitorParameter(char const* serial, char const* product, pocketjson::Value const& mp,
                           tinyxml2::XMLElement* parent) {
    // Tables the reader takes one by one but not together would read back as
    // no LUT at all; a length it refuses is its own error.
    pocketjson::Value const& lut = mp["lut"];
    size_t const red = lut["red"].size(), green = lut["green"].size(), blue = lut["blue"].size();
    // Lengths 256, 1024, 256 are refused here, while 100, 256, 256 passes because the first table
    // is not a length the reader takes.
    BridgeCheckRequestCondition(!(isLutLength(red) && isLutLength(green) && isLutLength(blue)) ||
                                    (red == green && red == blue),
                                "monitorParameter.lut tables differ in length.");
    tinyxml2::XMLElement* element = addTextElement(parent, "MonitorParameter", "");
    // From 4.1 on the reader parses the LUTs as unsigned, which the 32-bit marker 4294901760
    // needs.
    setVersion(element, 4, 1);
    XmlUtil::setIntValue(element, "Brightness", mp["brightness"].toInt(0));
    XmlUtil::setIntValue(element, "Contrast", mp["contrast"].toInt(100));
    int const precision = frontLutPrecision(serial ? serial : "", product ? product : "");
    // Must come from the same precision that lutToXmlText scales by, since the reader chooses its
    // factor from this number alone.
    XmlUtil::setIntValue(element, "isHDRLUT", precision == 32 ? 2 : precision == 24 ? 1 : 0);
    XmlUtil::setStringValue(element, "RedLUT", lutToXmlText(serial, product, lut["red"]));
    XmlUtil::setStringValue(element, "GreenLUT", lutToXmlText(serial, product, lut["green"]));
    XmlUtil::setStringValue(element, "BlueLUT", lutToXmlText(serial, product, lut["blue"]));
    writeHlgSystemGamma(mp, element);
    int const clipping = mp["hlgClipping"].isBool() && mp["hlgClipping"].toBool(false) ? 1 : 0;
    // The same flag goes out under both names; the reader looks at HLGClipping first and at
    // PQHLGClipping only when that is missing.
    XmlUtil::setIntValue(element, "HLGClipping", clipping);
    XmlUtil::setIntValue(element, "PQHLGClipping", clipping);
    if (mp.hasKey("pqClippingLuminance"))
        XmlUtil::setIntValue(element, "PQClippingLuminance", static_cast<int>(mp["pqClippingLuminance"].toUInt(0)));
    for (int i = 0; i < 6; ++i) {
        // Hundredths, undone by the 0.01 in the reader: 12.34 is stored as 1234. Gains and the
        // matrix use millionths instead.
        XmlUtil::setIntValue(element, std::string(kColourNames[i]) + "Hue", toFixedPoint(mp["hue"][kColours[i]], 100.0));
        XmlUtil::setIntValue(element, std::string(kColourNames[i]) + "Saturation",
                             toFixedPoint(mp["saturation"][kColours[i]], 100.0));
    }
    for (int i = 0; i < 3; ++i)
        XmlUtil::setIntValue(element, std::string(kColourNames[i]) + "Gain", toFixedPoint(mp["gain"][kColours[i]], 1000000.0));
    XmlUtil::setStringValue(element, "EmulationMatrix", toFixedPointList(mp["emulationMatrix"], 1000000.0));
    for (int i = 0; i < 6; ++i)
        XmlUtil::setIntValue(element, std::string(kColourNames[i]) + "Lightness",
                             toFixedPoint(mp["lightness"][kColours[i]], 100.0));
    XmlUtil::setIntValue(element, "Limited109Setting", mp["limited109Setting"].toInt(0));
}

void lutToJson(char const* serial, char const* product, std::vector<unsigned int> const& red,
               std::vector<unsigned int> const& green, std::vector<unsigned int> const& blue, int kind,
               pocketjson::Value& lut) {
    convertLut(serial, product, red, green, blue, kind, lut);
}

void lutToJson(char const* serial, char const* product, std::vector<int> const& red, std::vector<int> const& green,
               std::vector<int> const& blue, int kind, pocketjson::Value& lut) {
    convertLut(serial, product, red, green, blue, kind, lut);
}

void readMonitorParameter(char const* serial, char const* product, tinyxml2::XMLElement const& element,
                          pocketjson::Value& result) {
    // Values gather in the local mp and reach result in the last statement, so a check that fails
    // on the way leaves result untouched.
    tinyxml2::XMLElement const* e = &element;
    pocketjson::Value mp;
    mp["brightness"] = XmlUtil::getIntValue("Brightness", e);
    mp["contrast"] = XmlUtil::getIntValue("Contrast", e);
    int const kind = XmlUtil::getIntValue("isHDRLUT", e);
    // Missing attributes count as 0, which selects the signed lists below. Version 4.0 does so
    // too, while 4.1 and 5.0 take the unsigned ones.
    int const version = element.IntAttribute("Version", 0);
    int const minor = element.IntAttribute("MinorVersion", 0);
    pocketjson::Value lut;
    // Read one after the other, so the first bad list is the one reported.
    if (version > 4 || (version == 4 && minor >= 1)) {
        auto const red = XmlUtil::getUIntValues("RedLUT", e);
        auto const green = XmlUtil::getUIntValues("GreenLUT", e);
        auto const blue = XmlUtil::getUIntValues("BlueLUT", e);
        lutToJson(serial, product, red, green, blue, kind, lut);
    } else {
        auto const red = XmlUtil::getIntValues("RedLUT", e);
        auto const green = XmlUtil::getIntValues("GreenLUT", e);
        auto const blue = XmlUtil::getIntValues("BlueLUT", e);
        lutToJson(serial, product, red, green, blue, kind, lut);
    }
    // When the three tables differ in length, lut is still the empty value it was created as.
    mp["lut"] = lut;

    // Without a serial the stored flag is kept; with one it is kept only if that monitor supports
    // the setting. HLGSystemGamma follows the same rule with its own query.
    bool const clippingOffered = !serial || MmCtrlSupportedHLGSystemGammaClipping(serial, product) != 0;
    tinyxml2::XMLElement const* clipping = e->FirstChildElement("HLGClipping");
    if (!clipping) clipping = e->FirstChildElement("PQHLGClipping");
    // Only the exact text "1" counts as true. With no element, the key is left out rather than set
    // to false.
    if (clippingOffered && clipping) mp["hlgClipping"] = XmlUtil::toString(elementText(clipping)) == "1";
    if (e->FirstChildElement("HLGSystemGamma") && (!serial || MmCtrlSupportedHLGSystemGamma(serial, product) != 0))
        mp["hlgSystemGamma"] = XmlUtil::getIntValue("HLGSystemGamma", e) * 0.01;

    for (char const* group : {"Hue", "Saturation", "Lightness"}) {
        pocketjson::Value values;
        for (int i = 0; i < 6; ++i)
            values[kColours[i]] = XmlUtil::getIntValue((std::string(kColourNames[i]) + group).c_str(), e) * 0.01;
        std::string key = group;
        // Lowers the first letter to get the JSON key, so "Hue" is stored under "hue".
        key[0] = static_cast<char>(key[0] - 'A' + 'a');
        mp[key] = values;
    }
    for (int i = 0; i < 3; ++i)
        mp["gain"][kColours[i]] = XmlUtil::getIntValue((std::string(kColourNames[i]) + "Gain").c_str(), e) * 0.000001;
    mp["limited109Setting"] = e->FirstChildElement("Limited109Setting") ? XmlUtil::getIntValue("Limited109Setting", e) : 0;
    if (e->FirstChildElement("PQClippingLuminance"))
        mp["pqClippingLuminance"] = XmlUtil::getIntValue("PQClippingLuminance", e);
    std::vector<int> const matrix = XmlUtil::getIntValues("EmulationMatrix", e);
    // Exactly nine entries are required, so a missing or shortened matrix rejects the whole
    // element, even though everything before it was read.
    BridgeCheckXMLError(matrix.size() == 9, "Invalid format emulation matrix data.");
    pocketjson::Value values(pocketjson::Type::Array);
    for (int v : matrix) values.push_back(pocketjson::Value(v * 0.000001));
    mp["emulationMatrix"] = values;
    result["monitorParameter"] = mp;
}

}  // namespace tw7::xml
