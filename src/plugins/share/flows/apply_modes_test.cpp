// The mode apply on the world's monitors: the visiting order, the guards and
// waits, what is written, the brightness clamp, emulation selections and the
// failures that end an apply.
#include <chrono>
#include <vector>

#include "flows/apply_modes.h"
#include "flows/flows_test.h"
#include "monitor/advanced_settings.h"
#include "monitor/candela_map.h"
#include "monitor/colour_modes.h"
#include "monitor/self_calibration_test.h"
#include "monitor/target_setting.h"

namespace {

using namespace flows_test;
using pocketjson::Value;

// Swaps the wait after a mode switch for a hook that records each wait with the mode shown at that
// moment, so a test can read the visiting order from waits_. The hook is process-wide state, hence
// the reset in TearDown.
class ApplyModes : public FlowsWorld {
protected:
    void SetUp() override {
        FlowsWorld::SetUp();
        writeCapabilities(R"({"TW3240H": {}, "TW3240R": {}, "TW2133C": {}, "TW2131S": {}})");
        waits_.clear();
        // The lambda holds this and reads waitSerial_ and waitProduct_ when it is called, so an
        // entry tells which mode the monitor showed at the wait, not when the hook was set.
        tw7::setModeSwitchWaitForTesting([this](std::chrono::milliseconds wait) {
            waits_.push_back({wait.count(), tw7::monitor::getCurrentMode(waitSerial_, waitProduct_)});
        });
    }
    // The hook points into this fixture, so it has to be removed before the object is gone;
    // otherwise a later mode switch would call into a dead test.
    void TearDown() override {
        tw7::setModeSwitchWaitForTesting({});
        FlowsWorld::TearDown();
    }

    // The requested state of every mode of the mode-interface monitor: its
    // own type and settings, named "N<index>".
    static Value applyingData() {
        std::string const& s = kV5Serial;
        std::string const& p = kV5Product;
        Value modes(pocketjson::Type::Array);
        char const* types[] = {"Standard", "SyncSignal", "Calibration", "Calibration"};
        // Each mode starts with a name, the enable flag and its type. That is all modes 2 and 3
        // get: their targetSetting holds nothing but modeType "Calibration".
        for (int i = 0; i < 4; ++i) {
            Value mode(pocketjson::Type::Object);
            mode["name"] = "N" + std::to_string(i);
            mode["enable"] = true;
            mode["target"]["targetSetting"]["modeType"] = types[i];
            modes.push_back(mode);
        }
        // Modes 0 and 1 need complete settings, taken from the monitor itself. The getters take no
        // mode and read the current one, so each read follows its own switch. The monitor is left
        // in mode 1, which is why tests choose their starting mode after calling this.
        noError([&] {
            tw7::monitor::setCurrentMode(s, p, 0);
            Value setting = tw7::monitor::getTargetSetting(s, p);
            setting["modeType"] = "Standard";
            modes[0]["target"]["targetSetting"] = setting;
            tw7::monitor::setCurrentMode(s, p, 1);
            setting = tw7::monitor::getSyncSignalTargetSetting(s, p)["targetSetting"];
            setting["modeType"] = "SyncSignal";
            modes[1]["target"]["targetSetting"] = setting;
        });
        Value data(pocketjson::Type::Object);
        data["modes"] = modes;
        return data;
    }
    // For applies that are expected to succeed. Tests of failing applies call tw7::applyModes
    // inside failure() instead, because the error is what they examine.
    static Value apply(std::string const& s, std::string const& p, Value const& applying, Value const& checking) {
        Value out;
        noError([&] { out = tw7::applyModes(s, p, applying, checking); });
        return out;
    }

    // One recorded wait: its length and the mode current at that time. The defaulted comparison
    // lets a whole sequence be checked with one EXPECT_EQ.
    struct Wait {
        int64_t ms;
        int32_t mode;
        bool operator==(Wait const&) const = default;
    };
    std::vector<Wait> waits_;
    std::string waitSerial_ = kV5Serial, waitProduct_ = kV5Product;
};

TEST_F(ApplyModes, WithTargetSelectionTheLoopHoldsTheCriticalSection) {
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    Value const applying = applyingData();
    tw7::monitor::setCurrentMode(s, p, 2);
    // Comes after the setup, which switches modes itself: the zero count of MmCtrlSetCurrentMode
    // below has to cover the apply alone.
    tws_clear_faults();
    Value const out = apply(s, p, applying, parse("{}"));
    ASSERT_EQ(out["modes"].size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tw7::monitor::getModeName(s, p, i), "N" + std::to_string(i));
        EXPECT_TRUE(out["modes"][i]["status"].isObject()) << i;
    }
    // The log is narrowed to the guard and switching calls. Enter in front and exit at the back
    // then show that the target selections lie inside the critical section; three is the least
    // that enter, one selection and exit can give.
    std::vector<std::string> const guards =
        callsOf({"MmCtrlEnterCriticalSection", "MmCtrlExitCriticalSection", "MmCtrlSetTargetSelectionMode",
                 "MmCtrlSetCurrentMode"});
    ASSERT_GE(guards.size(), 3u);
    EXPECT_EQ(guards.front(), "MmCtrlEnterCriticalSection");
    EXPECT_EQ(guards.back(), "MmCtrlExitCriticalSection");
    EXPECT_EQ(calls("MmCtrlEnterCriticalSection"), 1);
    // Target selection addresses a mode without showing it, so there is no switch, nothing to wait
    // for, and the monitor stays in mode 2 throughout.
    EXPECT_EQ(calls("MmCtrlSetCurrentMode"), 0);
    EXPECT_TRUE(waits_.empty());
    EXPECT_EQ(tw7::monitor::getCurrentMode(s, p), 2);
}

TEST_F(ApplyModes, WithoutTargetSelectionEachModeIsShownAndWaitedFor) {
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    // The trailing 0 withdraws the support, which sends the apply down the path that switches
    // modes visibly.
    support(s, p, {"TargetSelection"}, 0);
    Value const applying = applyingData();
    tw7::monitor::setCurrentMode(s, p, 2);
    tws_clear_faults();
    apply(s, p, applying, parse("{}"));
    // The visit starts behind the current mode and wraps around: from mode 2 it goes (2 + 1) % 4 =
    // 3, then 0, 1 and finally 2. Ending on the starting mode is what leaves the monitor as the
    // user had it.
    EXPECT_EQ(waits_, (std::vector<Wait>{{500, 3}, {500, 0}, {500, 1}, {500, 2}}));
    EXPECT_EQ(calls("MmCtrlEnterCriticalSection"), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tw7::monitor::getModeName(s, p, i), "N" + std::to_string(i));
    EXPECT_EQ(tw7::monitor::getCurrentMode(s, p), 2);

    // A start from mode 0 comes back to it after visiting it last.
    tw7::monitor::setCurrentMode(s, p, 0);
    // Without this the four waits of the first apply would still stand in front of the new ones.
    waits_.clear();
    apply(s, p, applying, parse("{}"));
    EXPECT_EQ(waits_, (std::vector<Wait>{{500, 1}, {500, 2}, {500, 3}, {500, 0}}));
    EXPECT_EQ(tw7::monitor::getCurrentMode(s, p), 0);
}

TEST_F(ApplyModes, AFailingModeKeepsEarlierModesAndUndoesEveryGuard) {
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    Value applying = applyingData();
    // With mode 2 current the order is 3, 0, 1, 2. Mode 3 is therefore complete when mode 0 fails
    // on its type, and modes 1 and 2 have not been reached.
    applying["modes"][0]["target"]["targetSetting"]["modeType"] = "Bogus";
    tw7::monitor::setCurrentMode(s, p, 2);
    // Modes 1 and 2 must keep these names; there is no rollback of the modes written before the
    // failure, so only the unreached ones are compared with their old state.
    std::string const before1 = tw7::monitor::getModeName(s, p, 1);
    std::string const before2 = tw7::monitor::getModeName(s, p, 2);
    tws_clear_faults();
    auto f = failure([&] { tw7::applyModes(s, p, applying, parse("{}")); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 400);
    EXPECT_EQ(f->name, "BadRequestError");
    EXPECT_EQ(tw7::monitor::getModeName(s, p, 3), "N3");  // visited first
    EXPECT_EQ(tw7::monitor::getModeName(s, p, 0), "N0");  // partly written before the type failed
    EXPECT_EQ(tw7::monitor::getModeName(s, p, 1), before1);
    EXPECT_EQ(tw7::monitor::getModeName(s, p, 2), before2);
    // The failure leaves the loop early, yet the critical section is left exactly once and the
    // last selection call carries 4294967295, the largest 32-bit value, instead of a mode index.
    EXPECT_EQ(calls("MmCtrlExitCriticalSection"), 1);
    EXPECT_EQ(lastArgs("MmCtrlSetTargetSelectionMode").find("4294967295") != std::string::npos, true)
        << lastArgs("MmCtrlSetTargetSelectionMode");
}

TEST_F(ApplyModes, AFailedSaveEndsTheApply) {
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    Value parameter;
    // Read from mode 3 of the monitor, so the calibration row writes parameters the monitor
    // accepts and gets as far as the save.
    noError([&] { parameter = tw7::monitor::getMonitorParameter(s, p, 3); });
    // Two places where a save can fail: after a calibration result, which reports a reason, and
    // after Standard settings, which reports none. An empty reason in a row also means hasReason
    // must be false.
    struct Row {
        int mode;
        bool calibration;
        char const* reason;
    } const rows[] = {{3, true, "Save calibration result."}, {0, false, ""}};
    for (auto const& r : rows) {
        Value applying = applyingData();
        // Row 3 turns mode 0 into a Calibration mode so that it does not save before mode 3. Row 0
        // keeps it Standard. Mode 1 loses its SyncSignal type in both rows, since that would bring
        // a save of its own.
        for (int i = 0; i < 4; ++i)
            if (i != r.mode) applying["modes"][i]["target"]["targetSetting"]["modeType"] = i == 0 ? "Standard" : "Calibration";
        // Only the row's mode reaches a save: the others are Calibration modes without parameters.
        applying["modes"][0]["target"]["targetSetting"]["modeType"] = r.mode == 0 ? "Standard" : "Calibration";
        if (r.calibration) applying["modes"][3]["calibrationResult"]["monitorParameter"] = parameter;
        // Each row starts from a clean fault state, so a fault injected for the row before cannot
        // end this apply.
        tws_clear_faults();
        tws_inject("MmCtrlSave", kFailed, 1);
        auto f = failure([&] { tw7::applyModes(s, p, applying, parse("{}")); });
        ASSERT_TRUE(f) << r.mode;
        EXPECT_EQ(f->status, 500);
        EXPECT_EQ(f->name, "MonitorMmError");
        EXPECT_EQ(f->reason, r.reason);
        EXPECT_EQ(f->hasReason, *r.reason != 0);
    }
}

TEST_F(ApplyModes, StandardCandelaBrightnessIsClampedInTheWriteAndTheAnswer) {
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    double maximum = 0, minimum = 0;
    // Read before the apply has written mode 0. The limits depend on the settings of the mode, so
    // this maximum is just an estimate for the later check, which allows half as much again.
    ASSERT_GE(tw7::monitor::getCandelaRange(s, p, &maximum, &minimum), 0);
    Value applying = applyingData();
    // 100000 candela is far above the range and given as an integer. The answer must hold the
    // clamped value as a double, which is what isDouble checks.
    applying["modes"][0]["target"]["targetSetting"]["brightness"] = parse(R"({"type": "Candela", "value": 100000})");
    // The checker's document carries the same excessive value. The apply must answer with the
    // clamped one but leave this input as it was, so 100000 is still expected here afterwards.
    Value checking = parse(R"({"modes": [{"target": {"targetSetting": {"brightness": {"type": "Candela", "value": 100000}}}}]})");
    Value const out = apply(s, p, applying, checking);
    // The range follows the mode's settings: what was written is what was answered, within the range.
    tw7::monitor::setCurrentMode(s, p, 0);
    // Reads the current mode, so it depends on the switch to mode 0 just before. The tolerance of
    // 1.0 leaves room for what the monitor rounds when storing.
    Value const written = tw7::monitor::getTargetSetting(s, p);
    Value const& answered = out["modes"][0]["target"]["targetSetting"]["brightness"]["value"];
    EXPECT_TRUE(answered.isDouble());
    EXPECT_LE(answered.toDouble(0), maximum * 1.5);
    EXPECT_NEAR(written["brightness"]["value"].toDouble(0), answered.toDouble(0), 1.0);
    EXPECT_EQ(checking["modes"][0]["target"]["targetSetting"]["brightness"]["value"].toInt(0), 100000);

    Value low = applying["modes"][0];
    low["target"]["targetSetting"]["brightness"]["value"] = -5;
    // Read again now that mode 0 is current with its new settings; the clamp of -5 is compared
    // with this minimum exactly, and the earlier figure could differ.
    ASSERT_GE(tw7::monitor::getCandelaRange(s, p, &maximum, &minimum), 0);
    EXPECT_EQ(tw7::clampStandardBrightness(s, p, low)["target"]["targetSetting"]["brightness"]["value"].toDouble(0),
              minimum);
    // The clamp is for Candela values. The same -5 marked as Percent passes through unchanged.
    low["target"]["targetSetting"]["brightness"]["type"] = "Percent";
    EXPECT_EQ(tw7::clampStandardBrightness(s, p, low)["target"]["targetSetting"]["brightness"]["value"].toInt(0), -5);
}

TEST_F(ApplyModes, UnavailableModesAreLeftAlone) {
    // A single-calibration model whose calibration mode is none of its last three.
    std::string const serial = "21310001", product = "TW2131S";
    addVariant(product, serial, 0);
    // Puts the calibration mode outside modes 1 to 3, so that these three are unavailable and mode
    // 0 is the one the apply may write.
    setSetting(serial, product, "currentCalibrationClaritone", {29});
    Value applying(pocketjson::Type::Object);
    std::vector<std::string> before;
    // The type "Bogus" works as a tripwire: writing such a mode ends in an error, so a successful
    // apply shows that modes 1 to 3 were skipped.
    for (int i = 0; i < 4; ++i) {
        applying["modes"][i]["name"] = "N" + std::to_string(i);
        applying["modes"][i]["target"]["targetSetting"]["modeType"] = "Bogus";  // would fail if written
        before.push_back(tw7::monitor::getModeName(serial, product, i));
    }
    tw7::monitor::setCurrentMode(serial, product, 0);
    // Mode 0 must be current for this read. Its real settings replace the "Bogus" ones and make it
    // the single writable mode.
    Value setting = tw7::monitor::getTargetSetting(serial, product);
    setting["modeType"] = "Standard";
    applying["modes"][0]["target"]["targetSetting"] = setting;
    tws_clear_faults();
    Value const out = apply(serial, product, applying, parse("{}"));
    ASSERT_EQ(out["modes"].size(), 4u);
    // A skipped mode is still answered, with target status "fixed", but without the warnings and
    // emulation members that come with writing a mode. Mode 0, which was written, does have
    // warnings.
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(tw7::monitor::getModeName(serial, product, i), before[size_t(i)]) << i;
        Value const& r = out["modes"][i];
        EXPECT_EQ(r["status"]["target"].toString(""), "fixed") << i;
        EXPECT_FALSE(r["status"].hasKey("warnings")) << i;
        EXPECT_FALSE(r.hasKey("emulation")) << i;
    }
    EXPECT_EQ(tw7::monitor::getModeName(serial, product, 0), "N0");
    EXPECT_TRUE(out["modes"][0]["status"].hasKey("warnings"));
}

TEST_F(ApplyModes, EmulationSelections) {
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    // Replaces the capabilities of the fixture, which give this product no 3D LUT emulation.
    writeCapabilities(R"({"TW3240H": {"supports3DLUTEmulation": true}})");
    support(s, p, {"MediaEmu"});
    // Eight selectable tables make 0 to 7 the valid lutIndex values; the index 8 further down is
    // the first one outside.
    setSetting(s, p, "mediaEmuCount", {8});
    setSetting(s, p, "mediaEmuSelection", {-1, -1});
    setSetting(s, p, "mediaEmu1dLut", std::vector<double>(3 * 1022, 0.5));
    setSetting(s, p, "mediaEmu3dLutGridCount", {2});
    Value applying = applyingData();
    tw7::monitor::setCurrentMode(s, p, 2);  // mode 2 is visited last
    // The index is given as the double 3.0 and answered as the text "3", so the answer changes the
    // type as well as the formatting.
    applying["modes"][2]["emulation"] = parse(R"({"type": "Film", "name": "F", "lutIndex": 3.0})");
    // The lutData comes from the checker's document, not from the applied one, and must survive
    // into the answer next to the applied type and index.
    Value checking = parse(R"({"modes": [null, null, {"emulation": {"lutData": {"kept": true}}}]})");
    tws_clear_faults();
    Value const out = apply(s, p, applying, checking);
    // Both entries of the selection change from -1 to 3. The four selection calls counted below
    // are the resets for modes 3, 0 and 1 plus this one for mode 2.
    EXPECT_EQ(getSetting(s, p, "mediaEmuSelection", TWS_MODE_MONITOR), (std::vector<double>{3, 3}));
    Value const& e = out["modes"][2]["emulation"];
    EXPECT_EQ(out["modes"][2]["status"]["emulation"].toString(""), "update");
    EXPECT_EQ(e["type"].toString(""), "Film");
    EXPECT_EQ(e["lutIndex"].toString(""), "3");
    EXPECT_TRUE(e["lutData"].isObject());
    // The modes before it reset the selection.
    EXPECT_EQ(calls("MmCtrlSetMediaEmuSelection"), 4);

    applying["modes"][2]["emulation"]["lutIndex"] = 8;
    auto f = failure([&] { tw7::applyModes(s, p, applying, checking); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 400);
    EXPECT_EQ(f->message, "Invalid lutIndex");

    // The index goes back to a valid 3, so that the withdrawn support is the one thing left that
    // can fail.
    support(s, p, {"MediaEmu"}, 0);
    applying["modes"][2]["emulation"]["lutIndex"] = 3;
    f = failure([&] { tw7::applyModes(s, p, applying, checking); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "Connected monitor is not supported with media emu");
}

TEST_F(ApplyModes, AMonitorWithoutModesAnswersNull) {
    Value const applying = applyingData();
    tws_clear_faults();
    // Injected after applyingData, which needs the monitor's modes itself. A count of 0 makes the
    // apply return before it writes a name or saves.
    tws_inject("MmCtrlGetModeCount", 0, 100);
    // Starts as an object, so a null afterwards must have come from the call.
    Value out = parse("{}");
    noError([&] { out = tw7::applyModes(kV5Serial, kV5Product, applying, parse("{}")); });
    EXPECT_TRUE(out.isNull());
    EXPECT_EQ(calls("MmCtrlSetModeName"), 0);
    EXPECT_EQ(calls("MmCtrlSave"), 0);
}

// A whole or fractional number counts. A number written as text, an absent member and a document
// that is an array do not.
TEST(LutIndex, Numeric) {
    EXPECT_TRUE(tw7::hasNumericLutIndex(parse(R"({"lutIndex": 3})")));
    EXPECT_TRUE(tw7::hasNumericLutIndex(parse(R"({"lutIndex": 3.5})")));
    EXPECT_FALSE(tw7::hasNumericLutIndex(parse(R"({"lutIndex": "3"})")));
    EXPECT_FALSE(tw7::hasNumericLutIndex(parse(R"({})")));
    EXPECT_FALSE(tw7::hasNumericLutIndex(parse("[3]")));
}

}  // namespace

namespace {

// An older-interface self-calibration monitor whose Standard mode 0 becomes a
// Calibration mode, visited first.
class ApplyNewCalibrationMode : public ApplyModes {
protected:
    // The base fixture goes first, because the applied document is built from the monitor's modes.
    // Mode 3 is made current last: applyingData moves the mode, and the visit must begin with (3 +
    // 1) % 4 = 0.
    void SetUp() override {
        ApplyModes::SetUp();
        support(s, p, {"SelfTargetPairing", "SelfCalibration"});
        setSetting(s, p, "selfQCEnable", {0, 0, 0, 0});
        // The -1 leaves mode 0 without a self target while the others are paired with their own
        // index, so pairing mode 0 shows up as a change in the first entry.
        setSetting(s, p, "selfTargetPairing", {-1, 1, 2, 3});
        applying = applyingData();
        applying["modes"][0]["target"]["targetSetting"] = parse(R"({"modeType": "Calibration"})");
        tw7::monitor::setCurrentMode(s, p, 3);
    }
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    Value applying;
};

TEST_F(ApplyNewCalibrationMode, FailedListAndEmulationResetWritesEndTheApply) {
    // Kept so that the second apply starts from the same request as the first.
    Value const before = applying;

    tws_clear_faults();
    tws_inject("MmCtrlSetEnableSelfCalibrationMode", kFailed, 1);
    auto f = failure([&] { tw7::applyModes(s, p, applying, parse("{}")); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "MonitorMmError");
    EXPECT_EQ(f->reason, "Set enable self calibration mode.");

    // Emulation must be supported for the reset of the selection to be tried. With the enable
    // write working again, the second apply gets past the first failure and stops at this one.
    writeCapabilities(R"({"TW3240H": {"supports3DLUTEmulation": true}})");
    setSetting(s, p, "mediaEmuSelection", {-1, -1});
    tws_clear_faults();
    tws_inject("MmCtrlSetMediaEmuSelection", kFailed, 1);
    f = failure([&] { tw7::applyModes(s, p, before, parse("{}")); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set media emulation selection.");
}

TEST_F(ApplyNewCalibrationMode, TheModeIsEnabledAndPaired) {
    tws_clear_faults();
    // The world has no older-interface self targets for this monitor, so the
    // check of the mode fails; the mode's writes come before it.
    failure([&] { tw7::applyModes(s, p, applying, parse("{}")); });
    // Both lists change in the entry of mode 0 alone: the enable list from 0, 0, 0, 0 to 1, 0, 0,
    // 0 and the pairing from -1, 1, 2, 3 to 0, 1, 2, 3. The other modes' entries must be written
    // back as they were.
    EXPECT_EQ(getSetting(s, p, "selfQCEnable", TWS_MODE_MONITOR), (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ(getSetting(s, p, "selfTargetPairing", TWS_MODE_MONITOR), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(tw7::monitor::getModeType(s, p, 0), "Calibration");
}

}  // namespace
