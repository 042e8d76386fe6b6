/*
 * Checks that numbered asset elements land in the right slots and are written back in slot order,
 * whatever order they were read in. It also covers names outside the range, empty and repeated
 * elements, and escaped characters.
 */
#include "monitorinfo/asset_info.h"

#include "test_support.h"

namespace {

TEST(AssetInfo, OnlyThePresentAssetsInOrder) {
    tw::AssetInfo info;
    ASSERT_TRUE(info.fromXMLString(
        "<AssetInfo><Asset7>g</Asset7><Asset9>x</Asset9><Asset3>c</Asset3><Asset5/></AssetInfo>"));
    // Slots are one below the element numbers: 2, 4 and 6 stand for Asset3, Asset5 and Asset7. The
    // empty Asset5 counts as present, and Asset9 has no slot.
    EXPECT_TRUE(info.assets[2].present && info.assets[4].present && info.assets[6].present);
    EXPECT_FALSE(info.assets[0].present || info.assets[7].present);
    EXPECT_EQ(mitest::written(info),
              "<AssetInfo Version=\"1\" MinorVersion=\"0\">\n"
              "    <Asset3>c</Asset3>\n"
              "    <Asset5></Asset5>\n"
              "    <Asset7>g</Asset7>\n"
              "</AssetInfo>\n");
}

}  // namespace

namespace {

TEST(AssetInfo, ReadAndWriteTable) {
    using A = tw::AssetInfo;
    std::vector<mitest::Case<A>> const cases = {
        {"nothing", "<Asset0>x</Asset0><Asset10>y</Asset10><asset1>z</asset1>",
         [](A const& a) {
             // Numbers just outside 1 to 8 and a lower-case spelling fill no slot.
             for (auto const& asset : a.assets) EXPECT_FALSE(asset.present);
         },
         ""},
        {"all eight in order, characters escaped",
         "<Asset8>h</Asset8><Asset7>g</Asset7><Asset6>f</Asset6><Asset5>e</Asset5><Asset4>d</Asset4>"
         "<Asset3>c</Asset3><Asset2>&quot;b&quot; &amp; 'b'</Asset2><Asset1>&lt;a&gt;</Asset1>",
         [](A const& a) {
             // Entities are decoded on reading. On writing, < > and & are escaped again while
             // quotes stay plain, so the text of Asset2 differs from its input.
             EXPECT_EQ(a.assets[0].value, "<a>");
             EXPECT_EQ(a.assets[1].value, "\"b\" & 'b'");
         },
         "    <Asset1>&lt;a&gt;</Asset1>\n    <Asset2>\"b\" &amp; 'b'</Asset2>\n    <Asset3>c</Asset3>\n"
         "    <Asset4>d</Asset4>\n    <Asset5>e</Asset5>\n    <Asset6>f</Asset6>\n    <Asset7>g</Asset7>\n"
         "    <Asset8>h</Asset8>\n"},
        {"the first of two elements of one name", "<Asset1>first</Asset1><Asset1>second</Asset1>",
         [](A const& a) { EXPECT_EQ(a.assets[0].value, "first"); }, "    <Asset1>first</Asset1>\n"},
    };
    mitest::runCases<A>("AssetInfo", "AssetInfo Version=\"1\" MinorVersion=\"0\"", cases);
}

}  // namespace
