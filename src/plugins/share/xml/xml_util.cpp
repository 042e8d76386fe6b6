/*
 * Reads and writes the small parts of a tinyxml2 document, including number lists held as text
 * between bars. A required read takes the element from requireChild, its text from elementText and
 * then converts it; what cannot be read leaves as an exception from BridgeCheckXMLError. List
 * reads go on through SplitString and parseList, while the joiners run the other way, from a JSON
 * array through roundToInt64 to 32-bit decimal text. Element writers append at the end of the
 * parent, so the order of calls is the order of elements in the printed text.
 */
#include "xml/xml_util.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "bridge/bridge_result.h"
#include "xml/fixed_point.h"

void BridgeCheckXMLError(bool condition, std::string const& message) {
    if (!condition) throw BridgeResultError(BridgeStatusInternalError, "XMLError", message);
}

namespace tw7 {

std::vector<std::string> SplitString(std::string const& text, std::string const& separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    // An empty separator would be found at the same place again and again without moving start, so
    // the whole text is returned as one piece before the loop.
    if (separator.empty()) return {text};
    size_t start = 0;
    for (;;) {
        size_t const found = text.find(separator, start);
        if (found == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        // After a trailing separator start equals the text's size; find then reports nothing and
        // substr gives the empty last field, so "a|" yields "a" and "".
        start = found + separator.size();
    }
}

}  // namespace tw7

namespace tw7::xml {

// Overrides the hook the base printer calls to indent, so the rest of its layout stays as it is.
void XMLPrinter::PrintSpace(int depth) {
    for (int i = 0; i < depth; ++i) Print("  ");
}

std::string printDocument(tinyxml2::XMLDocument const& document) {
    XMLPrinter printer;
    document.Print(&printer);
    return std::string(printer.CStr());
}

char const* elementText(tinyxml2::XMLElement const* element) {
    if (!element) return nullptr;
    for (tinyxml2::XMLNode const* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (child->ToComment()) continue;
        // The first child that is not a comment decides: when it is an element the answer is null,
        // even if a text follows it.
        return child->ToText() ? child->Value() : nullptr;
    }
    return nullptr;
}

tinyxml2::XMLElement* addTextElement(tinyxml2::XMLNode* parent, char const* name, std::string const& text) {
    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement(name);
    // Without a text node the element prints in its closed form, such as <Empty/>, and elementText
    // later gives null for it.
    if (!text.empty()) element->SetText(text.c_str());
    parent->InsertEndChild(element);
    return element;
}

tinyxml2::XMLElement* addIntElement(tinyxml2::XMLNode* parent, char const* name, int value) {
    return addTextElement(parent, name, std::to_string(value));
}

tinyxml2::XMLNode* appendDeepCopy(tinyxml2::XMLDocument& document, tinyxml2::XMLNode* parent,
                                  tinyxml2::XMLNode const* node) {
    // tinyxml2 links only nodes made by the parent's own document, so the parent has to belong to
    // the document given here; the source node may come from another one.
    tinyxml2::XMLNode* copy = node->DeepClone(&document);
    return parent->InsertEndChild(copy);
}

int readIntOrZero(char const* name, tinyxml2::XMLElement const* parent) {
    char const* text = elementText(parent ? parent->FirstChildElement(name) : nullptr);
    if (!text) return 0;
    std::istringstream in(text);
    int value = 0;
    // Extraction skips leading blanks and stops at the first character that cannot belong to the
    // number, so " 2" reads as 2 and "7x" as 7. A number too large for int fails and gives 0.
    if (!(in >> value)) return 0;
    return value;
}

tinyxml2::XMLElement const* XmlUtil::requireChild(char const* name, tinyxml2::XMLElement const* parent) {
    // A null parent counts as a missing child, so the caller gets the named error instead of a
    // null access.
    tinyxml2::XMLElement const* child = parent ? parent->FirstChildElement(name) : nullptr;
    BridgeCheckXMLError(child != nullptr, std::string(name) + " node is not existed.");
    return child;
}

void XmlUtil::setIntValue(tinyxml2::XMLElement* parent, std::string const& name, int value) {
    addIntElement(parent, name.c_str(), value);
}

void XmlUtil::setStringValue(tinyxml2::XMLElement* parent, std::string const& name, std::string const& text) {
    addTextElement(parent, name.c_str(), text);
}

int XmlUtil::getIntValue(char const* name, tinyxml2::XMLElement const* parent) {
    char const* text = elementText(requireChild(name, parent));
    int value = 0;
    // The text is tested for null before ToInt gets it. A missing child has already thrown its own
    // message in requireChild.
    BridgeCheckXMLError(text && tinyxml2::XMLUtil::ToInt(text, &value),
                        std::string("Cannot query int value from ") + name + " text.");
    return value;
}

std::string XmlUtil::getStringValue(char const* name, tinyxml2::XMLElement const* parent) {
    return toString(elementText(requireChild(name, parent)));
}

std::vector<int> XmlUtil::getIntValues(char const* name, tinyxml2::XMLElement const* parent) {
    return ParseIntList(getStringValue(name, parent));
}

std::vector<unsigned int> XmlUtil::getUIntValues(char const* name, tinyxml2::XMLElement const* parent) {
    return ParseUIntList(getStringValue(name, parent));
}

namespace {

// Each field as a JSON number: an integer kept whole, a double rounded.
template <typename T>
std::vector<T> parseList(std::string const& text) {
    std::vector<T> out;
    // Empty text has no fields and gives an empty list without an error, but an empty field, as in
    // "1||2", is refused.
    for (std::string const& field : SplitString(text, "|")) {
        pocketjson::Value const number = pocketjson::parse(field, pocketjson::ParseOption());
        BridgeCheckXMLError(number.isInt() || number.isDouble(), "String data format is invalid.");
        constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double high = static_cast<double>(std::numeric_limits<T>::max());
        // Stays 0 when the number does not fit T: 3000000000 read as int gives 0, as does -1 read
        // as unsigned int.
        T value = 0;
        if (number.isInt()) {
            long long const whole = number.toInt64(0);
            if (whole >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                whole <= static_cast<long long>(std::numeric_limits<T>::max()))
                value = static_cast<T>(whole);
        } else {
            double const rounded = std::round(number.toDouble(0.0));
            // The range is tested on the double first, because converting one that does not fit
            // the integer type is undefined.
            if (rounded >= low && rounded <= high) value = static_cast<T>(rounded);
        }
        out.push_back(value);
    }
    return out;
}

template <typename T>
std::string streamText(T value, std::string const& defaultText) {
    std::ostringstream out;
    if (!(out << value)) return defaultText;
    return out.str();
}

}  // namespace

std::vector<int> ParseIntList(std::string const& text) { return parseList<int>(text); }
std::vector<unsigned int> ParseUIntList(std::string const& text) { return parseList<unsigned int>(text); }

std::string toText(int value, std::string const& defaultText) { return streamText(value, defaultText); }
std::string toText(unsigned int value, std::string const& defaultText) { return streamText(value, defaultText); }

int64_t roundToInt64(double value) {
    // The test below is written negated so that not-a-number, which fails both comparisons, also
    // ends in 0.
    double const rounded = std::round(value);
    // 2^63 itself is already out of range.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) return 0;
    return static_cast<int64_t>(rounded);
}

namespace {

template <typename Format>
std::string joinRoundedWith(pocketjson::Value const& values, double factor, Format format) {
    std::string out;
    if (!values.isArray()) return out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += '|';
        // The factor is applied before rounding: 1.25 with 1000000 gives 1250000, where rounding
        // first would lose the fraction.
        out += format(roundToInt64(values[static_cast<unsigned long>(i)].toDouble(0.0) * factor));
    }
    return out;
}

}  // namespace

std::string joinRoundedUnsigned(pocketjson::Value const& values, double factor) {
    // Unsigned conversion keeps the value modulo 2^32: -1000000 becomes 4294967296 - 1000000 =
    // 4293967296.
    return joinRoundedWith(values, factor,
                           [](int64_t v) { return std::to_string(static_cast<uint32_t>(static_cast<uint64_t>(v))); });
}

std::string joinRoundedSigned(pocketjson::Value const& values, double factor) {
    // The low 32 bits are read as a signed number, so 2147483648 comes out as -2147483648.
    return joinRoundedWith(values, factor,
                           [](int64_t v) { return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(v))); });
}

std::string joinRounded(pocketjson::Value const& values, double factor) { return joinRoundedSigned(values, factor); }

void writeHlgSystemGamma(pocketjson::Value const& object, tinyxml2::XMLNode* parent) {
    pocketjson::Value const& gamma = object["hlgSystemGamma"];
    int value = 0;
    // Only a JSON number is taken; the text "1.2" leaves the value at 0, and the element is
    // written either way.
    if (gamma.isNumber()) value = toFixedPoint(gamma.toDouble(0.0), 100.0);
    addIntElement(parent, "HLGSystemGamma", value);
}

void setVersion(tinyxml2::XMLElement* element, int version, int minorVersion) {
    element->SetAttribute("Version", version);
    element->SetAttribute("MinorVersion", minorVersion);
}

}  // namespace tw7::xml

namespace tw7::json {

bool isSelfStandardCalibrationEnable(pocketjson::Value const& request) {
    // The text "true" counts as true; "yes", 0.0 and a null request give false.
    return request["isSelfStandardCalibrationEnable"].toBool(false);
}

}  // namespace tw7::json
