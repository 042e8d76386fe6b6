/*
 * Loads one ParameterSetting element into an object and writes the object back. fromXML takes the
 * four groups in turn, and the type text of each one steers which of its children are looked at.
 * toXML branches on the same texts with narrower conditions, so a value can be read and still be
 * left out of the output. The groups' present flags record what a read found and play no part in
 * writing. Input order does not matter because children are fetched by name; output order is that
 * of the calls in toXML.
 */
#include "monitorinfo/parameter_setting.h"

namespace tw {

namespace {

// A group's element: its type from "Type" when the attribute exists, its
// present flag from whether the element exists.
XMLElement readGroup(XMLElement const& owner, char const* name, std::string& type, bool& present) {
    XMLElement const element = owner.firstChildElement(name);
    // A type held from before survives a missing attribute and then steers the reads in fromXML.
    element.getAttribute("Type", type);
    present = element.isValid();
    return element;
}

XMLElement writeGroup(XMLElement const& owner, char const* name, std::string const& type) {
    // Returns the new element so that toXML can hang children on it; an empty type still yields
    // the attribute, as in Type="".
    return owner.addChildElement(name).setAttribute("Type", type);
}

}  // namespace

bool ParameterSetting::fromXML(XMLElement const& element) {
    if (!beginRead(element, "ParameterSetting")) return false;

    XMLElement const b = readGroup(element, "Brightness", brightness.type, brightness.present);
    // Other types, "Max" for example, load a value here that toXML does not write back.
    if (brightness.type != "SyncSignal") b.getChildText("Value", brightness.value);

    XMLElement const w = readGroup(element, "WhitePoint", whitePoint.type, whitePoint.present);
    if (whitePoint.type == "Temperature") {
        w.getChildText("Temperature", whitePoint.temperature);
    } else if (whitePoint.type == "Fixed") {
        w.getChildText("Fixed", whitePoint.fixed);
        if (whitePoint.fixed == "User") {
            w.getChildText("RGain", whitePoint.rGain);
            w.getChildText("GGain", whitePoint.gGain);
            w.getChildText("BGain", whitePoint.bGain);
        }
    }

    XMLElement const g = readGroup(element, "Gamma", gamma.type, gamma.present);
    // Looser than toXML: type "Fixed" with a Value of 7 stores 7, but the output carries just the
    // Fixed text.
    if (gamma.type != "SyncSignal") {
        g.getChildText("Value", gamma.value);
        g.getChildText("Fixed", gamma.fixed);
        g.getChildText("PQHLGClipping", gamma.pqHlgClipping);
        g.getChildText("HLGSystemGamma", gamma.hlgSystemGamma);
    }

    XMLElement const m = readGroup(element, "Gamut", gamut.type, gamut.present);
    if (gamut.type != "SyncSignal") m.getChildText("Fixed", gamut.fixed);
    // Clipping stands outside the type check, so a "SyncSignal" gamut still takes it.
    m.getChildText("Clipping", gamut.clipping);

    element.getChildText("Limited109Setting", limited109Setting);
    element.getChildText("CustomContrastRatio", customContrastRatio);
    ReadAdvancedSettings(element, advancedSettings);
    return true;
}

XMLElement ParameterSetting::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "ParameterSetting");

    XMLElement const b = writeGroup(element, "Brightness", brightness.type);
    if (brightness.type == "Candela" || brightness.type == "Percent") b.addChildElement("Value", brightness.value);

    XMLElement const w = writeGroup(element, "WhitePoint", whitePoint.type);
    if (whitePoint.type == "Temperature") {
        w.addChildElement("Temperature", whitePoint.temperature);
    } else if (whitePoint.type == "Fixed") {
        w.addChildElement("Fixed", whitePoint.fixed);
        if (whitePoint.fixed == "User") {
            w.addChildElement("RGain", whitePoint.rGain);
            w.addChildElement("GGain", whitePoint.gGain);
            w.addChildElement("BGain", whitePoint.bGain);
        }
    }

    XMLElement const g = writeGroup(element, "Gamma", gamma.type);
    if (gamma.type == "Value") {
        g.addChildElement("Value", gamma.value);
    } else if (gamma.type == "Fixed") {
        g.addChildElement("Fixed", gamma.fixed);
        // A fixed curve such as "2.2" gets no clipping element, even if one was read.
        if (gamma.fixed == "HLG" || gamma.fixed == "PQ") g.addChildElement("PQHLGClipping", gamma.pqHlgClipping);
    }
    // Depends on the object's flag alone, whatever the type, and comes last inside Gamma.
    if (writeHlgSystemGamma) g.addChildElement("HLGSystemGamma", gamma.hlgSystemGamma);

    XMLElement const m = writeGroup(element, "Gamut", gamut.type);
    if (gamut.type == "Fixed") m.addChildElement("Fixed", gamut.fixed);
    m.addChildElement("Clipping", gamut.clipping);

    element.addChildElement("CustomContrastRatio", customContrastRatio);
    // The group goes between the contrast ratio and the limited setting, an order the table test
    // pins down.
    if (advancedSettings.present) WriteAdvancedSettings(element, advancedSettings);
    element.addChildElement("Limited109Setting", limited109Setting);
    return element;
}

}  // namespace tw
