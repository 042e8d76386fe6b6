// Handles over tinyxml2 nodes for every XML text of the network agent, and
// the text helpers they convert with. A handle owns nothing (a document
// handle owns its document unless it was made as borrowed) and never throws:
// every lookup, getter and adder returns an element handle, valid when it
// holds an element, empty otherwise, and that validity is the whole success
// report. Handles live no longer than their document; one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLNode;
}  // namespace tinyxml2

namespace tw {

// A value with a present flag. Unlike std::optional the value survives while
// the flag is clear: a reader that finds nothing clears the flag and leaves
// the last value in place.
template <class T>
struct Optional {
    T value{};
    bool present = false;

    void set(T v) {
        value = std::move(v);
        present = true;
    }
    bool operator==(Optional const&) const = default;
};

class XMLElement;

class XMLNode {
public:
    XMLNode() = default;
    explicit XMLNode(tinyxml2::XMLNode* node) : node_(node) {}
    virtual ~XMLNode() = default;

    tinyxml2::XMLNode* node() const { return node_; }
    bool isValid() const;  // holds an element
    explicit operator bool() const { return isValid(); }

    std::string name() const;
    XMLElement firstChildElement(std::string const& name) const;
    std::vector<XMLElement> childElements(std::string const& name) const;

    // The element's text: its first child that is not a comment, when that
    // child is text. Outputs change only on success; number getters need a
    // non-empty text, the text getter only an element.
    XMLElement getText(std::string& out) const;
    XMLElement getText(int32_t& out) const;
    XMLElement getText(uint32_t& out) const;
    XMLElement getText(bool& out) const;  // "true" or "TRUE" is true
    XMLElement getText(std::vector<int32_t>& out, std::string const& separator) const;
    XMLElement getText(std::vector<uint32_t>& out, std::string const& separator) const;

    XMLElement getChildText(std::string const& name, std::string& out) const;
    XMLElement getChildText(std::string const& name, int32_t& out) const;
    XMLElement getChildText(std::string const& name, uint32_t& out) const;
    XMLElement getChildText(std::string const& name, bool& out) const;
    XMLElement getChildText(std::string const& name, std::vector<int32_t>& out, std::string const& separator) const;
    XMLElement getChildText(std::string const& name, std::vector<uint32_t>& out, std::string const& separator) const;
    // The present flag becomes whether the matching getter succeeded.
    template <class T>
    XMLElement getChildText(std::string const& name, Optional<T>& out) const;

    XMLElement getAttribute(std::string const& name, std::string& out) const;
    XMLElement getAttribute(std::string const& name, uint32_t& out) const;  // needs a non-empty value
    XMLElement setAttribute(std::string const& name, std::string const& value) const;

    XMLElement addChildElement(std::string const& name) const;
    XMLElement addChildElement(std::string const& name, std::string const& text) const;
    XMLElement addChildElement(std::string const& name, char const* text) const;
    XMLElement addChildElement(std::string const& name, int32_t value) const;
    XMLElement addChildElement(std::string const& name, uint32_t value) const;
    XMLElement addChildElement(std::string const& name, bool value) const;
    XMLElement addChildElement(std::string const& name, std::vector<int32_t> const& values,
                               std::string const& separator) const;
    XMLElement addChildElement(std::string const& name, std::vector<uint32_t> const& values,
                               std::string const& separator) const;
    // Adds nothing and returns an empty handle when the optional is absent.
    template <class T>
    XMLElement addChildElement(std::string const& name, Optional<T> const& value) const;

protected:
    tinyxml2::XMLNode* node_ = nullptr;
};

class XMLElement : public XMLNode {
public:
    using XMLNode::XMLNode;
};

// A document: new and owned, or borrowed over one owned elsewhere.
class XMLDocument : public XMLNode {
public:
    XMLDocument();
    explicit XMLDocument(tinyxml2::XMLDocument* borrowed);
    ~XMLDocument() override;
    XMLDocument(XMLDocument const&) = delete;
    XMLDocument& operator=(XMLDocument const&) = delete;

    tinyxml2::XMLDocument* document() const;
    // tinyxml2's parse; false for anything it does not accept, an empty text
    // included.
    bool parse(std::string const& text) const;
    // The first top-level element; empty when there is none.
    XMLElement rootElement() const;
    // Appends an element at document level; empty when this addresses no
    // document.
    XMLElement addChildElement(std::string const& name) const;
    // Indented print, optionally after the standard declaration; empty when
    // this addresses no document.
    std::string toString(bool declaration) const;

private:
    bool borrowed_ = false;
};

// Pieces between separators, empty ones kept: "1||2|" gives 1, "", 2, "".
std::vector<std::string> SplitString(std::string const& text, std::string const& separator);
// Decimal stream extraction: leading blanks skipped, trailing rest ignored,
// 0 without a number, clamped to the range; ToUInt wraps a minus sign.
int32_t ToInt(std::string const& text);
uint32_t ToUInt(std::string const& text);
std::string ToString(int32_t value);
std::string ToString(uint32_t value);

template <class T>
XMLElement XMLNode::getChildText(std::string const& name, Optional<T>& out) const {
    XMLElement result = getChildText(name, out.value);
    out.present = result.isValid();
    return result;
}

template <class T>
XMLElement XMLNode::addChildElement(std::string const& name, Optional<T> const& value) const {
    if (!value.present) return XMLElement();
    return addChildElement(name, value.value);
}

}  // namespace tw
