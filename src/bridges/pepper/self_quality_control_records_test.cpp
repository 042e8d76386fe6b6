// SelfQC targets, schedules, results and LEA records through the shell over
// the default world. Records the monitor receives are checked byte by byte at
// their offsets; records it answers are stored with a distinct value in each
// field and checked against the JSON member it becomes.
#include <gtest/gtest.h>
#include <libmmc_selfqc.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "picture_test.h"
#include "self_quality_control.h"

namespace {

using namespace pepper_test;

// Stores the raw bytes of a record, padding included, so Record must be a type that may be copied
// with memcpy. An array also works: it binds by reference and sizeof covers all its elements,
// which is how the patch lists are stored.
template <class Record>
void storeRecord(char const* name, Record const& r) {
  std::vector<uint8_t> bytes(sizeof r);
  std::memcpy(bytes.data(), &r, sizeof r);
  store(name, bytes);
}

// Gives the five members values an eighth apart, so a swapped pair shows. Eighths are exact in
// binary, so no rounding gets in the way of the comparison: base 17 gives 17, 17.125, 17.25,
// 17.375 and 17.5.
void setColour(colour& c, double base) {
  c.X = base, c.Y = base + 0.125, c.Z = base + 0.25, c.x = base + 0.375, c.y = base + 0.5;
}

// The JSON text of a colour filled by setColour() with the same base. std::to_string writes six
// decimals, such as 1.125000, so the text has to pass through json() before it is compared with an
// answer.
std::string xyzxy(double base) {
  return "{\"X\":" + std::to_string(base) + ",\"Y\":" + std::to_string(base + 0.125) +
         ",\"Z\":" + std::to_string(base + 0.25) + ",\"x\":" + std::to_string(base + 0.375) +
         ",\"y\":" + std::to_string(base + 0.5) + "}";
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SelfQCRecordsTest : public PictureTest {};

// --- Targets -----------------------------------------------------------------------

TEST_F(SelfQCRecordsTest, CalibrationTargetIsWrittenWholeAtItsOffsets) {
  // LambEnable is given as the text "true" while the other flags are JSON booleans, so both forms
  // are covered. The lut has three entries where the record holds 256.
  char const* const data =
      R"({"accuracy":3,"Lmax":120.5,"LminEnable":true,"Lmin":0.25,"colorTemperature":6500,)"
      R"("whitePoint":{"x":0.3127,"y":0.329},"displayFunction":2,"exp":22,"userFileName":"curve",)"
      R"("LambEnable":"true","Lamb":0.75,"ambient":40,"ambientSensor":{"name":"amb","serial":"S1"},)"
      R"("lut":[0.5,1.5,2.5],"gamut":4,"gamutClipping":true,"colorScaleCheck":{"enable":true}})";
  // One PUT fills three records: the target, the gamut and the colour scale check flag, each of
  // which is read back below.
  ASSERT_EQ(put("SelfQCCalibrationTarget", data).text, kNullAnswer);
  std::vector<uint8_t> const b = record("selfQCCalTarget");
  // The lut ends the record: it starts at 272 and takes 256 doubles, and 272 + 256 * 8 = 2320.
  ASSERT_EQ(b.size(), 2320u);
  EXPECT_EQ(at<uint32_t>(b, 0), 3u);
  EXPECT_EQ(at<double>(b, 8), 120.5);
  // Flags take four bytes. The double after this one has to start on a multiple of eight, hence 24
  // and not 20.
  EXPECT_EQ(at<int32_t>(b, 16), 1);
  EXPECT_EQ(at<double>(b, 24), 0.25);
  EXPECT_EQ(at<uint32_t>(b, 32), 6500u);
  EXPECT_EQ(at<double>(b, 120), 0.3127);
  EXPECT_EQ(at<double>(b, 128), 0.329);
  // The PUT fills the white point at 120 and 128; the 80 bytes from 40 up to 120 must stay zero.
  EXPECT_TRUE(zero(b, 40, 80));
  EXPECT_EQ(at<uint32_t>(b, 184), 2u);
  EXPECT_EQ(at<uint32_t>(b, 188), 22u);
  // Read as a C string, so this also needs the NUL after the text. The field is 17 bytes long, 192
  // to 208, and the next flag follows at the next multiple of four, 212.
  EXPECT_EQ(std::string(reinterpret_cast<char const*>(&b[192])), "curve");
  EXPECT_EQ(at<int32_t>(b, 212), 1);
  EXPECT_EQ(at<double>(b, 216), 0.75);
  EXPECT_EQ(at<double>(b, 224), 40.0);
  EXPECT_EQ(std::string(reinterpret_cast<char const*>(&b[232])), "amb");
  // The two sensor texts lie 17 bytes apart with no padding between them: 232 + 17 = 249.
  EXPECT_EQ(std::string(reinterpret_cast<char const*>(&b[249])), "S1");
  EXPECT_EQ(at<double>(b, 272), 0.5);
  // Entry 2 of the lut: 272 + 2 * 8 = 288.
  EXPECT_EQ(at<double>(b, 288), 2.5);
  // Three entries end at 272 + 3 * 8 = 296, and the 253 that were not given are zero.
  EXPECT_TRUE(zero(b, 296, 2320 - 296));
  std::vector<uint8_t> const gamut = record("selfQCCalTargetGamut");
  ASSERT_EQ(gamut.size(), 728u);
  EXPECT_EQ(at<uint32_t>(gamut, 0), 4u);
  EXPECT_EQ(at<int32_t>(gamut, 4), 1);
  // The 720 bytes after the two settings are left zero by the PUT: 4 + 4 + 720 = 728.
  EXPECT_TRUE(zero(gamut, 8, 720));
  // The flag is a 32-bit 1 with the low byte first.
  EXPECT_EQ(record("selfQCCalTargetExecuteCSC"), (std::vector<uint8_t>{1, 0, 0, 0}));

  // What was written reads back as the page wrote it.
  pocketjson::Value answer = value(get("SelfQCCalibrationTarget"));
  // The answer has the full length of the record, not the three entries that were put.
  EXPECT_EQ(answer["lut"].size(), 256u);
  // The flag went in as text and comes back as a JSON boolean.
  EXPECT_EQ(answer["LambEnable"], pocketjson::Value(true));
  EXPECT_EQ(answer["colorScaleCheck"], parse(R"({"enable":true})"));
  EXPECT_EQ(answer["ambientSensor"], parse(R"({"name":"amb","serial":"S1"})"));
  EXPECT_EQ(answer["gamut"], parse("4"));
  // Puts the whole answer back and expects the same bytes. This holds only while GET and PUT agree
  // on each member's name and form, so a change to one side alone shows up here.
  ASSERT_EQ(put("SelfQCCalibrationTarget", answer.serialize(0).c_str()).text, kNullAnswer);
  EXPECT_EQ(record("selfQCCalTarget"), b);
}

TEST_F(SelfQCRecordsTest, CalibrationTargetDefaultsAndConversions) {
  // Clearing also empties the list of recorded calls. setters() and sequence() depend on that, as
  // they report the calls made since.
  tws_clear_faults();
  ASSERT_EQ(put("SelfQCCalibrationTarget", "{}").text, kNullAnswer);
  std::vector<uint8_t> b = record("selfQCCalTarget");
  // A missing accuracy or displayFunction becomes all bits set, not zero, so "not given" differs
  // from a given 0.
  EXPECT_EQ(at<uint32_t>(b, 0), 0xFFFFFFFFu);
  EXPECT_EQ(at<uint32_t>(b, 184), 0xFFFFFFFFu);
  // Together with the next line this covers the rest of the record: 4 + 180 = 184 is
  // displayFunction, and 188 comes right after it.
  EXPECT_TRUE(zero(b, 4, 180));
  EXPECT_TRUE(zero(b, 188, 2320 - 188));
  // Data that names neither a gamut member nor the colour scale check leaves those two settings
  // alone.
  EXPECT_EQ(setters(), std::vector<std::string>{"MmCtrlSetSelfQCCalTarget"});

  // One member is put at a time and the 32 bits at its offset are checked. Hex text counts as a
  // number, so "0x10" gives 16, while "12ab" falls back to the default. 2.5 rounds to 3, and
  // 4294967297, which is 2^32 + 1, wraps to 1. For a flag the text "TRUE" is false, but any of the
  // numbers 0.5 and 2 is true.
  struct Case {
    char const* data;
    size_t offset;
    uint32_t value;
  } const numbers[] = {
      {R"({"accuracy":"0x10"})", 0, 16},       {R"({"accuracy":"12ab"})", 0, 0xFFFFFFFFu},
      {R"({"accuracy":2.5})", 0, 3},           {R"({"accuracy":4294967297})", 0, 1},
      {R"({"LminEnable":"TRUE"})", 16, 0},     {R"({"LminEnable":0.5})", 16, 1},
      {R"({"LminEnable":2})", 16, 1},          {R"({"LminEnable":null})", 16, 0},
      {R"({"displayFunction":-2})", 184, 0xFFFFFFFEu},
  };
  // Each PUT writes the whole record again, so no case depends on the one before.
  for (auto const& c : numbers) {
    SCOPED_TRACE(c.data);
    ASSERT_EQ(put("SelfQCCalibrationTarget", c.data).text, kNullAnswer);
    EXPECT_EQ(at<uint32_t>(record("selfQCCalTarget"), c.offset), c.value);
  }

  // Texts keep 16 bytes, cut before a character that would not fit whole.
  struct Text {
    // Lengths count bytes, not characters. Fifteen letters and a two-byte character make 17, so
    // that character goes and 15 bytes stay; fourteen and the same character make 16 and fit.
    // Thirteen letters leave room for one three-byte character but not for a second.
    std::string given, kept;
  } const texts[] = {
      {"abcdefghijklmnopqrst", "abcdefghijklmnop"},
      {"abcdefghijklmno\xc3\xb6", "abcdefghijklmno"},
      {"abcdefghijklmn\xc3\xb6", "abcdefghijklmn\xc3\xb6"},
      {"abcdefghijklm\xe2\x82\xac\xe2\x82\xac", "abcdefghijklm\xe2\x82\xac"},
  };
  for (auto const& t : texts) {
    SCOPED_TRACE(t.given);
    pocketjson::Value data(pocketjson::Type::Object);
    data["userFileName"] = t.given;
    ASSERT_EQ(put("SelfQCCalibrationTarget", data.serialize(0).c_str()).text, kNullAnswer);
    b = record("selfQCCalTarget");
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(&b[192])), t.kept);
    // The rest of the 17-byte field must be zero: one byte after a full 16-byte text, two after a
    // 15-byte one. That leaves a NUL behind the text in each case.
    EXPECT_TRUE(zero(b, 192 + t.kept.size(), 17 - t.kept.size()));
    // The cut text must also read back as it was kept, which shows that no half character was
    // stored.
    EXPECT_EQ(value(get("SelfQCCalibrationTarget"))["userFileName"].toString(""), t.kept);
  }

  ASSERT_EQ(put("SelfQCCalibrationTarget", R"({"lut":[1,2,3]})").text, kNullAnswer);
  b = record("selfQCCalTarget");
  // Third entry, index 2, at 272 + 2 * 8.
  EXPECT_EQ(at<double>(b, 272 + 16), 3.0);
  EXPECT_TRUE(zero(b, 272 + 24, 2320 - 296));
  pocketjson::Value longLut(pocketjson::Type::Object);
  // Entry i holds i + 1, so a value tells which position it came from.
  for (unsigned long i = 0; i < 300; ++i) longLut["lut"][i] = double(i + 1);
  ASSERT_EQ(put("SelfQCCalibrationTarget", longLut.serialize(0).c_str()).text, kNullAnswer);
  // Index 255 is the last that fits, at 272 + 255 * 8 = 2312, and it holds 256. The 44 entries
  // beyond it are dropped without an error.
  EXPECT_EQ(at<double>(record("selfQCCalTarget"), 272 + 255 * 8), 256.0);
}

TEST_F(SelfQCRecordsTest, OptionalPartsAreWrittenOnlyWhenNamed) {
  // Either gamut member alone is enough to write the gamut record. The colour scale check is
  // written when its value is an object that has "enable"; true or an empty object writes nothing.
  // A given 0 still counts as named, so the setter is called.
  struct Case {
    char const* data;
    std::vector<std::string> setters;
  } const cases[] = {
      {R"({"gamutClipping":true})", {"MmCtrlSetSelfQCCalTarget", "MmCtrlSetSelfQCCalTargetGamut"}},
      {R"({"gamut":2})", {"MmCtrlSetSelfQCCalTarget", "MmCtrlSetSelfQCCalTargetGamut"}},
      {R"({"colorScaleCheck":true})", {"MmCtrlSetSelfQCCalTarget"}},
      {R"({"colorScaleCheck":{}})", {"MmCtrlSetSelfQCCalTarget"}},
      {R"({"colorScaleCheck":{"enable":0}})", {"MmCtrlSetSelfQCCalTarget", "MmCtrlSetSelfQCCalTargetExecuteCSC"}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.data);
    // Without this, setters() would also list the calls of earlier cases.
    tws_clear_faults();
    ASSERT_EQ(put("SelfQCCalibrationTarget", c.data).text, kNullAnswer);
    EXPECT_EQ(setters(), c.setters);
  }
  // The gamut record here is the one from the {"gamut":2} case, the last to write it. Its clipping
  // flag is 0 although the case before set it, so a PUT does not keep the member it leaves out.
  EXPECT_EQ(at<uint32_t>(record("selfQCCalTargetGamut"), 0), 2u);
  EXPECT_EQ(at<int32_t>(record("selfQCCalTargetGamut"), 4), 0);

  // Without the parts the monitor hears of neither, and answers none.
  support("SelfQCCalTargetGamut", 0);
  support("SelfQCCalTargetExecuteCSC", 0);
  tws_clear_faults();
  // Both parts are named in the data, so it is the missing support alone that keeps their setters
  // from being called.
  ASSERT_EQ(put("SelfQCCalibrationTarget", R"({"gamut":1,"colorScaleCheck":{"enable":true}})").text, kNullAnswer);
  EXPECT_EQ(setters(), std::vector<std::string>{"MmCtrlSetSelfQCCalTarget"});
  pocketjson::Value const target = value(get("SelfQCCalibrationTarget"));
  // The keys are left out altogether, so a page can tell "not supported" from a false or zero
  // setting.
  EXPECT_FALSE(target.hasKey("gamut") || target.hasKey("gamutClipping") || target.hasKey("colorScaleCheck"));
  pocketjson::Value const last = value(get("SelfQCCalibrationLastTarget"));
  // The last target adds "coordinate" to the gamut members, and it has to go with them.
  EXPECT_FALSE(last.hasKey("gamut") || last.hasKey("coordinate") || last.hasKey("colorScaleCheck"));
}

TEST_F(SelfQCRecordsTest, CheckTargetsAreWrittenAtTheirOffsets) {
  // judgeCondition is left out on purpose, to show its default at offset 4.
  ASSERT_EQ(put("SelfQCGrayScaleCheckTarget", R"({"judgeEnable":1,"absoluteErrorRate":0.5,"GSDFErrorRate":0.25})")
                .text,
            kNullAnswer);
  std::vector<uint8_t> g = record("selfQCGSCTarget");
  ASSERT_EQ(g.size(), 24u);
  EXPECT_EQ(at<int32_t>(g, 0), 1);
  // The missing condition is stored as all bits set, like accuracy in the calibration target.
  EXPECT_EQ(at<uint32_t>(g, 4), 0xFFFFFFFFu);
  EXPECT_EQ(at<double>(g, 8), 0.5);
  EXPECT_EQ(at<double>(g, 16), 0.25);
  // The default is answered unsigned, as 4294967295. The last calibration target shows the same
  // bits in patchSelection as -1.
  EXPECT_EQ(valueText(get("SelfQCGrayScaleCheckTarget")),
            json(R"({"judgeEnable":true,"judgeCondition":4294967295,"absoluteErrorRate":0.5,"GSDFErrorRate":0.25})"));

  // judgeDeltaEMaxEnable is missing and must become 0 at offset 8. Lmax and Lmin are given, but a
  // PUT must not pass them on.
  ASSERT_EQ(put("SelfQCColorScaleCheckTarget", R"({"patchSelection":2,"judgeDeltaEAvgEnable":true,)"
                                               R"("deltaEAvg":1.5,"deltaEMax":3.5,"Lmax":300,"Lmin":1})")
                .text,
            kNullAnswer);
  std::vector<uint8_t> c = record("selfQCCSCTarget");
  ASSERT_EQ(c.size(), 48u);
  EXPECT_EQ(at<uint32_t>(c, 0), 2u);
  EXPECT_EQ(at<int32_t>(c, 4), 1);
  EXPECT_EQ(at<int32_t>(c, 8), 0);
  EXPECT_EQ(at<double>(c, 16), 1.5);
  EXPECT_EQ(at<double>(c, 24), 3.5);
  EXPECT_TRUE(zero(c, 32, 16));  // Lmax and Lmin are the monitor's
  // Writes values into the stored record as the monitor would. Lmin is 0.5 here against the 1 of
  // the PUT, so the answer below can only come from the record.
  poke(c, 32, 300.0), poke(c, 40, 0.5);
  store("selfQCCSCTarget", c);
  EXPECT_EQ(valueText(get("SelfQCColorScaleCheckTarget")),
            json(R"({"patchSelection":2,"judgeDeltaEAvgEnable":true,"judgeDeltaEMaxEnable":false,)"
                 R"("deltaEAvg":1.5,"deltaEMax":3.5,"Lmax":300.0,"Lmin":0.5})"));
}

TEST_F(SelfQCRecordsTest, LastTargetsAnswerEveryField) {
  // The value of each field differs where its type allows, so a member read from the wrong field
  // gives a wrong answer and not a lucky match.
  MmCtrlSelfQCCalLastTarget cal{};
  cal.accuracy = 1, cal.Lmax = 2.5, cal.LminEnable = 1, cal.Lmin = 3.5, cal.colorTemperature = 5000;
  cal.whitePoint.x = 0.25, cal.whitePoint.y = 0.375, cal.displayFunction = 6, cal.exp = 7;
  // The answer must hold all 17 characters, so the reader has to stop at the size of the field and
  // not at a NUL.
  std::memcpy(cal.userFileName, "0123456789abcdefg", 17);  // no NUL: 17 bytes
  cal.LambEnable = 0, cal.Lamb = 8.5, cal.ambient = 9.5;
  std::memcpy(cal.ambientSensorName, "name", 5), std::memcpy(cal.ambientSensorSerial, "serial", 7);
  // The last target keeps 18 lut entries, where the target itself has 256.
  for (int i = 0; i < 18; ++i) cal.lut[i] = i + 0.5;
  storeRecord("selfQCCalLastTarget", cal);
  MmCtrlSelfQCGamutSetting gamut{};
  // These bits must come back as -2: the last target answers gamut as a signed number.
  gamut.gamut = 0xFFFFFFFEu, gamut.gamutClipping = 1;
  gamut.red.x = 0.64, gamut.red.y = 0.33, gamut.green.x = 0.3, gamut.green.y = 0.6, gamut.blue.x = 0.15,
  gamut.blue.y = 0.06;
  storeRecord("selfQCCalLastTargetGamut", gamut);
  storeRecord("selfQCCalLastTargetExecuteCSC", int32_t{1});
  // The final two values, 99 and 98, are Lmax and Lmin. They are absent from the expected answer,
  // because the check nested in a calibration target does not show them.
  MmCtrlSelfQCCSCTarget csc{0xFFFFFFFFu, 1, 0, 1.25, 2.25, 99, 98};
  storeRecord("selfQCCalLastTargetCSCTarget", csc);

  pocketjson::Value expected = parse(
      R"({"accuracy":1,"Lmax":2.5,"LminEnable":true,"Lmin":3.5,"colorTemperature":5000,)"
      R"("whitePoint":{"x":0.25,"y":0.375},"displayFunction":6,"exp":7,"userFileName":"0123456789abcdefg",)"
      R"("LambEnable":false,"Lamb":8.5,"ambient":9.5,"ambientSensor":{"name":"name","serial":"serial"},)"
      R"("gamut":-2,"gamutClipping":true,"coordinate":{"red":{"x":0.64,"y":0.33},"green":{"x":0.3,"y":0.6},)"
      R"("blue":{"x":0.15,"y":0.06}},"colorScaleCheck":{"enable":true,"patchSelection":-1,)"
      R"("judgeDeltaEAvgEnable":true,"judgeDeltaEMaxEnable":false,"deltaEAvg":1.25,"deltaEMax":2.25}})");
  // Adds the 18 lut entries to the parsed text, with the same values as were stored above.
  for (unsigned long i = 0; i < 18; ++i) expected["lut"][i] = i + 0.5;
  // Compares the whole serialised answer, so an extra member fails the test as well as a missing
  // one.
  EXPECT_EQ(valueText(get("SelfQCCalibrationLastTarget")), expected.serialize(0));

  // The library call fills two records that lie one after the other, the latest run first; this
  // struct stores them the same way.
  struct {
    MmCtrlSelfQCGSCLastTarget latest, beforeLast;
  } gsc{{1.5, 0.5, 3, 4, "latest", 1, 0}, {2.5, 1.5, 5, 6, "before", 0, 1}};
  storeRecord("selfQCGSCLastTarget", gsc);
  char const latest[] = R"({"Lmax":1.5,"Lmin":0.5,"displayFunction":3,"exp":4,"userFileName":"latest",)"
                        R"("useAbsoluteCondition":true,"useGSDFCondition":false})";
  char const before[] = R"({"Lmax":2.5,"Lmin":1.5,"displayFunction":5,"exp":6,"userFileName":"before",)"
                        R"("useAbsoluteCondition":false,"useGSDFCondition":true})";
  for (double count : {0.0, 1.0}) {
    set("selfQCGSCLastTargetCount", {count});
    // With a count of 0 or 1 the second record is still in the store, but the answer must leave
    // "beforeLast" out.
    EXPECT_EQ(valueText(get("SelfQCGrayScaleCheckLastTarget")), json((std::string("{\"latest\":") + latest + "}").c_str()));
  }
  set("selfQCGSCLastTargetCount", {2});
  // From a count of 2 on, the second record is answered too.
  EXPECT_EQ(valueText(get("SelfQCGrayScaleCheckLastTarget")),
            json((std::string("{\"latest\":") + latest + ",\"beforeLast\":" + before + "}").c_str()));

  // No count is set for this check: both runs are answered. Lmax and Lmin are shown here, unlike
  // in the check nested in the calibration target.
  struct {
    MmCtrlSelfQCCSCTarget latest, beforeLast;
  } cscPair{{1, 0, 1, 0.5, 1.5, 100, 0.25}, {2, 1, 0, 2.5, 3.5, 200, 0.75}};
  storeRecord("selfQCCSCLastTarget", cscPair);
  EXPECT_EQ(valueText(get("SelfQCColorScaleCheckLastTarget")),
            json(R"({"latest":{"patchSelection":1,"judgeDeltaEAvgEnable":false,"judgeDeltaEMaxEnable":true,)"
                 R"("deltaEAvg":0.5,"deltaEMax":1.5,"Lmax":100.0,"Lmin":0.25},)"
                 R"("beforeLast":{"patchSelection":2,"judgeDeltaEAvgEnable":true,"judgeDeltaEMaxEnable":false,)"
                 R"("deltaEAvg":2.5,"deltaEMax":3.5,"Lmax":200.0,"Lmin":0.75}})"));
}

// --- Schedules ------------------------------------------------------------------

TEST_F(SelfQCRecordsTest, SchedulesCarryTheMembersOfTheirType) {
  // The eight bytes from offset 8 are laid out by type, and the answer carries only the members of
  // that type. A missing quarter becomes 255. A year of 70000 does not fit and becomes 0, while a
  // month of 13 is passed on unchecked. "0x0C" gives 12, 12.5 rounds to 13 and "12h" gives 0.
  struct Case {
    // Members that do not belong to the type are ignored: type 32 drops usageHour, and the unknown
    // type 99 drops hour and leaves the eight bytes zero.
    char const* data;
    std::vector<uint8_t> tail;  // bytes 8 to 15
    // The answer shows what was stored, not what was put: a usageHour of -5 reads back as 0 and
    // 4294967297 as 1, while a dayOfWeek of -1 reads back as 4294967295.
    char const* answer;
  } const cases[] = {
      {R"({"timing":1,"type":35,"day":1,"hour":2,"minute":3})", {255, 0, 0, 0, 1, 2, 3, 0},
       R"({"timing":1,"type":35,"quarter":255,"day":1,"hour":2,"minute":3})"},
      {R"({"type":17,"year":70000,"month":13,"day":2,"hour":"0x0C","minute":12.5})", {0, 0, 13, 2, 12, 13, 0, 0},
       R"({"timing":0,"type":17,"year":0,"month":13,"day":2,"hour":12,"minute":13})"},
      {R"({"type":16,"usageHour":-5})", {0, 0, 0, 0, 0, 0, 0, 0}, R"({"timing":0,"type":16,"usageHour":0})"},
      {R"({"type":31,"usageHour":4294967297})", {1, 0, 0, 0, 0, 0, 0, 0}, R"({"timing":0,"type":31,"usageHour":1})"},
      {R"({"type":32,"hour":256,"minute":"12h","usageHour":7})", {0, 0, 0, 0, 0, 0, 0, 0},
       R"({"timing":0,"type":32,"hour":0,"minute":0})"},
      {R"({"type":33,"dayOfWeek":-1,"hour":5,"minute":6})", {255, 255, 255, 255, 5, 6, 0, 0},
       R"({"timing":0,"type":33,"dayOfWeek":4294967295,"hour":5,"minute":6})"},
      {R"({"type":34,"day":3,"hour":4,"minute":5})", {3, 4, 5, 0, 0, 0, 0, 0},
       R"({"timing":0,"type":34,"day":3,"hour":4,"minute":5})"},
      {R"({"type":36,"halfYear":1,"day":9,"hour":8,"minute":7})", {1, 0, 0, 0, 9, 8, 7, 0},
       R"({"timing":0,"type":36,"halfYear":1,"day":9,"hour":8,"minute":7})"},
      {R"({"type":37,"month":6,"day":5,"hour":4,"minute":3})", {6, 5, 4, 3, 0, 0, 0, 0},
       R"({"timing":0,"type":37,"month":6,"day":5,"hour":4,"minute":3})"},
      {R"({"timing":4,"type":99,"hour":1})", {0, 0, 0, 0, 0, 0, 0, 0}, R"({"timing":4,"type":99})"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.data);
    ASSERT_EQ(put("SelfQCGrayScaleCheckSchedule", c.data).text, kNullAnswer);
    std::vector<uint8_t> const b = record("selfQCGSCSchedule");
    ASSERT_EQ(b.size(), 16u);
    // Checks the bytes that depend on the type; timing and type themselves are checked through the
    // answer below.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 8, b.end()), c.tail);
    EXPECT_EQ(valueText(get("SelfQCGrayScaleCheckSchedule")), json(c.answer));
  }
  for (char const* resource : {"SelfQCCalibrationSchedule", "SelfQCGrayScaleCheckSchedule", "SelfQCColorScaleCheckSchedule"}) {
    tws_clear_faults();
    // The presence of "available" is enough, even when it is false. The answer is then the list of
    // what the monitor offers and not a schedule.
    EXPECT_EQ(valueText(get(resource, R"({"available":false})")), "[1,2,3]") << resource;
    // The sum over all three getters is zero, so whichever resource was asked, no schedule was
    // read.
    EXPECT_EQ(tws_call_count("MmCtrlGetSelfQCCalSchedule") + tws_call_count("MmCtrlGetSelfQCGSCSchedule") +
                  tws_call_count("MmCtrlGetSelfQCCSCSchedule"),
              0u);
  }
  // Shows that this resource writes a record of its own and not the grayscale one used above.
  ASSERT_EQ(put("SelfQCColorScaleCheckSchedule", R"({"timing":2,"type":32,"hour":1,"minute":2})").text, kNullAnswer);
  EXPECT_EQ(record("selfQCCSCSchedule").size(), 16u);
  EXPECT_EQ(valueText(get("SelfQCColorScaleCheckSchedule")), json(R"({"timing":2,"type":32,"hour":1,"minute":2})"));
}

TEST_F(SelfQCRecordsTest, NextSchedulesAnswerTheRecordsType) {
  MmCtrlSelfNextSchedule usage{};
  // 300 does not fit in a byte, so this also shows that the hour of a usage time is wider than the
  // hour of a date.
  usage.type = 1, usage.at.usage.hour = 300, usage.at.usage.minute = 15;
  storeRecord("selfQCNextSchedule.0", usage);
  MmCtrlSelfNextSchedule date{};
  date.type = 2, date.at.date = {2027, 1, 2, 3, 4};
  storeRecord("selfQCNextSchedule.1", date);
  MmCtrlSelfNextSchedule other{};
  // No member belongs to type 3, so the answer must be the type alone.
  other.type = 3;
  storeRecord("selfQCNextSchedule.2", other);
  // The number at the end of a record's name is the third argument of the library call: 0
  // calibration, 1 grayscale check, 2 LEA and 3 colour scale check.
  storeRecord("selfQCNextSchedule.3", usage);
  // The type in the query is passed on to the library: absent gives 0, 4294967298 wraps to 2 and
  // the text "7" gives 7. The layout of the answer follows the type in the record instead, so the
  // query of 7 is answered with type 1.
  struct Case {
    char const* resource;
    char const* query;
    char const* args;
    char const* answer;
  } const cases[] = {
      {"SelfQCCalibrationNextSchedule", "", R"(["71203001","TW2740X",0,0,"ptr"])",
       R"({"type":1,"usageTime":{"hour":300,"minute":15}})"},
      {"SelfQCGrayScaleCheckNextSchedule", R"({"type":2})", R"(["71203001","TW2740X",1,2,"ptr"])",
       R"({"type":2,"year":2027,"month":1,"day":2,"hour":3,"minute":4})"},
      {"SelfQCLEANextSchedule", R"({"type":4294967298})", R"(["71203001","TW2740X",2,2,"ptr"])", R"({"type":3})"},
      {"SelfQCColorScaleCheckNextSchedule", R"({"type":"7"})", R"(["71203001","TW2740X",3,7,"ptr"])",
       R"({"type":1,"usageTime":{"hour":300,"minute":15}})"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.resource);
    EXPECT_EQ(valueText(get(c.resource, c.query)), json(c.answer));
    // Looks at the call just made, so it has to follow the GET on the line above.
    EXPECT_EQ(lastArgs("MmCtrlGetSelfQCNextSchedule"), c.args);
  }
}

// --- Results ----------------------------------------------------------------------

TEST_F(SelfQCRecordsTest, CalibrationResultAnswersEveryField) {
  // make_unique zero-fills the record, so a field that is not set below reads as 0.
  auto r = std::make_unique<MmCtrlSelfQCCalResult>();
  // Derives all that varies from the index, so one entry proves the stride: entry 4 must show
  // 2024, 4.5 and 14.
  for (int i = 0; i < 5; ++i) r->summary[i] = {{uint16_t(2020 + i), 1, 2, 3, 4}, i + 0.5, uint32_t(i + 10)};
  for (int i = 0; i < 18; ++i) {
    r->measurementValue[i].index = uint32_t(i);
    setColour(r->measurementValue[i].value, i);
    r->measurementValue[i].errorRate = i + 0.25;
  }
  // The five values stand an eighth apart, so two members that trade places are noticed.
  for (int i = 0; i < 17; ++i) r->GSDF[i] = {i + 0.125, i + 0.25, i + 0.375, i + 0.5, i + 0.625};
  r->whitePointX = 0.3125, r->whitePointY = 0.328125, r->brightness = 120;
  r->gain[0] = 1, r->gain[1] = 2, r->gain[2] = 3;
  r->judge = 4, r->judgeCondition = 5, r->judgeThreshold = 6.5;
  // The first number of each pair is the start and the second the end; no number is used twice.
  r->ambientLight = {1, 2}, r->ambientTemperature = {3, 4}, r->monitorTemperature = {5, 6}, r->IFSTemperature = {7, 8};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) r->lut[c][i] = c * 1000 + i;
  storeRecord("selfQCCalResult", *r);
  // Nine doubles in a row, as the library fills them.
  struct {
    double m[9];
  } matrix{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
  storeRecord("selfQCCalResultMatrix", matrix);
  MmCtrlPrimaryColours rgb{};
  setColour(rgb.red, 100), setColour(rgb.green, 200), setColour(rgb.blue, 300);
  storeRecord("selfQCCalResultRGBMeasurements", rgb);
  // The record keeps the maximum before the average: 4.5 must be answered as deltaEMax and 1.5 as
  // deltaEAvg. The target records have the two the other way round.
  storeRecord("selfQCCalResultCSCResult", MmCtrlSelfQCCalCSCResult{2, 4.5, 1.5});
  // Each entry holds the measured colour, then the target colour, then the difference.
  MmCtrlSelfQCCSCResultColorMeasurement patches[2] = {{{1, 2, 3, 0.25, 0.5}, {4, 5, 6, 0.125, 0.375}, 0.75},
                                                      {{7, 8, 9, 0.5, 0.25}, {10, 11, 12, 0.375, 0.125}, 1.75}};
  storeRecord("selfQCCalResultCSCMeasurements", patches);

  pocketjson::Value const a = value(get("SelfQCCalibrationResult"));
  ASSERT_EQ(a["summary"].size(), 5u);
  // The last entry is checked, as an error in size or stride would show most there.
  EXPECT_EQ(a["summary"][4ul], parse(R"({"executionDate":{"year":2024,"month":1,"day":2,"hour":3,"minute":4},)"
                                     R"("maxErrorRate":4.5,"errorCode":14})"));
  ASSERT_EQ(a["measurementValue"].size(), 18u);
  EXPECT_EQ(a["measurementValue"][17ul].serialize(0),
            json((R"({"index":17,"XYZ":)" + xyzxy(17) + R"(,"errorRate":17.25})").c_str()));
  ASSERT_EQ(a["GSDF"].size(), 17u);
  EXPECT_EQ(a["GSDF"][16ul].serialize(0),
            json(R"({"JND":16.125,"AAPM":16.25,"AAPMErrorRate":16.375,"JNDIdeal":16.5,"AAPMIdeal":16.625})"));
  EXPECT_EQ(a["whitePoint"].serialize(0), json(R"({"x":0.3125,"y":0.328125})"));
  EXPECT_EQ(a["brightness"], parse("120"));
  EXPECT_EQ(a["gain"].serialize(0), json("[1.0,2.0,3.0]"));
  EXPECT_EQ(a["judge"], parse("4"));
  EXPECT_EQ(a["judgeCondition"], parse("5"));
  EXPECT_EQ(a["judgeThreshold"].toDouble(0), 6.5);
  EXPECT_EQ(a["IFSTemperature"].serialize(0), json(R"({"start":7.0,"end":8.0})"));
  EXPECT_EQ(a["ambientLight"].serialize(0), json(R"({"start":1.0,"end":2.0})"));
  EXPECT_EQ(a["ambientTemperature"].serialize(0), json(R"({"start":3.0,"end":4.0})"));
  EXPECT_EQ(a["monitorTemperature"].serialize(0), json(R"({"start":5.0,"end":6.0})"));
  ASSERT_EQ(a["lut"].size(), 3u);
  // The three curves are offset by 1000, so their last entries are 255, 1255 and 2255 and a
  // mixed-up curve cannot pass.
  for (unsigned long c = 0; c < 3; ++c) {
    ASSERT_EQ(a["lut"][c].size(), 256u);
    EXPECT_EQ(a["lut"][c][255ul].toDouble(0), c * 1000 + 255.0);
  }
  EXPECT_EQ(a["matrix"].serialize(0), json("[1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0]"));
  EXPECT_EQ(a["measurementValuePrimaryColor"].serialize(0),
            json(("{\"red\":" + xyzxy(100) + ",\"green\":" + xyzxy(200) + ",\"blue\":" + xyzxy(300) + "}").c_str()));
  // Both colours of a patch have five members here. The colour scale check's own result, tested
  // further down, leaves x and y out and adds an index.
  EXPECT_EQ(a["colorScaleCheck"].serialize(0),
            json(R"({"judge":2,"deltaEAvg":1.5,"deltaEMax":4.5,"measurementValueColorPatch":[)"
                 R"({"measuredXYZ":{"X":1.0,"Y":2.0,"Z":3.0,"x":0.25,"y":0.5},)"
                 R"("targetXYZ":{"X":4.0,"Y":5.0,"Z":6.0,"x":0.125,"y":0.375},"deltaE":0.75},)"
                 R"({"measuredXYZ":{"X":7.0,"Y":8.0,"Z":9.0,"x":0.5,"y":0.25},)"
                 R"("targetXYZ":{"X":10.0,"Y":11.0,"Z":12.0,"x":0.375,"y":0.125},"deltaE":1.75}]})"));

  // The summaries alone, whatever else the query holds.
  tws_clear_faults();
  // "summary" holds 0 and still counts, and errorCodeSize has no effect on the answer.
  pocketjson::Value const summary = value(get("SelfQCCalibrationResult", R"({"summary":0,"errorCodeSize":1})"));
  EXPECT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary["summary"], a["summary"]);
  // The short form must not fetch the full result first: the summary call is the only one made.
  EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlGetSelfQCCalResultSummary"});

  // The calls come in their order; without patches there is no patch list.
  store("selfQCCalResultCSCMeasurements", {});
  tws_clear_faults();
  // A query that is an array has no keys, so it is treated like an empty one and gives the full
  // result.
  pocketjson::Value const bare = value(get("SelfQCCalibrationResult", "[1]"));
  // The key is left out when there are no patches, rather than answered with an empty list.
  EXPECT_EQ(bare["colorScaleCheck"].serialize(0), json(R"({"judge":2,"deltaEAvg":1.5,"deltaEMax":4.5})"));
  // Each optional part asks for support before its first read, and the main result comes before
  // both. Moving a read ahead of its question would fail here.
  EXPECT_EQ(sequence(), (std::vector<std::string>{
                            "MmCtrlGetSelfQCCalResult", "MmCtrlSupportedSelfQCCalTargetGamut",
                            "MmCtrlGetSelfQCCalResultMatrix", "MmCtrlGetSelfQCCalResultRGBMeasurements",
                            "MmCtrlSupportedSelfQCCalTargetExecuteCSC", "MmCtrlGetSelfQCCalResultCSCResult",
                            "MmCtrlGetSelfQCCalResultCSCMeasurements"}));
  support("SelfQCCalTargetGamut", 0);
  support("SelfQCCalTargetExecuteCSC", 0);
  // Both supports are now 0, so the result must come without the parts that depend on them, though
  // their records are still stored.
  pocketjson::Value const plain = value(get("SelfQCCalibrationResult"));
  EXPECT_FALSE(plain.hasKey("matrix") || plain.hasKey("measurementValuePrimaryColor") ||
               plain.hasKey("colorScaleCheck"));
}

TEST_F(SelfQCRecordsTest, GrayscaleResultShowsTheRunBeforeWhenTheMonitorKeepsIt) {
  // Zero-filled by make_unique; the GSDF entries are not set below and are answered as zeros.
  auto r = std::make_unique<MmCtrlSelfQCGSCResult>();
  for (int i = 0; i < 5; ++i) r->summary[i] = {{uint16_t(2020 + i), 5, 6, 7, 8}, uint32_t(i), uint32_t(i + 20)};
  // Pointers let one loop fill both runs. The run number u is added to the values, so a swap of
  // the two runs shows.
  MmCtrlSelfQCGSCResultUnit* units[] = {&r->latest, &r->beforeLast};
  for (int u = 0; u < 2; ++u) {
    MmCtrlSelfQCGSCResultUnit& unit = *units[u];
    for (int i = 0; i < 18; ++i) {
      unit.measurementValue[i].index = uint32_t(i + u);
      unit.idealValue[i] = i * 2 + u;
    }
    unit.judgeThreshold = 1 + u, unit.maxErrorRate = 2 + u, unit.Lmax = 3 + u, unit.Lmin = 4 + u;
    unit.LambEnable = uint32_t(u), unit.Lamb = 5 + u;
    // Copies 17 of the 19 characters, so the field ends in "X" and the answer must stop there.
    std::memcpy(unit.ambientSensorName, "0123456789abcdefXYZ", 17);  // 17 bytes, no NUL
    std::memcpy(unit.ambientSensorSerial, u ? "B" : "A", 2);
    unit.ambientLight = {double(u), 9}, unit.IFSTemperature = {10, 11.0 + u};
  }
  storeRecord("selfQCGSCResult", *r);

  pocketjson::Value a = value(get("SelfQCGrayScaleCheckResult"));
  // Entry 1 has year 2020 + 1, judge 1 and error code 1 + 20.
  EXPECT_EQ(a["summary"][1ul], parse(R"({"executionDate":{"year":2021,"month":5,"day":6,"hour":7,"minute":8},)"
                                     R"("judge":1,"errorCode":21})"));
  pocketjson::Value const& latest = a["latest"];
  EXPECT_EQ(latest["measurementValue"].size(), 18u);
  // Entry 17 of the latest run, where u is 0: 17 * 2 + 0 = 34.
  EXPECT_EQ(latest["idealValue"][17ul].toDouble(0), 34.0);
  // One entry fewer than the 18 measurements.
  EXPECT_EQ(latest["GSDF"].size(), 17u);
  EXPECT_EQ(latest["ambientSensor"], parse(R"({"name":"0123456789abcdefX","serial":"A"})"));
  // The flag is the run number, so it is false for the latest run and true for the one before.
  EXPECT_EQ(latest["LambEnable"], pocketjson::Value(false));
  EXPECT_EQ(latest["Lmin"].toDouble(0), 4.0);
  EXPECT_EQ(latest["IFSTemperature"].serialize(0), json(R"({"start":10.0,"end":11.0})"));
  EXPECT_TRUE(a.hasKey("beforeLast"));  // the default world keeps two
  EXPECT_EQ(a["beforeLast"]["ambientSensor"]["serial"].toString(""), "B");
  EXPECT_EQ(a["beforeLast"]["LambEnable"], pocketjson::Value(true));

  for (double count : {0.0, 1.0}) {
    set("selfQCGSCResultCount", {count});
    // Both runs are in the stored record each time; the count alone decides whether the second is
    // shown.
    EXPECT_FALSE(value(get("SelfQCGrayScaleCheckResult")).hasKey("beforeLast")) << count;
  }
  // A negative count reads as a large one.
  set("selfQCGSCResultCount", {-1});
  // Makes the count call itself return -1 once. Taken as unsigned that is 4294967295, which is
  // above 1, so the earlier run is shown.
  tws_inject("MmCtrlGetSupportedSelfQCGSCResultCount", -1, 1);
  EXPECT_TRUE(value(get("SelfQCGrayScaleCheckResult")).hasKey("beforeLast"));
  // A null value still makes the key present, so the summary alone is answered.
  EXPECT_EQ(value(get("SelfQCGrayScaleCheckResult", R"({"summary":null})")).size(), 1u);
}

TEST_F(SelfQCRecordsTest, ColourScaleResultAddsEachRunsPatches) {
  MmCtrlSelfQCCSCResult r{};
  // Here too the maximum comes before the average: entry 2 holds 2.5 and then 2.25, answered as
  // deltaEMax 2.5 and deltaEAvg 2.25.
  for (int i = 0; i < 5; ++i) r.summary[i] = {{2020, 1, 1, 1, uint8_t(i)}, uint32_t(i), i + 0.5, i + 0.25, uint32_t(i + 30)};
  // Each run gets one pair of its own, so the answer shows which run it was read from.
  r.latest.ambientLight = {1, 2}, r.beforeLast.IFSTemperature = {3, 4};
  storeRecord("selfQCCSCResult", r);
  // x and y are 9 in each colour and must not appear in the answer, which has X, Y and Z here.
  MmCtrlSelfQCCSCResultColorMeasurement patches[2] = {{{1, 2, 3, 9, 9}, {4, 5, 6, 9, 9}, 0.5},
                                                      {{7, 8, 9, 9, 9}, {10, 11, 12, 9, 9}, 1.5}};
  // The suffix 0 stands for the latest run and 1 for the one before. Nothing is stored under 1.
  storeRecord("selfQCCSCResultMeasurements.0", patches);

  pocketjson::Value const a = value(get("SelfQCColorScaleCheckResult", R"({"errorCodeSize":1})"));
  EXPECT_EQ(a["summary"][2ul], parse(R"({"executionDate":{"year":2020,"month":1,"day":1,"hour":1,"minute":2},)"
                                     R"("judge":2,"deltaEAvg":2.25,"deltaEMax":2.5,"errorCode":32})"));
  // The index is the position in the list; the stored patch has no such field.
  EXPECT_EQ(a["latest"].serialize(0),
            json(R"({"ambientLight":{"start":1.0,"end":2.0},"ambientTemperature":{"start":0.0,"end":0.0},)"
                 R"("monitorTemperature":{"start":0.0,"end":0.0},"IFSTemperature":{"start":0.0,"end":0.0},)"
                 R"("measurementValue":[{"index":0,"measuredXYZ":{"X":1.0,"Y":2.0,"Z":3.0},)"
                 R"("targetXYZ":{"X":4.0,"Y":5.0,"Z":6.0},"deltaE":0.5},)"
                 R"({"index":1,"measuredXYZ":{"X":7.0,"Y":8.0,"Z":9.0},)"
                 R"("targetXYZ":{"X":10.0,"Y":11.0,"Z":12.0},"deltaE":1.5}]})"));
  // No patches stored for this run means no key, not an empty list.
  EXPECT_FALSE(a["beforeLast"].hasKey("measurementValue"));
  EXPECT_EQ(a["beforeLast"]["IFSTemperature"].serialize(0), json(R"({"start":3.0,"end":4.0})"));

  // A failing count leaves the run without patches.
  tws_inject("MmCtrlGetSelfQCCSCResultMeasurements", int32_t(0x80000000u), 1);
  EXPECT_FALSE(value(get("SelfQCColorScaleCheckResult"))["latest"].hasKey("measurementValue"));
}

TEST_F(SelfQCRecordsTest, APatchCountBeyondAnyMonitorsIsRefusedBeforeAllocating) {
  // One entry more than the 4096 that are accepted. The content does not matter, so it is all
  // zero.
  std::vector<uint8_t> many(4097 * sizeof(MmCtrlSelfQCCSCResultColorMeasurement), 0);
  store("selfQCCSCResultMeasurements.1", many);
  // The calibration result reads its patches through a different call, so the limit is tested for
  // both.
  store("selfQCCalResultCSCMeasurements", many);
  for (char const* resource : {"SelfQCColorScaleCheckResult", "SelfQCCalibrationResult"}) {
    SCOPED_TRACE(resource);
    Answer const a = get(resource);
    // The whole answer fails; the rest of the result is not sent without its patches.
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.text, error("UnknownError", "Unknown error occurred."));
  }
  // Exactly at the limit the list must be answered in full, which fixes the boundary between 4096
  // and 4097.
  many.resize(4096 * sizeof(MmCtrlSelfQCCSCResultColorMeasurement));
  store("selfQCCSCResultMeasurements.1", many);
  EXPECT_EQ(value(get("SelfQCColorScaleCheckResult"))["beforeLast"]["measurementValue"].size(), 4096u);
}

// --- LEA data and the aging log -----------------------------------------------

TEST_F(SelfQCRecordsTest, LEADataAnswersItsTypesLayout) {
  MmCtrlSelfQCLEAData color{};
  // Type 2 is the colour layout with the ambient part.
  color.type = 2;
  auto& c = color.as.color.data;
  c.PWM = 700;
  std::memcpy(c.GLsSensorName, "ABCDEFGHIJKLMNOPQRSTUV", 22);  // all 22 bytes, no NUL
  setColour(c.white, 1), setColour(c.red, 2), setColour(c.green, 3), setColour(c.blue, 4);
  // The NaN sits in the middle, so the test shows both that it becomes null and that the entries
  // after it stay in place: index 5 still reads 5.5.
  for (int i = 0; i < 9; ++i) c.RGBToXYZMatrix[i] = i == 4 ? std::numeric_limits<double>::quiet_NaN() : i + 0.5;
  c.correlationCoefficient[0] = 1.5, c.correlationCoefficient[1] = 2.5, c.correlationCoefficient[2] = 3.5;
  c.temperatureCoefficient = 0.125;
  c.gain[0] = 1, c.gain[1] = 2, c.gain[2] = 3;
  c.maxLUTValue[0] = 4, c.maxLUTValue[1] = 5, c.maxLUTValue[2] = 6;
  c.AD = 800, c.ADTarget = 810;
  setColour(c.nativeWhite, 5), setColour(c.nativeRed, 6), setColour(c.nativeGreen, 7), setColour(c.nativeBlue, 8);
  c.usageTime = 12000, c.lightingTime = 600, c.date = {2026, 2, 3, 4, 5};
  c.measurementTemperatureBacklight = 30, c.measurementTemperatureFrontSensor = 31;
  c.constantA = 0.25, c.constantB = 0.75;
  c.correlationTemperatureBacklight = 32, c.correlationTemperatureFrontSensor = 33;
  c.isPortrait = 1;
  // In order the luminance, then the start, minimum and maximum temperature.
  color.as.color.ambient = {120.5, 20.5, 19.5, 21.5};
  // The suffix is the record index; 126 is what a query without an index asks for.
  storeRecord("selfQCLEAData.126", color);

  // Here gain stands before backlightSensor, while the code adds it after the common members. The
  // order of members is not part of the check, as the text goes through json().
  std::string const expected =
      std::string(R"({"type":2,"color":{"backlight":{"PWM":700,"usageTime":12000,"lightingTime":600},)") +
      R"("GLsSensor":{"name":"ABCDEFGHIJKLMNOPQRSTUV"},"XYZ":{"white":)" + xyzxy(1) + ",\"red\":" + xyzxy(2) +
      ",\"green\":" + xyzxy(3) + ",\"blue\":" + xyzxy(4) + R"(},"RGBToXYZMatrix":[0.5,1.5,2.5,3.5,null,5.5,6.5,7.5,8.5],)" +
      R"("correlationCoefficient":{"X":1.5,"Y":2.5,"Z":3.5},"temperatureCoefficient":0.125,"gain":[1.0,2.0,3.0],)" +
      R"("maxLUTValue":[4.0,5.0,6.0],"backlightSensor":{"AD":800,"ADTarget":810},"nativeXYZ":{"white":)" + xyzxy(5) +
      ",\"red\":" + xyzxy(6) + ",\"green\":" + xyzxy(7) + ",\"blue\":" + xyzxy(8) +
      R"(},"date":{"year":2026,"month":2,"day":3,"hour":4,"minute":5},)" +
      R"("measurementTemperature":{"backlight":30,"frontSensor":31},"constant":{"a":0.25,"b":0.75},)" +
      R"("correlationTemperature":{"backlight":32,"frontSensor":33},"isPortrait":true},)" +
      R"("ambient":{"luminance":120.5,"ambientTemperature":{"start":20.5,"min":19.5,"max":21.5}}})";
  EXPECT_EQ(valueText(get("SelfQCLEAData")), json(expected.c_str()));
  // The third argument proves that the default index reached the library.
  EXPECT_EQ(lastArgs("MmCtrlGetSelfQCLEAData"), R"(["71203001","TW2740X",126,"ptr"])");

  MmCtrlSelfQCLEAData mono{};
  // Type 3 is the mono layout with the ambient part.
  mono.type = 3;
  auto& m = mono.as.mono.data;
  m.PWM = 5, m.maxLUTValue = 0.5, m.muraCorrectData = 9, m.isPortrait = 0;
  m.brightnessCoefficient[0] = 1, m.brightnessCoefficient[1] = 2, m.brightnessCoefficient[2] = 3;
  setColour(m.white, 10), setColour(m.nativeWhite, 11);
  m.usageTime = 77, m.date = {2025, 1, 1, 0, 0};
  mono.as.mono.ambient = {1, 2, 3, 4};
  storeRecord("selfQCLEAData.3", mono);
  // The index may be given as text: "3" reads the record stored under 3.
  pocketjson::Value const a = value(get("SelfQCLEAData", R"({"index":"3"})"));
  EXPECT_EQ(a["type"], parse("3"));
  EXPECT_EQ(a["mono"]["maxLUTValue"].toDouble(0), 0.5);
  EXPECT_EQ(a["mono"]["muraCorrectData"], parse("9"));
  EXPECT_EQ(a["mono"]["brightnessCoefficient"].serialize(0), json(R"({"X":1.0,"Y":2.0,"Z":3.0})"));
  // The mono record has white alone, so the full text is compared to show that no primaries
  // appear.
  EXPECT_EQ(a["mono"]["XYZ"].serialize(0), json(("{\"white\":" + xyzxy(10) + "}").c_str()));
  EXPECT_EQ(a["mono"]["nativeXYZ"].serialize(0), json(("{\"white\":" + xyzxy(11) + "}").c_str()));
  // gain belongs to the colour layout.
  EXPECT_FALSE(a["mono"].hasKey("gain"));
  EXPECT_EQ(a["mono"]["backlight"]["usageTime"], parse("77"));
  EXPECT_EQ(a["ambient"]["luminance"].toDouble(0), 1.0);

  // The ambient values are still in the record, but type 1 must not show them: the size of 2 below
  // counts the type and the mono part.
  mono.type = 1;
  storeRecord("selfQCLEAData.1", mono);
  // true is converted to index 1.
  pocketjson::Value const plain = value(get("SelfQCLEAData", R"({"index":true})"));
  EXPECT_EQ(plain.size(), 2u);
  EXPECT_TRUE(plain.hasKey("mono"));
  // With a type outside 0 to 3 the answer is the type alone, although the record is full of mono
  // data. The index 2.5 rounds to 3 and finds this record.
  mono.type = 7;
  storeRecord("selfQCLEAData.3", mono);
  EXPECT_EQ(valueText(get("SelfQCLEAData", R"({"index":2.5})")), R"({"type":7})");
  // Type 0 drops the ambient part of the same colour record, as type 1 does for mono.
  color.type = 0;
  storeRecord("selfQCLEAData.126", color);
  // A null index counts as unusable and gives 126.
  pocketjson::Value const colourOnly = value(get("SelfQCLEAData", R"({"index":null})"));
  EXPECT_EQ(colourOnly.size(), 2u);
  EXPECT_TRUE(colourOnly.hasKey("color"));
  // No record is stored under 5. The library's own error comes through, together with the name of
  // the operation.
  EXPECT_EQ(get("SelfQCLEAData", R"({"index":5})").text, mmError("No more data.", 0x8000000Bu, "Get SelfQC LEA data."));
}

TEST_F(SelfQCRecordsTest, MeasurementTimingAndAgingLog) {
  // A fraction is rounded, so 5.5 is stored as 6, and 4294967297 keeps its low 32 bits and becomes
  // 1.
  struct Case {
    char const* data;
    double stored;
  } const timings[] = {{"5", 5}, {"5.5", 6}, {"4294967297", 1}};
  for (auto const& c : timings) {
    SCOPED_TRACE(c.data);
    ASSERT_EQ(put("SelfQCLEAMeasurementTiming", c.data).text, kNullAnswer);
    EXPECT_EQ(setting("selfQCLEAMeasTiming"), std::vector<double>{c.stored});
    // The answer is the stored whole number, so the rounding is visible to the page as well.
    EXPECT_EQ(valueText(get("SelfQCLEAMeasurementTiming")), json(std::to_string(uint32_t(c.stored)).c_str()));
  }
  tws_clear_faults();
  EXPECT_EQ(valueText(get("SelfQCLEAMeasurementTiming", R"({"supports":false})")), "true");
  // The support question replaces the read; the timing getter must not appear.
  EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlSupportedSelfQCLEAMeasTiming"});

  // In order the mode, the reflected flag, the coefficient, the target and the measured value.
  storeRecord("photoADAgingCorrectLog.2", MmCtrlFSPhotoADAgingCorrectLog{4, 1, 0.5, 350.25, 349.75});
  EXPECT_EQ(valueText(get("SelfQCPhotoADAgingCorrectLog", R"({"index":2})")),
            json(R"({"mode":4,"isReflected":true,"coefficient":0.5,"targetLmax":350.25,"measuredY":349.75})"));
  tws_clear_faults();
  // With both keys present "supports" wins, and the index is not looked at.
  EXPECT_EQ(valueText(get("SelfQCPhotoADAgingCorrectLog", R"({"supports":0,"index":2})")), "true");
  EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlFSSupportedPhotoADAgingCorrectLog"});
  // The record is stored under 2, so a query without an index asks for 126 and finds nothing.
  EXPECT_EQ(get("SelfQCPhotoADAgingCorrectLog").text,
            mmError("No more data.", 0x8000000Bu, "Get SelfQC Photo AD aging correct log."));
  EXPECT_EQ(lastArgs("MmCtrlFSGetPhotoADAgingCorrectLog"), R"(["71203001","TW2740X",126,"ptr"])");
}

// --- Refusals and failures --------------------------------------------------------

TEST_F(SelfQCRecordsTest, RefusedDataAsksNothing) {
  // An empty data text stands for a request without data. A list is not an object, and neither is
  // the text "{}", which is a string that merely contains one. In the same way the timing refuses
  // the text "5", although other members take numbers in text form.
  BadDataCase const cases[] = {
      {"SelfQCCalibrationTarget", "[]", "data is not object."},
      {"SelfQCCalibrationTarget", "", "data is not object."},
      {"SelfQCGrayScaleCheckTarget", "1", "data is not object."},
      {"SelfQCColorScaleCheckTarget", R"("{}")", "data is not object."},
      {"SelfQCCalibrationSchedule", "[]", "data is not object."},
      {"SelfQCGrayScaleCheckSchedule", "true", "data is not object."},
      {"SelfQCColorScaleCheckSchedule", "", "data is not object."},
      {"SelfQCLEAMeasurementTiming", R"("5")", "data must be digit number"},
      {"SelfQCLEAMeasurementTiming", "", "data must be digit number"},
      {"SelfQCLEAMeasurementTiming", "true", "data must be digit number"},
      {"SelfQCLEAMeasurementTiming", "{}", "data must be digit number"},
  };
  // The timing's check stands before its library call, so refused data must leave the monitor
  // untouched.
  expectRefusedData(cases);
}

TEST_F(SelfQCRecordsTest, FailuresNameTheirOperation) {
  // Each row names a resource, method, query, data, the library function that fails and the text
  // the error must carry. A resource that makes several calls has a row for each, and data or
  // query is chosen so that the function is reached: a gamut member for the gamut setter,
  // "summary" for the summary getters. The texts are compared as they stand, with or without a
  // closing full stop, so a reworded operation name has to be changed here too.
  FailureCase const cases[] = {
      {"SelfQCCalibrationTarget", "GET", "", "", "MmCtrlGetSelfQCCalTarget", "Get SelfQC calibration target."},
      {"SelfQCCalibrationTarget", "GET", "", "", "MmCtrlGetSelfQCCalTargetGamut",
       "Get SelfQC calibration target gamut."},
      {"SelfQCCalibrationTarget", "GET", "", "", "MmCtrlGetSelfQCCalTargetExecuteCSC",
       "Get SelfQC calibration color scale check flag."},
      {"SelfQCCalibrationTarget", "PUT", "", "{}", "MmCtrlSetSelfQCCalTarget", "Set SelfQC calibration target."},
      {"SelfQCCalibrationTarget", "PUT", "", R"({"gamut":1})", "MmCtrlSetSelfQCCalTargetGamut",
       "Set SelfQC calibration target gamut."},
      {"SelfQCCalibrationTarget", "PUT", "", R"({"colorScaleCheck":{"enable":1}})",
       "MmCtrlSetSelfQCCalTargetExecuteCSC", "Set SelfQC calibration color scale check flag."},
      {"SelfQCGrayScaleCheckTarget", "GET", "", "", "MmCtrlGetSelfQCGSCTarget", "Get SelfQC grayscale check target."},
      {"SelfQCGrayScaleCheckTarget", "PUT", "", "{}", "MmCtrlSetSelfQCGSCTarget", "Set SelfQC grayscale check target."},
      {"SelfQCColorScaleCheckTarget", "GET", "", "", "MmCtrlGetSelfQCCSCTarget",
       "Get SelfQC color scale check target."},
      {"SelfQCColorScaleCheckTarget", "PUT", "", "{}", "MmCtrlSetSelfQCCSCTarget",
       "Set SelfQC color scale check target."},
      {"SelfQCCalibrationLastTarget", "GET", "", "", "MmCtrlGetSelfQCCalLastTarget",
       "Get SelfQC calibration last target."},
      {"SelfQCCalibrationLastTarget", "GET", "", "", "MmCtrlGetSelfQCCalLastTargetGamut",
       "Get SelfQC calibration last target for gamut"},
      {"SelfQCCalibrationLastTarget", "GET", "", "", "MmCtrlGetSelfQCCalLastTargetExecuteCSC",
       "Get SelfQC calibration last target for execute color scale check"},
      {"SelfQCCalibrationLastTarget", "GET", "", "", "MmCtrlGetSelfQCCalLastTargetCSCTarget",
       "Get SelfQC calibration last target for color scale check"},
      {"SelfQCGrayScaleCheckLastTarget", "GET", "", "", "MmCtrlGetSelfQCGSCLastTarget",
       "Get SelfQC grayscale check last target."},
      {"SelfQCColorScaleCheckLastTarget", "GET", "", "", "MmCtrlGetSelfQCCSCLastTarget",
       "Get SelfQC color scale check last target."},
      {"SelfQCCalibrationSchedule", "GET", "", "", "MmCtrlGetSelfQCCalSchedule", "Get SelfQC calibration schedule."},
      {"SelfQCCalibrationSchedule", "PUT", "", "{}", "MmCtrlSetSelfQCCalSchedule", "Set SelfQC calibration schedule."},
      {"SelfQCGrayScaleCheckSchedule", "GET", "", "", "MmCtrlGetSelfQCGSCSchedule",
       "Get SelfQC grayscale check schedule."},
      {"SelfQCGrayScaleCheckSchedule", "PUT", "", "{}", "MmCtrlSetSelfQCGSCSchedule",
       "Set SelfQC grayscale check schedule."},
      {"SelfQCColorScaleCheckSchedule", "GET", "", "", "MmCtrlGetSelfQCCSCSchedule",
       "Get SelfQC Color Scale Check schedule."},
      {"SelfQCColorScaleCheckSchedule", "PUT", "", "{}", "MmCtrlSetSelfQCCSCSchedule",
       "Set SelfQC Color Scale Check schedule."},
      {"SelfQCLEANextSchedule", "GET", "", "", "MmCtrlGetSelfQCNextSchedule", "Get SelfQC next schedule."},
      {"SelfQCCalibrationResult", "GET", R"({"summary":1})", "", "MmCtrlGetSelfQCCalResultSummary",
       "Get SelfQC calibration result summary."},
      {"SelfQCCalibrationResult", "GET", "", "", "MmCtrlGetSelfQCCalResult", "Get SelfQC calibration result."},
      {"SelfQCCalibrationResult", "GET", "", "", "MmCtrlGetSelfQCCalResultMatrix", "Get SelfQC calibration matrix."},
      {"SelfQCCalibrationResult", "GET", "", "", "MmCtrlGetSelfQCCalResultRGBMeasurements",
       "Get SelfQC calibration rgb measurements."},
      {"SelfQCCalibrationResult", "GET", "", "", "MmCtrlGetSelfQCCalResultCSCResult", "Get SelfQC calibration result."},
      {"SelfQCCalibrationResult", "GET", "", "", "MmCtrlGetSelfQCCalResultCSCMeasurements",
       "Get SelfQC calibration each measurement."},
      {"SelfQCGrayScaleCheckResult", "GET", R"({"summary":1})", "", "MmCtrlGetSelfQCGSCResultSummary",
       "Get SelfQC grayscale check result summary."},
      {"SelfQCGrayScaleCheckResult", "GET", "", "", "MmCtrlGetSelfQCGSCResult", "Get SelfQC grayscale check result."},
      {"SelfQCColorScaleCheckResult", "GET", R"({"summary":1})", "", "MmCtrlGetSelfQCCSCResultSummary",
       "Get SelfQC color scale check result summary."},
      {"SelfQCColorScaleCheckResult", "GET", "", "", "MmCtrlGetSelfQCCSCResult",
       "Get SelfQC color scale check result."},
      {"SelfQCLEAData", "GET", "", "", "MmCtrlGetSelfQCLEAData", "Get SelfQC LEA data."},
      {"SelfQCLEAMeasurementTiming", "GET", "", "", "MmCtrlGetSelfQCLEAMeasTiming", "Get LEA measuement timing."},
      {"SelfQCLEAMeasurementTiming", "PUT", "", "1", "MmCtrlSetSelfQCLEAMeasTiming", "Set LEA Measurement timing."},
  };
  // The LEA row has no index and so asks for 126. A zeroed record there gives the call something
  // to read apart from the failure under test.
  storeRecord("selfQCLEAData.126", MmCtrlSelfQCLEAData{});
  expectMmFailures(cases);
}

TEST_F(SelfQCRecordsTest, AMonitorWithoutSelfQCAnswersUnsupported) {
  // Replaces the default world by a monitor with a product and a serial but no SelfQC settings.
  // The load returns 0 when it succeeds; if it failed, the checks below would run against the
  // wrong world.
  ASSERT_EQ(tws_load_text(R"({"monitors":[{"product":"TW2740X","serial":"71203001"}]})", nullptr, 0), 0);
  // The reads and the write must all give the same error; only the name of the operation differs.
  struct Case {
    char const* resource;
    char const* data;
    char const* reason;
  } const cases[] = {
      {"SelfQCCalibrationTarget", "", "Get SelfQC calibration target."},
      {"SelfQCGrayScaleCheckSchedule", "", "Get SelfQC grayscale check schedule."},
      {"SelfQCColorScaleCheckResult", "", "Get SelfQC color scale check result."},
      {"SelfQCLEAData", "", "Get SelfQC LEA data."},
      {"SelfQCLEAMeasurementTiming", "1", "Set LEA Measurement timing."},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.resource);
    // Data decides the method: a case with an empty text is a GET, the others a PUT.
    Answer const a = *c.data ? put(c.resource, c.data) : get(c.resource);
    EXPECT_EQ(a.text, mmError("Unsupported.", 0x80000007u, c.reason));
  }
  // Questions about what the monitor can do are not errors here: the list of schedules is empty
  // and the support answer is false.
  EXPECT_EQ(valueText(get("SelfQCCalibrationSchedule", R"({"available":1})")), "[]");
  EXPECT_EQ(valueText(get("SelfQCPhotoADAgingCorrectLog", R"({"supports":1})")), "false");
}

TEST_F(SelfQCRecordsTest, UnservedMethodsAreRefused) {
  // The refusal names the method, not the resource. The last targets, results, LEA data and log
  // are read-only, so PUT is among the methods they refuse.
  MethodCase const cases[] = {
      {"SelfQCCalibrationLastTarget", "PUT", "PUT is not allowed."},
      {"SelfQCCalibrationTarget", "POST", "POST is not allowed."},
      {"SelfQCLEANextSchedule", "PUT", "PUT is not allowed."},
      {"SelfQCGrayScaleCheckSchedule", "DELETE", "DELETE is not allowed."},
      {"SelfQCColorScaleCheckResult", "PUT", "PUT is not allowed."},
      {"SelfQCCalibrationResult", "DELETE", "DELETE is not allowed."},
      {"SelfQCLEAData", "PUT", "PUT is not allowed."},
      {"SelfQCPhotoADAgingCorrectLog", "PUT", "PUT is not allowed."},
      {"SelfQCLEAMeasurementTiming", "POST", "POST is not allowed."},
  };
  expectMethodsRefused(cases);
}

using SelfQCRecordsMissingFunctions = MissingFunctionsTest;

TEST_F(SelfQCRecordsMissingFunctions, LookedUpFunctionsAnswerNotFound) {
  using namespace brioche::bridge;
  // Calls the handler classes directly, with at least one row for each kind of resource. The PUT
  // rows carry data that passes the handler's own check, as the timing would otherwise refuse it
  // before any function is looked up. The log row shows that a support question also ends in "not
  // found" and not in false.
  NotFoundCase const cases[] = {
      {"target GET", [] { return run<SelfQCCalibrationTarget>("SelfQC/Calibration/Target", "GET", ""); }},
      {"target PUT", [] { return run<SelfQCGrayScaleCheckTarget>("SelfQC/GrayScaleCheck/Target", "PUT", "", "{}"); }},
      {"last target", [] { return run<SelfQCColorScaleCheckLastTarget>("SelfQC/ColorScaleCheck/LastTarget", "GET", ""); }},
      {"schedule", [] { return run<SelfQCCalibrationSchedule>("SelfQC/Calibration/Schedule", "PUT", "", "{}"); }},
      {"next schedule", [] { return run<SelfQCLEANextSchedule>("SelfQC/LEA/NextSchedule", "GET", ""); }},
      {"result", [] { return run<SelfQCCalibrationResult>("SelfQC/Calibration/Result", "GET", ""); }},
      {"summary", [] { return run<SelfQCColorScaleCheckResult>("SelfQC/ColorScaleCheck/Result", "GET", R"({"summary":1})"); }},
      {"LEA data", [] { return run<SelfQCLEAData>("SelfQC/LEA/Data", "GET", ""); }},
      {"timing", [] { return run<SelfQCLEAMeasurementTiming>("SelfQC/LEA/MeasurementTiming", "PUT", "", "1"); }},
      {"log", [] { return run<SelfQCPhotoADAgingCorrectLog>("SelfQC/PhotoADAgingCorrectLog", "GET", R"({"supports":1})"); }},
  };
  expectNotFound(cases);
}

}  // namespace
