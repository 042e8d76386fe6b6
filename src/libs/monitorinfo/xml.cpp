/*
 * Wraps tinyxml2 nodes in small handles and converts between element text and strings, integers,
 * booleans and separated lists. A read goes from a handle through asElement to the element's text,
 * and from there to ToInt, ToUInt or SplitString; when it finds nothing usable it returns an empty
 * handle and leaves the caller's variable as it was, so defaults survive. A write goes the other
 * way, through ToString and join into the string form of addChildElement. The nodes belong to the
 * tinyxml2 document, so a handle must not be used after that document is gone.
 */
#include "monitorinfo/xml.h"

#include <tinyxml2.h>

#include <cstdint>
#include <limits>
#include <type_traits>

namespace tw {

namespace {

// Null for an empty handle and also for a node of another kind, such as the document itself, so
// callers need a single test.
tinyxml2::XMLElement* asElement(tinyxml2::XMLNode* node) { return node ? node->ToElement() : nullptr; }

// The first child that is not a comment, when it is text.
char const* elementText(tinyxml2::XMLElement const* element) {
    for (auto const* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (child->ToComment()) continue;
        auto const* text = child->ToText();
        // An element in first place ends the search: for <A><B>inner</B>after</A> the result is
        // null, and "after" is not considered.
        return text ? text->Value() : nullptr;
    }
    return nullptr;
}

// Text that a number getter may convert: present and not empty.
bool numberText(tinyxml2::XMLNode* node, std::string& out) {
    auto* element = asElement(node);
    if (!element) return false;
    char const* text = elementText(element);
    // A built element can hold an empty text node; for a number that counts the same as having no
    // text.
    if (!text || !*text) return false;
    out = text;
    return true;
}

template <class T, class Convert>
XMLElement listText(tinyxml2::XMLNode* node, std::vector<T>& out, std::string const& separator, Convert convert) {
    std::string text;
    if (!numberText(node, text)) return XMLElement();
    // Cleared only after the text is known to be there, so a failed read keeps the old list. Empty
    // fields are then dropped ("10|20||30|" gives 10, 20, 30), while a field without digits, such
    // as "x", still adds a 0.
    out.clear();
    for (auto const& field : SplitString(text, separator))
        if (!field.empty()) out.push_back(convert(field));
    return XMLElement(node);
}

template <class T>
std::string join(std::vector<T> const& values, std::string const& separator) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Separators go between values only, so an empty vector gives an empty string and {1, 2,
        // 3} gives "1|2|3".
        if (i) text += separator;
        text += ToString(values[i]);
    }
    return text;
}

// The formatted decimal extraction of a classic-locale text stream, without
// building a stream for every number (LUTs hold thousands): leading blanks
// skipped, an optional sign, the digits that follow, the rest ignored; no
// digits give 0. A signed result beyond the range gives the nearest limit; an
// unsigned one gives the largest value, and a minus sign wraps it.
template <class T>
T extract(std::string const& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    // One sign at most is consumed. In "+-1" the second sign stops the digit loop at once, and the
    // result is 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    using Magnitude = std::uint64_t;
    // Beyond this the result is a limit whatever digits follow.
    constexpr Magnitude kCap = Magnitude{1} << 33;
    Magnitude magnitude = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        // The last step that still grows starts below 2^33 and so ends below 10 * 2^33, which 64
        // bits hold easily; a text of any length cannot overflow. The cap lies above the 32-bit
        // limits, so a capped value still compares as too large.
        if (magnitude < kCap) magnitude = magnitude * 10 + static_cast<Magnitude>(text[i] - '0');
    }
    if (!digits) return 0;
    if constexpr (std::is_signed_v<T>) {
        if (negative) {
            // 2^31 is the magnitude of the lowest value, so "-2147483648" and everything below it
            // take the limit. Smaller magnitudes are negated in 64 bits, where that cannot
            // overflow.
            Magnitude const limit = Magnitude{1} << 31;
            return magnitude >= limit ? std::numeric_limits<T>::min() : static_cast<T>(-static_cast<std::int64_t>(magnitude));
        }
        return magnitude > static_cast<Magnitude>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                                  : static_cast<T>(magnitude);
    } else {
        // Tested before the sign is applied: "-4294967296" gives 4294967295 instead of wrapping to
        // 0.
        if (magnitude > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
        T const value = static_cast<T>(magnitude);
        // Unsigned subtraction wraps modulo 2^32, so "-1" gives 4294967295 and "-4294967295" gives
        // 1.
        return negative ? static_cast<T>(0u - value) : value;
    }
}

}  // namespace

// A document node fails this test as an empty handle does. The getters return a handle, so this is
// also how a caller learns whether a read succeeded.
bool XMLNode::isValid() const { return node_ != nullptr && node_->ToElement() != nullptr; }

std::string XMLNode::name() const {
    auto* element = asElement(node_);
    return element ? std::string(element->Name()) : std::string();
}

// A missing child gives an empty handle, on which further calls fail quietly, so lookups can be
// chained without a check at each step.
XMLElement XMLNode::firstChildElement(std::string const& name) const {
    auto* element = asElement(node_);
    return XMLElement(element ? element->FirstChildElement(name.c_str()) : nullptr);
}

std::vector<XMLElement> XMLNode::childElements(std::string const& name) const {
    std::vector<XMLElement> children;
    auto* element = asElement(node_);
    if (!element) return children;
    for (auto* child = element->FirstChildElement(name.c_str()); child; child = child->NextSiblingElement(name.c_str()))
        children.emplace_back(child);
    return children;
}

XMLElement XMLNode::getText(std::string& out) const {
    auto* element = asElement(node_);
    if (!element) return XMLElement();
    // Succeeds for an element without text too, but then leaves out alone; the number getters
    // report failure in that case.
    if (char const* text = elementText(element)) out = text;
    return XMLElement(node_);
}

XMLElement XMLNode::getText(int32_t& out) const {
    std::string text;
    if (!numberText(node_, text)) return XMLElement();
    // Text without digits is still a successful read and stores 0.
    out = ToInt(text);
    return XMLElement(node_);
}

XMLElement XMLNode::getText(uint32_t& out) const {
    std::string text;
    if (!numberText(node_, text)) return XMLElement();
    out = ToUInt(text);
    return XMLElement(node_);
}

XMLElement XMLNode::getText(bool& out) const {
    std::string text;
    if (!numberText(node_, text)) return XMLElement();
    // Just these two spellings are true. Other text, such as "True" or "1", stores false and still
    // counts as read.
    out = text == "true" || text == "TRUE";
    return XMLElement(node_);
}

XMLElement XMLNode::getText(std::vector<int32_t>& out, std::string const& separator) const {
    return listText(node_, out, separator, ToInt);
}

XMLElement XMLNode::getText(std::vector<uint32_t>& out, std::string const& separator) const {
    return listText(node_, out, separator, ToUInt);
}

XMLElement XMLNode::getChildText(std::string const& name, std::string& out) const {
    return firstChildElement(name).getText(out);
}
XMLElement XMLNode::getChildText(std::string const& name, int32_t& out) const {
    return firstChildElement(name).getText(out);
}
XMLElement XMLNode::getChildText(std::string const& name, uint32_t& out) const {
    return firstChildElement(name).getText(out);
}
XMLElement XMLNode::getChildText(std::string const& name, bool& out) const {
    return firstChildElement(name).getText(out);
}
XMLElement XMLNode::getChildText(std::string const& name, std::vector<int32_t>& out,
                                 std::string const& separator) const {
    return firstChildElement(name).getText(out, separator);
}
XMLElement XMLNode::getChildText(std::string const& name, std::vector<uint32_t>& out,
                                 std::string const& separator) const {
    return firstChildElement(name).getText(out, separator);
}

XMLElement XMLNode::getAttribute(std::string const& name, std::string& out) const {
    auto* element = asElement(node_);
    char const* value = element ? element->Attribute(name.c_str()) : nullptr;
    if (!value) return XMLElement();
    out = value;
    return XMLElement(node_);
}

XMLElement XMLNode::getAttribute(std::string const& name, uint32_t& out) const {
    auto* element = asElement(node_);
    char const* value = element ? element->Attribute(name.c_str()) : nullptr;
    // An empty attribute is no number, although the string getter above accepts it and stores an
    // empty string.
    if (!value || !*value) return XMLElement();
    out = ToUInt(value);
    return XMLElement(node_);
}

XMLElement XMLNode::setAttribute(std::string const& name, std::string const& value) const {
    // An existing attribute gets the new value and keeps its place in the order. The handle is
    // returned so that calls can be chained.
    if (auto* element = asElement(node_)) element->SetAttribute(name.c_str(), value.c_str());
    return XMLElement(node_);
}

XMLElement XMLNode::addChildElement(std::string const& name) const {
    auto* element = asElement(node_);
    if (!element) return XMLElement();
    return XMLElement(element->InsertNewChildElement(name.c_str()));
}

XMLElement XMLNode::addChildElement(std::string const& name, std::string const& text) const {
    XMLElement child = addChildElement(name);
    // Setting an empty text still creates a text node, so the element prints as <A></A> and not as
    // <A/>.
    if (auto* element = asElement(child.node())) element->SetText(text.c_str());
    return child;
}

// Without this overload a string literal would pick the bool one, because pointer to bool is a
// built-in conversion and ranks above building a std::string.
XMLElement XMLNode::addChildElement(std::string const& name, char const* text) const {
    return addChildElement(name, std::string(text ? text : ""));
}
XMLElement XMLNode::addChildElement(std::string const& name, int32_t value) const {
    return addChildElement(name, ToString(value));
}
XMLElement XMLNode::addChildElement(std::string const& name, uint32_t value) const {
    return addChildElement(name, ToString(value));
}
XMLElement XMLNode::addChildElement(std::string const& name, bool value) const {
    return addChildElement(name, std::string(value ? "true" : "false"));
}
XMLElement XMLNode::addChildElement(std::string const& name, std::vector<int32_t> const& values,
                                    std::string const& separator) const {
    return addChildElement(name, join(values, separator));
}
XMLElement XMLNode::addChildElement(std::string const& name, std::vector<uint32_t> const& values,
                                    std::string const& separator) const {
    return addChildElement(name, join(values, separator));
}

// Entities are decoded, and blanks inside text are kept, so "  a b  " reads back unchanged. The
// destructor deletes this document.
XMLDocument::XMLDocument() : XMLNode(new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE)) {}

// The caller keeps ownership, and the document must outlive this object and the handles taken from
// it.
XMLDocument::XMLDocument(tinyxml2::XMLDocument* borrowed) : XMLNode(borrowed), borrowed_(true) {}

XMLDocument::~XMLDocument() {
    if (!borrowed_) delete document();
}

tinyxml2::XMLDocument* XMLDocument::document() const { return node_ ? node_->ToDocument() : nullptr; }

bool XMLDocument::parse(std::string const& text) const {
    auto* doc = document();
    if (!doc) return false;
    // Parsing a new text discards the previous tree, so handles taken from it must not be used
    // afterwards.
    return doc->Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
}

XMLElement XMLDocument::rootElement() const {
    auto* doc = document();
    return XMLElement(doc ? doc->FirstChildElement() : nullptr);
}

// The document node is not an element, so the base class version would fail on it; this one
// appends at the top level.
XMLElement XMLDocument::addChildElement(std::string const& name) const {
    auto* doc = document();
    if (!doc) return XMLElement();
    return XMLElement(doc->InsertEndChild(doc->NewElement(name.c_str())));
}

std::string XMLDocument::toString(bool declaration) const {
    auto* doc = document();
    if (!doc) return std::string();
    tinyxml2::XMLPrinter printer(nullptr, false);
    if (declaration) printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"");
    // Top-level nodes one by one: a byte-order mark or a declaration that
    // came with a parsed text is not printed again.
    for (auto const* child = doc->FirstChild(); child; child = child->NextSibling()) {
        if (child->ToDeclaration()) continue;
        child->Accept(&printer);
    }
    // The printer's size counts the terminating zero, which is taken off here; the test keeps a
    // size of 0 from wrapping.
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

std::vector<std::string> SplitString(std::string const& text, std::string const& separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at the start position each time, and the loop below would
    // never advance.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    // The rest after the last separator is always added, even when empty, so n separators give n +
    // 1 pieces: "1||2|" gives "1", "", "2", "".
    pieces.push_back(text.substr(start));
    return pieces;
}

int32_t ToInt(std::string const& text) { return extract<int32_t>(text); }
uint32_t ToUInt(std::string const& text) { return extract<uint32_t>(text); }
std::string ToString(int32_t value) { return std::to_string(value); }
std::string ToString(uint32_t value) { return std::to_string(value); }

}  // namespace tw
