/*
 * Tests the shared behaviour of data objects through two concrete classes, BasicData and
 * AssetInfo, then the child-creation and colour-scaling helpers. Objects are filled with set or
 * read from short texts, then compared by flags, values and written form. The cases separate what
 * a failed read leaves alone, what a successful read clears and what is written regardless of
 * flags.
 */
#include "monitorinfo/data_object.h"

#include <pigment/pigment.h>

#include "monitorinfo/asset_info.h"
#include "monitorinfo/basic_data.h"
#include "test_support.h"

namespace {

TEST(DataObject, TextErrorsLeaveTheObjectUntouched) {
    tw::BasicData data;
    data.software.set("kept");
    EXPECT_FALSE(data.fromXMLString(""));
    EXPECT_FALSE(data.fromXMLString("<BasicData><Software>x</BasicData>"));
    EXPECT_FALSE(data.fromXMLString("<!-- only a comment -->"));
    // This text parses well, but the lower-case d misses the expected name, so neither Version 9
    // nor the child may come in.
    EXPECT_FALSE(data.fromXMLString("<Basicdata Version=\"9\"><Software>x</Software></Basicdata>"));
    EXPECT_EQ(data.software.value, "kept");
    EXPECT_TRUE(data.software.present);
    EXPECT_FALSE(data.version.present);
    EXPECT_EQ(data.version.value, 3u);
}

TEST(DataObject, MatchingRootWithoutChildrenClearsFlags) {
    tw::BasicData data;
    data.software.set("old");
    data.usageHours.set(5);
    ASSERT_TRUE(data.fromXMLString("<BasicData/>"));
    EXPECT_FALSE(data.software.present);
    EXPECT_FALSE(data.usageHours.present);
    EXPECT_EQ(data.software.value, "old");  // the value stays, only the flag follows
}

TEST(DataObject, VersionAttributes) {
    tw::AssetInfo asset;
    // The empty Version does not count as read, so the constructor's 1 is written, while the given
    // 7 replaces the default 0.
    ASSERT_TRUE(asset.fromXMLString("<AssetInfo Version=\"\" MinorVersion=\"7\"/>"));
    EXPECT_FALSE(asset.version.present);
    EXPECT_EQ(asset.version.value, 1u);
    EXPECT_TRUE(asset.minorVersion.present);
    EXPECT_EQ(mitest::written(asset), "<AssetInfo Version=\"1\" MinorVersion=\"7\"/>\n");

    // Written whatever the flags say.
    tw::AssetInfo fresh;
    EXPECT_FALSE(fresh.version.present);
    EXPECT_EQ(mitest::written(fresh), "<AssetInfo Version=\"1\" MinorVersion=\"0\"/>\n");
}

TEST(DataObject, CopiesCarryTheBaseMembers) {
    tw::AssetInfo a;
    a.version.set(4);
    a.writeHlgSystemGamma = true;
    a.assets[2].set("x");
    tw::AssetInfo b;
    // Assignment must take the nested texts by value too; changing the source afterwards shows
    // whether the target kept its own.
    b = a;
    a.assets[2].value = "changed";
    EXPECT_EQ(b.version.value, 4u);
    EXPECT_TRUE(b.version.present);
    EXPECT_TRUE(b.writeHlgSystemGamma);
    EXPECT_EQ(b.assets[2].value, "x");
}

TEST(DataObject, CreateChildElementUnderDocumentElementOrNothing) {
    tw::XMLDocument doc;
    auto root = tw::CreateChildElement("Root", doc);
    EXPECT_EQ(doc.rootElement().name(), "Root");
    auto child = tw::CreateChildElement("Child", root);
    EXPECT_EQ(root.firstChildElement("Child").name(), "Child");
    EXPECT_TRUE(child.isValid());
    EXPECT_FALSE(tw::CreateChildElement("Lost", tw::XMLElement()).isValid());

    // An object written under an empty parent writes nothing.
    tw::BasicData data;
    data.software.set("x");
    EXPECT_FALSE(data.toXML(tw::XMLElement()).isValid());
}

TEST(DataObject, ScaleXYZRoundsHalfUpInMicroUnits) {
    // Around the half, 0.1234564 scales to 123456.4 and drops to 123456, while 0.1234565 scales to
    // 123456.5 and rises to 123457. An input of 5000 would give 5000000000 and stops at the
    // largest uint32_t.
    struct Case {
        double in;
        uint32_t out;
    } const cases[] = {{-0.5, 0},           {1.0, 1000000},   {95.047, 95047000}, {0.1234564, 123456},
                       {0.1234565, 123457}, {0.0, 0},         {5000.0, 4294967295u}};
    for (auto const& c : cases) {
        colour record{};
        record.X = c.in;
        record.Y = c.in;
        record.Z = c.in;
        auto const scaled = tw::ScaleXYZ(record, 1000000);
        EXPECT_EQ(scaled, (std::vector<uint32_t>{c.out, c.out, c.out})) << c.in;
    }
    colour mixed{};
    mixed.X = 0.25;
    mixed.Y = 0.5;
    mixed.Z = -1;
    EXPECT_EQ(tw::ScaleXYZ(mixed, 1000000), (std::vector<uint32_t>{250000, 500000, 0}));
}

}  // namespace
