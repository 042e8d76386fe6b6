/*
 * Checks the skip flags on two simulated monitors, one addressed by mode index and one by
 * Claritone value. Settings prepare the flags, injected results make single library calls fail,
 * and call counts show whether a write or a repeated query took place. Between steps the faults
 * are cleared, which also restarts the call counts.
 */
#include "monitor/mode_availability.h"

#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

std::vector<bool> flags(pocketjson::Value const& list) {
    std::vector<bool> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list[i].toBool(false));
    return out;
}

class ModeAvailability : public MonitorWorld {};

TEST_F(ModeAvailability, SkippedModesAreUnavailable) {
    setSetting(kSerial, kProduct, "modeSkip", {0, 1, 0, 0});
    EXPECT_FALSE(mon::isModeEnabled(kSerial, kProduct, 1));
    // -1 asks about the current mode, which is resolved to an index before the flag is read.
    EXPECT_TRUE(mon::isModeEnabled(kSerial, kProduct, -1));
    EXPECT_TRUE(mon::isModeEnabled(kClaritoneSerial, kClaritoneProduct, 0));
    EXPECT_FALSE(mon::isModeEnabled(kClaritoneSerial, kClaritoneProduct, 1));
    // This monitor has no skip table, so the list is assembled from one query per mode.
    EXPECT_EQ(flags(mon::getModeEnables(kClaritoneSerial, kClaritoneProduct)),
              (std::vector<bool>{true, false, true, true, true}));
}

TEST_F(ModeAvailability, HidingAModeWritesOneRowPerInput) {
    // Twelve flags are three inputs of four modes, stored row after row.
    setSetting(kSerial, kProduct, "modeSkipAll", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    mon::setModeEnable(kSerial, kProduct, false, 2);
    // Mode 2 is flagged in each row, at positions 2, 6 and 10.
    EXPECT_EQ(getSetting(kSerial, kProduct, "modeSkipAll", TWS_MODE_MONITOR),
              (std::vector<double>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(lastArgs("MmCtrlSetModeSkipAll"), R"(["83240001","TW3240H","ptr",3,4])");
    EXPECT_EQ(flags(mon::getModeEnables(kSerial, kProduct)), (std::vector<bool>{true, true, false, true}));
    tws_clear_faults();
    mon::setModeEnable(kSerial, kProduct, true, 0);  // already available
    // The mode is already enabled, so the function returns after reading and the count stays 0.
    EXPECT_EQ(tws_call_count("MmCtrlSetModeSkipAll"), 0u);
    mon::setModeEnable(kSerial, kProduct, true, 2);
    EXPECT_EQ(getSetting(kSerial, kProduct, "modeSkipAll", TWS_MODE_MONITOR), std::vector<double>(12, 0.0));
}

TEST_F(ModeAvailability, TheCurrentSignalsRowCounts) {
    setSetting(kSerial, kProduct, "modeSkipAll", {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1});
    setSetting(kSerial, kProduct, "signal", {1});
    // Signal 1 selects the second row, flags 4 to 7, which are {1, 1, 0, 0}; the rows before and
    // after it do not count.
    EXPECT_EQ(flags(mon::getModeEnables(kSerial, kProduct)), (std::vector<bool>{false, false, true, true}));
    // With three rows, 3 is the first signal without a row and has to be refused before the table
    // is indexed.
    setSetting(kSerial, kProduct, "signal", {3});
    auto f = failure([] { mon::getModeEnables(kSerial, kProduct); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Current signal is invalid.");
    EXPECT_EQ(f->code, 0x80000000);
}

TEST_F(ModeAvailability, NoModesNoList) {
    tws_inject("MmCtrlGetModeCount", 0, 2);
    EXPECT_TRUE(mon::getModeEnables(kSerial, kProduct).isNull());
    // The list is null and has size 0, so even index 0 is out of range and the change ends as a
    // bad request.
    auto f = failure([] { mon::setModeEnable(kSerial, kProduct, false, 0); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "Invalid color mode index.");
}

TEST_F(ModeAvailability, BadIndexesAndMissingInputs) {
    // Four modes have indexes 0 to 3, so 4 is the first one past the end.
    auto f = failure([] { mon::setModeEnable(kSerial, kProduct, false, 4); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 400);
    EXPECT_EQ(f->message, "Invalid color mode index.");
    // Without input ports the table has no rows, so the invalid-data code is returned before the
    // library is called.
    setSetting(kSerial, kProduct, "supportedInputPortCount", {0});
    f = failure([] { mon::setModeEnable(kSerial, kProduct, false, 1); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set mode skip all.");
    EXPECT_EQ(f->message, "Invalid data.");
    EXPECT_EQ(tws_call_count("MmCtrlSetModeSkipAll"), 0u);
    // A single empty row is enough to refuse the whole table, even though the first row is usable.
    EXPECT_EQ(mon::setModeSkipAll(kSerial, kProduct, {{0, 1}, {}}), static_cast<int32_t>(0x8000001Au));
}

TEST_F(ModeAvailability, OlderMonitorWhoseValueQueryFailsEndsWithAnAnswer) {
    // No skip table: the list is built from the per-value queries, which fail.
    tws_inject("MmCtrlGetClaritoneSkip", kUnsupported, -1);
    auto f = failure([] { mon::isModeEnabled(kClaritoneSerial, kClaritoneProduct, 1); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 500);
    EXPECT_EQ(f->reason, "Get claritone skip.");
    // The first query is for the requested value. The second is for mode 0 while the list is
    // built, and it throws because fallback is off there.
    EXPECT_EQ(tws_call_count("MmCtrlGetClaritoneSkip"), 2u);

    // With a skip table the fallback answers from the table.
    tws_clear_faults();
    tws_set_supported(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), "ModeSkipAll", 1);
    setSetting(kClaritoneSerial, kClaritoneProduct, "modeSkipAll", {0, 0, 1, 0, 0});
    tws_inject("MmCtrlGetClaritoneSkip", kUnsupported, -1);
    EXPECT_FALSE(mon::isModeEnabled(kClaritoneSerial, kClaritoneProduct, 2));
    EXPECT_TRUE(mon::isModeEnabled(kClaritoneSerial, kClaritoneProduct, 1));
    // The query fails as before, and the table's five flags have no index 5, so the fallback
    // raises the index error rather than the monitor's.
    f = failure([] { mon::isModeEnabled(kClaritoneSerial, kClaritoneProduct, 5); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "Invalid color mode index.");
}

TEST_F(ModeAvailability, FailedCallsCarryTheirOperationText) {
    struct Case {
        char const* function;
        char const* reason;
    };
    // The functions stand in the order setModeEnable reaches them. Mode 1 has to be enabled
    // beforehand, or the call would return without reaching the write.
    for (Case c : {Case{"MmCtrlGetSignal", "Get signal."}, Case{"MmCtrlGetModeSkipAll", "Get mode skip all."},
                   Case{"MmCtrlSetModeSkipAll", "Set mode skip all."}}) {
        tws_inject(c.function, kFailed, 1);
        auto f = failure([] { mon::setModeEnable(kSerial, kProduct, false, 1); });
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->reason, c.reason);
        // Removes the injected failure so that the next case gets as far as its own call.
        tws_clear_faults();
    }
    // Switching the table off sends getModeEnables to the per-mode queries, where the first
    // failure ends the whole list.
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "ModeSkipAll", 0);
    tws_inject("MmCtrlGetModeSkip", kFailed, 1);
    auto f = failure([] { mon::getModeEnables(kSerial, kProduct); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get mode skip.");
}

}  // namespace
