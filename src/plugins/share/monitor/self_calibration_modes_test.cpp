/*
 * Checks how self-calibration settings map between mode indexes, self targets and Claritone values
 * on a simulated monitor. Tests seed capabilities with support and stored values with setSetting,
 * call the functions, then look at the answer, the stored setting, the recorded library calls or
 * the error thrown. Two monitors are used, one with the mode interface and one with Claritone
 * values, because the same call takes a different route on each. tws_clear_faults drops both
 * injected answers and recorded calls, so it has to come before a check that counts calls.
 */
#include "monitor/self_calibration_modes.h"

#include <stdexcept>

#include "monitor/self_calibration_lists.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

class SelfCalibrationModes : public MonitorWorld {
protected:
    std::string const s = kSerial, p = kProduct;             // mode interface, 4 modes
    std::string const cs = kClaritoneSerial, cp = kClaritoneProduct;  // Claritone values 5, 10, 28, 29, 30

    // Builds a stored 16-entry setting from index and value pairs, with zero elsewhere. It holds
    // doubles because getSetting answers doubles, so both can be compared directly.
    static std::vector<double> sixteen(std::initializer_list<std::pair<int, double>> set) {
        std::vector<double> v(16, 0.0);
        for (auto [i, value] : set) v[size_t(i)] = value;
        return v;
    }
    // The size is given apart from the set indexes, since tests pass lists both shorter and longer
    // than 16. Each index must be below size.
    static std::vector<bool> flags(std::initializer_list<int> on, size_t size) {
        std::vector<bool> f(size, false);
        for (int i : on) f[size_t(i)] = true;
        return f;
    }
};

TEST_F(SelfCalibrationModes, PairingListIsReadWholeAndEmptyWhenItCannotBe) {
    setSetting(s, p, "selfTargetPairing", {0, -1, 2});
    EXPECT_EQ(mon::getSelfTargetPairing(s, p), (std::vector<int32_t>{0, -1, 2}));
    // The library is told the entry count together with the buffer, here 3.
    EXPECT_EQ(lastArgs("MmCtrlGetSelfTargetPairing"), R"([")" + s + R"(",")" + p + R"(","ptr",3])");

    tws_inject("MmCtrlGetSelfTargetPairing", kFailed, 1);
    EXPECT_TRUE(mon::getSelfTargetPairing(s, p).empty());  // not three zeros

    setSetting(s, p, "selfTargetPairing", {});
    tws_clear_faults();
    EXPECT_TRUE(mon::getSelfTargetPairing(s, p).empty());
    // An empty list still makes the library call, with a null buffer and a count of 0.
    EXPECT_EQ(lastArgs("MmCtrlGetSelfTargetPairing"), R"([")" + s + R"(",")" + p + R"(",null,0])");

    // A count query that fails answers a huge unsigned count: no list.
    tws_inject("MmCtrlGetSelfTargetCount", int64_t(0x80000007u), 1);
    EXPECT_TRUE(mon::getSelfTargetPairing(s, p).empty());
}

TEST_F(SelfCalibrationModes, ListsAreWrittenWithTheirStatusUnchecked) {
    setSetting(s, p, "selfTargetPairing", {0, 1, 2, 3});
    // Three entries replace the four stored before, so the next read answers three and not a mix
    // of old and new.
    EXPECT_EQ(mon::setSelfTargetPairing(s, p, {3, -1, 1}), 0);
    EXPECT_EQ(mon::getSelfTargetPairing(s, p), (std::vector<int32_t>{3, -1, 1}));
    // More entries than modes: the library refuses and the code comes back.
    EXPECT_EQ(mon::setSelfTargetPairing(s, p, {0, 1, 2, 3, 4}), static_cast<int32_t>(0x80000003u));

    setSetting(s, p, "selfQCEnable", {0, 1, 0, 1});
    EXPECT_EQ(mon::getSelfCalibrationEnableArray(s, p), (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(mon::setSelfCalibrationEnableArray(s, p, {1, 1, 0, 0}), 0);
    EXPECT_EQ(getSetting(s, p, "selfQCEnable", TWS_MODE_MONITOR), (std::vector<double>{1, 1, 0, 0}));
    tws_inject("MmCtrlGetEnableSelfCalibrationMode", kFailed, 1);
    EXPECT_TRUE(mon::getSelfCalibrationEnableArray(s, p).empty());

    // A mode count beyond the bound is a failed read, asked for no list.
    tws_clear_faults();
    tws_inject("MmCtrlGetModeCount", int64_t(0xFFFFFFF0u), 1);
    EXPECT_TRUE(mon::getSelfCalibrationEnableArray(s, p).empty());
    EXPECT_EQ(tws_call_count("MmCtrlGetEnableSelfCalibrationMode"), 0u);
}

TEST_F(SelfCalibrationModes, ScheduleKindFollowsTheCapabilities) {
    struct Case {
        int selfCalibration, scheduleV2, schedule, selfCorrection;
        uint32_t kind;
    };
    // SelfCalibration is decided first: with it on, both schedule capabilities give 1, V2 alone
    // gives 2, and no V2 gives 0 even though SelfCorrection is on. With it off, SelfCorrection
    // gives 3 whatever the schedule capabilities say.
    for (Case const& c : std::vector<Case>{{1, 1, 1, 0, 1}, {1, 1, 0, 1, 2}, {1, 0, 1, 1, 0}, {0, 1, 1, 1, 3},
                                           {0, 0, 0, 0, 0}}) {
        // Each row sets all four capabilities, zeros included, so nothing carries over from the
        // row before.
        support(s, p, {"SelfCalibration"}, c.selfCalibration);
        support(s, p, {"SelfCalibrationScheduleV2"}, c.scheduleV2);
        support(s, p, {"SelfCalibrationSchedule"}, c.schedule);
        support(s, p, {"SelfCorrection"}, c.selfCorrection);
        EXPECT_EQ(mon::getSelfCalibrationScheduleVersion(s, p), c.kind)
            << c.selfCalibration << c.scheduleV2 << c.schedule << c.selfCorrection;
    }
}

TEST_F(SelfCalibrationModes, EnabledAtModeBySelfCalibrationPairing) {
    support(s, p, {"SelfCalibration"});
    // Three entries can answer for modes 0 to 2. Mode 1 has -1 and is off, while mode 3 lies past
    // the end and is an error, not simply off.
    setSetting(s, p, "selfTargetPairing", {0, -1, 2});
    EXPECT_TRUE(mon::isSelfCalibrationEnabledAtMode(s, p, 2));
    EXPECT_FALSE(mon::isSelfCalibrationEnabledAtMode(s, p, 1));
    auto const f = failure([&] { mon::isSelfCalibrationEnabledAtMode(s, p, 3); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 500);
    EXPECT_EQ(f->name, "MonitorMmError");
    EXPECT_EQ(f->message, "Failed.");
    // This is 0x80000000 as an unsigned number; held in 32 signed bits it would be negative and
    // the comparison would fail.
    EXPECT_EQ(f->code, 2147483648);
    EXPECT_EQ(f->reason, "Invalid size of self target pairing.");

    // Without the mode interface every mode takes part.
    support(cs, cp, {"SelfCalibration"});
    EXPECT_TRUE(mon::isSelfCalibrationEnabledAtMode(cs, cp, 0));
    // Neither form.
    support(s, p, {"SelfCalibration"}, 0);
    EXPECT_FALSE(mon::isSelfCalibrationEnabledAtMode(s, p, 0));
}

TEST_F(SelfCalibrationModes, EnabledAtModeBySelfCorrectionFlags) {
    support(s, p, {"SelfCorrection"});
    setSetting(s, p, "selfQCEnable", {1, 0, 0, 1});
    EXPECT_TRUE(mon::isSelfCalibrationEnabledAtMode(s, p, 3));
    EXPECT_FALSE(mon::isSelfCalibrationEnabledAtMode(s, p, 1));
    // Four flags cover modes 0 to 3, so mode 4 is one past the end and raises an error.
    auto const f = failure([&] { mon::isSelfCalibrationEnabledAtMode(s, p, 4); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Invalid size of self calibration enables.");

    // Claritone monitor: three flags for the values 28, 29, 30 (modes 2 .. 4).
    support(cs, cp, {"SelfCorrection"});
    // Value 28 sits at mode 2 here, so a mode reads the flag two places lower: mode 3 reads flag
    // 1, which is on, and mode 2 reads flag 0, which is off.
    setSetting(cs, cp, "selfQCEnable", {0, 1, 0});
    EXPECT_FALSE(mon::isSelfCalibrationEnabledAtMode(cs, cp, 2));
    EXPECT_TRUE(mon::isSelfCalibrationEnabledAtMode(cs, cp, 3));
    // Without this, the reads made for modes 2 and 3 would still be recorded. The check below
    // shows that a value outside 28 to 30 is off without the flags being read.
    tws_clear_faults();
    EXPECT_FALSE(mon::isSelfCalibrationEnabledAtMode(cs, cp, 0));  // value 5
    EXPECT_TRUE(callsOf({"MmCtrlGetEnableSelfCalibrationMode"}).empty());
    // Mode 4 holds value 30, whose flag has to be read, so a failing read must surface as an error
    // and not as off.
    tws_inject("MmCtrlGetEnableSelfCalibrationMode", kUnsupported, 1);
    auto const g = failure([&] { mon::isSelfCalibrationEnabledAtMode(cs, cp, 4); });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->reason, "Get enable self calibration mode.");
}

TEST_F(SelfCalibrationModes, EnableFlagsOfFifthGenerationTargets) {
    support(s, p, {"SelfCalibration", "SelfCalibrationV5"});
    // 0x8005 has bits 0, 2 and 15 set. Bits 0 and 2 go through the pairing to modes 0 and 2, while
    // bit 15 becomes entry 15 directly, although there are only four targets.
    setSetting(s, p, "selfTargetEnable", {0x8005});
    setSetting(s, p, "selfTargetPairing", {0, 1, 2, 3});
    EXPECT_EQ(mon::getSelfCalibrationEnableFlags(s, p), flags({0, 2, 15}, 16));

    // Targets follow their pairing: target 2 serves mode 1, target 0 none.
    setSetting(s, p, "selfTargetPairing", {-1, 3, 1, 2});
    // 0x0005 sets the bits of targets 0 and 2, so the result has one flag: the mode of target 2.
    setSetting(s, p, "selfTargetEnable", {0x0005});
    EXPECT_EQ(mon::getSelfCalibrationEnableFlags(s, p), flags({1}, 16));

    // A set bit of a target the pairing read could not give.
    tws_inject("MmCtrlGetSelfTargetPairing", kFailed, 1);
    EXPECT_THROW(mon::getSelfCalibrationEnableFlags(s, p), std::out_of_range);

    // A count query answering a failure code as a huge count: the targets
    // end with the word's 16 bits (none set here, as the pairing read of
    // that count is empty).
    setSetting(s, p, "selfTargetEnable", {0});
    tws_clear_faults();
    tws_inject("MmCtrlGetSelfTargetCount", int64_t(0x80000007u), -1);
    EXPECT_EQ(mon::getSelfCalibrationEnableFlags(s, p), flags({}, 16));
    // The bound allows one query for each of the 16 bits and one more. A loop that ran to the huge
    // count would go far past it.
    EXPECT_LE(tws_call_count("MmCtrlGetSelfTargetCount"), 17u);
    tws_clear_faults();

    // Writing goes by flag position and not by pairing: flags 0 and 2 give 1 + 4 = 5 although the
    // stored pairing is still {-1, 3, 1, 2}.
    EXPECT_TRUE(failure([&] { mon::setSelfCalibrationEnableFlags(s, p, flags({0, 2}, 4)); }) == std::nullopt);
    EXPECT_EQ(getSetting(s, p, "selfTargetEnable"), (std::vector<double>{5}));
    // A list longer than 16 is accepted: flag 1 gives 0x0002 and flag 15 gives 0x8000, together
    // 0x8002.
    mon::setSelfCalibrationEnableFlags(s, p, flags({1, 15}, 20));
    EXPECT_EQ(getSetting(s, p, "selfTargetEnable"), (std::vector<double>{0x8002}));
}

TEST_F(SelfCalibrationModes, EnableFlagsOfModeArrays) {
    support(s, p, {"SelfCorrection"});
    // The 7 at entry 3 checks that a nonzero value other than 1 also reads as on.
    setSetting(s, p, "selfQCEnable", sixteen({{1, 1}, {3, 7}, {15, 1}}));
    EXPECT_EQ(mon::getSelfCalibrationEnableFlags(s, p), flags({1, 3, 15}, 16));
    mon::setSelfCalibrationEnableFlags(s, p, flags({0, 2}, 4));
    // Four flags still write all 16 entries, so entry 15, which was on, is cleared along with 1
    // and 3.
    EXPECT_EQ(getSetting(s, p, "selfQCEnable", TWS_MODE_MONITOR), sixteen({{0, 1}, {2, 1}}));
    EXPECT_EQ(lastArgs("MmCtrlSetEnableSelfCalibrationMode"), R"([")" + s + R"(",")" + p + R"(","ptr",16])");

    // Fewer flags than modes: refused before any write.
    tws_clear_faults();
    auto const f = failure([&] { mon::setSelfCalibrationEnableFlags(s, p, flags({}, 3)); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 500);
    EXPECT_EQ(f->name, "InternalError");
    EXPECT_EQ(f->message, "Input enables array size is invalid.");
    EXPECT_TRUE(callsOf({"MmCtrlSetEnableSelfCalibrationMode", "MmCtrlSetSelfTargetEnable"}).empty());
}

TEST_F(SelfCalibrationModes, EnableFlagsOfClaritoneMonitorsSitOnTheLastThreeModes) {
    support(cs, cp, {"SelfCorrection"});
    setSetting(cs, cp, "claritones", {1, 2, 3, 4, 5, 6, 7, 8, 9, 28, 29, 30});
    // With twelve modes, the values 28, 29 and 30 are modes 9, 10 and 11. Stored elements 0 and 2
    // therefore read as flags 9 and 11, while element 15 stays at 15.
    setSetting(cs, cp, "selfQCEnable", sixteen({{0, 1}, {2, 1}, {15, 1}}));
    EXPECT_EQ(mon::getSelfCalibrationEnableFlags(cs, cp), flags({9, 11, 15}, 16));

    setSetting(cs, cp, "claritones", {5, 10, 28, 29, 30});
    // Five modes make the shift 2 instead of 9: flags 2 and 4 land on elements 0 and 2.
    mon::setSelfCalibrationEnableFlags(cs, cp, flags({2, 4}, 5));
    EXPECT_EQ(getSetting(cs, cp, "selfQCEnable", TWS_MODE_MONITOR), sixteen({{0, 1}, {2, 1}}));
    // Flag 3 moves down to element 1, but flag 15 is not shifted.
    mon::setSelfCalibrationEnableFlags(cs, cp, flags({3, 15}, 16));
    EXPECT_EQ(getSetting(cs, cp, "selfQCEnable", TWS_MODE_MONITOR), sixteen({{1, 1}, {15, 1}}));
}

TEST_F(SelfCalibrationModes, PairingFromEnableFlags) {
    setSetting(s, p, "selfTargetPairing", {9, 9, 9, 9});
    // There are three flags for four targets. Target 3 has no flag and gets -1, so none of the old
    // nines is left.
    mon::setSelfTargetPairingFromEnableFlags(s, p, flags({0, 2}, 3));
    EXPECT_EQ(mon::getSelfTargetPairing(s, p), (std::vector<int32_t>{0, -1, 2, -1}));
    Pepper pepper;
    ASSERT_TRUE(pepper.ok());
    // The bridge shows an unpaired target's -1 as the unsigned 32-bit value 4294967295.
    EXPECT_EQ(pepper.get("SelfCalibrationPairing", s, p).serialize(pocketjson::SerializeOption()),
              "[0,4294967295,2,4294967295]");

    // An empty pairing makes the target count zero, which is an error here and not a write of
    // nothing.
    setSetting(s, p, "selfTargetPairing", {});
    auto const f = failure([&] { mon::setSelfTargetPairingFromEnableFlags(s, p, flags({0}, 4)); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "InternalError");
    EXPECT_EQ(f->message, "Self target count is invalid.");

    // Claritone monitors have no pairing.
    tws_clear_faults();
    mon::setSelfTargetPairingFromEnableFlags(cs, cp, flags({0}, 4));
    EXPECT_TRUE(callsOf({"MmCtrlSetSelfTargetPairing", "MmCtrlGetSelfTargetCount"}).empty());
}

TEST_F(SelfCalibrationModes, SelfIndexWithTheModeInterface) {
    setSetting(s, p, "selfTargetPairing", {0, 1, 2, 3});
    setSetting(s, p, "selfTargetIndex", {2});
    EXPECT_EQ(mon::getSelfIndex(s, p), 2);
    mon::setSelfIndex(s, p, 3);
    EXPECT_EQ(mon::getSelfIndex(s, p), 3);
    // Index 4 is one past the last of four targets. The setter is still called, and its refusal
    // carries the operation text as the reason.
    auto const f = failure([&] { mon::setSelfIndex(s, p, 4); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set self index.");
    EXPECT_EQ(f->code, 0x8000000A);
}

TEST_F(SelfCalibrationModes, SelfIndexOfClaritoneMonitorsFoldsValueAndSubIndex) {
    setSetting(cs, cp, "selfIndexCount", {5});
    setSetting(cs, cp, "selfIndex", {29, 2});
    // Value 29 with sub-index 2 folds to (29 - 28) x 5 + 2 = 7.
    EXPECT_EQ(mon::getSelfIndex(cs, cp), 7);
    setSetting(cs, cp, "selfIndex", {5, 0});
    // Value 5 is not a calibration value, so no self target is selected.
    EXPECT_EQ(mon::getSelfIndex(cs, cp), -1);

    struct Case {
        uint32_t index;
        std::string written;
    };
    // Unfolding divides by 5: 14 gives quotient 2 and remainder 4, hence value 30 and sub-index 4.
    for (Case const& c : std::vector<Case>{{7, "29,2"}, {14, "30,4"}, {0, "28,0"}}) {
        // Value 10 reads as index -1, so no row finds its index already selected and skips the
        // setter.
        setSetting(cs, cp, "selfIndex", {10, 0});
        mon::setSelfIndex(cs, cp, c.index);
        EXPECT_EQ(lastArgs("MmCtrlSetSelfIndex"), R"([")" + cs + R"(",")" + cp + R"(",)" + c.written + "]");
        EXPECT_EQ(mon::getSelfIndex(cs, cp), int32_t(c.index));
    }
    Pepper pepper;
    ASSERT_TRUE(pepper.ok());
    // This sees the last row of the loop, index 0, so the order of the rows matters.
    EXPECT_EQ(pepper.get("SelfCalibrationIndex", cs, cp).serialize(pocketjson::SerializeOption()),
              R"({"claritone":28,"index":0})");
    // 15 and above select none; the stand-in refuses a value it does not
    // list, so the answer is injected.
    tws_inject("MmCtrlSetSelfIndex", 0, 1);
    mon::setSelfIndex(cs, cp, 15);
    // 15 / 5 = 3 would lie beyond value 30. The value written is -1 as an unsigned 32-bit number,
    // with sub-index 0.
    EXPECT_EQ(lastArgs("MmCtrlSetSelfIndex"), R"([")" + cs + R"(",")" + cp + R"(",4294967295,0])");

    // The index already selected: no setter.
    setSetting(cs, cp, "selfIndex", {30, 4});
    tws_clear_faults();
    mon::setSelfIndex(cs, cp, 14);
    setSetting(cs, cp, "selfIndex", {5, 0});
    // Value 5 already reads as -1, and 0xFFFFFFFF is the same 32 bits, so this too counts as
    // already selected.
    mon::setSelfIndex(cs, cp, 0xFFFFFFFFu);
    EXPECT_EQ(tws_call_count("MmCtrlSetSelfIndex"), 0u);
}

}  // namespace
