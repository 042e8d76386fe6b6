/*
 * Checks that colour mode settings survive being stored as XML, and that damaged XML is answered
 * with the expected error texts. The fixture's roundTrip writes a JSON request under a
 * MonitorConfiguration element, prints the document, parses that text anew and reads it back, so
 * the assertions see what the stored text carries. The reader's documents are tested apart from
 * the writer, with hand-written XML and no fixture, because the writer would not produce these
 * errors on request.
 */
#include "xml/color_mode_settings.h"

#include "monitor/standard_codes.h"
#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::sameJson;
using xml_test::text;

class ColorModes : public xml_test::XmlWorld {
protected:
    // Written for the share's first monitor, then read back from the stored text.
    pocketjson::Value roundTrip(pocketjson::Value const& request, std::string* printed = nullptr,
                                std::string const& serial = monitor_test::kSerial,
                                std::string const& product = monitor_test::kProduct) {
        // The root must be in the document before the settings are written, because the writer is
        // handed this element and adds its nodes below it.
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* configuration = doc.NewElement("MonitorConfiguration");
        doc.InsertEndChild(configuration);
        xml::writeColorModeSettings(serial, product, request, configuration);
        // Going through text and a second document keeps the reader from seeing the writer's nodes
        // in memory, so a value that does not survive printing and parsing shows up as a
        // difference.
        std::string const stored = xml::printDocument(doc);
        if (printed) *printed = stored;
        tinyxml2::XMLDocument back;
        back.Parse(stored.c_str());
        pocketjson::Value out;
        // Writer and reader get the same serial and product, so the result depends on one monitor.
        // StandardPresets relies on this when it passes another pair.
        xml::readColorModeSettings(back.RootElement(), out, serial, product);
        return out["colorModeSettings"];
    }
};

TEST_F(ColorModes, RoundTrip) {
    // Four modes, one for each path: no target, SyncSignal, Calibration and a type the model does
    // not store. Protection is given once as the number 0 and once as the text "true", to show
    // that both come back as booleans.
    pocketjson::Value const request = json(R"({"modes":[
        {"name":"ignored"},
        {"target":{"modeName":"mine","name":"Sync","protection":0,
          "targetSetting":{"modeType":"SyncSignal","brightness":{"type":"SyncSignal"},"whitePoint":{"type":"Temperature","value":5000},
            "gamma":{"type":"SyncSignal"},"gamut":{"type":"SyncSignal","clipping":true}}}},
        {"target":{"name":"My target","protection":"true","useTargetNameAsProfileName":true,
          "profilePolicy":{"profileVersion":"4.2","toneCurve":"GammaValue","reflectBlackLevels":true},
          "targetSetting":{"modeType":"Calibration","brightness":{"type":"Candela","value":120},"blackLevel":{"type":"Min"},
            "whitePoint":{"type":"Standard","value":"D65"},"gamma":{"type":"Gamma","value":2.2},"gamut":{"type":"Native"},
            "calibrationPolicy":"FixedGamma","optimizeForLimited109":false}}},
        {"target":{"name":"other","targetSetting":{"modeType":"Other"}}}]})");
    std::string printed;
    pocketjson::Value const modes = roundTrip(request, &printed);
    // The checks below index modes 0 to 3, so a wrong count stops the test here and shows the
    // stored XML.
    ASSERT_EQ(modes.size(), 4u) << printed;

    // A mode without a target loses its requested name "ignored" and comes back as an enabled
    // "Standard" mode with a null target.
    EXPECT_EQ(text(modes[0]), R"({"enabled":true,"name":"Standard","target":null})");
    EXPECT_NE(printed.find(R"(<ColorMode Type="Standard">)"), std::string::npos);

    pocketjson::Value const& sync = modes[1]["target"];
    // The stored mode name is the monitor's, not the request's.
    EXPECT_EQ(sync["modeName"].toString(""), modes[1]["name"].toString("-"));
    EXPECT_EQ(sync["name"].toString(""), "Sync");
    EXPECT_EQ(sync["protection"], pocketjson::Value(false));
    // The request names no update rule for this target, so this is the value supplied on the way
    // through.
    EXPECT_EQ(sync["profileUpdateRule"].toString(""), "Everytime");
    EXPECT_TRUE(sameJson(sync["targetSetting"]["whitePoint"], json(R"({"type":"Temperature","value":5000})")));
    // Clipping is sent as true because false is what a gamut without the member reads back as, as
    // the calibration mode below shows.
    EXPECT_TRUE(sameJson(sync["targetSetting"]["gamut"], json(R"({"type":"SyncSignal","clipping":true})")))
        << text(sync["targetSetting"]);
    // Left out of the request, the flag reads back as false and not as a missing member.
    EXPECT_EQ(sync["targetSetting"]["optimizeForLimited109"], pocketjson::Value(false));
    EXPECT_EQ(sync["targetSetting"]["modeType"].toString(""), "SyncSignal");

    pocketjson::Value const& cal = modes[2]["target"];
    // The request gave this target no mode name. The key has to be absent, which an empty text
    // would not satisfy.
    EXPECT_FALSE(cal.hasKey("modeName"));
    EXPECT_EQ(cal["protection"], pocketjson::Value(true));
    EXPECT_EQ(cal["useTargetNameAsProfileName"], pocketjson::Value(true));
    // The comparison is on the printed text, whose keys come out in alphabetical order, so
    // toneCurve is last here although the request has it before reflectBlackLevels.
    EXPECT_EQ(text(cal["profilePolicy"]), R"({"profileVersion":"4.2","reflectBlackLevels":true,"toneCurve":"GammaValue"})");
    pocketjson::Value const& ts = cal["targetSetting"];
    EXPECT_EQ(ts["modeType"].toString(""), "Calibration");
    EXPECT_TRUE(sameJson(ts["brightness"], json(R"({"type":"Candela","value":120})")));
    EXPECT_TRUE(sameJson(ts["whitePoint"], json(R"({"type":"Standard","value":"D65"})")));
    EXPECT_TRUE(sameJson(ts["gamut"], json(R"({"type":"Native","clipping":false})")));
    EXPECT_EQ(ts["calibrationPolicy"].toString(""), "FixedGamma");

    // A mode type outside the three stores no setting, so no target reads back.
    EXPECT_TRUE(modes[3]["target"].isNull());
    // The type attribute is still written for such a mode, even though its setting is dropped.
    EXPECT_NE(printed.find(R"(<ColorMode Type="Other">)"), std::string::npos);
}

TEST_F(ColorModes, StandardPresets) {
    // White point, gamma and gamut all ask for the value "Standard", which has no fixed meaning of
    // its own. The same request is sent to two monitors below and gives a result for each.
    pocketjson::Value const request = json(R"({"modes":[{"target":{"targetSetting":{"modeType":"Standard",
        "brightness":{"type":"Percent","value":50},"whitePoint":{"type":"Standard","value":"Standard"},
        "gamma":{"type":"Standard","value":"Standard"},"gamut":{"type":"Standard","value":"Standard"}}}}]})");
    // A mode-interface monitor has no preset: the standard white is 6500 K.
    pocketjson::Value const ts = roundTrip(request)[0]["target"]["targetSetting"];
    EXPECT_EQ(text(ts["whitePoint"]), R"({"type":"Temperature","value":6500})");
    // Gamma gets no number in place of the missing preset. It stays of type Standard with an empty
    // value, unlike the white point.
    EXPECT_EQ(text(ts["gamma"]), R"({"type":"Standard","value":""})");

    // A Claritone monitor resolves its first mode's preset.
    pocketjson::Value const claritone =
        roundTrip(request, nullptr, monitor_test::kClaritoneSerial, monitor_test::kClaritoneProduct)[0]["target"]["targetSetting"];
    // The expected names are worked out from the monitor module's own table, so the test follows
    // the table if its codes change.
    auto const& table = tw7::monitor::standardPresetTable();
    auto const found = table.find(5);
    // A table without this entry gives default codes, and the names are then looked up from those.
    tw7::monitor::StandardCodes const codes = found == table.end() ? tw7::monitor::StandardCodes{} : found->second;
    std::string const white = tw7::monitor::standardNameFromWhiteCode(codes.whiteCode);
    // A white code without a name falls back to 6500, the same white as on the monitor above. The
    // gamma name has no such fallback and may be empty.
    EXPECT_EQ(claritone["whitePoint"]["value"].toString(""), white.empty() ? "6500" : white);
    EXPECT_EQ(claritone["gamma"]["value"].toString(""), tw7::monitor::standardNameFromGammaCode(codes.gammaCode));
}

TEST(ColorModeReader, Documents) {
    // A case expects either an array or an error. Indexes give positions: 0 and 2 yield three
    // entries with null between them, and of two modes with index 0 the later one stays.
    // Availability 1 reads as enabled, while 0 and 2 read as disabled. Indexes -1, 1024 and
    // 2000000000 are refused, so a huge index cannot make the array grow to match it.
    struct Case {
        char const* modes;
        char const* result;  // the array, or the error
    } const cases[] = {
        {R"(<ColorMode><Index>0</Index><Name>A</Name><Availability>0</Availability></ColorMode>
            <ColorMode><Index>2</Index><Name/><Availability>1</Availability></ColorMode>)",
         R"([{"enabled":false,"name":"A","target":null},null,{"enabled":true,"name":"","target":null}])"},
        {R"(<ColorMode><Index>0</Index><Name>A</Name><Availability>1</Availability></ColorMode>
            <ColorMode><Index>0</Index><Name>B</Name><Availability>2</Availability></ColorMode>)",
         R"([{"enabled":false,"name":"B","target":null}])"},
        {R"(<ColorMode Type="Calibration"><Index>0</Index><Name>A</Name><Availability>1</Availability><ParameterSetting/></ColorMode>)",
         "500 XMLError: Target.TargetSetting node is not existed."},
        {R"(<ColorMode Type="Standard"><Index>0</Index><Target/></ColorMode>)",
         "500 XMLError: ParameteSetting node is not existed."},
        {R"(<ColorMode><Name>A</Name></ColorMode>)", "500 XMLError: Index node is not existed."},
        {R"(<ColorMode><Index>x</Index></ColorMode>)", "500 XMLError: Cannot query int value from Index text."},
        {R"(<ColorMode><Index>0</Index><Availability>1</Availability></ColorMode>)", "500 XMLError: Name node is not existed."},
        {R"(<ColorMode><Index>-1</Index><Name/><Availability>1</Availability></ColorMode>)",
         "500 XMLError: ColorMode.Index value is invalid."},
        {R"(<ColorMode><Index>1024</Index><Name/><Availability>1</Availability></ColorMode>)",
         "500 XMLError: ColorMode.Index value is invalid."},
        {R"(<ColorMode><Index>2000000000</Index><Name/><Availability>1</Availability></ColorMode>)",
         "500 XMLError: ColorMode.Index value is invalid."},
        {"", "500 XMLError: ColorMode node is not existed."},
    };
    // Every case is wrapped in the same two outer elements, so its text holds just the modes. The
    // empty case therefore tests a settings element with nothing in it.
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, std::string("<MonitorConfiguration><ColorModeSettings>") + c.modes +
                                 "</ColorModeSettings></MonitorConfiguration>");
        pocketjson::Value out;
        std::string const error = errorText([&] { xml::readColorModeSettings(doc.RootElement(), out, "none", "none"); });
        // A leading bracket marks an expected array, since the error texts start with their status
        // number. The caught error is added to the message to explain a missing array.
        if (c.result[0] == '[') EXPECT_EQ(text(out["colorModeSettings"]), c.result) << c.modes << error;
        else EXPECT_EQ(error, c.result) << c.modes;
    }
    // Without any ColorModeSettings element the error is the same as for an empty one.
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, "<MonitorConfiguration/>");
    pocketjson::Value out;
    EXPECT_EQ(errorText([&] { xml::readColorModeSettings(doc.RootElement(), out, "", ""); }),
              "500 XMLError: ColorMode node is not existed.");
    // The text is found behind a comment node. An empty element and an absent one both give the
    // default.
    xml_test::parse(doc, "<E><A><!-- c -->text</A><B/></E>");
    EXPECT_EQ(xml::getStringValueOr("A", doc.RootElement(), "d"), "text");
    EXPECT_EQ(xml::getStringValueOr("B", doc.RootElement(), "d"), "d");
    EXPECT_EQ(xml::getStringValueOr("C", doc.RootElement(), "d"), "d");
}

}  // namespace
