/*
 * Runs the picture parameter functions against a simulated monitor from the MonitorWorld fixture.
 * Tests set stored values with setSetting, call the function, then compare either the returned
 * JSON, the stored settings or the recorded library calls. Failures are provoked with tws_inject
 * and caught by failure(), which exposes the reason, status and message. Many reads pass a
 * fallback that differs from the expected value, so that a missing key fails the test instead of
 * matching by chance.
 */
#include "monitor/picture_parameters.h"

#include <cmath>

#include "monitor/colour_modes.h"
#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

pocketjson::Value json(char const* text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

// Flattens a JSON array so that it can be compared with a vector in one expectation; an entry that
// isn't a number shows up as 0.
std::vector<double> numbers(pocketjson::Value const& v) {
    std::vector<double> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(v[i].toDouble(0));
    return out;
}

class PictureParameters : public MonitorWorld {};

// Mode -1 must read through the calls without a mode and never move the target selection, yet
// still enter and leave the critical section.
TEST_F(PictureParameters, CurrentModeUsesThePlainReads) {
    pocketjson::Value const p = mon::getPictureParameters(kSerial, kProduct, -1);
    EXPECT_EQ(p["brightness"].toInt(0), 1200);
    EXPECT_EQ(p["contrast"].toInt(0), 100);
    EXPECT_EQ(p["gain"]["red"].toDouble(0), 1.0);
    EXPECT_EQ(p["gain"]["blue"].toDouble(0), 1.0);
    // The gamma key is present although HLG is off, because support alone decides whether it is
    // written. The fallback of -1 tells a real 0 from a missing key.
    EXPECT_EQ(p["hlgSystemGamma"].toDouble(-1), 0.0);  // HLG off
    EXPECT_EQ(p["hlgClipping"].isBool(), true);
    // The fallback of true makes a value that isn't a boolean fail here.
    EXPECT_FALSE(p["hlgClipping"].toBool(true));
    EXPECT_EQ(p["limited109Setting"].toInt(-1), 0);
    EXPECT_EQ(tws_call_count("MmCtrlSetTargetSelectionMode"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlGetBrightnessForStepAtMode"), 0u);
    EXPECT_EQ(tws_critical_section_depth(kSerial.c_str(), kProduct.c_str()), 0);
}

TEST_F(PictureParameters, AnotherModeIsReadInsideBothGuards) {
    pocketjson::Value const p = mon::getPictureParameters(kSerial, kProduct, 1);
    EXPECT_EQ(p["brightness"].toInt(0), 4095);
    EXPECT_EQ(p["contrast"].toInt(0), 90);
    // Only blue is below 1 in this mode, which shows that the matrix came from mode 1 and not from
    // the mode shown.
    EXPECT_EQ(numbers(p["gainMatrix"]), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 0.8}));
    EXPECT_DOUBLE_EQ(p["hlgSystemGamma"].toDouble(0), 1.3);  // reached through the target selection
    EXPECT_TRUE(p["hlgClipping"].toBool(false));
    EXPECT_EQ(p["limited109Setting"].toInt(0), 1);
    // MmCtrlSetTargetSelectionMode appears once on the way in and once on the way out. The second
    // call has to come before the critical section is left, and the 109% read has to fall between
    // the two because it takes no mode of its own.
    EXPECT_EQ(callsOf({"MmCtrlEnterCriticalSection", "MmCtrlSetTargetSelectionMode", "MmCtrlGetBrightnessForStepAtMode",
                       "MmCtrlGetLimited109Setting", "MmCtrlExitCriticalSection"}),
              (std::vector<std::string>{"MmCtrlEnterCriticalSection", "MmCtrlSetTargetSelectionMode",
                                        "MmCtrlGetBrightnessForStepAtMode", "MmCtrlGetLimited109Setting",
                                        "MmCtrlSetTargetSelectionMode", "MmCtrlExitCriticalSection"}));
    EXPECT_EQ(tws_target_selection(kSerial.c_str(), kProduct.c_str()), -1);
}

// The matrix read fails after both guards are entered and before the explicit leave() calls, so
// only the guards' own cleanup can bring the selection back to -1 and the depth back to 0.
TEST_F(PictureParameters, FailureInsideStillLeavesBothGuards) {
    tws_inject("MmCtrlGetColorMatrix32AtMode", kFailed, 1);
    auto f = failure([] { mon::getPictureParameters(kSerial, kProduct, 2); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get color matrix at mode.");
    EXPECT_EQ(tws_target_selection(kSerial.c_str(), kProduct.c_str()), -1);
    EXPECT_EQ(tws_critical_section_depth(kSerial.c_str(), kProduct.c_str()), 0);
}

TEST_F(PictureParameters, MonitorWithoutHlgOrLimited109) {
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "HLGSystemGamma", 0);
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "Limited109Setting", 0);
    // A stored 1 on a monitor that doesn't support the setting proves that the reader reports 0
    // without asking for the value.
    setSetting(kSerial, kProduct, "limited109Setting", {1}, 0);
    pocketjson::Value const p = mon::getPictureParameters(kSerial, kProduct, -1);
    EXPECT_FALSE(p.hasKey("hlgSystemGamma"));
    EXPECT_FALSE(p.hasKey("hlgClipping"));
    EXPECT_EQ(p["limited109Setting"].toInt(-1), 0);
    tws_clear_faults();
    // The document does carry limited109Setting, so the zero call count comes from the support
    // check and not from a missing key.
    mon::setPictureParameters(kSerial, kProduct, json(R"({"gain": {"red": 1, "green": 1, "blue": 1},
        "emulationMatrix": [1,0,0,0,1,0,0,0,1], "limited109Setting": 0})"));
    EXPECT_EQ(tws_call_count("MmCtrlSetLimited109Setting"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSetHLGSystemGammaEnable"), 0u);
}

// Covers the rescaling done for G5 models. The first case has a largest gain of 1 and so changes
// nothing; in the second, 100 x 0.5 gives contrast 50 and 0.25 / 0.5 gives a blue diagonal of 0.5.
TEST_F(PictureParameters, TwoModelListReadsRelativeToTheLargestGain) {
    addVariant("TW24G5", "82400001");
    struct Case {
        std::vector<double> matrix;
        int contrast;
        std::vector<double> diagonal;
    };
    Case const cases[] = {
        {{0.5, 0, 0, 0, 1.0, 0, 0, 0, 0.8}, 100, {0.5, 1.0, 0.8}},
        {{0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.25}, 50, {1.0, 1.0, 0.5}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 100, {0, 0, 0}},  // no largest gain: as read
    };
    for (Case const& c : cases) {
        // Builds 27 values, the same matrix three times over, so the result doesn't depend on
        // which of the stored matrices is read.
        std::vector<double> stored = c.matrix;
        stored.insert(stored.begin(), c.matrix.begin(), c.matrix.end());
        stored.insert(stored.end(), c.matrix.begin(), c.matrix.end());
        setSetting("82400001", "TW24G5", "colorMatrix", stored, 0);
        pocketjson::Value const p = mon::getPictureParameters("82400001", "TW24G5", -1);
        EXPECT_EQ(p["contrast"].toInt(0), c.contrast);
        std::vector<double> const g = numbers(p["gainMatrix"]);
        EXPECT_EQ((std::vector<double>{g[0], g[4], g[8]}), c.diagonal);
        // Rescaling touches only entries 0, 4 and 8, so an entry off the diagonal stays as stored.
        EXPECT_EQ(g[1], 0);
    }
}

// Leaves out brightness and contrast to show their defaults, and gives hlgClipping as a string to
// show that this form is accepted.
TEST_F(PictureParameters, WritingDefaultsAndHlg) {
    char const* s = kSerial.c_str();
    char const* p = kProduct.c_str();
    mon::setPictureParameters(kSerial, kProduct, json(R"({"gain": {"red": 1, "green": 1, "blue": 1},
        "emulationMatrix": [1,0,0,0,1,0,0,0,1], "hlgSystemGamma": 1.2, "hlgClipping": "true"})"));
    EXPECT_EQ(getSetting(kSerial, kProduct, "brightness"), std::vector<double>{0});
    EXPECT_EQ(getSetting(kSerial, kProduct, "contrast"), std::vector<double>{100});
    EXPECT_EQ(getSetting(kSerial, kProduct, "hlgSystemGammaEnable"), std::vector<double>{1});
    // The library stores an index, not the gamma itself: 1.2 is written as 2.
    EXPECT_EQ(getSetting(kSerial, kProduct, "hlgSystemGamma"), std::vector<double>{2});
    EXPECT_EQ(getSetting(kSerial, kProduct, "hlgSystemGammaClipping"), std::vector<double>{1});

    // Zero, a negative number and an absent key are the three ways to ask for no system gamma.
    // Clipping also goes to 0 each time, because these documents have no hlgClipping and a missing
    // one counts as off.
    for (char const* off : {R"("hlgSystemGamma": 0)", R"("hlgSystemGamma": -1)", R"("other": 1)"}) {
        std::string const text = std::string(R"({"gainMatrix": [1,0,0,0,1,0,0,0,1], "emulationMatrix": [1,0,0,0,1,0,0,0,1], )") +
                                 off + "}";
        mon::setPictureParameters(kSerial, kProduct, json(text.c_str()));
        EXPECT_EQ(getSetting(kSerial, kProduct, "hlgSystemGammaEnable"), std::vector<double>{0}) << off;
        EXPECT_EQ(getSetting(kSerial, kProduct, "hlgSystemGammaClipping"), std::vector<double>{0}) << off;
    }
    tws_clear_faults();
    auto f = failure([] {
        mon::setPictureParameters(kSerial, kProduct, json(R"({"gainMatrix": [1,0,0,0,1,0,0,0,1],
            "emulationMatrix": [1,0,0,0,1,0,0,0,1], "hlgSystemGamma": 1.25})"));
    });
    // 1.25 has no index of its own; the resulting -1 becomes 4294967295 when cast to uint32_t and
    // is passed on unchanged. Whether the call then fails is left open, so f isn't checked.
    EXPECT_EQ(lastArgs("MmCtrlSetHLGSystemGamma"), R"(["83240001","TW3240H",4294967295])");  // the library decides
    (void)f;
    (void)s;
    (void)p;
}

// Pins how the contrast is converted: the integer 0 ends up as the fallback of 100, while the
// string "0" stores a real 0. Brightness has a fallback of 0, so the distinction doesn't arise
// there.
TEST_F(PictureParameters, ContrastZeroIntegerFallsBackToTheDefault) {
    mon::setPictureParameters(kSerial, kProduct, json(R"({"brightness": 300, "contrast": 0, "gain": {"red": 1,
        "green": 1, "blue": 1}, "emulationMatrix": [1,0,0,0,1,0,0,0,1]})"));
    EXPECT_EQ(getSetting(kSerial, kProduct, "brightness"), std::vector<double>{300});
    EXPECT_EQ(getSetting(kSerial, kProduct, "contrast"), std::vector<double>{100});
    mon::setPictureParameters(kSerial, kProduct, json(R"({"contrast": "0", "gain": {"red": 1,
        "green": 1, "blue": 1}, "emulationMatrix": [1,0,0,0,1,0,0,0,1]})"));
    EXPECT_EQ(getSetting(kSerial, kProduct, "contrast"), std::vector<double>{0});
}

// Calls setGains directly, so the only write that could happen is the colour matrix, and the count
// at the end shows that it never does.
TEST_F(PictureParameters, BadGainsAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        char const* params;
        char const* message;
    };
    // An empty gainMatrix falls through to "gain", which is why the first case complains about the
    // gain. The eight-entry arrays sit just below the limit of nine, and the third case has an
    // acceptable gain so that it gets as far as the emulation check.
    Case const cases[] = {
        {R"({"gainMatrix": [], "emulationMatrix": [1,0,0,0,1,0,0,0,1]})", "gain is invalid."},
        {R"({"gain": 1, "emulationMatrix": [1,0,0,0,1,0,0,0,1]})", "gain is invalid."},
        {R"({"gain": {"red": 1}, "emulationMatrix": [1,0,0,0,1,0,0,1]})", "emulationMatrix is invalid."},
        {R"({"gainMatrix": [1,0,0,0,1,0,0,1], "emulationMatrix": [1,0,0,0,1,0,0,0,1]})", "gainMatrix is invalid."},
        {R"({"gainMatrix": [1], "emulationMatrix": [1,0,0,0,1,0,0,0,1]})", "gainMatrix is invalid."},
    };
    for (Case const& c : cases) {
        auto f = failure([&] { mon::setGains(kSerial, kProduct, json(c.params)); });
        ASSERT_TRUE(f) << c.params;
        EXPECT_EQ(f->status, 400);
        EXPECT_EQ(f->name, "BadRequestError");
        EXPECT_EQ(f->message, c.message);
    }
    EXPECT_EQ(tws_call_count("MmCtrlSetColorMatrix32"), 0u);
}

// Channel gains may be numbers, numeric strings or booleans: "1" and true both count as 1. The
// tenth emulation entry, 99, is ignored because only the first nine are used.
TEST_F(PictureParameters, GainsTimesEmulationIsTheMatrixWritten) {
    mon::setGains(kSerial, kProduct, json(R"({"gain": {"red": 0.5, "green": "1", "blue": true},
        "emulationMatrix": [1, 0.5, 0, 0, 1, 0, 0, 0, 1, 99]})"));
    EXPECT_EQ(numbers(pocketjson::parse(lastArgs("MmCtrlSetColorMatrix32"), 0)).size(), 4u);
    std::vector<double> const m = getSetting(kSerial, kProduct, "colorMatrix");
    // The second group of nine values is the matrix compared here. Its first row is 0.5 x (1, 0.5,
    // 0), which would differ if the two factors were multiplied in the other order: the 0.25 would
    // then be 0.5.
    EXPECT_EQ(std::vector<double>(m.begin() + 9, m.begin() + 18), (std::vector<double>{0.5, 0.25, 0, 0, 1, 0, 0, 0, 1}));
}

// Reads the written values back through a separate path, so that a mistake shared by this code's
// own reader and writer can't hide.
TEST_F(PictureParameters, WrittenValuesReadBackThroughTheMonitorBridge) {
    Pepper pepper;
    ASSERT_TRUE(pepper.ok());
    mon::setPictureParameters(kSerial, kProduct, json(R"({"brightness": 2000, "contrast": 80,
        "gainMatrix": [0.5,0,0, 0,1,0, 0,0,0.75], "emulationMatrix": [1,0,0, 0,1,0, 0,0,1],
        "hlgSystemGamma": 1.4, "hlgClipping": 1, "limited109Setting": 1})"));
    // Every value written differs from the defaults a missing key would give, so none of these
    // checks can pass on a fallback.
    EXPECT_EQ(pepper.get("Brightness", kSerial, kProduct).toInt(0), 2000);
    EXPECT_EQ(pepper.get("Contrast", kSerial, kProduct).toInt(0), 80);
    EXPECT_EQ(numbers(pepper.get("ColorMatrix", kSerial, kProduct, R"({"index": 1})")),
              (std::vector<double>{0.5, 0, 0, 0, 1, 0, 0, 0, 0.75}));
    pocketjson::Value const hlg = pepper.get("HLGSystemGamma", kSerial, kProduct);
    EXPECT_TRUE(hlg["enable"].toBool(false));
    // The bridge reports the stored index, 4, where the wrapper below turns it back into 1.4.
    EXPECT_EQ(hlg["systemGamma"].toInt(0), 4);
    EXPECT_EQ(pepper.get("Limited109Setting", kSerial, kProduct).toInt(0), 1);
    // And the wrapper reads what it wrote.
    pocketjson::Value const back = mon::getPictureParameters(kSerial, kProduct, -1);
    EXPECT_EQ(back["gain"]["red"].toDouble(0), 0.5);
    EXPECT_EQ(back["gain"]["blue"].toDouble(0), 0.75);
    EXPECT_DOUBLE_EQ(back["hlgSystemGamma"].toDouble(0), 1.4);
}

// Checks the effect on the light output, not the stored numbers. With a linear panel, halving the
// red drive must take away half of red's own luminance and nothing else.
TEST_F(PictureParameters, GainsMoveTheMeasuredWhiteAsTheDisplayModelSays) {
    auto Y = sensorY;
    setSetting(kSerial, kProduct, "colorTemperature", {0}, 0);  // no white balance on top
    // Black is subtracted from each reading because its light is present in all of them and would
    // otherwise be counted again with red.
    double const black = Y(0, 0, 0);
    double const white = Y(1, 1, 1) - black;
    double const red = Y(1, 0, 0) - black;
    mon::setGains(kSerial, kProduct, json(R"({"gain": {"red": 0.5, "green": 1, "blue": 1},
        "emulationMatrix": [1,0,0, 0,1,0, 0,0,1]})"));
    // The red channel's drive halves (linear panel response).
    EXPECT_NEAR(Y(1, 1, 1) - black, white - 0.5 * red, 1e-6 * white);
}

TEST_F(PictureParameters, RgbGainsAsFractionsOfTheRange) {
    // The top, the bottom and a middle value of a 0 to 1023 range, given in the order red, green,
    // blue.
    setSetting(kSerial, kProduct, "gain", {1023, 0, 512}, 0);
    pocketjson::Value const g = mon::getRgbGains(kSerial, kProduct);
    EXPECT_EQ(g["red"].toDouble(0), 1.0);
    EXPECT_EQ(g["green"].toDouble(1), 0.0);
    EXPECT_DOUBLE_EQ(g["blue"].toDouble(0), 512.0 / 1023);
    mon::setRgbGains(kSerial, kProduct, json(R"({"red": 0.5, "green": "1", "blue": 0})"));
    // 0.5 x 1023 is 511.5, which rounds up to 512.
    EXPECT_EQ(getSetting(kSerial, kProduct, "gain"), (std::vector<double>{512, 1023, 0}));
    // 0.25 x 1023 is 255.75 and rounds to 256; channels missing from the document come out at the
    // lower end of the range.
    EXPECT_EQ(mon::rgbGainsToRaw(kSerial, kProduct, json(R"({"red": 0.25})")).serialize(0),
              R"({"blue":0,"green":0,"red":256})");

    // With equal ends there is nothing to divide by, and the reader has to answer 0.0 for each
    // channel.
    setSetting(kSerial, kProduct, "gainRange", {500, 500});
    setSetting(kSerial, kProduct, "gain", {500, 500, 500}, 0);
    EXPECT_EQ(mon::getRgbGains(kSerial, kProduct).serialize(0), R"({"blue":0.0,"green":0.0,"red":0.0})");  // no range

    // Red is the first channel handled in both directions, so its text is the one expected when
    // the first call fails.
    tws_inject("MmCtrlSetGain", kFailed, 1);
    auto f = failure([] { mon::setRgbGains(kSerial, kProduct, json("{}")); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set red gain.");
    tws_inject("MmCtrlGetGain", kFailed, 1);
    f = failure([] { mon::getRgbGains(kSerial, kProduct); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get red gain.");
}

// The cases sit on both sides of each limit: 1 and 239 switch the setting on, 0 and 240 switch it
// off. The last one has flavor 2, where a numeric gamma must change nothing.
TEST_F(PictureParameters, Limited109FollowsTheGamma) {
    struct Case {
        int32_t gamma;
        double flavor;
        std::vector<double> setting;
    };
    Case const cases[] = {
        {1, 1, {1}}, {239, 1, {1}}, {240, 1, {0}}, {257, 1, {0}}, {0, 1, {0}}, {-5, 1, {0}}, {9, 2, {7}},
    };
    for (Case const& c : cases) {
        // 7 is a value the function never writes, so finding it afterwards proves that the setting
        // was left alone.
        setSetting(kSerial, kProduct, "limited109Setting", {7}, 0);
        setSetting(kSerial, kProduct, "flavor", {c.flavor}, 0);
        mon::setLimited109ForGamma(kSerial, kProduct, c.gamma);
        EXPECT_EQ(getSetting(kSerial, kProduct, "limited109Setting", 0), c.setting) << c.gamma;
    }
    tws_inject("MmCtrlSetLimited109Setting", kFailed, 1);
    setSetting(kSerial, kProduct, "flavor", {1}, 0);
    auto f = failure([] { mon::setLimited109ForGamma(kSerial, kProduct, 9); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set limited 109 setting.");
}

TEST_F(PictureParameters, FailedCallsCarryTheirOperationText) {
    struct Case {
        char const* function;
        char const* reason;
        int32_t mode;
    };
    // The HLG rows use mode 1 because its gamma is enabled; in the mode shown it is off, and the
    // gamma and clipping reads would never be reached. The 109% text says "at mode" even when the
    // mode is -1.
    Case const reads[] = {
        {"MmCtrlGetBrightnessForStep", "Get brightness.", -1},
        {"MmCtrlGetContrastForStep", "Get contrast.", -1},
        {"MmCtrlGetBrightnessForStepAtMode", "Get brightness at mode.", 1},
        {"MmCtrlGetContrastForStepAtMode", "Get contrast at mode.", 1},
        {"MmCtrlGetLimited109Setting", "Get limited 109% setting at mode.", -1},
        {"MmCtrlGetHLGSystemGammaEnable", "Get HLG System Gamma Enable.", 1},
        {"MmCtrlGetHLGSystemGamma", "Get HLG System Gamma.", 1},
        {"MmCtrlGetHLGSystemGammaClipping", "Get HLG System Gamma Clipping.", 1},
        {"MmCtrlEnterCriticalSection", "Get critical section.", -1},
    };
    for (Case const& c : reads) {
        tws_inject(c.function, kFailed, -1);
        auto f = failure([&] { mon::getPictureParameters(kSerial, kProduct, c.mode); });
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->reason, c.reason);
        tws_clear_faults();
    }
    // The mode field has no use in this table. The matrix count appears among the writes because
    // it is read on the way to writing the colour matrix.
    Case const writes[] = {
        {"MmCtrlSetBrightnessForStep", "Set brightness.", 0},
        {"MmCtrlSetContrastForStep", "Set contrast.", 0},
        {"MmCtrlSetColorMatrix32", "Set color matrix.", 0},
        {"MmCtrlGetColorMatrixCount", "Get color matrix count.", 0},
        {"MmCtrlSetHLGSystemGammaEnable", "Set HLG System Gamma enabled.", 0},
        {"MmCtrlSetHLGSystemGamma", "Set HLG System Gamma.", 0},
        {"MmCtrlSetHLGSystemGammaClipping", "Set HLG Clipping.", 0},
        {"MmCtrlSetLimited109Setting", "Set limited 109% setting.", 0},
    };
    for (Case const& c : writes) {
        tws_inject(c.function, kFailed, 1);
        auto f = failure([] {
            mon::setPictureParameters(kSerial, kProduct, json(R"({"gainMatrix": [1,0,0,0,1,0,0,0,1],
                "emulationMatrix": [1,0,0,0,1,0,0,0,1], "hlgSystemGamma": 1.0})"));
        });
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->reason, c.reason);
        tws_clear_faults();
    }
    // Without a gamma the same library function is called to switch it off, and the text has to
    // say so.
    tws_inject("MmCtrlSetHLGSystemGammaEnable", kFailed, 1);
    auto f = failure([] {
        mon::setPictureParameters(kSerial, kProduct, json(R"({"gainMatrix": [1,0,0,0,1,0,0,0,1],
            "emulationMatrix": [1,0,0,0,1,0,0,0,1]})"));
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set HLG System Gamma disabled.");
}

}  // namespace
