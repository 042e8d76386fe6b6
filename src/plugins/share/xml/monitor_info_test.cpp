/*
 * Drives the whole monitor document through a simulated monitor: a page request becomes one or
 * several stored texts, the texts are joined, and the result is read back as JSON. The record
 * count set on the monitor decides between one complete text and a frame with one text per colour
 * mode, and the tests demand that joining the latter gives the former byte for byte. Other tests
 * inject failing monitor calls, break single request members, or feed small documents to the
 * reader. The sync id hash is checked last, against the openssl command line.
 */
#include "xml/monitor_info.h"

#include <algorithm>
#include <cstdio>

#include <libgaugedevice.h>
#include <twsim/twsim_correlation.h>

#include "xml/standard_mode_result.h"
#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

// The monitor calls made so far, to tell which one failed.
std::string callSequence() {
    // The buffer starts as 64 KiB of zeros; returning c_str() cuts the string at the first NUL, so
    // the unused tail is dropped.
    std::string calls(1 << 16, '\0');
    tws_call_sequence(calls.data(), static_cast<uint32_t>(calls.size()));
    return calls.c_str();
}

// Each test starts with a readable key lock, without which the write would fail, and with no
// sensor correlation.
class MonitorInfo : public xml_test::XmlWorld {
protected:
    void SetUp() override {
        xml_test::XmlWorld::SetUp();
        monitor_test::setSetting(monitor_test::kSerial, monitor_test::kProduct, "keyLockState", {1});
        // Correlation state is cleared both before and after a test, so neither an earlier test
        // nor this one can leak it.
        tws_correlation_reset();
    }
    void TearDown() override {
        tws_correlation_reset();
        xml_test::XmlWorld::TearDown();
    }
    // The monitor keeps the document in this many calibration-data records.
    static void setRecords(int count, std::string const& serial = monitor_test::kSerial,
                           std::string const& product = monitor_test::kProduct) {
        // The second number is the record count; any count above 1 makes the writer split the
        // document.
        monitor_test::setSetting(serial, product, "calibrationDataSlots", {4096, double(count)});
    }
    // Each text in the stored form: parsing and printing it again changes nothing.
    static void expectPrintedForm(std::vector<std::string> const& texts) {
        // Joined records are parsed and printed once more, so a text that changed on reprinting
        // could not match the document written in one piece.
        for (std::string const& t : texts) {
            tinyxml2::XMLDocument doc;
            xml_test::parse(doc, t);
            EXPECT_EQ(xml::printDocument(doc), t);
        }
    }
    char const* serial() const { return monitor_test::kSerial.c_str(); }
    char const* product() const { return monitor_test::kProduct.c_str(); }

    // A small request that passes the shape checks: syncID is a string, monitorInformation and
    // sensorList are objects, modes is an array. Of the four modes just the second has a target;
    // the empty ones must still be written.
    static pocketjson::Value request() {
        return json(R"({"syncID":"","templateName":"Office","isSelfStandardCalibrationEnable":true,"sensorList":{},
          "monitorInformation":{"assetInformation":["A-1"],
             "managementPolicy":{"type":"TWValidation","schedule":{"type":"Daily","hour":8,"minute":30}}},
          "candelaMap":{"brightness":{"candelaMap":[{"ratio":0,"candela":1},{"ratio":0.2,"candela":2},{"ratio":0.4,"candela":3},
             {"ratio":0.6,"candela":4},{"ratio":0.8,"candela":5},{"ratio":1,"candela":6}],"updatedDate":"d"}},
          "modes":[{},{"target":{"name":"Sync","targetSetting":{"modeType":"SyncSignal","brightness":{"type":"SyncSignal"},
             "whitePoint":{"type":"Native"},"gamma":{"type":"SyncSignal"},"gamut":{"type":"SyncSignal"}}}},{},{}]})");
    }
};

TEST_F(MonitorInfo, OneRecordRoundTrip) {
    std::vector<std::string> const texts = xml::monitorInfoToXml(serial(), product(), request());
    ASSERT_EQ(texts.size(), 1u);
    // rfind with start position 0 finds the text only at the very beginning, which makes it a
    // prefix check.
    EXPECT_EQ(texts[0].rfind("<MonitorInfo Version=\"3\" MinorVersion=\"1\">\n  <MonitorConfiguration", 0), 0u);
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, texts[0]);
    // The order of the root's children is compared too, as it belongs to the stored form.
    std::vector<std::string> children;
    for (auto const* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) children.push_back(e->Name());
    EXPECT_EQ(children, (std::vector<std::string>{"MonitorConfiguration", "CalibrationModeResult", "StandardModeResult",
                                                  "AssetInfo", "CorrelationInfo", "CandelaMap", "SyncID", "ManagementPolicy"}));

    pocketjson::Value const back = xml::monitorInfoFromXml(texts[0]);
    EXPECT_EQ(back["isVXFormat"], pocketjson::Value(false));
    // The default "-" tells an empty id, which must survive the trip, from a missing one.
    EXPECT_EQ(back["syncID"].toString("-"), "");
    EXPECT_EQ(back["templateName"].toString(""), "Office");
    EXPECT_EQ(back["isSelfStandardCalibrationEnable"], pocketjson::Value(true));
    EXPECT_TRUE(back["standardModeCalibrationResult"].isNull());
    // The request calls this member candelaMap, the document read back candelaMaps.
    EXPECT_EQ(back["candelaMaps"].size(), 1u);
    // hasKey is stricter than a null check: the member has to be left out altogether when the
    // document has no sync-signal part.
    EXPECT_FALSE(back.hasKey("syncSignalV2Settings"));
    pocketjson::Value const& info = back["monitorInformation"];
    EXPECT_EQ(info["id"].toString(""), monitor_test::kProduct + "_" + monitor_test::kSerial);
    EXPECT_EQ(info["assetInformation"][0].toString(""), "A-1");
    EXPECT_EQ(text(info["managementPolicy"]), R"({"schedule":{"hour":8,"minute":30,"type":"Daily"},"type":"TWValidation"})");
    ASSERT_EQ(back["modes"].size(), 4u);
    EXPECT_EQ(back["modes"][1]["target"]["name"].toString(""), "Sync");
    // This mode was sent as an empty object, yet it comes back with a name.
    EXPECT_TRUE(back["modes"][0].hasKey("name"));
}

TEST_F(MonitorInfo, RecordsSplitAndJoin) {
    // Taken before the record count is raised, this single text is the reference for the joined
    // one.
    std::vector<std::string> const one = xml::monitorInfoToXml(serial(), product(), request());
    // Three records don't mean three texts: the split follows the colour modes, and the count
    // matters just by being above 1.
    setRecords(3);
    std::vector<std::string> const texts = xml::monitorInfoToXml(serial(), product(), request());
    ASSERT_EQ(texts.size(), 5u);  // the frame and one text per colour mode
    // The frame keeps both containers, emptied, because the join hangs the modes back into them.
    EXPECT_NE(texts[0].find(R"(<ColorModeSettings Version="3" MinorVersion="0"/>)"), std::string::npos);
    EXPECT_NE(texts[0].find(R"(<CalibrationModeResult Version="3" MinorVersion="0"/>)"), std::string::npos);
    // Text 0 is the frame, so text 2 belongs to mode 1, the one requested as SyncSignal.
    EXPECT_EQ(texts[2].rfind("<MonitorInfoModeData Version=\"3\" MinorVersion=\"0\">\n  <ColorMode Type=\"SyncSignal\">", 0), 0u);
    EXPECT_EQ(xml::mergeMonitorInfoRecords(texts), one[0]);

    // Unreadable mode texts contribute nothing; an unreadable frame fails.
    std::vector<std::string> broken = texts;
    // Text 1 doesn't parse and text 3 has no ColorMode, so the join skips modes 0 and 2.
    broken[1] = "<not closed";
    broken[3] = "<MonitorInfoModeData/>";
    // Two mode texts were used, for modes 1 and 3, yet the list has four entries: the lost modes
    // still count as places.
    EXPECT_EQ(xml::monitorInfoFromXml(xml::mergeMonitorInfoRecords(broken))["modes"].size(), 4u);
    // The frame is the document the others are added to, so without it there is nothing to join.
    broken[0] = "<";
    EXPECT_EQ(errorText([&] { xml::mergeMonitorInfoRecords(broken); }), "500 XMLError: Failed to parse XML string.");
}

// The world's monitors keep the document in one record and in six.
TEST_F(MonitorInfo, RecordCountsOfTheWorld) {
    std::vector<std::string> const one = xml::monitorInfoToXml(serial(), product(), request());
    ASSERT_EQ(one.size(), 1u);
    expectPrintedForm(one);

    // This second monitor needs a key lock of its own, as the fixture sets one for the first
    // monitor alone.
    std::string const s = monitor_test::kClaritoneSerial, p = monitor_test::kClaritoneProduct;
    monitor_test::setSetting(s, p, "keyLockState", {2});
    // The page sends one entry per colour mode.
    pocketjson::Value r = request();
    // request() holds four modes and this monitor has five, so an empty entry is added.
    r["modes"].push_back(pocketjson::Value(pocketjson::Type::Object));
    std::vector<std::string> const texts = xml::monitorInfoToXml(s.c_str(), p.c_str(), r);
    ASSERT_EQ(texts.size(), 6u);  // five colour modes
    expectPrintedForm(texts);
    std::string const merged = xml::mergeMonitorInfoRecords(texts);
    // The same monitor is switched to one record, so both texts come from the same request and
    // settings and differ in the splitting alone.
    setRecords(1, s, p);
    std::vector<std::string> const whole = xml::monitorInfoToXml(s.c_str(), p.c_str(), r);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(merged, whole[0]);
    pocketjson::Value const back = xml::monitorInfoFromXml(merged);
    ASSERT_EQ(back["modes"].size(), 5u);
    EXPECT_EQ(back["modes"][1]["target"]["name"].toString(""), "Sync");
    EXPECT_EQ(back["monitorInformation"]["product"].toString(""), p);
}

TEST_F(MonitorInfo, FailedModeCountFailsTheWrite) {
    // More than one record is needed to reach the code that asks for the mode count.
    setRecords(3);
    // Without colour modes the emptied frame is the only text.
    tws_inject("MmCtrlGetModeCount", 0, -1);
    // A count of 0 is a valid answer, not a failure: the loop adds no mode text and the frame
    // stands alone with its emptied containers.
    std::vector<std::string> const frame = xml::monitorInfoToXml(serial(), product(), request());
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_NE(frame[0].find(R"(<CalibrationModeResult Version="3" MinorVersion="0"/>)"), std::string::npos);
    // The injected zero has to go before the failing answer is set for the same call.
    tws_clear_faults();
    tws_inject("MmCtrlGetModeCount", monitor_test::kFailed, -1);
    // The exception object is kept so that status and name can be checked apart from the message;
    // the assertion guards the dereferences after it.
    auto const e = xml_test::thrown([&] { xml::monitorInfoToXml(serial(), product(), request()); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->status, 500);
    EXPECT_EQ(e->name, "MonitorMmError");
    // One record needs no mode count.
    setRecords(1);
    // The failing mode count is still injected here, so success proves that the single-text path
    // returns before asking for it.
    EXPECT_EQ(errorText([&] { xml::monitorInfoToXml(serial(), product(), request()); }), "none");
    tws_clear_faults();
}

TEST_F(MonitorInfo, MergeNeedsBothContainers) {
    // The frames fail one check after another: configuration, its colour mode settings, the
    // results container. The last one is a comment, which parses but has no root element.
    struct Case {
        char const* frame;
        char const* error;
    } const cases[] = {
        {"<MonitorInfo/>", "MonitorConfiguration node is not existed."},
        {"<MonitorInfo><MonitorConfiguration/><CalibrationModeResult/></MonitorInfo>",
         "ColorModeSettings node is not existed."},
        {"<MonitorInfo><MonitorConfiguration><ColorModeSettings/></MonitorConfiguration></MonitorInfo>",
         "CalibrationModeResult node is not existed."},
        {"<!-- none -->", "Root element is not existed."},
    };
    // The second record is a usable mode text, so the error can come from the frame alone.
    for (auto const& c : cases)
        EXPECT_EQ(errorText([&] { xml::mergeMonitorInfoRecords({c.frame, "<MonitorInfoModeData><ColorMode/></MonitorInfoModeData>"}); }),
                  std::string("500 XMLError: ") + c.error);
}

// The correlation the monitor's built-in sensor holds is written; the sensor
// is closed whether it holds one or not.
TEST_F(MonitorInfo, CorrelationOfTheBuiltInSensor) {
    // Writes the document for one monitor and returns the children of CorrelationInfo as
    // "name=value;" in document order, so the order is tested along with the values.
    auto correlationOf = [&](char const* s, char const* p) {
        // The counts below must be exactly 1 on every use of this lambda, so they may not carry
        // over from the previous one.
        tws_clear_faults();
        std::string text;
        EXPECT_EQ(errorText([&] { text = xml::monitorInfoToXml(s, p, request())[0]; }), "none") << callSequence();
        EXPECT_EQ(tws_call_count("GDOpenWithHIDHandle"), 1u);
        EXPECT_EQ(tws_call_count("GDGetCurrentCorrelationDataDescAndID"), 1u);
        // One close for one open, expected even when the sensor has no correlation to give.
        EXPECT_EQ(tws_call_count("GDClose"), 1u);
        tinyxml2::XMLDocument doc;
        doc.Parse(text.c_str());
        tinyxml2::XMLElement const* info = doc.RootElement()->FirstChildElement("CorrelationInfo");
        EXPECT_STREQ(info->Attribute("Version"), "3");
        std::string children;
        for (auto const* e = info->FirstChildElement(); e; e = e->NextSiblingElement())
            children += std::string(e->Name()) + "=" + xml::XmlUtil::toString(xml::elementText(e)) + ";";
        return children;
    };
    // Without a correlation the element is still written with its version, but has no children.
    EXPECT_EQ(correlationOf(serial(), product()), "");
    ASSERT_EQ(tws_builtin_set_correlation(serial(), product(),
                                          R"({"date":{"year":2024,"month":3,"day":7,"hour":9,"minute":5},
                                              "referenceSensor":{"deviceID":12,"serial":"REF-0042"},"correlationID":7,"matrixID":8})"),
              0);
    // Month 3, day 7 and 9:05 are padded to two digits, and the seconds, absent from the data,
    // appear as 00.
    EXPECT_EQ(correlationOf(serial(), product()),
              "ReferenceSensorID=12;ReferenceSensorSerial=REF-0042;CorrelationDate=2024-03-07 09:05:00;");
    // The two ids don't appear among the stored children above, so they are checked on the JSON
    // from the sensor query.
    pocketjson::Value const info = tw7::readSensorCorrelationInfo(serial(), product());
    EXPECT_EQ(info["colorSensorCorrelationID"].toInt(0), 7);
    EXPECT_EQ(info["colorSensorCorrelationMatrixID"].toInt(0), 8);
    // A monitor without a built-in sensor.
    monitor_test::setSetting(monitor_test::kClaritoneSerial, monitor_test::kClaritoneProduct, "keyLockState", {0});
    // The lambda's counts hold here too: the open, the query and the close are each expected once.
    EXPECT_EQ(correlationOf(monitor_test::kClaritoneSerial.c_str(), monitor_test::kClaritoneProduct.c_str()), "");

    // The serial is read within its 36 bytes, terminated or not.
    GDCorrelationDataDescription description{};
    // Filling the field completely leaves no terminating NUL, so reading up to one would run past
    // its end.
    std::fill(std::begin(description.referenceSerial), std::end(description.referenceSerial), 'S');
    EXPECT_EQ(tw7::correlationInfoFromDescription(description, 0, 0)["referenceColorSensorSerial"].toString(""),
              std::string(36, 'S'));
}

// Every member of the page document is given back: the three mode types'
// targets, the standard-mode result and each mode's profile data.
TEST_F(MonitorInfo, StandardModesAndResult) {
    monitor_test::setSetting(serial(), product(), "systemChromaticity",
                             {0.708, 0.292, 0.17, 0.797, 0.131, 0.046, 0.3127, 0.329});
    // The request is extended with one Standard mode and a standard-mode result, the parts left
    // empty in the basic request.
    pocketjson::Value r = request();
    r["modes"][0] = json(R"({"target":{"name":"Office","profileUpdateRule":"Everytime",
        "targetSetting":{"modeType":"Standard","brightness":{"type":"Percent","value":80},
          "whitePoint":{"type":"Temperature","value":6500},"gamma":{"type":"Gamma","value":2.2},
          "gamut":{"type":"Native"}}}})");
    // Just the first measurement carries XYZ; the other three have RGB alone, and all four must
    // come back.
    r["standardModeCalibrationResult"] = json(R"({"maxWhite":3.5,"measurementDataSecondary":null,
        "basicData":{"executedDate":"2026-11-30 08:00:00","monitorInformation":{"usageHours":3,"usageMinutes":4},
          "sensorInformation":{"colorSensorID":300,"colorSensorSerial":"F3240001"}},
        "measurementData":[{"RGB":{"R":1,"G":1,"B":1},"XYZ":{"X":95,"Y":100,"Z":108}},{"RGB":{"R":1,"G":0,"B":0}},
          {"RGB":{"R":0,"G":1,"B":0}},{"RGB":{"R":0,"G":0,"B":1}}]})");
    // `stored` lives outside the lambda because errorText returns the error, not the document. On
    // failure the call sequence shows which monitor call was the last.
    std::string stored;
    ASSERT_EQ(errorText([&] { stored = xml::monitorInfoToXml(serial(), product(), r)[0]; }), "none") << callSequence();
    pocketjson::Value const back = xml::monitorInfoFromXml(stored);
    pocketjson::Value const& target = back["modes"][0]["target"];
    EXPECT_EQ(target["name"].toString(""), "Office");
    EXPECT_EQ(target["targetSetting"]["modeType"].toString(""), "Standard");
    EXPECT_TRUE(xml_test::sameJson(target["targetSetting"]["gamma"], json(R"({"type":"Gamma","value":2.2})")))
        << text(target["targetSetting"]);
    pocketjson::Value const& standard = back["standardModeCalibrationResult"];
    EXPECT_EQ(standard["measurementData"].size(), 4u);
    EXPECT_DOUBLE_EQ(standard["maxWhite"].toDouble(0), 3.5);
    EXPECT_EQ(standard["basicData"]["executedDate"].toString(""), "2026-11-30 08:00:00");
    // A null secondary measurement must not come back as an empty list.
    EXPECT_TRUE(standard["measurementDataSecondary"].isNull());

    // Profile data of the standard mode: its description, five colours and
    // the three target curves of a profile rebuilt every time.
    tinyxml2::XMLDocument doc;
    // Profile data is looked up in the XML itself, since the JSON checked above doesn't show it.
    xml_test::parse(doc, stored);
    // The first ColorMode of the results belongs to mode 0, the Standard one set above.
    tinyxml2::XMLElement const* mode = doc.RootElement()->FirstChildElement("CalibrationModeResult")->FirstChildElement("ColorMode");
    tinyxml2::XMLElement const* profile = mode->FirstChildElement("ProfileData");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(xml::XmlUtil::getStringValue("Description", profile),
              monitor_test::kProduct + "(" + monitor_test::kSerial + ")01Standard");
    int colours = 0;
    // Stepping by element name counts the colours wherever other children stand between them.
    for (auto const* e = profile->FirstChildElement("MeasuredXYZ"); e; e = e->NextSiblingElement("MeasuredXYZ")) ++colours;
    EXPECT_EQ(colours, 5);
    EXPECT_STREQ(profile->FirstChildElement("BlueTargetCurve")->Attribute("Type"), "Formula");
    // The gamma of 2.2 is stored in millionths, 2.2 * 1000000 = 2200000.
    EXPECT_STREQ(profile->FirstChildElement("BlueTargetCurve")->GetText(), "2200000");
}

TEST_F(MonitorInfo, CalibrationModeRoundTrip) {
    pocketjson::Value r = request();
    // A full Calibration mode: target, emulation and result, with a white at Y = 160 and a black
    // at Y = 0.11 as its two measurements.
    pocketjson::Value mode = json(R"({"target":{"name":"Cal","profileUpdateRule":"Everytime",
        "profilePolicy":{"profileVersion":"4.2","toneCurve":"GammaValue","reflectBlackLevels":false},
        "targetSetting":{"modeType":"Calibration","brightness":{"type":"Candela","value":160},"blackLevel":{"type":"Min"},
          "whitePoint":{"type":"Temperature","value":6500},"gamma":{"type":"Gamma","value":2.2},
          "gamut":{"type":"Native","clipping":true},"calibrationPolicy":"GrayBalance","optimizeForLimited109":false}},
      "emulation":{"type":"Profile","name":"Paper","lutIndex":1},
      "calibrationResult":{"basicData":{"executedDate":"2026-12-01 10:00:00","executor":{"type":"TW"},
          "monitorInformation":{"usageHours":10,"usageMinutes":5,"evnPriority":"Brightness"},
          "sensorInformation":{"colorSensorID":20,"colorSensorSerial":"GD-1","colorSensorCorrection":"MultiMonitorMatching"}},
        "measurementData":[{"RGB":{"R":1,"G":1,"B":1},"XYZ":{"X":152.1,"Y":160,"Z":174.2}},
                           {"RGB":{"R":0,"G":0,"B":0},"XYZ":{"X":0.1,"Y":0.11,"Z":0.12}}],
        "monitorParameter":{"brightness":70,"contrast":100,"emulationMatrix":[1,0,0,0,1,0,0,0,1]}}})");
    // Appends a straight line of 256 steps to each channel. The literal above has no lut member;
    // the index operators create it on first use.
    for (int i = 0; i < 256; ++i)
        for (char const* c : {"red", "green", "blue"})
            mode["calibrationResult"]["monitorParameter"]["lut"][c].push_back(pocketjson::Value(i / 255.0));
    // Mode 2 is replaced, and the same index is used to pick the mode from the document read back.
    r["modes"][2] = mode;
    std::vector<std::string> const texts = xml::monitorInfoToXml(serial(), product(), r);
    ASSERT_EQ(texts.size(), 1u);
    pocketjson::Value const back = xml::monitorInfoFromXml(texts[0])["modes"][2];
    // The mode's name is not the target's: the target sent as "Cal" is checked separately below.
    EXPECT_EQ(back["name"].toString(""), "CAL1");
    EXPECT_EQ(text(back["emulation"]), R"({"lutIndex":1,"name":"Paper","type":"Profile"})");
    pocketjson::Value const& target = back["target"];
    EXPECT_EQ(target["name"].toString(""), "Cal");
    EXPECT_EQ(text(target["profilePolicy"]), text(mode["target"]["profilePolicy"]));
    // gamut and modeType are not among the compared members, so a difference there would go
    // unnoticed in this test.
    for (char const* key : {"brightness", "blackLevel", "whitePoint", "gamma", "calibrationPolicy", "optimizeForLimited109"})
        EXPECT_TRUE(xml_test::sameJson(target["targetSetting"][key], mode["target"]["targetSetting"][key])) << key;
    pocketjson::Value const& result = back["calibrationResult"];
    EXPECT_EQ(result["basicData"]["executedDate"].toString(""), "2026-12-01 10:00:00");
    EXPECT_EQ(result["basicData"]["sensorInformation"]["colorSensorCorrection"].toString(""), "MultiMonitorMatching");
    EXPECT_EQ(result["basicData"]["monitorInformation"]["evnPriority"].toString(""), "Brightness");
    // The measurement at RGB 0|0|0 has a Y of 0.11, which makes the black value valid.
    EXPECT_EQ(result["hasValidMeasuredBlackValue"], pocketjson::Value(true));
    // This white repeats the measurement at full RGB, whose Y is 160.
    EXPECT_NEAR(result["justCalibratedWhite"]["XYZ"]["Y"].toDouble(0), 160, 1e-9);
    EXPECT_NEAR(result["measurementData"][1]["XYZ"]["Z"].toDouble(0), 0.12, 1e-12);
    // Entry 51 was sent as 51 / 255 = 0.2; the tolerance leaves room for rounding in the stored
    // form.
    EXPECT_NEAR(result["monitorParameter"]["lut"]["red"][51].toDouble(0), 0.2, 1e-6);
    EXPECT_EQ(result["monitorParameter"]["brightness"].toInt(0), 70);
}

TEST_F(MonitorInfo, RequestChecks) {
    struct Case {
        char const* member;
        char const* value;
        char const* error;
    } const cases[] = {
        {"syncID", "5", "syncID is not string."},
        {"monitorInformation", "[]", "monitorInformation is not object."},
        {"modes", "{}", "modes is not array."},
        {"sensorList", "null", "sensorList is not object."},
    };
    // Each round starts from a fresh valid request and spoils one member, so the reported error
    // belongs to that member.
    for (auto const& c : cases) {
        pocketjson::Value r = request();
        r[c.member] = json(c.value);
        EXPECT_EQ(errorText([&] { xml::monitorInfoToXml(serial(), product(), r); }),
                  std::string("400 BadRequestError: ") + c.error);
    }
    // A monitor with sync-signal V2 needs its settings in the request.
    ASSERT_EQ(tws_set_supported(serial(), product(), "SyncSignalV2", 1), 0);
    // One pair, kind 0 with mode 1, is what the monitor will report as its mapping.
    monitor_test::setSetting(serial(), product(), "syncSignalV2", {0, 1});
    // The check wants a real boolean, so the string "yes" is refused and not read as false.
    for (auto const& [settings, error] : std::vector<std::pair<char const*, char const*>>{
             {"null", "syncSignalV2Settings is not object."},
             {R"({"enabled":"yes"})", "syncSignalV2Settings.enabled is not boolean."}}) {
        pocketjson::Value r = request();
        r["syncSignalV2Settings"] = json(settings);
        EXPECT_EQ(errorText([&] { xml::monitorInfoToXml(serial(), product(), r); }),
                  std::string("400 BadRequestError: ") + error);
    }
    pocketjson::Value r = request();
    r["syncSignalV2Settings"] = json(R"({"enabled":true})");
    // The request holds no mapping at all; the one read back comes from the monitor's pair.
    EXPECT_EQ(text(xml::monitorInfoFromXml(xml::monitorInfoToXml(serial(), product(), r)[0])["syncSignalV2Settings"]),
              R"({"colorModeMapping":{"SdrBt709":1},"enabled":true})");
    // A bad request is reported before the record count is asked.
    monitor_test::setSetting(serial(), product(), "calibrationDataSlots", {});
    // The monitor's record settings are now empty, so this request would meet two errors, and the
    // one about its shape has to win.
    EXPECT_EQ(errorText([&] { xml::monitorInfoToXml(serial(), product(), json("[]")); }),
              "400 BadRequestError: syncID is not string.");
    // A valid request does reach the record count and gets the monitor's error. Comparing the
    // beginning leaves the rest of the message free.
    EXPECT_EQ(errorText([&] { xml::monitorInfoToXml(serial(), product(), r); }).rfind("500 MonitorMmError", 0), 0u);
    // Asked again after the monitor error, the bad request must get the same answer as before.
    EXPECT_EQ(errorText([&] { xml::monitorInfoToXml(serial(), product(), json("[]")); }),
              "400 BadRequestError: syncID is not string.");
}

TEST(MonitorInfoReader, Documents) {
    EXPECT_EQ(errorText([] { xml::monitorInfoFromXml("<a>"); }), "500 XMLError: Failed to parse XML string.");
    EXPECT_EQ(errorText([] { xml::monitorInfoFromXml(""); }), "500 XMLError: Failed to parse XML string.");
    EXPECT_EQ(errorText([] { xml::monitorInfoFromXml("<!-- only -->"); }), "500 XMLError: Root element is not existed.");
    // This root also lacks a Version, but the parts are read before the version is converted, so
    // the missing configuration is reported first.
    EXPECT_EQ(errorText([] { xml::monitorInfoFromXml("<MonitorInfo/>"); }),
              "500 XMLError: MonitorConfiguration node is not existed.");
    // A small configuration that the readers accept, with one colour mode. Template name, sync id
    // and standard-mode flag are left out on purpose.
    std::string const minimal =
        "<MonitorConfiguration><Model>P</Model><Serial>S</Serial><ColorModeSettings><ColorMode><Index>0</Index>"
        "<Name>M</Name><Availability>1</Availability></ColorMode></ColorModeSettings><KeyLock>0</KeyLock></MonitorConfiguration>";
    // Versions below 3 are marked as the VX format, and 2 is such a version.
    pocketjson::Value const old = xml::monitorInfoFromXml("<MonitorInfo Version=\"2\">" + minimal + "</MonitorInfo>");
    EXPECT_EQ(old["isVXFormat"], pocketjson::Value(true));
    // An element that is absent reads as null, whereas the empty SyncID of the round trip reads as
    // "".
    EXPECT_TRUE(old["syncID"].isNull());
    EXPECT_TRUE(old["templateName"].isNull());
    EXPECT_EQ(old["isSelfStandardCalibrationEnable"], pocketjson::Value(false));
    // A version that is no number is the conversion's own error, not a document error.
    EXPECT_THROW(xml::monitorInfoFromXml("<MonitorInfo>" + minimal + "</MonitorInfo>"), std::invalid_argument);
}

// The digest as the openssl command line computes it, in the sync-id form.
std::string syncIdByOpenssl(std::string const& text) {
    twtest::TempDir folder;
    std::string const input = folder.path() + "/text";
    twtest::write_file(input, text);
    // With -r the digest comes first on the line, so its hexadecimal digits start at column 0.
    std::string const command = "openssl dgst -sha1 -r '" + input + "'";
    FILE* pipe = popen(command.c_str(), "r");
    // Problems are returned as text that can't match a digest, so the comparison fails and shows
    // the reason.
    if (!pipe) return "popen failed";
    char line[256] = {};
    bool const read = std::fgets(line, sizeof line, pipe) != nullptr;
    // The pipe is closed before the result is looked at, so it is released on the failing path
    // too.
    pclose(pipe);
    if (!read) return "no output";
    std::string out;
    // SHA-1 has 20 bytes; the loop stops after 19, as the stored form leaves out the last.
    for (int i = 0; i < 19; ++i) {
        unsigned value = 0;
        // Byte i takes the two digits at 2 * i; the width in "%2x" keeps the scan from running
        // into the next byte.
        std::sscanf(line + 2 * i, "%2x", &value);
        char field[3];
        // Without a width, 0x06 gives "6" and 0x00 gives "0". Two digits and the NUL fill the
        // three characters.
        std::snprintf(field, sizeof field, "%x", value);
        out += field;
    }
    return out;
}

// For "abc" the 19 bytes would give 38 digits; one of them is below 0x10, which leaves 37. The
// length of an id therefore varies with the text.
TEST(SyncIds, Sha1Text) {
    // 0x06 is written "6"; the last byte is left out.
    EXPECT_EQ(crypto::sha1Hex("abc"), "a9993e36476816aba3e25717850c26c9cd0d8");
    // A null pointer is hashed like an empty text and is no error.
    EXPECT_EQ(crypto::sha1Hex(""), crypto::sha1Hex(nullptr));
    // The fixed text above covers one input; here further ones are compared with a separate
    // program, the empty text among them.
    for (std::string const text : {"abc", "", "TW3240H_83240001", "2026-12-27 06:00:00 monitor 52133001"})
        EXPECT_EQ(crypto::sha1Hex(text.c_str()), syncIdByOpenssl(text)) << text;
}

}  // namespace
