/*
 * Keeps a profile's measured colours and target curves in step with a ProfileData element. Two
 * tables tie Color names to list members, and both fromXML and toXML walk them, so a name, its
 * list and its place in the output are settled in one spot. A set of colours counts as present
 * once each list it needs has exactly three values; the setters fill the lists from floating-point
 * colours and mark the set present themselves. Curves go through readCurve and writeCurve, where
 * the type text decides how the content is stored.
 */
#include "monitorinfo/profile_data.h"

#include <utility>

namespace tw {

namespace {

// Lists hold whole numbers in millionths: 0.4124 becomes 412400.
constexpr double kMicro = 1000000.0;

// An empty list and one of four values both fail, so either makes its set absent.
bool holdsXYZ(std::vector<uint32_t> const& list) { return list.size() == 3; }

using List = std::vector<uint32_t> ProfileData::XYZSet::*;
// Row order is the output order. Names are compared exactly, so "red" matches no row.
constexpr std::pair<char const*, List> kMeasured[] = {
    {"Red", &ProfileData::XYZSet::red},     {"Green", &ProfileData::XYZSet::green},
    {"Blue", &ProfileData::XYZSet::blue},   {"White", &ProfileData::XYZSet::white},
    {"Black", &ProfileData::XYZSet::black},
};
// There is no black row, so an element coloured "Limited109Black" matches nothing and is ignored.
constexpr std::pair<char const*, List> kLimited[] = {
    {"Limited109Red", &ProfileData::XYZSet::red},
    {"Limited109Green", &ProfileData::XYZSet::green},
    {"Limited109Blue", &ProfileData::XYZSet::blue},
    {"Limited109White", &ProfileData::XYZSet::white},
};

// The type may be one held from before if the attribute is missing. With any type but "Formula" or
// "Lut" the element's text is not read, although the curve is still marked present.
void readCurve(XMLElement const& element, char const* name, ProfileData::TargetCurve& curve) {
    XMLElement const e = element.firstChildElement(name);
    curve.present = e.isValid();
    e.getAttribute("Type", curve.type);
    if (curve.type == "Formula")
        e.getText(curve.formula);
    else if (curve.type == "Lut")
        e.getText(curve.lut, kListSeparator);
}

// An absent curve still leaves an empty element. Reading that element back marks the curve present
// with its type unchanged, and an empty type writes the same bare element again.
void writeCurve(XMLElement const& element, char const* name, ProfileData::TargetCurve const& curve) {
    if (!curve.present) {
        element.addChildElement(name);
        return;
    }
    // Types outside these three lose their attribute and content in the output.
    if (curve.type == "Formula")
        element.addChildElement(name, curve.formula).setAttribute("Type", "Formula");
    else if (curve.type == "Lut")
        element.addChildElement(name, curve.lut, kListSeparator).setAttribute("Type", "Lut");
    else if (curve.type == "LStar")
        element.addChildElement(name).setAttribute("Type", "LStar");
    else
        element.addChildElement(name);
}

}  // namespace

void ProfileData::setMeasuredXYZ(colour const& red, colour const& green, colour const& blue, colour const& white,
                                 colour const& black) {
    measured.red = ScaleXYZ(red, kMicro);
    measured.green = ScaleXYZ(green, kMicro);
    measured.blue = ScaleXYZ(blue, kMicro);
    measured.white = ScaleXYZ(white, kMicro);
    measured.black = ScaleXYZ(black, kMicro);
    measured.present = true;
}

void ProfileData::setLimited109XYZ(colour const& red, colour const& green, colour const& blue, colour const& white) {
    limited109.red = ScaleXYZ(red, kMicro);
    limited109.green = ScaleXYZ(green, kMicro);
    limited109.blue = ScaleXYZ(blue, kMicro);
    limited109.white = ScaleXYZ(white, kMicro);
    // Limited range has no black, so nothing may linger in the list that the two sets' shared type
    // provides.
    limited109.black.clear();
    limited109.present = true;
}

bool ProfileData::fromXML(XMLElement const& element) {
    if (!beginRead(element, "ProfileData")) return false;
    element.getChildText("Description", description);

    // Elements are taken in document order, so a later one for the same colour replaces the
    // earlier list; one with empty text leaves the list as it was.
    for (XMLElement const& xyz : element.childElements("MeasuredXYZ")) {
        std::string colorName;
        xyz.getAttribute("Color", colorName);
        for (auto const& [name, list] : kMeasured)
            if (colorName == name) xyz.getText(measured.*list, kListSeparator);
        for (auto const& [name, list] : kLimited)
            if (colorName == name) xyz.getText(limited109.*list, kListSeparator);
    }
    // Judged on the lists as they now stand, not on what this document held. If four colours
    // remain from an earlier read, a new Black alone can complete the set.
    measured.present = holdsXYZ(measured.red) && holdsXYZ(measured.green) && holdsXYZ(measured.blue) &&
                       holdsXYZ(measured.white) && holdsXYZ(measured.black);
    limited109.present = holdsXYZ(limited109.red) && holdsXYZ(limited109.green) && holdsXYZ(limited109.blue) &&
                         holdsXYZ(limited109.white);

    readCurve(element, "RedTargetCurve", redTargetCurve);
    readCurve(element, "GreenTargetCurve", greenTargetCurve);
    readCurve(element, "BlueTargetCurve", blueTargetCurve);
    return true;
}

XMLElement ProfileData::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "ProfileData");
    element.addChildElement("Description", description);
    for (auto const& [name, list] : kMeasured) {
        // An incomplete set writes five empty elements, dropping even those lists that are full.
        XMLElement const xyz = measured.present ? element.addChildElement("MeasuredXYZ", measured.*list, kListSeparator)
                                                : element.addChildElement("MeasuredXYZ");
        xyz.setAttribute("Color", name);
    }
    // Limited elements have no empty form: they appear as four after the measured five, or not at
    // all.
    if (limited109.present)
        for (auto const& [name, list] : kLimited)
            element.addChildElement("MeasuredXYZ", limited109.*list, kListSeparator).setAttribute("Color", name);
    writeCurve(element, "RedTargetCurve", redTargetCurve);
    writeCurve(element, "GreenTargetCurve", greenTargetCurve);
    writeCurve(element, "BlueTargetCurve", blueTargetCurve);
    return element;
}

}  // namespace tw
