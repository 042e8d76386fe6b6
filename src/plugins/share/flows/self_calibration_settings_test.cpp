/*
 * Applies self-calibration documents to the fixture's monitors and checks both the recorded
 * library calls and the settings left behind. Mode builds the JSON of one colour mode, document()
 * puts such entries in an array whose position is the mode index, and the fixture's apply() runs
 * the whole flow. The cases set up monitor support and stored settings first and then call
 * tws_clear_faults, which also empties the call record, so setup does not count in the expected
 * calls. The last fixture calls single steps directly, to show how slots and modes are addressed.
 */
#include "flows/self_calibration_settings.h"

#include "flows/flows_test.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "monitor/colour_modes.h"
#include "monitor/self_calibration_lists.h"

namespace {

using namespace flows_test;
using pocketjson::Value;

// A calibration mode's entry of the settings document.
struct Mode {
    // Spliced in unquoted, so it must be a complete JSON value, unlike policy, which goes between
    // quotes.
    std::string gamma = R"({"type": "Gamma", "value": 2.2})";
    std::string policy = "FixedGamma";
    bool target = true;
    bool result = true;
    // Decides whether the mode may be enabled: another observer still gets its target written, but
    // disabled.
    std::string observer = "CIE1931_2Deg";
    std::string correction = "ColorManagement";
    // Month, day, hour, minute and second all differ, so a mixed-up field shows in the time
    // record.
    std::string executedDate = "2024-03-04 05:06:07";
    // Differs from the 1234 hours the monitor reports itself, so a test can tell which of the two
    // was written.
    int usageHours = 4321;
    bool whitePQR = false;

    // A part that is switched off is missing from the object altogether. With the defaults the
    // plan for the mode is target, result and enable all true.
    Value json() const {
        Value mode(pocketjson::Type::Object);
        if (target)
            mode["target"] = parse(R"({"targetSetting": {"modeType": "Calibration", "brightness": {"type": "Max"},
                "whitePoint": {"type": "Native"}, "gamut": {"type": "Native"}, "calibrationPolicy": ")" +
                                   policy + R"(", "gamma": )" + gamma + "}}");
        // The white row has XYZ but no PQR. P, Q, R can therefore come only from
        // latestTWCalibrationResult or from a targetPQR the test adds.
        if (result)
            mode["calibrationResult"] = parse(R"({"basicData": {"executedDate": ")" + executedDate +
                                              R"(", "monitorInformation": {"usageHours": )" + std::to_string(usageHours) +
                                              R"(}, "sensorInformation": {"colorMatchingFunction": ")" + observer +
                                              R"(", "colorSensorCorrection": ")" + correction + R"(",
                "colorSensorID": 20}}, "measurementData": [{"RGB": {"R": 1, "G": 1, "B": 1},
                "XYZ": {"Y": 120, "x": 0.31, "y": 0.33}}], "monitorParameter": {"brightness": 70, "contrast": 60}})");
        if (whitePQR)
            mode["latestTWCalibrationResult"] = parse(R"({"measurementData": [{"RGB": {"R": 1, "G": 1, "B": 1},
                "PQR": {"P": 0.2, "Q": 0.3, "R": 0.4}}]})");
        return mode;
    }
};

// The extra text holds further top-level members and goes between the braces as it is, so it needs
// quoted keys and no trailing comma. A default Value() in the list becomes a null mode.
Value document(std::vector<Value> const& modes, std::string const& extra = "") {
    Value doc = parse("{" + extra + "}");
    doc["settings"] = Value(pocketjson::Type::Array);
    for (Value const& m : modes) doc["settings"].push_back(m);
    return doc;
}

// Three linear 1024-entry channels, unlike any gamma curve.
std::vector<double> linearLut() {
    // The channels follow one another, 3 x 1024 = 3072 values. Entry 512 is 512 / 1023, about
    // 0.50, where a 2.2 power curve has about 0.22, so a comparison with such a curve must find a
    // difference.
    std::vector<double> out;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 1024; ++i) out.push_back(i / 1023.0);
    return out;
}

// An object and not null, yet its modeType makes the plan for the mode null, just as for an empty
// entry.
Value standardMode() {
    return parse(R"({"target": {"targetSetting": {"modeType": "Standard"}}})");
}

class SelfCalibrationSettings : public FlowsWorld {
protected:
    std::string const s = kV5Serial, p = kV5Product;

    // The result starts as 1, so a call that throws before returning cannot pass for the expected
    // null.
    Value apply(std::string const& serial, std::string const& product, Value const& doc) {
        Value out = Value(1);
        noError([&] { out = tw7::applySelfCalibrationSettings(serial, product, doc); });
        return out;
    }
    std::vector<double> setting(char const* key, std::string const& serial = kV5Serial,
                                std::string const& product = kV5Product) {
        return getSetting(serial, product, key, TWS_MODE_MONITOR);
    }
    static int sequenceCount(std::vector<std::string> const& seq, char const* name) {
        return int(std::count(seq.begin(), seq.end(), name));
    }
};

// Modes 2 and 3 carry full entries, so the empty call list comes from the monitor's missing
// support and not from an empty document.
TEST_F(SelfCalibrationSettings, NothingOnAMonitorWithoutEitherFeature) {
    EXPECT_TRUE(apply(s, p, document({Value(), Value(), Mode{}.json(), Mode{}.json()})).isNull());
    EXPECT_TRUE(callsOf({"MmCtrlSetSelfTargetIndex", "MmCtrlSetCurrentSelfCalTargetV5", "MmCtrlSetSelfTargetEnable"})
                    .empty());
}

// Covers the full path: modes 0 and 1 have a null plan and get a disabled target, modes 2 and 3
// get target, result and result setting. Flags and pairing then follow from the same plan.
TEST_F(SelfCalibrationSettings, FifthGenerationWritesEveryModeAndThePairing) {
    fifthGeneration();
    setSetting(s, p, "selfTargetEnable", {0x8000});  // the standard mode's flag, kept without the key
    tws_clear_faults();
    Value const doc = document({standardMode(), Value(), Mode{}.json(), Mode{}.json()});
    EXPECT_EQ(text(tw7::buildSelfCalibrationPlan(s, p, doc)),
              R"([null,null,{"enable":true,"result":true,"target":true},{"enable":true,"result":true,"target":true}])");
    EXPECT_TRUE(apply(s, p, doc).isNull());

    std::vector<std::string> const seq = callSequence();
    EXPECT_EQ(sequenceCount(seq, "MmCtrlSetCurrentSelfCalTargetV5"), 4);  // two disabled, two written
    EXPECT_EQ(sequenceCount(seq, "MmCtrlSetCurrentSelfCalResultV5"), 2);
    EXPECT_EQ(sequenceCount(seq, "MmCtrlSetCurrentSelfCalResultSettingV5"), 2);
    // The shown mode changes only for a front LUT write, and both modes have a stored result,
    // which rules that write out.
    EXPECT_EQ(sequenceCount(seq, "MmCtrlSetMode"), 0);
    // Bit n belongs to mode n: 4 + 8 = 0xC for modes 2 and 3, plus the 0x8000 that was there
    // before.
    EXPECT_EQ(setting("selfTargetEnable"), std::vector<double>{0x800C});
    // A null plan gives -1, any other mode keeps its own index as its slot.
    EXPECT_EQ(tw7::monitor::getSelfTargetPairing(s, p), (std::vector<int32_t>{-1, -1, 2, 3}));
    EXPECT_EQ(setting("calibrationExecutionTime"), std::vector<double>{4321});
    auto const time = recordAs<MmSelfCalibrationResultTime>(s, p, "selfCalibrationResultTime");
    EXPECT_EQ(time.year, 2024);
    EXPECT_EQ(time.minute, 6);
    EXPECT_EQ(lastArgs("MmCtrlSelfCalTargetV5SetIDInt16"), R"(["ptr",60000])");
    EXPECT_EQ(lastArgs("MmCtrlSelfCalTargetV5SetEnable"), R"(["ptr",1])");

    // The document's standard-mode flag wins when it is there.
    apply(s, p, document({standardMode(), Value(), Mode{}.json(), Mode{}.json()}, R"("isStdModeCalEnabled": false)"));
    // The monitor held 0x800C after the first apply, so bit 15 is gone because the document said
    // false, not because it was never set.
    EXPECT_EQ(setting("selfTargetEnable"), std::vector<double>{0x000C});
}

// A missing result does not stop the enabling: the target is written enabled, while the stored
// result is overwritten with an unset time and error, so an older result cannot be taken for one
// of the new target.
TEST_F(SelfCalibrationSettings, AModeWithoutAResultIsClearedAndTimedByUsage) {
    fifthGeneration();
    Mode m;
    m.result = false;
    Value const doc = document({Value(), Value(), Value(), m.json()});
    EXPECT_EQ(text(tw7::buildSelfCalibrationPlan(s, p, doc)[3ul]), R"({"enable":true,"result":false,"target":true})");
    apply(s, p, doc);
    EXPECT_EQ(setting("calibrationExecutionTime"), std::vector<double>{1234});  // the usage hour
    auto const time = recordAs<MmSelfCalibrationResultTime>(s, p, "selfCalibrationResultTime");
    EXPECT_EQ(time.year, 0xFFFF);
    // 4294967295 is 0xFFFFFFFF, all 32 bits set, just as the year is 0xFFFF with all 16 set.
    EXPECT_EQ(lastArgs("MmCtrlSelfCalResultV5SetError"), R"(["ptr",4294967295])");
    EXPECT_EQ(lastArgs("MmCtrlSelfCalTargetV5SetEnable"), R"(["ptr",1])");
}

TEST_F(SelfCalibrationSettings, AnotherObserverOrASkippedModeIsNotEnabled) {
    fifthGeneration();
    Mode other;
    other.observer = "CIE1964_10Deg";
    // Four enable calls in all: one for each of the three null modes and a single one for mode 3.
    apply(s, p, document({Value(), Value(), Value(), other.json()}));
    // The fifth generation takes the disabled target at once.
    EXPECT_EQ(callsOf({"MmCtrlSelfCalTargetV5SetEnable"}).size(), 4u);
    EXPECT_EQ(lastArgs("MmCtrlSelfCalTargetV5SetEnable"), R"(["ptr",0])");

    // Without that interface the target is first written enabled.
    support(s, p, {"SelfCalibrationV5"}, 0);
    // With the interface withdrawn, the flags are kept in selfQCEnable as one value per flag and
    // no longer as the bit mask of selfTargetEnable.
    setSetting(s, p, "selfQCEnable", std::vector<double>(16, 0.0));
    tws_clear_faults();
    apply(s, p, document({Value(), Value(), Value(), other.json()}));
    // Three null modes with one write each, and mode 3 with two: enabled first, then disabled,
    // which is why the last call still carries 0.
    EXPECT_EQ(callsOf({"MmCtrlSetCurrentSelfCalTargetV5"}).size(), 5u);
    EXPECT_EQ(lastArgs("MmCtrlSelfCalTargetV5SetEnable"), R"(["ptr",0])");

    // A skipped mode: not enabled, and no enabled write first.
    setSetting(s, p, "modeSkip", {0, 0, 0, 1});
    // The four values of modeSkip three times over, marking mode 3 in each group.
    setSetting(s, p, "modeSkipAll", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    tws_clear_faults();
    Value const doc = document({Value(), Value(), Value(), Mode{}.json()});
    EXPECT_EQ(text(tw7::buildSelfCalibrationPlan(s, p, doc)[3ul]), R"({"enable":false,"result":true,"target":true})");
    tws_clear_faults();
    apply(s, p, doc);
    // One write fewer than above: a skipped mode goes straight to its disabled target.
    EXPECT_EQ(callsOf({"MmCtrlSetCurrentSelfCalTargetV5"}).size(), 4u);
    EXPECT_EQ(setting("selfQCEnable")[3], 0);
}

// Three applies: the first finds a linear table and replaces it, the second finds its own curve
// and writes nothing, the third has a gamma type for which the table is left alone.
TEST_F(SelfCalibrationSettings, TheCurveGoesIntoTheFrontLutOnlyWhenAChannelDiffers) {
    fifthGeneration();
    support(s, p, {"SelfCalibrationV5"}, 0);  // a gamma index of 255 for a non-fixed gamma
    setSetting(s, p, "selfQCEnable", std::vector<double>(16, 0.0));
    std::vector<double> const linear = linearLut();
    setSetting(s, p, "frontLUT", linear, 3);
    tws_clear_faults();
    Mode m;
    m.result = false;
    m.policy = "GrayBalance";
    apply(s, p, document({Value(), Value(), Value(), m.json()}));
    // The order matters: mode 3 has to be shown before its table is written, and the save comes
    // before the earlier mode is selected again.
    EXPECT_EQ(callsOf({"MmCtrlSetMode", "MmCtrlSetFrontLUT", "MmCtrlSave"}),
              (std::vector<std::string>{"MmCtrlSetMode", "MmCtrlSetFrontLUT", "MmCtrlSave", "MmCtrlSetMode"}));
    EXPECT_EQ(tw7::monitor::getCurrentMode(s, p), 0);  // shown again

    tws_clear_faults();
    apply(s, p, document({Value(), Value(), Value(), m.json()}));
    EXPECT_TRUE(callsOf({"MmCtrlSetFrontLUT", "MmCtrlSave"}).empty());

    m.gamma = R"({"type": "LStar"})";
    // The table is linear again, so a missing write is due to the gamma type and not to a table
    // that already fits.
    setSetting(s, p, "frontLUT", linear, 3);
    tws_clear_faults();
    apply(s, p, document({Value(), Value(), Value(), m.json()}));
    EXPECT_TRUE(callsOf({"MmCtrlSetFrontLUT"}).empty());
}

// On a monitor with self-correction only, the plan depends on the white's P, Q, R: mode 2 lacks
// them and gets false for all three flags, although its target and result are in the document.
TEST_F(SelfCalibrationSettings, SelfCorrectionWritesThePQRTargetAndResult) {
    selfCorrectionOnly();
    std::string const& cs = kCorrectionSerial;
    std::string const& cp = kCorrectionProduct;
    setSetting(cs, cp, "selfQCEnable", std::vector<double>(16, 0.0));
    tws_clear_faults();
    Mode without;  // no white P, Q, R in the latest result: all false
    Mode with;
    with.whitePQR = true;
    Value const doc = document({Value(), Value(), without.json(), with.json()});
    EXPECT_EQ(text(tw7::buildSelfCalibrationPlan(cs, cp, doc)),
              R"([null,null,{"enable":false,"result":false,"target":false},{"enable":true,"result":true,"target":true}])");
    // The target's P, Q, R come from the mode's calibration result or its PQR target.
    Value withTarget = with.json();
    // P is 0.5 here and 0.2 in the latest result, so the value read back shows that targetPQR was
    // used.
    withTarget["targetPQR"] = parse(R"({"PQR": {"P": 0.5, "Q": 0.6, "R": 0.7}})");
    apply(cs, cp, document({Value(), Value(), without.json(), withTarget}));
    auto const target = recordAs<MmCtrlSelfCorrectionTarget>(cs, cp, "selfCorrectionTarget");
    EXPECT_EQ(target.enable, 1);
    EXPECT_EQ(target.id, 60000);
    EXPECT_DOUBLE_EQ(target.P, 0.5);
    EXPECT_EQ(callsOf({"MmCtrlSetSelfCorrectionTarget"}).size(), 4u);
    EXPECT_EQ(getSetting(cs, cp, "selfQCEnable", TWS_MODE_MONITOR)[3], 1);
    // Mode 2 writes no target yet keeps its slot; the null plans of modes 0 and 1 lose theirs.
    EXPECT_EQ(tw7::monitor::getSelfTargetPairing(cs, cp), (std::vector<int32_t>{-1, -1, 2, 3}));
    // The result setting: reset for mode 2 (no result), written for mode 3.
    EXPECT_EQ(callsOf({"MmCtrlSetCurrentSelfCalResultSettingV5"}).size(), 2u);
    // The 70 is the brightness in the monitorParameter of mode 3's result.
    EXPECT_EQ(lastArgs("MmCtrlSelfCalResultSettingV5SetBrightness"), R"(["ptr",70])");
}

TEST_F(SelfCalibrationSettings, ClaritoneMonitorsAddressSlotsByClaritoneValue) {
    olderSelfCalibration();
    std::string const& os = kOldSerial;
    std::string const& op = kOldProduct;
    setSetting(os, op, "selfQCEnable", std::vector<double>(16, 0.0));
    tws_clear_faults();
    // Modes: 0 and 1 standard (values 5 and 10, left alone), 3 is the value 29.
    apply(os, op, document({standardMode(), standardMode(), Value(), Mode{}.json(), Value()}));
    // Gathers only the slot-selecting calls. Their arguments are not kept, so the size gives the
    // count and the check after it covers just the last one.
    std::vector<std::string> const slots = [] {
        std::vector<std::string> out;
        for (auto const& c : callSequence())
            if (c == "MmCtrlSetSelfIndex") out.push_back(c);
        return out;
    }();
    // 29/0 for mode 3, then sub-slots 1 and 2 of 28, 29 and 30; the null plans select nothing.
    EXPECT_EQ(slots.size(), 7u);
    EXPECT_EQ(lastArgs("MmCtrlSetSelfIndex"), R"([")" + os + R"(",")" + op + R"(",30,2])");
    std::vector<double> const enables = getSetting(os, op, "selfQCEnable", TWS_MODE_MONITOR);
    EXPECT_EQ(enables[1], 1);  // entry 1 is Claritone value 29
    EXPECT_EQ(enables[0], 0);
}

// The key is matched with its exact case: the capital R leaves the execution time at 0, the small
// r brings 77. An error code given as text is read as a number.
TEST_F(SelfCalibrationSettings, TheStandardModeResultNeedsItsExactKey) {
    fifthGeneration();
    std::string const standard = R"({"basicData": {"executedDate": "2023-02-01 10:20:30",
        "monitorInformation": {"usageHours": 77}, "executor": {"type": "Self", "errorCode": "5"}}})";
    apply(s, p, document({Value(), Value(), Value(), Value()}, R"("standardModeCalibrationResult": )" + standard));
    EXPECT_EQ(setting("calibrationExecutionTime"), std::vector<double>{0});
    apply(s, p, document({Value(), Value(), Value(), Value()}, R"("standardModeCalibrationresult": )" + standard));
    EXPECT_EQ(setting("calibrationExecutionTime"), std::vector<double>{77});
    EXPECT_EQ(lastArgs("MmCtrlSelfCalResultV5SetError"), R"(["ptr",5])");
    EXPECT_EQ(recordAs<MmSelfCalibrationResultTime>(s, p, "selfCalibrationResultTime").year, 2023);
    // Here the executor is not the monitor itself, so its code 9 is dropped and the error is 0.
    EXPECT_EQ(text(tw7::standardModeResultToSelfResult(parse(R"({"basicData": {"executor": {"type": "TW",
        "errorCode": 9}}})"))),
              R"({"error":0})");
}

// Mode 2 is written completely before mode 3 fails, which shows both that earlier work stays and
// that the shown mode is restored when an error leaves the apply.
TEST_F(SelfCalibrationSettings, AFailureMidWayKeepsEarlierModesAndShowsTheModeAgain) {
    fifthGeneration();
    support(s, p, {"SelfCalibrationV5"}, 0);
    setSetting(s, p, "selfQCEnable", std::vector<double>(16, 0.0));
    std::vector<double> const linear = linearLut();
    // A table that differs from the curve of mode 2 forces the write, and with it a change of the
    // shown mode that has to be undone.
    setSetting(s, p, "frontLUT", linear, 2);
    tws_clear_faults();
    Mode lut;  // mode 2: its curve goes into the front LUT, which shows mode 2
    lut.result = false;
    lut.policy = "GrayBalance";
    Mode failing;  // mode 3: the correction of its measured values fails
    failing.correction = "NoCorrection";
    tws_inject("GDCorrectMeasuredValue", kFailed, 1);
    auto const f = failure([&] {
        tw7::applySelfCalibrationSettings(s, p, document({Value(), Value(), lut.json(), failing.json()}));
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "MonitorMmError");
    EXPECT_EQ(callsOf({"MmCtrlSetFrontLUT"}).size(), 1u);  // mode 2 stays written
    // Flags and pairing are written after all modes, so a failure in one of them leaves both
    // untouched.
    EXPECT_TRUE(callsOf({"MmCtrlSetSelfTargetEnable", "MmCtrlSetSelfTargetPairing"}).empty());
    EXPECT_EQ(tw7::monitor::getCurrentMode(s, p), 0);
}

}  // namespace

namespace {

using namespace flows_test;

class SelfCalibrationSlots : public FlowsWorld {};

TEST_F(SelfCalibrationSlots, SlotsBeyondTheModesAreDisabledAndModesAddressTheirOwnIndex) {
    fifthGeneration();
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    // Six slots for four modes: places 4 and 5 belong to none. Places 2 and 3 are swapped, so that
    // a mode's index and its place in the pairing differ.
    setSetting(s, p, "selfTargetPairing", {0, 1, 3, 2, -1, -1});
    tws_clear_faults();
    tw7::disableUnusedSelfTargets(s, p);
    EXPECT_EQ(callsOf({"MmCtrlSetCurrentSelfCalTargetV5"}).size(), 2u);  // slots 4 and 5
    EXPECT_EQ(lastArgs("MmCtrlSetSelfTargetIndex"), R"([")" + s + R"(",")" + p + R"(",5])");
    EXPECT_EQ(lastArgs("MmCtrlSelfCalTargetV5SetEnable"), R"(["ptr",0])");

    // The apply addresses mode 3 by its index; the cache by its place in the pairing.
    tw7::applySelfCalibrationModeEntry(s, p, pocketjson::Value(), 3, pocketjson::Value());
    EXPECT_EQ(lastArgs("MmCtrlSetSelfTargetIndex"), R"([")" + s + R"(",")" + p + R"(",3])");
    tw7::getSelfTarget(s, p, 3);
    // Mode 3 stands at place 2 of the pairing {0, 1, 3, 2, -1, -1}.
    EXPECT_EQ(lastArgs("MmCtrlSetSelfTargetIndex"), R"([")" + s + R"(",")" + p + R"(",2])");
}

}  // namespace
