// Every failing libmmc call of the self-calibration wrappers, and every
// creating call that answers no object, is the monitor error of its
// operation text; no fifth-generation object outlives the call, whichever
// step threw.
#include <functional>

#include "libmmc_selfcal_v5.h"
#include "monitor/self_calibration_modes.h"
#include "monitor/self_calibration_result_settings.h"
#include "monitor/self_calibration_results.h"
#include "monitor/self_calibration_schedules.h"
#include "monitor/self_calibration_targets.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

// These strings stand at namespace scope so that the lambdas of the case tables can use them
// without capturing anything.
std::string const s = kSerial, p = kProduct;
std::string const cs = kClaritoneSerial, cp = kClaritoneProduct;
std::string const gs = "24500001", gp = "TW24G5";  // a G5-listed Claritone variant

// Injected as the answer of a call that returns an object handle; the rows using it expect the
// code 0x80000000, which the wrapper supplies, as a handle of 0 carries no status.
constexpr int64_t kNoObject = 0;
// Injected as a LUT size. The query itself does not report an error here, so the rows using it
// expect kInvalidDataSize, a code that differs from the injected answer.
constexpr int64_t kHugeLut = 10000000;
constexpr uint32_t kInvalidDataSize = 0x8000001Bu;

// The message expected for a code. A row with a code not listed here gets "?" and so fails on its
// message until the code is added.
char const* messageOf(uint32_t code) {
    switch (code) {
        case 0x80000000u: return "Failed.";
        case 0x80000007u: return "Unsupported.";
        case kInvalidDataSize: return "Invalid data size.";
        default: return "?";
    }
}

// The tests call fresh() themselves, and the table test does so once per row, so that a row does
// not depend on what the rows before it stored or which support they changed.
class SelfCalibrationFailures : public MonitorWorld {
protected:
    // The share's world with every self-calibration feature this file needs:
    // the first variant a V5 monitor with a stored user tone curve, the
    // Claritone variant with self indexes, a G5 copy of it.
    void fresh() {
        // Must come first: the variant, the supports and the settings below are added to the world
        // this call sets up.
        MonitorWorld::SetUp();
        addVariant(gp, gs, 1);
        // SelfNextSchedule and SelfCalibrationV5 are on by default here; the rows that need the
        // other branch of a wrapper withdraw them in their prepare step.
        support(s, p, {"SelfCalibration", "SelfCalibrationV5", "SelfCalibrationScheduleV2", "SelfNextSchedule"});
        setSetting(s, p, "selfCalLUTSize", {4});
        setSetting(s, p, "selfTargetPairing", {0, 1, 2, 3});
        // The index starts at 0, so the row that sets 2 asks for a change. With an equal index
        // setSelfIndex would return early and the injected write would not be reached.
        setSetting(s, p, "selfTargetIndex", {0});
        setSetting(s, p, "selfTargetEnable", {1});
        setSetting(s, p, "calibrationExecutionTime", {10});
        setSetting(cs, cp, "selfIndexCount", {5});
        // The pair 28 and 0 reads as self index 0, so writing 7 in the row "self index write" is a
        // change and reaches MmCtrlSetSelfIndex, with 29 and 2 as its values.
        setSetting(cs, cp, "selfIndex", {28, 0});
        setSetting(gs, gp, "calibrationExecutionTimeG5", {1, 2, 3});
        // The stored gammaIndex 254 is what leads a later target read to the LUT size query; the
        // row "target LUT read" relies on it and stores nothing itself.
        mon::setSelfCalibrationTarget(s, p, parse(R"({"id": 5, "gammaIndex": 254, "targetLUT": [1, 2]})"));
        // The second test resets this setting with an injected failure and expects to read it back
        // unchanged.
        mon::setSelfCalibrationResultSetting(s, p, parse(R"({"brightness": 7})"));
        // The two stores above go through libmmc as well, so the fault state is cleared once they
        // are done.
        tws_clear_faults();
    }
    // Static, so that the prepare lambdas can call it without holding the fixture.
    static void selfCorrection(std::string const& serial, std::string const& product) {
        // Self-calibration has to be withdrawn, not just self-correction added:
        // isSelfCalibrationEnabledAtMode, for one, asks for self-calibration first and would not
        // get to its self-correction branch while both are supported.
        support(serial, product, {"SelfCalibration", "SelfCalibrationV5"}, 0);
        support(serial, product, {"SelfCorrection"});
    }
};

// A setting with a resultLUT, which makes the store ask for the LUT size; both tests use it to
// make that query fail in the middle of a write.
pocketjson::Value const kLutSetting = parse(R"({"resultLUT": {"red": [1], "green": [1], "blue": [1]}})");

// One failing call: the state to prepare, the fault to inject, the wrapper call that runs into it,
// and the error expected from it.
struct Case {
    // Label added to the message of each check, as the rows share one loop.
    char const* what;
    // Runs after fresh() and changes the supports or stored records this row needs to reach the
    // failing call.
    std::function<void()> prepare;
    char const* function;  // the libmmc call that fails
    // The injected return value, wide enough for a handle, a size or an unsigned status:
    // 0x80000007 is stored as 2147483655 and not as a negative number.
    int64_t answer;
    // Must reach the failing function exactly once; the loop checks the call count.
    std::function<void()> work;
    // The operation text the wrapper gives to its error check, compared in full.
    char const* reason;
    // The expected error code. It equals the answer where the library reports a status, but not
    // for kNoObject, which becomes 0x80000000, or kHugeLut, which becomes 0x8000001B.
    uint32_t code;
};

// Runs one table of wrapper calls, each with a single libmmc function made to fail, and compares
// the whole error: status, name, message, code and reason. A new libmmc call in a wrapper is
// covered by adding a row.
TEST_F(SelfCalibrationFailures, EveryFailureCarriesItsOperationText) {
    // An empty lambda and not an empty std::function, because the loop calls prepare without
    // testing it and an empty std::function would throw.
    auto const none = [] {};
    // Withdraws the V5 support and leaves self-calibration itself. The target, result and setting
    // rows that use it still fail in V5 functions, while the enable flags move from the 16-bit
    // word to the array functions.
    auto const olderSelfCalibration = [] { support(s, p, {"SelfCalibrationV5"}, 0); };
    auto const correction = [] { selfCorrection(s, p); };
    // Leads getNextSelfCalibrationSchedule away from MmCtrlGetSelfNextSchedule to the stored
    // first-form record. The second-form support from fresh() stays on, and both together make
    // schedule version 1.
    auto const firstForm = [] {
        support(s, p, {"SelfNextSchedule"}, 0);
        support(s, p, {"SelfCalibrationSchedule"});
        MmSelfCalibrationSchedule usage{};
        // Kind 2 is the firstForm code of EveryUsageTime in scheduleTypeTable. It is not the 2 of
        // scheduleTypeCodeTable, which means Weekly there. The usage-time kind is needed for the
        // row that fails in the execution time query.
        usage.kind = 2;
        usage.usageInterval = 100;
        putRecord(s, p, "selfCalibrationScheduleV1", &usage, sizeof usage);
    };
    uint32_t const failed = 0x80000000u, unsupported = 0x80000007u;
    // Rows on a Set function of a V5 object fail after the object was created, which is where a
    // missing release would show; rows with kNoObject fail before there is one. "schedule off,
    // read" passes an empty document, which makes the setter read the current schedule first, so
    // the expected reason is that of a read.
    std::vector<Case> const cases = {
        // Targets.
        {"target read", none, "MmCtrlGetCurrentSelfCalTargetV5", kNoObject,
         [] { mon::getSelfCalibrationTarget(s, p); }, "Get self calibration target.", failed},
        {"target write", none, "MmCtrlCreateSelfCalTargetV5", kNoObject,
         [] { mon::setSelfCalibrationTarget(s, p, parse("{}")); }, "Create buffer for self calibration target.", failed},
        {"target disable, read", none, "MmCtrlGetCurrentSelfCalTargetV5", kNoObject,
         [] { mon::disableSelfCalibrationTarget(s, p); }, "Get self calibration target.", failed},
        {"target disable, write", none, "MmCtrlCreateSelfCalTargetV5", kNoObject,
         [] { mon::disableSelfCalibrationTarget(s, p); }, "Create buffer for self calibration target.", failed},
        {"target store", none, "MmCtrlSetCurrentSelfCalTargetV5", unsupported,
         [] { mon::setSelfCalibrationTarget(s, p, parse("{}")); }, "Set self calibration target.", unsupported},
        {"target disable, store", olderSelfCalibration, "MmCtrlSetCurrentSelfCalTargetV5", unsupported,
         [] { mon::disableSelfCalibrationTarget(s, p); }, "Set self calibration target.", unsupported},
        {"target LUT read", none, "MmCtrlGetSelfCalLUTSize", kHugeLut, [] { mon::getSelfCalibrationTarget(s, p); },
         "Get self calibration LUT size.", kInvalidDataSize},
        {"target LUT write", none, "MmCtrlGetSelfCalLUTSize", kHugeLut,
         [] { mon::setSelfCalibrationTarget(s, p, parse(R"({"gammaIndex": 254})")); },
         "Get self calibration LUT size.", kInvalidDataSize},
        {"correction target read", correction, "MmCtrlGetSelfCorrectionTarget", unsupported,
         [] { mon::getSelfCalibrationTarget(s, p); }, "Get self correction target.", unsupported},
        {"correction target write", correction, "MmCtrlSetSelfCorrectionTarget", unsupported,
         [] { mon::setSelfCalibrationTarget(s, p, parse("{}")); }, "Set self correction target.", unsupported},
        {"correction target disable", correction, "MmCtrlSetSelfCorrectionTarget", unsupported,
         [] { mon::disableSelfCalibrationTarget(s, p); }, "Set self correction target.", unsupported},
        // Results.
        {"result read", none, "MmCtrlGetCurrentSelfCalResultV5", kNoObject,
         [] { mon::getSelfCalibrationResult(s, p); }, "Get self calibration result.", failed},
        {"result write", none, "MmCtrlCreateSelfCalResultV5", kNoObject,
         [] { mon::setSelfCalibrationResult(s, p, parse("{}")); }, "Create buffer for self calibration result.", failed},
        {"result clear", olderSelfCalibration, "MmCtrlCreateSelfCalResultV5", kNoObject,
         [] { mon::clearSelfCalibrationResult(s, p); }, "Create buffer for self calibration result.", failed},
        {"result store", none, "MmCtrlSetCurrentSelfCalResultV5", unsupported,
         [] { mon::setSelfCalibrationResult(s, p, parse("{}")); }, "Set self calibration result.", unsupported},
        {"result clear, store", none, "MmCtrlSetCurrentSelfCalResultV5", unsupported,
         [] { mon::clearSelfCalibrationResult(s, p); }, "Set self calibration result.", unsupported},
        {"correction result read", correction, "MmCtrlGetSelfCorrectionResult", unsupported,
         [] { mon::getSelfCalibrationResult(s, p); }, "Get self correction result.", unsupported},
        {"correction result write", correction, "MmCtrlSetSelfCorrectionResult", unsupported,
         [] { mon::setSelfCalibrationResult(s, p, parse("{}")); }, "Set self correction result.", unsupported},
        {"correction result clear", correction, "MmCtrlSetSelfCorrectionResult", unsupported,
         [] { mon::clearSelfCalibrationResult(s, p); }, "Set self correction result.", unsupported},
        // Result settings.
        {"setting read", none, "MmCtrlGetCurrentSelfCalResultSettingV5", kNoObject,
         [] { mon::getSelfCalibrationResultSetting(s, p, -1); }, "Get self calibration result setting.", failed},
        {"setting write", none, "MmCtrlCreateSelfCalResultSettingV5", kNoObject,
         [] { mon::setSelfCalibrationResultSetting(s, p, parse("{}")); },
         "Create buffer for self calibration result.", failed},
        {"setting reset", none, "MmCtrlCreateSelfCalResultSettingV5", kNoObject,
         [] { mon::resetSelfCalibrationResultSetting(s, p); }, "Create buffer for self calibration result.", failed},
        {"setting store", olderSelfCalibration, "MmCtrlSetCurrentSelfCalResultSettingV5", unsupported,
         [] { mon::setSelfCalibrationResultSetting(s, p, parse("{}")); }, "Set self calibration result setting.",
         unsupported},
        {"setting reset, store", none, "MmCtrlSetCurrentSelfCalResultSettingV5", unsupported,
         [] { mon::resetSelfCalibrationResultSetting(s, p); }, "Set self calibration result setting.", unsupported},
        {"setting LUT read", none, "MmCtrlGetSelfCalLUTSize", kHugeLut,
         [] { mon::getSelfCalibrationResultSetting(s, p, -1); }, "Get self calibration LUT size.", kInvalidDataSize},
        {"setting LUT write", none, "MmCtrlGetSelfCalLUTSize", kHugeLut,
         [] { mon::setSelfCalibrationResultSetting(s, p, kLutSetting); }, "Get self calibration LUT size.",
         kInvalidDataSize},
        // Modes, pairing and index.
        {"enable word read", none, "MmCtrlGetSelfTargetEnable", unsupported,
         [] { mon::getSelfCalibrationEnableFlags(s, p); }, "Get enable self calibration target.", unsupported},
        {"enable word write", none, "MmCtrlSetSelfTargetEnable", unsupported,
         [] { mon::setSelfCalibrationEnableFlags(s, p, std::vector<bool>(16)); }, "Set enable self target.",
         unsupported},
        {"enable array read", olderSelfCalibration, "MmCtrlGetEnableSelfCalibrationMode", unsupported,
         [] { mon::getSelfCalibrationEnableFlags(s, p); }, "Get enable self calibration mode.", unsupported},
        {"enable array write", olderSelfCalibration, "MmCtrlSetEnableSelfCalibrationMode", unsupported,
         [] { mon::setSelfCalibrationEnableFlags(s, p, std::vector<bool>(16)); }, "Set enable self calibration mode.",
         unsupported},
        {"Claritone enable array write", [] { selfCorrection(cs, cp); }, "MmCtrlSetEnableSelfCalibrationMode",
         unsupported, [] { mon::setSelfCalibrationEnableFlags(cs, cp, std::vector<bool>(16)); },
         "Set enable self calibration mode.", unsupported},
        {"Claritone enabled at mode", [] { selfCorrection(cs, cp); }, "MmCtrlGetEnableSelfCalibrationMode",
         unsupported, [] { mon::isSelfCalibrationEnabledAtMode(cs, cp, 2); }, "Get enable self calibration mode.",
         unsupported},
        {"pairing write", none, "MmCtrlSetSelfTargetPairing", unsupported,
         [] { mon::setSelfTargetPairingFromEnableFlags(s, p, {true}); }, "Set self target pairing.", unsupported},
        {"target index read", none, "MmCtrlGetSelfTargetIndex", unsupported, [] { mon::getSelfIndex(s, p); },
         "Get self index.", unsupported},
        {"target index write", none, "MmCtrlSetSelfTargetIndex", unsupported, [] { mon::setSelfIndex(s, p, 2); },
         "Set self index.", unsupported},
        {"self index read", none, "MmCtrlGetSelfIndex", unsupported, [] { mon::getSelfIndex(cs, cp); },
         "Get self index.", unsupported},
        {"self index write", none, "MmCtrlSetSelfIndex", unsupported, [] { mon::setSelfIndex(cs, cp, 7); },
         "Set self index.", unsupported},
        // Schedules and times.
        {"schedule write", none, "MmCtrlSetSelfCalibrationScheduleV2", unsupported,
         [] { mon::setSelfCalibrationSchedule(s, p, parse(R"({"executeTiming": "PowerSave"})")); },
         "Set self calibration schedule.", unsupported},
        {"schedule off, read", none, "MmCtrlGetSelfCalibrationScheduleV2", unsupported,
         [] { mon::setSelfCalibrationSchedule(s, p, parse("{}")); }, "Get current self calibration schedule.",
         unsupported},
        {"schedule off, write", none, "MmCtrlSetSelfCalibrationScheduleV2", unsupported,
         [] { mon::disableSelfCalibrationSchedule(s, p); }, "Set self calibration schedule.", unsupported},
        {"next schedule query", none, "MmCtrlGetSelfNextSchedule", unsupported,
         [] { mon::getNextSelfCalibrationSchedule(s, p, -1); }, "Get self next schedule.", unsupported},
        {"first-form schedule", firstForm, "MmCtrlGetSelfCalibrationSchedule", unsupported,
         [] { mon::getNextSelfCalibrationSchedule(s, p, -1); }, "Get self calibration schedule.", unsupported},
        {"usage-time next schedule", firstForm, "MmCtrlGetCalibrationExecutionTime", unsupported,
         [] { mon::getNextSelfCalibrationSchedule(s, p, -1); }, "Get calibration execution time.", unsupported},
        {"result time read", none, "MmCtrlGetSelfCalibrationResultTime", unsupported,
         [] { mon::getSelfCalibrationResultTime(s, p); }, "Get self calibration result time.", unsupported},
        {"result time write", none, "MmCtrlSetSelfCalibrationResultTime", unsupported,
         [] { mon::setSelfCalibrationResultTime(s, p, "2024-01-02 03:04:05"); }, "Set self calibration result time.",
         unsupported},
        {"execution time read", none, "MmCtrlGetCalibrationExecutionTime", unsupported,
         [] { mon::getCalibrationExecutionTime(s, p, -1); }, "Get calibration execution time.", unsupported},
        {"execution time write", none, "MmCtrlSetCalibrationExecutionTime", unsupported,
         [] { mon::setCalibrationExecutionTime(s, p, 5, -1); }, "Set calibration execution time.", unsupported},
        {"G5 current Claritone", none, "MmCtrlGetClaritone", unsupported,
         [] { mon::getCalibrationExecutionTime(gs, gp, -1); }, "Get claritone.", unsupported},
        {"G5 execution time read", none, "MmCtrlGetCalibrationExecutionTimeForG5", unsupported,
         [] { mon::getCalibrationExecutionTime(gs, gp, 2); }, "Get calibration execution time.", unsupported},
        {"G5 execution time write", none, "MmCtrlSetCalibrationExecutionTimeForG5", unsupported,
         [] { mon::setCalibrationExecutionTime(gs, gp, 5, 3); }, "Set calibration execution time.", unsupported},
    };
    // The order inside the loop matters: world, preparation, clearing, injection, then the wrapper
    // call.
    for (Case const& c : cases) {
        fresh();
        c.prepare();
        // Clearing has to follow prepare, whose work must not count, and precede the injection,
        // which it would otherwise wipe out again.
        tws_clear_faults();
        tws_inject(c.function, c.answer, 1);
        auto const f = failure(c.work);
        // An ASSERT, since the lines below dereference the result. A row that does not fail
        // therefore ends the test, and the rows after it do not run.
        ASSERT_TRUE(f) << c.what;
        EXPECT_EQ(f->status, 500) << c.what;
        EXPECT_EQ(f->name, "MonitorMmError") << c.what;
        // The message belongs to the code and the reason to the operation, so two rows with the
        // same code differ in the reason alone.
        EXPECT_EQ(f->message, messageOf(c.code)) << c.what;
        // The code is widened from unsigned, so the error must carry 0x80000007 as 2147483655,
        // although the wrappers handle statuses as signed 32-bit values.
        EXPECT_EQ(f->code, int64_t(c.code)) << c.what;
        EXPECT_EQ(f->reason, c.reason) << c.what;
        // One call proves that the injected function was reached and that the wrapper does not try
        // again after the failure.
        EXPECT_EQ(tws_call_count(c.function), 1u) << c.what;
        // Counted after the exception has left the wrapper, so handles held by its local objects
        // must have been released during unwinding.
        EXPECT_EQ(liveObjects(), 0u) << c.what;
    }
}

// Takes the target, result and setting as documents, lets five changing calls fail, and reads all
// three again to show that a failed change leaves the stored objects as they were.
TEST_F(SelfCalibrationFailures, FailedStoresLeaveTheMonitorsObjects) {
    fresh();
    // Read before the first fault is injected, as this read uses the LUT size query that the loop
    // makes fail.
    pocketjson::Value const target = mon::getSelfCalibrationTarget(s, p);
    pocketjson::Value const setting = mon::getSelfCalibrationResultSetting(s, p, -1);
    // fresh() stores no result, so one is written here to give the failing clear something it
    // could lose.
    mon::setSelfCalibrationResult(s, p, parse(R"({"error": 4, "luminance": 1})"));
    pocketjson::Value const result = mon::getSelfCalibrationResult(s, p);
    // The pairs cover a disable, a clear and a reset that fail in the final store, and two writes
    // that fail earlier, when the LUT size is asked.
    for (auto const& [function, work] : std::vector<std::pair<char const*, std::function<void()>>>{
             {"MmCtrlSetCurrentSelfCalTargetV5", [] { mon::disableSelfCalibrationTarget(s, p); }},
             {"MmCtrlGetSelfCalLUTSize", [] { mon::setSelfCalibrationTarget(s, p, parse(R"({"gammaIndex": 254})")); }},
             {"MmCtrlSetCurrentSelfCalResultV5", [] { mon::clearSelfCalibrationResult(s, p); }},
             {"MmCtrlSetCurrentSelfCalResultSettingV5", [] { mon::resetSelfCalibrationResultSetting(s, p); }},
             {"MmCtrlGetSelfCalLUTSize", [] { mon::setSelfCalibrationResultSetting(s, p, kLutSetting); }}}) {
        // The LUT size query returns a size and not a status, so it gets the oversized value while
        // the store functions get an error status.
        tws_inject(function, std::string(function) == "MmCtrlGetSelfCalLUTSize" ? kHugeLut : kUnsupported, 1);
        // The result is not dereferenced, so EXPECT is enough and the remaining pairs still run.
        EXPECT_TRUE(failure(work)) << function;
        // Without this, a fault left over could hit the next pair or the reads after the loop,
        // which ask for the LUT size too.
        tws_clear_faults();
    }
    // The documents are compared as text, which covers their fields at once and prints both sides
    // when they differ.
    EXPECT_EQ(text(mon::getSelfCalibrationTarget(s, p)), text(target));
    EXPECT_EQ(text(mon::getSelfCalibrationResult(s, p)), text(result));
    EXPECT_EQ(text(mon::getSelfCalibrationResultSetting(s, p, -1)), text(setting));
    // Covers the five failed changes and the successful reads and the write around them.
    EXPECT_EQ(liveObjects(), 0u);
}

}  // namespace
