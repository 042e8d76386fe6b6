// Device information resources through the shell's four texts, over a
// monitor given every device-information setting.
#include "device_information.h"

#include <gtest/gtest.h>

#include "picture_test.h"
#include "twsim/twsim_correlation.h"

namespace {

using namespace pepper_test;

// Kept unsigned, as the expected error texts take them; tws_inject takes the status as a signed
// number, hence the casts where these are injected.
constexpr uint32_t kFailed = 0x80000000u;
constexpr uint32_t kUnsupported = 0x80000007u;

std::string record(char const* name) {
  uint8_t bytes[512];
  uint32_t count = 0;
  if (tws_get_record(kSerial, kProduct, name, bytes, sizeof bytes, &count) != 0) return "<none>";
  // Caps the length at the buffer, in case the reported count is larger than the 512 bytes
  // offered.
  return std::string(bytes, bytes + std::min<uint32_t>(count, sizeof bytes));
}

// A fatal assertion needs a function that returns void. It leaves this helper only, so the calling
// test goes on with the failure recorded.
void setRecord(char const* name, std::string const& text) {
  ASSERT_EQ(tws_set_record(kSerial, kProduct, name, reinterpret_cast<uint8_t const*>(text.data()),
                           uint32_t(text.size())),
            0);
}

// Gives the monitor a distinct value for every resource, so an answer built from the wrong setting
// can't pass by chance. Several are negative or at the top of a range to catch a wrong integer
// type on the way to JSON.
class DeviceInformationTest : public PictureTest {
 protected:
  void SetUp() override {
    // The base fixture goes first; the settings below are then laid over the monitor it prepares.
    PictureTest::SetUp();
    tws_set_firmware(kSerial, kProduct, "2.1.0");
    set("osdDisplayFirmwareVersions", {203, -4});
    set("panelType", {-3});
    set("outsidePhotoSensorAD", {812});
    set("outsidePhotoSensorADRange", {4095, -5});
    set("usageTime", {1234, 56});
    set("rcSelfDiagnosis", {0, 2100, 2048});
    set("assetTagSize", {16});
    set("assetTagEnabled", {1});
    set("udiSize", {32});
    // Both texts are shorter than the sizes set above (7 characters in 16, 8 in 32), so their end
    // comes from the NUL and not from the reported size.
    setRecord("assetTag", "IT-0042");
    setRecord("udi", "(01)0453");
    tws_set_panel_revision(kSerial, kProduct, 65535);
    // The OSD versions are absent from this list because their support answer comes from the
    // record count.
    for (char const* feature :
         {"FirmwareVersion", "UsageTime", "OutsidePhotoSensorAD", "AssetTag", "UDI"})
      tws_set_supported(kSerial, kProduct, feature, 1);
    // This also empties the record of calls, so sequence() and the call counts in a test start
    // after the setup.
    tws_clear_faults();
  }
  // The extra settings live in twsim and not in the fixture, so they are reset here to keep them
  // from the next test.
  void TearDown() override { tws_correlation_reset(); }
};

TEST_F(DeviceInformationTest, GetVariantsFollowTheQueryKeys) {
  // The pairs of keys show the precedence: "supports" wins over "range" and "string". The array
  // ["supports"] holds the word as an element and not as a key, so it gets the plain reading.
  // PanelType and PanelRevision ignore the query altogether.
  ReadingCase const cases[] = {
      {"FirmwareVersion", "", R"({"controller":1,"frontEnd":0,"system":2})"},
      {"FirmwareVersion", R"({"supports":false})", "true"},
      {"FirmwareVersion", R"(["supports"])", R"({"controller":1,"frontEnd":0,"system":2})"},
      {"UsageTime", "", R"({"hour":1234,"minute":56})"},
      {"UsageTime", R"({"supports":false})", "true"},
      {"OutsidePhotoSensorAD", "", "812"},
      {"OutsidePhotoSensorAD", R"({"range":0})", R"({"max":4095,"min":-5})"},
      {"OutsidePhotoSensorAD", R"({"range":1,"supports":0})", "true"},
      {"SelfDiagnosis", "", R"({"currentPhotoSensorAD":2100,"stable":true,"targetPhotoSensorAD":2048})"},
      {"SelfDiagnosis", R"({"supports":true})", "true"},
      {"PanelType", "", "-3"},
      {"PanelType", R"({"supports":1,"range":1})", "-3"},
      {"PanelRevision", R"({"supports":1})", "65535"},
      {"OSDDisplayFirmwareVersion", "",
       R"([{"deviceName":"OSD","version":203},{"deviceName":"Display","version":-4}])"},
      {"OSDDisplayFirmwareVersion", R"({"string":0})", R"("OSD 203, Display -4")"},
      {"OSDDisplayFirmwareVersion", R"({"string":0,"supports":0})", "true"},
      {"AssetTag", "", R"({"enabled":true,"tag":"IT-0042"})"},
      {"AssetTag", R"({"supports":null})", "true"},
      {"UDI", "", R"("(01)0453")"},
      {"UDI", R"({"supports":null})", "true"},
  };
  expectReadings(cases);
}

TEST_F(DeviceInformationTest, FirmwareVersionReadsTheMonitorsFirmware) {
  // Two parts leave frontEnd at 0. The value 4294967295 is the largest 32-bit unsigned number and
  // would come out as -1 if it passed through a signed type.
  struct Case {
    char const* firmware;
    char const* value;
  } const cases[] = {
      {"3.14", R"({"controller":14,"frontEnd":0,"system":3})"},
      {"4294967295.7.12", R"({"controller":7,"frontEnd":12,"system":4294967295})"},
  };
  for (auto const& c : cases) {
    tws_set_firmware(kSerial, kProduct, c.firmware);
    EXPECT_EQ(valueText(get("FirmwareVersion")), c.value) << c.firmware;
  }
}

TEST_F(DeviceInformationTest, UnstableDiagnosisAnswersTheStateAlone) {
  // Values on both sides of 0 show that the test is for equality with 0, not for a sign. The
  // readings are set in both cases, so their absence from the answer is the bridge's choice.
  for (double state : {1.0, -1.0}) {
    set("rcSelfDiagnosis", {state, 2100, 2048});
    EXPECT_EQ(valueText(get("SelfDiagnosis")), R"({"stable":false})") << state;
  }
}

// The support answers and the missing texts of the three support-gated reads.
TEST_F(DeviceInformationTest, UnsupportedReadsAnswerUnsupportedAfterTheirSupportQuery) {
  set("osdDisplayFirmwareVersions", {});
  tws_set_supported(kSerial, kProduct, "AssetTag", 0);
  tws_set_supported(kSerial, kProduct, "UDI", 0);
  // The expected calls matter as much as the answer: each list holds just the support or count
  // function, which proves that the request stopped there and no read followed.
  struct Case {
    char const* resource;
    char const* query;
    int32_t status;
    std::string text;
    std::vector<std::string> calls;
  } const cases[] = {
      {"OSDDisplayFirmwareVersion", R"({"supports":1})", 200, R"({"error":null,"value":false})",
       {"MmCtrlGetOSDDisplayFirmwareVersionsCount"}},
      {"OSDDisplayFirmwareVersion", "", 500, mmError("Unsupported.", kUnsupported, "Get OSD display firmware version."),
       {"MmCtrlGetOSDDisplayFirmwareVersionsCount"}},
      {"OSDDisplayFirmwareVersion", R"({"string":1})", 500,
       mmError("Unsupported.", kUnsupported, "Get OSD display firmware version."),
       {"MmCtrlGetOSDDisplayFirmwareVersionsCount"}},
      {"AssetTag", R"({"supports":1})", 200, R"({"error":null,"value":false})", {"MmCtrlSupportedAssetTag"}},
      {"AssetTag", "", 500, mmError("Unsupported.", kUnsupported, "Support asset tag."), {"MmCtrlSupportedAssetTag"}},
      {"UDI", R"({"supports":1})", 200, R"({"error":null,"value":false})", {"MmCtrlSupportedUDI"}},
      {"UDI", "", 500, mmError("Unsupported.", kUnsupported, "Support UDI."), {"MmCtrlSupportedUDI"}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.query);
    // Empties the call record for this case; the support settings made above stay in force.
    tws_clear_faults();
    Answer a = get(c.resource, c.query);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.text, c.text);
    EXPECT_EQ(sequence(), c.calls);
  }
}

TEST_F(DeviceInformationTest, TextsOfSizeZeroAreEmptyWithoutReadingThem) {
  set("assetTagSize", {0});
  set("udiSize", {0});
  // The stand-in's size 0 also means no such text, so support is asked for separately.
  EXPECT_EQ(valueText(get("AssetTag")), R"({"enabled":true,"tag":""})");
  EXPECT_EQ(valueText(get("UDI")), R"("")");
  // The answer alone could also come from a read that returned an empty text, so the counts
  // confirm that no read took place.
  EXPECT_EQ(tws_call_count("MmCtrlGetAssetTag"), 0u);
  EXPECT_EQ(tws_call_count("MmCtrlGetUDI"), 0u);
  // One list for both GETs. The enable flag is still read after the empty tag, and each support
  // function comes before its size function.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedAssetTag", "MmCtrlGetAssetTagSize",
                                                  "MmCtrlGetEnableAssetTag", "MmCtrlSupportedUDI",
                                                  "MmCtrlGetUDISize"}));
}

TEST_F(DeviceInformationTest, TextsAreReadIntoTheReportedSize) {
  get("AssetTag");
  get("UDI");
  // The size passed on is the reported 16, not the 17 bytes allocated; the spare byte is the
  // bridge's own.
  EXPECT_EQ(lastArgs("MmCtrlGetAssetTag"), R"(["71203001","TW2740X","ptr",16])");
  EXPECT_EQ(lastArgs("MmCtrlGetUDI"), R"(["71203001","TW2740X","ptr",32])");
  // A text filling the whole buffer is the monitor's to refuse.
  setRecord("udi", std::string(32, 'u'));
  // 32 characters need 33 bytes with the closing NUL, but libmmc is told 32, so twsim refuses and
  // the bridge passes that error on.
  Answer a = get("UDI");
  EXPECT_EQ(a.text, mmError("Invalid buffer size.", 0x80000003u, "Get UDI."));
}

TEST_F(DeviceInformationTest, PanelRevisionIsAnsweredWhateverTheCallReturns) {
  // The function returns the revision itself and has no status to check, so even an injected
  // failure comes out as an ordinary answer, here with the value 0.
  tws_inject("MmCtrlGetPanelRevision", int32_t(kFailed), 1);
  Answer a = get("PanelRevision");
  EXPECT_EQ(a.text, R"({"error":null,"value":0})");
  tws_set_panel_revision(kSerial, kProduct, 7);
  EXPECT_EQ(valueText(get("PanelRevision")), "7");
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlGetPanelRevision", "MmCtrlGetPanelRevision"}));
}

// What each PUT sends, what the monitor then keeps and what GET reads back.
TEST_F(DeviceInformationTest, PutSendsWhatItsDataHoldsAndReadsBack) {
  // Each row follows one PUT through three views: the setters called, the state twsim then holds
  // and the next GET. For the UDI rows the tag and flag must keep their setup values, which shows
  // that the two resources don't touch each other.
  struct Case {
    char const* resource;
    char const* data;
    std::vector<std::string> setters;
    char const* readBack;
    char const* tag;  // the monitor's asset tag record afterwards
    double enabled;
  } const cases[] = {
      {"AssetTag", R"({"enabled":false})", {"MmCtrlSetEnableAssetTag"}, R"({"enabled":false,"tag":"IT-0042"})",
       "IT-0042", 0},
      {"AssetTag", R"({"tag":"Desk 12","enabled":1})", {"MmCtrlSetAssetTag"}, R"({"enabled":true,"tag":"Desk 12"})",
       "Desk 12", 1},
      {"AssetTag", R"({"tag":"","enabled":false})", {"MmCtrlSetAssetTag", "MmCtrlSetEnableAssetTag"},
       R"({"enabled":false,"tag":""})", "", 0},
      {"UDI", R"("(01)99")", {"MmCtrlSetUDI"}, R"("(01)99")", "IT-0042", 1},
      {"UDI", R"("")", {"MmCtrlSetUDI"}, R"("")", "IT-0042", 1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.data);
    // Runs the setup again so that each case starts from "IT-0042" and enabled; otherwise a tag
    // written by one case would show in the next. It also clears the setters recorded so far.
    SetUp();
    Answer a = put(c.resource, c.data);
    EXPECT_EQ(a.text, kNullAnswer);
    EXPECT_EQ(setters(), c.setters);
    EXPECT_EQ(record("assetTag"), c.tag);
    // Settings are lists of doubles, so the flag is compared as a list with one number.
    EXPECT_EQ(setting("assetTagEnabled"), std::vector<double>{c.enabled});
    EXPECT_EQ(valueText(get(c.resource)), c.readBack);
  }
  // The last case was the empty UDI: it must reach libmmc as an empty string and be stored as one,
  // not be skipped as if there were no data.
  EXPECT_EQ(lastArgs("MmCtrlSetUDI"), R"(["71203001","TW2740X",""])");
  EXPECT_EQ(record("udi"), "");
}

// Fixes the order of a PUT that carries both members: the tag is written first, and a failure
// there leaves the flag untouched.
TEST_F(DeviceInformationTest, AssetTagFailureStopsBeforeTheFlag) {
  tws_inject("MmCtrlSetAssetTag", int32_t(kFailed), 1);
  Answer a = put("AssetTag", R"({"tag":"New","enabled":false})");
  EXPECT_EQ(a.text, mmError("Failed.", kFailed, "Set asset tag."));
  EXPECT_EQ(tws_call_count("MmCtrlSetEnableAssetTag"), 0u);
  EXPECT_EQ(setting("assetTagEnabled"), std::vector<double>{1});

  // A failing flag keeps the tag already written.
  tws_clear_faults();
  // The failure now moves to the second step. The error names the flag, yet the tag is already
  // changed, so a page that sees this error can't assume that nothing was written.
  tws_inject("MmCtrlSetEnableAssetTag", int32_t(kFailed), 1);
  a = put("AssetTag", R"({"tag":"New","enabled":false})");
  EXPECT_EQ(a.text, mmError("Failed.", kFailed, "Set asset tag enabled."));
  EXPECT_EQ(record("assetTag"), "New");

  // The monitor judges the length.
  a = put("AssetTag", R"({"tag":"sixteen chars ok"})");
  // "sixteen chars ok" has 16 characters, which leaves no room for a NUL in a size of 16. The
  // bridge has no length rule of its own, so the refusal comes from the setter, and the earlier
  // tag remains.
  EXPECT_EQ(a.text, mmError("Out of range.", 0x8000000Au, "Set asset tag."));
  EXPECT_EQ(record("assetTag"), "New");
}

TEST_F(DeviceInformationTest, BadDataIsRefusedBeforeTheMonitorIsAsked) {
  // {"enabled":1} is refused here because no other member is usable; beside a valid tag the same
  // number is merely ignored. The empty data text counts as data of the wrong type for both
  // resources.
  BadDataCase const cases[] = {
      {"AssetTag", R"({"tag":5})", "data.tag or data.enabled is required."},
      {"AssetTag", R"({"enabled":"true"})", "data.tag or data.enabled is required."},
      {"AssetTag", R"({"enabled":1})", "data.tag or data.enabled is required."},
      {"AssetTag", R"("IT-1")", "data.tag or data.enabled is required."},
      {"AssetTag", "", "data.tag or data.enabled is required."},
      {"UDI", R"({"udi":"x"})", "data is not string."},
      {"UDI", "5", "data is not string."},
      {"UDI", "", "data is not string."},
  };
  expectRefusedData(cases);
}

TEST_F(DeviceInformationTest, FailedCallsAnswerMmErrorWithTheOperation) {
  // Each row names the resource, method, query and data of a request, then the function made to
  // fail and the operation its error must carry. AssetTag GET appears twice because either of its
  // two reads can fail, each with its own operation text.
  FailureCase const cases[] = {
      {"FirmwareVersion", "GET", "", "", "MmCtrlGetFirmwareVersion", "Get firmware version."},
      {"UsageTime", "GET", "", "", "MmCtrlGetUsageTime", "Get usage time."},
      {"OutsidePhotoSensorAD", "GET", "", "", "MmCtrlGetOutsidePhotoSensorAD", "Get outside photo sensor AD."},
      {"OutsidePhotoSensorAD", "GET", R"({"range":1})", "", "MmCtrlGetRangeOutsidePhotoSensorAD",
       "Get outside photo sensor AD range."},
      {"SelfDiagnosis", "GET", "", "", "MmCtrlGetRCSelfDiagnosisData", "Get SelfDiagnosis data."},
      {"PanelType", "GET", "", "", "MmCtrlGetPanelType", "Get the panel type."},
      {"OSDDisplayFirmwareVersion", "GET", "", "", "MmCtrlGetOSDDisplayFirmwareVersions",
       "Get OSD display firmware version."},
      {"OSDDisplayFirmwareVersion", "GET", R"({"string":1})", "", "MmCtrlGetOSDDisplayFirmwareVersionsString",
       "Get OSD display firmware version string."},
      {"AssetTag", "GET", "", "", "MmCtrlGetAssetTag", "Get asset tag."},
      {"AssetTag", "GET", "", "", "MmCtrlGetEnableAssetTag", "Get asset tag enabled."},
      {"AssetTag", "PUT", "", R"({"tag":"x"})", "MmCtrlSetAssetTag", "Set asset tag."},
      {"AssetTag", "PUT", "", R"({"enabled":true})", "MmCtrlSetEnableAssetTag", "Set asset tag enabled."},
      {"UDI", "GET", "", "", "MmCtrlGetUDI", "Get UDI."},
      {"UDI", "PUT", "", R"("x")", "MmCtrlSetUDI", "Set UDI."},
  };
  expectMmFailures(cases);
}

TEST_F(DeviceInformationTest, UnknownStatusAnswersThePresetValues) {
  // A status that the bridge doesn't know is not treated as an error, so the answer shows what the
  // variables held before the call. These rows therefore guard the zero initialisation in the Get
  // methods. SelfDiagnosis reads as stable because its zeroed state is 0, and the OSD list keeps
  // two entries because the count call still succeeded.
  PresetCase const cases[] = {
      {"FirmwareVersion", "", "MmCtrlGetFirmwareVersion", R"({"controller":0,"frontEnd":0,"system":0})"},
      {"UsageTime", "", "MmCtrlGetUsageTime", R"({"hour":0,"minute":0})"},
      {"OutsidePhotoSensorAD", "", "MmCtrlGetOutsidePhotoSensorAD", "0"},
      {"OutsidePhotoSensorAD", R"({"range":1})", "MmCtrlGetRangeOutsidePhotoSensorAD", R"({"max":0,"min":0})"},
      {"SelfDiagnosis", "", "MmCtrlGetRCSelfDiagnosisData",
       R"({"currentPhotoSensorAD":0,"stable":true,"targetPhotoSensorAD":0})"},
      {"PanelType", "", "MmCtrlGetPanelType", "0"},
      {"OSDDisplayFirmwareVersion", "", "MmCtrlGetOSDDisplayFirmwareVersions",
       R"([{"deviceName":"","version":0},{"deviceName":"","version":0}])"},
      {"OSDDisplayFirmwareVersion", R"({"string":1})", "MmCtrlGetOSDDisplayFirmwareVersionsString", R"("")"},
      {"AssetTag", "", "MmCtrlGetAssetTag", R"({"enabled":true,"tag":""})"},
      {"AssetTag", "", "MmCtrlGetEnableAssetTag", R"({"enabled":false,"tag":"IT-0042"})"},
      {"UDI", "", "MmCtrlGetUDI", R"("")"},
      {"AssetTag", "", "MmCtrlSetAssetTag", "null", R"({"tag":"x"})"},
      {"UDI", "", "MmCtrlSetUDI", "null", R"("x")"},
  };
  expectPresetValues(cases);
  // The PUT row for the UDI answered null, but the injected status took the place of the real
  // call, so the stored text is still the one from the setup.
  EXPECT_EQ(record("udi"), "(01)0453");
}

TEST_F(DeviceInformationTest, MethodsNotAnsweredAreRefused) {
  // One write method or DELETE for several resources: a class answers only the methods it
  // overrides, so AssetTag and UDI, which do have a Put, still refuse DELETE and POST.
  MethodCase const cases[] = {
      {"PanelType", "PUT", "PUT is not allowed."},
      {"FirmwareVersion", "POST", "POST is not allowed."},
      {"UsageTime", "DELETE", "DELETE is not allowed."},
      {"AssetTag", "DELETE", "DELETE is not allowed."},
      {"UDI", "POST", "POST is not allowed."},
  };
  expectMethodsRefused(cases, R"("x")");
}

// The device functions looked up by name answer 404, "supports" included.
using DeviceInformationMissingFunctions = MissingFunctionsTest;

// Here the library lacks the functions that the bridge looks up by name, and run drives each
// bridge class directly. It shows where the line runs between those functions and the ones called
// directly.
TEST_F(DeviceInformationMissingFunctions, LookedUpFunctionsAnswerNotFound) {
  using namespace brioche::bridge;
  // Support queries are listed too: without the function the answer is "not found" and not false,
  // so a page must be ready for an error even when it only asks for support.
  NotFoundCase const cases[] = {
      {"OSDDisplayFirmwareVersion supports",
       [] { return run<OSDDisplayFirmwareVersion>("OSDDisplayFirmwareVersion", "GET", R"({"supports":1})"); }},
      {"PanelType GET", [] { return run<PanelType>("PanelType", "GET", ""); }},
      {"OutsidePhotoSensorAD supports",
       [] { return run<OutsidePhotoSensorAD>("OutsidePhotoSensorAD", "GET", R"({"supports":1})"); }},
      {"OutsidePhotoSensorAD range",
       [] { return run<OutsidePhotoSensorAD>("OutsidePhotoSensorAD", "GET", R"({"range":1})"); }},
      {"OutsidePhotoSensorAD GET", [] { return run<OutsidePhotoSensorAD>("OutsidePhotoSensorAD", "GET", ""); }},
      {"SelfDiagnosis supports", [] { return run<SelfDiagnosis>("SelfDiagnosis", "GET", R"({"supports":1})"); }},
      {"SelfDiagnosis GET", [] { return run<SelfDiagnosis>("SelfDiagnosis", "GET", ""); }},
      {"UDI supports", [] { return run<UDI>("UDI", "GET", R"({"supports":1})"); }},
      {"UDI PUT", [] { return run<UDI>("UDI", "PUT", "", R"("x")"); }},
  };
  expectNotFound(cases);
  // Refused data is still refused first.
  EXPECT_EQ(run<UDI>("UDI", "PUT", "", "5").statusCode, 400);

  // Forgets the calls made so far, so the sequence below covers just the five requests that
  // follow.
  tws_clear_faults();
  // These resources use directly called functions only, so they keep working in the same setting.
  // The AssetTag PUT carries both members to run both setters.
  EXPECT_EQ(run<FirmwareVersion>("FirmwareVersion", "GET", "").statusCode, 200);
  EXPECT_EQ(run<UsageTime>("UsageTime", "GET", R"({"supports":1})").statusCode, 200);
  EXPECT_EQ(run<PanelRevision>("PanelRevision", "GET", "").statusCode, 200);
  EXPECT_EQ(run<AssetTag>("AssetTag", "GET", "").statusCode, 200);
  EXPECT_EQ(run<AssetTag>("AssetTag", "PUT", "", R"({"tag":"T","enabled":true})").statusCode, 200);
  // The order also shows that the AssetTag PUT makes no support query: its two setters follow
  // directly after the calls of the GET.
  EXPECT_EQ(sequence(), (std::vector<std::string>{
                            "MmCtrlGetFirmwareVersion", "MmCtrlSupportedUsageTime", "MmCtrlGetPanelRevision",
                            "MmCtrlSupportedAssetTag", "MmCtrlGetAssetTagSize", "MmCtrlGetAssetTag",
                            "MmCtrlGetEnableAssetTag", "MmCtrlSetAssetTag", "MmCtrlSetEnableAssetTag"}));
}

}  // namespace
