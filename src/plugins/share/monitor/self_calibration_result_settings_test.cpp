/*
 * Exercises the setter and getter for the stored calibration settings against a simulated monitor
 * library, whose support flags, return values and call records the tests control. Most tests write
 * JSON through roundTrip and judge the JSON read back, so a value has to survive both directions.
 * Call counts and the recorded sequence then show which library setters were skipped, which the
 * JSON alone cannot tell. The simulated state lives through a whole test, so tws_clear_faults is
 * called before counting to drop the calls recorded so far.
 */
#include "monitor/self_calibration_result_settings.h"

#include "monitor/picture_parameters.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

// Several entries conflict with each other or with the fixture on purpose: gains of 5 stand beside
// a gain matrix, a gamma value of 2.2 beside the index 273, and curves of three, six and one
// entries against a LUT size of four.
char const* const kSetting = R"({
    "brightness": 900, "contrast": 95, "gainMatrix": [1.0, 0.1, 0, 0, 0.9, 0, 0, 0, 0.8],
    "gain": {"red": 5, "green": 5, "blue": 5}, "emulationMatrix": [1, 0, 0, 0, 1, 0, 0, 0, 1],
    "gammaArea": 2, "targetGammaIndex": 273, "targetGammaValue": 2.2, "hlgSystemGamma": 1.2, "hlgClipping": true,
    "pqClippingLuminance": 1000.5, "limited109Setting": 1,
    "resultLUT": {"red": [0, 0.5, 1], "green": [0, 0.25, 0.5, 0.75, 1, 9], "blue": [1]}})";

class SelfCalibrationResultSettings : public MonitorWorld {
protected:
    std::string const s = kSerial, p = kProduct;
    // No fifth-generation object outlives a test, whatever it threw.
    void TearDown() override {
        // The count is taken before the base class tears its world down.
        EXPECT_EQ(liveObjects(), 0u);
        MonitorWorld::TearDown();
    }
    void SetUp() override {
        MonitorWorld::SetUp();
        support(s, p, {"SelfCalibration", "SelfCalibrationV5", "PQClippingLuminance"});
        // A size of four makes the curve of three entries too short and the one of six too long.
        setSetting(s, p, "selfCalLUTSize", {4});
    }
    // The result comes from what the monitor stored, not from the JSON passed in. The mode index
    // is -1 because only G5 models use it.
    pocketjson::Value roundTrip(pocketjson::Value const& setting) {
        mon::setSelfCalibrationResultSetting(s, p, setting);
        return mon::getSelfCalibrationResultSetting(s, p, -1);
    }
};

TEST_F(SelfCalibrationResultSettings, FifthGenerationSettingReadsBack) {
    pocketjson::Value const back = roundTrip(parse(kSetting));
    EXPECT_EQ(back["brightness"].toInt(0), 900);
    EXPECT_EQ(back["contrast"].toInt(0), 95);
    EXPECT_EQ(text(back["gainMatrix"]), text(parse("[1.0, 0.1, 0.0, 0.0, 0.9, 0.0, 0.0, 0.0, 0.8]")));
    // Each gain is the sum of its matrix row: red is 1.0 + 0.1 + 0 = 1.1, while green and blue
    // have only their diagonal entries 0.9 and 0.8.
    EXPECT_DOUBLE_EQ(back["gain"]["red"].toDouble(0), 1.1);  // the matrix, not the written "gain"
    EXPECT_DOUBLE_EQ(back["gain"]["green"].toDouble(0), 0.9);
    EXPECT_DOUBLE_EQ(back["gain"]["blue"].toDouble(0), 0.8);
    EXPECT_EQ(back["emulationMatrix"][4].toDouble(0), 1.0);
    EXPECT_EQ(back["gammaArea"].toInt(0), 2);
    EXPECT_EQ(back["targetGammaIndex"].toInt(0), 273);
    // A gamma index other than 0 stands on its own, so the written 2.2 is not reported.
    EXPECT_FALSE(back.hasKey("targetGammaValue"));
    EXPECT_EQ(back["hlgSystemGamma"].toDouble(0), 1.2);
    EXPECT_TRUE(back["hlgClipping"].toBool(false));
    EXPECT_EQ(back["pqClippingLuminance"].toDouble(0), 1000.5);
    EXPECT_EQ(back["limited109Setting"].toInt(0), 1);
    // "blue" is an array too: all three curves at the LUT size.
    EXPECT_EQ(text(back["resultLUT"]["red"]), text(parse("[0.0, 0.5, 1.0, 0.0]")));
    // Six entries are cut to the first four, which drops 1 and 9; shorter curves are filled up
    // with zeros.
    EXPECT_EQ(text(back["resultLUT"]["green"]), text(parse("[0.0, 0.25, 0.5, 0.75]")));
    EXPECT_EQ(text(back["resultLUT"]["blue"]), text(parse("[1.0, 0.0, 0.0, 0.0]")));
}

TEST_F(SelfCalibrationResultSettings, GainsWithoutAMatrixAndMissingKeys) {
    pocketjson::Value setting = parse(R"({"gain": {"red": 1.0, "green": 0.95, "blue": 0.9}})");
    pocketjson::Value const back = roundTrip(setting);
    // Without a matrix the three gains become the diagonal, at positions 0, 4 and 8, and the other
    // entries are zero.
    EXPECT_EQ(text(back["gainMatrix"]), text(parse("[1.0, 0.0, 0.0, 0.0, 0.95, 0.0, 0.0, 0.0, 0.9]")));
    // A missing emulation matrix is stored as nine zeros, not as the identity.
    EXPECT_EQ(text(back["emulationMatrix"]), text(parse("[0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0]")));
    // Index 0: the gamma value and no index; HLG fields read as none.
    EXPECT_EQ(back["targetGammaIndex"].toInt(-1), 0);
    // The fallback of -1 tells a stored zero from a missing key, which would give -1.
    EXPECT_EQ(back["targetGammaValue"].toDouble(-1), 0.0);
    EXPECT_EQ(back["hlgSystemGamma"].toDouble(-1), 0.0);
    EXPECT_FALSE(back["hlgClipping"].toBool(true));

    // Resets the call counts, so that the zeros expected below cover the second round trip alone.
    tws_clear_faults();
    setting = parse(R"({"targetGammaIndex": 9, "hlgSystemGamma": 1.3, "hlgClipping": true,
                        "resultLUT": {"red": [1], "green": [1]}, "brightness": -4})");
    pocketjson::Value const plain = roundTrip(setting);
    // Index 9 is not 0, so the gamma value is not even written.
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalResultSettingV5SetTargetGammaValue"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalResultSettingV5SetLUT"), 0u);  // "blue" missing
    EXPECT_EQ(lastArgs("MmCtrlSelfCalResultSettingV5SetHLGSystemGamma"), R"(["ptr",3])");
    EXPECT_EQ(plain["hlgSystemGamma"].toDouble(-1), 0.0);  // index 9 is no HLG curve
    EXPECT_FALSE(plain["hlgClipping"].toBool(true));
    // The negative brightness ends up as 0; the fallback of -1 proves that the key is present.
    EXPECT_EQ(plain["brightness"].toInt(-1), 0);
    // One missing curve discards the whole table: red was given as [1] and still reads as zeros.
    EXPECT_EQ(text(plain["resultLUT"]["red"]), text(parse("[0.0, 0.0, 0.0, 0.0]")));
}

TEST_F(SelfCalibrationResultSettings, OlderMonitorsKeepBrightnessContrastAndMatrices) {
    // The trailing 0 withdraws the V5 flag while plain self-calibration stays supported, which
    // makes this an older monitor.
    support(s, p, {"SelfCalibrationV5"}, 0);
    tws_clear_faults();
    pocketjson::Value const back = roundTrip(parse(kSetting));
    std::vector<std::string> keys;
    for (auto const& [key, value] : back.object()) keys.push_back(key);
    // The keys come out in alphabetical order, so the vector can be compared directly. The two
    // matrices and the derived gain remain; gamma, HLG and LUT keys are gone.
    EXPECT_EQ(keys, (std::vector<std::string>{"brightness", "contrast", "emulationMatrix", "gain", "gainMatrix"}));
    for (auto const& call : callSequence())
        if (call.rfind("MmCtrlSelfCalResultSettingV5Set", 0) == 0)
            EXPECT_TRUE(call.find("Brightness") != std::string::npos || call.find("Contrast") != std::string::npos ||
                        call.find("Matrix") != std::string::npos)
                << call;
}

TEST_F(SelfCalibrationResultSettings, OptionalFeaturesSwitchTheirKeys) {
    support(s, p, {"PQClippingLuminance", "Limited109Setting"}, 0);
    tws_clear_faults();
    pocketjson::Value const back = roundTrip(parse(kSetting));
    EXPECT_FALSE(back.hasKey("pqClippingLuminance"));
    EXPECT_FALSE(back.hasKey("limited109Setting"));
    // The counts show that the write side skips the fields too, rather than the reader merely
    // hiding them.
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalResultSettingV5SetPQClippingLuminance"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalResultSettingV5SetLimited109Setting"), 0u);
}

TEST_F(SelfCalibrationResultSettings, G5ModelsReadTheModeParametersAndWriteNothing) {
    addVariant("TW27G5", "27500001");
    std::string const gs = "27500001", gp = "TW27G5";
    // Both flags are set for the G5 variant as well, so it is the model that decides here and not
    // a lack of support.
    support(gs, gp, {"SelfCalibration", "SelfCalibrationV5"});
    EXPECT_EQ(text(mon::getSelfCalibrationResultSetting(gs, gp, 1)), text(mon::getPictureParameters(gs, gp, 1)));
    tws_clear_faults();
    mon::setSelfCalibrationResultSetting(gs, gp, parse(kSetting));
    // The early return comes before any recorded library call, so no object is created either.
    EXPECT_TRUE(callSequence().empty());
}

TEST_F(SelfCalibrationResultSettings, MissingObjectsAndFailedStores) {
    // The injected 0 stands for a null object and applies to one call, so the next use of the same
    // function succeeds again.
    tws_inject("MmCtrlGetCurrentSelfCalResultSettingV5", 0, 1);
    auto const f = failure([&] { mon::getSelfCalibrationResultSetting(s, p, -1); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "Failed.");
    // This is 0x80000000, one more than a signed 32-bit integer can hold, so the code has to be
    // compared as a wider or unsigned number.
    EXPECT_EQ(f->code, 2147483648);
    EXPECT_EQ(f->reason, "Get self calibration result setting.");

    tws_inject("MmCtrlCreateSelfCalResultSettingV5", 0, 1);
    auto const g = failure([&] { mon::setSelfCalibrationResultSetting(s, p, parse(kSetting)); });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->reason, "Create buffer for self calibration result.");

    // Leaves a known brightness on the monitor, against which the failed store of 900 can be
    // checked below.
    mon::setSelfCalibrationResultSetting(s, p, parse(R"({"brightness": 7})"));
    tws_clear_faults();
    tws_inject("MmCtrlSetCurrentSelfCalResultSettingV5", kUnsupported, 1);
    auto const h = failure([&] { mon::setSelfCalibrationResultSetting(s, p, parse(kSetting)); });
    ASSERT_TRUE(h);
    EXPECT_EQ(h->reason, "Set self calibration result setting.");
    // The object is released although the store threw, and exactly once.
    EXPECT_EQ(tws_call_count("MmCtrlReleaseSelfCalResultSettingV5"), 1u);
    // The refused store left the earlier setting in place.
    EXPECT_EQ(mon::getSelfCalibrationResultSetting(s, p, -1)["brightness"].toInt(0), 7);
}

}  // namespace
