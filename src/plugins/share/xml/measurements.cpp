/*
 * Converts measured colours between JSON and XML, with one table giving channel order and scale
 * for both directions. Writing turns each patch into one text per colour space and then into child
 * elements. Reading splits those texts, checks their length, scales the integers back and adds the
 * chromaticity that the XYZ text does not carry.
 */
#include "xml/measurements.h"

#include <string>

#include "monitor/colour_json.h"
#include "pigment/pigment.h"
#include "xml/xml_util.h"

namespace tw7::xml {

namespace {

// A three-channel space leaves the fourth channel pointer null, so loops over the channels must
// stop at count.
struct Space {
    char const* name;
    char const* channels[4];
    size_t count;
    double factor;
};

// Text order of the channels and the factor between JSON and text.
Space const kSpaces[] = {
    {"RGB", {"R", "G", "B"}, 3, 255.0},
    {"CMYK", {"C", "M", "Y", "K"}, 4, 100.0},
    {"XYZ", {"X", "Y", "Z"}, 3, 1000000.0},
    {"CIELAB", {"L", "a", "b"}, 3, 1000000.0},
    {"PQR", {"P", "Q", "R"}, 3, 1000000.0},
};

// 938/1023, the limited-109 level, and the 8-bit level it is written as.
constexpr double kLimited109Level = 0.916911045943304;
constexpr int kLimited109Code = 234;

}  // namespace

pocketjson::Value measurementToXmlText(pocketjson::Value const& measurement) {
    pocketjson::Value texts;
    for (Space const& space : kSpaces) {
        // A space the measurement lacks gets no text, and writeMeasurements then adds no element
        // for it.
        if (!measurement.hasKey(space.name)) continue;
        pocketjson::Value const& colour = measurement[space.name];
        std::string text;
        for (size_t i = 0; i < space.count; ++i) {
            if (i) text += '|';
            // With the factor 100, a CMYK channel of 0.255 is scaled to about 25.5 before
            // rounding, so steps finer than 0.01 are lost in the text.
            int64_t const rounded = roundToInt64(colour[space.channels[i]].toDouble(0.0) * space.factor);
            // The casts keep the low 32 bits of the product, unlike toFixedPoint, which holds it
            // at the limit. At the factor 1000000 a channel fits up to about 2147.48.
            text += toText(static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(rounded))), "0");
        }
        texts[space.name] = text;
    }
    return texts;
}

void writeMeasurements(pocketjson::Value const& measurements, tinyxml2::XMLElement* element) {
    for (size_t i = 0; i < measurements.size(); ++i) {
        tinyxml2::XMLElement* patch = addTextElement(element, "Measurements", "");
        // A value that is no array but still reports a size has the shared null value used for
        // each of its patches.
        pocketjson::Value const& entry =
            measurements.isArray() ? measurements[static_cast<unsigned long>(i)] : pocketjson::Value::s_null();
        pocketjson::Value const texts = measurementToXmlText(entry);
        for (Space const& space : kSpaces)
            if (texts.hasKey(space.name)) addTextElement(patch, space.name, texts[space.name].toString(""));
    }
}

namespace {

void writeContainer(char const* name, pocketjson::Value const& measurements, tinyxml2::XMLElement* parent) {
    // tinyxml2 inserts a node only into the document that created it, so the parent's own document
    // makes the element.
    tinyxml2::XMLElement* container = parent->GetDocument()->NewElement(name);
    setVersion(container, 3, 0);
    parent->InsertEndChild(container);
    writeMeasurements(measurements, container);
}

// The channel values of one colour-space child, count checked.
std::vector<int> channelValues(tinyxml2::XMLElement const* child, Space const& space) {
    std::vector<int> const values = ParseIntList(XmlUtil::toString(elementText(child)));
    // The one message with its historic wording is kept as peers know it.
    char const* verb = std::string(space.name) == "PQR" ? "is note" : "is not";
    // readMeasurements indexes the result up to space.count and relies on this check. The count
    // must match exactly: CMYK needs 4 values, the others 3.
    BridgeCheckXMLError(values.size() == space.count, std::string("Measurements.") + space.name + " text " + verb +
                                                          " " + std::to_string(space.count) +
                                                          " '|' separated values.");
    return values;
}

}  // namespace

void writeMeasurementData(pocketjson::Value const& measurements, tinyxml2::XMLElement* parent) {
    writeContainer("MeasurementData", measurements, parent);
}

void writeMeasurementDataCMF(pocketjson::Value const& measurements, tinyxml2::XMLElement* parent) {
    writeContainer("MeasurementDataCMF", measurements, parent);
}

// A null first element gives an empty array; the containers' readers refuse that case before they
// call this.
pocketjson::Value readMeasurements(tinyxml2::XMLElement const* first) {
    pocketjson::Value list(pocketjson::Type::Array);
    for (tinyxml2::XMLElement const* patch = first; patch; patch = patch->NextSiblingElement("Measurements")) {
        pocketjson::Value entry;
        for (Space const& space : kSpaces) {
            tinyxml2::XMLElement const* child = patch->FirstChildElement(space.name);
            if (!child) continue;
            std::vector<int> const values = channelValues(child, space);
            pocketjson::Value colour;
            for (size_t i = 0; i < space.count; ++i) {
                // The division serves RGB and CMYK. The micro-unit spaces replace it with a
                // product by 0.000001, the same arithmetic as xyzFromMicroText, since the two
                // forms can differ in the last bits.
                double value = values[i] / space.factor;
                // The limited-109 level times 255 is about 233.81 and is written as 234, yet 234 /
                // 255 would read back as about 0.9176. Code 234 therefore maps to the exact level,
                // also when another value near it was written.
                if (space.factor == 255.0 && values[i] == kLimited109Code) value = kLimited109Level;
                else if (space.factor == 1000000.0) value = values[i] * 0.000001;
                colour[space.channels[i]] = value;
            }
            if (std::string(space.name) == "XYZ") tw7::json::completeXYZ(colour);
            entry[space.name] = colour;
        }
        // A patch without any known colour child still adds an entry, so list positions match the
        // order of the elements.
        list.push_back(entry);
    }
    return list;
}

namespace {

void readContainer(tinyxml2::XMLElement const* container, char const* member, pocketjson::Value& result) {
    tinyxml2::XMLElement const* first = container ? container->FirstChildElement("Measurements") : nullptr;
    // A missing container and one without patches fail with the same message, so callers with
    // optional data must test for the container first.
    BridgeCheckXMLError(first != nullptr, "Measurements node is not existed.");
    result[member] = readMeasurements(first);
}

}  // namespace

void readMeasurementData(tinyxml2::XMLElement const* container, pocketjson::Value& result) {
    readContainer(container, "measurementData", result);
}

void readMeasurementDataCMF(tinyxml2::XMLElement const* container, pocketjson::Value& result) {
    readContainer(container, "measurementDataCMF", result);
}

}  // namespace tw7::xml

namespace tw7::json {

// For example, "950470|1000000|1088830" gives X 0.95047, Y 1 and Z 1.08883; their sum is 3.0393,
// so x is about 0.3127 and y about 0.3290.
pocketjson::Value xyzFromMicroText(std::string const& text, std::string const& name) {
    std::vector<int> const values = tw7::xml::ParseIntList(text);
    // Further values are ignored here, whereas a patch's XYZ text must hold exactly three.
    BridgeCheckXMLError(values.size() >= 3, name + " text is not 3 '|' separated values.");
    pocketjson::Value xyz;
    xyz["X"] = values[0] * 0.000001;
    xyz["Y"] = values[1] * 0.000001;
    xyz["Z"] = values[2] * 0.000001;
    completeXYZ(xyz);
    return xyz;
}

void completeXYZ(pocketjson::Value& xyz) {
    bool const hasX = xyz.hasKey("X"), hasY = xyz.hasKey("Y"), hasZ = xyz.hasKey("Z");
    bool const hasx = xyz.hasKey("x"), hasy = xyz.hasKey("y");
    colour const record = tw7::monitor::colorFromJson(xyz);
    // Both conversions need Y, so without it the object stays as it is.
    if (!hasY) return;
    colour out = record;
    // X and Z take precedence: when all five members are present, x and y are computed again and
    // overwritten.
    if (hasX && hasZ) {
        // Zero light has no chromaticity: the library stores 0, 0.
        Colour_XYZ2xy(&out, record);
        xyz["x"] = out.x;
        xyz["y"] = out.y;
    } else if (hasx && hasy) {
        // The reverse way: Y 1 with x 0.3127 and y 0.3290 gives X of about 0.9505 and Z of about
        // 1.0891.
        Colour_Yxy2XZ(&out, record);
        xyz["X"] = out.X;
        xyz["Z"] = out.Z;
    }
}

}  // namespace tw7::json
