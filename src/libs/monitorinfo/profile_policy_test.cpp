/*
 * Checks which parts of a ProfilePolicy count as present after a read and what is then written.
 * Three rules recur: the update rule depends on its Type attribute, empty texts are present while
 * empty switches are not, and output order does not follow the input.
 */
#include "monitorinfo/profile_policy.h"

#include "test_support.h"

namespace {

// The rule's name is read and flagged, yet the rule is absent for want of a Type, so "a.icc" does
// not appear in the expected output.
TEST(ProfilePolicy, UpdateRuleNeedsItsType) {
    tw::ProfilePolicy policy;
    ASSERT_TRUE(policy.fromXMLString(
        "<ProfilePolicy><UpdateRule><ProfileName>a.icc</ProfileName></UpdateRule>"
        "<Create3DLut>True</Create3DLut><ToneCurve/></ProfilePolicy>"));
    EXPECT_TRUE(policy.updateRule.profileName.present);
    EXPECT_FALSE(policy.updateRule.present);
    EXPECT_TRUE(policy.create3DLut.present);
    // "True" in mixed case counts as present but not as true, and so it is written back as false.
    EXPECT_FALSE(policy.create3DLut.value);
    EXPECT_TRUE(policy.toneCurve.present);
    EXPECT_EQ(mitest::written(policy),
              "<ProfilePolicy Version=\"2\" MinorVersion=\"0\">\n"
              "    <ToneCurve></ToneCurve>\n"
              "    <Create3DLut>false</Create3DLut>\n"
              "</ProfilePolicy>\n");
}

// The input is already in the writer's order and layout, so it must come back unchanged, including
// the escaped ampersand and the empty Content element.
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

namespace {

// Each row gives the children to read and the children expected back; an empty expected text means
// that the policy writes no children.
TEST(ProfilePolicy, ReadAndWriteTable) {
    using P = tw::ProfilePolicy;
    std::vector<mitest::Case<P>> const cases = {
        {"rule without a type: its texts read, nothing written",
         "<UpdateRule><ProfileName>a.icc</ProfileName></UpdateRule>",
         [](P const& p) {
             // The rule and its texts have separate flags: the name is present, Content is not,
             // and the rule as a whole is absent.
             EXPECT_FALSE(p.updateRule.present);
             EXPECT_TRUE(p.updateRule.profileName.present);
             EXPECT_EQ(p.updateRule.profileName.value, "a.icc");
             EXPECT_FALSE(p.updateRule.content.present);
         },
         ""},
        {"rule with an empty type", "<UpdateRule Type=\"\"><Content>c</Content></UpdateRule>",
         [](P const& p) {
             // The opposite of the case above: the attribute exists, so its empty value does not
             // matter and the rule is written with Type="".
             EXPECT_TRUE(p.updateRule.present);
             EXPECT_EQ(p.updateRule.type, "");
         },
         "    <UpdateRule Type=\"\">\n        <Content>c</Content>\n    </UpdateRule>\n"},
        {"switches: TRUE is true, True is false, empty is absent",
         "<ReflectBlackLevels>TRUE</ReflectBlackLevels><Create3DLut>True</Create3DLut>"
         "<CreateLuminanceTag></CreateLuminanceTag>",
         [](P const& p) {
             // Upper-case "TRUE" is accepted and comes back in lower case, whereas "True" reads as
             // false.
             EXPECT_TRUE(p.reflectBlackLevels.present && p.reflectBlackLevels.value);
             EXPECT_TRUE(p.create3DLut.present);
             EXPECT_FALSE(p.create3DLut.value);
             // An empty switch has no value to hold and is treated as absent, so it also drops out
             // of the output.
             EXPECT_FALSE(p.createLuminanceTag.present);
         },
         "    <ReflectBlackLevels>true</ReflectBlackLevels>\n    <Create3DLut>false</Create3DLut>\n"},
        {"empty texts are present", "<ToneCurve/><ProfileVersion></ProfileVersion>",
         [](P const& p) {
             // Texts differ from switches here: an empty string is a value, and both elements are
             // written back, in the writer's order.
             EXPECT_TRUE(p.toneCurve.present);
             EXPECT_TRUE(p.profileVersion.present);
         },
         "    <ProfileVersion></ProfileVersion>\n    <ToneCurve></ToneCurve>\n"},
        {"written in its own order whatever the input order",
         "<CreateLuminanceTag>false</CreateLuminanceTag><ToneCurve>t</ToneCurve>"
         "<UpdateRule Type=\"Auto\"><Content>x</Content><ProfileName>n</ProfileName>"
         "<ProfileDescription>d &amp; e</ProfileDescription></UpdateRule>",
         nullptr,
         "    <UpdateRule Type=\"Auto\">\n        <ProfileDescription>d &amp; e</ProfileDescription>\n"
         "        <ProfileName>n</ProfileName>\n        <Content>x</Content>\n    </UpdateRule>\n"
         "    <ToneCurve>t</ToneCurve>\n    <CreateLuminanceTag>false</CreateLuminanceTag>\n"},
        {"names are case-sensitive",
         "<tonecurve>x</tonecurve><Updaterule Type=\"A\"/><ProfileName>outside the rule</ProfileName>",
         [](P const& p) {
             // The element names differ from the expected ones in case alone, so the lookups find
             // nothing.
             EXPECT_FALSE(p.toneCurve.present);
             EXPECT_FALSE(p.updateRule.present);
             // The name in the input sits directly under the policy, and the reader looks for it
             // inside UpdateRule.
             EXPECT_FALSE(p.updateRule.profileName.present);
         },
         ""},
    };
    mitest::runCases<P>("ProfilePolicy", "ProfilePolicy Version=\"2\" MinorVersion=\"0\"", cases);
}

}  // namespace
