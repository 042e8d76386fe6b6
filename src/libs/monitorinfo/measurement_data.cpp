/*
 * Converts measured patches between XML and entries, lenient when reading and strict when writing:
 * one readable list keeps an entry, but only lists of exact length are written back.
 */
#include "monitorinfo/measurement_data.h"

namespace tw {

bool MeasurementData::fromXML(XMLElement const& element) {
    // The virtual name lets subclasses share this code; the local string keeps the c_str() pointer
    // valid during the call.
    std::string const name = elementName();
    if (!beginRead(element, name.c_str())) return false;
    readEntries(element, "Measurements", [](XMLElement const& m, MeasurementDataObject& entry) {
        bool any = m.getChildText("RGB", entry.rgb, kListSeparator).isValid();
        // The getter stands left of || so that it runs even when any is already true; swapped,
        // short-circuiting would leave this list unread.
        any = m.getChildText("CMYK", entry.cmyk, kListSeparator).isValid() || any;
        any = m.getChildText("XYZ", entry.xyz, kListSeparator).isValid() || any;
        any = m.getChildText("CIELAB", entry.cielab, kListSeparator).isValid() || any;
        any = m.getChildText("PQR", entry.pqr, kListSeparator).isValid() || any;
        return any;
    });
    return true;
}

XMLElement MeasurementData::toXML(XMLNode const& parent) const {
    std::string const name = elementName();
    XMLElement const element = beginWrite(parent, name.c_str());
    for (MeasurementDataObject const& entry : entries) {
        bool const rgb = entry.rgb.size() == 3, cmyk = entry.cmyk.size() == 4, xyz = entry.xyz.size() == 3,
                   lab = entry.cielab.size() == 3, pqr = entry.pqr.size() == 3;
        // An entry holding only a two-value RGB survives reading but is skipped here, before an
        // empty "Measurements" is created.
        if (!(rgb || cmyk || xyz || lab || pqr)) continue;
        XMLElement const m = element.addChildElement("Measurements");
        if (rgb) m.addChildElement("RGB", entry.rgb, kListSeparator);
        if (cmyk) m.addChildElement("CMYK", entry.cmyk, kListSeparator);
        if (xyz) m.addChildElement("XYZ", entry.xyz, kListSeparator);
        if (lab) m.addChildElement("CIELAB", entry.cielab, kListSeparator);
        if (pqr) m.addChildElement("PQR", entry.pqr, kListSeparator);
    }
    return element;
}

}  // namespace tw
