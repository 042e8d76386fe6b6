/*
 * Checks the cache by counting the library calls it makes: a call count that rises shows the
 * monitor was asked, one that stays at zero shows the answer came from memory. The fixture plants
 * records and settings for a test monitor, the tests call the getters, and where a getter would
 * hide the difference they look straight into the plug-in's per-monitor state under `monitorKey`.
 * Counts add up until they are cleared, so a test clears them just before the step it measures.
 * The last group needs no monitor and checks pure helpers.
 */
#include "flows/self_calibration_cache.h"

#include "flows/flows_test.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "runtime/dynamic_library.h"

namespace {

using namespace flows_test;

// Starts each test on the fifth-generation monitor with a real result date. The date matters
// because a result with the unset date is not stored, which would upset the counts of the tests
// that expect a single read.
class SelfCalibrationCache : public FlowsWorld {
protected:
    std::string const s = kV5Serial, p = kV5Product;

    void SetUp() override {
        FlowsWorld::SetUp();
        fifthGeneration();
        setResultTime({2024, 1, 5, 7, 8});
    }

    // Clearing the counts after planting the record lets the next `reads()` start from zero.
    void setResultTime(MmSelfCalibrationResultTime time) {
        putRecord(s, p, "selfCalibrationResultTime", &time, sizeof time);
        tws_clear_faults();
    }

    // Call counts since the last clearing, in the order target, result, schedule. The defaulted
    // comparison lets a test check all three at once, so an unexpected extra read fails as well as
    // a missing one.
    struct Reads {
        int target, result, schedule;
        bool operator==(Reads const&) const = default;
    };
    static Reads reads() {
        return {calls("MmCtrlGetCurrentSelfCalTargetV5"), calls("MmCtrlGetCurrentSelfCalResultV5"),
                calls("MmCtrlGetSelfNextSchedule")};
    }
};

TEST_F(SelfCalibrationCache, ReadsAModeOnceThenServesItUntilCleared) {
    pocketjson::Value const target = tw7::getSelfTarget(s, p, 2);
    EXPECT_TRUE(target.isObject()) << text(target);
    // Asking for the target alone also reads the result and the schedule: one miss fills all three
    // members for the mode.
    EXPECT_EQ(reads(), (Reads{1, 1, 1}));
    EXPECT_EQ(lastArgs("MmCtrlSetSelfTargetIndex"), R"([")" + s + R"(",")" + p + R"(",2])");

    tws_clear_faults();
    tw7::getSelfTarget(s, p, 2);
    pocketjson::Value const result = tw7::getSelfResult(s, p, 2);
    EXPECT_EQ(reads(), (Reads{0, 0, 0}));
    // The planted time ends at the minute, so the seconds in the text come out as 00.
    EXPECT_EQ(result["executionDate"]["dateString"].toString(""), "2024-01-05 07:08:00");

    tw7::clearSelfCalibrationCache(s, p);
    tws_clear_faults();
    tw7::getSelfResult(s, p, 2);
    EXPECT_EQ(reads(), (Reads{1, 1, 1}));
}

TEST_F(SelfCalibrationCache, AModeWithoutASlotCachesNothing) {
    // The position in this list is the slot and the number is the mode it serves. Mode 2 appears
    // nowhere, so it has no slot, while mode 3 stands at position 2.
    setSetting(s, p, "selfTargetPairing", {0, 1, 3, -1});
    EXPECT_TRUE(tw7::getSelfTarget(s, p, 2).isNull());
    EXPECT_TRUE(tw7::getSelfResult(s, p, 2).isNull());
    EXPECT_EQ(reads(), (Reads{0, 0, 0}));
    // Not even an empty entry is made for the monitor, so the two getters above leave no trace in
    // the state.
    EXPECT_FALSE(tw7::BridgeLibrary::shared().monitorCache()[tw7::monitorKey(s, p)].isObject());
    // Mode 3 sits in slot 2 of the pairing: the reads address slot 2.
    tw7::getSelfTarget(s, p, 3);
    EXPECT_EQ(lastArgs("MmCtrlSetSelfTargetIndex"), R"([")" + s + R"(",")" + p + R"(",2])");
}

TEST_F(SelfCalibrationCache, StandardAndSyncSignalModesShareTheStandardKey) {
    struct Case {
        int32_t mode;
        char const* key;
    };
    for (Case c : {Case{-1, "standardMode"}, Case{0, "standardMode"}, Case{1, "standardMode"}, Case{3, "3"}})
        EXPECT_EQ(tw7::selfCalibrationCacheKey(s, p, c.mode), c.key) << c.mode;

    // The standard mode has no target; its result and schedule use slot -1.
    pocketjson::Value const result = tw7::getStandardModeResult(s, p);
    EXPECT_TRUE(result.isObject()) << text(result);
    // No target read is made for the standard mode, only one result and one schedule.
    EXPECT_EQ(reads(), (Reads{0, 1, 1}));
    pocketjson::Value const state = tw7::BridgeLibrary::shared().monitorCache()[tw7::monitorKey(s, p)];
    EXPECT_TRUE(state["nextSchedule"].hasKey("standardMode"));
    EXPECT_FALSE(state.hasKey("selfTarget"));
}

// Two calls give two result reads but one schedule read: the schedule is stored on the first call
// although the result is not.
TEST_F(SelfCalibrationCache, AResultOfTheUnsetDateIsReadAgainEachTime) {
    setResultTime({0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF});
    setSetting(s, p, "calibrationExecutionTime", {10});  // valid for the standard key, yet not stored
    EXPECT_TRUE(tw7::getStandardModeResult(s, p).isNull());
    EXPECT_TRUE(tw7::getStandardModeResult(s, p).isNull());
    EXPECT_EQ(calls("MmCtrlGetCurrentSelfCalResultV5"), 2);
    EXPECT_EQ(calls("MmCtrlGetSelfNextSchedule"), 1);
}

// The standard mode's result is judged by its execution time and date, another mode's by its error
// code alone, hence the last argument.
TEST_F(SelfCalibrationCache, ResultValidity) {
    pocketjson::Value unset = parse(R"({"executionTime": 0, "executionDate":
        {"year": 65535, "month": 255, "day": 255, "hour": 255, "minute": 255}})");
    EXPECT_FALSE(tw7::isSelfResultValid(s, p, unset, true));
    // One date field that differs from the unset pattern is enough to make the date count as set,
    // even with an execution time of 0.
    unset["executionDate"]["minute"] = 3;
    EXPECT_TRUE(tw7::isSelfResultValid(s, p, unset, true));
    // A non-zero execution time is enough without any date.
    EXPECT_TRUE(tw7::isSelfResultValid(s, p, parse(R"({"executionTime": 9})"), true));
    // Only 65535 marks the absence of a result here; 65534 is still an error code that belongs to
    // a valid result.
    EXPECT_TRUE(tw7::isSelfResultValid(s, p, parse(R"({"error": 65534})"), false));
    EXPECT_FALSE(tw7::isSelfResultValid(s, p, parse(R"({"error": 65535})"), false));
}

TEST_F(SelfCalibrationCache, ACompletedResultCopyLeavesTheCacheAsItWas) {
    pocketjson::Value const result = tw7::getSelfResult(s, p, 2);
    ASSERT_TRUE(result.hasKey("brightness")) << text(result);  // merged from the result setting
    EXPECT_TRUE(result["lut"].isObject());
    for (char const* c : {"red", "green", "blue", "cyan", "magenta", "yellow"})
        EXPECT_TRUE(result["lightness"].hasKey(c)) << c;
    // Read from the state itself, because the getter would complete the copy and hide whether the
    // stored entry had been changed.
    pocketjson::Value const cached =
        tw7::BridgeLibrary::shared().monitorCache()[tw7::monitorKey(s, p)]["selfResult"]["2"];
    EXPECT_FALSE(cached.hasKey("lut"));
    EXPECT_FALSE(cached.hasKey("lightness"));
}

TEST_F(SelfCalibrationCache, ClaritoneSlotsAndSelfCorrectionTargets) {
    olderSelfCalibration();
    noError([&] { tw7::getSelfTarget(kOldSerial, kOldProduct, 3); });
    noError([&] { tw7::getSelfTarget(kOldSerial, kOldProduct, 1); });
    // Mode 3 is the Claritone value 29: slot 5, that is value 29 and sub-slot 0.
    tw7::getSelfTarget(kOldSerial, kOldProduct, 3);
    EXPECT_EQ(lastArgs("MmCtrlSetSelfIndex"), R"([")" + kOldSerial + R"(",")" + kOldProduct + R"(",29,0])");
    EXPECT_TRUE(tw7::getSelfTarget(kOldSerial, kOldProduct, 1).isNull());  // value 10: no slot
    EXPECT_FALSE(tw7::BridgeLibrary::shared().monitorCache()[tw7::monitorKey(kOldSerial, kOldProduct)]
                     ["selfTarget"].hasKey("1"));

    selfCorrectionOnly();
    noError([&] { tw7::getSelfTarget(kCorrectionSerial, kCorrectionProduct, 2); });
    std::string const& cs = kCorrectionSerial;
    std::string const& cp = kCorrectionProduct;
    setSetting(cs, cp, "selfQCEnable", {0, 0, 1, 1});
    // A target is usable when it is enabled and P, Q and R are all non-zero. The second case fails
    // on the flag, the third on R being 0.0.
    struct Case {
        int32_t enable;
        double R;
        bool usable;
    };
    for (Case c : {Case{1, 0.3, true}, Case{0, 0.3, false}, Case{1, 0.0, false}}) {
        MmCtrlSelfCorrectionTarget t{};
        t.enable = c.enable;
        t.P = 0.1;
        t.Q = 0.2;
        t.R = c.R;
        putRecord(cs, cp, "selfCorrectionTarget", &t, sizeof t);
        // Without this the entry of the previous case would be served and the newly planted record
        // never read.
        tw7::clearSelfCalibrationCache(cs, cp);
        pocketjson::Value const target = tw7::getSelfTarget(cs, cp, 2);
        EXPECT_EQ(target.isObject(), c.usable) << c.enable << " " << c.R << " " << text(target);
        // Stored even when null, so it is not read again.
        EXPECT_TRUE(tw7::BridgeLibrary::shared().monitorCache()[tw7::monitorKey(cs, cp)]["selfTarget"].hasKey("2"));
    }
    // The flag may also arrive as the text "false" or "true", and a number as text such as "2";
    // both are converted before the test.
    EXPECT_FALSE(tw7::isSelfTargetUsable(cs, cp, 2, parse(R"({"enable": "false", "PQR": {"P": 1, "Q": 1, "R": 1}})")));
    EXPECT_TRUE(tw7::isSelfTargetUsable(cs, cp, 2, parse(R"({"enable": "true", "PQR": {"P": 1, "Q": "2", "R": 1}})")));
}

// One refresh merges two sources into the cached entry: the result with its PQR values and the
// result setting with brightness and gain matrix. Unlike the LUT and lightness of a completed
// copy, these are part of what is stored.
TEST_F(SelfCalibrationCache, SelfCorrectionResultsCarryTheirResultSetting) {
    selfCorrectionOnly();
    std::string const& cs = kCorrectionSerial;
    std::string const& cp = kCorrectionProduct;
    noError([&] { tw7::refreshSelfCalibrationCache(cs, cp, 2); });
    pocketjson::Value const cache = tw7::BridgeLibrary::shared().monitorCache();
    pocketjson::Value const& cached = cache[tw7::monitorKey(cs, cp)]["selfResult"]["2"];
    ASSERT_TRUE(cached.isObject());
    EXPECT_TRUE(cached.hasKey("PQR")) << text(cached);
    EXPECT_TRUE(cached.hasKey("brightness")) << text(cached);
    EXPECT_TRUE(cached.hasKey("gainMatrix")) << text(cached);
}

TEST_F(SelfCalibrationCache, ClearingAMonitorWithoutStateDoesNothing) {
    tw7::clearSelfCalibrationCache("nobody", "none");
    // Clearing must not create an entry for a monitor that had none.
    EXPECT_FALSE(tw7::BridgeLibrary::shared().monitorCache().hasKey(tw7::monitorKey("nobody", "none")));
}

TEST_F(SelfCalibrationCache, EntriesShareNoContainerWithTheirCallers) {
    pocketjson::Value stored = parse(R"({"luminance": 120, "list": [1]})");
    tw7::storeSelfCalibrationCacheEntry(s, p, "selfTarget", "2", stored);
    // If the store had kept the caller's container, the cached list would now read [1,2].
    stored["list"].push_back(pocketjson::Value(2));  // in place, on a container a shallow copy would share
    pocketjson::Value read = tw7::getSelfTarget(s, p, 2);
    EXPECT_EQ(text(read), R"({"list":[1],"luminance":120})");
    // The same check in the other direction: changing what a getter returned must not reach the
    // next reader.
    read["list"].push_back(pocketjson::Value(3));
    EXPECT_EQ(text(tw7::getSelfTarget(s, p, 2)), R"({"list":[1],"luminance":120})");
    // Dropped, the mode is read from the monitor again.
    tw7::eraseSelfCalibrationCacheMember(s, p, "selfTarget");
    tws_clear_faults();
    tw7::getSelfTarget(s, p, 2);
    EXPECT_EQ(reads().target, 1);
}

TEST(SelfCalibrationCacheHelpers, NonZeroPQRAndDateText) {
    struct PQRCase {
        char const* json;
        bool nonZero;
    };
    // 1e-17 lies below the double epsilon of about 2.2e-16 and so counts as zero. A negative value
    // passes because the absolute value is compared, true and "2" are converted to numbers, and a
    // missing R or a null value gives false.
    for (PQRCase c : {PQRCase{R"({"PQR": {"P": 1, "Q": -1, "R": 0.5}})", true},
                      PQRCase{R"({"PQR": {"P": 1, "Q": 1e-17, "R": 0.5}})", false},
                      PQRCase{R"({"PQR": {"P": true, "Q": "2", "R": 3}})", true},
                      PQRCase{R"({"PQR": {"P": 1, "Q": 1}})", false}, PQRCase{"null", false}})
        EXPECT_EQ(tw7::hasNonZeroPQR(monitor_test::parse(c.json)), c.nonZero) << c.json;

    struct DateCase {
        tw7::DateTimeRecord record;
        char const* text;
    };
    // Years are padded to four digits and the other fields to two. Nothing is range checked, so
    // the unset pattern is printed as it stands.
    DateCase const dates[] = {
        {{2024, 1, 5, 7, 8, 9}, "2024-01-05 07:08:09"},
        {{5, 12, 31, 23, 59, 0}, "0005-12-31 23:59:00"},
        {{65535, 255, 255, 255, 255, 0}, "65535-255-255 255:255:00"},
    };
    for (DateCase const& d : dates) EXPECT_EQ(tw7::formatDateTime(d.record), d.text);
}

}  // namespace
