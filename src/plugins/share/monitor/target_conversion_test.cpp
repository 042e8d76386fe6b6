/*
 * These tests send whole target-setting requests through the conversion and check both the
 * resulting setting and its list of changed components. A fixture lays out capability and
 * standard-value files on top of the monitor world, and a small wrapper parses a request and
 * converts it for one monitor. The cases cover Standard and Calibration mode, the choice of mode
 * type, and a monitor that works in percent. Results are mostly compared as serialized text, so a
 * change in number format or key order also fails a test.
 */
#include "monitor/target_conversion.h"

#include "monitor/advanced_settings.h"
#include "monitor/candela_map.h"
#include "monitor/colour_modes.h"
#include "monitor/monitor_capability.h"
#include "monitor/monitor_queries.h"
#include "monitor/standard_values.h"
#include "capability_test.h"
#include "monitor_test.h"
#include "runtime/decrypt.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

// Serialized text tells an integer from a double: 100 and 0.0 below are exact expectations, not
// just numeric ones.
std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }
pocketjson::Value json(char const* t) { return pocketjson::parse(t, pocketjson::ParseOption()); }

// The folder member outlives TearDown, so the paths handed to the code under test stay valid until
// they are reset there.
class TargetConversion : public MonitorWorld {
protected:
    // The base world is set up first, then the files are written, and only then is the
    // standard-value folder pointed at them.
    void SetUp() override {
        MonitorWorld::SetUp();
        writeCapability(plugins_.path(), R"({"TW3240H": {"supportsGamutEmulation": true,
            "supportsCalibrationModeClipping": false}, "TW2133C": {}})");
        // The same curves as the tone-curve tests: the gamma equivalents are built once per LUT size.
        twtest::write_file(plugins_.path() + "/html/data/ColorStandardValue.json", R"({
            "BT.709": {"gamma": {"type": "Gamma", "value": 2.4}}, "Paper": {"gamma": {"type": "Gamma", "value": 1.8}}})");
        // An empty object leaves no stored target settings, so the expectations rest on the two
        // gammas written above.
        twtest::write_file(plugins_.path() + "/html/data/StandardValueTargetSetting.json", "{}");
        tw7::StandardValues::setFolderForTesting(tw7::Path(plugins_.path()));
    }
    // The folder and the capability data are process-wide settings, so both are put back before
    // the base class tears down; otherwise a later test would inherit this test's paths.
    void TearDown() override {
        tw7::StandardValues::setFolderForTesting(tw7::Path());
        mon::resetMonitorCapabilityForTesting(tw7::Path());
        MonitorWorld::TearDown();
    }
    // With the default priority the modeType argument decides the mode;
    // ModeTypeFromTheTargetValues passes "targetValue" to let the request decide.
    pocketjson::Value convert(char const* request, char const* modeType, std::string const& serial = kSerial,
                              std::string const& product = kProduct, char const* priority = "modeType") {
        return mon::convertTargetSetting(serial, product, json(request), priority, modeType);
    }

    twtest::TempDir plugins_;
};

TEST_F(TargetConversion, StandardModeOnACandelaMonitor) {
    pocketjson::Value const out = convert(R"({"brightness": {"type": "Percent", "value": 40},
        "blackLevel": {"type": "Candela", "value": 1}, "calibrationPolicy": "Standard",
        "whitePoint": {"type": "Temperature", "value": 6400}, "gamma": {"type": "Gamma", "value": 2.0},
        "gamut": {"type": "Coordinate", "value": {}, "clipping": true}, "advancedSettings": {}})", "Standard");
    pocketjson::Value const& t = out["targetSetting"];
    EXPECT_EQ(t["modeType"].toString(""), "Standard");
    // 40 percent comes back as 80 candela: the type is converted along with the value.
    EXPECT_EQ(text(t["brightness"]), R"({"type":"Candela","value":80})");
    // Black level and calibration policy have no place in Standard mode, so they are dropped from
    // the setting, yet both still appear in the change list below.
    EXPECT_FALSE(t.hasKey("blackLevel"));
    EXPECT_FALSE(t.hasKey("calibrationPolicy"));
    EXPECT_EQ(text(t["whitePoint"]), R"({"type":"Temperature","value":6500})");
    EXPECT_EQ(t["gamma"]["type"].toString(""), "Gamma");
    // A coordinate gamut falls back to Native, but the requested clipping flag is carried over.
    EXPECT_EQ(text(t["gamut"]), R"({"clipping":true,"type":"Native"})");
    // Reading with a default of true makes the check fail if the component is absent: it must be
    // present and false.
    EXPECT_FALSE(t["optimizeForLimited109"].toBool(true));
    EXPECT_EQ(text(t["advancedSettings"]), text(mon::getDefaultAdvancedSettings(kSerial, kProduct)));
    // The list has a fixed order that is not the request's: calibrationPolicy comes third in the
    // request but after gamut here. The filled-in optimizeForLimited109 is not reported.
    EXPECT_EQ(text(out["changes"]),
              R"(["brightness","blackLevel","whitePoint","gamma","gamut","calibrationPolicy","advancedSettings"])");

    // "Min" is the range's minimum.
    double high = 0, low = 0;
    // Asserted rather than expected, because the two comparisons below mean nothing if the range
    // could not be read.
    ASSERT_GE(mon::getCandelaRange(kSerial, kProduct, &high, &low), 0);
    EXPECT_DOUBLE_EQ(convert(R"({"brightness": {"type": "Min"}})", "Standard")["targetSetting"]["brightness"]["value"].toDouble(0),
                     low);
    // A value far above the range is clamped to its top.
    EXPECT_DOUBLE_EQ(convert(R"({"brightness": {"type": "Candela", "value": 1e6}})", "Standard")["targetSetting"]["brightness"]["value"].toDouble(0),
                     high);
}

TEST_F(TargetConversion, NearestOfferedValues) {
    EXPECT_EQ(mon::nearestTemperature(6400, json("[5000, 6500, 9300]")), 6500);
    // 5750 is 750 away from both 5000 and 6500, and the earlier element wins.
    EXPECT_EQ(mon::nearestTemperature(5750, json("[5000, 6500]")), 5000);
    EXPECT_EQ(mon::nearestTemperature(5750, json("[]")), 6500);
    // A nearest element of 0 is not a usable temperature, so the result is the same 6500 as for an
    // empty list.
    EXPECT_EQ(mon::nearestTemperature(5750, json("[0]")), 6500);
    // 2.3 lies about midway between 2.2 and 2.4, and the earlier 2.2 is taken.
    EXPECT_EQ(mon::nearestGamma(2.3, json("[1.8, 2.2, 2.4]")), 2.2);
    EXPECT_EQ(mon::nearestGamma(2.3, json("null")), 2.2);
    EXPECT_TRUE(tw7::json::arrayContainsString("HLG", json(R"(["sRGB", "HLG"])")));
    EXPECT_FALSE(tw7::json::arrayContainsString("HLG", json("null")));
}

TEST_F(TargetConversion, HlgAndPqGammas) {
    // The request is spliced around one gamma, and the lambda returns the converted gamma by
    // value, so it outlives the temporary result.
    auto gamma = [&](char const* g) {
        return convert((std::string(R"({"gamma": )") + g + "}").c_str(), "Standard")["targetSetting"]["gamma"];
    };
    // A system gamma of 1.25 does not survive Standard mode and becomes plain gamma 2.2, which
    // serializes as 2.2000000000000002. The same HLG request without it is kept, with the two
    // missing fields filled in.
    EXPECT_EQ(text(gamma(R"({"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.25})")), R"({"type":"Gamma","value":2.2000000000000002})");
    EXPECT_EQ(text(gamma(R"({"type": "Standard", "value": "HLG"})")),
              R"({"hlgClipping":false,"hlgSystemGamma":0.0,"type":"Standard","value":"HLG"})");
    // Clipping given as the text "1000" is kept, while the number 4000 below turns the whole gamma
    // into plain 2.2.
    EXPECT_EQ(text(gamma(R"({"type": "Standard", "value": "PQ", "pqClipping": "1000"})")),
              R"({"pqClipping":"1000","type":"Standard","value":"PQ"})");
    EXPECT_EQ(text(gamma(R"({"type": "Standard", "value": "PQ", "pqClipping": 4000})")), R"({"type":"Gamma","value":2.2000000000000002})");
    EXPECT_EQ(gamma(R"({"type": "LUT", "value": [0, 1]})")["type"].toString(""), "Gamma");
}

// Calibration mode keeps components that Standard mode drops, and replaces standard names it does
// not take: Adobe RGB white becomes D65, and BT.1886 gamut becomes BT.709.
TEST_F(TargetConversion, CalibrationMode) {
    pocketjson::Value const out = convert(R"({"whitePoint": {"type": "Standard", "value": "Adobe RGB"},
        "gamma": {"type": "Standard", "value": "BT.709"}, "blackLevel": {"type": "Candela", "value": 9},
        "gamut": {"type": "Standard", "value": "BT.1886", "clipping": true}, "optimizeForLimited109": "x"})",
                                          "Calibration");
    pocketjson::Value const& t = out["targetSetting"];
    EXPECT_EQ(text(t["whitePoint"]), R"({"type":"Standard","value":"D65"})");
    // The named standard is turned into a curve with one entry per front LUT step.
    EXPECT_EQ(t["gamma"]["type"].toString(""), "LUT");
    EXPECT_EQ(t["gamma"]["value"].size(), size_t(mon::getFrontLutSize(kSerial, kProduct)));
    // The requested 9 is limited to 3.5.
    EXPECT_EQ(text(t["blackLevel"]), R"({"type":"Candela","value":3.5})");
    EXPECT_EQ(text(t["gamut"]), R"({"clipping":false,"type":"Standard","value":"BT.709"})");
    // The request names no policy, so one is filled in, and unlike optimizeForLimited109 in
    // Standard mode this counts as a change.
    EXPECT_EQ(t["calibrationPolicy"].toString(""), "Standard");
    EXPECT_EQ(t["optimizeForLimited109"].toString(""), "x");  // passes unchanged
    EXPECT_FALSE(tw7::json::arrayContainsString("optimizeForLimited109", out["changes"]));
    EXPECT_TRUE(tw7::json::arrayContainsString("calibrationPolicy", out["changes"]));

    EXPECT_EQ(text(convert(R"({"whitePoint": {"type": "Standard", "value": "D50"}})", "Calibration")["targetSetting"]["whitePoint"]),
              R"({"type":"Standard","value":"D50"})");
    // With no policy requested, the gamma decides it: HLG gives FixedGamma where BT.709 gave
    // Standard.
    EXPECT_EQ(convert(R"({"gamma": {"type": "Standard", "value": "HLG"}})", "Calibration")["targetSetting"]["calibrationPolicy"].toString(""),
              "FixedGamma");
    // A stored curve resampled to the front LUT; one of that size copied.
    size_t const size = mon::getFrontLutSize(kSerial, kProduct);
    pocketjson::Value lut;
    lut["type"] = "LUT";
    // A straight ramp from 0 to 255/255, so the last entry is exactly 1.0 and must still be so
    // after resampling.
    for (int i = 0; i < 256; ++i) lut["value"].push_back(pocketjson::Value(i / 255.0));
    pocketjson::Value request;
    request["gamma"] = lut;
    pocketjson::Value const resampled =
        mon::convertTargetSetting(kSerial, kProduct, request, "modeType", "Calibration")["targetSetting"]["gamma"];
    EXPECT_EQ(resampled["value"].size(), size);
    EXPECT_DOUBLE_EQ(resampled["value"][size - 1].toDouble(0), 1.0);
    // A stored curve with nothing in it has nothing to resample: the default gamma.
    for (char const* empty : {R"({"type": "LUT", "value": []})", R"({"type": "LUT"})", R"({"type": "LUT", "value": 3})"}) {
        pocketjson::Value none;
        none["gamma"] = json(empty);
        pocketjson::Value const out = mon::convertTargetSetting(kSerial, kProduct, none, "modeType", "Calibration");
        EXPECT_EQ(text(out["targetSetting"]["gamma"]), text(mon::defaultGamma("Calibration"))) << empty;
        EXPECT_TRUE(tw7::json::arrayContainsString("gamma", out["changes"])) << empty;
    }
}

TEST_F(TargetConversion, ModeTypeFromTheTargetValues) {
    // An unknown mode type is replaced by the one getModeType reports for -1, while the known
    // SyncSignal below is kept.
    EXPECT_EQ(mon::convertModeType(kSerial, kProduct, json("{}"), "Bogus", "modeType"),
              mon::getModeType(kSerial, kProduct, -1));
    EXPECT_EQ(mon::convertModeType(kSerial, kProduct, json("{}"), "SyncSignal", "modeType"), "SyncSignal");
    // DCI white moves a Standard request to Calibration; sRGB white, next, leaves it in Standard.
    EXPECT_EQ(mon::convertModeType(kSerial, kProduct,
                                   json(R"({"modeType": "Standard", "whitePoint": {"type": "Standard", "value": "DCI"}})"),
                                   "", "targetValue"),
              "Calibration");
    EXPECT_EQ(mon::convertModeType(kSerial, kProduct,
                                   json(R"({"modeType": "Standard", "whitePoint": {"type": "Standard", "value": "sRGB"}})"),
                                   "", "targetValue"),
              "Standard");
    // The HLG system gamma that Standard mode would replace with 2.2 makes the request a
    // Calibration one.
    EXPECT_EQ(mon::convertModeType(kSerial, kProduct,
                                   json(R"({"modeType": "Standard", "gamma": {"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.25}})"),
                                   "", "targetValue"),
              "Calibration");
    // A mode type other than Standard is returned as it stands when the request has nothing else
    // in it.
    EXPECT_EQ(mon::convertModeType(kSerial, kProduct, json(R"({"modeType": "Other"})"), "", "targetValue"), "Other");
    // The settled mode type also governs the components: DCI is kept here because conversion runs
    // as Calibration.
    pocketjson::Value const out = convert(R"({"modeType": "Standard", "whitePoint": {"type": "Standard", "value": "DCI"}})",
                                          "", kSerial, kProduct, "targetValue");
    EXPECT_EQ(out["targetSetting"]["modeType"].toString(""), "Calibration");
    EXPECT_EQ(text(out["targetSetting"]["whitePoint"]), R"({"type":"Standard","value":"DCI"})");
}

TEST_F(TargetConversion, PercentMonitorsAndMissingProducts) {
    pocketjson::Value const out = convert(R"({"brightness": {"type": "Percent", "value": 0}})", "Standard",
                                          kClaritoneSerial, kClaritoneProduct);
    // 0 percent stays 0 but is written as 0.0, and the component is listed as changed although the
    // number is equal.
    EXPECT_EQ(text(out["targetSetting"]["brightness"]), R"({"type":"Percent","value":0.0})");
    EXPECT_TRUE(tw7::json::arrayContainsString("brightness", out["changes"]));
    EXPECT_EQ(text(convert(R"({"brightness": {"type": "Max"}})", "Standard", kClaritoneSerial, kClaritoneProduct)
                       ["targetSetting"]["brightness"]),
              R"({"type":"Percent","value":100})");

    // This product has no entry in the capability file the fixture wrote, so conversion fails with
    // status 400.
    addVariant("TW9000Q", "90000001");
    auto const f = failure([&] { convert("{}", "SyncSignal", "90000001", "TW9000Q"); });
    // Asserted first, since the lines below dereference the failure.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 400);
    EXPECT_EQ(f->message, "Capability file does not contain an input product name.");
}

}  // namespace
