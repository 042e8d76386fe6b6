#include "monitorinfo/asset_info.h"

#include "test_support.h"

namespace {

TEST(AssetInfo, OnlyThePresentAssetsInOrder) {
    tw::AssetInfo info;
    ASSERT_TRUE(info.fromXMLString(
        "<AssetInfo><Asset7>g</Asset7><Asset9>x</Asset9><Asset3>c</Asset3><Asset5/></AssetInfo>"));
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
