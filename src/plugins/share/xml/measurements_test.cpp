/*
 * Pins down how colour measurements travel between page JSON and the '|' separated texts stored in
 * XML. The tests cover one value turned into text, a stored fixture read into JSON, both
 * directions through one document, and malformed documents that must be refused. Each colour kind
 * has its own scale: RGB counts to 255, CMYK to 100, XYZ and PQR in millionths. The last test
 * covers the step that derives the missing half of an XYZ value, tristimulus or chromaticity, from
 * the other half.
 */
#include "xml/measurements.h"

#include "xml/xml_test.h"
#include "xml/xml_util.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

TEST(MeasurementTexts, Written) {
    // 0.916911045943304 * 255 is 233.81 and becomes 234; 0.5 * 255 is 127.5 and becomes 128, so
    // values are rounded, not cut.
    EXPECT_EQ(text(xml::measurementToXmlText(json(R"({"RGB":{"R":0.916911045943304,"G":0.5,"B":1}})"))),
              R"({"RGB":"234|128|255"})");
    // -0.0000015 is -1.5 millionths and is written as -2, the half going away from zero. Z arrives
    // as a string and still counts as a number, and a null PQR becomes three zeros.
    EXPECT_EQ(text(xml::measurementToXmlText(json(R"({"XYZ":{"X":0.95,"Y":-0.0000015,"Z":"1.5"},"PQR":null})"))),
              R"({"PQR":"0|0|0","XYZ":"950000|-2|1500000"})");
    // A boolean true counts as 1, hence 100, and the absent M and Y are written as 0. The LAB
    // member leaves no text.
    EXPECT_EQ(text(xml::measurementToXmlText(json(R"({"CMYK":{"K":1,"C":true},"LAB":{}})"))),
              R"({"CMYK":"100|0|0|100"})");
    EXPECT_EQ(text(xml::measurementToXmlText(json("null"))), "null");
}

TEST(MeasurementTexts, ReadFixture) {
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, xml_test::fixture("measurements.xml"));
    pocketjson::Value result;
    xml::readMeasurementData(doc.RootElement()->FirstChildElement("MeasurementData"), result);
    pocketjson::Value const& list = result["measurementData"];
    ASSERT_EQ(list.size(), 3u);
    // This value is no whole number of 255ths, so it can't come from a plain division of a stored
    // integer.
    for (char const* c : {"R", "G", "B"}) EXPECT_EQ(list[0]["RGB"][c].toDouble(-1), 0.916911045943304);
    EXPECT_DOUBLE_EQ(list[0]["XYZ"]["X"].toDouble(-1), 0.95);
    // The reader adds chromaticity: x = X / (X + Y + Z), with a sum of 3.039 here.
    EXPECT_NEAR(list[0]["XYZ"]["x"].toDouble(-1), 0.95 / 3.039, 1e-12);
    EXPECT_NEAR(list[0]["XYZ"]["y"].toDouble(-1), 1.0 / 3.039, 1e-12);
    // The neighbours 233 and 235 are divided by 255 in the ordinary way.
    EXPECT_DOUBLE_EQ(list[1]["RGB"]["R"].toDouble(-1), 233 / 255.0);
    EXPECT_DOUBLE_EQ(list[1]["RGB"]["G"].toDouble(-1), 235 / 255.0);
    EXPECT_EQ(list[1]["RGB"]["B"].toDouble(-1), 1.0);
    EXPECT_EQ(list[1]["CMYK"].size(), 4u);
    EXPECT_EQ(list[1]["CMYK"]["K"].toDouble(0), 1.0);
    EXPECT_TRUE(list[1]["CMYK"]["C"].isDouble());
    EXPECT_DOUBLE_EQ(list[1]["CIELAB"]["a"].toDouble(0), -1.5);
    EXPECT_DOUBLE_EQ(list[1]["PQR"]["R"].toDouble(0), 0.000003);
    EXPECT_TRUE(list[2].isNull());
}

TEST(MeasurementTexts, RoundTrip) {
    pocketjson::Value const list = json(R"([{"RGB":{"R":0.916911045943304,"G":0,"B":0},"XYZ":{"X":41.2,"Y":21.3,"Z":1.9}},
        null, {"CMYK":{"C":0.25,"M":0.5,"Y":0.75,"K":0}}])");
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("Root");
    doc.InsertEndChild(root);
    xml::writeMeasurementData(list, root);
    xml::writeMeasurementDataCMF(json("[]"), root);
    // The null entry keeps its place as an empty Measurements element, so the CMYK entry is still
    // third when read back.
    EXPECT_EQ(xml::printDocument(doc),
              "<Root>\n  <MeasurementData Version=\"3\" MinorVersion=\"0\">\n    <Measurements>\n"
              "      <RGB>234|0|0</RGB>\n      <XYZ>41200000|21300000|1900000</XYZ>\n    </Measurements>\n"
              "    <Measurements/>\n    <Measurements>\n      <CMYK>25|50|75|0</CMYK>\n    </Measurements>\n"
              "  </MeasurementData>\n  <MeasurementDataCMF Version=\"3\" MinorVersion=\"0\"/>\n</Root>\n");
    pocketjson::Value back;
    xml::readMeasurementData(root->FirstChildElement("MeasurementData"), back);
    // The stored text holds 234, and 234 / 255 would be 0.917647; the exact match shows that 234
    // is read as this particular value.
    EXPECT_EQ(back["measurementData"][0]["RGB"]["R"].toDouble(0), 0.916911045943304);
    EXPECT_DOUBLE_EQ(back["measurementData"][0]["XYZ"]["Y"].toDouble(0), 21.3);
    EXPECT_TRUE(back["measurementData"][1].isNull());
    EXPECT_DOUBLE_EQ(back["measurementData"][2]["CMYK"]["Y"].toDouble(0), 0.75);
    // An empty list is written as a container nothing can be read from.
    EXPECT_EQ(errorText([&] { xml::readMeasurementDataCMF(root->FirstChildElement("MeasurementDataCMF"), back); }),
              "500 XMLError: Measurements node is not existed.");
}

TEST(MeasurementTexts, ReadErrors) {
    struct Case {
        char const* xml;
        char const* error;
    } const cases[] = {
        {"<M><Measurements><RGB>1|2</RGB></Measurements></M>",
         "Measurements.RGB text is not 3 '|' separated values."},
        {"<M><Measurements><CMYK>1|2|3</CMYK></Measurements></M>",
         "Measurements.CMYK text is not 4 '|' separated values."},
        {"<M><Measurements><XYZ/></Measurements></M>", "Measurements.XYZ text is not 3 '|' separated values."},
        {"<M><Measurements><CIELAB>1|2|3|4</CIELAB></Measurements></M>",
         "Measurements.CIELAB text is not 3 '|' separated values."},
        {"<M><Measurements><PQR>1|2</PQR></Measurements></M>",
         "Measurements.PQR text is note 3 '|' separated values."},
        {"<M><Measurements><RGB>1|a|3</RGB></Measurements></M>", "String data format is invalid."},
        {"<M><Other/></M>", "Measurements node is not existed."},
    };
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, c.xml);
        // The earlier content must survive a failed read, so the reader may not touch the member
        // before the whole list is good.
        pocketjson::Value result = json(R"({"measurementData":"kept"})");
        EXPECT_EQ(errorText([&] { xml::readMeasurementData(doc.RootElement(), result); }),
                  std::string("500 XMLError: ") + c.error)
            << c.xml;
        EXPECT_EQ(result["measurementData"].toString(""), "kept");
    }
}

TEST(MeasurementTexts, CompleteXyz) {
    // X = x * Y / y = 0.3127 / 0.329 = 0.9505, and Z takes the remaining share 1 - x - y = 0.3583,
    // giving 1.0891.
    pocketjson::Value fromChromaticity = json(R"({"Y":1.0,"x":0.3127,"y":0.329})");
    tw7::json::completeXYZ(fromChromaticity);
    EXPECT_NEAR(fromChromaticity["X"].toDouble(0), 0.3127 / 0.329, 1e-12);
    EXPECT_NEAR(fromChromaticity["Z"].toDouble(0), (1 - 0.3127 - 0.329) / 0.329, 1e-12);
    // Two of three tristimulus values aren't enough to derive anything, and values that are no
    // object are left as they are.
    for (char const* unchanged : {R"({"X":1,"Y":2})", R"({"X":1,"Z":2})", "null", "[1,2]"}) {
        pocketjson::Value v = json(unchanged);
        tw7::json::completeXYZ(v);
        EXPECT_EQ(text(v), text(json(unchanged)));
    }
    // Zero light has no chromaticity.
    pocketjson::Value black = json(R"({"X":0,"Y":0,"Z":0})");
    tw7::json::completeXYZ(black);
    // X + Y + Z is 0 here, so a plain division would give NaN. The default of -1 tells a missing x
    // from a zero one.
    EXPECT_EQ(black["x"].toDouble(-1), 0.0);
}

}  // namespace
