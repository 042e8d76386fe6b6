// LUT, colour matrix and monochrome resources: through the shell on the
// default world (front tables of depths 8, 10, 12; three identity matrices,
// number 1 in use), and as objects over a libmmc without front tables.
#include <gtest/gtest.h>

#include <cmath>

#include "luts.h"
#include "picture_test.h"

namespace {

using namespace pepper_test;

// Builds a JSON array as text. With the default step of 0 the entries are equal, so numbers(256,
// 5) is 256 fives and numbers(1024) is 1024 zeros.
std::string numbers(size_t count, double first = 0, double step = 0) {
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(first + step * double(i));
  return text + "]";
}

// The same sequence as numbers() but as doubles, for seeding settings and for expected values.
// ramp(3, 1000, 1) is 1000, 1001, 1002.
std::vector<double> ramp(size_t count, double first, double step) {
  std::vector<double> v(count);
  for (size_t i = 0; i < count; ++i) v[i] = first + step * double(i);
  return v;
}

// A setting longer than the shared helper copies.
std::vector<double> longSetting(char const* key) {
  // Room for 4096 values, well above the 768 of the three LUTA tables. A failed read returns an
  // empty vector, which then fails the caller's comparison.
  std::vector<double> values(4096);
  uint32_t count = 0;
  if (tws_get_setting(kSerial, kProduct, key, TWS_MODE_SELECTED, values.data(), 4096, &count) != 0) return {};
  // The reported count is capped at the buffer size, so resize cannot add zeros that were not
  // read.
  values.resize(std::min<uint32_t>(count, 4096));
  return values;
}

// Seeds the simulated monitor with values that reveal their own position, so a swapped channel or
// a shifted index shows up in a comparison.
class LutTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // The setting is one flat list: red 0 to 255, then green 1000 to 1255, then blue 2000 to 2255.
    // Index 767 is therefore the last blue entry.
    std::vector<double> a = ramp(256, 0, 1);
    for (double x : ramp(256, 1000, 1)) a.push_back(x);
    for (double x : ramp(256, 2000, 1)) a.push_back(x);
    set("lutA", a);
    set("lut3dGridLevels", {0, 65535});
    set("lut3d", ramp(24, 0, 1));
    set("lut3dSelection", {1});
    set("lut3dSelectionCount", {4});
    set("lut3dEnable", {1});
    set("monoModelLUTSelect", {3});
    set("monochromeConversion", {1});
    // The 3D table has two levels per axis, so 2 x 2 x 2 points of three values make the 24
    // numbers seeded above. Point 7 holds 21, 22, 23.
    tws_set_supported(kSerial, kProduct, "3DLUT", 1);
    // Comes last so that each test starts with an empty call record, which the checks on
    // sequence() and call counts rely on.
    tws_clear_faults();
  }
  static size_t size(Answer const& a) { return value(a).size(); }
};

// The older libmmc, and the resources as objects, so the swap reaches them.
class OlderLutTest : public LutTest {
 protected:
  // An empty query stands for no keys at all, so the handler uses its defaults: depth 8 and the
  // three channels.
  BridgeResult get(char const* query) { return execute(lut, "GET", query); }
  BridgeResult put(char const* data) { return execute(lut, "PUT", "", data); }
  // Declared before lut, so it is set up first and torn down last.
  LibmmcSwap variant{TW_PEPPER_NOFRONTLUT_DIR};
  brioche::bridge::LUT1D lut{"1DLUT"};
};

// Covers the 8-bit and 10-bit read paths. With no colour, depth 8 takes three library calls, one
// per channel.
TEST_F(OlderLutTest, ReadingsGoByDepthAndColour) {
  BridgeResult r = get("");
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlGetLUT", "MmCtrlGetLUT", "MmCtrlGetLUT"}));
  ASSERT_EQ(r.statusCode, 200);
  for (char const* c : {"red", "green", "blue"}) EXPECT_EQ(r.value[c].size(), 256u) << c;
  EXPECT_DOUBLE_EQ(r.value["green"][255].toDouble(0), 1.0);

  struct Case {
    char const* query;
    // Exactly one of the two lengths is non-zero in each row, and that tells the loop which answer
    // shape to expect.
    size_t length;  // of the bare array; 0: the object of three
    size_t channelLength;
  } const cases[] = {
      {R"({"color":"red","eep":true})", 256, 0},
      {R"({"color":"Red"})", 0, 256},
      {R"({"depth":10,"color":"g"})", 1024, 0},
      {R"({"depth":10})", 0, 1024},
  };
  // "Red" with a capital is not a known colour, so its row expects the object of three and not a
  // bare array.
  for (auto const& c : cases) {
    BridgeResult a = get(c.query);
    ASSERT_EQ(a.statusCode, 200) << c.query;
    if (c.length) {
      EXPECT_EQ(a.value.size(), c.length) << c.query;
    } else {
      EXPECT_EQ(a.value["blue"].size(), c.channelLength) << c.query;
    }
  }
  get(R"({"color":"b","eep":1})");
  // Blue is kind 3, and the numeric eep of 1 converts to true and is passed on as 1.
  EXPECT_EQ(lastArgs("MmCtrlGetLUT"), R"(["71203001","TW2740X",3,"ptr",1])");
  get(R"({"depth":10,"color":"g"})");
  // At depth 10 green is chosen by position: its pointer is set and its neighbours are null.
  EXPECT_EQ(lastArgs("MmCtrlGetLUT10bit"), R"(["71203001","TW2740X",null,"ptr",null])");
}

// Depth 12 is neither 8 nor 10, so reading it is refused, while asking whether it is supported
// gives a plain false.
TEST_F(OlderLutTest, OtherDepthsAreRefusedAndFrontOnlyQuestionsAre404) {
  BridgeResult r = get(R"({"depth":12})");
  EXPECT_EQ(r.statusCode, 400);
  EXPECT_EQ(r.error.message, "Invalid bit depth.");
  r = get(R"({"depth":12,"supports":true})");
  EXPECT_EQ(r.statusCode, 200);
  // The fallback handed to toBool is the opposite of the expected value, here and in the two
  // checks below, so falling back to it would fail the test.
  EXPECT_EQ(r.value.toBool(true), false);
  EXPECT_EQ(get(R"({"supports":1})").value.toBool(false), true);
  EXPECT_EQ(get(R"({"supports":1,"depth":10})").value.toBool(false), true);
  r = get(R"({"maxRawValue":true})");
  EXPECT_EQ(r.statusCode, 404);
  EXPECT_EQ(r.error.name, "FunctionNotFoundError");
  // Red is a valid array here, so the refusal can come from the depth alone, and the empty setter
  // list shows it came before any write.
  r = put(R"({"depth":9,"red":[1]})");
  EXPECT_EQ(r.statusCode, 400);
  EXPECT_EQ(r.error.message, "Invalid bit depth.");
  EXPECT_TRUE(setters().empty());
}

// Ten values are given for a table of 256. Entry 9 is the last one given, entry 255 shows the zero
// fill, and green's last entry is still 1 because green was not in the body.
TEST_F(OlderLutTest, EightBitPutWritesOnlyTheGivenChannels) {
  EXPECT_EQ(put(R"({"red":[1,0.5,0.25,0,0,0,0,0,0,0.125]})").statusCode, 200);
  EXPECT_EQ(setters(), std::vector<std::string>{"MmCtrlSetLUT"});
  pocketjson::Value red = get(R"({"color":"red"})").value;
  EXPECT_DOUBLE_EQ(red[0].toDouble(-1), 1);
  EXPECT_DOUBLE_EQ(red[9].toDouble(-1), 0.125);
  EXPECT_DOUBLE_EQ(red[255].toDouble(-1), 0);
  EXPECT_DOUBLE_EQ(get(R"({"color":"green"})").value[255].toDouble(-1), 1);

  // Empties the call record first, so that the next check proves a body without channels reaches
  // no library function.
  tws_clear_faults();
  EXPECT_EQ(put(R"({"depth":8})").statusCode, 200);
  EXPECT_TRUE(sequence().empty());
  EXPECT_EQ(put("[1]").error.message, "data must be object.");

  // A failing channel stops the request; earlier channels stay written.
  tws_clear_faults();
  tws_inject("MmCtrlSetLUT", int32_t(0x80000000u), -1);
  BridgeResult r = put(R"({"red":[0],"green":[0],"blue":[0]})");
  EXPECT_EQ(r.statusCode, 500);
  // Red fails on the first call, so a count of 1 shows that green and blue were not tried.
  EXPECT_EQ(tws_call_count("MmCtrlSetLUT"), 1u);
}

// The table length follows the depth: 4096 entries for 12 and 1024 for 10. Depth 9 is under the
// cap but is not reported by the monitor, so its support answer is false.
TEST_F(LutTest, FrontTablesServeAnyReportedDepth) {
  EXPECT_EQ(size(get("LUT1D", R"({"depth":12,"color":"blue"})")), 4096u);
  EXPECT_EQ(value(get("LUT1D", R"({"depth":10})"))["red"].size(), 1024u);
  EXPECT_EQ(valueText(get("LUT1D", R"({"depth":10,"supports":1})")), "true");
  EXPECT_EQ(valueText(get("LUT1D", R"({"depth":9,"supports":1})")), "false");
  EXPECT_EQ(valueText(get("LUT1D", R"({"depth":10,"maxRawValue":1})")), "65535");
  get("LUT1D", R"({"depth":12,"color":"blue"})");
  // Blue alone gives two nulls and one pointer. The last argument is the entry count, 2^12.
  EXPECT_EQ(lastArgs("MmCtrlGetFrontLUT"), R"(["71203001","TW2740X",12,null,null,"ptr",4096])");
}

TEST_F(LutTest, FrontTableDepthIsBoundedByWhatTheMonitorReports) {
  // 2^40 doubles per channel would be asked for without the bound.
  for (char const* depth : {"9", "40", "-1", "4294967295"}) {
    tws_clear_faults();
    std::string const query = std::string(R"({"depth":)") + depth + "}";
    EXPECT_EQ(get("LUT1D", query.c_str()).text, error("BadRequestError", "Invalid bit depth.")) << depth;
    // The body carries a red array, so a write would follow if the depth were let through.
    std::string const data = std::string(R"({"red":[1],"depth":)") + depth + "}";
    EXPECT_EQ(put("LUT1D", data.c_str()).text, error("BadRequestError", "Invalid bit depth.")) << depth;
    EXPECT_EQ(tws_call_count("MmCtrlGetFrontLUT") + tws_call_count("MmCtrlSetFrontLUT"), 0u) << depth;
  }
}

// Checks the effect of a write through the simulated light output, not just through the stored
// numbers. The second half builds on the first, since red's table stays zeroed.
TEST_F(LutTest, WrittenTablesAndMatricesChangeWhatTheSensorMeasures) {
  double black[3], red[3], white[3], after[3];
  tws_model_xyz(kSerial, kProduct, 0, 0, 0, black);
  tws_model_xyz(kSerial, kProduct, 1, 0, 0, red);
  tws_model_xyz(kSerial, kProduct, 1, 1, 1, white);
  // Red must be clearly brighter than black at the start. Otherwise the comparison with black
  // further down would hold even if the write did nothing.
  ASSERT_GT(red[1], black[1] + 1);

  // Red's table all zero: a full red patch shows as black.
  std::string const data = R"({"depth":10,"red":)" + numbers(1024) + "}";
  EXPECT_EQ(put("LUT1D", data.c_str()).text, kNullAnswer);
  tws_model_xyz(kSerial, kProduct, 1, 0, 0, after);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[i], black[i], 1e-9) << i;

  // Half the identity as the matrix in use halves the light above black.
  tws_model_xyz(kSerial, kProduct, 0, 1, 1, white);
  EXPECT_EQ(shell.call("ColorMatrix", "PUT", kParams, R"({"index":1})", "[0.5,0,0,0,0.5,0,0,0,0.5]").text,
            kNullAnswer);
  tws_model_xyz(kSerial, kProduct, 0, 1, 1, after);
  // Black is subtracted on both sides because the matrix scales just the light above it. A plain
  // comparison of the two readings would not give one half.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[i] - black[i], 0.5 * (white[i] - black[i]), 1e-6) << i;
}

// Covers reading by colour, then a partial write, a full write and refused bodies.
TEST_F(LutTest, LutAReadsChannelsAndKeepsWhatAPutDoesNotGive) {
  Answer green = get("LUTA", R"({"color":"green"})");
  EXPECT_EQ(size(green), 256u);
  EXPECT_EQ(value(green)[0].toDouble(0), 1000);
  // "white" names no single channel, so the answer is the object of three. Blue starts at 2000,
  // which makes its entry 1 equal to 2001.
  EXPECT_EQ(value(get("LUTA", R"({"color":"white"})"))["blue"][1].toDouble(0), 2001);

  tws_clear_faults();
  // Blue is given as the number 5, not an array, so it counts as missing and must keep its old
  // values just as green does.
  std::string const red = R"({"red":)" + numbers(256, 5) + R"(,"blue":5})";
  EXPECT_EQ(put("LUTA", red.c_str()).text, kNullAnswer);
  // A partial body needs the read before the write, and the order is part of the check.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlGetLUTAData", "MmCtrlSetLUTAData"}));
  std::vector<double> want = ramp(256, 5, 0);
  for (double x : ramp(256, 1000, 1)) want.push_back(x);
  for (double x : ramp(256, 2000, 1)) want.push_back(x);
  EXPECT_EQ(longSetting("lutA"), want);

  tws_clear_faults();
  // With three arrays there is no read. Blue has 300 values, of which the first 256 are used, so
  // the last stored entry is still 7.
  std::string const all = R"({"red":)" + numbers(256) + R"(,"green":)" + numbers(256) + R"(,"blue":)" +
                          numbers(300, 7) + "}";
  EXPECT_EQ(put("LUTA", all.c_str()).text, kNullAnswer);
  EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlSetLUTAData"});
  EXPECT_EQ(longSetting("lutA")[767], 7);

  // The first body is one number short. The second is short as well as holding a text, and both
  // are refused before the setter is called.
  for (std::string bad : {R"({"red":)" + numbers(255) + "}", std::string(R"({"green":[1,"2"]})")}) {
    tws_clear_faults();
    EXPECT_EQ(put("LUTA", bad.c_str()).text, error("BadRequestError", "each data must have 256 numbers."));
    EXPECT_TRUE(setters().empty());
  }
}

// Rows with two keys pin down which one wins: supports over count, and grid over selection. The
// null selection shows that the presence of a key is enough.
TEST_F(LutTest, LUT3DVariants) {
  struct Case {
    char const* query;
    char const* value;
  } const cases[] = {
      {R"({"supports":1,"count":1})", "true"},
      {R"({"count":true})", "4"},
      {R"({"grid":1,"selection":1})", R"({"count":2,"levels":[0,65535]})"},
      {R"({"selection":null})", "1"},
  };
  for (auto const& c : cases) EXPECT_EQ(valueText(get("LUT3D", c.query)), json(c.value)) << c.query;
  pocketjson::Value table = value(get("LUT3D"));
  // Two levels per axis give eight points, each an array of three.
  ASSERT_EQ(table.size(), 8u);
  EXPECT_EQ(table[7].serialize(0), "[21,22,23]");

  // The count is an answer, never a status.
  tws_inject("MmCtrlGet3DLUTSelectionCount", 0, 1);
  // A returned 0 must come back as the number 0 and not as an error.
  EXPECT_EQ(valueText(get("LUT3D", R"({"count":1})")), "0");
  // With a grid count of 0 and this code from the table read, the answer is still null.
  tws_inject("MmCtrlGet3DLUTGridCount", 0, 1);
  tws_inject("MmCtrlGet3DLUTDirect", int32_t(0x80000006u), 1);
  EXPECT_EQ(get("LUT3D").text, kNullAnswer);
}

// Covers the three body forms and the order they are tried in.
TEST_F(LutTest, LUT3DPutForms) {
  EXPECT_EQ(put("LUT3D", R"({"selection":2,"enable":false})").text, kNullAnswer);
  EXPECT_EQ(setting("lut3dSelection"), std::vector<double>{2});
  // The first body also carried enable false, yet the switch is still 1, because the selection
  // ends the request.
  EXPECT_EQ(setting("lut3dEnable"), std::vector<double>{1});
  EXPECT_EQ(put("LUT3D", R"({"enable":false})").text, kNullAnswer);
  EXPECT_EQ(setting("lut3dEnable"), std::vector<double>{0});

  // The first point tests the conversion to 16 bits: 70000 is out of range and becomes 0, 2.6
  // rounds to 3, and the fourth number is dropped.
  std::string table = "[[70000,1,2.6,9]";
  for (int i = 1; i < 9; ++i) table += ",[3,4,5]";  // one beyond 2 x 2 x 2
  EXPECT_EQ(put("LUT3D", (table + "]").c_str()).text, kNullAnswer);
  // Nine points were sent, but the library is told the monitor's own grid of 2.
  EXPECT_EQ(lastArgs("MmCtrlSet3DLUTDirect"), R"(["71203001","TW2740X","ptr",2])");
  // Three values for the first point and seven times 3, 4, 5 make the 24 stored numbers, so the
  // ninth point leaves no trace.
  std::vector<double> want{0, 1, 3};
  for (int i = 1; i < 8; ++i) want.insert(want.end(), {3, 4, 5});
  EXPECT_EQ(setting("lut3d"), want);

  // Each body passes the earlier checks and fails at the next one. In the last row eight good
  // points are followed by a 7, so even an element beyond the grid is checked.
  struct Case {
    char const* data;
    char const* message;
  } const cases[] = {
      {"", "data is empty."},
      {R"({"enable":0})", "data must be array."},
      {"[[1,2,3],[1,2,3]]", "data must have object array."},
      {"[[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2]]", "Each value must be 3 number array."},
      {"[[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3],7]", "Each value must be array."},
  };
  for (auto const& c : cases) {
    tws_clear_faults();
    EXPECT_EQ(put("LUT3D", c.data).text, error("BadRequestError", c.message)) << c.data;
    EXPECT_TRUE(setters().empty()) << c.data;
  }
}

TEST_F(LutTest, ColorMatrixNeedsAnIndexAndNineNumbers) {
  // A matrix write needs both a query and a body, so it calls the shell directly with the two of
  // them.
  auto matrixPut = [&](char const* query, char const* data) {
    return shell.call("ColorMatrix", "PUT", kParams, query, data).text;
  };
  EXPECT_EQ(get("ColorMatrix", "{}").text, error("BadRequestError", "Query requires index."));
  // Both keys are given, and count is answered first.
  EXPECT_EQ(valueText(get("ColorMatrix", R"({"count":1,"index":1})")), "3");
  EXPECT_EQ(matrixPut(R"({"index":2})", "[1,2,3,4,5,6,7,8,9,10]"), kNullAnswer);
  // The index 2.4 converts to 2, so this reads back the matrix just written, and the tenth number
  // sent has been ignored.
  EXPECT_EQ(valueText(get("ColorMatrix", R"({"index":2.4})")), json("[1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0]"));

  // The first three rows have a valid index, so the body is at fault. The last has a good body and
  // no index.
  struct Case {
    char const* query;
    char const* data;
    char const* message;
  } const cases[] = {
      {R"({"index":0})", "[1,2,3,4,5,6,7,8]", "data must have 9 numbers."},
      {R"({"index":0})", R"([1,2,3,4,5,6,7,8,"9"])", "data must have 9 numbers."},
      {R"({"index":0})", "{}", "data must be array."},
      {"", "[1,2,3,4,5,6,7,8,9]", "Query requires index."},
  };
  for (auto const& c : cases) {
    tws_clear_faults();
    EXPECT_EQ(matrixPut(c.query, c.data), error("BadRequestError", c.message)) << c.data;
    EXPECT_TRUE(setters().empty()) << c.data;
  }
}

TEST_F(LutTest, MonochromeSettings) {
  EXPECT_EQ(valueText(get("MonoModelLUTSelect")), "3");
  EXPECT_EQ(valueText(get("MonochromeConversion")), "true");
  EXPECT_EQ(put("MonoModelLUTSelect", "-1").text, kNullAnswer);
  // The value is passed as an unsigned 32-bit number, so -1 arrives as 4294967295.
  EXPECT_EQ(lastArgs("MmCtrlSetMonoModelLUTSelect"), R"(["71203001","TW2740X",4294967295])");
  struct Case {
    char const* data;
    double on;
  } const cases[] = {{R"("true")", 1}, {"{}", 0}, {"2", 1}, {R"("yes")", 0}};
  // Non-boolean bodies are converted: the text "true" and the number 2 switch it on, while an
  // empty object and the text "yes" switch it off.
  for (auto const& c : cases) {
    EXPECT_EQ(put("MonochromeConversion", c.data).text, kNullAnswer) << c.data;
    EXPECT_EQ(setting("monochromeConversion"), std::vector<double>{c.on}) << c.data;
  }
  tws_clear_faults();
  // An empty body reads as null and is refused, unlike the empty object above, which counts as
  // off.
  EXPECT_EQ(put("MonochromeConversion", "").text, error("BadRequestError", "data is empty."));
  EXPECT_EQ(put("MonoModelLUTSelect", "true").text, error("BadRequestError", "data must be number."));
  EXPECT_TRUE(setters().empty());
}

// Each row names the request, the library function that is made to fail and the operation text the
// answer must carry. The bodies are valid, so the request gets as far as that function. An empty
// LUTA object forces the read as well as the write, which is why it has two rows.
TEST_F(LutTest, MonitorFailureAnswersMmErrorWithTheOperation) {
  FailureCase const cases[] = {
      {"LUT1D", "GET", "", "", "MmCtrlGetFrontLUT", "Get front LUT."},
      {"LUT1D", "GET", R"({"maxRawValue":1})", "", "MmCtrlGetFrontLUTMaxRawValue", "Get front lut max raw value."},
      {"LUT1D", "PUT", "", R"({"red":[1]})", "MmCtrlSetFrontLUT", "Set front LUT."},
      {"LUTA", "GET", "", "", "MmCtrlGetLUTAData", "Get LUT(A)."},
      {"LUTA", "PUT", "", "{}", "MmCtrlGetLUTAData", "Get LUT(A)."},
      {"LUTA", "PUT", "", "{}", "MmCtrlSetLUTAData", "Set LUT(A)."},
      {"LUT3D", "GET", R"({"grid":1})", "", "MmCtrlGet3DLUTGridLevels", "Get 3D LUT grid levels."},
      {"LUT3D", "GET", R"({"selection":1})", "", "MmCtrlGet3DLUTSelection", "Get 3D LUT selection."},
      {"LUT3D", "GET", "", "", "MmCtrlGet3DLUTDirect", "Get 3D LUT."},
      {"LUT3D", "PUT", "", R"({"selection":1})", "MmCtrlSet3DLUTSelection", "Set 3D LUT selection."},
      {"LUT3D", "PUT", "", R"({"enable":true})", "MmCtrlEnable3DLUT", "Set 3D LUT enabled."},
      {"LUT3D", "PUT", "", "[[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]]",
       "MmCtrlSet3DLUTDirect", "Set 3D LUT."},
      {"ColorMatrix", "GET", R"({"count":1})", "", "MmCtrlGetColorMatrixCount", "Get matrix count."},
      {"ColorMatrix", "GET", R"({"index":1})", "", "MmCtrlGetColorMatrix", "Get matrix."},
      {"ColorMatrix", "PUT", R"({"index":1})", "[1,0,0,0,1,0,0,0,1]", "MmCtrlSetColorMatrix", "Set color matrix."},
      {"MonoModelLUTSelect", "GET", "", "", "MmCtrlGetMonoModelLUTSelect", "Get mono model LUT select."},
      {"MonoModelLUTSelect", "PUT", "", "1", "MmCtrlSetMonoModelLUTSelect", "Set mono model LUT select."},
      {"MonochromeConversion", "GET", "", "", "MmCtrlGetMonochromeConversion", "Get MonochromeConversion."},
      {"MonochromeConversion", "PUT", "", "true", "MmCtrlSetMonochromeConversion", "Set MonochromeConversion."},
  };
  expectMmFailures(cases);
}

}  // namespace
