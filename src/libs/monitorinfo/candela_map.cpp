/*
 * Stores two lists of values, each with its update time, as XML parts under one root. A part
 * counts as present only if it has values, and both part elements are written even when empty.
 */
#include "monitorinfo/candela_map.h"

namespace tw {

namespace {

void readEntry(XMLElement const& map, char const* name, CandelaMap::Entry& entry) {
    XMLElement const element = map.firstChildElement(name);
    element.getChildText("Values", entry.values, kListSeparator);
    element.getChildText("UpdatedAt", entry.updatedAt);
    // Decided by the values alone: a part with just an UpdatedAt is absent, though the time stays
    // in memory.
    entry.present = !entry.values.empty();
}

void writeEntry(XMLElement const& map, char const* name, CandelaMap::Entry const& entry) {
    XMLElement const element = map.addChildElement(name);
    // Returning here leaves the empty element in place and drops a time that has no values.
    if (!entry.present) return;
    element.addChildElement("Values", entry.values, kListSeparator);
    element.addChildElement("UpdatedAt", entry.updatedAt);
}

}  // namespace

bool CandelaMap::fromXML(XMLElement const& element) {
    if (!beginRead(element, "CandelaMap")) return false;
    readEntry(element, "Uniformity", uniformity);
    readEntry(element, "Brightness", brightness);
    return true;
}

XMLElement CandelaMap::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "CandelaMap");
    writeEntry(element, "Uniformity", uniformity);
    writeEntry(element, "Brightness", brightness);
    return element;
}

}  // namespace tw
