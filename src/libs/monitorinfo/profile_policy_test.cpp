#include "monitorinfo/profile_policy.h"

#include "test_support.h"

namespace {

TEST(ProfilePolicy, UpdateRuleNeedsItsType) {
    tw::ProfilePolicy policy;
    ASSERT_TRUE(policy.fromXMLString(
        "<ProfilePolicy><UpdateRule><ProfileName>a.icc</ProfileName></UpdateRule>"
        "<Create3DLut>True</Create3DLut><ToneCurve/></ProfilePolicy>"));
    EXPECT_TRUE(policy.updateRule.profileName.present);
    EXPECT_FALSE(policy.updateRule.present);
    EXPECT_TRUE(policy.create3DLut.present);
    EXPECT_FALSE(policy.create3DLut.value);
    EXPECT_TRUE(policy.toneCurve.present);
    EXPECT_EQ(mitest::written(policy),
              "<ProfilePolicy Version=\"2\" MinorVersion=\"0\">\n"
              "    <ToneCurve></ToneCurve>\n"
              "    <Create3DLut>false</Create3DLut>\n"
              "</ProfilePolicy>\n");
}

TEST(ProfilePolicy, FullPolicyRoundTrips) {
    mitest::expectRoundTrip<tw::ProfilePolicy>(
        "<ProfilePolicy Version=\"2\" MinorVersion=\"0\">\n"
        "    <UpdateRule Type=\"Manual\">\n"
        "        <ProfileDescription>Desk &amp; print</ProfileDescription>\n"
        "        <ProfileName>desk.icc</ProfileName>\n"
        "        <Content></Content>\n"
        "    </UpdateRule>\n"
        "    <ProfileVersion>2.4</ProfileVersion>\n"
        "    <ToneCurve>Gamma</ToneCurve>\n"
        "    <ReflectBlackLevels>true</ReflectBlackLevels>\n"
        "    <Create3DLut>true</Create3DLut>\n"
        "    <CreateLuminanceTag>false</CreateLuminanceTag>\n"
        "</ProfilePolicy>\n");
}

}  // namespace
