#include "monitorinfo/advanced_settings.h"

#include <gtest/gtest.h>

namespace {

struct Owner {
    explicit Owner(std::string const& children) {
        EXPECT_TRUE(doc.parse("<Owner>" + children + "</Owner>"));
    }
    tw::XMLDocument doc;
};

std::string rewritten(tw::AdvancedSettings const& block) {
    tw::XMLDocument out;
    auto owner = out.addChildElement("Owner");
    if (block.present) tw::WriteAdvancedSettings(owner, block);
    return out.toString(false);
}

TEST(AdvancedSettings, EmptyBlockIsPresent) {
    Owner owner("<AdvancedSettings/>");
    tw::AdvancedSettings block;
    EXPECT_TRUE(tw::ReadAdvancedSettings(owner.doc.rootElement(), block));
    EXPECT_FALSE(block.hue.present);
    EXPECT_FALSE(block.blackLevel.present);
    EXPECT_EQ(rewritten(block), "<Owner>\n    <AdvancedSettings/>\n</Owner>\n");

    Owner none("<Other/>");
    EXPECT_FALSE(tw::ReadAdvancedSettings(none.doc.rootElement(), block));
}

TEST(AdvancedSettings, PartialGroupsAreWrittenWhole) {
    Owner owner(
        "<AdvancedSettings><saturation>-12</saturation><blackLevel><green>-4</green></blackLevel>"
        "<sixColors><lightness><magenta>9</magenta></lightness><hue><red></red></hue></sixColors>"
        "</AdvancedSettings>");
    tw::AdvancedSettings block;
    block.blackLevel.red = 2;  // kept: the document has no red
    ASSERT_TRUE(tw::ReadAdvancedSettings(owner.doc.rootElement(), block));
    EXPECT_EQ(block.saturation.value, -12);
    EXPECT_TRUE(block.blackLevel.present);
    EXPECT_FALSE(block.sixColorHue.present);
    EXPECT_TRUE(block.sixColorLightness.present);
    EXPECT_EQ(rewritten(block),
              "<Owner>\n"
              "    <AdvancedSettings>\n"
              "        <saturation>-12</saturation>\n"
              "        <blackLevel>\n"
              "            <red>2</red>\n"
              "            <green>-4</green>\n"
              "            <blue>0</blue>\n"
              "        </blackLevel>\n"
              "        <sixColors>\n"
              "            <lightness>\n"
              "                <red>0</red>\n"
              "                <green>0</green>\n"
              "                <blue>0</blue>\n"
              "                <cyan>0</cyan>\n"
              "                <magenta>9</magenta>\n"
              "                <yellow>0</yellow>\n"
              "            </lightness>\n"
              "        </sixColors>\n"
              "    </AdvancedSettings>\n"
              "</Owner>\n");
}

TEST(AdvancedSettings, NamesAreLowerCamelCase) {
    Owner owner("<AdvancedSettings><Hue>3</Hue><BlackLevel><red>1</red></BlackLevel></AdvancedSettings>");
    tw::AdvancedSettings block;
    ASSERT_TRUE(tw::ReadAdvancedSettings(owner.doc.rootElement(), block));
    EXPECT_FALSE(block.hue.present);
    EXPECT_FALSE(block.blackLevel.present);
}

}  // namespace
