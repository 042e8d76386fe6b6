/*
 * Checks how JSON target settings turn into the fine-adjustment XML and back, and how the HDR
 * children of a gamma element are read. The fixture-based tests build their XML through the writer
 * and then inspect it or feed it to the reader; the reading cases parse short literal documents.
 * Expected failures are compared as whole texts from errorText, including the "500 XMLError: "
 * prefix, so a changed message breaks them.
 */
#include "xml/advanced_settings.h"

#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

// Holds the document that owns what write() returns, so such a pointer lives only until the next
// write() or the end of the test.
class AdvancedSettings : public xml_test::XmlWorld {
protected:
    tinyxml2::XMLDocument doc_;
    // Starts from an emptied document on each call. The default serial and product give an element
    // without lightness, which the Reading test relies on; pass the monitor_test constants to get
    // lightness.
    tinyxml2::XMLElement* write(pocketjson::Value const& settings, std::string const& serial = "none",
                                std::string const& product = "none") {
        doc_.Clear();
        tinyxml2::XMLElement* parent = doc_.NewElement("ParameterSetting");
        doc_.InsertEndChild(parent);
        xml::writeAdvancedSettings(serial, product, settings, parent);
        return parent;
    }
};

TEST_F(AdvancedSettings, AbsentWithoutLightness) {
    write(pocketjson::Value());
    EXPECT_EQ(xml::printDocument(doc_), xml_test::fixture("advanced_default.xml"));
}

TEST_F(AdvancedSettings, ValuesAndRoundTrip) {
    // One value for each conversion: 0.12345 times 10000 is 1234.5 and rounds to 1235, -0.0001
    // becomes -1, the numeric text "0.5" counts as 5000, and "half" becomes 0 instead of failing.
    pocketjson::Value const settings = json(R"({"hue":0.12345,"saturation":-1,"blackLevel":{"red":-0.0001,"green":0.5,"blue":1},
        "sixColors":{"hue":{"red":0.25,"yellow":-0.75},"saturation":{"cyan":"0.5","magenta":"half"},"lightness":{"blue":0.1}}})");
    tinyxml2::XMLElement* parent = write(settings, monitor_test::kSerial, monitor_test::kProduct);
    tinyxml2::XMLElement const* a = parent->FirstChildElement("AdvancedSettings");
    EXPECT_EQ(xml::XmlUtil::getIntValue("hue", a), 1235);
    EXPECT_EQ(xml::XmlUtil::getIntValue("red", a->FirstChildElement("blackLevel")), -1);
    tinyxml2::XMLElement const* sat = a->FirstChildElement("sixColors")->FirstChildElement("saturation");
    EXPECT_EQ(xml::XmlUtil::getIntValue("cyan", sat), 5000);
    EXPECT_EQ(xml::XmlUtil::getIntValue("magenta", sat), 0);
    ASSERT_NE(sat->NextSiblingElement("lightness"), nullptr);

    pocketjson::Value back;
    xml::readAdvancedSettings(parent, back);
    pocketjson::Value const& b = back["advancedSettings"];
    // 1235 / 10000 gives 0.1235, not the 0.12345 put in: four decimals survive a round trip.
    EXPECT_DOUBLE_EQ(b["hue"].toDouble(0), 0.1235);
    EXPECT_DOUBLE_EQ(b["saturation"].toDouble(0), -1);
    EXPECT_DOUBLE_EQ(b["blackLevel"]["green"].toDouble(0), 0.5);
    EXPECT_DOUBLE_EQ(b["sixColors"]["hue"]["yellow"].toDouble(0), -0.75);
    EXPECT_DOUBLE_EQ(b["sixColors"]["saturation"]["cyan"].toDouble(0), 0.5);
    EXPECT_DOUBLE_EQ(b["sixColors"]["lightness"]["blue"].toDouble(0), 0.1);
    // Only blue was given, yet six colours come back.
    EXPECT_EQ(b["sixColors"]["lightness"].size(), 6u);
}

TEST_F(AdvancedSettings, Reading) {
    pocketjson::Value ts;
    // The element exists here but holds no lightness, so the reader leaves that key out and does
    // not fill in zeros.
    xml::readAdvancedSettings(write(pocketjson::Value()), ts);
    EXPECT_FALSE(ts["advancedSettings"]["sixColors"].hasKey("lightness"));

    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, "<TargetSetting/>");
    // Without the element, the default replaces what the previous read left in ts, and that
    // default does include lightness.
    xml::readAdvancedSettings(doc.RootElement(), ts);
    EXPECT_EQ(text(ts["advancedSettings"]), text(xml::defaultAdvancedSettings()));
    EXPECT_TRUE(ts["advancedSettings"]["sixColors"]["lightness"]["red"].isInt());

    // The message names just the node that failed, not its parent: "hue" is the direct child in
    // the first case, but the group below sixColors in the last.
    struct Case {
        char const* xml;
        char const* error;
    } const cases[] = {
        {"<AdvancedSettings><saturation>0</saturation></AdvancedSettings>", "hue node is not existed."},
        {"<AdvancedSettings><hue>a</hue></AdvancedSettings>", "Cannot query int value from hue text."},
        {"<AdvancedSettings><hue>0</hue><saturation>0</saturation></AdvancedSettings>", "blackLevel node is not existed."},
        {"<AdvancedSettings><hue>0</hue><saturation>0</saturation><blackLevel><red>0</red><green>0</green><blue>0</blue>"
         "</blackLevel><sixColors><saturation/></sixColors></AdvancedSettings>",
         "hue node is not existed."},
    };
    for (auto const& c : cases) {
        xml_test::parse(doc, std::string("<TargetSetting>") + c.xml + "</TargetSetting>");
        EXPECT_EQ(errorText([&] { xml::readAdvancedSettings(doc.RootElement(), ts); }),
                  std::string("500 XMLError: ") + c.error);
    }
}

TEST(GammaChildren, Clipping) {
    // The prefix picks the key. A PQ number becomes an integer and "Auto" stays text, while HLG On
    // and Off become booleans. "null" means that no gamma was set at all.
    struct Case {
        char const* text;
        char const* gamma;
    } const cases[] = {
        {"PQ_10000", R"({"pqClipping":10000})"}, {"PQ_300", R"({"pqClipping":300})"},
        {"PQ_Auto", R"({"pqClipping":"Auto"})"}, {"HLG_On", R"({"hlgClipping":true})"},
        {"HLG_Off", R"({"hlgClipping":false})"},
        // The agent's empty element and the "PQ_" once stored for a PQ gamma without a clipping.
        {"", "null"}, {"PQ_", "null"},
    };
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, std::string("<Gamma><PQHLGClipping>") + c.text + "</PQHLGClipping></Gamma>");
        pocketjson::Value ts;
        xml::readPQHLGClipping(doc.RootElement(), ts);
        EXPECT_EQ(text(ts["gamma"]), c.gamma) << c.text;
    }
    // Matching is exact: 2000 is not an accepted PQ value, case matters, and "HLG_" has no empty
    // form as "PQ_" has.
    for (char const* bad : {"PQ_2000", "pq_300", "PQ", "HLG_", "HLG_on"}) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, std::string("<Gamma><PQHLGClipping>") + bad + "</PQHLGClipping></Gamma>");
        pocketjson::Value ts;
        EXPECT_EQ(errorText([&] { xml::readPQHLGClipping(doc.RootElement(), ts); }),
                  "500 XMLError: Gamma.PQHLGClipping attribute is invalid.")
            << bad;
    }
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, "<Gamma><HLGSystemGamma>100</HLGSystemGamma></Gamma>");
    pocketjson::Value ts;
    xml::readPQHLGClipping(doc.RootElement(), ts);
    EXPECT_TRUE(ts.isNull());
    // The stored integer counts hundredths, so 100 reads as 1.0.
    xml::readHLGSystemGamma(doc.RootElement(), ts);
    EXPECT_DOUBLE_EQ(ts["gamma"]["hlgSystemGamma"].toDouble(0), 1.0);
    // Without the element (products without HDR) nothing is read; a text that is no integer fails.
    xml_test::parse(doc, "<Gamma/>");
    // Reset because the read above filled in gamma, which would hide whether this one writes
    // anything.
    ts = pocketjson::Value();
    EXPECT_EQ(errorText([&] { xml::readHLGSystemGamma(doc.RootElement(), ts); }), "none");
    EXPECT_TRUE(ts.isNull());
    xml_test::parse(doc, "<Gamma><HLGSystemGamma/></Gamma>");
    EXPECT_EQ(errorText([&] { xml::readHLGSystemGamma(doc.RootElement(), ts); }),
              "500 XMLError: Cannot query int value from HLGSystemGamma text.");
}

}  // namespace
