// Test displays, factory data and maintenance resources through the shell on
// the default world (patch, marker and factory data supported; range codes
// bounded to [0, 1] and [0, 2]; four colour modes), with the colorimeter that
// sits on its monitor for what a patch shows.
#include <gtest/gtest.h>

#include <cmath>

#include "libgaugedevice.h"
#include "patches.h"
#include "picture_test.h"
#include "pigment/colour.hpp"
#include "twsim/world.hpp"

namespace {

using namespace pepper_test;

// Adds to the picture fixture a supported Limited109Setting holding code 1, and helpers for
// DELETE, the simulated monitor and the light it should give.
class PatchesTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    set("limited109Setting", {1}, TWS_MODE_MONITOR);
    tws_set_supported(kSerial, kProduct, "Limited109Setting", 1);
    // Comes last, so that each test starts with empty call counts and an empty call sequence.
    tws_clear_faults();
  }
  Answer del(char const* resource) const { return shell.call(resource, "DELETE", kParams); }
  // Reaches into the simulated world for state that has no setter here, such as mode names and the
  // panel response. The default monitor must still be present.
  static tws::Monitor& monitor() { return *tws::World::get().monitor(kSerial, kProduct); }
  // The XYZ the simulator computes for a colour under the monitor's present settings. Call it
  // again after changing a setting, because an earlier result no longer applies.
  static std::array<double, 3> model(double r, double g, double b) {
    std::array<double, 3> xyz{};
    EXPECT_EQ(tws_model_xyz(kSerial, kProduct, r, g, b, xyz.data()), 0);
    return xyz;
  }
};

// Only the presence of the "supports" key selects the variant, so false, null and 0 all ask for
// support. An array holding the word has no such key, and "[1]" reads the code as an empty query
// does.
TEST_F(PatchesTest, GetVariantsFollowTheSupportsKey) {
  struct Case {
    char const* resource;
    char const* query;
    char const* value;  // null: 400 "supports query is required."
  } const cases[] = {
      {"ColorPatch", R"({"supports":false})", "true"},
      {"ColorPatch", "", nullptr},
      {"ColorPatch", R"({"update":true})", nullptr},
      {"ColorPatch", R"(["supports"])", nullptr},
      {"CenterCrossMarker", R"({"supports":null})", "true"},
      {"CenterCrossMarker", "", nullptr},
      {"FactoryAdjustedColorSettings", R"({"supports":0})", "true"},
      {"FactoryPanelLuminance", R"({"supports":0})", "true"},
      {"RangeExtension", R"({"supports":0})", "true"},
      {"RangeExtension", "", "0"},
      {"RangeExtensionSetting", R"({"supports":0})", "true"},
      {"RangeExtensionSetting", "", "0"},
      {"Limited109Setting", R"({"supports":0})", "true"},
      {"Limited109Setting", "[1]", "1"},
  };
  for (auto const& c : cases) {
    tws_clear_faults();
    Answer a = get(c.resource, c.query);
    if (!c.value) {
      EXPECT_EQ(a.status, 400) << c.resource << " " << c.query;
      EXPECT_EQ(a.text, error("BadRequestError", "supports query is required.")) << c.resource << " " << c.query;
      // The refusal comes before any libmmc call.
      EXPECT_TRUE(sequence().empty()) << c.resource << " " << c.query;
      continue;
    }
    EXPECT_EQ(a.status, 200) << c.resource << " " << c.query << " " << a.text;
    EXPECT_EQ(valueText(a), c.value) << c.resource << " " << c.query;
  }
  // Missing support is an ordinary answer, false, and not an error.
  tws_set_supported(kSerial, kProduct, "ColorPatch", 0);
  EXPECT_EQ(valueText(get("ColorPatch", R"({"supports":1})")), "false");
}

TEST_F(PatchesTest, PatchDataIsReadLeniently) {
  using brioche::bridge::ColorPatchRecord;
  // The expected values follow the record's field order: red, green, blue, coordinate, background,
  // x, y, width, height. In the "bounds" case -1 and 4294967296 both give 0 and 1920.4 gives 1920,
  // while the coordinate 4294967297 wraps to 1. Numeric text and true are converted; other text,
  // null and arrays give 0.
  struct Case {
    char const* data;
    ColorPatchRecord expected;
  } const cases[] = {
      {"{}", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"null", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {R"({"color":{"red":"0.5","green":1,"blue":true}})", {0.5, 1, 1, 0, 0, 0, 0, 0, 0}},
      {R"({"color":{"red":"half","green":null,"blue":[1]}})", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {R"({"color":[0.1,0.2,0.3]})", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {R"({"bounds":{"x":-1,"y":4294967296,"width":1920.4,"height":"1080"}})", {0, 0, 0, 0, 0, 0, 0, 1920, 1080}},
      {R"({"coordinate":4294967297,"background":-2})", {0, 0, 0, 1, -2, 0, 0, 0, 0}},
      {R"({"color":{"red":0.25,"green":0.5,"blue":0.75},"coordinate":1,"background":2,
           "bounds":{"x":10,"y":20,"width":300,"height":200}})",
       {0.25, 0.5, 0.75, 1, 2, 10, 20, 300, 200}},
  };
  for (auto const& c : cases) {
    ColorPatchRecord p = brioche::bridge::ToColorPatch(parse(c.data));
    ColorPatchRecord const& e = c.expected;
    // Exact comparison is right even for the doubles, because the colour is passed on without
    // scaling.
    EXPECT_EQ(p.red, e.red) << c.data;
    EXPECT_EQ(p.green, e.green) << c.data;
    EXPECT_EQ(p.blue, e.blue) << c.data;
    EXPECT_EQ(p.coordinate, e.coordinate) << c.data;
    EXPECT_EQ(p.background, e.background) << c.data;
    EXPECT_EQ(p.x, e.x) << c.data;
    EXPECT_EQ(p.y, e.y) << c.data;
    EXPECT_EQ(p.width, e.width) << c.data;
    EXPECT_EQ(p.height, e.height) << c.data;
  }
}

// Follows a patch from the page's JSON to the light in front of the simulated sensor, which shows
// that the record's fields arrive in the right places.
TEST_F(PatchesTest, ShownPatchIsWhatTheSensorMeasuresUntilHidden) {
  GDDeviceID id = 0;
  uintptr_t individual = 0;
  GDHandle sensor = nullptr;
  // Index 0 is the first connected device. The individual ID returned with it, not the device ID,
  // is what opens the sensor.
  ASSERT_EQ(GDEnumConnectedDevices(0, &id, &individual), 0);
  ASSERT_EQ(GDOpenWithIndividualID(individual, &sensor), 0);
  // Measures afresh at each call, so the result follows whatever the screen shows at that moment.
  auto measure = [&] {
    colour c{};
    EXPECT_EQ(GDMeasureXYZ(sensor, &c), 0);
    return std::array<double, 3>{c.X, c.Y, c.Z};
  };
  tws_show_patch(kSerial, kProduct, 1, 1, 1);  // the picture under the patch

  // Blue is given as text on purpose: it must arrive as 0.2.
  Answer a = put("ColorPatch", R"({"color":{"red":0.8,"green":0.4,"blue":"0.2"},"coordinate":1,
                                   "bounds":{"x":0,"y":0,"width":640,"height":640}})");
  ASSERT_EQ(a.text, kNullAnswer);
  // The call log shows the record only as "ptr", so its contents have to be proved by the
  // measurement below.
  EXPECT_EQ(lastArgs("MmCtrlShowColorPatch"), R"(["71203001","TW2740X","ptr"])");
  std::array<double, 3> const shown = measure(), expected = model(0.8, 0.4, 0.2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[size_t(i)], expected[size_t(i)], 1e-9) << i;
  // Darker than the full white drawn beforehand, so the sensor saw the patch and not the picture
  // under it.
  EXPECT_LT(shown[1], model(1, 1, 1)[1]);

  // A brighter screen shows the same patch brighter: the monitor draws it
  // through its picture settings.
  ASSERT_EQ(put("Brightness", "4095").text, kNullAnswer);
  // The model is computed again here and includes the new brightness, so the same colour now has a
  // higher expected value.
  EXPECT_NEAR(measure()[1], model(0.8, 0.4, 0.2)[1], 1e-9);
  EXPECT_GT(measure()[1], shown[1]);

  // Hiding does not bring back the white picture drawn at the start.
  ASSERT_EQ(del("ColorPatch").text, kNullAnswer);
  EXPECT_NEAR(measure()[1], model(0, 0, 0)[1], 1e-9);  // hidden: the screen shows black
  GDClose(&sensor);
}

// The data is not read, so empty, null, object and array bodies all show the marker.
TEST_F(PatchesTest, CrossMarkerIsShownWhateverTheDataAndHidden) {
  for (char const* data : {"", "null", R"({"x":1})", "[1,2]"}) {
    set("centerCrossMarker", {0}, TWS_MODE_MONITOR);
    // The marker was set back to 0 just before, so the 1 read below comes from this request and
    // not from the previous case.
    EXPECT_EQ(put("CenterCrossMarker", data).text, kNullAnswer) << data;
    EXPECT_EQ(setting("centerCrossMarker", TWS_MODE_MONITOR), std::vector<double>{1}) << data;
  }
  EXPECT_EQ(del("CenterCrossMarker").text, kNullAnswer);
  EXPECT_EQ(setting("centerCrossMarker", TWS_MODE_MONITOR), std::vector<double>{0});

  tws_set_supported(kSerial, kProduct, "CenterCrossMarker", 0);
  // The handler does not ask for support first. The monitor's own refusal comes back as an error
  // carrying the operation text.
  EXPECT_EQ(put("CenterCrossMarker", "").text, mmError("Unsupported.", 0x80000007u, "Show center cross marker."));
}

TEST_F(PatchesTest, FactorySettingsAnswerExactlyTheirThreeMembers) {
  // The matrix is one flat array of nine numbers, not three rows.
  EXPECT_EQ(valueText(get("FactoryAdjustedColorSettings")),
            json(R"({"brightness":904,"gamma":9,"matrix":[0.98,0.02,0.0,0.01,0.98,0.01,0.0,0.02,0.98]})"));

  set("factoryBrightness", {-1}, TWS_MODE_MONITOR);  // the 32 bits read as unsigned
  // Read as 64 bits, because 4294967295 does not fit a signed 32-bit integer.
  EXPECT_EQ(value(get("FactoryAdjustedColorSettings"))["brightness"].toInt64(0), 4294967295LL);

  // This negative status counts as an answer without data: the request succeeds with the handler's
  // starting zeros. The status 0x80000007 further down is reported as an error.
  tws_inject("MmCtrlGetFactoryAdjustedColorSettings", int32_t(0x80000006u), 1);
  EXPECT_EQ(valueText(get("FactoryAdjustedColorSettings")),
            json(R"({"brightness":0,"gamma":0,"matrix":[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0]})"));

  set("factoryColorMatrix", {1, 0, 0}, TWS_MODE_MONITOR);  // not a matrix: the monitor has none
  EXPECT_EQ(get("FactoryAdjustedColorSettings").text,
            mmError("Unsupported.", 0x80000007u, "Get factory adjusted color settings."));
}

// The factory values describe the panel alone, so they must stay the same when picture settings
// change.
TEST_F(PatchesTest, FactoryPanelLuminanceIsTheBarePanels) {
  ASSERT_EQ(put("Brightness", "0").text, kNullAnswer);  // picture settings do not reach it
  pocketjson::Value v = value(get("FactoryPanelLuminance"));
  // Row 1 of the matrix is Y, the luminance, and its three columns are red, green and blue. White
  // has a Y of 1, so each entry is that channel's share of the 420 white, and the three shares add
  // up to it.
  auto const P = *pigment::rgbToXyzMatrix({0.68, 0.32}, {0.265, 0.69}, {0.15, 0.06}, {0.3127, 0.329});
  EXPECT_NEAR(v["white"].toDouble(-1), 420, 1e-9);
  EXPECT_NEAR(v["red"].toDouble(-1), 420 * P[1][0], 1e-9);
  EXPECT_NEAR(v["green"].toDouble(-1), 420 * P[1][1], 1e-9);
  EXPECT_NEAR(v["blue"].toDouble(-1), 420 * P[1][2], 1e-9);
  // No member beyond the four checked above.
  EXPECT_EQ(v.size(), 4u);

  tws_inject("MmCtrlGetFactoryPanelLuminance", int32_t(0x80000006u), 1);
  EXPECT_EQ(valueText(get("FactoryPanelLuminance")), json(R"({"red":0.0,"green":0.0,"blue":0.0,"white":0.0})"));
}

// The profile must describe the screen as it is set now, so the brightness is changed first and
// the expected light is taken from the model afterwards.
TEST_F(PatchesTest, ProfileDataIsTheDisplayModelOfTheScreen) {
  ASSERT_EQ(put("Brightness", "2048").text, kNullAnswer);
  // Drops the brightness request's calls, so that the sequence below holds only what the GET
  // makes.
  tws_clear_faults();
  Answer a = get("ProfileData", R"({"supports":true})");  // no query variant
  ASSERT_EQ(a.status, 200) << a.text;
  // The "supports" key makes no difference here: the data is read, and no support call is made.
  EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlProfGetData"});
  pocketjson::Value v = value(a);

  // Each profile member with the colour that must produce it: full white, black and the three full
  // channels.
  struct Light {
    char const* member;
    double r, g, b;
  } const lights[] = {
      {"white", 1, 1, 1}, {"black", 0, 0, 0}, {"red", 1, 0, 0}, {"green", 0, 1, 0}, {"blue", 0, 0, 1},
  };
  for (auto const& l : lights) {
    std::array<double, 3> const xyz = model(l.r, l.g, l.b);
    // Exactly X, Y and Z, with no further members.
    EXPECT_EQ(v[l.member].size(), 3u) << l.member;
    EXPECT_NEAR(v[l.member]["X"].toDouble(-1), xyz[0], 1e-9) << l.member;
    EXPECT_NEAR(v[l.member]["Y"].toDouble(-1), xyz[1], 1e-9) << l.member;
    EXPECT_NEAR(v[l.member]["Z"].toDouble(-1), xyz[2], 1e-9) << l.member;
  }
  // The luminance is the Y of full white, so it must agree with the "white" member.
  EXPECT_NEAR(v["luminance"].toDouble(-1), model(1, 1, 1)[1], 1e-9);

  // The modes' tone curve is a 2.2 power through a 1024-entry table.
  for (char const* channel : {"red", "green", "blue"}) {
    pocketjson::Value const& curve = v["trc"][channel];
    EXPECT_EQ(curve["type"].toString(""), "lut8bit") << channel;
    ASSERT_EQ(curve["lut"].size(), 256u) << channel;
    EXPECT_NEAR(curve["lut"][0].toDouble(-1), 0, 1e-12) << channel;
    EXPECT_NEAR(curve["lut"][255].toDouble(-1), 1, 1e-12) << channel;
    // Entry 128 stands for the input 128/255, about 0.502, and the power 2.2 gives about 0.2195.
    // The tolerance is wider than at the two ends because this input falls between entries of the
    // mode's table.
    EXPECT_NEAR(curve["lut"][128].toDouble(-1), std::pow(128 / 255.0, 2.2), 1e-4) << channel;
  }

  // Each channel's curve is its own: a steeper green panel response shows in
  // green only.
  monitor().panel.response = {1, 1.5, 1};
  pocketjson::Value const trc = value(get("ProfileData"))["trc"];
  // The panel's response acts on top of the mode's curve, so the exponents multiply: 2.2 times 1.5
  // is 3.3, which gives about 0.103 at entry 128.
  EXPECT_NEAR(trc["green"]["lut"][128].toDouble(-1), std::pow(128 / 255.0, 2.2 * 1.5), 1e-4);
  EXPECT_NEAR(trc["red"]["lut"][128].toDouble(-1), std::pow(128 / 255.0, 2.2), 1e-4);
  EXPECT_NEAR(trc["blue"]["lut"][128].toDouble(-1), std::pow(128 / 255.0, 2.2), 1e-4);

  // The call succeeds but writes nothing, so what follows is the zeroed record the handler started
  // with.
  tws_inject("MmCtrlProfGetData", int32_t(0x80000006u), 1);
  pocketjson::Value empty = value(get("ProfileData"));
  // The default of -1 tells a real 0 from a missing member.
  EXPECT_EQ(empty["luminance"].toDouble(-1), 0);
  EXPECT_EQ(empty["white"].serialize(0), json(R"({"X":0.0,"Y":0.0,"Z":0.0})"));
  // A curve type of 0 has no curve, yet the three channel keys remain. The members come out in
  // name order, not in the order they were assigned.
  EXPECT_EQ(empty["trc"].serialize(0), R"({"blue":null,"green":null,"red":null})");
}

// Calls the conversion directly, because the simulated monitor is seen to give only table curves.
TEST_F(PatchesTest, ToneCurvesAnswerByTheirType) {
  IccProfExtTRC curve{};
  EXPECT_TRUE(brioche::bridge::ToJson(curve).isNull());
  curve.type = 7;
  // A gamma value is not enough: type 7 has no case, so the answer is still null.
  curve.gamma = 2.2;
  EXPECT_TRUE(brioche::bridge::ToJson(curve).isNull());

  curve.type = 1;
  EXPECT_EQ(brioche::bridge::ToJson(curve).serialize(0), json(R"({"type":"gamma","gamma":2.2})"));

  // Clears the whole record before changing the type, because the curve forms share storage and
  // the old gamma would otherwise remain in the table.
  curve = {};
  curve.type = 2;
  for (int i = 0; i < 256; ++i) curve.table[i] = i / 255.0;
  pocketjson::Value table = brioche::bridge::ToJson(curve);
  EXPECT_EQ(table["type"].toString(""), "lut8bit");
  ASSERT_EQ(table["lut"].size(), 256u);
  EXPECT_EQ(table["lut"][255].toDouble(-1), 1.0);
  // 51/255 is 0.2, and the exact match shows that the table is sent without scaling or rounding.
  EXPECT_EQ(table["lut"][51].toDouble(-1), 0.2);

  curve = {};
  curve.type = 3;
  // This number appears as the inner "type", beside the outer text "parametric".
  curve.parametric.function = 4;
  curve.parametric.gamma = 2.4;
  double const params[6] = {0.947867, 0.052133, 0.077399, 0.04045, 0, 0};
  std::copy(params, params + 6, curve.parametric.params);
  // All six parameters are sent, including the trailing zeros.
  EXPECT_EQ(brioche::bridge::ToJson(curve).serialize(0),
            json(R"({"type":"parametric","parametric":{"type":4,"gamma":2.4,
                     "params":[0.947867,0.052133,0.077399,0.04045,0.0,0.0]}})"));
}

// Only a JSON number is accepted: the text "1", true, an empty body, an object and an array are
// all refused. A fraction is rounded first, so 1.6 is sent as 2.
TEST_F(PatchesTest, SignalRangePutTakesTheLow32BitsOfANumber) {
  struct Case {
    char const* resource;
    char const* data;
    char const* function;
    char const* args;     // null: refused before the monitor is asked
    char const* answer;
  } const cases[] = {
      {"RangeExtension", R"("1")", "MmCtrlSetRangeExtension", nullptr, nullptr},
      {"RangeExtension", "true", "MmCtrlSetRangeExtension", nullptr, nullptr},
      {"RangeExtension", "", "MmCtrlSetRangeExtension", nullptr, nullptr},
      {"RangeExtensionSetting", "{}", "MmCtrlSetRangeExtensionSetting", nullptr, nullptr},
      {"Limited109Setting", "[0]", "MmCtrlSetLimited109Setting", nullptr, nullptr},
      {"RangeExtension", "1", "MmCtrlSetRangeExtension", R"(["71203001","TW2740X",1])", kNullAnswer},
      {"RangeExtensionSetting", "1.6", "MmCtrlSetRangeExtensionSetting", R"(["71203001","TW2740X",2])",
       kNullAnswer},
      {"Limited109Setting", "0", "MmCtrlSetLimited109Setting", R"(["71203001","TW2740X",0])", kNullAnswer},
  };
  for (auto const& c : cases) {
    tws_clear_faults();
    Answer a = put(c.resource, c.data);
    if (!c.args) {
      EXPECT_EQ(a.text, error("BadRequestError", "data is not number.")) << c.resource << " " << c.data;
      // A refused value must not reach the monitor at all.
      EXPECT_TRUE(sequence().empty()) << c.resource << " " << c.data;
      continue;
    }
    EXPECT_EQ(a.text, c.answer) << c.resource << " " << c.data;
    EXPECT_EQ(lastArgs(c.function), c.args) << c.resource << " " << c.data;
  }
  // Reads back what the accepted cases above stored, one code for each resource.
  EXPECT_EQ(valueText(get("RangeExtension")), "1");
  EXPECT_EQ(valueText(get("RangeExtensionSetting")), "2");
  EXPECT_EQ(valueText(get("Limited109Setting")), "0");

  // -1 goes as 0xFFFFFFFF; the monitor's range decides.
  Answer a = put("RangeExtension", "-1");
  EXPECT_EQ(lastArgs("MmCtrlSetRangeExtension"), R"(["71203001","TW2740X",4294967295])");
  // The request itself is valid, so the refusal is the monitor's and carries its status and the
  // operation text.
  EXPECT_EQ(a.text, mmError("Out of range.", 0x8000000Au, "Set range extension status."));
  // Still the 1 stored by the earlier case: a refused code changes nothing.
  EXPECT_EQ(setting("rangeExtension"), std::vector<double>{1});
}

// The expected values are the "initial" fields of the three control tables. The fixture stores 1
// for Limited109Setting, so 4294967295 cannot have come from the monitor.
TEST_F(PatchesTest, SignalRangeReadWithoutAnAnswerGivesItsStartingValue) {
  PresetCase const cases[] = {
      {"RangeExtension", "", "MmCtrlGetRangeExtension", "0"},
      {"RangeExtensionSetting", "", "MmCtrlGetRangeExtensionSetting", "0"},
      {"Limited109Setting", "", "MmCtrlGetLimited109Setting", "4294967295"},
  };
  expectPresetValues(cases);
}

// The at-index call needs both an indexed type (3 or 4 for Save, 4 or 5 for Reset) and a numeric
// index. Type 3 with index 2 therefore saves at an index but resets plainly, and an index of 0
// counts as given. Types are rounded and cut to 32 bits: 4.2 becomes 4 and 4294967296 becomes 0. A
// type of -1 stays negative, unlike the signal-range codes.
TEST_F(PatchesTest, SaveAndResetTakeTheAtIndexFormOnlyForTheirIndexedTypes) {
  struct Case {
    char const* resource;
    char const* data;
    char const* function;  // null: 400 "data must have 'type'."
    char const* args;
  } const cases[] = {
      {"Save", R"({"type":3,"index":2})", "MmCtrlSaveAtIndex", R"(["71203001","TW2740X",3,2])"},
      {"Save", R"({"type":4.2,"index":1.6})", "MmCtrlSaveAtIndex", R"(["71203001","TW2740X",4,2])"},
      {"Save", R"({"type":3})", "MmCtrlSave", R"(["71203001","TW2740X",3])"},
      {"Save", R"({"type":3,"index":"2"})", "MmCtrlSave", R"(["71203001","TW2740X",3])"},
      {"Save", R"({"type":1,"index":2})", "MmCtrlSave", R"(["71203001","TW2740X",1])"},
      {"Save", R"({"type":4294967296})", "MmCtrlSave", R"(["71203001","TW2740X",0])"},
      {"Save", R"({"index":2})", nullptr, nullptr},
      {"Save", R"({"type":"1"})", nullptr, nullptr},
      {"Save", "3", nullptr, nullptr},
      {"Save", "", nullptr, nullptr},
      {"Reset", R"({"type":3,"index":2})", "MmCtrlReset", R"(["71203001","TW2740X",3])"},
      {"Reset", R"({"type":5,"index":2})", "MmCtrlResetAtIndex", R"(["71203001","TW2740X",5,2])"},
      {"Reset", R"({"type":4,"index":0})", "MmCtrlResetAtIndex", R"(["71203001","TW2740X",4,0])"},
      {"Reset", R"({"type":4})", "MmCtrlReset", R"(["71203001","TW2740X",4])"},
      {"Reset", R"({"type":-1,"index":1})", "MmCtrlReset", R"(["71203001","TW2740X",-1])"},
      {"Reset", R"([{"type":1}])", nullptr, nullptr},
  };
  for (auto const& c : cases) {
    tws_clear_faults();
    Answer a = put(c.resource, c.data);
    if (!c.function) {
      EXPECT_EQ(a.text, error("BadRequestError", "data must have 'type'.")) << c.resource << " " << c.data;
      // Without a numeric type nothing is sent, even when an index is present.
      EXPECT_TRUE(sequence().empty()) << c.resource << " " << c.data;
      continue;
    }
    EXPECT_EQ(a.text, kNullAnswer) << c.resource << " " << c.data;
    // Exactly one call: the at-index form replaces the plain one and is not an addition to it.
    EXPECT_EQ(sequence(), std::vector<std::string>{c.function}) << c.resource << " " << c.data;
    EXPECT_EQ(lastArgs(c.function), c.args) << c.resource << " " << c.data;
  }
}

// Plain and at-index saves raise the same count.
TEST_F(PatchesTest, SavesAreCountedByTheMonitor) {
  ASSERT_EQ(put("Save", R"({"type":0})").text, kNullAnswer);
  ASSERT_EQ(put("Save", R"({"type":3,"index":1})").text, kNullAnswer);
  EXPECT_EQ(setting("saveCount", TWS_MODE_MONITOR), std::vector<double>{2});
  // The default world has four modes, numbered 0 to 3, so index 4 is the first one past the end.
  // The failed save must leave the count at 2.
  EXPECT_EQ(put("Save", R"({"type":4,"index":4})").text, mmError("No more data.", 0x8000000Bu, "Save at index."));
  EXPECT_EQ(setting("saveCount", TWS_MODE_MONITOR), std::vector<double>{2});
}

TEST_F(PatchesTest, ResetAtIndexRestoresThatModeAsItLeftTheFactory) {
  GDDeviceID id = 0;
  uintptr_t individual = 0;
  GDHandle sensor = nullptr;
  ASSERT_EQ(GDEnumConnectedDevices(0, &id, &individual), 0);
  ASSERT_EQ(GDOpenWithIndividualID(individual, &sensor), 0);
  // Draws full white before each measurement, so that differences come from the settings and not
  // from the picture.
  auto white = [&] {
    tws_show_patch(kSerial, kProduct, 1, 1, 1);
    colour c{};
    EXPECT_EQ(GDMeasureXYZ(sensor, &c), 0);
    return c.Y;
  };
  double const factoryWhite = white();
  ASSERT_EQ(put("Brightness", "100").text, kNullAnswer);
  set("gain", {500, 1000, 1000}, 0);
  set("brightness", {7}, 2);
  // The name is changed as well, because the two at-index reset types differ in whether they
  // restore it.
  monitor().modes[0].name = "Mine";
  // Makes sure the changes really darkened the screen; otherwise the return to factory white below
  // would prove nothing.
  ASSERT_LT(white(), factoryWhite);

  // Type 4 restores the picture settings of mode 0 and leaves its name alone.
  ASSERT_EQ(put("Reset", R"({"type":4,"index":0})").text, kNullAnswer);
  EXPECT_EQ(setting("brightness", 0), std::vector<double>{904});
  EXPECT_EQ(setting("gain", 0), (std::vector<double>{1000, 1000, 1000}));
  EXPECT_NEAR(white(), factoryWhite, 1e-9);
  EXPECT_EQ(setting("brightness", 2), std::vector<double>{7});  // other modes keep theirs
  EXPECT_EQ(monitor().modes[0].name, "Mine");

  // Type 5 brings back the name too.
  ASSERT_EQ(put("Reset", R"({"type":5,"index":0})").text, kNullAnswer);
  EXPECT_EQ(monitor().modes[0].name, "User");

  EXPECT_EQ(put("Reset", R"({"type":4,"index":4})").text, mmError("No more data.", 0x8000000Bu, "Reset at index."));
  // The largest unsigned 32-bit index reaches the monitor unchanged. Were it turned into 0, mode 0
  // would be reset instead of an error being answered.
  EXPECT_EQ(put("Reset", R"({"type":4,"index":4294967295})").text,
            mmError("No more data.", 0x8000000Bu, "Reset at index."));
  GDClose(&sensor);
}

// Type 1 resets only the addressed mode, so mode 2 keeps its brightness of 7. Type 0 resets every
// mode touched here, including the name of mode 1.
TEST_F(PatchesTest, PlainResetRestoresTheWholeMonitorOrTheAddressedMode) {
  set("gain", {500, 1000, 1000}, 0);
  set("brightness", {7}, 2);
  monitor().modes[1].name = "Mine";
  ASSERT_EQ(put("Reset", R"({"type":1})").text, kNullAnswer);  // mode 0 is addressed
  EXPECT_EQ(setting("gain", 0), (std::vector<double>{1000, 1000, 1000}));
  EXPECT_EQ(setting("brightness", 2), std::vector<double>{7});

  set("gain", {500, 1000, 1000}, 0);
  // The gain was changed again just before, since the first reset had already restored it and the
  // check below would pass without this one.
  ASSERT_EQ(put("Reset", R"({"type":0})").text, kNullAnswer);
  EXPECT_EQ(setting("gain", 0), (std::vector<double>{1000, 1000, 1000}));
  // 350 is mode 2's own factory brightness, not the 904 of mode 0.
  EXPECT_EQ(setting("brightness", 2), std::vector<double>{350});
  EXPECT_NE(monitor().modes[1].name, "Mine");
}

// Each row gives resource, method, query, data, the libmmc function that fails and the operation
// text expected in the answer. The data has to pass the handler's own checks, or the request would
// be refused before the failing call. For this reason the signal-range rows send a number, and the
// at-index rows use types 3 and 5 with an index.
TEST_F(PatchesTest, MonitorFailureAnswersMmErrorWithTheOperation) {
  FailureCase const cases[] = {
      {"ColorPatch", "PUT", "", "{}", "MmCtrlShowColorPatch", "Show color patch."},
      {"ColorPatch", "DELETE", "", "", "MmCtrlHideColorPatch", "Hide color patch."},
      {"CenterCrossMarker", "PUT", "", "", "MmCtrlShowCenterCrossMarker", "Show center cross marker."},
      {"CenterCrossMarker", "DELETE", "", "", "MmCtrlHideCenterCrossMarker", "Hide center cross marker."},
      {"FactoryAdjustedColorSettings", "GET", "", "", "MmCtrlGetFactoryAdjustedColorSettings",
       "Get factory adjusted color settings."},
      {"FactoryPanelLuminance", "GET", "", "", "MmCtrlGetFactoryPanelLuminance", "Get factory panel luminance."},
      {"ProfileData", "GET", "", "", "MmCtrlProfGetData", "Get profile data."},
      {"RangeExtension", "GET", "", "", "MmCtrlGetRangeExtension", "Get range extension status."},
      {"RangeExtension", "PUT", "", "1", "MmCtrlSetRangeExtension", "Set range extension status."},
      {"RangeExtensionSetting", "GET", "", "", "MmCtrlGetRangeExtensionSetting", "Get range extension setting."},
      {"RangeExtensionSetting", "PUT", "", "1", "MmCtrlSetRangeExtensionSetting", "Set range extension setting."},
      {"Limited109Setting", "GET", "", "", "MmCtrlGetLimited109Setting", "Get limited 109% setting."},
      {"Limited109Setting", "PUT", "", "1", "MmCtrlSetLimited109Setting", "Set limited 109% setting."},
      {"Save", "PUT", "", R"({"type":0})", "MmCtrlSave", "Save."},
      {"Save", "PUT", "", R"({"type":3,"index":0})", "MmCtrlSaveAtIndex", "Save at index."},
      {"Reset", "PUT", "", R"({"type":0})", "MmCtrlReset", "Reset."},
      {"Reset", "PUT", "", R"({"type":5,"index":0})", "MmCtrlResetAtIndex", "Reset at index."},
  };
  expectMmFailures(cases);
}

// Covers methods that a resource does not override. The wording differs from that of Monitors,
// which says "method is not allowed".
TEST_F(PatchesTest, OtherMethodsAreRefusedAfterTheMonitorCheck) {
  MethodCase const cases[] = {
      {"ColorPatch", "POST", "POST is not allowed."},
      {"FactoryPanelLuminance", "PUT", "PUT is not allowed."},
      {"ProfileData", "DELETE", "DELETE is not allowed."},
      {"RangeExtensionSetting", "DELETE", "DELETE is not allowed."},
      {"Save", "GET", "GET is not allowed."},
      {"Reset", "POST", "POST is not allowed."},
  };
  expectMethodsRefused(cases, "");
  // The method is refused for this resource too, but the serial matches no monitor. The 500 shows
  // that the monitor is looked up before the method is judged.
  EXPECT_EQ(shell.call("Save", "GET", R"({"product":"TW2740X","serial":"1"})").status, 500);
}

}  // namespace
