// The target fit through the resource: the converted setting with its
// changes, the mode name cut to the monitor's capacity on a character
// boundary, and the refusals; and the concrete measured data of a target
// with and without its calibration result.
#include "resources/target_conversion_resources.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "monitor/capability_test.h"
#include "monitor/monitor_test.h"
#include "monitor/target_changes.h"
#include "monitor/target_conversion.h"
#include "selfcalibration/measured_data.h"
#include "selfcalibration/measured_data_test.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
using namespace monitor_test;
namespace bridge = tw7::bridge;

// Prepares a monitor with its capability file in a temporary folder and posts targets for it.
class TargetConvert : public MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        writeCapability(folder.path(), R"({"TW3240H": {}})");
    }
    void TearDown() override {
        // Undone before the base class tears down, in the reverse order of SetUp, so the temporary
        // folder does not stay in use.
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path());
        MonitorWorld::TearDown();
    }
    twtest::TempDir folder;
    static Answer post(std::string const& data) {
        return core_test::request<bridge::Monitor_Target_Convert>("POST", core_test::monitorParams(kSerial, kProduct), "",
                                                                  data);
    }
    // An empty name leaves the member out altogether, which differs from a target holding an empty
    // "modeName".
    static pocketjson::Value target(std::string const& modeName) {
        pocketjson::Value t = parse(R"({"name": "Office", "profileUpdateRule": "Concrete", "protection": true,
            "targetSetting": {"modeType": "Standard", "brightness": {"type": "Candela", "value": 120},
            "whitePoint": {"type": "Temperature", "value": 6500}, "gamma": {"type": "Gamma", "value": 2.2},
            "gamut": {"type": "Native", "clipping": false}}})");
        if (!modeName.empty()) t["modeName"] = modeName;
        return t;
    }
};

// Compares the resource's answer with the setting conversion called directly, then checks the
// cutting of the mode name on convertTarget itself.
TEST_F(TargetConvert, AnswersTheConvertedTargetAndCutsTheModeName) {
    pocketjson::Value data(pocketjson::Type::Object);
    data["target"] = target("Office");
    Answer const a = post(text(data));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/Target/Convert");
    // The request names neither priority nor type, so "modeType" and the empty type here are the
    // values the resource must have filled in.
    pocketjson::Value const expected = tw7::monitor::convertTargetSetting(kSerial, kProduct, target("")["targetSetting"],
                                                                          "modeType", "");
    EXPECT_EQ(text(a.value["target"]["targetSetting"]), text(expected["targetSetting"]));
    EXPECT_EQ(text(a.value["changes"]), text(expected["changes"]));
    EXPECT_EQ(a.value["target"]["modeName"].toString(""), "Office");
    EXPECT_EQ(a.value["target"]["name"].toString(""), "Office");

    uint32_t const capacity = MmCtrlGetModeNameSize(kSerial.c_str(), kProduct.c_str());
    // The cases below subtract up to 2 from this unsigned number, which would wrap around for a
    // smaller capacity.
    ASSERT_GT(capacity, 2u);
    struct Case {
        std::string name, kept;
    };
    // One byte of the capacity is not available to the name. With a capacity of 20, the 22 letters
    // of the first case are cut to 19. In the second case, 18 letters and a two-byte character
    // make 20 bytes; a plain cut at 19 would leave half a character, so only the 18 letters stay.
    std::string const fits(capacity - 1, 'a');
    // A two-byte character across the limit is dropped whole.
    std::string const split = std::string(capacity - 2, 'b') + "\xC3\xA9";
    for (Case const& c : {Case{fits + "xyz", fits}, Case{split, std::string(capacity - 2, 'b')}, Case{"", ""}}) {
        pocketjson::Value t = target("");
        // Set here and not through target(), which would leave out the empty name of the last
        // case.
        t["modeName"] = c.name;
        pocketjson::Value const out = tw7::monitor::convertTarget(kSerial, kProduct, t, "modeType", "");
        // A name with nothing left to keep must vanish as a member, not stay as an empty text.
        EXPECT_EQ(out["target"].hasKey("modeName"), !c.kept.empty()) << c.name;
        EXPECT_EQ(out["target"]["modeName"].toString(""), c.kept) << c.name;
    }
    // No "modeName": the capacity is not asked.
    tws_clear_faults();
    tw7::monitor::convertTarget(kSerial, kProduct, target(""), "modeType", "");
    // The size was asked for several times above, so a count of 0 relies on the clearing call
    // resetting the call counts as well.
    EXPECT_EQ(tws_call_count("MmCtrlGetModeNameSize"), 0u);
}

// The first three have no target object and get 400 with a fixed message. The last has one, passes
// that check and fails in the validation behind it with 500.
TEST_F(TargetConvert, RefusesWhatIsNoValidTarget) {
    struct Case {
        std::string data;
        int32_t status;
    };
    for (Case const& c : {Case{"{}", 400}, Case{R"({"target": 5})", 400}, Case{"[1]", 400},
                          Case{R"({"target": {"name": "x"}})", 500}}) {
        Answer const a = post(c.data);
        EXPECT_EQ(a.status, c.status) << c.data;
        if (c.status == 400) {
            EXPECT_EQ(a.message, "target object is not found.") << c.data;
        }
    }
}

// Posts targets with and without measurements for the monitor that the base world provides.
class ConcreteMeasuredData : public measured_data_test::MeasuredDataWorld {
protected:
    static Answer post(std::string const& data) {
        return core_test::request<bridge::Monitor_ProfileData_ConcreteMeasuredData>(
            "POST", core_test::monitorParams(kSerial, kProduct), "", data);
    }
    // The mode type is the one part that varies. It is written as given, so a case can also pass a
    // spelling such as "calibration".
    static pocketjson::Value target(char const* modeType) {
        pocketjson::Value t = parse(R"({"name": "Office", "targetSetting": {"brightness": {"type": "Candela",
            "value": 120}, "blackLevel": {"type": "Candela", "value": 0.3},
            "whitePoint": {"type": "Temperature", "value": 6500}, "gamma": {"type": "Gamma", "value": 2.2,
            "hlgSystemGamma": 1.2}, "gamut": {"type": "Native"}},
            "profilePolicy": {"profileVersion": "2.2", "toneCurve": "Parametric", "reflectBlackLevels": true}})");
        t["targetSetting"]["modeType"] = modeType;
        return t;
    }
    // White measures Y 100 and black Y 0.2, so black is 0.2 / 100 = 0.002 of white, the lift
    // expected in the cases that use this result.
    static constexpr char const* kResult = R"({"measurementData": [
        {"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"X": 95, "Y": 100, "Z": 108}},
        {"RGB": {"R": 0, "G": 0, "B": 0}, "XYZ": {"X": 0.19, "Y": 0.2, "Z": 0.22}}]})";
};

// Without a result the white's Y is the target's brightness of 120; with one it is the measured
// 100, for a Standard target too. The lower-case "calibration" does not count as the calibration
// mode, so it needs no result and behaves like Standard.
TEST_F(ConcreteMeasuredData, AnswersTheProfileDataOfTheMeasuredData) {
    struct Case {
        char const* modeType;
        bool withResult;
        double whiteY, c;  // the white's Y and the parametric curve's lift
    } const cases[] = {
        {"Standard", false, 120, 0},  // no measured black: nothing to lift
        {"Calibration", true, 100, 0.002},
        {"calibration", false, 120, 0},
        {"Standard", true, 100, 0.002},
    };
    for (Case const& c : cases) {
        pocketjson::Value data(pocketjson::Type::Object);
        data["target"] = target(c.modeType);
        if (c.withResult) data["calibrationResult"] = parse(kResult);
        Answer const a = post(text(data));
        ASSERT_EQ(a.status, 200) << c.modeType << " " << a.message;
        EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/ProfileData/ConcreteMeasuredData");
        // The same function the resource calls, fed with the same input, so differences can only
        // come from the step that adds the profile policy.
        pocketjson::Value const measured = tw7::createMeasuredData(kSerial, kProduct, data["target"]["targetSetting"],
                                                                   data["calibrationResult"]);
        EXPECT_EQ(text(a.value["measuredXYZs"]), text(measured["measuredXYZs"])) << c.modeType;
        EXPECT_EQ(text(a.value["src"]), text(measured["src"])) << c.modeType;
        EXPECT_NEAR(a.value["measuredXYZs"][0]["XYZ"]["Y"].toDouble(0), c.whiteY, 1e-9) << c.modeType;
        EXPECT_EQ(a.value["profileVersion"].toString(""), "2.2");
        EXPECT_TRUE(a.value["reflectBlackLevels"].toBool(false));
        pocketjson::Value const& curve = a.value["trc"]["parametric"];
        EXPECT_DOUBLE_EQ(curve["gamma"].toDouble(0), 2.2) << c.modeType;
        EXPECT_NEAR(curve["c"].toDouble(-1), c.c, 1e-12) << c.modeType;
        // Scale and lift add up to 1, here 0.998 + 0.002, so the lifted curve still ends at full
        // white.
        EXPECT_NEAR(curve["a"].toDouble(-1), 1 - c.c, 1e-12) << c.modeType;
        EXPECT_EQ(a.value["hlgSystemGamma"].toDouble(0), 1.2);
        EXPECT_FALSE(a.value.hasKey("targetCurve"));
    }

    // A malformed policy is not checked: its members read as empty.
    pocketjson::Value data(pocketjson::Type::Object);
    data["target"] = target("Standard");
    data["target"]["profilePolicy"] = "none";
    Answer const a = post(text(data));
    ASSERT_EQ(a.status, 200) << a.message;
    // The fallback "x" tells the cases apart: an empty answer means that the member is there and
    // empty, not missing.
    EXPECT_EQ(a.value["profileVersion"].toString("x"), "");
    // Without "Parametric" as the tone curve, the curve is answered as a table of 1024 entries.
    EXPECT_EQ(a.value["trc"]["lut"].size(), 1024u);
}

// First the refusals, which end before the monitor is asked, then a failing monitor call, whose
// name and reason must reach the page.
TEST_F(ConcreteMeasuredData, RefusesAndPassesMonitorErrors) {
    struct Case {
        std::string data;
        char const* message;
    };
    std::string const calibration = text(target("Calibration"));
    char const* const noTarget = "target object is not found.";
    char const* const noResult = "Calibration target requires calibrationResult object.";
    // An array is not accepted in place of an object, neither as the target nor as the calibration
    // result.
    for (Case const& c : {Case{"[]", noTarget}, Case{R"({"target": []})", noTarget},
                          Case{R"({"target": )" + calibration + "}", noResult},
                          Case{R"({"calibrationResult": [], "target": )" + calibration + "}", noResult}}) {
        Answer const a = post(c.data);
        EXPECT_EQ(a.status, 400) << c.data;
        EXPECT_EQ(a.message, c.message) << c.data;
    }
    // A Standard target needs no result, so the request passes the checks and gets as far as the
    // failing chromaticity call.
    tws_inject("MmCtrlGetSystemChromaticity", kFailed, 1);
    Answer const a = post(R"({"target": )" + text(target("Standard")) + "}");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.name, "MonitorMmError");
    EXPECT_EQ(a.errorValue["reason"].toString(""), "Get system chromaticity.");
}

}  // namespace
