/*
 * Runs the type change and the picture reset against a simulated monitor, then looks at two
 * things: the settings it ends up with and the number of calls made to each libmmc function. Call
 * counts prove that nothing was written, which the settings alone could not show. Most tests add a
 * product variant chosen for its place in the model lists, and some inject a failing call to see
 * where the sequence stops.
 */
#include "monitor/mode_types.h"

#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

class ModeTypes : public MonitorWorld {};

TEST_F(ModeTypes, RefusesBeforeWriting) {
    struct Case {
        std::string serial, product, type;
        char const* message;
    };
    Case const cases[] = {
        {kClaritoneSerial, kClaritoneProduct, "Standard", "Mode type is not supported."},
        {kSerial, kProduct, "calibration", "type must be 'Standard', 'SyncSignal' or 'Calibration'."},
        {kDefaultSerial, kDefaultProduct, "SyncSignal", "type must be 'Standard' or 'Calibration'."},
    };
    addVariant(kDefaultProduct, kDefaultSerial);
    // With the capability off, this product takes the shorter list of types, which the third case
    // needs for its message.
    tws_set_supported(kDefaultSerial.c_str(), kDefaultProduct.c_str(), "SyncSignalEnable", 0);
    // Reset is requested in each case, so a refusal has to come before the follow-ups as well as
    // before the flavour write.
    for (Case const& c : cases) {
        auto f = failure([&] { mon::setModeType(c.serial, c.product, c.type, true); });
        ASSERT_TRUE(f) << c.type;
        EXPECT_EQ(f->status, 400);
        EXPECT_EQ(f->name, "BadRequestError");
        EXPECT_EQ(f->message, c.message);
    }
    EXPECT_EQ(tws_call_count("MmCtrlSetFlavor"), 0u);
}

TEST_F(ModeTypes, SameTypeWritesNothing) {
    // A picture-reset product with reset requested: without the early return for an equal flavour,
    // the contrast write would show up in the counts.
    addVariant("TW2430P", "82430001");
    ASSERT_EQ(MmCtrlSetMode("82430001", "TW2430P", 2), 0);  // a calibration mode
    tws_clear_faults();
    mon::setModeType("82430001", "TW2430P", "Calibration", true);
    EXPECT_EQ(tws_call_count("MmCtrlSetFlavor"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSetContrastForPercentage"), 0u);
}

TEST_F(ModeTypes, CalibrationBrightnessModelsGetBrightnessAndASave) {
    addVariant("TW2720C", "82720001");
    mon::setModeType("82720001", "TW2720C", "Calibration", false);
    EXPECT_EQ(getSetting("82720001", "TW2720C", "flavor"), std::vector<double>{2});
    // The expected text is the double nearest to 0.35 written with 17 significant digits.
    EXPECT_EQ(lastArgs("MmCtrlSetBrightnessForPercentage"), R"(["82720001","TW2720C",0.34999999999999998])");
    EXPECT_EQ(tws_call_count("MmCtrlSave"), 1u);
    // Clears the call counts too: the brightness write counted for the first change must not be
    // seen by the zero checks below.
    tws_clear_faults();
    mon::setModeType("82720001", "TW2720C", "SyncSignal", true);
    EXPECT_EQ(getSetting("82720001", "TW2720C", "flavor"), std::vector<double>{5});
    EXPECT_EQ(tws_call_count("MmCtrlSetBrightnessForPercentage"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSetContrastForPercentage"), 0u);  // not a picture-reset model
    // The mode is at SyncSignal here, so asking for Calibration differs and does reach the failing
    // write. The brightness count staying at zero shows that the follow-up waits for its success.
    tws_inject("MmCtrlSetFlavor", kFailed, 1);
    auto f = failure([] { mon::setModeType("82720001", "TW2720C", "Calibration", true); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set flavor.");
    EXPECT_EQ(tws_call_count("MmCtrlSetBrightnessForPercentage"), 0u);
}

TEST_F(ModeTypes, PictureResetModelsResetOnlyWhenAsked) {
    addVariant("TW3130P", "83130001");
    char const* s = "83130001";
    char const* p = "TW3130P";
    setSetting(s, p, "gammaIndex", {257}, 0);
    setSetting(s, p, "sixColorsHue2", {10, 10, 10, 10, 10, 10}, 0);
    // Three matrices of nine values, each twice the identity, so that the one overwritten by the
    // reset can be told from its neighbours.
    setSetting(s, p, "colorMatrix", {2, 0, 0, 0, 2, 0, 0, 0, 2, 2, 0, 0, 0, 2, 0, 0, 0, 2, 2, 0, 0, 0, 2, 0, 0, 0, 2}, 0);
    // The flavour changes but reset is false, so the gamma index set above has to survive.
    mon::setModeType(s, p, "Calibration", false);
    EXPECT_EQ(getSetting(s, p, "gammaIndex"), std::vector<double>{257});
    mon::setModeType(s, p, "Standard", true);
    EXPECT_EQ(getSetting(s, p, "flavor"), std::vector<double>{1});
    EXPECT_EQ(getSetting(s, p, "gammaIndex"), std::vector<double>{9});
    EXPECT_EQ(getSetting(s, p, "gamutIndex"), std::vector<double>{1});
    EXPECT_EQ(getSetting(s, p, "sixColorsHue2"), std::vector<double>(6, 0.0));
    std::vector<double> const m = getSetting(s, p, "colorMatrix");
    // Three matrices give slot (3 - 1) / 2 = 1, the middle one, which is elements 9 to 17.
    EXPECT_EQ(std::vector<double>(m.begin() + 9, m.begin() + 18), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(getSetting(s, p, "gain"), (std::vector<double>{1023, 1023, 1023}));
    EXPECT_EQ(getSetting(s, p, "hlgSystemGamma"), std::vector<double>{2});
    EXPECT_EQ(lastArgs("MmCtrlSetCandela"), R"(["83130001","TW3130P",100])");
}

TEST_F(ModeTypes, FailedResetStepHasNoReasonAndKeepsEarlierSteps) {
    addVariant("TW3130P", "83130001");
    // The gamut step sits between the HLG clipping and the general clipping, so the counts of
    // those two calls show exactly where the reset stopped.
    tws_inject("MmCtrlSetGamutIndex", kUnsupported, 1);
    auto f = failure([] { mon::resetPictureAdjustments("83130001", "TW3130P"); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 500);
    EXPECT_EQ(f->name, "MonitorMmError");
    EXPECT_FALSE(f->hasReason);
    EXPECT_EQ(tws_call_count("MmCtrlSetHLGSystemGammaClipping"), 1u);
    EXPECT_EQ(tws_call_count("MmCtrlSetClipping"), 0u);
}

}  // namespace
