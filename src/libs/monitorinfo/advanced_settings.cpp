/*
 * Moves a block of display settings between its XML element and the struct, in both directions.
 * Each group, black level or six-colour, takes its presence from whether the read found a number
 * in it, and the writer consults those flags. So a group without numbers vanishes when a document
 * is read and written back, while a partial one comes back with all its members. The block's own
 * flag is left to the writer's caller.
 */
#include "monitorinfo/advanced_settings.h"

#include "read_helpers.h"

namespace tw {

// One colour with a number is enough to make the group present. Colours the document lacks keep
// the values `group` already had; only the flag is decided anew by each read.
bool ReadSixColors(XMLElement const& parent, std::string const& name, SixColorValues& group) {
    XMLElement const element = parent.firstChildElement(name);
    group.present = readAnyInt(element, {{"red", &group.red},
                                         {"green", &group.green},
                                         {"blue", &group.blue},
                                         {"cyan", &group.cyan},
                                         {"magenta", &group.magenta},
                                         {"yellow", &group.yellow}});
    return group.present;
}

// Writes all six without looking at group.present, so callers test it first.
XMLElement WriteSixColors(XMLElement const& parent, std::string const& name, SixColorValues const& group) {
    XMLElement const element = parent.addChildElement(name);
    element.addChildElement("red", group.red);
    element.addChildElement("green", group.green);
    element.addChildElement("blue", group.blue);
    element.addChildElement("cyan", group.cyan);
    element.addChildElement("magenta", group.magenta);
    element.addChildElement("yellow", group.yellow);
    return element;
}

bool ReadAdvancedSettings(XMLElement const& owner, AdvancedSettings& block) {
    XMLElement const element = owner.firstChildElement("AdvancedSettings");
    block.present = element.isValid();
    // A missing block causes no early return: the lookups run on an invalid element, find nothing
    // and turn the group flags off.
    element.getChildText("hue", block.hue);
    element.getChildText("saturation", block.saturation);
    XMLElement const black = element.firstChildElement("blackLevel");
    block.blackLevel.present = readAnyInt(
        black, {{"red", &block.blackLevel.red}, {"green", &block.blackLevel.green}, {"blue", &block.blackLevel.blue}});
    XMLElement const six = element.firstChildElement("sixColors");
    ReadSixColors(six, "hue", block.sixColorHue);
    ReadSixColors(six, "saturation", block.sixColorSaturation);
    ReadSixColors(six, "lightness", block.sixColorLightness);
    return block.present;
}

XMLElement WriteAdvancedSettings(XMLElement const& owner, AdvancedSettings const& block) {
    XMLElement const element = owner.addChildElement("AdvancedSettings");
    element.addChildElement("hue", block.hue);
    element.addChildElement("saturation", block.saturation);
    if (block.blackLevel.present) {
        XMLElement const black = element.addChildElement("blackLevel");
        black.addChildElement("red", block.blackLevel.red);
        black.addChildElement("green", block.blackLevel.green);
        black.addChildElement("blue", block.blackLevel.blue);
    }
    // The wrapper is made only when a group will go into it, so no empty sixColors element is
    // written.
    if (block.sixColorHue.present || block.sixColorSaturation.present || block.sixColorLightness.present) {
        XMLElement const six = element.addChildElement("sixColors");
        if (block.sixColorHue.present) WriteSixColors(six, "hue", block.sixColorHue);
        if (block.sixColorSaturation.present) WriteSixColors(six, "saturation", block.sixColorSaturation);
        if (block.sixColorLightness.present) WriteSixColors(six, "lightness", block.sixColorLightness);
    }
    return element;
}

}  // namespace tw
