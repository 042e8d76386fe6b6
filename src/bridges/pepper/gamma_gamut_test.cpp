// Gamma, gamut, clipping, flavour, HLG, hybrid gamma and IFS window resources
// through the shell against the default world (gamma code 9 of 5, 9, 11, 240,
// 257, 259, 260; gamut 0 of 0..4; mode 2 with hybrid gamma on).
#include <gtest/gtest.h>

#include "gamma_gamut.h"
#include "picture_test.h"

namespace {

using namespace pepper_test;

using GammaGamutTest = PictureTest;

// A query key counts by being present, not by its value: {"supports":false} and {"available":null}
// still choose their variant. When both keys come together, supports wins, so the second Gamma row
// answers true and not a list. For HybridGammaPXL, a mode of true or -1 gives the same false as no
// query at all, while 2 reads that mode's own switch.
TEST_F(GammaGamutTest, GetVariantsFollowTheFirstQueryKey) {
  ReadingCase const cases[] = {
      {"Gamma", "", "9"},
      {"Gamma", R"({"supports":false})", "true"},
      {"Gamma", R"({"available":1,"supports":1})", "true"},
      {"Gamma", R"({"available":null})", "[5,9,11,240,257,259,260]"},
      {"Gamut", R"({"available":true})", "[1,2,3,5,8,9]"},
      {"Gamut", "", "1"},
      {"GamutClipping", "", "true"},
      {"GamutClipping", R"({"supports":0})", "true"},
      {"Flavor", "", "1"},
      {"Flavor", R"({"supports":true})", "true"},
      {"HLGSystemGamma", "", R"({"enable":false,"systemGamma":2})"},
      {"HLGSystemGammaClipping", "", "false"},
      {"HybridGammaPXL", "", "false"},
      {"HybridGammaPXL", R"({"mode":2})", "true"},
      {"HybridGammaPXL", R"({"mode":true})", "false"},
      {"HybridGammaPXL", R"({"mode":-1})", "false"},
      {"IFSCalibrationWindow", "", R"({"color":{"blue":128,"green":128,"red":128},"state":0})"},
  };
  expectReadings(cases);
}

// The list is built by asking for index 0, 1, 2 and so on until one fails, so the monitor's order
// must survive and the failing call is part of the count.
TEST_F(GammaGamutTest, AvailableCodesEndAtTheFirstFailingEntry) {
  tws_inject("MmCtrlEnumGammaIndex", int32_t(0x80000006u), 1);
  // With the very first index failing there are no codes, and the resource then answers null
  // instead of an empty array.
  EXPECT_EQ(get("Gamma", R"({"available":1})").text, kNullAnswer);
  tws_clear_faults();
  set("gamutCodes", {4, 3, 2, 1, 0});
  // The codes are stored in falling order to show that the answer is not sorted.
  EXPECT_EQ(valueText(get("Gamut", R"({"available":1})")), "[4,3,2,1,0]");
  // Five codes take six calls, the last being the one whose failure ends the list.
  EXPECT_EQ(tws_call_count("MmCtrlEnumGamutIndex"), 6u);
}

// A PUT that resolves to 263 is dropped for a product listed in kProductsWithoutPaperGamma, yet
// still answers null, so a caller cannot tell from the answer that nothing was written.
TEST_F(GammaGamutTest, GammaPutKeepsThePaperCurveOffTheListedModels) {
  char err[256];
  // The same model in two spellings shows that the product is compared by exact case: only the
  // upper-case one is held back.
  for (char const* product : {"TW2420S", "tw2420s"}) {
    // Both added monitors offer 263 among their codes, so when the setter is not called, the
    // resource itself has held the code back and not the monitor.
    std::string const monitor = std::string(R"({"product":")") + product +
                                R"(","serial":"1","settings":{"gammaIndex":9,"gammaCodes":[9,263,264]}})";
    ASSERT_EQ(tws_add_monitor(monitor.c_str(), err, sizeof err), 0) << err;
  }
  char const* const listed = R"({"product":"TW2420S","serial":"1"})";
  char const* const otherCase = R"({"product":"tw2420s","serial":"1"})";
  // The number is converted before it is compared: 263.2 becomes 263 and is dropped as well. 264
  // passes on the same monitor, so just the one code is held back.
  struct Case {
    char const* params;
    char const* data;
    bool set;
  } const cases[] = {
      {listed, "263", false}, {listed, "263.2", false}, {listed, "264", true},
      {otherCase, "263", true}, {kParams, "263", true},
  };
  for (auto const& c : cases) {
    // The count below is for one case, and tws_clear_faults also restarts the call record. Without
    // it the second accepted case would count 2.
    tws_clear_faults();
    Answer a = shell.call("Gamma", "PUT", c.params, "", c.data);
    EXPECT_EQ(tws_call_count("MmCtrlSetGammaIndex"), c.set ? 1u : 0u) << c.params << " " << c.data;
    if (!c.set) {
      EXPECT_EQ(a.text, kNullAnswer);
    }
  }
  // Codes are the low 32 bits of the integer; the monitor judges them.
  Answer a = put("Gamma", "-1");
  // -1 travels as 4294967295 because the resource makes no range check of its own. The status of
  // the setter then becomes the error answer, with the operation text at its end.
  EXPECT_EQ(lastArgs("MmCtrlSetGammaIndex"), R"(["71203001","TW2740X",4294967295])");
  EXPECT_EQ(a.text, mmError("Invalid argument.", 0x80000001u, "Set gamma index."));
  EXPECT_EQ(put("Gamma", "5").text, kNullAnswer);
  EXPECT_EQ(valueText(get("Gamma")), "5");
}

// Each resource insists on the JSON type it expects, so "9" is no number and 1 is no boolean. The
// HybridGammaPXL row is about absent data instead: that resource accepts 0 and "yes", as
// HybridGammaPutAddressesTheChosenMode shows.
TEST_F(GammaGamutTest, BadDataIsRefusedBeforeTheMonitorIsAsked) {
  BadDataCase const cases[] = {
      {"Gamma", R"("9")", "data must be number."},
      {"Gamut", "true", "data must be number."},
      {"Flavor", R"("1")", "data must be number."},
      {"GamutClipping", "1", "data must be boolean."},
      {"HLGSystemGammaClipping", R"("true")", "data must be boolean."},
      {"HLGSystemGamma", "[]", "data must be object."},
      {"HLGSystemGamma", "true", "data must be object."},
      {"HybridGammaPXL", "", "data is empty."},
  };
  expectRefusedData(cases);
}

TEST_F(GammaGamutTest, SwitchesAndHLGWriteWhatTheDataSays) {
  // HLGSystemGamma writes just the members that are present, so {} calls no setter. Its members
  // are converted leniently: "true" counts as true, "yes" as false, "abc" becomes 0 and "0x10"
  // becomes 16. Flavor rounds, so 2.5 is stored as 3.
  struct Case {
    char const* resource;
    char const* data;
    std::vector<std::string> calls;
    char const* setting;
    double value;
  } const cases[] = {
      {"GamutClipping", "false", {"MmCtrlSetClipping"}, "gamutClipping", 0},
      {"HLGSystemGammaClipping", "true", {"MmCtrlSetHLGSystemGammaClipping"}, "hlgSystemGammaClipping", 1},
      {"HLGSystemGamma", "{}", {}, "hlgSystemGammaEnable", 0},
      {"HLGSystemGamma", R"({"enable":"true"})", {"MmCtrlSetHLGSystemGammaEnable"}, "hlgSystemGammaEnable", 1},
      {"HLGSystemGamma", R"({"enable":"yes"})", {"MmCtrlSetHLGSystemGammaEnable"}, "hlgSystemGammaEnable", 0},
      {"HLGSystemGamma", R"({"systemGamma":"abc"})", {"MmCtrlSetHLGSystemGamma"}, "hlgSystemGamma", 0},
      {"HLGSystemGamma", R"({"systemGamma":"0x10","enable":1})",
       {"MmCtrlSetHLGSystemGammaEnable", "MmCtrlSetHLGSystemGamma"}, "hlgSystemGamma", 16},
      {"Flavor", "2.5", {"MmCtrlSetFlavor"}, "flavor", 3},
  };
  for (auto const& c : cases) {
    // Writes persist in the simulated world, so it is reloaded for each case. Otherwise a value
    // left by one row could satisfy the next.
    tws_load_default();
    tws_clear_faults();
    EXPECT_EQ(put(c.resource, c.data).text, kNullAnswer) << c.resource << " " << c.data;
    // The comparison includes order: the enable is written before the code, even though the last
    // HLGSystemGamma row names the code first.
    EXPECT_EQ(setters(), c.calls) << c.resource << " " << c.data;
    EXPECT_EQ(setting(c.setting), std::vector<double>{c.value}) << c.resource << " " << c.data;
  }
  // The enable stays applied when the code then fails.
  tws_inject("MmCtrlSetHLGSystemGamma", int32_t(0x80000000u), 1);
  EXPECT_EQ(put("HLGSystemGamma", R"({"enable":true,"systemGamma":3})").text,
            mmError("Failed.", 0x80000000u, "Set HLG system gamma."));
  EXPECT_EQ(setting("hlgSystemGammaEnable"), std::vector<double>{1});

  // Status 0x80000006 on a read is not an error here; the answer falls back to false and
  // 4294967295. The enable was left at 1 by the write above, so the false can only come from the
  // fallback.
  tws_inject("MmCtrlGetHLGSystemGammaEnable", int32_t(0x80000006u), 1);
  tws_inject("MmCtrlGetHLGSystemGamma", int32_t(0x80000006u), 1);
  EXPECT_EQ(valueText(get("HLGSystemGamma")), R"({"enable":false,"systemGamma":4294967295})");
}

// A preset request takes two steps: the current mode is read first and then passed to
// MmCtrlGetPresetFlavor. The mode is set to 2 so that this 2 can be recognised among the recorded
// arguments.
TEST_F(GammaGamutTest, FlavorPresetIsThatOfTheCurrentMode) {
  ASSERT_EQ(tws_set_setting(kSerial, kProduct, "mode", TWS_MODE_MONITOR, std::vector<double>{2}.data(), 1), 0);
  EXPECT_EQ(valueText(get("Flavor", R"({"preset":false})")), "1");
  EXPECT_EQ(lastArgs("MmCtrlGetPresetFlavor"), R"(["71203001","TW2740X",2,"ptr"])");
  tws_inject("MmCtrlGetMode", int32_t(0x80000000u), 1);
  EXPECT_EQ(get("Flavor", R"({"preset":1})").text, mmError("Failed.", 0x80000000u, "Get mode."));
  // The one call belongs to the first request. When the mode cannot be read, the preset is not
  // asked for.
  EXPECT_EQ(tws_call_count("MmCtrlGetPresetFlavor"), 1u);
}

// HybridGammaPXL for another colour mode: select it inside the critical
// section, run the operation, end the selection, leave, in that order, also
// when a step fails.
TEST_F(GammaGamutTest, HybridGammaOfAnotherModeRunsUnderTargetSelection) {
  // The selection call appears twice on purpose: first to select the mode, then to end the
  // selection. Ending it must come before leaving the section, or another client could enter while
  // the foreign mode is still selected.
  std::vector<std::string> const guarded = {
      "MmCtrlSupportedCriticalSection", "MmCtrlEnterCriticalSection", "MmCtrlSetTargetSelectionMode",
      "MmCtrlGetHybridGammaPXL",        "MmCtrlSetTargetSelectionMode", "MmCtrlExitCriticalSection"};
  EXPECT_EQ(valueText(get("HybridGammaPXL", R"({"mode":2})")), "true");
  EXPECT_EQ(sequence(), guarded);
  // lastArgs shows the later of the two selection calls, and 4294967295 is the value -1 that ends
  // a selection.
  EXPECT_EQ(lastArgs("MmCtrlSetTargetSelectionMode"), R"(["71203001","TW2740X",4294967295])");

  tws_clear_faults();
  tws_inject("MmCtrlGetHybridGammaPXL", int32_t(0x80000000u), 1);
  EXPECT_EQ(get("HybridGammaPXL", R"({"mode":2})").text, mmError("Failed.", 0x80000000u, "Get HybridGammaPXL."));
  // A failing read changes the answer but not the sequence, so clean-up does not depend on the
  // operation's success.
  EXPECT_EQ(sequence(), guarded);

  // A refused selection: no operation and nothing to end, but the section is left.
  tws_clear_faults();
  tws_inject("MmCtrlSetTargetSelectionMode", int32_t(0x80000000u), 1);
  EXPECT_EQ(get("HybridGammaPXL", R"({"mode":1})").text,
            mmError("Failed.", 0x80000000u, "Set target selection mode."));
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedCriticalSection", "MmCtrlEnterCriticalSection",
                                                  "MmCtrlSetTargetSelectionMode", "MmCtrlExitCriticalSection"}));
  // Depth 0 and selection -1 are the resting state. Anything else would leak into later requests
  // and other clients.
  EXPECT_EQ(tws_critical_section_depth(kSerial, kProduct), 0);
  EXPECT_EQ(tws_target_selection(kSerial, kProduct), -1);

  // Held by another client: refused before anything is selected.
  tws_clear_faults();
  ASSERT_EQ(tws_hold_critical_section(kSerial, kProduct, 1), 0);
  EXPECT_EQ(put("HybridGammaPXL", R"({"mode":3,"enabled":true})").text,
            mmError("Short proc lock is wait.", 0x8000000Fu, "Enter critical section."));
  EXPECT_EQ(tws_call_count("MmCtrlSetTargetSelectionMode"), 0u);
  // The simulated other client has to let go again, since the hold was made outside the resource
  // and nothing in the request releases it.
  ASSERT_EQ(tws_hold_critical_section(kSerial, kProduct, 0), 0);
}

// A library without the operation: the selection made before the lookup
// failed is still ended and the section left.
TEST(GammaGamutMissingFunctions, SelectionIsEndedWhenTheOperationIsMissing) {
  // This test does not use the fixture, so it loads the default world and clears the call record
  // itself.
  tws_load_default();
  tws_clear_faults();
  LibmmcSwap variant(TW_PEPPER_NOPICTURE_DIR);
  // The resource is created and executed directly, not through the shell, which lets the test look
  // at the status code and error name separately.
  brioche::bridge::HybridGammaPXL resource("HybridGammaPXL");
  BridgeResult r = resource.execute(R"({"method":"PUT"})", kParams, "", R"({"mode":1,"enabled":true})");
  EXPECT_EQ(r.statusCode, 404);
  EXPECT_EQ(r.error.name, "FunctionNotFoundError");
  // Both MmCtrlSetTargetSelectionMode calls are present although MmCtrlSetHybridGammaPXL was never
  // reached: the lookup throws between them and unwinding ends the selection.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedCriticalSection", "MmCtrlEnterCriticalSection",
                                                  "MmCtrlSetTargetSelectionMode", "MmCtrlSetTargetSelectionMode",
                                                  "MmCtrlExitCriticalSection"}));
  EXPECT_EQ(tws_target_selection(kSerial, kProduct), -1);
  EXPECT_EQ(tws_critical_section_depth(kSerial, kProduct), 0);
}

// Data without a mode addresses the current mode and makes no selection call. An object without
// enabled writes false, as {"mode":2} does, and of the strings "true" switches on while "yes"
// switches off.
TEST_F(GammaGamutTest, HybridGammaPutAddressesTheChosenMode) {
  struct Case {
    char const* data;
    int32_t mode;  // whose setting changes
    double value;
  } const cases[] = {
      {"true", 0, 1}, {R"({"mode":2})", 2, 0}, {R"({"mode":3,"enabled":"true"})", 3, 1}, {"0", 0, 0},
      {R"("yes")", 0, 0},
  };
  for (auto const& c : cases) {
    tws_load_default();
    tws_clear_faults();
    set("hybridGammaPXL", {c.value ? 0.0 : 1.0}, c.mode);
    EXPECT_EQ(put("HybridGammaPXL", c.data).text, kNullAnswer) << c.data;
    EXPECT_EQ(setting("hybridGammaPXL", c.mode), std::vector<double>{c.value}) << c.data;
    // Another mode costs two selection calls, one to select and one to end; the current mode costs
    // none.
    EXPECT_EQ(tws_call_count("MmCtrlSetTargetSelectionMode"), c.mode ? 2u : 0u) << c.data;
    EXPECT_EQ(tws_target_selection(kSerial, kProduct), -1);
  }
  // Without a critical section the selection still runs, unguarded.
  tws_clear_faults();
  ASSERT_EQ(tws_set_supported(kSerial, kProduct, "CriticalSection", 0), 0);
  EXPECT_EQ(put("HybridGammaPXL", R"({"mode":1,"enabled":true})").text, kNullAnswer);
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedCriticalSection", "MmCtrlSetTargetSelectionMode",
                                                  "MmCtrlSetHybridGammaPXL", "MmCtrlSetTargetSelectionMode"}));
}

// The window is read, changed and written back whole. State and colour are replaced separately,
// but a given colour replaces all three components: {"red":300} leaves green and blue at 0, and
// red too, because 300 is out of range and becomes 0 instead of 255. A state given as a string, or
// data that is no object, leaves the window as it was.
TEST_F(GammaGamutTest, IFSWindowPutChangesOnlyWhatTheDataNames) {
  struct Case {
    char const* data;
    std::vector<double> window;  // state, red, green, blue
  } const cases[] = {
      {R"({"color":{"red":300}})", {0, 0, 0, 0}},
      {R"({"state":"5"})", {0, 128, 128, 128}},
      {"5", {0, 128, 128, 128}},
      {R"({"state":7,"color":{"red":1,"green":"0x10","blue":2.5}})", {7, 1, 16, 3}},
      {R"({"state":-1,"color":{"red":true,"green":-1,"blue":255}})", {4294967295.0, 1, 0, 255}},
  };
  for (auto const& c : cases) {
    tws_load_default();
    EXPECT_EQ(put("IFSCalibrationWindow", c.data).text, kNullAnswer) << c.data;
    EXPECT_EQ(setting("ifsCalibrationWindow"), c.window) << c.data;
  }
}

// Without a supports query the missing window is an error named after the support check, and the
// read itself is not attempted.
TEST_F(GammaGamutTest, IFSWindowOfAMonitorWithoutOne) {
  ASSERT_EQ(tws_set_supported(kSerial, kProduct, "IFSCalibrationWindow", 0), 0);
  EXPECT_EQ(valueText(get("IFSCalibrationWindow", R"({"supports":true})")), "false");
  EXPECT_EQ(get("IFSCalibrationWindow").text, mmError("Unsupported.", 0x80000007u, "Support IFS calibration window."));
  EXPECT_EQ(tws_call_count("MmCtrlGetIFSCalibrationWindow"), 0u);
}

TEST_F(GammaGamutTest, MonitorFailureAnswersMmErrorWithTheOperation) {
  // A request of several steps has one row per step, because each step reports its own operation
  // text. IFSCalibrationWindow PUT fails either at its read or at its write, and HLGSystemGamma
  // GET at either of its two reads.
  FailureCase const cases[] = {
      {"Gamma", "GET", "", "", "MmCtrlGetGammaIndex", "Get gamma index."},
      {"Gamma", "PUT", "", "5", "MmCtrlSetGammaIndex", "Set gamma index."},
      {"Gamut", "GET", "", "", "MmCtrlGetGamutIndex", "Get gamut index."},
      {"Gamut", "PUT", "", "1", "MmCtrlSetGamutIndex", "Set gamut index."},
      {"GamutClipping", "GET", "", "", "MmCtrlGetClipping", "Get gamut clipping."},
      {"GamutClipping", "PUT", "", "true", "MmCtrlSetClipping", "Set gamut clipping."},
      {"Flavor", "GET", "", "", "MmCtrlGetFlavor", "Get flavor."},
      {"Flavor", "GET", R"({"preset":1})", "", "MmCtrlGetPresetFlavor", "Get preset flavor."},
      {"Flavor", "PUT", "", "1", "MmCtrlSetFlavor", "Set flavor."},
      {"HLGSystemGamma", "GET", "", "", "MmCtrlGetHLGSystemGammaEnable", "Get HLG system gamma enable."},
      {"HLGSystemGamma", "GET", "", "", "MmCtrlGetHLGSystemGamma", "Get HLG system gamma."},
      {"HLGSystemGamma", "PUT", "", R"({"enable":false})", "MmCtrlSetHLGSystemGammaEnable",
       "Set HLG system gamma enable."},
      {"HLGSystemGammaClipping", "GET", "", "", "MmCtrlGetHLGSystemGammaClipping", "Get HLG system gamma clipping."},
      {"HLGSystemGammaClipping", "PUT", "", "false", "MmCtrlSetHLGSystemGammaClipping",
       "Set HLG system gamma clipping."},
      {"HybridGammaPXL", "GET", "", "", "MmCtrlGetHybridGammaPXL", "Get HybridGammaPXL."},
      {"HybridGammaPXL", "PUT", "", "true", "MmCtrlSetHybridGammaPXL", "Set HybridGammaPXL."},
      {"HybridGammaPXL", "PUT", "", R"({"mode":1})", "MmCtrlSetHybridGammaPXL", "Set HybridGammaPXL."},
      {"IFSCalibrationWindow", "GET", "", "", "MmCtrlGetIFSCalibrationWindow", "Get IFS calibration window."},
      {"IFSCalibrationWindow", "PUT", "", "{}", "MmCtrlGetIFSCalibrationWindow", "Get IFS calibration window."},
      {"IFSCalibrationWindow", "PUT", "", "{}", "MmCtrlSetIFSCalibrationWindow", "Set IFS calibration window."},
  };
  expectMmFailures(cases);
}

}  // namespace
