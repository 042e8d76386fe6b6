/*
 * Tests the profile policy's writer and reader, alone and together. The fixture tests write JSON
 * targets into a fresh document and search the printed text, or parse that text again and compare
 * the JSON that comes back. The reader's own table feeds it hand-written elements and expects
 * either the resulting JSON or an error text. The luminance tests also depend on the monitor data
 * of the shared test world, which one of them changes midway.
 */
#include "xml/profile_policy.h"

#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

// Drives the writer inside the test world, which supplies the monitor data behind the luminance
// tag.
class ProfilePolicies : public xml_test::XmlWorld {
protected:
    // The written element, with the serial and product of a monitor without candela support.
    std::string written(pocketjson::Value const& target, std::string const& serial = "none",
                        std::string const& product = "none") {
        tinyxml2::XMLDocument doc;
        // The writer appends to an existing parent, so a bare ColorMode root is made first; it
        // also appears in the printed text.
        tinyxml2::XMLElement* mode = doc.NewElement("ColorMode");
        doc.InsertEndChild(mode);
        xml::writeProfilePolicy(serial, product, target, mode);
        return xml::printDocument(doc);
    }
    // Goes through printed text rather than handing the element over directly, so escaping and
    // parsing are covered as well. The defaults of written() apply, hence a monitor without
    // candela support.
    pocketjson::Value roundTrip(pocketjson::Value const& target) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, written(target));
        pocketjson::Value back;
        xml::readProfilePolicy(doc.RootElement()->FirstChildElement("ProfilePolicy"), back);
        return back;
    }
};

TEST_F(ProfilePolicies, WithoutTarget) {
    EXPECT_EQ(written(pocketjson::Value()), xml_test::fixture("profile_policy_default.xml"));
}

TEST_F(ProfilePolicies, Members) {
    // The flags are given loosely on purpose of the check: the string "true" and the number 1 must
    // both come out as true. With a Standard mode and no candela support the luminance tag must be
    // false.
    std::string const out = written(json(R"({"profilePolicy":{"profileVersion":"4.2","toneCurve":"GammaValue",
        "reflectBlackLevels":"true"},"useTargetNameAsProfileName":1,"targetSetting":{"modeType":"Standard"}})"));
    EXPECT_NE(out.find("<ProfileVersion>4.2</ProfileVersion>"), std::string::npos) << out;
    EXPECT_NE(out.find("<ToneCurve>Gamma value</ToneCurve>"), std::string::npos);
    EXPECT_NE(out.find("<ReflectBlackLevels>true</ReflectBlackLevels>"), std::string::npos);
    EXPECT_NE(out.find("<CreateLuminanceTag>false</CreateLuminanceTag>"), std::string::npos);
    EXPECT_NE(out.find("<UseTargetNameAsProfileName>true</UseTargetNameAsProfileName>"), std::string::npos);
    // A curve other than "GammaValue" passes through unchanged.
    EXPECT_NE(written(json(R"({"profilePolicy":{"toneCurve":"LStar","profileVersion":4}})")).find("<ToneCurve>LStar</ToneCurve>"),
              std::string::npos);
    // A version given as a number is written as its text, here 4.
    EXPECT_NE(written(json(R"({"profilePolicy":{"profileVersion":4}})")).find("<ProfileVersion>4</ProfileVersion>"),
              std::string::npos);
}

TEST_F(ProfilePolicies, LuminanceTag) {
    pocketjson::Value const standard = json(R"({"targetSetting":{"modeType":"Standard"}})");
    pocketjson::Value const calibration = json(R"({"targetSetting":{"modeType":"Calibration"}})");
    char const* const off = "<CreateLuminanceTag>false</CreateLuminanceTag>";
    EXPECT_NE(written(standard).find(off), std::string::npos);
    // The false tag must be absent, since a mode that is not Standard gets a true one even without
    // candela support.
    EXPECT_EQ(written(calibration).find(off), std::string::npos);
    // The share's first monitor reports candela values.
    EXPECT_EQ(written(standard, monitor_test::kSerial, monitor_test::kProduct).find(off), std::string::npos);
    // The Claritone monitor takes only percentages; its product's candela map makes it a candela monitor.
    EXPECT_NE(written(standard, monitor_test::kClaritoneSerial, monitor_test::kClaritoneProduct).find(off),
              std::string::npos);
    // This changes the world for the rest of the test, so it has to follow the check that the same
    // monitor gets a false tag without the map.
    writeCapability(R"({"TW2133C": {"candelaMap": {"Uniformity": [{"ratio": 0, "candela": 0}, {"ratio": 1, "candela": 1}]}}})");
    EXPECT_EQ(written(standard, monitor_test::kClaritoneSerial, monitor_test::kClaritoneProduct).find(off),
              std::string::npos);
}

TEST_F(ProfilePolicies, RoundTrip) {
    // The input names no update rule, yet the result holds "Everytime", because the writer always
    // writes a rule and the reader always stores one.
    pocketjson::Value const back = roundTrip(json(R"({"profilePolicy":{"profileVersion":"4.2","toneCurve":"GammaValue",
        "reflectBlackLevels":true}})"));
    EXPECT_EQ(text(back),
              R"({"profilePolicy":{"profileVersion":"4.2","reflectBlackLevels":true,"toneCurve":"GammaValue"},"profileUpdateRule":"Everytime"})");
}

// The success rows pin down that "Once" turns into "Everytime" and that "True" and "1" are not
// true. In the first Concrete failure the description is a sibling of UpdateRule instead of its
// child, so it must not be found.
TEST(ProfilePolicyReader, Cases) {
    struct Case {
        char const* xml;
        char const* json;  // or the error
    } const cases[] = {
        {R"(<UpdateRule Type="Once"/><ProfileVersion/><ToneCurve>Gamma value</ToneCurve><ReflectBlackLevels>True</ReflectBlackLevels>)",
         R"({"profilePolicy":{"profileVersion":"","reflectBlackLevels":false,"toneCurve":"GammaValue"},"profileUpdateRule":"Everytime"})"},
        {R"(<UpdateRule Type="Concrete"><ProfileDescription>D</ProfileDescription><Content>QUJD</Content></UpdateRule>)"
         R"(<ProfileVersion>4.2</ProfileVersion><ToneCurve>GammaValue</ToneCurve><ReflectBlackLevels>1</ReflectBlackLevels>)",
         R"({"profileData":{"concreteBinary":{"profileContent":"QUJD","profileDescription":"D"}},"profilePolicy":{"profileVersion":"4.2","reflectBlackLevels":false,"toneCurve":"GammaValue"},"profileUpdateRule":"Concrete"})"},
        {R"(<UpdateRule Type="Concrete"/><ProfileDescription>D</ProfileDescription><Content/>)",
         "ProfilePolicy.ProfileDescription node is not existed."},
        {R"(<UpdateRule Type="Concrete"><ProfileDescription/></UpdateRule>)", "ProfilePolicy.Content node is not existed."},
        {R"(<UpdateRule Type="everytime"/>)", "ProfilePolicy.UpdateRule attribute is invalid."},
        {R"(<UpdateRule/>)", "ProfilePolicy.UpdateRule attribute is invalid."},
        {R"(<ProfileVersion/>)", "ProfilePolicy.UpdateRule attribute is invalid."},
        {R"(<UpdateRule Type="Everytime"/><ToneCurve/><ReflectBlackLevels/>)", "ProfilePolicy.ProfileVersion node is not existed."},
        {R"(<UpdateRule Type="Everytime"/><ProfileVersion/><ReflectBlackLevels/>)", "ProfilePolicy.ToneCurve node is not existed."},
        {R"(<UpdateRule Type="Everytime"/><ProfileVersion/><ToneCurve/>)", "ProfilePolicy.ReflectBlackLevels node is not existed."},
    };
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, std::string("<ProfilePolicy>") + c.xml + "</ProfilePolicy>");
        pocketjson::Value target;
        std::string const error = errorText([&] { xml::readProfilePolicy(doc.RootElement(), target); });
        // Expected JSON starts with a brace and an error text does not, so the first character
        // tells the two kinds of row apart.
        if (c.json[0] == '{') {
            EXPECT_EQ(error, "none") << c.xml;
            EXPECT_EQ(text(target), c.json) << c.xml;
        } else {
            // The table leaves out the status prefix that every XML error carries here.
            EXPECT_EQ(error, std::string("500 XMLError: ") + c.json) << c.xml;
        }
    }
}

}  // namespace
