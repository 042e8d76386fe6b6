// SelfQC control through the shell over the default world: four colour
// modes with SelfQC enabled in [1, 1, 0, 1], targets paired as [0, 0, 0, 1],
// the lock free, every run idle. And one whole SelfQC run from lock to unlock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_test.h"
#include "self_quality_control.h"

namespace {

using namespace pepper_test;

// The code expected whenever an application meets a lock that belongs to another one, on locking
// as well as on unlocking.
constexpr uint32_t kOwned = 0x8001000Au;

// Adds to the picture fixture what these tests need: a DELETE that carries a body, and a fixed
// clock so that the date of a run can be compared.
class SelfQCTest : public PictureTest {
 protected:
  // The empty third argument is the query; the application ID travels in the body, as it does for
  // PUT.
  Answer del(char const* resource, char const* data) const { return call(resource, "DELETE", "", data); }
  // The monitor's clock: 2026-12-27 03:45.
  static void setClock() {
    // Six bytes: the year as a 16-bit number in bytes 0 and 1, then month, day, hour and minute in
    // one byte each.
    std::vector<uint8_t> clock(6, 0);
    poke<uint16_t>(clock, 0, 2026);
    clock[2] = 12, clock[3] = 27, clock[4] = 3, clock[5] = 45;
    store("selfCalibrationClockTime", clock);
  }
};

// The steps build on one another, so the writes use ASSERT and stop the test at the first failure,
// while most readings use EXPECT. The clock must be set before the run starts, since the run's
// date is taken from it.
TEST_F(SelfQCTest, ARunFromLockToUnlock) {
  setClock();
  ASSERT_EQ(put("SelfQCMutexOwner", R"({"applicationID":5,"timeout":10})").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfQCMutexOwner")), "5");
  // Another application can neither take nor give back the held lock.
  EXPECT_EQ(put("SelfQCMutexOwner", R"({"applicationID":6,"timeout":10})").text,
            mmError("Monitor critical section is owned.", kOwned, "Lock SelfQC."));
  EXPECT_EQ(del("SelfQCMutexOwner", R"({"applicationID":6})").text,
            mmError("Monitor critical section is owned.", kOwned, "Unlock SelfQC."));

  // Three members are picked so that each can be followed: the white point turns up in the result,
  // Lmax and the file name in the last target.
  ASSERT_EQ(put("SelfQCCalibrationTarget", R"({"Lmax":120,"whitePoint":{"x":0.3127,"y":0.329},"userFileName":"run"})")
                .text,
            kNullAnswer);
  ASSERT_EQ(put("SelfQCCalibrationSchedule", R"({"timing":1,"type":32,"hour":5,"minute":6})").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfQCCalibrationSchedule")), json(R"({"timing":1,"type":32,"hour":5,"minute":6})"));

  // State 1 starts a run that is over by the next read. Other numbers are merely stored, as
  // StatesPassThroughAndLEAOnlyStops shows.
  ASSERT_EQ(put("SelfQCCalibration", "1").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfQCCalibration")), "0");  // the run has ended

  // The presence of the summary key selects the short answer; its value false does not switch it
  // off.
  pocketjson::Value const summary = value(get("SelfQCCalibrationResult", R"({"summary":false})"));
  // An ASSERT, because the next check indexes the list. The new run is expected at index 0, so the
  // list starts with the latest one.
  ASSERT_EQ(summary["summary"].size(), 5u);
  EXPECT_EQ(summary["summary"][0ul]["executionDate"],
            parse(R"({"year":2026,"month":12,"day":27,"hour":3,"minute":45})"));
  // Without the key the answer holds the same summary plus the details of the run.
  pocketjson::Value const result = value(get("SelfQCCalibrationResult"));
  EXPECT_EQ(result["summary"], summary["summary"]);
  EXPECT_EQ(result["whitePoint"], parse(R"({"x":0.3127,"y":0.329})"));
  // Proves that the run copied the current target: these values were written before the start and
  // never to the last target itself.
  pocketjson::Value const last = value(get("SelfQCCalibrationLastTarget"));
  EXPECT_EQ(last["Lmax"].toDouble(0), 120.0);
  EXPECT_EQ(last["userFileName"].toString(""), "run");
  // The last target keeps 18 lut values, while a Put of the current target writes 256.
  EXPECT_EQ(last["lut"].size(), 18u);

  // Only the holder's ID releases the lock. Afterwards the owner reads 0, and a second release
  // gets a different error from the one for a lock held by somebody else.
  ASSERT_EQ(del("SelfQCMutexOwner", R"({"applicationID":5})").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfQCMutexOwner")), "0");
  EXPECT_EQ(del("SelfQCMutexOwner", R"({"applicationID":5})").text,
            mmError("Not registered.", 0x80000005u, "Unlock SelfQC."));
}

// The lock is planted in the monitor's settings instead of being taken through the shell. The
// refused attempt must also leave the owner at 9.
TEST_F(SelfQCTest, ALockHeldByAnotherApplicationCannotBeTaken) {
  set("selfQCMutexOwner", {9});
  EXPECT_EQ(put("SelfQCMutexOwner", R"({"applicationID":5,"timeout":0})").text,
            mmError("Monitor critical section is owned.", kOwned, "Lock SelfQC."));
  EXPECT_EQ(valueText(get("SelfQCMutexOwner")), "9");
}

// Checks the numbers that reach the library. Application IDs keep their low 8 bits: 258 is 256 + 2
// and arrives as 2, 513 is 2 * 256 + 1 and arrives as 1, and -1 arrives as 255. Fractions are
// rounded first, so 2.5 becomes 3 and 9.5 becomes 10.
TEST_F(SelfQCTest, LockNumbersAreCutToTheirWidths) {
  struct Case {
    char const* method;
    char const* data;
    char const* function;
    char const* args;
  } const cases[] = {
      {"PUT", R"({"applicationID":258,"timeout":300})", "MmCtrlLockSelfCalibration", R"(["71203001","TW2740X",2,0])"},
      {"PUT", R"({"applicationID":2.5,"timeout":9.5})", "MmCtrlLockSelfCalibration", R"(["71203001","TW2740X",3,10])"},
      {"PUT", R"({"applicationID":-1,"timeout":255})", "MmCtrlLockSelfCalibration", R"(["71203001","TW2740X",255,255])"},
      {"DELETE", R"({"applicationID":513})", "MmCtrlUnlockSelfCalibration", R"(["71203001","TW2740X",1])"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.data);
    tws_clear_faults();
    // The call is made to return 0, which counts as success, once. Without this the second PUT
    // would meet the lock taken by the first, and the DELETE would come from an ID that does not
    // hold it.
    tws_inject(c.function, 0, 1);
    EXPECT_EQ(call("SelfQCMutexOwner", c.method, "", c.data).text, kNullAnswer);
    EXPECT_EQ(lastArgs(c.function), c.args);
  }
}

TEST_F(SelfQCTest, ListsFollowTheColourModes) {
  EXPECT_EQ(valueText(get("SelfQCEnable", R"({"supports":1})")), "[false,false,false,true]");
  // Entries are converted, not refused: true and the text "true" switch a mode on, 0 and the text
  // "x" switch it off, giving 1, 0, 1, 0.
  ASSERT_EQ(put("SelfQCEnable", R"([true, 0, "true", "x"])").text, kNullAnswer);
  std::vector<double> flags = setting("selfQCEnable", TWS_MODE_MONITOR);
  // The monitor may keep more flags than there are colour modes; only the four that were sent are
  // compared.
  flags.resize(4);
  EXPECT_EQ(flags, (std::vector<double>{1, 0, 1, 0}));
  // The length goes to the monitor unchecked; this one keeps 16 flags.
  tws_clear_faults();
  // One true and sixteen zeros make 17 entries, one more than fit.
  std::string seventeen = "[true";
  for (int i = 1; i < 17; ++i) seventeen += ", 0";
  EXPECT_EQ(put("SelfQCEnable", (seventeen + "]").c_str()).text,
            mmError("Invalid buffer size.", 0x80000003u, "Set SelfQC enable."));
  // The recorded length 17 shows that the call was made and that the refusal came from the
  // monitor. The text "ptr" stands in the log for the array argument.
  EXPECT_EQ(lastArgs("MmCtrlSetEnableSelfCalibrationMode"), R"(["71203001","TW2740X","ptr",17])");

  EXPECT_EQ(valueText(get("SelfQCPairing")), "[0,1,2,3]");
  // -1 is raised to 0, 2.4 is rounded to 2, and 4294967297, which is 2^32 + 1, keeps its low 32
  // bits and becomes 1.
  ASSERT_EQ(put("SelfQCPairing", "[1, -1, 2.4, 4294967297]").text, kNullAnswer);
  EXPECT_EQ(setting("selfTargetPairing"), (std::vector<double>{1, 0, 2, 1}));
  // Clearing the faults also empties the call log, so sequence() below holds just the calls of the
  // next request.
  tws_clear_faults();
  EXPECT_EQ(valueText(get("SelfQCPairing", R"({"supports":false})")), "true");
  EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlSupportedSelfTargetPairing"});

  // 2.6 is rounded to 3 and -4 is raised to 0. The supports key has no effect on this resource:
  // the index is answered all the same.
  ASSERT_EQ(put("SelfQCIndex", "2.6").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfQCIndex", R"({"supports":1})")), "3");
  ASSERT_EQ(put("SelfQCIndex", "-4").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfQCIndex")), "0");
}

// Without colour modes the flags are those of the Claritone values SelfQC
// knows (11, 12, 13, 25, 26, 27) that the monitor has.
TEST_F(SelfQCTest, AMonitorWithoutColourModesCountsItsClaritoneValues) {
  // Mode support is switched off, which sends the list code down the Claritone path.
  support("Mode", 0);
  set("claritones", {11, 12, 26, 40});
  set("selfQCEnable", {1, 0, 1}, TWS_MODE_MONITOR);
  tws_clear_faults();
  EXPECT_EQ(valueText(get("SelfQCEnable")), "[true,false,true]");
  // Each of the six known values is asked for. The monitor has 11, 12 and 26 of them, and its 40
  // is not in the set, so the list has three flags and the length passed on is 3.
  EXPECT_EQ(tws_call_count("MmCtrlHasClaritone"), 6u);
  EXPECT_EQ(lastArgs("MmCtrlGetEnableSelfCalibrationMode"), R"(["71203001","TW2740X","ptr",3])");
  set("claritones", {40});
  // With 40 alone none of the six values is found, and the answer is an error instead of an empty
  // list.
  EXPECT_EQ(get("SelfQCEnable").text, mmError("Unsupported.", 0x80000007u, "Unsupported mode."));
}

// A mode count no monitor has is refused before a list is made for it.
TEST_F(SelfQCTest, AnImpossibleModeCountIsRefused) {
  for (char const* resource : {"SelfQCEnable", "SelfQCPairing"}) {
    SCOPED_TRACE(resource);
    tws_clear_faults();
    // The count is the largest positive 32-bit number, returned for one call only, so each
    // resource needs its own injection.
    tws_inject("MmCtrlGetModeCount", 0x7FFFFFFF, 1);
    EXPECT_EQ(get(resource).text, error("UnknownError", "Unknown error occurred."));
    // The two counts are added so that one check serves both resources: neither list function may
    // have been called.
    EXPECT_EQ(tws_call_count("MmCtrlGetEnableSelfCalibrationMode") + tws_call_count("MmCtrlGetSelfTargetPairing"), 0u);
  }
}

TEST_F(SelfQCTest, AMonitorWithoutColourModesHasNoLists) {
  // This world supports Mode but lists no colour modes, unlike the Claritone test, where Mode
  // support itself is off. The two raw strings join into one JSON text, and 0 from the loader
  // means success.
  ASSERT_EQ(tws_load_text(R"({"monitors":[{"product":"TW2740X","serial":"71203001","supports":{"Mode":1},)"
                          R"("settings":{"selfQCEnable":[]}}]})",
                          nullptr, 0),
            0);
  for (char const* resource : {"SelfQCEnable", "SelfQCPairing"}) {
    SCOPED_TRACE(resource);
    tws_clear_faults();
    EXPECT_EQ(get(resource).text, mmError("Unsupported.", 0x80000007u, "Unsupported mode."));
    // For a name that starts with MmCtrlGet the expression is false only if it is
    // MmCtrlGetModeCount. No other getter may be called; support questions are let through.
    for (auto const& name : sequence()) EXPECT_EQ(name.find("MmCtrlGet") == 0 && name != "MmCtrlGetModeCount", false);
  }
}

TEST_F(SelfQCTest, StatesPassThroughAndLEAOnlyStops) {
  // States are rounded and cut to 32 bits but not checked against a list of known ones: 1.5
  // becomes 2, 7 stays 7, and 4294967299, which is 2^32 + 3, becomes 3.
  ASSERT_EQ(put("SelfQCCalibration", "1.5").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfQCCalibration")), "2");
  ASSERT_EQ(put("SelfQCGrayScaleCheck", "7").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfQCGrayScaleCheck")), "7");
  ASSERT_EQ(put("SelfQCColorScaleCheck", "4294967299").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfQCColorScaleCheck")), "3");

  set("selfQCLEAState", {1});
  EXPECT_EQ(valueText(get("SelfQCLEA")), "1");
  // Any number that does not round to 1 stops the run, whatever its value; 1.6 counts as 2. The
  // numbers that do round to 1 are in RefusedDataAsksNothing.
  for (char const* data : {"0", "7", "1.6"}) {
    SCOPED_TRACE(data);
    set("selfQCLEAState", {1});
    // Resets the call count, so that the expected 1 is the stop of this pass alone.
    tws_clear_faults();
    ASSERT_EQ(put("SelfQCLEA", data).text, kNullAnswer);
    EXPECT_EQ(tws_call_count("MmCtrlSetSelfQCLEAStateToStop"), 1u);
    EXPECT_EQ(valueText(get("SelfQCLEA")), "0");
  }

  ASSERT_EQ(put("SelfQCRecalibrationForGrayScaleCheckError", "true").text, kNullAnswer);
  EXPECT_EQ(setting("selfQCRecalibrationForGSCError"), std::vector<double>{1});
  EXPECT_EQ(valueText(get("SelfQCRecalibrationForGrayScaleCheckError")), "true");
  // Still false after the grayscale flag was set, so the two flags are kept apart.
  EXPECT_EQ(valueText(get("SelfQCRecalibrationForColorScaleCheckError")), "false");
  EXPECT_EQ(valueText(get("SelfQCGrayScaleCheckResult", R"({"errorCodeSize":1})")), "32");
}

TEST_F(SelfQCTest, SupportsAsksOnlyTheSupportFunction) {
  struct Case {
    char const* resource;
    char const* function;
  } const cases[] = {
      {"SelfQCMutexOwner", "MmCtrlSupportedSelfCalibrationMutex"},
      {"SelfQCPairing", "MmCtrlSupportedSelfTargetPairing"},
      {"SelfQCCalibration", "MmCtrlSupportedSelfQCCal"},
      {"SelfQCGrayScaleCheck", "MmCtrlSupportedSelfQCGSC"},
      {"SelfQCColorScaleCheck", "MmCtrlSupportedSelfQCCSC"},
      {"SelfQCLEA", "MmCtrlSupportedSelfQCLEA"},
      {"SelfQCRecalibrationForGrayScaleCheckError", "MmCtrlSupportedSelfQCRecalibrationForGSCErrorEnable"},
      {"SelfQCRecalibrationForColorScaleCheckError", "MmCtrlSupportedSelfQCRecalibrationForCSCErrorEnable"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.resource);
    tws_clear_faults();
    // The text "no" still asks for support, since the key's presence decides and not its value.
    EXPECT_EQ(valueText(get(c.resource, R"({"supports":"no"})")), "true");
    EXPECT_EQ(sequence(), std::vector<std::string>{c.function});
    // A support function returning 0 must be reported as false, not as an error.
    tws_inject(c.function, 0, 1);
    EXPECT_EQ(valueText(get(c.resource, R"({"supports":1})")), "false");
  }
}

TEST_F(SelfQCTest, RefusedDataAsksNothing) {
  // Numbers must be real JSON numbers: the text "5" and true are refused, and an empty body is no
  // number either. "[5]" fails on applicationID because an array has no such member. For SelfQCLEA
  // 1.4 is refused like 1, as it rounds to 1.
  BadDataCase const cases[] = {
      {"SelfQCMutexOwner", R"({"applicationID":"5","timeout":1})", "applicationID must be number."},
      {"SelfQCMutexOwner", R"({"timeout":1})", "applicationID must be number."},
      {"SelfQCMutexOwner", R"({"applicationID":5,"timeout":true})", "timeout must be number."},
      {"SelfQCMutexOwner", "[5]", "applicationID must be number."},
      {"SelfQCEnable", R"({"0":true})", "data is not array."},
      {"SelfQCPairing", "1", "data is not array."},
      {"SelfQCIndex", R"("1")", "data is not number."},
      {"SelfQCCalibration", R"("1")", "data is not number."},
      {"SelfQCGrayScaleCheck", "true", "data is not number."},
      {"SelfQCColorScaleCheck", "", "data is not number."},
      {"SelfQCLEA", "[]", "data is not number."},
      {"SelfQCLEA", "1", "Cannot set state to run."},
      {"SelfQCLEA", "1.4", "Cannot set state to run."},
      {"SelfQCRecalibrationForGrayScaleCheckError", "1", "data must be boolean."},
      {"SelfQCRecalibrationForColorScaleCheckError", R"("true")", "data must be boolean."},
  };
  expectRefusedData(cases);
  tws_clear_faults();
  // DELETE is checked apart from the table, whose rows have no column for the method. The empty
  // call log shows that the body is checked before the monitor is asked.
  EXPECT_EQ(del("SelfQCMutexOwner", "").text, error("BadRequestError", "applicationID must be number."));
  EXPECT_TRUE(sequence().empty());
}

TEST_F(SelfQCTest, FailuresNameTheirOperation) {
  // The columns are resource, method, query, body, the library function that is made to fail, and
  // the operation text the error must carry. That text is part of what clients see, including its
  // uneven capitals, as in "grayscale check" and "Color Scale Check".
  FailureCase const cases[] = {
      {"SelfQCMutexOwner", "GET", "", "", "MmCtrlGetSelfCalibrationMutexOwner", "Get SelfQC mutex owner."},
      {"SelfQCMutexOwner", "PUT", "", R"({"applicationID":1,"timeout":1})", "MmCtrlLockSelfCalibration",
       "Lock SelfQC."},
      {"SelfQCMutexOwner", "DELETE", "", R"({"applicationID":1})", "MmCtrlUnlockSelfCalibration", "Unlock SelfQC."},
      {"SelfQCEnable", "GET", "", "", "MmCtrlGetEnableSelfCalibrationMode", "Get SelfQC enable."},
      {"SelfQCEnable", "PUT", "", "[true]", "MmCtrlSetEnableSelfCalibrationMode", "Set SelfQC enable."},
      {"SelfQCIndex", "GET", "", "", "MmCtrlGetSelfQCTargetSelect", "Get SelfQC target select."},
      {"SelfQCIndex", "PUT", "", "1", "MmCtrlSetSelfQCTargetSelect", "Set SelfQC target select."},
      {"SelfQCPairing", "GET", "", "", "MmCtrlGetSelfTargetPairing", "Get SelfQC pairing."},
      {"SelfQCPairing", "PUT", "", "[1]", "MmCtrlSetSelfTargetPairing", "Set SelfQC pairing."},
      {"SelfQCCalibration", "GET", "", "", "MmCtrlGetSelfQCCalState", "Get SelfQC calibration state."},
      {"SelfQCCalibration", "PUT", "", "1", "MmCtrlSetSelfQCCalState", "Set SelfQC calibration state."},
      {"SelfQCGrayScaleCheck", "GET", "", "", "MmCtrlGetSelfQCGSCState", "Get SelfQC grayscale check state."},
      {"SelfQCGrayScaleCheck", "PUT", "", "1", "MmCtrlSetSelfQCGSCState", "Set SelfQC grayscale check state."},
      {"SelfQCColorScaleCheck", "GET", "", "", "MmCtrlGetSelfQCCSCState", "Get SelfQC Color Scale Check state."},
      {"SelfQCColorScaleCheck", "PUT", "", "1", "MmCtrlSetSelfQCCSCState", "Set SelfQC Color Scale Check state."},
      {"SelfQCLEA", "GET", "", "", "MmCtrlGetSelfQCLEAState", "Get SelfQC LEA state."},
      {"SelfQCLEA", "PUT", "", "0", "MmCtrlSetSelfQCLEAStateToStop", "Set SelfQC LEA state to stop."},
      {"SelfQCRecalibrationForGrayScaleCheckError", "GET", "", "", "MmCtrlGetSelfQCRecalibrationForGSCErrorEnable",
       "Get SelfQC recalibration for GSC error enable."},
      {"SelfQCRecalibrationForGrayScaleCheckError", "PUT", "", "true",
       "MmCtrlSetSelfQCRecalibrationForGSCErrorEnable", "Set SelfQC recalibration for GSC error enable."},
      {"SelfQCRecalibrationForColorScaleCheckError", "GET", "", "", "MmCtrlGetSelfQCRecalibrationForCSCErrorEnable",
       "Get SelfQC recalibration for CSC error enable."},
      {"SelfQCRecalibrationForColorScaleCheckError", "PUT", "", "false",
       "MmCtrlSetSelfQCRecalibrationForCSCErrorEnable", "Set SelfQC recalibration for CSC error enable."},
      {"SelfQCCalibrationResult", "GET", R"({"errorCodeSize":0})", "", "MmCtrlGetSelfQCErrorCodeSize",
       "Get SelfQC error code size."},
  };
  expectMmFailures(cases);
}

TEST_F(SelfQCTest, UnservedMethodsAreRefused) {
  // Each row names a method its resource does not serve, and the refusal must name that method.
  MethodCase const cases[] = {
      {"SelfQCMutexOwner", "POST", "POST is not allowed."},
      {"SelfQCEnable", "DELETE", "DELETE is not allowed."},
      {"SelfQCIndex", "POST", "POST is not allowed."},
      {"SelfQCPairing", "DELETE", "DELETE is not allowed."},
      {"SelfQCCalibration", "DELETE", "DELETE is not allowed."},
      {"SelfQCLEA", "POST", "POST is not allowed."},
      {"SelfQCRecalibrationForGrayScaleCheckError", "DELETE", "DELETE is not allowed."},
  };
  expectMethodsRefused(cases);
}

using SelfQCMissingFunctions = MissingFunctionsTest;

// Runs the handler classes directly, with the functions they look up by name absent. The support
// question of SelfQCPairing is among these and fails, while that of the colour scale recalibration
// is linked and answers 200.
TEST_F(SelfQCMissingFunctions, LookedUpFunctionsAnswerNotFound) {
  using namespace brioche::bridge;
  // The lambdas delay each request until expectNotFound calls it, so a failure is tied to the
  // label in its row.
  NotFoundCase const cases[] = {
      {"MutexOwner GET", [] { return run<SelfQCMutexOwner>("SelfQC/MutexOwner", "GET", ""); }},
      {"MutexOwner PUT",
       [] { return run<SelfQCMutexOwner>("SelfQC/MutexOwner", "PUT", "", R"({"applicationID":1,"timeout":1})"); }},
      {"Enable GET", [] { return run<SelfQCEnable>("SelfQC/Enable", "GET", ""); }},
      {"Index PUT", [] { return run<SelfQCIndex>("SelfQC/Index", "PUT", "", "1"); }},
      {"Pairing supports", [] { return run<SelfQCPairing>("SelfQC/Pairing", "GET", R"({"supports":1})"); }},
      {"Calibration GET", [] { return run<SelfQCCalibration>("SelfQC/Calibration", "GET", ""); }},
      {"LEA PUT", [] { return run<SelfQCLEA>("SelfQC/LEA", "PUT", "", "0"); }},
      {"Recalibration GET", [] {
         return run<SelfQCRecalibrationForGrayScaleCheckError>("SelfQC/RecalibrationForGrayScaleCheckError", "GET", "");
       }},
  };
  expectNotFound(cases);
  // The linked support question still reaches the monitor.
  EXPECT_EQ(run<SelfQCRecalibrationForColorScaleCheckError>("SelfQC/RecalibrationForColorScaleCheckError", "GET",
                                                            R"({"supports":1})")
                .statusCode,
            200);
}

}  // namespace
