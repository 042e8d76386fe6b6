/*
 * Carries the text and version handling shared by the classes derived from DataObject, with a
 * helper that scales colours to integers. Parsing a text leads to the derived fromXML, which calls
 * beginRead before it reads children. Writing goes through toXML, which calls beginWrite to create
 * the named element and stamp its versions.
 */
#include "monitorinfo/data_object.h"

#include <pigment/pigment.h>
#include <tinyxml2.h>

#include <cmath>
#include <limits>

namespace tw {

DataObject::DataObject(uint32_t defaultVersion, uint32_t defaultMinorVersion) {
    version.value = defaultVersion;
    minorVersion.value = defaultMinorVersion;
}

bool DataObject::fromXMLString(std::string const& text) {
    XMLDocument document;
    if (!document.parse(text)) return false;
    return fromXML(document.rootElement());
}

std::string DataObject::toXMLString(bool declaration) const {
    XMLDocument document;
    toXML(document);
    return document.toString(declaration);
}

// An empty or absent attribute clears the flag only; the value, such as a constructor default,
// stays and is what gets written.
void DataObject::readVersionAttributes(XMLElement const& element) {
    version.present = element.getAttribute("Version", version.value).isValid();
    minorVersion.present = element.getAttribute("MinorVersion", minorVersion.value).isValid();
}

XMLElement DataObject::writeVersionAttributes(XMLElement const& element) const {
    element.setAttribute("Version", ToString(version.value));
    element.setAttribute("MinorVersion", ToString(minorVersion.value));
    return element;
}

// The name is tested before the attributes are read, so a rejected element leaves the versions as
// they were.
bool DataObject::beginRead(XMLElement const& element, char const* name) {
    if (!element.isValid() || element.name() != name) return false;
    readVersionAttributes(element);
    return true;
}

XMLElement DataObject::beginWrite(XMLNode const& parent, char const* name) const {
    return writeVersionAttributes(CreateChildElement(name, parent));
}

XMLElement CreateChildElement(std::string const& name, XMLNode const& parent) {
    if (parent.node() && parent.node()->ToDocument()) {
        XMLDocument borrowed(parent.node()->ToDocument());
        return borrowed.addChildElement(name);
    }
    return parent.addChildElement(name);
}

// Adding a half before the cast rounds to the nearest integer: 0.25 at scale 1000000 gives 250000.
std::vector<uint32_t> ScaleXYZ(colour const& c, double scale) {
    auto scaled = [scale](double value) -> uint32_t {
        if (!(value >= 0)) return 0;  // negative (and NaN) light is none
        double const micro = value * scale + 0.5;
        if (!(micro >= 0)) return 0;  // an odd scale: never an undefined cast
        // The bound is tested before the cast, since converting a double beyond the range of
        // uint32_t is undefined.
        if (micro >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
            return std::numeric_limits<uint32_t>::max();
        return static_cast<uint32_t>(micro);
    };
    return {scaled(c.X), scaled(c.Y), scaled(c.Z)};
}

}  // namespace tw
