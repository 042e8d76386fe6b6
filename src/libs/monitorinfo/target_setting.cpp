/*
 * Translates a display target between XML and groups of members. Reading takes the children it
 * finds and sets a presence flag for each group; writing uses the flags to choose groups and the
 * type texts to choose children within them. More can therefore be read than is written back. A
 * lookup through a missing element finds nothing and leaves plain numbers and texts as they were,
 * so fromXML goes through all groups without checking that they exist.
 */
#include "monitorinfo/target_setting.h"

namespace tw {

namespace {

// The Type attribute alone decides presence. The Standard text is stored even without it, so a
// group can hold a value and still count as absent.
bool readTypeAndStandard(XMLElement const& element, TargetSetting::TypeAndStandard& group) {
    group.present = element.getAttribute("Type", group.type).isValid();
    element.getChildText("Standard", group.standard);
    return group.present;
}

void writeTypeAndStandard(XMLElement const& parent, char const* name, TargetSetting::TypeAndStandard const& group) {
    if (!group.present) return;
    XMLElement const element = parent.addChildElement(name);
    element.setAttribute("Type", group.type);
    // For this type the child is written even when the text is empty; any other type gets the
    // attribute alone.
    if (group.type == "Standard") element.addChildElement("Standard", group.standard);
}

// Every child that exists is read, whatever the channel's type says.
bool readChannel(XMLElement const& gamma, char const* name, TargetSetting::GammaChannel& channel) {
    XMLElement const element = gamma.firstChildElement(name);
    element.getAttribute("Type", channel.type);
    element.getChildText("Formula", channel.formula);
    element.getChildText("Standard", channel.standard);
    element.getChildText("Lut", channel.lut, kListSeparator);
    element.getChildText("Lut24", channel.lut24, kListSeparator);
    element.getChildText("Lut32", channel.lut32, kListSeparator);
    // The element's existence is enough here, with or without a Type, unlike the groups whose flag
    // comes from the attribute.
    return element.isValid();
}

// Writes the channel even if it was never read, then with an empty Type. At most one child
// follows, the one named by the type; types such as PQ or HLG get none.
void writeChannel(XMLElement const& gamma, char const* name, TargetSetting::GammaChannel const& channel) {
    XMLElement const element = gamma.addChildElement(name);
    element.setAttribute("Type", channel.type);
    if (channel.type == "Formula")
        element.addChildElement("Formula", channel.formula);
    else if (channel.type == "Standard")
        element.addChildElement("Standard", channel.standard);
    else if (channel.type == "Lut")
        element.addChildElement("Lut", channel.lut, kListSeparator);
    else if (channel.type == "Lut24")
        element.addChildElement("Lut24", channel.lut24, kListSeparator);
    else if (channel.type == "Lut32")
        element.addChildElement("Lut32", channel.lut32, kListSeparator);
}

// The types whose child is a list; for the red channel they also allow the imported file name to
// be written.
bool isLutType(std::string const& type) { return type == "Lut" || type == "Lut24" || type == "Lut32"; }

void readCoordinate(XMLElement const& gamut, char const* name, uint32_t& x, uint32_t& y) {
    XMLElement const element = gamut.firstChildElement(name);
    element.getChildText("x", x);
    element.getChildText("y", y);
}

void writeCoordinate(XMLElement const& gamut, char const* name, uint32_t x, uint32_t y) {
    XMLElement const element = gamut.addChildElement(name);
    // Fixed text, as readCoordinate does not look at the attribute.
    element.setAttribute("Type", "Coordinate");
    element.addChildElement("x", x);
    element.addChildElement("y", y);
}

}  // namespace

bool TargetSetting::fromXML(XMLElement const& element) {
    // Leaves before any member is touched, so a wrong element name keeps the object as it was.
    if (!beginRead(element, "TargetSetting")) return false;
    element.getChildText("TintwiseVersion", tintwiseVersion);
    element.getChildText("Claritone", claritone);

    XMLElement const brightnessElement = element.firstChildElement("Brightness");
    brightness.present = brightnessElement.getAttribute("Type", brightness.type).isValid();
    brightnessElement.getChildText("Value", brightness.value);

    XMLElement const black = element.firstChildElement("BlackLevel");
    blackLevel.present = black.getAttribute("Type", blackLevel.type).isValid();
    // The type has to be read first because it decides where Value goes: "1|2|3" under XYZ fills
    // the list, while "300" under another type is read as a single number.
    if (blackLevel.type == "XYZ")
        black.getChildText("Value", blackLevel.xyz, kListSeparator);
    else
        black.getChildText("Value", blackLevel.value);

    XMLElement const white = element.firstChildElement("WhitePoint");
    whitePoint.present = white.getAttribute("Type", whitePoint.type).isValid();
    white.getChildText("Temperature", whitePoint.temperature);
    white.getChildText("x", whitePoint.x);
    white.getChildText("y", whitePoint.y);

    readTypeAndStandard(element.firstChildElement("WhitePointV7"), whitePointV7);

    XMLElement const gammaElement = element.firstChildElement("Gamma");
    // The three results are stored before they are combined. Calling readChannel inside the ||
    // expression would stop at the first channel found and leave the others unread.
    bool const red = readChannel(gammaElement, "Red", gamma.red);
    bool const green = readChannel(gammaElement, "Green", gamma.green);
    bool const blue = readChannel(gammaElement, "Blue", gamma.blue);
    gamma.present = red || green || blue;
    gammaElement.getChildText("PQHLGClipping", gamma.pqHlgClipping);
    gammaElement.getChildText("HLGSystemGamma", gamma.hlgSystemGamma);
    // The chained lookup needs no check: without ImportedLutFile the inner search finds nothing.
    gammaElement.firstChildElement("ImportedLutFile").getChildText("FileName", gamma.importedLutFileName);

    readTypeAndStandard(element.firstChildElement("GammaV7"), gammaV7);

    XMLElement const gamutElement = element.firstChildElement("Gamut");
    // Gamut has no Type attribute of its own, so the element's existence is its flag.
    gamut.present = gamutElement.isValid();
    readCoordinate(gamutElement, "Red", gamut.redX, gamut.redY);
    readCoordinate(gamutElement, "Green", gamut.greenX, gamut.greenY);
    readCoordinate(gamutElement, "Blue", gamut.blueX, gamut.blueY);
    gamutElement.getChildText("ProfileName", gamut.profileName);
    gamutElement.firstChildElement("GamutClipping").getChildText("Value", gamut.gamutClipping);

    readTypeAndStandard(element.firstChildElement("GamutV7"), gamutV7);

    XMLElement const grayBalance = element.firstChildElement("GrayBalance");
    // Kept apart from the type so that an empty GrayBalance element can be written back. The type
    // itself is a child element here, not an attribute.
    grayBalanceElement = grayBalance.isValid();
    grayBalance.getChildText("Type", grayBalanceType);
    element.getChildText("CreationType", creationType);
    ReadAdvancedSettings(element, advancedSettings);
    element.getChildText("OptimizeForLimited109", optimizeForLimited109);
    return true;
}

XMLElement TargetSetting::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "TargetSetting");
    element.addChildElement("TintwiseVersion", tintwiseVersion);
    element.addChildElement("Claritone", claritone);

    if (brightness.present) {
        XMLElement const e = element.addChildElement("Brightness");
        e.setAttribute("Type", brightness.type);
        if (brightness.type == "Value") e.addChildElement("Value", brightness.value);
    }
    if (blackLevel.present) {
        XMLElement const e = element.addChildElement("BlackLevel");
        e.setAttribute("Type", blackLevel.type);
        // Stricter than reading: a type such as "Native" with Value 7 has the 7 stored, but writes
        // only the attribute.
        if (blackLevel.type == "Value")
            e.addChildElement("Value", blackLevel.value);
        else if (blackLevel.type == "XYZ")
            e.addChildElement("Value", blackLevel.xyz, kListSeparator);
    }
    if (whitePoint.present) {
        XMLElement const e = element.addChildElement("WhitePoint");
        e.setAttribute("Type", whitePoint.type);
        if (whitePoint.type == "Temperature") {
            e.addChildElement("Temperature", whitePoint.temperature);
        } else if (whitePoint.type == "Coordinate") {
            e.addChildElement("x", whitePoint.x);
            e.addChildElement("y", whitePoint.y);
        }
    }
    writeTypeAndStandard(element, "WhitePointV7", whitePointV7);

    if (gamma.present) {
        XMLElement const e = element.addChildElement("Gamma");
        // All three channels are written once gamma is present. If just Blue was read into a new
        // object, Red and Green appear with an empty Type.
        writeChannel(e, "Red", gamma.red);
        writeChannel(e, "Green", gamma.green);
        writeChannel(e, "Blue", gamma.blue);
        // Only the red channel decides the curve-wide children.
        if (gamma.red.type == "PQ" || gamma.red.type == "HLG") e.addChildElement("PQHLGClipping", gamma.pqHlgClipping);
        // The flag is set by the owner of the object; fromXML stores the value but does not touch
        // the flag.
        if (writeHlgSystemGamma) e.addChildElement("HLGSystemGamma", gamma.hlgSystemGamma);
        // Both conditions are needed: a file name read next to a red PQ channel stays in the
        // object and out of the text.
        if (!gamma.importedLutFileName.empty() && isLutType(gamma.red.type))
            e.addChildElement("ImportedLutFile").addChildElement("FileName", gamma.importedLutFileName);
    }
    writeTypeAndStandard(element, "GammaV7", gammaV7);

    if (gamut.present) {
        XMLElement const e = element.addChildElement("Gamut");
        // Zero counts as not set, and one zero among the six drops all three primaries. With green
        // y at 0, even complete red and blue pairs are left out.
        if (gamut.redX && gamut.redY && gamut.greenX && gamut.greenY && gamut.blueX && gamut.blueY) {
            writeCoordinate(e, "Red", gamut.redX, gamut.redY);
            writeCoordinate(e, "Green", gamut.greenX, gamut.greenY);
            writeCoordinate(e, "Blue", gamut.blueX, gamut.blueY);
        }
        if (!gamut.profileName.empty()) e.addChildElement("ProfileName", gamut.profileName);
        // Written for any present gamut, so an empty Gamut element comes back with a clipping
        // Value of 0.
        e.addChildElement("GamutClipping").addChildElement("Value", gamut.gamutClipping);
    }
    writeTypeAndStandard(element, "GamutV7", gamutV7);

    // Either condition is enough: a type set in code needs no earlier element, and an earlier
    // element needs no type.
    if (grayBalanceType.present || grayBalanceElement) {
        XMLElement const e = element.addChildElement("GrayBalance");
        if (grayBalanceType.present) e.addChildElement("Type", grayBalanceType.value);
    }
    element.addChildElement("CreationType", creationType);
    // The guard matters because an element that was empty when read counts as present and is
    // written again.
    if (advancedSettings.present) WriteAdvancedSettings(element, advancedSettings);
    element.addChildElement("OptimizeForLimited109", optimizeForLimited109);
    return element;
}

}  // namespace tw
