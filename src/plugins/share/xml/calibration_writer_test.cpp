/*
 * Checks how calibration results and profile colours are written to XML and read back, against a
 * simulated monitor. The first test writes a four-mode JSON document, inspects the elements,
 * prints them, parses the text again and reads it, so it covers both directions. The other tests
 * call the colour, description and curve functions directly with small JSON settings. The fixture
 * sets a known system chromaticity before a test starts, and some tests then replace it or inject
 * a monitor answer. Colour and curve numbers in the XML are expected in millionths, so a luminance
 * of 84 is stored as 84000000.
 */
#include "xml/calibration_results.h"
#include "xml/profile_colours.h"
#include "xml/profile_data.h"
#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

// The four modes cover different paths: a Standard mode with a gamma and an emulation, a
// SyncSignal mode with nothing but its type, a Calibration mode with a full result, and a
// Calibration mode whose result is null. In the third mode the two dates differ on purpose, so a
// test can tell which one was used. Its patches are white, red, a grey at 0.9169 and black; green
// and blue are left out to show what an unmeasured primary gives.
char const* const kDocument = R"({"sensorList":{"20":"Built-in"},"modes":[
  {"target":{"name":"Std","profileUpdateRule":"Everytime","targetSetting":{"modeType":"Standard","brightness":{"type":"Percent"},
    "whitePoint":{"type":"Temperature","value":6500},"gamut":{"type":"Native"},"gamma":{"type":"Gamma","value":2.2}}},
   "emulation":{"type":"Device","name":"Paper","lutIndex":2}},
  {"target":{"targetSetting":{"modeType":"SyncSignal"}}},
  {"target":{"name":"Cal","useTargetNameAsProfileName":true,"profilePolicy":{"profileVersion":"4.2"},"profileUpdateRule":"Once",
     "targetSetting":{"modeType":"Calibration","optimizeForLimited109":true,"gamut":{"type":"Native","clipping":true}}},
   "latestTWCalibrationResult":{"basicData":{"executedDate":"latest"}},
   "calibrationResult":{"basicData":{"executedDate":"older","sensorInformation":{"colorSensorID":20}},
     "measurementData":[
       {"RGB":{"R":1,"G":1,"B":1},"XYZ":{"X":95,"Y":100,"Z":108}},
       {"RGB":{"R":1,"G":0,"B":0},"XYZ":{"X":41,"Y":21,"Z":2}},
       {"RGB":{"R":0.916911045943304,"G":0.916911045943304,"B":0.916911045943304},"XYZ":{"X":80,"Y":84,"Z":91}},
       {"RGB":{"R":0,"G":0,"B":0},"XYZ":{"X":0,"Y":0,"Z":0}}],
     "measurementDataCMF":null,
     "monitorParameter":{"brightness":50}}},
  {"target":{"targetSetting":{"modeType":"Calibration"}},"calibrationResult":null}]})";

// Fixture for the tests below; they compute colours from the chromaticity set here, so changing
// these numbers changes expected values such as the 0.708 red in the chroma-up test.
class CalibrationWriter : public xml_test::XmlWorld {
protected:
    // Overriding SetUp replaces the base version, so it has to be called explicitly, and before
    // the setting is stored on the monitor. The eight numbers are x, y pairs in the order red,
    // green, blue, white.
    void SetUp() override {
        xml_test::XmlWorld::SetUp();
        // The panel's primaries and white, as the monitor reports them.
        monitor_test::setSetting(monitor_test::kSerial, monitor_test::kProduct, "systemChromaticity",
                                 {0.708, 0.292, 0.17, 0.797, 0.131, 0.046, 0.3127, 0.329});
    }
};

// Follows one document through write, print, parse and read. Some fields are meant to come back
// changed, so the expectations are spelled out one by one instead of comparing whole documents.
TEST_F(CalibrationWriter, RoundTrip) {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("MonitorInfo");
    doc.InsertEndChild(root);
    pocketjson::Value document = json(kDocument);
    // A stored result always carries its LUTs and emulation matrix.
    pocketjson::Value& parameter = document["modes"][2]["calibrationResult"]["monitorParameter"];
    // Fills an identity ramp of 256 entries for each channel: entry 0 is 0.0, entry 255 is 1.0.
    for (int i = 0; i < 256; ++i)
        for (char const* c : {"red", "green", "blue"}) parameter["lut"][c].push_back(pocketjson::Value(i / 255.0));
    parameter["emulationMatrix"] = json("[1,0,0,0,1,0,0,0,1]");
    // ASSERT stops the test if writing fails, because the lines below dereference the written
    // elements without null checks.
    ASSERT_EQ(errorText([&] { xml::writeCalibrationModeResult(monitor_test::kSerial, monitor_test::kProduct, document, root); }),
              "none");
    tinyxml2::XMLElement const* result = root->FirstChildElement("CalibrationModeResult");
    // Each string joins Index and Type, so one comparison checks order, numbering and kind. Four
    // modes went in and three are expected: the last one, a Calibration mode with a null result,
    // gets no element.
    std::vector<std::string> written;
    for (auto const* m = result->FirstChildElement("ColorMode"); m; m = m->NextSiblingElement("ColorMode"))
        written.push_back(xml::XmlUtil::getStringValue("Index", m) + m->Attribute("Type"));
    EXPECT_EQ(written, (std::vector<std::string>{"0Standard", "1SyncSignal", "2Calibration"}));

    tinyxml2::XMLElement const* standard = result->FirstChildElement("ColorMode");
    tinyxml2::XMLElement const* profile = standard->FirstChildElement("ProfileData");
    // The mode number in the description counts from one in two digits, so index 0 becomes "01".
    // The expected ending is "Standard", not the target's name "Std".
    EXPECT_EQ(xml::XmlUtil::getStringValue("Description", profile), monitor_test::kProduct + "(" + monitor_test::kSerial + ")01Standard");
    // The exponent 2.2 times 1000000 gives 2200000, and the type "Formula" tells a reader that the
    // text is an exponent and not a list of curve points.
    EXPECT_EQ(xml::XmlUtil::getStringValue("RedTargetCurve", profile), "2200000");
    EXPECT_STREQ(profile->FirstChildElement("BlueTargetCurve")->Attribute("Type"), "Formula");
    int measured = 0;
    for (auto const* e = profile->FirstChildElement("MeasuredXYZ"); e; e = e->NextSiblingElement("MeasuredXYZ")) ++measured;
    // Five colours: white, the three primaries and black.
    EXPECT_EQ(measured, 5);
    // The document calls this emulation a "Device"; the XML stores it as "ICCProfile", and the
    // read-back further down turns that into "Profile".
    EXPECT_EQ(xml::XmlUtil::getStringValue("Type", standard->FirstChildElement("EmulationLUT")), "ICCProfile");

    tinyxml2::XMLElement const* sync = standard->NextSiblingElement("ColorMode");
    // The SyncSignal mode still gets a ProfileData element, but no colour text is expected in it.
    EXPECT_EQ(xml::XmlUtil::getStringValue("MeasuredXYZ", sync->FirstChildElement("ProfileData")), "");

    tinyxml2::XMLElement const* cal = sync->NextSiblingElement("ColorMode");
    // latestTWCalibrationResult and calibrationResult carry different dates, and CalibratedTime
    // takes the former's. BasicData keeps the other one, which the read-back checks.
    EXPECT_EQ(xml::XmlUtil::getStringValue("CalibratedTime", cal), "latest");
    // The black patch was measured as 0, 0, 0, and the document gives no flag of its own; the
    // expected answer is false.
    EXPECT_EQ(xml::XmlUtil::getStringValue("HasValidMeasuredBlackValue", cal), "false");
    EXPECT_EQ(cal->FirstChildElement("MeasurementDataCMF"), nullptr);  // null: no container nothing could be read from
    tinyxml2::XMLElement const* calProfile = cal->FirstChildElement("ProfileData");
    // Index 2 gives "03". The profile version is 4.2 and useTargetNameAsProfileName is set, so the
    // target's name "Cal" ends the description.
    EXPECT_EQ(xml::XmlUtil::getStringValue("Description", calProfile), monitor_test::kProduct + "(" + monitor_test::kSerial + ")03Cal");
    EXPECT_EQ(calProfile->FirstChildElement("RedTargetCurve"), nullptr);
    measured = 0;
    for (auto const* e = calProfile->FirstChildElement("MeasuredXYZ"); e; e = e->NextSiblingElement("MeasuredXYZ")) {
        ++measured;
        // Native gamut with clipping takes the limited red from the full red patch: 41, 21, 2
        // becomes 41000000, 21000000, 2000000. No red patch at the 0.9169 level exists in this
        // document.
        if (std::string(e->Attribute("Color")) == "Limited109Red") EXPECT_STREQ(e->GetText(), "41000000|21000000|2000000");
        if (std::string(e->Attribute("Color")) == "Green") EXPECT_STREQ(e->GetText(), "0|0|0");  // not measured
    }
    // With optimizeForLimited109 set, the Limited109 colours come on top of the usual five, which
    // makes nine.
    EXPECT_EQ(measured, 9);
    // This white is the grey patch at 0.9169 (80, 84, 91), not the full white patch (95, 100,
    // 108).
    EXPECT_EQ(xml::XmlUtil::getStringValue("JustCalibratedWhite", cal->FirstChildElement("BasicData")),
              "80000000|84000000|91000000");

    // Read back from the stored text.
    tinyxml2::XMLDocument stored;
    // Parsing the printed text, instead of reusing the tree in memory, also covers escaping and
    // number formatting.
    xml_test::parse(stored, xml::printDocument(doc));
    pocketjson::Value results;
    // Prepares one null slot per mode in both arrays, so that results can be placed by mode index.
    // Slots without a stored result are expected to stay null, as the last check shows for mode 0.
    for (int i = 0; i < 4; ++i) {
        results["calibrationResult"].push_back(pocketjson::Value());
        results["emulation"].push_back(pocketjson::Value());
    }
    ASSERT_EQ(errorText([&] {
                  xml::readCalibrationModeResult(monitor_test::kSerial, monitor_test::kProduct,
                                                 stored.RootElement()->FirstChildElement("CalibrationModeResult"), results);
              }),
              "none");
    EXPECT_EQ(text(results["emulation"][0]), R"({"lutIndex":2,"name":"Paper","type":"Profile"})");
    pocketjson::Value const& back = results["calibrationResult"][2];
    // The basic data keeps its own date; CalibratedTime only fills a missing one.
    EXPECT_EQ(back["basicData"]["executedDate"].toString(""), "older");
    EXPECT_EQ(back["basicData"]["sensorInformation"]["colorSensorID"].toInt(0), 20);
    EXPECT_EQ(back["measurementData"].size(), 4u);
    EXPECT_EQ(back["hasValidMeasuredBlackValue"], pocketjson::Value(false));
    EXPECT_EQ(back["monitorParameter"]["brightness"].toInt(0), 50);
    // 84000000 in the XML comes back as 84 after division by 1000000, hence the tolerance.
    EXPECT_NEAR(back["justCalibratedWhite"]["XYZ"]["Y"].toDouble(0), 84, 1e-9);
    EXPECT_TRUE(results["calibrationResult"][0].isNull());
}

// Checks the computed colours of Standard modes, whose values come from settings and monitor data
// instead of measured patches.
TEST_F(CalibrationWriter, StandardColours) {
    pocketjson::Value const set = xml::computeStandardModeXyz(monitor_test::kSerial.c_str(), monitor_test::kProduct.c_str(),
        json(R"({"brightness":{"type":"Candela","value":120},"gamut":{"type":"Standard","value":"sRGB","clipping":true}})"));
    // A candela target sets the white's Y directly: 120 in, 120 out.
    EXPECT_NEAR(set["White"]["XYZ"]["Y"].toDouble(0), 120, 1e-9);
    // Additive mixing requires the three primaries at full drive to add up to white, so their Y
    // values must sum to the white's 120. This holds whatever the white point is, and catches a
    // wrongly scaled matrix.
    double const sum = set["Red"]["XYZ"]["Y"].toDouble(0) + set["Green"]["XYZ"]["Y"].toDouble(0) + set["Blue"]["XYZ"]["Y"].toDouble(0);
    EXPECT_NEAR(sum, 120, 1e-6);
    EXPECT_EQ(text(set["Black"]), R"({"XYZ":{"X":0.0,"Y":0.0,"Z":0.0}})");
    // sRGB primaries with a D65 white give the published luminance coefficients.
    pocketjson::Value const srgb = xml::computeStandardModeXyz(monitor_test::kSerial.c_str(), monitor_test::kProduct.c_str(),
        json(R"({"brightness":{"type":"Percent"},"whitePoint":{"type":"Standard","value":"sRGB"},
                 "gamut":{"type":"Standard","value":"sRGB","clipping":true}})"));
    // A percent target has no absolute luminance, so white is scaled to Y = 100. The primaries are
    // therefore divided by 100 below to get fractions of white, for example 21.26 / 100 = 0.2126.
    EXPECT_NEAR(srgb["White"]["XYZ"]["Y"].toDouble(0), 100, 1e-9);
    EXPECT_NEAR(srgb["White"]["XYZ"]["X"].toDouble(0), 95.047, 5e-3);
    EXPECT_NEAR(srgb["Red"]["XYZ"]["Y"].toDouble(0) / 100, 0.2126, 5e-5);
    EXPECT_NEAR(srgb["Green"]["XYZ"]["Y"].toDouble(0) / 100, 0.7152, 5e-5);
    EXPECT_NEAR(srgb["Blue"]["XYZ"]["Y"].toDouble(0) / 100, 0.0722, 5e-5);
    // The value 5 is ignored in both calls: a percent target gives 100 and an unknown type gives
    // 0.
    EXPECT_EQ(xml::targetLuminance(json(R"({"type":"Percent","value":5})")), 100.0);
    EXPECT_EQ(xml::targetLuminance(json(R"({"type":"Other","value":5})")), 0.0);
    // An unknown standard takes the sRGB primaries.
    EXPECT_EQ(xml::standardChromaticityOrSrgb("unknown").red.x, 0.64);

    // Injected last, so that the computations above still get the fixture's chromaticity. The
    // failed monitor call has to surface as an error and not as a set of zero colours.
    tws_inject("MmCtrlGetSystemChromaticity", monitor_test::kFailed, 1);
    EXPECT_EQ(errorText([] { xml::computeStandardModeXyz(monitor_test::kSerial.c_str(), monitor_test::kProduct.c_str(), json("{}")); }),
              "500 MonitorMmError: Failed.");
}

// Monitors with a chroma-up list switch to their second system chromaticity
// below the switch luminance (rounded candela targets only).
TEST_F(CalibrationWriter, ChromaUpLuminance) {
    std::string const serial750 = "83210001";
    addVariant(xml::kChromaUp750Model, serial750);
    // Both models get the same list, so the different switch points expected below, 650 and 750,
    // come from the model and not from the list's numbers.
    writeCapability(std::string(R"({"TW3240H": {"chromaUpLuminance": [400, 1000]}, ")") + xml::kChromaUp750Model +
                    R"(": {"chromaUpLuminance": [400, 1000]}})");
    // Record 0: red at x 0.70; record 1: red at x 0.66; the current one: red at x 0.708.
    std::vector<double> const all = {0.70, 0.29, 0.17, 0.797, 0.131, 0.046, 0.3127, 0.329,
                                     0.66, 0.33, 0.17, 0.797, 0.131, 0.046, 0.3127, 0.329};
    // Both monitors get the same chromaticities. The three red x values 0.70, 0.66 and 0.708 are
    // all different, so the computed red shows which record was used.
    for (std::string const& serial : {monitor_test::kSerial, serial750}) {
        monitor_test::setSetting(serial, serial == serial750 ? xml::kChromaUp750Model : monitor_test::kProduct,
                                 "systemChromaticityAll", all);
        monitor_test::setSetting(serial, serial == serial750 ? xml::kChromaUp750Model : monitor_test::kProduct,
                                 "systemChromaticity", {0.708, 0.292, 0.17, 0.797, 0.131, 0.046, 0.3127, 0.329});
    }
    // Recovers the chromaticity x of the computed red as X / (X + Y + Z). The luminance cancels
    // out in this ratio, so results for different brightness targets can be compared directly.
    auto redX = [](std::string const& serial, std::string const& product, char const* brightness) {
        pocketjson::Value const set = xml::computeStandardModeXyz(serial.c_str(), product.c_str(),
            json((std::string(R"({"gamut":{"type":"Native"},"brightness":)") + brightness + "}").c_str()));
        pocketjson::Value const& xyz = set["Red"]["XYZ"];
        return xyz["X"].toDouble(0) / (xyz["X"].toDouble(0) + xyz["Y"].toDouble(0) + xyz["Z"].toDouble(0));
    };
    // Rows sit just below and on each model's switch point. At 649 or 749 the second record (0.66)
    // applies; on the point itself, 650 or 750, the first one (0.70) does.
    struct Case {
        bool model750;
        char const* brightness;
        double x;
    } const cases[] = {
        {false, R"({"type":"Candela","value":649})", 0.66},
        {false, R"({"type":"Candela","value":649.6})", 0.70},  // rounded to 650
        {false, R"({"type":"Candela","value":650})", 0.70},
        {false, R"({"type":"Percent","value":10})", 0.708},     // percent targets never switch
        {true, R"({"type":"Candela","value":749})", 0.66},
        {true, R"({"type":"Candela","value":750})", 0.70},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(c.model750 ? redX(serial750, xml::kChromaUp750Model, c.brightness)
                               : redX(monitor_test::kSerial, monitor_test::kProduct, c.brightness),
                    c.x, 1e-9)
            << c.brightness;

    // One record: the current chromaticity stays; none: the monitor error.
    monitor_test::setSetting(monitor_test::kSerial, monitor_test::kProduct, "systemChromaticityAll",
                             std::vector<double>(all.begin(), all.begin() + 8));
    // Eight numbers make a single record, so there is no second one to switch to and red stays at
    // 0.708, although 100 lies far below the switch point.
    EXPECT_NEAR(redX(monitor_test::kSerial, monitor_test::kProduct, R"({"type":"Candela","value":100})"), 0.708, 1e-9);
    monitor_test::setSetting(monitor_test::kSerial, monitor_test::kProduct, "systemChromaticityAll", {});
    // rfind with start position 0 is a prefix test: only the status and error name are compared,
    // not the text after them.
    EXPECT_EQ(errorText([&] { redX(monitor_test::kSerial, monitor_test::kProduct, R"({"type":"Candela","value":100})"); })
                  .rfind("500 MonitorMmError", 0),
              0u);
}

// Computes colours from measured patches. The result holds just two of them, a full white and a
// red at 0.9169, so the expectations show which colours are computed, which are looked up and
// which stay null.
TEST_F(CalibrationWriter, CalibrationColours) {
    pocketjson::Value const result = json(R"({"measurementData":[
        {"RGB":{"R":1,"G":1,"B":1},"XYZ":{"X":95.047,"Y":100,"Z":108.883,"x":0.3127,"y":0.329}},
        {"RGB":{"R":0.916911045943304,"G":0,"B":0},"XYZ":{"X":30,"Y":15,"Z":1}}]})");
    // Clipped standard gamut: primaries computed from the measured white.
    pocketjson::Value const computed = xml::computeCalibrationModeXyz(json(R"({"gamut":{"type":"Standard","value":"sRGB"}})"), result);
    // The settings leave "clipping" out, which counts as clipped. No full red, green or blue patch
    // is there, yet the primaries exist and their Y values add up to the measured white's 100.
    EXPECT_NEAR(computed["Red"]["XYZ"]["Y"].toDouble(0) + computed["Green"]["XYZ"]["Y"].toDouble(0) +
                    computed["Blue"]["XYZ"]["Y"].toDouble(0), 100, 1e-6);
    EXPECT_FALSE(computed.hasKey("Limited109White"));
    // Unclipped with limited 109: measured limited-109 primaries.
    pocketjson::Value const measured = xml::computeCalibrationModeXyz(
        json(R"({"optimizeForLimited109":true,"gamut":{"type":"Standard","clipping":false}})"), result);
    // Taken unchanged from the red patch at 0.9169, whose X is 30.
    EXPECT_EQ(measured["Limited109Red"]["XYZ"]["X"].toDouble(0), 30.0);
    // Null, not zero, because no patch has RGB 1, 0, 0; the limited white below lacks its grey
    // patch at 0.9169 in the same way.
    EXPECT_TRUE(measured["Red"]["XYZ"].isNull());
    EXPECT_TRUE(measured["Limited109White"]["XYZ"].isNull());
}

// Version 4.1 gives "CAL1" even when the target name is requested. Version 4.2 gives the name if
// requested and "CAL2" otherwise. The number is the index plus one, so 2 becomes "03".
TEST_F(CalibrationWriter, Descriptions) {
    std::string const head = monitor_test::kProduct + "(" + monitor_test::kSerial + ")";
    EXPECT_EQ(xml::profileDescription(monitor_test::kSerial.c_str(), monitor_test::kProduct.c_str(), 2, "4.1", true, "T"),
              head + "03CAL1");
    EXPECT_EQ(xml::profileDescription(monitor_test::kSerial.c_str(), monitor_test::kProduct.c_str(), 3, "4.2", false, "T"),
              head + "04CAL2");
    EXPECT_EQ(xml::profileDescription(monitor_test::kSerial.c_str(), monitor_test::kProduct.c_str(), 0, "4.2", true, "T"),
              head + "01T");

    // A null type or text means that the curve element exists without that attribute or text. LUT
    // points and exponents are both in millionths: 0.5 becomes 500000, and the exponent "2.4",
    // given here as a string, becomes 2400000.
    struct Case {
        char const* gamma;
        char const* type;  // nullptr: no attribute
        char const* text;
    } const cases[] = {
        {R"({"type":"LStar"})", "LStar", nullptr},
        {R"({"type":"Native"})", nullptr, nullptr},
        {R"({"type":"LUT","value":[0,0.5,1]})", "Lut", "0|500000|1000000"},
        {R"({"type":"Gamma","value":"2.4"})", "Formula", "2400000"},
        // A standard's own curve, or its exponent.
        {R"({"type":"Standard","value":"sRGB"})", "Lut", "0|500000|1000000"},
        {R"({"type":"Standard","value":"BT.709"})", "Formula", "2400000"},
    };
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* profile = doc.NewElement("ProfileData");
        doc.InsertEndChild(profile);
        xml::writeTargetCurves(json(c.gamma), 256, *profile);
        tinyxml2::XMLElement const* green = profile->FirstChildElement("GreenTargetCurve");
        // ASSERT, because the checks after it dereference the element.
        ASSERT_NE(green, nullptr);
        if (c.type) EXPECT_STREQ(green->Attribute("Type"), c.type) << c.gamma;
        else EXPECT_EQ(green->Attribute("Type"), nullptr) << c.gamma;
        if (c.text) EXPECT_STREQ(green->GetText(), c.text) << c.gamma;
        else EXPECT_EQ(green->GetText(), nullptr) << c.gamma;
    }
}

// The curve follows the monitor's front LUT size, bounded: a size the
// monitor misreports counts as 256 entries (the 8-bit curve).
TEST_F(CalibrationWriter, ProfileCurvesTakeTheBoundedLutSize) {
    pocketjson::Value const mode = json(R"({"target":{"name":"Std","profileUpdateRule":"Everytime",
        "targetSetting":{"modeType":"Standard","gamma":{"type":"Standard","value":"sRGB"}}}})");
    // The size 1024 is accepted and gives five curve points; 0x7FFFFFFF is out of bounds, so the
    // 256-entry curve with three points is expected.
    for (int64_t size : {int64_t(1024), int64_t(0x7FFFFFFF)}) {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* modeElement = doc.NewElement("ColorMode");
        doc.InsertEndChild(modeElement);
        // Drops what the previous pass injected, so that the size set next is the one the monitor
        // reports.
        tws_clear_faults();
        tws_inject("MmCtrlGetFrontLUTSize", size, 1);
        ASSERT_EQ(errorText([&] {
                      xml::writeProfileData(monitor_test::kSerial.c_str(), monitor_test::kProduct.c_str(), mode, 0,
                                            *modeElement);
                  }),
                  "none");
        tinyxml2::XMLElement const* green =
            modeElement->FirstChildElement("ProfileData")->FirstChildElement("GreenTargetCurve");
        ASSERT_NE(green, nullptr);
        // GetText returns null for an element without text, and a std::string must not be built
        // from a null pointer.
        std::string const values = green->GetText() ? green->GetText() : "";
        EXPECT_EQ(values, size == 1024 ? "0|250000|500000|750000|1000000" : "0|500000|1000000") << size;
    }
}

}  // namespace
