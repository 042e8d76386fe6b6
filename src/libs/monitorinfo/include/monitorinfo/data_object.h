// The base of every object of the monitor information document: a plain
// value class that knows its element, reads itself from it and writes itself
// under a parent. Reading fails only on a wrong element name (or an empty
// handle); everything else shows in the present flags. Objects are copied by
// value, nested objects and lists deeply; one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitorinfo/xml.h"

struct colour;  // the colour-science library's record

namespace tw {

class DataObject {
public:
    virtual ~DataObject() = default;

    // Reads from the element; false, with nothing changed, when its name is
    // not the class's element name.
    virtual bool fromXML(XMLElement const& element) = 0;
    // Creates the object's element under the parent (an element, or a
    // document for a root) and returns it; empty when the parent is neither.
    virtual XMLElement toXML(XMLNode const& parent) const = 0;

    // Parses the text and reads the root element; false for a text that does
    // not parse (the object is then untouched). The object is not reset first.
    bool fromXMLString(std::string const& text);
    std::string toXMLString(bool declaration) const;

    Optional<uint32_t> version;
    Optional<uint32_t> minorVersion;
    // Whether target and parameter settings write their HLG system gamma;
    // parents hand their own flag down to the children they write (so a
    // write changes it on the children). Never in the XML.
    mutable bool writeHlgSystemGamma = false;

protected:
    DataObject(uint32_t defaultVersion, uint32_t defaultMinorVersion);
    DataObject(DataObject const&) = default;
    DataObject& operator=(DataObject const&) = default;

    // Both flags follow whether the attribute exists with a non-empty value.
    void readVersionAttributes(XMLElement const& element);
    // Always writes both numbers, present or not.
    XMLElement writeVersionAttributes(XMLElement const& element) const;

    // The first reading step: true, with the version attributes read, when
    // the element is named exactly `name`.
    bool beginRead(XMLElement const& element, char const* name);
    // The first writing steps: the element under the parent, its versions.
    XMLElement beginWrite(XMLNode const& parent, char const* name) const;
};

// An object holding a list of entries of one kind. fromXML sets loaded as
// soon as the element's name matched.
template <class T>
class DataArrayObject : public DataObject {
public:
    std::vector<T> entries;
    bool loaded = false;

protected:
    using DataObject::DataObject;

    // Replaces the entries by one fresh entry per child `entryName`, in
    // document order; `read` fills it and says whether to keep it.
    template <class Read>
    void readEntries(XMLElement const& element, char const* entryName, Read read) {
        entries.clear();
        loaded = true;
        for (XMLElement const& child : element.childElements(entryName)) {
            T entry;
            if (read(child, entry)) entries.push_back(std::move(entry));
        }
    }
};

// Appends an element named `name` under an element, or as the root of a
// document; an empty handle for any other parent.
XMLElement CreateChildElement(std::string const& name, XMLNode const& parent);

// X, Y and Z of the record times the scale, rounded half up; negative values
// and NaN give 0, values beyond the 32-bit range the largest value.
std::vector<uint32_t> ScaleXYZ(colour const& c, double scale);

// The separator of every list in the documents.
inline constexpr char const* kListSeparator = "|";

}  // namespace tw
