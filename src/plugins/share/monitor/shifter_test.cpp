#include "monitor/shifter.h"

#include <stdexcept>
#include <thread>

#include "monitor/colour_modes.h"
#include "monitor/critical_section_shifter.h"
#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;
using CriticalSectionGuard = mon::ShifterGuard<mon::CriticalSectionShifter>;
using TargetSelectionGuard = mon::ShifterGuard<mon::TargetSelectionModeShifter>;

// Support queries are not in this list, so they do not appear in the compared sequences.
std::vector<std::string> const kStateCalls = {"MmCtrlEnterCriticalSection", "MmCtrlExitCriticalSection",
                                              "MmCtrlSetTargetSelectionMode", "MmCtrlGetTargetSelectionMode"};

class Guards : public MonitorWorld {};

TEST_F(Guards, EnterInOrderAndLeaveInReverse) {
    {
        CriticalSectionGuard cs(kSerial, kProduct);
        TargetSelectionGuard ts(kSerial, kProduct, 2);
        EXPECT_EQ(tws_critical_section_depth(kSerial.c_str(), kProduct.c_str()), 1);
        EXPECT_EQ(tws_target_selection(kSerial.c_str(), kProduct.c_str()), 2);
        // After an explicit leave the destructors do nothing, so the sequence below holds one
        // unset and one exit.
        ts.leave();
        cs.leave();
    }
    EXPECT_EQ(callsOf(kStateCalls),
              (std::vector<std::string>{"MmCtrlEnterCriticalSection", "MmCtrlGetTargetSelectionMode",
                                        "MmCtrlSetTargetSelectionMode", "MmCtrlSetTargetSelectionMode",
                                        "MmCtrlExitCriticalSection"}));
    // 4294967295 is the unset value; the selection then reads as -1.
    EXPECT_EQ(lastArgs("MmCtrlSetTargetSelectionMode"), R"(["83240001","TW3240H",4294967295])");
    EXPECT_EQ(tws_critical_section_depth(kSerial.c_str(), kProduct.c_str()), 0);
    EXPECT_EQ(tws_target_selection(kSerial.c_str(), kProduct.c_str()), -1);
}

// No leave is called: unwinding destroys the guards in reverse order of construction, so the mode
// is unset before the critical section is released.
TEST_F(Guards, WorkThatThrowsStillLeavesInReverse) {
    EXPECT_THROW(
        {
            CriticalSectionGuard cs(kSerial, kProduct);
            TargetSelectionGuard ts(kSerial, kProduct, 1);
            throw std::runtime_error("work failed");
        },
        std::runtime_error);
    EXPECT_EQ(callsOf({"MmCtrlEnterCriticalSection", "MmCtrlExitCriticalSection", "MmCtrlSetTargetSelectionMode"}),
              (std::vector<std::string>{"MmCtrlEnterCriticalSection", "MmCtrlSetTargetSelectionMode",
                                        "MmCtrlSetTargetSelectionMode", "MmCtrlExitCriticalSection"}));
    EXPECT_EQ(tws_critical_section_depth(kSerial.c_str(), kProduct.c_str()), 0);
    EXPECT_EQ(tws_target_selection(kSerial.c_str(), kProduct.c_str()), -1);
}

TEST_F(Guards, TargetSelectionOfMinusOneOrTheSelectedModeChangesNothing) {
    { TargetSelectionGuard ts(kSerial, kProduct, -1); }
    // With -1 the guard does not call shift at all, so not even the support query is logged.
    EXPECT_TRUE(callSequence().empty());

    ASSERT_EQ(MmCtrlSetTargetSelectionMode(kSerial.c_str(), kProduct.c_str(), 3), 0);
    // Resets the call counts, so the test's own selection of mode 3 is not counted.
    tws_clear_faults();
    {
        TargetSelectionGuard ts(kSerial, kProduct, 3);
        ts.leave();
    }
    EXPECT_EQ(tws_call_count("MmCtrlSetTargetSelectionMode"), 0u);
    EXPECT_EQ(tws_target_selection(kSerial.c_str(), kProduct.c_str()), 3);
}

TEST_F(Guards, MonitorWithoutTargetSelectionTakesNeither) {
    // The critical section depends on this same support flag, so switching it off stops both
    // guards.
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "TargetSelection", 0);
    tws_clear_faults();
    {
        CriticalSectionGuard cs(kSerial, kProduct);
        TargetSelectionGuard ts(kSerial, kProduct, 2);
        ts.leave();
        cs.leave();
    }
    EXPECT_EQ(callsOf(kStateCalls), std::vector<std::string>{});
}

TEST_F(Guards, ExcludedModelNeverTakesTheCriticalSection) {
    addVariant("TW30X1W", "83000001");
    {
        // Used without a guard, which offers no view of entered().
        mon::CriticalSectionShifter shifter("83000001", "TW30X1W");
        shifter.shift();
        EXPECT_FALSE(shifter.entered());
        shifter.unshift();
    }
    EXPECT_EQ(callsOf(kStateCalls), std::vector<std::string>{});
    // The product must match an excluded name in full; TW30X1 lacks the final W.
    EXPECT_FALSE(mon::isCriticalSectionExcluded("TW30X1"));
}

TEST_F(Guards, CriticalSectionRetriesWhileHeldElsewhere) {
    // Two failures, then success: three enter calls in all.
    tws_inject("MmCtrlEnterCriticalSection", static_cast<int32_t>(0x8000000Fu), 2);
    mon::CriticalSectionShifter shifter(kSerial, kProduct);
    shifter.shift();
    EXPECT_TRUE(shifter.entered());
    EXPECT_EQ(tws_call_count("MmCtrlEnterCriticalSection"), 3u);
    shifter.unshift();
    shifter.unshift();  // the second does nothing
    EXPECT_EQ(tws_call_count("MmCtrlExitCriticalSection"), 1u);
}

TEST_F(Guards, CriticalSectionIsTheWorldsForTheScope) {
    auto otherClientEnters = [] {
        MmError result = 0;
        // Another thread plays the other client; it must fail to enter while the guard holds the
        // section.
        std::thread([&] { result = MmCtrlEnterCriticalSection(kSerial.c_str(), kProduct.c_str()); }).join();
        if (result >= 0) MmCtrlExitCriticalSection(kSerial.c_str(), kProduct.c_str());
        return result >= 0;
    };
    {
        CriticalSectionGuard cs(kSerial, kProduct);
        EXPECT_EQ(tws_critical_section_depth(kSerial.c_str(), kProduct.c_str()), 1);
        EXPECT_FALSE(otherClientEnters());
    }
    EXPECT_EQ(tws_critical_section_depth(kSerial.c_str(), kProduct.c_str()), 0);
    EXPECT_TRUE(otherClientEnters());
}

TEST_F(Guards, FiftyFailedTriesReportTheLastCode) {
    // Holds the section from outside, so every try fails; nothing was entered, and so no exit may
    // follow.
    ASSERT_EQ(tws_hold_critical_section(kSerial.c_str(), kProduct.c_str(), 1), 0);
    auto f = failure([] { CriticalSectionGuard cs(kSerial, kProduct); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get critical section.");
    EXPECT_EQ(f->message, "Short proc lock is wait.");
    EXPECT_EQ(tws_call_count("MmCtrlEnterCriticalSection"), 50u);
    EXPECT_EQ(tws_call_count("MmCtrlExitCriticalSection"), 0u);
    tws_hold_critical_section(kSerial.c_str(), kProduct.c_str(), 0);
}

TEST_F(Guards, FailedShiftLeavesNothingAndStartsNoWork) {
    tws_inject("MmCtrlSetTargetSelectionMode", kUnsupported, 1);
    bool worked = false;
    auto f = failure([&] {
        CriticalSectionGuard cs(kSerial, kProduct);
        // This constructor throws, so its own destructor never runs, while the finished outer
        // guard is destroyed and releases the section.
        TargetSelectionGuard ts(kSerial, kProduct, 2);
        worked = true;
    });
    ASSERT_TRUE(f);
    EXPECT_FALSE(worked);
    EXPECT_EQ(f->reason, "Set target selection mode.");
    EXPECT_EQ(tws_critical_section_depth(kSerial.c_str(), kProduct.c_str()), 0);  // the outer guard left
}

TEST_F(Guards, FailedReadOfTheSelectedModeHasNoReason) {
    tws_inject("MmCtrlGetTargetSelectionMode", kFailed, 1);
    auto f = failure([] { TargetSelectionGuard ts(kSerial, kProduct, 2); });
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->hasReason);
    EXPECT_EQ(f->code, 0x80000000);
}

TEST_F(Guards, FailedLeaveAfterGoodWorkIsTheRequestsError) {
    auto f = failure([] {
        CriticalSectionGuard cs(kSerial, kProduct);
        TargetSelectionGuard ts(kSerial, kProduct, 2);
        // Injected after the guard entered, so the fault hits the unset call. The throw skips
        // cs.leave(), and the outer guard's destructor releases the section.
        tws_inject("MmCtrlSetTargetSelectionMode", kFailed, 1);
        ts.leave();
        cs.leave();
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Unset target selection mode.");
    // The outer guard still left on the way out.
    EXPECT_EQ(tws_critical_section_depth(kSerial.c_str(), kProduct.c_str()), 0);

    f = failure([] {
        CriticalSectionGuard cs(kSerial, kProduct);
        tws_inject("MmCtrlExitCriticalSection", kFailed, 1);
        cs.leave();
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Release critical section.");
    // The guard tries to exit once and the fault used up that try, so the test exits by hand.
    MmCtrlExitCriticalSection(kSerial.c_str(), kProduct.c_str());
}

TEST_F(Guards, FailedLeaveWhileAnotherErrorTravelsKeepsThatError) {
    EXPECT_THROW(
        {
            TargetSelectionGuard ts(kSerial, kProduct, 2);
            tws_inject("MmCtrlSetTargetSelectionMode", kFailed, 1);
            throw std::logic_error("work failed");
        },
        std::logic_error);
    // One call selected the mode, the second was the failed unset, which the destructor logs;
    // letting it throw during unwinding would end the program.
    EXPECT_EQ(tws_call_count("MmCtrlSetTargetSelectionMode"), 2u);
}

TEST_F(Guards, ModeRestorerSelectsTheSavedModeOnlyWhenItChanged) {
    {
        mon::CurrentModeRestorer keep(kSerial, kProduct);
        EXPECT_EQ(keep.savedMode(), 0);
    }
    EXPECT_EQ(tws_call_count("MmCtrlSetMode"), 0u);
    {
        mon::CurrentModeRestorer keep(kSerial, kProduct);
        // The destructor finds mode 2 instead of the saved 0 and selects 0 again.
        mon::setCurrentMode(kSerial, kProduct, 2);
    }
    EXPECT_EQ(mon::getCurrentMode(kSerial, kProduct), 0);
    {
        mon::CurrentModeRestorer keep(kClaritoneSerial, kClaritoneProduct);
        mon::setCurrentMode(kClaritoneSerial, kClaritoneProduct, 4);
        keep.restore();
        EXPECT_EQ(mon::getCurrentMode(kClaritoneSerial, kClaritoneProduct), 1);
    }
    auto f = failure([] {
        mon::CurrentModeRestorer keep(kSerial, kProduct);
        mon::setCurrentMode(kSerial, kProduct, 3);
        // Injected after the change to mode 3, so it hits restore(). The pending flag is already
        // cleared by then, so the destructor makes no second try.
        tws_inject("MmCtrlSetMode", kFailed, 1);
        keep.restore();
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set mode.");
}

}  // namespace
