/*
 * Checks the reading and writing of an AdvancedSettings block by parsing a small document,
 * inspecting the struct and comparing the text written from it. Comparing whole output strings
 * pins element order, indentation and the filling up of partial groups, not just the values. The
 * separate tests cover a reused or pre-filled block and the spelling of names; the table runs
 * further inputs, each into a fresh block.
 */
#include "monitorinfo/advanced_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Wraps the given children in a root element and keeps the parsed document for as long as the test
// uses elements from it. The check in the constructor is a non-fatal one because googletest's
// fatal assertions cannot be used in a constructor.
struct Owner {
    explicit Owner(std::string const& children) {
        EXPECT_TRUE(doc.parse("<Owner>" + children + "</Owner>"));
    }
    tw::XMLDocument doc;
};

// Tests block.present itself because the writer does not: an absent block leaves a bare Owner
// element, a present but empty one still gives <AdvancedSettings/>.
std::string rewritten(tw::AdvancedSettings const& block) {
    tw::XMLDocument out;
    auto owner = out.addChildElement("Owner");
    if (block.present) tw::WriteAdvancedSettings(owner, block);
    return mitest::printChecked(out);
}

TEST(AdvancedSettings, EmptyBlockIsPresent) {
    Owner owner("<AdvancedSettings/>");
    tw::AdvancedSettings block;
    EXPECT_TRUE(tw::ReadAdvancedSettings(owner.doc.rootElement(), block));
    EXPECT_FALSE(block.hue.present);
    EXPECT_FALSE(block.blackLevel.present);
    EXPECT_EQ(rewritten(block), "<Owner>\n    <AdvancedSettings/>\n</Owner>\n");

    // The same block is read again, now from an owner without the element: the true left by the
    // first read must not survive.
    Owner none("<Other/>");
    EXPECT_FALSE(tw::ReadAdvancedSettings(none.doc.rootElement(), block));
}

TEST(AdvancedSettings, PartialGroupsAreWrittenWhole) {
    // One number per group is given: green for the black level, magenta for lightness. The hue
    // group has only an empty red, which does not count as a number, so that group stays absent.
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
    // Red 2 comes from the struct, green -4 from the document and blue 0 from the struct's
    // default. The lightness group is filled up the same way around its single 9, and sixColors
    // holds no hue element.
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

// Element names are matched by case: the block is found, yet Hue and BlackLevel inside it are not
// taken for hue and blackLevel.
TEST(AdvancedSettings, NamesAreLowerCamelCase) {
    Owner owner("<AdvancedSettings><Hue>3</Hue><BlackLevel><red>1</red></BlackLevel></AdvancedSettings>");
    tw::AdvancedSettings block;
    ASSERT_TRUE(tw::ReadAdvancedSettings(owner.doc.rootElement(), block));
    EXPECT_FALSE(block.hue.present);
    EXPECT_FALSE(block.blackLevel.present);
}

}  // namespace

namespace {

TEST(AdvancedSettings, ReadAndWriteTable) {
    // One row of the table; `check` looks at the struct after the read, `output` at what the
    // struct gives when written.
    struct Case {
        char const* name;
        std::string input;  // children of the owner
        std::function<void(tw::AdvancedSettings const&)> check;
        std::string output;  // the owner as written back
    };
    // The children passed in carry their own indentation and final newline. The row without a
    // block spells out <Owner/> instead, since an element with no children is written in the short
    // form.
    auto owner = [](std::string const& children) { return "<Owner>\n" + children + "</Owner>\n"; };
    std::vector<Case> const cases = {
        {"no block", "<Other/>", [](auto const& b) { EXPECT_FALSE(b.present); }, "<Owner/>\n"},
        {"single values, empty texts absent",
         "<AdvancedSettings><hue>-3</hue><saturation></saturation></AdvancedSettings>",
         [](auto const& b) {
             // Hue is present through its text; saturation has an element but an empty text, so it
             // is absent and not written.
             EXPECT_TRUE(b.hue.present);
             EXPECT_EQ(b.hue.value, -3);
             EXPECT_FALSE(b.saturation.present);
         },
         owner("    <AdvancedSettings>\n        <hue>-3</hue>\n    </AdvancedSettings>\n")},
        {"black level from one primary",
         "<AdvancedSettings><blackLevel><blue>-2147483648</blue></blackLevel></AdvancedSettings>",
         [](auto const& b) {
             // Blue alone makes the group present, and the output then shows red and green as 0.
             EXPECT_TRUE(b.blackLevel.present);
             // The lowest 32-bit int is built by subtraction, as 2147483648 does not fit an int
             // and negating it would give a wider type.
             EXPECT_EQ(b.blackLevel.blue, -2147483647 - 1);
         },
         owner("    <AdvancedSettings>\n        <blackLevel>\n            <red>0</red>\n            <green>0</green>\n"
               "            <blue>-2147483648</blue>\n        </blackLevel>\n    </AdvancedSettings>\n")},
        {"black level of empty texts is absent",
         "<AdvancedSettings><blackLevel><red></red><green/></blackLevel></AdvancedSettings>",
         [](auto const& b) { EXPECT_FALSE(b.blackLevel.present); }, owner("    <AdvancedSettings/>\n")},
        {"saturation group alone",
         "<AdvancedSettings><sixColors><saturation><yellow>4</yellow><cyan>-1</cyan></saturation>"
         "<hue><red></red></hue></sixColors></AdvancedSettings>",
         [](auto const& b) {
             // Yellow precedes cyan in the input, but the output follows the writer's fixed order,
             // with cyan before yellow and zeros for the four colours not given.
             EXPECT_TRUE(b.sixColorSaturation.present);
             EXPECT_FALSE(b.sixColorHue.present);
             EXPECT_FALSE(b.sixColorLightness.present);
             EXPECT_EQ(b.sixColorSaturation.cyan, -1);
         },
         owner("    <AdvancedSettings>\n        <sixColors>\n            <saturation>\n"
               "                <red>0</red>\n                <green>0</green>\n                <blue>0</blue>\n"
               "                <cyan>-1</cyan>\n                <magenta>0</magenta>\n"
               "                <yellow>4</yellow>\n            </saturation>\n        </sixColors>\n"
               "    </AdvancedSettings>\n")},
        {"six-colour groups outside sixColors are not read",
         "<AdvancedSettings><hue><red>1</red></hue><lightness><red>1</red></lightness></AdvancedSettings>",
         [](auto const& b) {
             // Directly under the block, hue means the single number. Here it has a child element
             // but no text of its own, so it is absent, and the red inside it is not picked up for
             // the six-colour hue.
             EXPECT_FALSE(b.hue.present);
             EXPECT_FALSE(b.sixColorLightness.present);
         },
         owner("    <AdvancedSettings/>\n")},
        {"upper-case names are other elements",
         "<AdvancedSettings><Saturation>1</Saturation><SixColors><hue><red>1</red></hue></SixColors>"
         "</AdvancedSettings><advancedSettings><hue>1</hue></advancedSettings>",
         [](auto const& b) {
             // The block is present through its correctly spelled element alone. The hue in the
             // lower-case advancedSettings sibling is not read either, as the empty block in the
             // output shows.
             EXPECT_TRUE(b.present);
             EXPECT_FALSE(b.saturation.present);
             EXPECT_FALSE(b.sixColorHue.present);
         },
         owner("    <AdvancedSettings/>\n")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Document and block are made anew for each row, so no value or flag carries over from the
        // row before.
        Owner parsed(c.input);
        tw::AdvancedSettings block;
        EXPECT_EQ(tw::ReadAdvancedSettings(parsed.doc.rootElement(), block), block.present);
        c.check(block);
        EXPECT_EQ(rewritten(block), c.output);
    }
}

}  // namespace
