// The monitor information document's shared conventions: named-child readers
// with fixed error texts, "|"-separated number lists, element writers, joiners
// of multiplied numbers and the document's printed text form. Every reader
// failure is 500 "XMLError"; nothing here keeps state between calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

// Throws 500 "XMLError" with the message when the condition is false.
void BridgeCheckXMLError(bool condition, std::string const& message);

namespace tw7 {

// Pieces of the text between the separators; the empty text gives none, a
// trailing separator a last empty field.
std::vector<std::string> SplitString(std::string const& text, std::string const& separator);

}  // namespace tw7

namespace tw7::xml {

// tinyxml2's indented printer with two blanks a level instead of four.
class XMLPrinter : public tinyxml2::XMLPrinter {
public:
    XMLPrinter() : tinyxml2::XMLPrinter(nullptr, false, 0) {}

protected:
    void PrintSpace(int depth) override;
};

// The document as stored: no declaration, two-blank indentation, a line
// break after the root's end tag.
std::string printDocument(tinyxml2::XMLDocument const& document);

// The text of an element's first child that is not a comment, when that
// child is a text node; null otherwise.
char const* elementText(tinyxml2::XMLElement const* element);

// A new child `name` appended last; the text only when not empty.
tinyxml2::XMLElement* addTextElement(tinyxml2::XMLNode* parent, char const* name, std::string const& text);
// The same with the decimal text of the value (also "0").
tinyxml2::XMLElement* addIntElement(tinyxml2::XMLNode* parent, char const* name, int value);
// A deep copy of the node, made in the document, appended last to the parent.
tinyxml2::XMLNode* appendDeepCopy(tinyxml2::XMLDocument& document, tinyxml2::XMLNode* parent,
                                  tinyxml2::XMLNode const* node);

// The leading integer of the first child `name`'s text; 0 when there is no
// such child, no text or no number.
int readIntOrZero(char const* name, tinyxml2::XMLElement const* parent);

// Readers of a required first child `name`: "<name> node is not existed."
// when it is missing.
class XmlUtil {
public:
    static std::string toString(char const* text) { return text ? std::string(text) : std::string(); }
    // "Cannot query int value from <name> text." for a missing or
    // non-integer text.
    static int getIntValue(char const* name, tinyxml2::XMLElement const* parent);
    // The text, empty when the child has none.
    static std::string getStringValue(char const* name, tinyxml2::XMLElement const* parent);
    static std::vector<int> getIntValues(char const* name, tinyxml2::XMLElement const* parent);
    static std::vector<unsigned int> getUIntValues(char const* name, tinyxml2::XMLElement const* parent);

    // Writers of a new last child: the decimal text, or the text when not empty.
    static void setIntValue(tinyxml2::XMLElement* parent, std::string const& name, int value);
    static void setStringValue(tinyxml2::XMLElement* parent, std::string const& name, std::string const& text);

    // The first child `name`, or the "node is not existed." error.
    static tinyxml2::XMLElement const* requireChild(char const* name, tinyxml2::XMLElement const* parent);
};

// "|"-separated numbers; a field that is not a JSON number is "String data
// format is invalid.". Doubles are rounded half away from zero; values
// outside the type's range read as 0.
std::vector<int> ParseIntList(std::string const& text);
std::vector<unsigned int> ParseUIntList(std::string const& text);

// Decimal text through a string stream; the default when that fails.
std::string toText(int value, std::string const& defaultText);
std::string toText(unsigned int value, std::string const& defaultText);

// Each element as a number times the factor, rounded half away from zero,
// joined by "|": as the low 32 bits of the 64-bit result printed unsigned, or
// as a signed 32-bit number. An empty array gives the empty text.
std::string joinRoundedUnsigned(pocketjson::Value const& values, double factor);
std::string joinRoundedSigned(pocketjson::Value const& values, double factor);
std::string joinRounded(pocketjson::Value const& values, double factor);

// Rounded half away from zero to 64 bits; not-a-number and values beyond the
// 64-bit range give 0.
int64_t roundToInt64(double value);

// "HLGSystemGamma" with the object's "hlgSystemGamma" times 100 when that is
// a number, else "0".
void writeHlgSystemGamma(pocketjson::Value const& object, tinyxml2::XMLNode* parent);

// Version attributes, in the order every versioned element carries them.
void setVersion(tinyxml2::XMLElement* element, int version, int minorVersion);

}  // namespace tw7::xml

namespace tw7::json {

// The request's "isSelfStandardCalibrationEnable" in boolean sense.
bool isSelfStandardCalibrationEnable(pocketjson::Value const& request);

}  // namespace tw7::json
