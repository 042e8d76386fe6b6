// Input and signal resources through the shell's four texts, over a monitor
// given every input setting: two windows, a two-segment USB interlock table
// and two USB-C ports in alternate mode.
#include "input_signal.h"

#include <gtest/gtest.h>

#include <functional>

#include "picture_test.h"

namespace {

using namespace pepper_test;

// The failure status as the unsigned number that error texts carry. The casts to int32_t elsewhere
// turn it into the negative status that an injected call returns.
constexpr uint32_t kFailed = 0x80000000u;

// Fixture for the input resources: each test starts with the same settings, so the expected texts
// can name fixed numbers. The monitor is in the first-generation state for the signal select mode,
// and its KVM setting answers both generations' support queries. Tests that need another state
// change it after SetUp and then clear the call log.
class InputSignalTest : public PictureTest {
 protected:
  // Settings come first, then support flags, then tws_clear_faults. Clearing also empties the call
  // log, so a test can compare sequence() with just its own calls; the settings and flags survive
  // it.
  void SetUp() override {
    PictureTest::SetUp();
    set("inputAuto", {1});
    set("inputPorts", {3, 5});
    set("outputSegmentCount", {2});
    set("usbSelectionInputPorts", {3, 5, 6, 17});
    set("usbSelection", {1});
    set("usbSelectionActive", {0});
    set("usbcAltModePorts", {33, 34});
    set("kvmSetting", {2});
    set("layout", {1});
    set("layoutCount", {4});
    set("splitDisplayMode", {3});
    set("inputSignalMode", {1});
    set("signalSelectSupportMode", {1});
    // Feature names are libmmc's, not the resource names: USBSelectionActive and KVMSettingV2 have
    // flags of their own because one resource asks about two features.
    for (char const* feature : {"InputAuto", "InputPort", "InputPortInterlockedWithUSBSelection", "USBSelection",
                                "USBSelectionActive", "KVMSetting", "KVMSettingV2", "Layout", "SplitDisplayMode",
                                "InputSignalMode", "RCSignalSelectSupportMode"})
      tws_set_supported(kSerial, kProduct, feature, 1);
    // With the first form supported and V2 not, a value GET of SignalSelectSupportMode takes the
    // boolean form. The flag steers the queries alone: the PUT table below still sends numbers to
    // the V2 setter and expects them to be stored.
    tws_set_supported(kSerial, kProduct, "RCSignalSelectSupportModeV2", 0);
    tws_clear_faults();
  }
};

// A query key counts by its presence, not its value: "supports" set to false, 0 or null still asks
// for support, while an array holding the word "supports" has no such key and gets the plain
// value. When "supports" and "count" come together, "supports" wins.
TEST_F(InputSignalTest, GetVariantsFollowTheQueryKeys) {
  // The interlock rows show how a selection picks its ports. With two output segments, selection n
  // covers table entries 2n and 2n+1 of {3,5,6,17}, so 1 gives [6,17] and 0 gives [3,5]. The
  // selection is converted first: true becomes 1, the text "0" becomes 0 and 0.6 rounds to 1.
  ReadingCase const cases[] = {
      {"InputAuto", "", "true"},
      {"InputAuto", R"({"supports":false})", "true"},
      {"InputPort", "", "[3,5]"},
      {"InputPort", R"({"supports":0})", "true"},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":1})", "[6,17]"},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":true})", "[6,17]"},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":"0"})", "[3,5]"},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":0.6})", "[6,17]"},
      {"InputPortUSBSelectionSetting", R"({"supports":1})", "true"},
      {"USBSelection", "", R"({"usbSelection":1,"usbSelectionActive":0})"},
      {"USBSelection", R"({"supports":false,"supportsActive":0})", R"({"supports":true,"supportsActive":true})"},
      {"USBSelection", R"({"supports":null})", "true"},
      {"USBSelection", R"({"supportsActive":null})", "true"},
      {"USBSelection", R"(["supports"])", R"({"usbSelection":1,"usbSelectionActive":0})"},
      {"USBCAltModePort", "", "[33,34]"},
      {"USBCAltModePort", R"({"supports":1})", "true"},
      {"KVMSetting", "", "2"},
      {"KVMSetting", R"({"supports":1})", R"({"hasMultipleSettings":false,"supports":true})"},
      {"Layout", "", "1"},
      {"Layout", R"({"count":0})", "4"},
      {"Layout", R"({"supports":1,"count":1})", "true"},
      {"SplitDisplayMode", "", "3"},
      {"SplitDisplayMode", R"({"supports":1})", "true"},
      {"InputSignalMode", "", "1"},
      {"InputSignalMode", R"({"supports":1})", "true"},
      {"SignalSelectSupportMode", "", "true"},
  };
  expectReadings(cases);
}

// KVM support rests on the V2 answer alone, and hasMultipleSettings is true just where V2 is
// supported and the first form is not. So 0,1 gives true for both, while 1,0 gives false for both
// although the first query said yes.
TEST_F(InputSignalTest, SupportFlagsCombineAsTheMonitorReportsThem) {
  struct Case {
    int32_t first, second;  // first-generation and V2 answers
    char const* kvm;
  } const cases[] = {
      {1, 1, R"({"hasMultipleSettings":false,"supports":true})"},
      {0, 1, R"({"hasMultipleSettings":true,"supports":true})"},
      {1, 0, R"({"hasMultipleSettings":false,"supports":false})"},
      {0, 0, R"({"hasMultipleSettings":false,"supports":false})"},
  };
  for (auto const& c : cases) {
    tws_set_supported(kSerial, kProduct, "KVMSetting", c.first);
    tws_set_supported(kSerial, kProduct, "KVMSettingV2", c.second);
    // Restarts the call log for this row; without it the exact comparison of sequence() would also
    // see the calls of the rows before.
    tws_clear_faults();
    EXPECT_EQ(valueText(get("KVMSetting", R"({"supports":1})")), c.kvm) << c.first << c.second;
    // Both queries are made in this order for each combination, even where the second answer could
    // no longer change hasMultipleSettings.
    EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedKVMSetting", "MmCtrlSupportedKVMSettingV2"}));
  }
}

// The shape of the answer follows the number of ports: one is a bare integer, two or more an
// array. A client therefore has to accept both forms, and an empty list has no form of its own but
// is an error.
TEST_F(InputSignalTest, InputPortAnswersOneCodeBareAndNoneAsAFailure) {
  set("inputPorts", {17});
  EXPECT_EQ(valueText(get("InputPort")), "17");
  set("inputPorts", {4294967295.0, 2});
  // Codes are read as unsigned 32-bit numbers, so the largest one comes back as 4294967295 and not
  // as -1.
  EXPECT_EQ(valueText(get("InputPort")), "[4294967295,2]");

  // No port, a failed read and a read that wrote nothing all answer the one
  // failure of this resource.
  struct Case {
    std::vector<double> ports;
    int32_t injected;  // into MmCtrlGetInputPorts; 0: none
    // How often the port list itself is read. With no ports the count already decides the answer,
    // so the list is not read and the expected number is 0.
    uint64_t reads;
  } const cases[] = {
      {{}, 0, 0},
      {{3}, int32_t(0x80000007u), 1},
      {{3, 5}, int32_t(0x80000006u), 1},
  };
  for (auto const& c : cases) {
    set("inputPorts", c.ports);
    tws_clear_faults();
    // Injected after the clearing, which would drop it. The injected code does not show in the
    // answer: 0x80000007 and 0x80000006 both turn into kFailed. Elsewhere 0x80000006 passes as a
    // success, but here a list that was never written must not be answered as ports.
    if (c.injected) tws_inject("MmCtrlGetInputPorts", c.injected, 1);
    Answer a = get("InputPort");
    EXPECT_EQ(a.status, 500) << c.ports.size();
    EXPECT_EQ(a.text, mmError("Failed.", kFailed, "Get input ports.")) << c.ports.size();
    EXPECT_EQ(tws_call_count("MmCtrlGetInputPorts"), c.reads) << c.ports.size();
  }
}

// What each PUT sends, what the monitor then holds and what GET reads back.
TEST_F(InputSignalTest, PutConvertsSendsAndReadsBack) {
  // One row follows a value through the whole path: the JSON data, the single setter it reaches,
  // the arguments as booked, the setting afterwards and the text a GET then returns. Conversions
  // differ by resource. Fractions round, 5.6 to 6, 2.5 to 3 and 0.2 to 0. A negative number wraps
  // for ports, USB selection and split display (-2 becomes 4294967294) but becomes 0 for Layout
  // and the numbered signal select mode.
  struct Case {
    char const* resource;
    char const* data;
    char const* function;
    char const* sent;  // the arguments after serial and product, as the stand-in booked them
    char const* key;
    // The whole setting after the PUT. For lists this is the real check of the contents, since the
    // booked arguments show an array just as "ptr" and its length.
    std::vector<double> stored;
    char const* readQuery;
    char const* readBack;
  } const cases[] = {
      {"InputAuto", "false", "MmCtrlSetInputAuto", "0", "inputAuto", {0}, "", "false"},
      {"InputAuto", "true", "MmCtrlSetInputAuto", "1", "inputAuto", {1}, "", "true"},
      {"InputPort", "6", "MmCtrlSetInputPorts", R"("ptr",1)", "inputPorts", {6}, "", "6"},
      {"InputPort", "[3, 5.6]", "MmCtrlSetInputPorts", R"("ptr",2)", "inputPorts", {3, 6}, "", "[3,6]"},
      {"InputPort", "[-1]", "MmCtrlSetInputPorts", R"("ptr",1)", "inputPorts", {4294967295.0}, "", "4294967295"},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":1,"inputPorts":[7,"8"]})",
       "MmCtrlSetInputPortInterlockedWithUSBSelection", R"(1,"ptr",2)", "usbSelectionInputPorts", {3, 5, 7, 8},
       R"({"usbSelection":1})", "[7,8]"},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":0.2,"inputPorts":[9,{}]})",
       "MmCtrlSetInputPortInterlockedWithUSBSelection", R"(0,"ptr",2)", "usbSelectionInputPorts", {9, 0, 7, 8},
       R"({"usbSelection":0})", "[9,0]"},
      {"USBSelection", R"({"usbSelection":0})", "MmCtrlSetUSBSelection", "0", "usbSelection", {0}, "",
       R"({"usbSelection":0,"usbSelectionActive":0})"},
      {"USBSelection", R"({"usbSelection":-1})", "MmCtrlSetUSBSelection", "4294967295", "usbSelection",
       {4294967295.0}, "", R"({"usbSelection":4294967295,"usbSelectionActive":0})"},
      {"KVMSetting", "true", "MmCtrlSetKVMSettingV2", "1", "kvmSetting", {1}, "", "1"},
      {"KVMSetting", "false", "MmCtrlSetKVMSettingV2", "0", "kvmSetting", {0}, "", "0"},
      {"KVMSetting", "2.5", "MmCtrlSetKVMSettingV2", "3", "kvmSetting", {3}, "", "3"},
      {"Layout", "2", "MmCtrlSetLayout", "2", "layout", {2}, "", "2"},
      {"Layout", "-1", "MmCtrlSetLayout", "0", "layout", {0}, "", "0"},
      {"SplitDisplayMode", "1", "MmCtrlSetSplitDisplayMode", "1", "splitDisplayMode", {1}, "", "1"},
      {"SplitDisplayMode", "-2", "MmCtrlSetSplitDisplayMode", "4294967294", "splitDisplayMode", {4294967294.0}, "",
       "4294967294"},
      {"SignalSelectSupportMode", "false", "MmCtrlSetRCSignalSelectSupportMode", "0", "signalSelectSupportMode", {0},
       "", "false"},
      {"SignalSelectSupportMode", "4", "MmCtrlSetRCSignalSelectSupportModeV2", "4", "signalSelectSupportMode", {4},
       "", "true"},
      {"SignalSelectSupportMode", "-4", "MmCtrlSetRCSignalSelectSupportModeV2", "0", "signalSelectSupportMode", {0},
       "", "false"},
  };
  // Rows share one monitor and settings carry over, so the order matters. Writing [7,8] for
  // selection 1 turns {3,5,6,17} into {3,5,7,8}; the next row writes selection 0 over that and
  // expects {9,0,7,8}. Its {} element converts to 0, just as "8" converted to 8 in the row before.
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.data);
    tws_clear_faults();
    Answer a = put(c.resource, c.data);
    EXPECT_EQ(a.text, kNullAnswer);
    // Exactly one setter per PUT, so a boolean sent to SignalSelectSupportMode must not also reach
    // the V2 setter, nor a number the first one.
    EXPECT_EQ(setters(), std::vector<std::string>{c.function});
    EXPECT_EQ(lastArgs(c.function), std::string(R"(["71203001","TW2740X",)") + c.sent + "]");
    EXPECT_EQ(setting(c.key), c.stored);
    // The read goes through the same resource, so it also shows that GET and PUT agree on the
    // form. SignalSelectSupportMode stores 4 but reads back true, because this monitor's GET uses
    // the boolean form.
    EXPECT_EQ(valueText(get(c.resource, c.readQuery)), c.readBack);
  }
}

// Covers the ends of the interlock resource's range: a selection the table lacks, an empty port
// list, and one or no output segment. In each case the bridge passes the numbers on and lets the
// monitor decide.
TEST_F(InputSignalTest, InterlockSelectionDefaultsTo255AndEmptyListsReachTheMonitor) {
  // A selection that does not convert is 255, which this monitor's table
  // does not hold: the monitor, not the bridge, refuses it.
  Answer a = get("InputPortUSBSelectionSetting", R"({"usbSelection":null})");
  EXPECT_EQ(a.text, mmError("Invalid argument.", 0x80000001u, "Get input port interlocked with usb selection."));
  // The final 2 is the room offered for ports and comes from the output segment count. The table's
  // four entries hold two per selection, so just selections 0 and 1 exist and 255 lies outside.
  EXPECT_EQ(lastArgs("MmCtrlGetInputPortInterlockedWithUSBSelection"), R"(["71203001","TW2740X",255,"ptr",2])");

  tws_clear_faults();
  a = put("InputPortUSBSelectionSetting", R"({"usbSelection":1,"inputPorts":[]})");
  EXPECT_EQ(a.text, mmError("Invalid buffer size.", 0x80000003u, "Set input port interlocked with usb selection."));
  // An empty list is sent as a null pointer with length 0. That differs from the InputPort
  // resource, which refuses [] itself with "data is empty." before any call.
  EXPECT_EQ(lastArgs("MmCtrlSetInputPortInterlockedWithUSBSelection"), R"(["71203001","TW2740X",1,null,0])");
  // The refused write must leave the table as SetUp made it, the entries of selection 1 included.
  EXPECT_EQ(setting("usbSelectionInputPorts"), (std::vector<double>{3, 5, 6, 17}));

  // One output segment still answers an array.
  set("outputSegmentCount", {1});
  // With one segment a selection covers a single entry, so selection 3 is the fourth entry, 17.
  // Unlike InputPort, a single port stays inside an array here.
  EXPECT_EQ(valueText(get("InputPortUSBSelectionSetting", R"({"usbSelection":3})")), "[17]");
  // None answers an empty one, after asking the monitor.
  set("outputSegmentCount", {0});
  tws_clear_faults();
  EXPECT_EQ(valueText(get("InputPortUSBSelectionSetting", R"({"usbSelection":3})")), "[]");
  // A segment count of 0 does not cut the request short: the monitor is still asked once and the
  // empty array follows from its answer. InputPort and USBCAltModePort stop at the count instead.
  EXPECT_EQ(tws_call_count("MmCtrlGetInputPortInterlockedWithUSBSelection"), 1u);
}

// The active selection is an optional part of the answer: its key is left out where the monitor
// lacks the feature, and the rest of the GET still succeeds.
TEST_F(InputSignalTest, ActiveUsbSelectionIsReadOnlyWhereSupported) {
  tws_set_supported(kSerial, kProduct, "USBSelectionActive", 0);
  tws_clear_faults();
  EXPECT_EQ(valueText(get("USBSelection")), R"({"usbSelection":1})");
  // The selection is read first and the support query follows; the getter of the active selection
  // is not called after a "no".
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlGetUSBSelection", "MmCtrlSupportedUSBSelectionActive"}));
  EXPECT_EQ(valueText(get("USBSelection", R"({"supports":1,"supportsActive":1})")),
            R"({"supports":true,"supportsActive":false})");
  // The active selection is not taken from the data.
  tws_clear_faults();
  // The extra key is ignored rather than refused, so the PUT succeeds with one setter call and the
  // active selection keeps the 0 from SetUp.
  EXPECT_EQ(put("USBSelection", R"({"usbSelection":2,"usbSelectionActive":1})").text, kNullAnswer);
  EXPECT_EQ(setters(), std::vector<std::string>{"MmCtrlSetUSBSelection"});
  EXPECT_EQ(setting("usbSelectionActive"), std::vector<double>{0});
}

// This resource derives "supports" from the port count, not from a support query, so a count of 0
// answers false, and the plain GET answers an empty array from the same number.
TEST_F(InputSignalTest, UsbcAltModePortsWithoutAnyPortAskNothingMore) {
  set("usbcAltModePorts", {});
  EXPECT_EQ(valueText(get("USBCAltModePort", R"({"supports":1})")), "false");
  EXPECT_EQ(valueText(get("USBCAltModePort")), "[]");
  // One count call for each of the two requests, as the log was not cleared between them. The port
  // getter is not called with an empty buffer.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlGetUSBCAltModePortCount", "MmCtrlGetUSBCAltModePortCount"}));
}

// A value GET asks the first-generation query and chooses the getter by it. The stored 3 is
// therefore true on one monitor, where any nonzero value counts, and the number 3 on the other.
TEST_F(InputSignalTest, SignalSelectSupportModeFollowsTheMonitorsGeneration) {
  set("signalSelectSupportMode", {3});
  EXPECT_EQ(valueText(get("SignalSelectSupportMode")), "true");
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedRCSignalSelectSupportMode",
                                                  "MmCtrlGetRCSignalSelectSupportMode"}));

  tws_set_supported(kSerial, kProduct, "RCSignalSelectSupportMode", 0);
  tws_clear_faults();
  EXPECT_EQ(valueText(get("SignalSelectSupportMode")), "3");
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedRCSignalSelectSupportMode",
                                                  "MmCtrlGetRCSignalSelectSupportModeV2"}));

  // "supports" asks the second generation's query, as libmmc has it.
  struct Case {
    int32_t first, second;
    char const* answer;
  } const cases[] = {{1, 0, "false"}, {0, 1, "true"}, {1, 1, "true"}};
  // The first flag plays no part in "supports": 1,0 answers false and 0,1 answers true, each after
  // one V2 query.
  for (auto const& c : cases) {
    tws_set_supported(kSerial, kProduct, "RCSignalSelectSupportMode", c.first);
    tws_set_supported(kSerial, kProduct, "RCSignalSelectSupportModeV2", c.second);
    tws_clear_faults();
    EXPECT_EQ(valueText(get("SignalSelectSupportMode", R"({"supports":1})")), c.answer);
    EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlSupportedRCSignalSelectSupportModeV2"});
  }

  FailureCase const failures[] = {
      {"SignalSelectSupportMode", "GET", "", "", "MmCtrlGetRCSignalSelectSupportModeV2",
       "Get signal select support mode v2."},
  };
  // The V2 getter is reached only when the first form is unsupported, and the loop above ended
  // with both flags on. That is why this failure stands here and not in the general failure table,
  // which runs with the first form on.
  tws_set_supported(kSerial, kProduct, "RCSignalSelectSupportMode", 0);
  expectMmFailures(failures);
}

// Each row is refused by the bridge's own checks, and the message names the first check that
// failed. {"usbSelection":"1","inputPorts":[]} complains about the selection, so that check comes
// before the list. PUT is stricter than GET: true and "1" convert in an interlock query but are
// refused as a selection to write. InputPort also refuses a text inside its array, where the
// interlock list converts it.
TEST_F(InputSignalTest, BadDataIsRefusedBeforeTheMonitorIsAsked) {
  BadDataCase const cases[] = {
      {"InputAuto", "1", "data must be false or true."},
      {"InputAuto", R"("true")", "data must be false or true."},
      {"InputPort", R"("3")", "data must be number or array."},
      {"InputPort", "", "data must be number or array."},
      {"InputPort", R"({"port":3})", "data must be number or array."},
      {"InputPort", R"([3,"5"])", "data must be number array."},
      {"InputPort", "[3,null]", "data must be number array."},
      {"InputPort", "[]", "data is empty."},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":"1","inputPorts":[]})", "usbSelection is not number."},
      {"InputPortUSBSelectionSetting", "[1]", "usbSelection is not number."},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":1})", "inputPorts is not array."},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":1,"inputPorts":5})", "inputPorts is not array."},
      {"USBSelection", "1", "usbSelection must be number."},
      {"USBSelection", R"({"usbSelection":true})", "usbSelection must be number."},
      {"KVMSetting", R"("1")", "data must be number."},
      {"KVMSetting", "", "data must be number."},
      {"Layout", "true", "data must be number."},
      {"Layout", "[1]", "data must be number."},
      {"SplitDisplayMode", R"("1")", "data is not number."},
      {"SplitDisplayMode", "false", "data is not number."},
      {"SignalSelectSupportMode", R"("1")", "data is not boolean or number."},
      {"SignalSelectSupportMode", "", "data is not boolean or number."},
  };
  expectRefusedData(cases);

  // The interlock GET needs an object with the exact key. A missing query, an array or text naming
  // the key, and a key in other case are all 400 with no call made. A key that is present with
  // null is different: it is sent on as 255.
  for (char const* query : {"", R"(["usbSelection"])", R"({"usbselection":1})", R"("usbSelection")"}) {
    tws_clear_faults();
    Answer a = get("InputPortUSBSelectionSetting", query);
    EXPECT_EQ(a.status, 400) << query;
    EXPECT_EQ(a.text, error("BadRequestError", "usbSelection query required.")) << query;
    EXPECT_TRUE(sequence().empty()) << query;
  }
}

// Each row makes one libmmc function fail and expects the operation text that belongs to it. For
// USBSelection a failure of either getter fails the whole GET, so no half answer is given. For
// SignalSelectSupportMode the type of the data picks the setter and with it the text: true leads
// to the first form, 2 to V2.
TEST_F(InputSignalTest, FailedCallsAnswerMmErrorWithTheOperation) {
  FailureCase const cases[] = {
      {"InputAuto", "GET", "", "", "MmCtrlGetInputAuto", "Get InputAuto."},
      {"InputAuto", "PUT", "", "true", "MmCtrlSetInputAuto", "Set InputAuto."},
      {"InputPort", "GET", "", "", "MmCtrlGetInputPorts", "Get input ports."},
      {"InputPort", "PUT", "", "[3]", "MmCtrlSetInputPorts", "Set input ports."},
      {"InputPortUSBSelectionSetting", "GET", R"({"usbSelection":0})", "",
       "MmCtrlGetInputPortInterlockedWithUSBSelection", "Get input port interlocked with usb selection."},
      {"InputPortUSBSelectionSetting", "PUT", "", R"({"usbSelection":0,"inputPorts":[1,2]})",
       "MmCtrlSetInputPortInterlockedWithUSBSelection", "Set input port interlocked with usb selection."},
      {"USBSelection", "GET", "", "", "MmCtrlGetUSBSelection", "Get USB selection."},
      {"USBSelection", "GET", "", "", "MmCtrlGetUSBSelectionActive", "Get USB selection active."},
      {"USBSelection", "PUT", "", R"({"usbSelection":0})", "MmCtrlSetUSBSelection", "Set USB selection."},
      {"USBCAltModePort", "GET", "", "", "MmCtrlGetUSBCAltModePort", "Get USB-C alt mode port."},
      {"KVMSetting", "GET", "", "", "MmCtrlGetKVMSettingV2", "Get KVM setting."},
      {"KVMSetting", "PUT", "", "1", "MmCtrlSetKVMSettingV2", "Set KVM setting."},
      {"Layout", "GET", "", "", "MmCtrlGetLayout", "Get layout."},
      {"Layout", "PUT", "", "1", "MmCtrlSetLayout", "Set layout."},
      {"SplitDisplayMode", "GET", "", "", "MmCtrlGetSplitDisplayMode", "Get split display mode."},
      {"SplitDisplayMode", "PUT", "", "1", "MmCtrlSetSplitDisplayMode", "Set split display mode."},
      {"InputSignalMode", "GET", "", "", "MmCtrlGetInputSignalMode", "Get input signal mode."},
      {"SignalSelectSupportMode", "GET", "", "", "MmCtrlGetRCSignalSelectSupportMode",
       "Get signal select support mode."},
      {"SignalSelectSupportMode", "PUT", "", "true", "MmCtrlSetRCSignalSelectSupportMode",
       "Set signal select support mode."},
      {"SignalSelectSupportMode", "PUT", "", "2", "MmCtrlSetRCSignalSelectSupportModeV2",
       "Set signal select support mode v2."},
  };
  expectMmFailures(cases);
  // Nothing that failed reached the monitor.
  EXPECT_EQ(setting("inputPorts"), (std::vector<double>{3, 5}));
  // Had the failed interlock PUT been stored, selection 0 would now hold 1 and 2 and the table
  // would read {1,2,6,17}.
  EXPECT_EQ(setting("usbSelectionInputPorts"), (std::vector<double>{3, 5, 6, 17}));
  EXPECT_EQ(setting("signalSelectSupportMode"), std::vector<double>{1});
}

// 0x80000006 passes as a success that wrote nothing: readings answer the
// values their outputs start at.
TEST_F(InputSignalTest, UnknownStatusAnswersThePresetValues) {
  // The third column names the call that reports the odd status, the last one the resulting
  // answer. Starting values are not all 0: both USB selections start at 255 and the input signal
  // mode at 2. In the USBSelection rows the other getter still works, so one key shows its real
  // value beside the 255. InputPort is absent because it treats this status as a failure.
  PresetCase const cases[] = {
      {"InputAuto", "", "MmCtrlGetInputAuto", "false"},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":1})", "MmCtrlGetInputPortInterlockedWithUSBSelection",
       "[0,0]"},
      {"USBSelection", "", "MmCtrlGetUSBSelection", R"({"usbSelection":255,"usbSelectionActive":0})"},
      {"USBSelection", "", "MmCtrlGetUSBSelectionActive", R"({"usbSelection":1,"usbSelectionActive":255})"},
      {"USBCAltModePort", "", "MmCtrlGetUSBCAltModePort", "[0,0]"},
      {"KVMSetting", "", "MmCtrlGetKVMSettingV2", "0"},
      {"Layout", "", "MmCtrlGetLayout", "0"},
      {"SplitDisplayMode", "", "MmCtrlGetSplitDisplayMode", "0"},
      {"InputSignalMode", "", "MmCtrlGetInputSignalMode", "2"},
      {"SignalSelectSupportMode", "", "MmCtrlGetRCSignalSelectSupportMode", "false"},
  };
  expectPresetValues(cases);
}

// The resource classes declare Get and at most Put, so the remaining methods fall to the base
// class, which answers with the method's name. InputSignalMode and USBCAltModePort have no Put
// either.
TEST_F(InputSignalTest, MethodsNotAnsweredAreRefused) {
  MethodCase const cases[] = {
      {"InputSignalMode", "PUT", "PUT is not allowed."},  {"USBCAltModePort", "PUT", "PUT is not allowed."},
      {"InputPort", "POST", "POST is not allowed."},      {"USBSelection", "DELETE", "DELETE is not allowed."},
      {"Layout", "DELETE", "DELETE is not allowed."},     {"InputAuto", "POST", "POST is not allowed."},
      {"KVMSetting", "DELETE", "DELETE is not allowed."},
  };
  expectMethodsRefused(cases);
}

// Signals at three ports: 3 (with an InfoFrame), 2816 (the ST 2110 input)
// and 5 (no signal at all).
class SignalInformationTest : public PictureTest {
 protected:
  // The log is cleared after the signals are in place, so the exact call lists below begin with
  // the request itself.
  void SetUp() override {
    PictureTest::SetUp();
    giveSignals(kSerial, kProduct);
    tws_clear_faults();
  }

  // Takes the monitor as parameters because the by-index test gives the same signals to monitors
  // it adds itself.
  static void giveSignals(char const* serial, char const* product) {
    auto put = [&](char const* key, std::vector<double> const& v) {
      // A failed ASSERT returns from the lambda alone, not from giveSignals or the test, so the
      // puts after it still run and the failure shows the key concerned.
      ASSERT_EQ(tws_set_setting(serial, product, key, TWS_MODE_MONITOR, v.data(), uint32_t(v.size())), 0) << key;
    };
    // Settings are keyed by port code, while reads without a target go by place in this list. Port
    // 2816 is therefore index 1, and port 5 has no settings, which makes its reads fail.
    put("inputPorts", {3, 2816, 5});
    // Among these numbers the third is syncStatus (2) and the fourth scanType (1); the last four
    // are the horizontal and vertical frequency and then the resolution. The two ports differ in
    // these, so mixed-up fields or ports show in the result.
    put("signal.3", {1, 0, 2, 1, 0, 1, 0, 1, 67.5, 60, 1920, 1080});
    put("signal.2816", {0, 1, 3, 2, 1, 0, 1, 1, 33.75, 29.97, 3840, 2160});
    // The first number is the port the InfoFrame claims to describe; range, depth, format,
    // colorimetry and eotf follow. The walk compares that port with the selected one, so it has to
    // match for the frame to be used.
    put("infoFrame.3", {3, 1, 10, 2, 9, 16});
    put("infoFrame.2816", {2816, 2, 12, 1, 10, 18});
    put("st2110.2816", {60000, 1, 3840, 2160, 2, 2110, 1, 0, 4, 1, 1460, 3});
  }

  // The complete entry of port 3, joined from three reads: InfoFrame keys such as colorDepth,
  // signal keys such as frequency, and the resolution. Frequencies are written as floating point,
  // so 60 reads 60.0, while the resolution stays an integer.
  static inline char const* const kPort3 =
      R"({"colorDepth":10,"colorFormat":2,"colorimetry":9,"eotf":16,"frequency":{"horizontal":67.5,"vertical":60.0},)"
      R"("inputPort":3,"inputRange":1,"isComposite":true,"isDigital":true,"isDualLink":false,"isSyncOnGreen":false,)"
      R"("resolution":{"horizontal":1920,"vertical":1080},"scanType":1,"syncPolarity":{"horizontal":0,"vertical":1},)"
      R"("syncStatus":2})";
  // A key with its object but no outer braces, so that it can be spliced into the entry of port
  // 2816 and, in a later test, into that of port 3.
  static inline char const* const kSt2110 =
      R"("st2110":{"aspectRatio":3,"exactFrameRate":60000,"height":2160,"isInterlace":true,"isSegmented":false,)"
      R"("maxUDPPacketSize":1460,"packingMode":2,"signalEncodingRange":1,"smpteStandardNumber":2110,"structure":1,)"
      R"("transferCharacteristicSystem":4,"width":3840})";
};

// Checks both the answer and the exact order of calls. The query key "supports" has no meaning for
// this resource, so the walk runs all the same. Port 5 is selected and read like the others, and
// its entry shrinks to the port number when the reads fail.
TEST_F(SignalInformationTest, EachPortIsTargetedInTurnInsideTheCriticalSection) {
  Answer a = get("SignalInformation", R"({"supports":1})");
  ASSERT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(valueText(a),
            json((std::string("[") + kPort3 +
                  R"(,{"colorDepth":12,"colorFormat":1,"colorimetry":10,"eotf":18,)"
                  R"("frequency":{"horizontal":33.75,"vertical":29.97},"inputPort":2816,"inputRange":2,)"
                  R"("isComposite":false,"isDigital":true,"isDualLink":true,"isSyncOnGreen":true,)"
                  R"("resolution":{"horizontal":3840,"vertical":2160},"scanType":2,)" +
                  kSt2110 + R"(,"syncPolarity":{"horizontal":1,"vertical":0},"syncStatus":3},{"inputPort":5}])")
                     .c_str()));
  std::vector<std::string> const port = {"MmCtrlSetTargetSelectionInputPort", "MmCtrlGetSignalInformation",
                                         "MmCtrlGetSignalResolution", "MmCtrlGetSignalInfoFrame"};
  // The support query and the port count come before the critical section; the list itself is read
  // inside it. Changing this order would also change what the empty-list test expects.
  std::vector<std::string> expected = {"MmCtrlSupportedTargetSelection", "MmCtrlGetInputPortCount",
                                       "MmCtrlSupportedCriticalSection", "MmCtrlEnterCriticalSection",
                                       "MmCtrlGetInputPorts"};
  // Each port takes one call to select it and one to end the selection, with its reads between.
  // The second port, 2816, adds the ST 2110 read after its InfoFrame.
  for (int i = 0; i < 3; ++i) {
    expected.insert(expected.end(), port.begin(), port.end());
    if (i == 1) expected.push_back("MmCtrlGetSignalInfoFrameST2110");
    expected.push_back("MmCtrlSetTargetSelectionInputPort");
  }
  expected.push_back("MmCtrlExitCriticalSection");
  EXPECT_EQ(sequence(), expected);
  // The reads describe the target, so they take index 0; the selection ends.
  EXPECT_EQ(lastArgs("MmCtrlGetSignalResolution"), R"(["71203001","TW2740X",0,"ptr","ptr"])");
  EXPECT_EQ(lastArgs("MmCtrlSetTargetSelectionInputPort"), R"(["71203001","TW2740X",0])");
  EXPECT_EQ(setting("targetSelectionInputPort"), std::vector<double>{0});
  // The depth is back at 0, so the enter and the exit were balanced.
  EXPECT_EQ(tws_critical_section_depth(kSerial, kProduct), 0);
}

// Without a target selection the signal reads go by list index and no
// InfoFrame is read: on monitors without one, and on the listed models
// (compared on the product text before its first "-").
TEST_F(SignalInformationTest, WithoutTargetSelectionPortsAreReadByIndex) {
  // Two reasons lead to reading by index: a monitor that reports no target selection, and a listed
  // model even though it reports one. The match is on the whole text before the first "-":
  // TW3210M-BK becomes TW3210M and TW2460S-A-B becomes TW2460S, both listed, while TW3210MX and
  // TW3210 are not, so neither a longer nor a shorter name matches.
  struct Case {
    char const* product;
    int32_t targetSelection;
    bool walkedByIndex;
  } const cases[] = {
      {"TW2740X", 0, true},      {"TW3210M-BK", 1, true}, {"TW3210M", 1, true},
      {"TW2460S-A-B", 1, true},  {"TW3210MX", 1, false},  {"TW3210", 1, false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.product);
    char const serial[] = "51000001";
    char err[256] = "";
    // The first row uses the fixture's own monitor, which already has its signals. The others add
    // one under a second serial and have to give it signals before the call.
    bool const added = std::string(c.product) != kProduct;
    if (added) {
      std::string const monitor = std::string(R"({"product":")") + c.product + R"(","serial":")" + serial + "\"}";
      ASSERT_EQ(tws_add_monitor(monitor.c_str(), err, sizeof err), 0) << err;
      giveSignals(serial, c.product);
    }
    char const* s = added ? serial : kSerial;
    // The flag is set on the monitor of this row, after it exists. The listed models get 1, which
    // shows that the model name overrides what the monitor reports.
    tws_set_supported(s, c.product, "TargetSelection", c.targetSelection);
    tws_set_supported(s, c.product, "CriticalSection", 1);
    tws_clear_faults();
    std::string const params = std::string(R"({"product":")") + c.product + R"(","serial":")" + s + "\"}";
    Answer a = shell.call("SignalInformation", "GET", params.c_str());
    ASSERT_EQ(a.status, 200) << a.text;
    pocketjson::Value const entries = value(a);
    ASSERT_EQ(entries.size(), 3u);
    // A key that is absent reads as null. inputRange comes from the InfoFrame and st2110 from the
    // stream read, so both vanish together when ports are read by index.
    EXPECT_EQ(entries[0]["inputRange"].isNull(), c.walkedByIndex);
    EXPECT_EQ(entries[1]["st2110"].isNull(), c.walkedByIndex);
    // This resolution belongs to port 2816, second in the list. Finding it in the second entry
    // shows that index reads use the place in the list; index 0 would have given port 3's 1920 by
    // 1080.
    EXPECT_EQ(entries[1]["resolution"].serialize(0), R"({"horizontal":3840,"vertical":2160})");
    // Six is three ports times two calls, one to select and one to end. By index the selection is
    // not touched at all.
    EXPECT_EQ(tws_call_count("MmCtrlSetTargetSelectionInputPort"), c.walkedByIndex ? 0u : 6u);
    EXPECT_EQ(tws_call_count("MmCtrlGetSignalInfoFrame"), c.walkedByIndex ? 0u : 3u);
    EXPECT_EQ(tws_call_count("MmCtrlSupportedTargetSelection"), 1u);
    // The last signal read tells the two walks apart: by index the third port is read as 2, while
    // a targeted port is read as 0.
    EXPECT_EQ(lastArgs("MmCtrlGetSignalInformation"),
              std::string(R"([")") + s + R"(",")" + c.product + (c.walkedByIndex ? R"(",2,"ptr"])" : R"(",0,"ptr"])"));
    // Removes the added monitor so that the next row can use the same serial for another product.
    if (added) tws_remove_monitor(serial, c.product);
  }
}

// The groups of an entry are independent: a read that fails takes its own keys away and leaves the
// others, and the request still answers 200. A single port keeps the expected text to one entry.
TEST_F(SignalInformationTest, FailedReadsOnlyLeaveTheirKeysOut) {
  set("inputPorts", {3});
  // The entry column has three forms: null means the signal and resolution keys without an
  // InfoFrame, "st2110" means those plus the stream parameters, and anything else is the literal
  // entry. In the last row the frame names 2816 while port 3 is selected: its own keys are left
  // out, yet it still leads to the stream read, which answers from the selected port's st2110.3.
  struct Case {
    char const* what;
    std::function<void()> arrange;
    char const* entry;
  } const cases[] = {
      {"signal read fails", [] { tws_inject("MmCtrlGetSignalInformation", int32_t(kFailed), 1); },
       R"({"colorDepth":10,"colorFormat":2,"colorimetry":9,"eotf":16,"inputPort":3,"inputRange":1,)"
       R"("resolution":{"horizontal":1920,"vertical":1080}})"},
      {"signal and InfoFrame reads fail",
       [] {
         tws_inject("MmCtrlGetSignalInformation", int32_t(0x80000007u), 1);
         tws_inject("MmCtrlGetSignalInfoFrame", int32_t(kFailed), 1);
       },
       R"({"inputPort":3,"resolution":{"horizontal":1920,"vertical":1080}})"},
      {"reads that wrote nothing",
       [] {
         // This status counts as a success, so the signal and resolution keys stay in the entry
         // with zeros, unlike after a real failure, where they are missing.
         for (char const* f : {"MmCtrlGetSignalInformation", "MmCtrlGetSignalResolution", "MmCtrlGetSignalInfoFrame"})
           tws_inject(f, int32_t(0x80000006u), 1);
       },
       // The InfoFrame then names port 0, not the selected one.
       R"({"frequency":{"horizontal":0.0,"vertical":0.0},"inputPort":3,"isComposite":false,"isDigital":false,)"
       R"("isDualLink":false,"isSyncOnGreen":false,"resolution":{"horizontal":0,"vertical":0},"scanType":0,)"
       R"("syncPolarity":{"horizontal":0,"vertical":0},"syncStatus":0})"},
      {"InfoFrame of another port", [] { set("infoFrame.3", {4, 1, 10, 2, 9, 16}); }, nullptr},
      {"InfoFrame naming the ST 2110 input",
       [] {
         set("infoFrame.3", {2816, 1, 10, 2, 9, 16});
         set("st2110.3", {60000, 1, 3840, 2160, 2, 2110, 1, 0, 4, 1, 1460, 3});
       },
       "st2110"},
  };
  std::string const signalOnly =
      R"({"frequency":{"horizontal":67.5,"vertical":60.0},"inputPort":3,"isComposite":true,"isDigital":true,)"
      R"("isDualLink":false,"isSyncOnGreen":false,"resolution":{"horizontal":1920,"vertical":1080},"scanType":1,)"
      R"("syncPolarity":{"horizontal":0,"vertical":1},"syncStatus":2})";
  // Clearing drops the injected statuses but not the settings, so an overwritten infoFrame.3 stays
  // for later rows. The rows that need the original frame therefore come first, and the last one
  // sets its own.
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    tws_clear_faults();
    c.arrange();
    Answer a = get("SignalInformation");
    ASSERT_EQ(a.status, 200) << a.text;
    std::string expected;
    // Cuts the closing brace off signalOnly before adding the stream part, so the result is again
    // one object.
    if (c.entry == nullptr)
      expected = signalOnly;
    else if (std::string(c.entry) == "st2110")
      expected = signalOnly.substr(0, signalOnly.size() - 1) + "," + kSt2110 + "}";
    else
      expected = c.entry;
    EXPECT_EQ(valueText(a), json(("[" + expected + "]").c_str()));
  }
}

// Unlike the reads of a single port, these calls carry the walk itself, so their failure ends the
// request with an error.
TEST_F(SignalInformationTest, WalkFailuresAnswerMmErrorAndLeaveTheCriticalSection) {
  FailureCase const cases[] = {
      {"SignalInformation", "GET", "", "", "MmCtrlEnterCriticalSection", "Enter critical section."},
      {"SignalInformation", "GET", "", "", "MmCtrlGetInputPorts", "Get input ports."},
      {"SignalInformation", "GET", "", "", "MmCtrlSetTargetSelectionInputPort", "Set target selection input port."},
  };
  expectMmFailures(cases);
  EXPECT_EQ(tws_critical_section_depth(kSerial, kProduct), 0);
  // The single exit belongs to the last row, where the selection was refused after the critical
  // section had been entered.
  EXPECT_EQ(tws_call_count("MmCtrlExitCriticalSection"), 1u);
  // The refused selection changed nothing, so there is nothing to end.
  EXPECT_EQ(sequence().back(), "MmCtrlExitCriticalSection");

  // The monitor has no critical section: the walk runs without one.
  tws_set_supported(kSerial, kProduct, "CriticalSection", 0);
  tws_clear_faults();
  // Without support for a critical section the walk is neither refused nor shortened; just the
  // enter and exit calls fall away.
  EXPECT_EQ(get("SignalInformation").status, 200);
  EXPECT_EQ(tws_call_count("MmCtrlEnterCriticalSection"), 0u);
  EXPECT_EQ(tws_call_count("MmCtrlExitCriticalSection"), 0u);
}

TEST_F(SignalInformationTest, NoPortsAnswerAnEmptyArrayWithoutTheCriticalSection) {
  set("inputPorts", {});
  Answer a = get("SignalInformation");
  EXPECT_EQ(a.text, R"({"error":null,"value":[]})");
  // The count of 0 ends the request at once, so the monitor is not asked about a critical section.
  // The target selection query comes first and is made even so.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedTargetSelection", "MmCtrlGetInputPortCount"}));
  EXPECT_EQ(put("SignalInformation", "1").text, error("MethodError", "PUT is not allowed."));
}

// A port's walk that fails after its target was set (here: a libmmc without
// the InfoFrame read) still ends the selection before the critical section is
// left, so a read-only request leaves the monitor as it found it.
TEST_F(SignalInformationTest, FailedWalkEndsTheTargetSelection) {
  // Swaps the library before the resource is built and run, so its lookup by name meets the one
  // without the InfoFrame function.
  LibmmcSwap older{TW_PEPPER_NOINFOFRAME_DIR};
  tws_clear_faults();
  brioche::bridge::SignalInformation resource{"SignalInformation"};
  BridgeResult r = resource.execute(R"({"method":"GET"})", kParams, "", "");
  EXPECT_EQ(r.statusCode, 404);
  std::vector<std::string> const calls = sequence();
  // An ASSERT, not an EXPECT, because with fewer than two calls size() - 2 would wrap around and
  // index far outside the vector.
  ASSERT_GE(calls.size(), 2u);
  // The last two calls are the end of the selection, with port 0, and then the exit. Leaving first
  // would let the selection end outside the critical section.
  EXPECT_EQ(calls[calls.size() - 2], "MmCtrlSetTargetSelectionInputPort");
  EXPECT_EQ(calls.back(), "MmCtrlExitCriticalSection");
  EXPECT_EQ(lastArgs("MmCtrlSetTargetSelectionInputPort"), R"(["71203001","TW2740X",0])");
  EXPECT_EQ(tws_critical_section_depth(kSerial, kProduct), 0);
}

// The input and signal functions looked up by name answer 404, "supports" included.
using InputSignalMissingFunctions = MissingFunctionsTest;

// Runs the resource classes against a libmmc that lacks the functions looked up by name. Each
// lambda makes one request, covering support queries, reads and writes separately, since each may
// need a different function.
TEST_F(InputSignalMissingFunctions, LookedUpFunctionsAnswerNotFound) {
  using namespace brioche::bridge;
  NotFoundCase const cases[] = {
      {"InputAuto supports", [] { return run<InputAuto>("InputAuto", "GET", R"({"supports":1})"); }},
      {"InputAuto PUT", [] { return run<InputAuto>("InputAuto", "PUT", "", "true"); }},
      {"InputPortUSBSelectionSetting supports",
       [] { return run<InputPortUSBSelectionSetting>("InputPort/USBSelectionSetting", "GET", R"({"supports":1})"); }},
      {"InputPortUSBSelectionSetting GET",
       [] {
         return run<InputPortUSBSelectionSetting>("InputPort/USBSelectionSetting", "GET", R"({"usbSelection":1})");
       }},
      {"InputPortUSBSelectionSetting PUT",
       [] {
         return run<InputPortUSBSelectionSetting>("InputPort/USBSelectionSetting", "PUT", "",
                                                  R"({"usbSelection":1,"inputPorts":[1]})");
       }},
      {"USBSelection supportsActive",
       [] { return run<USBSelection>("USBSelection", "GET", R"({"supportsActive":1})"); }},
      {"USBSelection GET", [] { return run<USBSelection>("USBSelection", "GET", ""); }},
      {"USBCAltModePort supports", [] { return run<USBCAltModePort>("USBCAltModePort", "GET", R"({"supports":1})"); }},
      {"KVMSetting supports", [] { return run<KVMSetting>("KVMSetting", "GET", R"({"supports":1})"); }},
      {"KVMSetting PUT", [] { return run<KVMSetting>("KVMSetting", "PUT", "", "1"); }},
      {"SplitDisplayMode GET", [] { return run<SplitDisplayMode>("SplitDisplayMode", "GET", ""); }},
      {"SplitDisplayMode PUT", [] { return run<SplitDisplayMode>("SplitDisplayMode", "PUT", "", "1"); }},
      {"SignalSelectSupportMode supports",
       [] { return run<SignalSelectSupportMode>("SignalSelectSupportMode", "GET", R"({"supports":1})"); }},
      {"SignalSelectSupportMode GET",
       [] { return run<SignalSelectSupportMode>("SignalSelectSupportMode", "GET", ""); }},
      {"SignalSelectSupportMode PUT",
       [] { return run<SignalSelectSupportMode>("SignalSelectSupportMode", "PUT", "", "1"); }},
      {"SignalInformation GET", [] { return run<SignalInformation>("SignalInformation", "GET", ""); }},
  };
  expectNotFound(cases);
  // Refused data is still refused first.
  EXPECT_EQ(run<SplitDisplayMode>("SplitDisplayMode", "PUT", "", R"("1")").statusCode, 400);

  tws_clear_faults();
  // The counterpart of the table: requests that need just the linked functions still work with
  // this library. USBSelection appears on both sides: its PUT calls the linked setter alone, while
  // its GET also looks up the support query for the active selection.
  EXPECT_EQ(run<InputPort>("InputPort", "GET", "").statusCode, 200);
  EXPECT_EQ(run<Layout>("Layout", "GET", R"({"count":1})").statusCode, 200);
  EXPECT_EQ(run<InputSignalMode>("InputSignalMode", "GET", "").statusCode, 200);
  EXPECT_EQ(run<USBSelection>("USBSelection", "PUT", "", R"({"usbSelection":0})").statusCode, 200);
  // The calls of all four requests in order. The InputPort GET accounts for two, the count and the
  // list; the others make one each, with no support query before it.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlGetInputPortCount", "MmCtrlGetInputPorts",
                                                  "MmCtrlGetLayoutCount", "MmCtrlGetInputSignalMode",
                                                  "MmCtrlSetUSBSelection"}));
}

}  // namespace
