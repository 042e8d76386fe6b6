#include "monitorinfo/candela_map.h"

namespace tw {

namespace {

void readPart(XMLElement const& map, char const* name, CandelaMap::Part& part) {
    XMLElement const element = map.firstChildElement(name);
    element.getChildText("Values", part.values, kListSeparator);
    element.getChildText("UpdatedAt", part.updatedAt);
    part.present = !part.values.empty();
}

void writePart(XMLElement const& map, char const* name, CandelaMap::Part const& part) {
    XMLElement const element = map.addChildElement(name);
    if (!part.present) return;
    element.addChildElement("Values", part.values, kListSeparator);
    element.addChildElement("UpdatedAt", part.updatedAt);
}

}  // namespace

bool CandelaMap::fromXML(XMLElement const& element) {
    if (!beginRead(element, "CandelaMap")) return false;
    readPart(element, "Uniformity", uniformity);
    readPart(element, "Brightness", brightness);
    return true;
}

XMLElement CandelaMap::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "CandelaMap");
    writePart(element, "Uniformity", uniformity);
    writePart(element, "Brightness", brightness);
    return element;
}

}  // namespace tw
