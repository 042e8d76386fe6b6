/*
 * Checks that asset texts and candela maps survive being written to XML and read back, and which
 * error a malformed document gives. Most tests write into a Document, then either compare the
 * printed element or reread the whole document from its text. The rest parse a fixture or a
 * literal, because the writers do not produce those forms. Both readers also need the monitor
 * identity, so every document that is meant to be read successfully carries one.
 */
#include "xml/asset_info.h"
#include "xml/candela_map.h"
#include "xml/xml_test.h"
#include "xml/xml_util.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

// A root with the identity the readers need.
struct Document {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = nullptr;
    // Model "P1" and serial "S1" are what the tests expect back, joined as the id "P1_S1". Without
    // MonitorConfiguration and both children, the readers fail before they reach the part under
    // test.
    Document() {
        root = doc.NewElement("MonitorInfo");
        doc.InsertEndChild(root);
        tinyxml2::XMLElement* configuration = xml::addTextElement(root, "MonitorConfiguration", "");
        xml::addTextElement(configuration, "Model", "P1");
        xml::addTextElement(configuration, "Serial", "S1");
    }
    // Copies the one element into a document of its own, so the expected text need not include the
    // identity. The element has to exist under the root.
    std::string printed(char const* element) const {
        tinyxml2::XMLDocument part;
        xml::appendDeepCopy(part, &part, root->FirstChildElement(element));
        return xml::printDocument(part);
    }
    // Through the text, as stored documents are read.
    pocketjson::Value reread(std::function<void(tinyxml2::XMLElement const*, pocketjson::Value&)> const& read) const {
        // Parsing the printed text again also drops what exists only in memory, such as empty text
        // nodes. An exception from the reader passes through to the caller, which lets errorText
        // wrap this call.
        tinyxml2::XMLDocument stored;
        stored.Parse(xml::printDocument(doc).c_str());
        pocketjson::Value out;
        read(stored.RootElement(), out);
        return out;
    }
};

// The argument is any JSON text, not just an array, so that wrong types can be tried as well.
pocketjson::Value assets(char const* list) {
    pocketjson::Value r;
    r["monitorInformation"]["assetInformation"] = json(list);
    return r;
}

TEST(AssetInfo, WrittenAndReadBack) {
    Document d;
    // The empty second text must keep its place: it is printed as an open and close tag and reads
    // back as "", while positions 4 to 8, which have no element, read back as null.
    xml::writeAssetInfo(assets(R"(["A-12","","room 3"])"), d.root);
    EXPECT_EQ(d.printed("AssetInfo"), "<AssetInfo Version=\"3\" MinorVersion=\"0\">\n  <Asset1>A-12</Asset1>\n"
                                      "  <Asset2></Asset2>\n  <Asset3>room 3</Asset3>\n</AssetInfo>\n");
    pocketjson::Value const info = d.reread([](auto root, auto& out) { xml::readMonitorInformation(root, out); });
    EXPECT_EQ(text(info), R"({"assetInformation":["A-12","","room 3",null,null,null,null,null],"id":"P1_S1",)"
                          R"("managementPolicy":{"type":"None"},"product":"P1","serial":"S1"})");
}

TEST(AssetInfo, NothingToWrite) {
    // None of these holds a text that is not empty: a null entry counts as empty, and an object is
    // not a list. The versioned element is still written, and the reader then sets no key.
    for (char const* list : {R"(["",null])", "[]", "null", R"({"a":"b"})"}) {
        Document d;
        xml::writeAssetInfo(assets(list), d.root);
        EXPECT_EQ(d.printed("AssetInfo"), "<AssetInfo Version=\"3\" MinorVersion=\"0\"/>\n") << list;
        EXPECT_FALSE(d.reread([](auto root, auto& out) { xml::readMonitorInformation(root, out); })
                         .hasKey("assetInformation"));
    }
    EXPECT_FALSE(xml::hasAssetInformation(json("null")));
    // A number counts as an asset, since its text "12" is not empty.
    EXPECT_TRUE(xml::hasAssetInformation(json(R"({"assetInformation":[null,12]})")));
}

TEST(AssetInfo, TextsAndCount) {
    Document d;
    // The writer has no upper limit and converts numbers and booleans to text, so ten entries give
    // Asset10. The reader stops at eight, and its last entry, index 7, is "8".
    xml::writeAssetInfo(assets(R"([12,true,"3","4","5","6","7","8","9","10"])"), d.root);
    tinyxml2::XMLElement const* info = d.root->FirstChildElement("AssetInfo");
    EXPECT_EQ(xml::XmlUtil::getStringValue("Asset1", info), "12");
    EXPECT_EQ(xml::XmlUtil::getStringValue("Asset2", info), "true");
    EXPECT_EQ(xml::XmlUtil::getStringValue("Asset10", info), "10");
    pocketjson::Value out;
    xml::readAssetInformation(info, out);
    EXPECT_EQ(out["assetInformation"].size(), 8u);
    EXPECT_EQ(out["assetInformation"][7].toString(""), "8");
}

TEST(AssetInfo, FixtureAndErrors) {
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, xml_test::fixture("assets_candela.xml"));
    pocketjson::Value info;
    xml::readMonitorInformation(doc.RootElement(), info);
    // Asset5 alone still gives a list of eight, with its text at index 4.
    EXPECT_EQ(text(info["assetInformation"]), R"([null,null,null,null,"desk 5",null,null,null])");
    EXPECT_EQ(info["id"].toString(""), "P1_S1");

    struct Case {
        char const* xml;
        char const* error;
    } const cases[] = {
        {"<MonitorInfo/>", "MonitorConfiguration node is not existed."},
        {"<MonitorInfo><MonitorConfiguration><Model>P</Model></MonitorConfiguration></MonitorInfo>",
         "Serial node is not existed."},
        {"<MonitorInfo><MonitorConfiguration><Serial>S</Serial></MonitorConfiguration></MonitorInfo>",
         "Model node is not existed."},
    };
    for (auto const& c : cases) {
        xml_test::parse(doc, c.xml);
        EXPECT_EQ(errorText([&] { xml::readMonitorInformation(doc.RootElement(), info); }),
                  std::string("500 XMLError: ") + c.error);
        // The candela reader reports the same identity errors, although these documents contain no
        // map at all.
        pocketjson::Value maps;
        EXPECT_EQ(errorText([&] { xml::readCandelaMaps(doc.RootElement(), maps); }),
                  std::string("500 XMLError: ") + c.error);
    }
}

pocketjson::Value candelaRequest(char const* maps) {
    pocketjson::Value r;
    r["candelaMap"] = json(maps);
    return r;
}

TEST(CandelaMaps, ValuesOrderedByRatio) {
    Document d;
    // The entries are given in descending ratio and stored in ascending order, in millionths: 0.5
    // becomes 500000 and 80.25 becomes 80250000. The ratios themselves are not stored, so the
    // order is all that remains of them.
    xml::writeCandelaMap(candelaRequest(R"({"brightness":{"candelaMap":[{"ratio":0.4,"candela":80.25},{"ratio":0,"candela":0.5}],"updatedDate":"d1"}})"),
                         d.root);
    EXPECT_EQ(d.printed("CandelaMap"),
              "<CandelaMap Version=\"1\" MinorVersion=\"0\">\n  <Brightness>\n    <Values>500000|80250000</Values>\n"
              "    <UpdatedAt>d1</UpdatedAt>\n  </Brightness>\n  <Uniformity/>\n</CandelaMap>\n");
}

TEST(CandelaMaps, RoundTrip) {
    Document d;
    // The ratios are deliberately uneven and the entries out of order. A candela value given as
    // text is accepted, the "extra" key is dropped, and a brightness that is no object yields no
    // map, which leaves one map to read.
    xml::writeCandelaMap(candelaRequest(R"({"uniformity":{"candelaMap":[
        {"ratio":1,"candela":250.5},{"ratio":0.1,"candela":2},{"ratio":0.3,"candela":60},{"ratio":0.5,"candela":"100"},
        {"ratio":0.7,"candela":150},{"ratio":0.9,"candela":200}],"updatedDate":"2026-12-01","extra":1},
        "brightness":"not a map"})"),
                         d.root);
    pocketjson::Value const maps = d.reread([](auto root, auto& out) { xml::readCandelaMaps(root, out); });
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]["evnPriority"].toString(""), "Uniformity");
    EXPECT_EQ(maps[0]["serial"].toString(""), "S1");
    EXPECT_EQ(maps[0]["product"].toString(""), "P1");
    EXPECT_EQ(maps[0]["updatedDate"].toString(""), "2026-12-01");
    double const candela[] = {2, 60, 100, 150, 200, 250.5};
    // The reader assigns evenly spaced ratios by position, whatever was sent: 0.1 comes back as
    // 0.2 and 0.3 as 0.4. The fourth is 3 * 0.2 in double arithmetic; 3 / 5.0 would give 0.6 and
    // fail the exact comparison below.
    double const ratios[] = {0, 0.2, 0.4, 0.6000000000000001, 0.8, 1};
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(maps[0]["candelaMap"][i]["candela"].toDouble(-1), candela[i]) << i;
        EXPECT_EQ(maps[0]["candelaMap"][i]["ratio"].toDouble(-1), ratios[i]) << i;
    }
}

TEST(CandelaMaps, Absent) {
    Document d;
    xml::writeCandelaMap(pocketjson::Value(), d.root);
    EXPECT_EQ(d.printed("CandelaMap"),
              "<CandelaMap Version=\"1\" MinorVersion=\"0\">\n  <Brightness/>\n  <Uniformity/>\n</CandelaMap>\n");
    // Two empty groups read the same as a document without the element: the result stays null, not
    // an empty list.
    EXPECT_TRUE(d.reread([](auto root, auto& out) { xml::readCandelaMaps(root, out); }).isNull());
    Document none;
    EXPECT_TRUE(none.reread([](auto root, auto& out) { xml::readCandelaMaps(root, out); }).isNull());
}

TEST(CandelaMaps, Fixture) {
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, xml_test::fixture("assets_candela.xml"));
    pocketjson::Value maps;
    xml::readCandelaMaps(doc.RootElement(), maps);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]["evnPriority"].toString(""), "Uniformity");
    EXPECT_DOUBLE_EQ(maps[0]["candelaMap"][1]["candela"].toDouble(-1), 80.25);
    // Values are read as signed numbers: beyond 2147.483647 cd the value is lost.
    EXPECT_EQ(maps[0]["candelaMap"][5]["candela"].toDouble(-1), 0.0);
}

TEST(CandelaMaps, Errors) {
    // Five values where six are needed, and a map without a list. The writer takes both, and the
    // error appears only on reading; for that reason the write stands outside errorText.
    struct Case {
        char const* maps;
        char const* error;
    } const cases[] = {
        {R"({"brightness":{"candelaMap":[{"ratio":0,"candela":1},{"ratio":0.2,"candela":2},{"ratio":0.4,"candela":3},{"ratio":0.6,"candela":4},{"ratio":0.8,"candela":5}]}})",
         "Invalid format candela map values."},
        {R"({"brightness":{"updatedDate":"x"}})", "Invalid format candela map values."},
    };
    for (auto const& c : cases) {
        Document d;
        xml::writeCandelaMap(candelaRequest(c.maps), d.root);
        EXPECT_EQ(errorText([&] { d.reread([](auto root, auto& out) { xml::readCandelaMaps(root, out); }); }),
                  std::string("500 XMLError: ") + c.error);
    }
    // Both children are required even if the other is good, and each of the six fields has to be a
    // number.
    struct Stored {
        char const* map;
        char const* error;
    } const stored[] = {
        {"<Values>1|2|3|4|5|6</Values>", "UpdatedAt node is not existed."},
        {"<UpdatedAt/>", "Values node is not existed."},
        {"<UpdatedAt/><Values>1|2|x|4|5|6</Values>", "String data format is invalid."},
    };
    for (auto const& s : stored) {
        tinyxml2::XMLDocument doc;
        // Empty Model and Serial elements satisfy the identity check, which asks only that they
        // exist, so the error comes from the map.
        xml_test::parse(doc, std::string("<MonitorInfo><MonitorConfiguration><Model/><Serial/></MonitorConfiguration>"
                                         "<CandelaMap><Brightness>") + s.map + "</Brightness></CandelaMap></MonitorInfo>");
        pocketjson::Value maps;
        EXPECT_EQ(errorText([&] { xml::readCandelaMaps(doc.RootElement(), maps); }),
                  std::string("500 XMLError: ") + s.error);
    }
}

}  // namespace
