// A whole monitor information document for a monitor with Standard,
// SyncSignal and Calibration modes, a calibration result and a standard-mode
// result: written, stored as text and read back, the target settings,
// profile policies, monitor parameters and basic data are what went in; and
// every element written, read back and written again gives the same text.
#include <cmath>
#include <functional>

#include "monitor/mmc.h"
#include "xml/monitor_info.h"
#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::sameJson;
using xml_test::text;
using pocketjson::Value;

// Nearly every group has a value different from 0 or false, including one colour in each of the
// six-colour sets, so a group that is dropped or mixed up with another changes the result.
char const* const kStandard = R"({"modeType":"Standard","brightness":{"type":"Candela","value":120},
  "whitePoint":{"type":"User","value":{"red":0.95,"green":1,"blue":0.9}},
  "gamma":{"type":"Standard","value":"HLG","hlgClipping":true,"hlgSystemGamma":1.2},
  "gamut":{"type":"Standard","value":"BT.2020","clipping":true},"customContrast":{"enable":true,"contrastRatio":1500},
  "advancedSettings":{"hue":0.25,"saturation":-0.5,"blackLevel":{"red":0.01,"green":0,"blue":0},
    "sixColors":{"hue":{"red":0.1,"green":0,"blue":0,"cyan":0,"magenta":0,"yellow":0},
                 "saturation":{"red":0,"green":0,"blue":0,"cyan":0,"magenta":0,"yellow":-0.2},
                 "lightness":{"red":0,"green":0,"blue":0,"cyan":0.3,"magenta":0,"yellow":0}}}})";
// Has no custom contrast, advanced settings or limited-109 flag; the first test uses it to see
// what is read back when these are left out.
char const* const kSync = R"({"modeType":"SyncSignal","brightness":{"type":"SyncSignal"},
  "whitePoint":{"type":"Temperature","value":6500},"gamma":{"type":"SyncSignal"},"gamut":{"type":"SyncSignal","clipping":false}})";
// Gamma is missing here because the test adds it as a computed LUT of 1024 entries. White and
// primaries are given by x and y alone.
char const* const kCalibration = R"({"modeType":"Calibration","brightness":{"type":"Candela","value":160},
  "blackLevel":{"type":"Candela","value":0.3},"whitePoint":{"type":"Coordinate","value":{"XYZ":{"x":0.3127,"y":0.329}}},
  "gamut":{"type":"Coordinate","value":{"red":{"XYZ":{"x":0.68,"y":0.32}},"green":{"XYZ":{"x":0.265,"y":0.69}},
    "blue":{"XYZ":{"x":0.15,"y":0.06}}},"clipping":true},
  "calibrationPolicy":"FixedGamma","optimizeForLimited109":false})";
char const* const kBasicData = R"({"executedDate":"2026-12-01 10:20:30","executor":{"type":"TW"},
  "monitorInformation":{"usageHours":1234,"usageMinutes":56,"evnPriority":"Uniformity"},
  "sensorInformation":{"colorSensorID":20,"colorSensorSerial":"GD-0042","colorSensorCorrection":"MultiMonitorMatching"}})";
// Five patches in the order white, red, green, blue, black. The white one has x and y besides X, Y
// and Z, the others do not, so both shapes are written.
char const* const kMeasurements = R"([
  {"RGB":{"R":1,"G":1,"B":1},"XYZ":{"X":95.04,"Y":100,"Z":108.88,"x":0.3127,"y":0.329}},{"RGB":{"R":1,"G":0,"B":0},"XYZ":{"X":41,"Y":21,"Z":2}},
  {"RGB":{"R":0,"G":1,"B":0},"XYZ":{"X":36,"Y":72,"Z":12}},{"RGB":{"R":0,"G":0,"B":1},"XYZ":{"X":18,"Y":7,"Z":95}},
  {"RGB":{"R":0,"G":0,"B":0},"XYZ":{"X":0.1,"Y":0.1,"Z":0.1}}])";

// Prepares one monitor so that everything in the documents below can be stored for it. The base
// class sets up its world first, and the capabilities and settings are then added on top. S and P
// are the serial and product that the tests pass to the writer and to the monitor calls.
class DocumentElements : public xml_test::XmlWorld {
protected:
    std::string const S = monitor_test::kSerial, P = monitor_test::kProduct;
    void SetUp() override {
        xml_test::XmlWorld::SetUp();
        writeCapability(R"({"TW3240H": {"supportsHDR": true}})");
        // The standard target asks for a custom contrast ratio, so the monitor is marked as
        // supporting it. A failure here ends the set-up, since the later comparison would
        // otherwise report a misleading difference.
        ASSERT_EQ(tws_set_supported(S.c_str(), P.c_str(), "CustomContrastRatio", 1), 0);
        monitor_test::setSetting(S, P, "frontLutPrecision", {32});
        monitor_test::setSetting(S, P, "calibrationDataSlots", {4096, 1});
        monitor_test::setSetting(S, P, "keyLockState", {0});
        // The panel's primaries and white, which the calibration result's profile data carries.
        monitor_test::setSetting(S, P, "systemChromaticity", {0.708, 0.292, 0.17, 0.797, 0.131, 0.046, 0.3127, 0.329});
    }
};

// Samples x^exponent at count even steps from 0 to 1, both ends included. The count must be at
// least 2, because the step is 1 / (count - 1). Exponent 1 gives a straight line, as used for the
// front LUT.
pocketjson::Value curve(int count, double exponent) {
    pocketjson::Value values(pocketjson::Type::Array);
    for (int i = 0; i < count; ++i) values.push_back(pocketjson::Value(std::pow(i / double(count - 1), exponent)));
    return values;
}

// Sends one document through text and back, then compares it member by member with the request.
// Exact comparison is used where the text keeps the value; the two LUTs are compared within a
// tolerance, each for its own reason.
TEST_F(DocumentElements, ThreeModeKindsWrittenAndReadBack) {
    pocketjson::Value request = json(R"({"syncID":"","templateName":"Studio","sensorList":{"20":"Built-in"},
        "monitorInformation":{"assetInformation":[]}})");
    pocketjson::Value calibration = json(kCalibration);
    // The gamma is put in here because kCalibration leaves it out.
    calibration["gamma"]["type"] = "LUT";
    calibration["gamma"]["value"] = curve(1024, 2.2);
    pocketjson::Value const targets[] = {json(kStandard), json(kSync), calibration};
    char const* const names[] = {"Std", "Sync", "Cal"};
    for (int i = 0; i < 3; ++i) {
        pocketjson::Value mode;
        mode["target"]["name"] = names[i];
        mode["target"]["targetSetting"] = targets[i];
        // The last mode asks for "Concrete" so that the check below can tell a fixed stored rule
        // from one copied out of the request.
        mode["target"]["profileUpdateRule"] = i == 2 ? "Concrete" : "Everytime";
        mode["target"]["profilePolicy"] = json(R"({"profileVersion":"4.2","toneCurve":"GammaValue","reflectBlackLevels":true})");
        request["modes"].push_back(mode);
    }
    // The emulation matrix is the identity, written row by row. The gain has six decimals, to show
    // that they are kept in the text.
    pocketjson::Value parameter = json(R"({"brightness":50,"contrast":90,"hlgClipping":true,"hlgSystemGamma":1.1,
        "hue":{"red":0.5,"green":0,"blue":0,"cyan":0,"magenta":0,"yellow":0},
        "saturation":{"red":0,"green":0,"blue":0,"cyan":0,"magenta":0,"yellow":-1},
        "lightness":{"red":0,"green":0,"blue":0,"cyan":0,"magenta":0.25,"yellow":0},
        "gain":{"red":0.987654,"green":1,"blue":0.5},"emulationMatrix":[1,0,0,0,1,0,0,0,1],"limited109Setting":0})");
    for (char const* c : {"red", "green", "blue"}) parameter["lut"][c] = curve(1024, 1.0);
    request["modes"][2]["calibrationResult"]["monitorParameter"] = parameter;
    // The same basic data and measurements go into two places, the third mode's own result and the
    // result for standard modes, which belongs to the document and not to a mode. Both are checked
    // below.
    request["modes"][2]["calibrationResult"]["basicData"] = json(kBasicData);
    request["modes"][2]["calibrationResult"]["measurementData"] = json(kMeasurements);
    request["standardModeCalibrationResult"]["basicData"] = json(kBasicData);
    request["standardModeCalibrationResult"]["measurementData"] = json(kMeasurements);

    std::vector<std::string> texts;
    // errorText gives "none" when the call throws nothing, so a thrown error appears in the
    // failure message as its text.
    ASSERT_EQ(errorText([&] { texts = xml::monitorInfoToXml(S.c_str(), P.c_str(), request); }), "none");
    ASSERT_EQ(texts.size(), 1u);
    pocketjson::Value back;
    ASSERT_EQ(errorText([&] { back = xml::monitorInfoFromXml(texts[0]); }), "none");
    // The modes are indexed from here on, so a different count ends the test.
    ASSERT_EQ(back["modes"].size(), 3u);

    for (int i = 0; i < 3; ++i) {
        pocketjson::Value const& target = back["modes"][static_cast<unsigned long>(i)]["target"];
        EXPECT_EQ(target["name"].toString(""), names[i]);
        // The stored update rule is always "Everytime".
        EXPECT_EQ(target["profileUpdateRule"].toString(""), "Everytime") << i;
        EXPECT_EQ(text(target["profilePolicy"]), R"({"profileVersion":"4.2","reflectBlackLevels":true,"toneCurve":"GammaValue"})");
        pocketjson::Value const& ts = target["targetSetting"];
        // Walks over what was requested, so each requested member must come back equal. Members
        // that the reader adds by default are not compared here; some of them are checked after
        // the loop.
        for (auto const& [key, value] : targets[i].object()) {
            if (key == "gamma" && i == 2) continue;  // compared within the LUT's precision below
            EXPECT_TRUE(sameJson(ts[key], value)) << names[i] << " " << key << ": " << text(ts[key]);
        }
    }
    // Read with the defaults of what the stored form does not carry.
    pocketjson::Value const& sync = back["modes"][1]["target"]["targetSetting"];
    // An absent custom contrast stays absent, whereas the flag and the advanced settings below are
    // filled in.
    EXPECT_FALSE(sync.hasKey("customContrast"));
    EXPECT_EQ(sync["optimizeForLimited109"], pocketjson::Value(false));
    EXPECT_EQ(sync["advancedSettings"]["sixColors"]["lightness"].size(), 6u);

    pocketjson::Value const& gamma = back["modes"][2]["target"]["targetSetting"]["gamma"];
    EXPECT_EQ(gamma["type"].toString(""), "LUT");
    ASSERT_EQ(gamma["value"].size(), 1024u);
    // Steps of 97 look at 11 entries, from 0 to 970. The default of -1 for a missing entry lies
    // far outside the tolerance, so a gap cannot pass as 0.
    for (unsigned long i = 0; i < 1024; i += 97)
        EXPECT_NEAR(gamma["value"][i].toDouble(-1), calibration["gamma"]["value"][i].toDouble(0), 1e-9) << i;

    pocketjson::Value const& result = back["modes"][2]["calibrationResult"];
    pocketjson::Value const& mp = result["monitorParameter"];
    // Lists the members that must match exactly. The LUT is left out because its entries are
    // rounded to raw steps and need the tolerance below.
    for (char const* key : {"brightness", "contrast", "hlgClipping", "hlgSystemGamma", "hue", "saturation", "lightness", "gain",
                            "emulationMatrix", "limited109Setting"})
        EXPECT_TRUE(sameJson(mp[key], parameter[key])) << key << ": " << text(mp[key]);
    // The front LUT's entries are scaled by the monitor's largest raw value: within half a step of it.
    uint32_t maxRaw = 0;
    // The bit depth comes first because the largest raw value is asked for at that depth.
    MmCtrlBitDepth depth{};
    ASSERT_GE(MmCtrlGetNativeLUTBitDepth(S.c_str(), P.c_str(), &depth), 0);
    ASSERT_GE(MmCtrlGetFrontLUTMaxRawValue(S.c_str(), P.c_str(), depth, &maxRaw), 0);
    ASSERT_EQ(mp["lut"]["green"].size(), 1024u);
    // Rounding to whole raw steps is off by at most half a step. If the largest raw value were
    // 1000, a step would be 0.001 and the allowed error 0.0005. The small extra term covers
    // floating-point noise.
    for (unsigned long i = 0; i < 1024; i += 101)
        EXPECT_NEAR(mp["lut"]["green"][i].toDouble(-1), parameter["lut"]["green"][i].toDouble(0), 0.5 / maxRaw + 1e-12) << i;

    pocketjson::Value const& standard = back["standardModeCalibrationResult"];
    // Both results were given the same basic data, so one set of expectations serves for both.
    // Keys are listed alphabetically, as the printed text has them.
    for (pocketjson::Value const* data : {&result["basicData"], &standard["basicData"]}) {
        EXPECT_EQ((*data)["executedDate"].toString(""), "2026-12-01 10:20:30");
        EXPECT_EQ(text((*data)["monitorInformation"]), R"({"evnPriority":"Uniformity","usageHours":1234,"usageMinutes":56})");
        EXPECT_EQ(text((*data)["sensorInformation"]),
                  R"({"colorSensorCorrection":"MultiMonitorMatching","colorSensorID":20,"colorSensorSerial":"GD-0042"})");
        EXPECT_EQ((*data)["executor"]["type"].toString(""), "TW");
    }
    EXPECT_EQ(back["standardModeCalibrationResult"]["measurementData"].size(), 5u);
}

// Every element written, read back and written again gives the same text,
// with each optional member of the page's document present and absent:
// what a GET answers is what a PUT stores.
char const* const kPolicy = R"({"profileVersion":"4.2","toneCurve":"GammaValue","reflectBlackLevels":true})";
// The basic data above with a reference sensor and its correlation added. These six members are
// removed together in one of the cases below.
char const* const kReferencedBasicData = R"({"executedDate":"2026-12-01 10:20:30","executor":{"type":"TW"},
  "monitorInformation":{"usageHours":1234,"usageMinutes":56,"evnPriority":"Uniformity"},
  "sensorInformation":{"colorSensorID":20,"colorSensorSerial":"GD-0042","colorSensorCorrection":"MultiMonitorMatching",
    "referenceColorSensorID":7,"referenceColorSensorSerial":"REF-1","colorSensorCorrelationID":3,
    "colorSensorCorrelationMatrixID":4,"colorSensorCorrelationDate":"2026-11-30",
    "correlationTargetWhite":{"XYZ":{"X":95,"Y":100,"Z":108}}}})";

// A page's document with every optional member the model knows.
Value fullDocument() {
    // The asset list mixes texts with an empty one and a null, to show how gaps between entries
    // are handled. The brightness map has six points, with ratios from 0 to 1 in steps of 0.2.
    Value d = json(R"({"syncID":"","templateName":"Studio","sensorList":{"20":"Built-in","7":"Reference"},
      "monitorInformation":{"assetInformation":["A-12","",null,"room 3"],
        "managementPolicy":{"type":"TWValidation","schedule":{"type":"Daily","hour":8,"minute":30}}},
      "candelaMap":{"brightness":{"updatedDate":"2026-12-01","candelaMap":[{"ratio":0,"candela":0.5},
          {"ratio":0.2,"candela":80},{"ratio":0.4,"candela":120},{"ratio":0.6,"candela":160},{"ratio":0.8,"candela":200},
          {"ratio":1,"candela":250}]}}})");
    // Simpler than kStandard: a temperature, a plain gamma and a native gamut replace the standard
    // names.
    Value standard = json(R"({"modeType":"Standard","brightness":{"type":"Candela","value":120},
      "whitePoint":{"type":"Temperature","value":6500},"gamma":{"type":"Gamma","value":2.2},
      "gamut":{"type":"Native","clipping":false},"customContrast":{"enable":true,"contrastRatio":1500},
      "advancedSettings":{"hue":0.25,"saturation":0,"blackLevel":{"red":0.01,"green":0,"blue":0},
        "sixColors":{"hue":{"red":0,"green":0,"blue":0,"cyan":0,"magenta":0,"yellow":0},
                     "saturation":{"red":0,"green":0,"blue":0,"cyan":0,"magenta":0,"yellow":0},
                     "lightness":{"red":0,"green":0,"blue":0,"cyan":0,"magenta":0,"yellow":0}}}})");
    Value sync = json(R"({"modeType":"SyncSignal","brightness":{"type":"SyncSignal"},"whitePoint":{"type":"Native"},
      "gamma":{"type":"SyncSignal"},"gamut":{"type":"SyncSignal","clipping":false}})");
    // Used for two modes. The third mode gets the rich calibration result and is the one many
    // cases take members from; the fourth keeps a sparse result.
    Value calibration = json(R"({"modeType":"Calibration","brightness":{"type":"Candela","value":160},
      "blackLevel":{"type":"Candela","value":0.3},"whitePoint":{"type":"Temperature","value":5000},
      "gamma":{"type":"Gamma","value":1.8},"gamut":{"type":"Native","clipping":false},
      "calibrationPolicy":"GrayBalance","optimizeForLimited109":true})");
    Value const settings[] = {standard, sync, calibration, calibration};
    char const* const names[] = {"Std", "Sync", "Cal", "Cal2"};
    for (int i = 0; i < 4; ++i) {
        Value mode;
        mode["enable"] = true;
        mode["target"]["name"] = names[i];
        mode["target"]["modeName"] = names[i];
        // Protection is on for the last mode alone and the profile name flag for the third alone,
        // so both values of each flag are written in one document.
        mode["target"]["protection"] = i == 3;
        mode["target"]["useTargetNameAsProfileName"] = i == 2;
        mode["target"]["profileUpdateRule"] = "Everytime";
        mode["target"]["profilePolicy"] = json(kPolicy);
        mode["target"]["targetSetting"] = settings[i];
        d["modes"].push_back(mode);
    }
    // Taken after the four modes have been added, because adding to the array while the reference
    // is in use could leave it pointing at a moved element.
    Value& result = d["modes"][2]["calibrationResult"];
    result["basicData"] = json(kReferencedBasicData);
    result["measurementData"] = json(kMeasurements);
    result["justCalibratedWhite"] = json(R"({"XYZ":{"X":95.5,"Y":100,"Z":109}})");
    // Leaves out the HLG system gamma, which the first test includes, so both forms of the
    // parameter are written.
    result["monitorParameter"] = json(R"({"brightness":50,"contrast":90,"hlgClipping":true,
        "hue":{"red":0.5,"green":0,"blue":0,"cyan":0,"magenta":0,"yellow":0},
        "saturation":{"red":0,"green":0,"blue":0,"cyan":0,"magenta":0,"yellow":-1},
        "lightness":{"red":0,"green":0,"blue":0,"cyan":0,"magenta":0.25,"yellow":0},
        "gain":{"red":0.987654,"green":1,"blue":0.5},"emulationMatrix":[1,0,0,0,1,0,0,0,1],"limited109Setting":0})");
    // This LUT has 256 entries per colour, against 1024 in the first test. Each entry is i / 255,
    // a straight line from 0 to 1.
    for (char const* c : {"red", "green", "blue"})
        for (int i = 0; i < 256; ++i) result["monitorParameter"]["lut"][c].push_back(Value(i / 255.0));
    d["modes"][2]["emulation"] = json(R"({"lutIndex":4,"name":"Film","type":"Profile"})");
    // The smallest basic data in use: an executor and nothing else, without date, monitor or
    // sensor information.
    d["modes"][3]["calibrationResult"]["basicData"] = json(R"({"executor":{"type":"Self"}})");
    d["modes"][3]["calibrationResult"]["measurementData"] = json(kMeasurements);
    d["standardModeCalibrationResult"]["basicData"] = json(kReferencedBasicData);
    d["standardModeCalibrationResult"]["measurementData"] = json(kMeasurements);
    // One of the optional members; a case below removes it and keeps the rest of the result.
    d["standardModeCalibrationResult"]["maxWhite"] = 250;
    return d;
}

// Writes each variant, reads it, writes what was read and compares the two texts. The first
// reading may fill in defaults for absent members, so comparing the JSON with the original
// document would fail for good reasons. Comparing text with text asks instead that nothing drifts
// once a document has been stored. Each case changes the full document in one respect.
TEST_F(DocumentElements, EveryElementReadsBackToWhatWasWritten) {
    // Turns a path to an object and a key into a change that removes that key. Both are captured
    // by value because the returned function is called long after this one has returned.
    auto erase = [](std::function<Value&(Value&)> at, char const* key) {
        return [at, key](Value& d) { at(d).erase(key); };
    };
    // The accessors declare Value& as their result. Without it a lambda returns by value, and a
    // removal might not reach the document itself.
    auto top = [](Value& d) -> Value& { return d; };
    auto info = [](Value& d) -> Value& { return d["monitorInformation"]; };
    // Takes a mode number and returns the accessor for that mode, so setting(2) reaches the first
    // calibration target and setting(0) the standard one.
    auto setting = [](unsigned long m) {
        return [m](Value& d) -> Value& { return d["modes"][m]["target"]["targetSetting"]; };
    };
    auto target = [](unsigned long m) { return [m](Value& d) -> Value& { return d["modes"][m]["target"]; }; };
    auto result = [](unsigned long m) { return [m](Value& d) -> Value& { return d["modes"][m]["calibrationResult"]; }; };
    auto sensor = [](Value& d) -> Value& { return d["modes"][2]["calibrationResult"]["basicData"]["sensorInformation"]; };
    // The name is shown in every failure message, since the cases share the same checks. The
    // change edits the document in place.
    struct Case {
        char const* what;
        std::function<void(Value&)> change;
    } const cases[] = {
        {"every member", [](Value&) {}},
        {"no template name", erase(top, "templateName")},
        {"no sensor names", [](Value& d) { d["sensorList"] = Value(pocketjson::Type::Object); }},
        {"no asset information", erase(info, "assetInformation")},
        {"only null assets", [](Value& d) { d["monitorInformation"]["assetInformation"] = json("[null, null]"); }},
        {"no management policy", erase(info, "managementPolicy")},
        {"policy None", [](Value& d) { d["monitorInformation"]["managementPolicy"] = json(R"({"type":"None"})"); }},
        {"no candela map", erase(top, "candelaMap")},
        {"no standard-mode result", erase(top, "standardModeCalibrationResult")},
        {"standard-mode result without max white",
         [](Value& d) { d["standardModeCalibrationResult"].erase("maxWhite"); }},
        {"no calibration policy", erase(setting(2), "calibrationPolicy")},
        {"an unknown calibration policy", [](Value& d) { d["modes"][2]["target"]["targetSetting"]["calibrationPolicy"] = "x"; }},
        {"no limited-109 flag", erase(setting(2), "optimizeForLimited109")},
        {"no black level", erase(setting(2), "blackLevel")},
        {"no advanced settings", erase(setting(0), "advancedSettings")},
        {"no custom contrast", erase(setting(0), "customContrast")},
        {"no profile policy", erase(target(0), "profilePolicy")},
        {"no update rule", erase(target(1), "profileUpdateRule")},
        {"no mode name", erase(target(1), "modeName")},
        {"no emulation", [](Value& d) { d["modes"][2].erase("emulation"); }},
        {"no calibration result", [](Value& d) { d["modes"][2].erase("calibrationResult"); }},
        {"no basic data", erase(result(2), "basicData")},
        {"no measurements", erase(result(2), "measurementData")},
        {"no monitor parameter", erase(result(2), "monitorParameter")},
        {"no just-calibrated white", erase(result(2), "justCalibratedWhite")},
        {"no reference sensor", [&](Value& d) {
             // The reference members go as a group, leaving the main sensor's identity and
             // correction in place.
             for (char const* k : {"referenceColorSensorID", "referenceColorSensorSerial", "colorSensorCorrelationID",
                                   "colorSensorCorrelationMatrixID", "colorSensorCorrelationDate", "correlationTargetWhite"})
                 sensor(d).erase(k);
         }},
        {"no executed date", [](Value& d) { d["modes"][2]["calibrationResult"]["basicData"].erase("executedDate"); }},
        {"a mode without a target", [](Value& d) { d["modes"][1] = Value(pocketjson::Type::Object); }},
    };
    for (auto const& c : cases) {
        // Each case starts from its own full document, so an earlier removal has no effect on a
        // later case.
        Value document = fullDocument().clone();
        c.change(document);
        std::vector<std::string> written;
        // An error here ends the whole test, because there would be no text to read. The message
        // names the case.
        ASSERT_EQ(errorText([&] { written = xml::monitorInfoToXmlFor(1, S.c_str(), P.c_str(), document); }), "none")
            << c.what;
        Value read;
        ASSERT_EQ(errorText([&] { read = xml::monitorInfoFromXml(written.at(0)); }), "none") << c.what;
        std::vector<std::string> again;
        // Uses the same leading argument, serial and product as the first writing, so a difference
        // can come from the data alone. On an error the first 400 characters of what was read are
        // shown, which keeps the LUTs from flooding the output.
        ASSERT_EQ(errorText([&] { again = xml::monitorInfoToXmlFor(1, S.c_str(), P.c_str(), read); }), "none")
            << c.what << ": " << text(read).substr(0, 400);
        // For example, a target without an update rule is read with one; writing that must still
        // give the text stored the first time.
        EXPECT_EQ(again.at(0), written.at(0)) << c.what;
        // And what that gives is read the same way.
        EXPECT_EQ(text(xml::monitorInfoFromXml(again.at(0))), text(read)) << c.what;
    }
}

}  // namespace
