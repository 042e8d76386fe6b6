// Self-calibration resources through the shell against the default world
// (self-calibration and schedule supported, targets paired with its four
// colour modes as [0, 0, 0, 1], no record stored yet). Records are checked
// as the bytes the monitor received.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "picture_test.h"
#include "request_log_test.h"
#include "self_calibration.h"

namespace {

using namespace pepper_test;

// Adds nothing to PictureTest; it only gives these tests a suite name of their own.
class SelfCalibrationTest : public PictureTest {};

// The built-in monitor keeps a target and a result per self target; the
// current one is 3 ("CAL1").
constexpr char kTarget[] = "selfCalibrationTarget@3";
constexpr char kResult[] = "selfCalibrationResult@3";
constexpr char kResultSetting[] = "selfCalibrationResultSetting@3";
// The clock and the schedule are named without a target number, as the monitor keeps one of each.
constexpr char kClock[] = "selfCalibrationClockTime";
constexpr char kSchedule[] = "selfCalibrationSchedule";

// Colour record members: XYZ at 56, 64, 72 and the chromaticity at 80, 88.
constexpr size_t kX = 56, kY = 64, kZ = 72, kx = 80, ky = 88;

// enable and clipping are the opposites of what a PUT assumes when they are missing, and gamma and
// gamut differ, so a dropped or swapped field shows.
constexpr char kFullTarget[] =
    R"({"id":7,"enable":false,"clipping":true,"luminance":120.5,"colorTemperature":6500,"gamma":9,"gamut":2,)"
    R"("white":{"x":0.3127,"y":0.329},"red":{"x":0.64,"y":0.33},"green":{"x":0.3,"y":0.6},)"
    R"("blue":{"x":0.15,"y":0.06}})";

// Checks the answer and the exact calls behind it for each resource, then turns the last support
// function to 0 and expects false.
TEST_F(SelfCalibrationTest, SupportsAsksOnlyTheResourcesSupportFunctions) {
  // The calls stand in the order they are expected. The last one is the one made to answer 0
  // later, so for the pairing that is the schedule question.
  struct Case {
    char const* resource;
    std::vector<std::string> calls;
  } const cases[] = {
      {"SelfCalibration", {"MmCtrlSupportedSelfCalibration"}},
      {"SelfCalibrationPairing", {"MmCtrlSupportedMode", "MmCtrlSupportedSelfCalibrationScheduleV2"}},
      {"SelfCalibrationIndex", {"MmCtrlSupportedSelfCalibrationScheduleV2"}},
      {"SelfCalibrationTarget", {"MmCtrlSupportedSelfCalibration"}},
      {"SelfCalibrationResult", {"MmCtrlSupportedSelfCalibration"}},
      {"SelfCalibrationResultSetting", {"MmCtrlSupportedSelfCalibrationScheduleV2"}},
      {"SelfCalibrationClockTime", {"MmCtrlSupportedSelfCalibration"}},
      {"SelfCalibrationSchedule", {"MmCtrlSupportedSelfCalibrationScheduleV2"}},
      {"SelfCalibrationAmbientLightCancelSetting", {"MmCtrlSupportedAmbientLightCancelOnSelfCalibration"}},
  };
  // The clock's fallback question stays out of the way.
  support("SelfQCCal", 0);
  for (auto const& c : cases) {
    // Empties the record of calls as well, so that sequence() below holds this request's calls
    // alone.
    tws_clear_faults();
    // The key's value does not matter, and it wins over every other key.
    EXPECT_EQ(get(c.resource, R"({"supports":false,"count":1,"string":1})").text, R"({"error":null,"value":true})")
        << c.resource;
    EXPECT_EQ(sequence(), c.calls) << c.resource;
    // Replaces the answer of one call with 0. For the clock the resource then goes on to its
    // fallback question, which was switched off above, so the answer is false there too.
    tws_inject(c.calls.back().c_str(), 0, 1);
    EXPECT_EQ(valueText(get(c.resource, R"({"supports":1})")), "false") << c.resource;
  }

  // Pairing needs both, and asks both whatever the first says.
  tws_clear_faults();
  // With the first answer no, an evaluation that stopped early would leave the schedule question
  // out of the sequence checked below.
  support("Mode", 0);
  EXPECT_EQ(valueText(get("SelfCalibrationPairing", R"({"supports":1})")), "false");
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedMode", "MmCtrlSupportedSelfCalibrationScheduleV2"}));
}

// Takes the clock through both of its questions: both say no, then only the second says yes.
TEST_F(SelfCalibrationTest, ClockSupportFallsBackToSelfQualityControl) {
  support("SelfCalibration", 0);
  support("SelfQCCal", 0);
  EXPECT_EQ(valueText(get("SelfCalibrationClockTime", R"({"supports":1})")), "false");
  // Proves the order as well: the self quality control question comes second, after the first was
  // answered no.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedSelfCalibration", "MmCtrlSupportedSelfQCCal"}));
  // The first question still says no, so the true expected below can come only from this one.
  support("SelfQCCal", 1);
  EXPECT_EQ(valueText(get("SelfCalibrationClockTime", R"({"supports":1})")), "true");
}

// A libmmc from before self quality control lacks the clock's second
// question: the fallback answers 404 instead of guessing.
TEST_F(SelfCalibrationTest, ClockSupportWithoutTheSecondQuestionIsNotFound) {
  // The first question has to say no, otherwise the resource answers true and does not reach the
  // function this library lacks.
  support("SelfCalibration", 0);
  // A named local, so it lasts until the test ends, beyond the resource declared after it.
  LibmmcSwap older{TW_PEPPER_NOSELFQC_DIR};
  // Built and run directly instead of through the shell, so the status code and the message are
  // read from the BridgeResult itself.
  brioche::bridge::SelfCalibrationClockTime resource{"SelfCalibration/ClockTime"};
  BridgeResult r = resource.execute(R"({"method":"GET"})", kParams, R"({"supports":1})", "");
  EXPECT_EQ(r.statusCode, 404);
  EXPECT_EQ(r.error.message, "libmmc does not have a requested function.");
}

// Checks the stored bytes against fixed offsets, then reads the record back and writes that answer
// again. An error made alike in both directions would pass a plain round trip but not the offsets.
TEST_F(SelfCalibrationTest, TargetRoundTripKeepsEveryFieldAtItsOffset) {
  ASSERT_EQ(put("SelfCalibrationTarget", kFullTarget).text, kNullAnswer);
  std::vector<uint8_t> const bytes = record(kTarget);
  // The record is 16 bytes of flags, id and luminance, white up to 160, two codes up to 168, three
  // colours of 144 bytes up to 600, then gamma and clipping: 608.
  ASSERT_EQ(bytes.size(), 608u);
  EXPECT_EQ(at<int32_t>(bytes, 0), 0);  // enable
  EXPECT_EQ(at<uint16_t>(bytes, 4), 7);
  // The id ends at byte 6 and the luminance, a double, starts at 8; the two bytes between are
  // padding and are expected to be zero.
  EXPECT_TRUE(zero(bytes, 6, 2));
  EXPECT_EQ(at<double>(bytes, 8), 120.5);
  // White starts at 16 and x lies 80 bytes into a colour, so this reads the double at byte 96.
  EXPECT_EQ(at<double>(bytes, 16 + kx), 0.3127);
  EXPECT_EQ(at<double>(bytes, 16 + ky), 0.329);
  EXPECT_EQ(at<uint32_t>(bytes, 160), 6500u);
  EXPECT_EQ(at<uint32_t>(bytes, 164), 2u);  // gamut
  // Red, green and blue start at 168, 312 and 456, each 144 bytes after the one before.
  EXPECT_EQ(at<double>(bytes, 168 + kx), 0.64);
  EXPECT_EQ(at<double>(bytes, 312 + ky), 0.6);
  EXPECT_EQ(at<double>(bytes, 456 + kx), 0.15);
  EXPECT_EQ(at<uint32_t>(bytes, 600), 9u);  // gamma
  EXPECT_EQ(at<int32_t>(bytes, 604), 1);    // clipping

  // Compared as parsed values, so the order of the members in the text does not matter.
  EXPECT_EQ(value(get("SelfCalibrationTarget")), parse(kFullTarget));
  // Writing back what was read changes nothing.
  ASSERT_EQ(put("SelfCalibrationTarget", valueText(get("SelfCalibrationTarget")).c_str()).text, kNullAnswer);
  EXPECT_EQ(record(kTarget), bytes);
}

// Feeds id, enable and clipping with wrong types and sizes. They are converted, not refused,
// except that the id must be a number.
TEST_F(SelfCalibrationTest, TargetPutReadsFlagsAndIdLikeTheJsonConversions) {
  // The numbers a PUT requires, the same in every case, so a difference in the result comes from
  // the three members under test.
  std::string const rest = R"("luminance":100,"colorTemperature":6500,"gamma":9,"gamut":0)";
  struct Case {
    char const* members;
    int32_t enable, clipping;
    uint16_t id;
  } const cases[] = {
      {R"("id":1)", 1, 0, 1},
      {R"("id":1,"enable":"yes","clipping":"true")", 0, 1, 1},
      {R"("id":1,"enable":0.5,"clipping":0)", 1, 0, 1},
      {R"("id":70000)", 1, 0, 0},
      {R"("id":65535.4,"enable":null)", 1, 0, 65535},
  };
  // The 70000 case expects 0, not 4464, the value that wrapping at 65536 would give. The null case
  // expects enable to be 1, since null counts as missing.
  for (auto const& c : cases) {
    std::string const data = std::string("{") + c.members + "," + rest + "}";
    ASSERT_EQ(put("SelfCalibrationTarget", data.c_str()).text, kNullAnswer) << data;
    // Besides the fields under test the colours are checked: white is the 144 bytes from 16, and
    // the other three are the 3 * 144 = 432 bytes from 168. The codes between them are not zero
    // and are left out.
    std::vector<uint8_t> const bytes = record(kTarget);
    EXPECT_EQ(at<int32_t>(bytes, 0), c.enable) << data;
    EXPECT_EQ(at<int32_t>(bytes, 604), c.clipping) << data;
    EXPECT_EQ(at<uint16_t>(bytes, 4), c.id) << data;
    // No colour given: every colour is all zero.
    EXPECT_TRUE(zero(bytes, 16, 144) && zero(bytes, 168, 432)) << data;
  }
  // Codes pass as the low 32 bits.
  ASSERT_EQ(put("SelfCalibrationTarget", R"({"id":1,"luminance":1,"colorTemperature":-1,"gamma":4294967297,"gamut":"x"})")
                .status,
            400);
  // The same data with a number for gamut, which shows that the string alone caused the 400 above.
  ASSERT_EQ(put("SelfCalibrationTarget", R"({"id":1,"luminance":1,"colorTemperature":-1,"gamma":4294967297,"gamut":1})")
                .text,
            kNullAnswer);
  EXPECT_EQ(at<uint32_t>(record(kTarget), 160), 4294967295u);
  // 4294967297 is 2^32 + 1, so its low 32 bits are 1.
  EXPECT_EQ(at<uint32_t>(record(kTarget), 600), 1u);
}

// Without self-calibration both methods answer null; the checks at the end show that neither the
// getter nor any setter was called.
TEST_F(SelfCalibrationTest, TargetOfAMonitorWithoutSelfCalibration) {
  support("SelfCalibration", 0);
  EXPECT_EQ(get("SelfCalibrationTarget").text, kNullAnswer);
  EXPECT_EQ(put("SelfCalibrationTarget", kFullTarget).text, kNullAnswer);
  // Only the object check runs before the support test; nothing is written.
  EXPECT_EQ(put("SelfCalibrationTarget", R"({"enable":true})").text, kNullAnswer);
  // An array fails the object check, which comes before the support question, so this one is an
  // error even here.
  EXPECT_EQ(put("SelfCalibrationTarget", "[]").text, error("BadRequestError", "data must have object."));
  EXPECT_TRUE(setters().empty());
  EXPECT_EQ(tws_call_count("MmCtrlGetSelfCalibrationTargetV3"), 0u);
  EXPECT_TRUE(record(kTarget).empty());
}

// Sends X, Y and Z and expects the stored x and y to follow from them, with the answer limited to
// X, Y and Z again.
TEST_F(SelfCalibrationTest, ResultPutCompletesEachChromaticityFromItsXYZ) {
  // White carries x and y of 0.5 that do not fit its XYZ, so a record that kept the sent values
  // would fail the checks below.
  char const* const data =
      R"({"error":3,"luminance":118.25,"gamma":260,)"
      R"("white":{"X":95.0,"Y":100.0,"Z":108.9,"x":0.5,"y":0.5},"red":{"X":41.24,"Y":21.26,"Z":1.93},)"
      R"("green":{"X":35.76,"Y":71.52,"Z":11.92},"blue":{"X":18.05,"Y":7.22,"Z":95.05},"black":{"X":0.1,"Y":0.1,"Z":0.1}})";
  ASSERT_EQ(put("SelfCalibrationResult", data).text, kNullAnswer);
  std::vector<uint8_t> const bytes = record(kResult);
  // Five colours of 144 bytes from offset 16 end at 736; gamma takes 4 bytes and 4 bytes of
  // padding follow, which makes 744.
  ASSERT_EQ(bytes.size(), 744u);
  EXPECT_EQ(at<uint16_t>(bytes, 0), 3);
  // Padding between the 16-bit error code and the luminance, a double at 8.
  EXPECT_TRUE(zero(bytes, 2, 6));
  EXPECT_EQ(at<double>(bytes, 8), 118.25);
  EXPECT_EQ(at<double>(bytes, 16 + kX), 95.0);
  EXPECT_EQ(at<double>(bytes, 16 + kY), 100.0);
  EXPECT_EQ(at<double>(bytes, 16 + kZ), 108.9);
  // 95 / (95 + 100 + 108.9) = 0.31260, and y is 100 / 303.9 = 0.32906.
  EXPECT_NEAR(at<double>(bytes, 16 + kx), 0.31260, 1e-5);
  EXPECT_NEAR(at<double>(bytes, 16 + ky), 0.32906, 1e-5);
  // 41.24 / (41.24 + 21.26 + 1.93) = 0.6401, within the tolerance of 0.001. Green and blue are
  // checked in the same loose way against 0.60 and 0.15.
  EXPECT_NEAR(at<double>(bytes, 160 + kx), 0.64, 1e-3);  // red
  EXPECT_NEAR(at<double>(bytes, 304 + ky), 0.60, 1e-3);  // green
  EXPECT_NEAR(at<double>(bytes, 448 + kx), 0.15, 1e-3);  // blue
  // Equal X, Y and Z give a third for each coordinate, however dark the colour is.
  EXPECT_NEAR(at<double>(bytes, 592 + kx), 1.0 / 3, 1e-9);  // black
  EXPECT_EQ(at<uint32_t>(bytes, 736), 260u);
  EXPECT_TRUE(zero(bytes, 740, 4));

  // The answer shows XYZ only.
  pocketjson::Value const answer = value(get("SelfCalibrationResult"));
  // The whole text is compared, so an x or y in the answer would fail the test.
  EXPECT_EQ(answer["white"].serialize(0), json(R"({"X":95.0,"Y":100.0,"Z":108.9})"));
  EXPECT_EQ(answer["black"].serialize(0), json(R"({"X":0.1,"Y":0.1,"Z":0.1})"));
  EXPECT_EQ(answer["error"].serialize(0), "3");
  EXPECT_EQ(answer["gamma"].serialize(0), "260");
  EXPECT_EQ(answer["luminance"].toDouble(0), 118.25);

  // Only "error" is required; a colour without light keeps x = y = 0.
  ASSERT_EQ(put("SelfCalibrationResult", R"({"error":0})").text, kNullAnswer);
  std::vector<uint8_t> const bare = record(kResult);
  // All 744 bytes are zero. Dividing by the zero sum of a black colour would have left NaN bytes
  // here.
  EXPECT_TRUE(zero(bare, 0, 744));
}

// Covers matrices that are too short and too long, and a brightness that cannot be converted.
TEST_F(SelfCalibrationTest, ResultSettingKeepsMatricesInStoredOrder) {
  // The gain matrix has eight elements and the emulation matrix ten, one short of and one beyond
  // the nine stored.
  char const* const data =
      R"({"brightness":-5,"contrast":80,"gainMatrix":[1,2,3,4,5,6,7,8],)"
      R"("emulationMatrix":[0.9,0.1,0,0,1,0,0,0,1,99]})";
  ASSERT_EQ(put("SelfCalibrationResultSetting", data).text, kNullAnswer);
  std::vector<uint8_t> const bytes = record(kResultSetting);
  // Two 4-byte settings and two matrices of 9 * 8 = 72 bytes make 152, so the gain matrix starts
  // at 8 and the emulation matrix at 80.
  ASSERT_EQ(bytes.size(), 152u);
  EXPECT_EQ(at<uint32_t>(bytes, 0), 0u);  // -5 does not convert
  EXPECT_EQ(at<uint32_t>(bytes, 4), 80u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(at<double>(bytes, 8 + 8 * i), i + 1.0) << i;
  EXPECT_EQ(at<double>(bytes, 8 + 64), 0.0);  // missing ninth element
  EXPECT_EQ(at<double>(bytes, 80), 0.9);
  // Element nine of the second matrix lies at 80 + 8 * 8 = 144, the last 8 bytes of the record, so
  // there is no place for the 99.
  EXPECT_EQ(at<double>(bytes, 80 + 64), 1.0);  // the tenth is ignored
  EXPECT_EQ(valueText(get("SelfCalibrationResultSetting")),
            json(R"({"brightness":0,"contrast":80,"gainMatrix":[1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,0.0],)"
                 R"("emulationMatrix":[0.9,0.1,0.0,0.0,1.0,0.0,0.0,0.0,1.0]})"));
  ASSERT_EQ(put("SelfCalibrationResultSetting", valueText(get("SelfCalibrationResultSetting")).c_str()).text,
            kNullAnswer);
  // Both matrices now have exactly nine elements, so writing the answer back gives the same bytes.
  EXPECT_EQ(record(kResultSetting), bytes);
}

// Gives the same dates in both forms and compares the stored bytes and the text answer, then tries
// months outside the calendar.
TEST_F(SelfCalibrationTest, ClockTakesArraysWithMonthsFromZeroAndObjectsFromOne) {
  // The year is stored low byte first: 2024 is 0x07E8, hence E8 07, and 999 is 0x03E7, hence E7
  // 03.
  struct Case {
    char const* data;
    std::vector<uint8_t> bytes;  // year (2 bytes), month, day, hour, minute
    char const* text;
  } const cases[] = {
      {"[2024, 0, 15]", {0xE8, 0x07, 1, 15, 0, 0}, "2024-01-15 00:00:00"},
      {"[2024, 2, 5, 7, 9, 30]", {0xE8, 0x07, 3, 5, 7, 9}, "2024-03-05 07:09:00"},
      {R"({"year":2024,"month":3,"day":5,"hour":7,"minute":9})", {0xE8, 0x07, 3, 5, 7, 9}, "2024-03-05 07:09:00"},
      {R"({"year":999,"month":12,"day":31.4,"hour":"23"})", {0xE7, 0x03, 12, 31, 23, 0}, "0999-12-31 23:00:00"},
  };
  // The 30 in the second case is a sixth element: it passes the number check but is not stored, so
  // the text still ends in :00. In the last case 31.4 becomes 31, "23" becomes 23, and the missing
  // minute is 0.
  for (auto const& c : cases) {
    ASSERT_EQ(put("SelfCalibrationClockTime", c.data).text, kNullAnswer) << c.data;
    EXPECT_EQ(record(kClock), c.bytes) << c.data;
    // The value false shows that the key alone selects the text form.
    EXPECT_EQ(value(get("SelfCalibrationClockTime", R"({"string":false})")).toString(""), c.text) << c.data;
  }
  // Reads what the last case above stored, this time as an object, with the month counted from 1.
  EXPECT_EQ(valueText(get("SelfCalibrationClockTime")),
            json(R"({"year":999,"month":12,"day":31,"hour":23,"minute":0})"));
  // The monitor's calendar judges the date; the month wraps at 256 first.
  EXPECT_EQ(put("SelfCalibrationClockTime", "[2024, 12, 1]").text,
            mmError("Out of range.", 0x8000000Au, "Set SelfCalibration clock time."));
  // Month 12 of the array form left the resource as 13, so the refusal came from the monitor and
  // not from a check before it.
  EXPECT_EQ(lastArgs("MmCtrlSetSelfCalibrationClockTime"), R"(["71203001","TW2740X",2024,13,1,0,0])");
  // The month 255 + 1 = 256 does not fit a byte and arrives as 0. Only the arguments are checked,
  // not the answer.
  put("SelfCalibrationClockTime", "[2024, 255, 1]");
  EXPECT_EQ(lastArgs("MmCtrlSetSelfCalibrationClockTime"), R"(["71203001","TW2740X",2024,0,1,0,0])");
}

// Follows a schedule from never written, through a record with some fields unset, to a PUT that
// sends every unset value itself.
TEST_F(SelfCalibrationTest, ScheduleAnswerLeavesUnsetFieldsOut) {
  // Never written: the monitor's record has every optional field unset.
  EXPECT_EQ(valueText(get("SelfCalibrationSchedule")), R"({"timing":0,"type":0})");

  // Built by hand at the offsets of the 28-byte record and stored directly, so that unset fields
  // exist without relying on the PUT. Bytes 13 to 15 and 22 to 23 are padding.
  std::vector<uint8_t> bytes(28, 0);
  poke<uint32_t>(bytes, 0, 1);
  poke<uint32_t>(bytes, 4, 50);
  // One of five fields given its unset value here, with the week, the day of the week, the minute
  // and the usage time; the answer below must lack all five.
  poke<uint16_t>(bytes, 8, 0xFFFF);
  bytes[10] = 6;
  bytes[11] = 15;
  bytes[12] = 0xFF;
  poke<int32_t>(bytes, 16, -1);
  bytes[20] = 4;
  bytes[21] = 0xFF;
  poke<uint32_t>(bytes, 24, 0xFFFFFFFFu);
  store(kSchedule, bytes);
  std::string const answer = valueText(get("SelfCalibrationSchedule"));
  EXPECT_EQ(answer, json(R"({"timing":1,"type":50,"month":6,"day":15,"hour":4})"));

  // Written back, a left-out field becomes 0, not its unset value.
  ASSERT_EQ(put("SelfCalibrationSchedule", answer.c_str()).text, kNullAnswer);
  std::vector<uint8_t> const back = record(kSchedule);
  ASSERT_EQ(back.size(), 28u);
  EXPECT_EQ(at<uint32_t>(back, 0), 1u);
  EXPECT_EQ(at<uint32_t>(back, 4), 50u);
  EXPECT_EQ(at<uint16_t>(back, 8), 0);
  EXPECT_EQ(back[10], 6);
  EXPECT_EQ(back[11], 15);
  EXPECT_EQ(back[12], 0);
  // Padding in front of the day of the week, which is a 32-bit field and starts at 16.
  EXPECT_TRUE(zero(back, 13, 3));
  EXPECT_EQ(at<int32_t>(back, 16), 0);
  EXPECT_EQ(back[20], 4);
  EXPECT_EQ(back[21], 0);
  EXPECT_TRUE(zero(back, 22, 2));
  EXPECT_EQ(at<uint32_t>(back, 24), 0u);
  // The fields missing before now appear as 0, because 0 differs from every unset value.
  EXPECT_EQ(valueText(get("SelfCalibrationSchedule")),
            json(R"({"timing":1,"type":50,"year":0,"month":6,"day":15,"week":0,"dayOfWeek":0,"hour":4,)"
                 R"("minute":0,"usageTime":0})"));

  // Unset values are written only when sent.
  ASSERT_EQ(put("SelfCalibrationSchedule",
                R"({"timing":2,"type":31,"year":65535,"month":255,"day":255,"week":255,"dayOfWeek":-1,)"
                R"("hour":255,"minute":255,"usageTime":4294967295})")
                .text,
            kNullAnswer);
  // All eight optional fields were stored with their unset values, which leaves timing and type.
  EXPECT_EQ(valueText(get("SelfCalibrationSchedule")), R"({"timing":2,"type":31})");
  ASSERT_EQ(put("SelfCalibrationSchedule", R"({"timing":1,"type":33,"dayOfWeek":4294967295,"usageTime":200})").text,
            kNullAnswer);
  // The positive form 4294967295 is stored as -1, like the -1 sent before it.
  EXPECT_EQ(at<int32_t>(record(kSchedule), 16), -1);
  EXPECT_EQ(at<uint32_t>(record(kSchedule), 24), 200u);
}

// Covers rounding, a refused length, the empty list, and how the read treats each kind of status.
TEST_F(SelfCalibrationTest, PairingListsOneTargetPerColourMode) {
  EXPECT_EQ(valueText(get("SelfCalibrationPairing")), "[0,1,2,3]");
  ASSERT_EQ(put("SelfCalibrationPairing", "[3, 2, 1.6, 0]").text, kNullAnswer);
  // The list itself shows only as a pointer in the recorded arguments, so its contents are checked
  // by the two lines below.
  EXPECT_EQ(lastArgs("MmCtrlSetSelfTargetPairing"), R"(["71203001","TW2740X","ptr",4])");
  EXPECT_EQ(valueText(get("SelfCalibrationPairing")), "[3,2,2,0]");
  // Looks at the monitor's own setting, so the rounding of 1.6 to 2 is shown to happen before the
  // write.
  EXPECT_EQ(setting("selfTargetPairing"), (std::vector<double>{3, 2, 2, 0}));

  // More entries than colour modes are the monitor's to refuse.
  EXPECT_EQ(put("SelfCalibrationPairing", "[0, 0, 0, 0, 0]").text,
            mmError("Invalid buffer size.", 0x80000003u, "Set self target pairing."));
  // The refused write left the earlier pairing in place.
  EXPECT_EQ(setting("selfTargetPairing"), (std::vector<double>{3, 2, 2, 0}));

  // An empty list is sent as such, and read back it is a failure.
  std::string const failed = mmError("Failed.", 0x80000000u, "Get self target pairing.");
  EXPECT_EQ(put("SelfCalibrationPairing", "[]").text, kNullAnswer);
  EXPECT_EQ(lastArgs("MmCtrlSetSelfTargetPairing"), R"(["71203001","TW2740X",null,0])");
  // Drops the calls recorded so far, so that the sequence below is that of one GET.
  tws_clear_faults();
  EXPECT_EQ(get("SelfCalibrationPairing").text, failed);
  // Even with a count of 0 the second function is still called; the request fails after it.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlGetSelfTargetCount", "MmCtrlGetSelfTargetPairing"}));
  // Puts back a list with entries, so the failures below come from the injected answers alone.
  ASSERT_EQ(put("SelfCalibrationPairing", "[0, 0, 0, 1]").text, kNullAnswer);

  // A list that comes back empty fails whatever the status said.
  tws_inject("MmCtrlGetSelfTargetCount", 0, 1);
  EXPECT_EQ(get("SelfCalibrationPairing").text, failed);
  // Elsewhere this status passes and the preset values are answered, as the self index test shows.
  // The pairing must fail on it instead.
  tws_inject("MmCtrlGetSelfTargetPairing", int32_t(0x80000006u), 1);
  EXPECT_EQ(get("SelfCalibrationPairing").text, failed);
  tws_inject("MmCtrlGetSelfTargetPairing", int32_t(0x80000007u), 1);
  EXPECT_EQ(get("SelfCalibrationPairing").text, failed);
  tws_inject("MmCtrlGetSelfTargetPairing", 1, 1);  // a remark keeps the entries as preset
  // The count is still 4 but the injected call filled nothing in, so the four zeros are those the
  // buffer was created with.
  EXPECT_EQ(valueText(get("SelfCalibrationPairing")), "[0,0,0,0]");
}

// On a monitor with modes the index is a plain number, both read and written.
TEST_F(SelfCalibrationTest, IndexOfMonitorsPairingTargetsWithModes) {
  EXPECT_EQ(valueText(get("SelfCalibrationIndex")), "3");
  // A null value still asks for the count, since the presence of the key is enough.
  EXPECT_EQ(valueText(get("SelfCalibrationIndex", R"({"count":null})")), "4");
  ASSERT_EQ(put("SelfCalibrationIndex", "3").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfCalibrationIndex")), "3");
  // With four targets the indexes run from 0 to 3. The 4 is sent on, and the monitor refuses it.
  EXPECT_EQ(put("SelfCalibrationIndex", "4").text,
            mmError("Out of range.", 0x8000000Au, "Set self target index."));
  // The object form belongs to monitors without modes and is refused here before any setter is
  // called.
  EXPECT_EQ(put("SelfCalibrationIndex", R"({"index":1,"claritone":1})").text,
            error("BadRequestError", "data must be number."));
  // The counts are unsigned, so a sum of 0 means that none of the three functions was called.
  EXPECT_EQ(tws_call_count("MmCtrlGetSelfIndex") + tws_call_count("MmCtrlSetSelfIndex") +
                tws_call_count("MmCtrlGetSelfIndexCount"),
            0u);
}

// The counterpart for a monitor without modes, where the index travels together with a claritone.
TEST_F(SelfCalibrationTest, IndexOfOtherMonitorsIsAnIndexAndAClaritone) {
  support("Mode", 0);
  set("claritones", {1, 4, 28}, TWS_MODE_MONITOR);  // a self index names one of them
  set("selfIndex", {4, 1}, TWS_MODE_MONITOR);
  set("selfIndexCount", {3}, TWS_MODE_MONITOR);
  // The stored pair {4, 1} has the claritone first; the answer names both.
  EXPECT_EQ(valueText(get("SelfCalibrationIndex")), R"({"claritone":4,"index":1})");
  EXPECT_EQ(valueText(get("SelfCalibrationIndex", R"({"count":1})")), "3");

  EXPECT_EQ(put("SelfCalibrationIndex", R"({"index":2})").text, error("BadRequestError", "data must be object."));
  EXPECT_EQ(put("SelfCalibrationIndex", R"({"index":2,"claritone":"1"})").text,
            error("BadRequestError", "data must be object."));
  EXPECT_EQ(put("SelfCalibrationIndex", "2").text, error("BadRequestError", "data must be object."));
  // The three bodies above were refused before any setter was called.
  EXPECT_TRUE(setters().empty());
  ASSERT_EQ(put("SelfCalibrationIndex", R"({"index":2,"claritone":1})").text, kNullAnswer);
  // The claritone 1 goes out ahead of the index 2.
  EXPECT_EQ(lastArgs("MmCtrlSetSelfIndex"), R"(["71203001","TW2740X",1,2])");
  EXPECT_EQ(valueText(get("SelfCalibrationIndex")), R"({"claritone":1,"index":2})");
  // Only the arguments matter here: 1.5 is rounded to 2, and -1 goes out as all 32 bits set. The
  // monitor's answer is not checked.
  put("SelfCalibrationIndex", R"({"index":1.5,"claritone":-1})");
  EXPECT_EQ(lastArgs("MmCtrlSetSelfIndex"), R"(["71203001","TW2740X",4294967295,2])");

  // Nothing written: the claritone keeps its preset, all bits set.
  tws_inject("MmCtrlGetSelfIndex", int32_t(0x80000006u), 1);
  EXPECT_EQ(valueText(get("SelfCalibrationIndex")), R"({"claritone":4294967295,"index":0})");
  // The function for monitors with modes was not called anywhere in this test.
  EXPECT_EQ(tws_call_count("MmCtrlGetSelfTargetIndex"), 0u);
}

// The state is a number judged by the monitor, while the ambient-light switch is a boolean checked
// by the resource.
TEST_F(SelfCalibrationTest, StateAndAmbientLightCancelSwitch) {
  EXPECT_EQ(valueText(get("SelfCalibration")), "0");
  ASSERT_EQ(put("SelfCalibration", "1").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfCalibration")), "1");
  EXPECT_EQ(put("SelfCalibration", "2").text, mmError("Out of range.", 0x8000000Au, "Set SelfCalibration state."));
  put("SelfCalibration", "-1");
  // The negative number reaches the library as its low 32 bits.
  EXPECT_EQ(lastArgs("MmCtrlSetSelfCalibrationState"), R"(["71203001","TW2740X",4294967295])");

  EXPECT_EQ(valueText(get("SelfCalibrationAmbientLightCancelSetting")), "false");
  ASSERT_EQ(put("SelfCalibrationAmbientLightCancelSetting", "true").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfCalibrationAmbientLightCancelSetting")), "true");
  // The boolean arrives at the monitor as the integer 1.
  EXPECT_EQ(setting("ambientLightCancelOnSelfCalibration"), std::vector<double>{1});
  ASSERT_EQ(put("SelfCalibrationAmbientLightCancelSetting", "false").text, kNullAnswer);
  EXPECT_EQ(setting("ambientLightCancelOnSelfCalibration"), std::vector<double>{0});
}

// Pairs each wrong body with the exact message it must give, and confirms afterwards that no
// record was stored.
TEST_F(SelfCalibrationTest, BadDataIsRefusedBeforeAnythingIsWritten) {
  // A valid target without the member named.
  auto without = [](std::string const& key) {
    // The text is longer than the opening brace once a member has been added, so a comma goes
    // before every member but the first. without("id") starts with {"luminance":1.
    std::string out = "{";
    for (char const* member : {"id", "luminance", "colorTemperature", "gamma", "gamut"})
      if (key != member) out += std::string(out.size() > 1 ? "," : "") + "\"" + member + "\":1";
    return out + "}";
  };
  // Where several members are required, the cases drop them one at a time, so each check is
  // reached with all earlier ones passed. "[2024, \"x\"]" shows that the length is judged before
  // the types.
  BadDataCase const cases[] = {
      {"SelfCalibration", R"("1")", "data must be number."},
      {"SelfCalibration", "", "data must be number."},
      {"SelfCalibrationPairing", "{}", "data must be array."},
      {"SelfCalibrationPairing", R"([3, "x"])", "data must have number array."},
      {"SelfCalibrationPairing", "[1, true, 2]", "data must have number array."},
      {"SelfCalibrationIndex", "", "data is empty."},
      {"SelfCalibrationIndex", R"("1")", "data must be number."},
      {"SelfCalibrationTarget", "5", "data must have object."},
      {"SelfCalibrationTarget", without("id"), "data must have id."},
      {"SelfCalibrationTarget", R"({"id":"1"})", "data must have id."},
      {"SelfCalibrationTarget", without("luminance"), "data must have luminance."},
      {"SelfCalibrationTarget", without("colorTemperature"), "data must have colorTemperature."},
      {"SelfCalibrationTarget", without("gamma"), "data must have gamma."},
      {"SelfCalibrationTarget", without("gamut"), "data must have gamut."},
      {"SelfCalibrationResult", "[]", "data must be object."},
      {"SelfCalibrationResult", R"({"luminance":1})", "data must have error."},
      {"SelfCalibrationResultSetting", "1", "data must be object."},
      {"SelfCalibrationResultSetting", R"({"contrast":1,"gainMatrix":[],"emulationMatrix":[]})",
       "data must have brightness."},
      {"SelfCalibrationResultSetting", R"({"brightness":1,"gainMatrix":[],"emulationMatrix":[]})",
       "data must have contrast."},
      {"SelfCalibrationResultSetting", R"({"brightness":1,"contrast":1,"gainMatrix":{},"emulationMatrix":[]})",
       "data must have gainMatrix."},
      {"SelfCalibrationResultSetting", R"({"brightness":1,"contrast":1,"gainMatrix":[]})",
       "data must have emulationMatrix."},
      {"SelfCalibrationClockTime", R"("2024-01-15")", "data must be object or array."},
      {"SelfCalibrationClockTime", "[2024, 0]", "data must have 3 numbers at least."},
      {"SelfCalibrationClockTime", R"([2024, "x"])", "data must have 3 numbers at least."},
      {"SelfCalibrationClockTime", R"([2024, 0, 15, 7, 9, "s"])", "data must have number array."},
      {"SelfCalibrationClockTime", R"({"year":2024,"month":1})", "value@data is invalid."},
      {"SelfCalibrationClockTime", R"({"year":"2024","month":1,"day":1})", "value@data is invalid."},
      {"SelfCalibrationSchedule", "[]", "data must be object."},
      {"SelfCalibrationSchedule", R"({"timing":1})", "data must have timing and type."},
      {"SelfCalibrationSchedule", R"({"timing":1,"type":"31"})", "data must have timing and type."},
      {"SelfCalibrationAmbientLightCancelSetting", "1", "data must be boolean."},
      {"SelfCalibrationAmbientLightCancelSetting", R"("true")", "data must be boolean."},
  };
  expectRefusedData(cases, Refused::beforeAnySetter);  // some read the monitor first
  // Goes past the list of setters: the monitor itself holds none of the five records.
  for (char const* name : {kTarget, kResult, kResultSetting, kClock, kSchedule}) EXPECT_TRUE(record(name).empty());
}

// Makes each library function fail in turn and expects the error to name the operation that called
// it.
TEST_F(SelfCalibrationTest, MonitorFailureAnswersMmErrorWithTheOperation) {
  // A row holds the resource, method, query, data, the function to fail and the operation text.
  // The GET of the pairing is not listed, because it replaces the library's status with its own
  // failure; the pairing test covers it.
  FailureCase const cases[] = {
      {"SelfCalibration", "GET", "", "", "MmCtrlGetSelfCalibrationState", "Get SelfCalibration state."},
      {"SelfCalibration", "PUT", "", "1", "MmCtrlSetSelfCalibrationState", "Set SelfCalibration state."},
      {"SelfCalibrationPairing", "PUT", "", "[0,0,0,0]", "MmCtrlSetSelfTargetPairing", "Set self target pairing."},
      {"SelfCalibrationIndex", "GET", "", "", "MmCtrlGetSelfTargetIndex", "Get self target index."},
      {"SelfCalibrationIndex", "PUT", "", "1", "MmCtrlSetSelfTargetIndex", "Set self target index."},
      {"SelfCalibrationTarget", "GET", "", "", "MmCtrlGetSelfCalibrationTargetV3", "Get SelfCalibration target."},
      {"SelfCalibrationTarget", "PUT", "", kFullTarget, "MmCtrlSetSelfCalibrationTargetV3",
       "Set SelfCalibration target."},
      {"SelfCalibrationResult", "GET", "", "", "MmCtrlGetSelfCalibrationResultV4", "Get SelfCalibration result."},
      {"SelfCalibrationResult", "PUT", "", R"({"error":0})", "MmCtrlSetSelfCalibrationResultV4",
       "Set SelfCalibration result."},
      {"SelfCalibrationResultSetting", "GET", "", "", "MmCtrlGetSelfCalibrationResultSetting",
       "Get SelfCalibration result setting."},
      {"SelfCalibrationResultSetting", "PUT", "",
       R"({"brightness":1,"contrast":1,"gainMatrix":[],"emulationMatrix":[]})",
       "MmCtrlSetSelfCalibrationResultSetting", "Set SelfCalibration result setting."},
      {"SelfCalibrationClockTime", "GET", "", "", "MmCtrlGetSelfCalibrationClockTime",
       "Get SelfCalibration clock time."},
      {"SelfCalibrationClockTime", "GET", R"({"string":1})", "", "MmCtrlGetSelfCalibrationClockTime",
       "Get SelfCalibration clock time."},
      {"SelfCalibrationClockTime", "PUT", "", "[2024,0,1]", "MmCtrlSetSelfCalibrationClockTime",
       "Set SelfCalibration clock time."},
      {"SelfCalibrationSchedule", "GET", "", "", "MmCtrlGetSelfCalibrationScheduleV2",
       "Get SelfCalibration schedule."},
      {"SelfCalibrationSchedule", "PUT", "", R"({"timing":1,"type":31})", "MmCtrlSetSelfCalibrationScheduleV2",
       "Set SelfCalibration schedule."},
      {"SelfCalibrationAmbientLightCancelSetting", "GET", "", "", "MmCtrlGetAmbientLightCancelOnSelfCalibration",
       "Get SelfCalibration ambient light cancel setting."},
      {"SelfCalibrationAmbientLightCancelSetting", "PUT", "", "true", "MmCtrlSetAmbientLightCancelOnSelfCalibration",
       "Set SelfCalibration ambient light cancel setting."},
  };
  expectMmFailures(cases);
  // Self index of a monitor without modes.
  support("Mode", 0);
  set("selfIndex", {4, 1}, TWS_MODE_MONITOR);
  set("selfIndexCount", {3}, TWS_MODE_MONITOR);
  // These two functions are called only on a monitor without modes, so they need the changed world
  // above and a list of their own.
  expectMmFailures({
      {"SelfCalibrationIndex", "GET", "", "", "MmCtrlGetSelfIndex", "Get self index."},
      {"SelfCalibrationIndex", "PUT", "", R"({"index":0,"claritone":4})", "MmCtrlSetSelfIndex", "Set self index."},
  });
}

// An unknown status is not an error for these reads: they answer with the values their variables
// held before the call.
TEST_F(SelfCalibrationTest, UnknownStatusAnswersThePresetValues) {
  // A row ends with the function concerned and the answer made of presets. The schedule lists all
  // ten fields, since its zeros are not unset values.
  PresetCase const cases[] = {
      {"SelfCalibration", "", "MmCtrlGetSelfCalibrationState", "0"},
      {"SelfCalibrationIndex", "", "MmCtrlGetSelfTargetIndex", "0"},
      {"SelfCalibrationAmbientLightCancelSetting", "", "MmCtrlGetAmbientLightCancelOnSelfCalibration", "false"},
      {"SelfCalibrationClockTime", R"({"string":1})", "MmCtrlGetSelfCalibrationClockTime", R"("0000-00-00 00:00:00")"},
      {"SelfCalibrationSchedule", "", "MmCtrlGetSelfCalibrationScheduleV2",
       R"({"day":0,"dayOfWeek":0,"hour":0,"minute":0,"month":0,"timing":0,"type":0,"usageTime":0,"week":0,"year":0})"},
  };
  // Stores values that differ from the presets first, so an answer of 0 or false cannot be what
  // the monitor holds.
  ASSERT_EQ(put("SelfCalibration", "1").text, kNullAnswer);
  ASSERT_EQ(put("SelfCalibrationAmbientLightCancelSetting", "true").text, kNullAnswer);
  ASSERT_EQ(put("SelfCalibrationClockTime", "[2024,0,1]").text, kNullAnswer);
  expectPresetValues(cases);
}

// The four SelfCorrection* exports build the SelfCalibration* classes with
// their paths: every request answers and calls the monitor alike.
TEST_F(SelfCalibrationTest, AliasesAnswerExactlyLikeTheirTwins) {
  struct Request {
    char const* method;
    char const* query;
    char const* data;
  };
  // The requests include refused bodies and methods other than GET and PUT, so errors are compared
  // as well as successes.
  struct Case {
    char const* alias;
    char const* twin;
    std::vector<Request> requests;
  } const cases[] = {
      {"SelfCorrectionPairing",
       "SelfCalibrationPairing",
       {{"GET", "", ""}, {"GET", R"({"supports":1})", ""}, {"PUT", "", "[1,1,1,1]"}, {"PUT", "", "[1,\"a\"]"},
        {"POST", "", ""}, {"DELETE", "", ""}}},
      {"SelfCorrectionIndex",
       "SelfCalibrationIndex",
       {{"GET", "", ""}, {"GET", R"({"count":1})", ""}, {"PUT", "", "2"}, {"PUT", "", ""}, {"POST", "", ""}}},
      {"SelfCorrectionResultSetting",
       "SelfCalibrationResultSetting",
       {{"GET", "", ""},
        {"PUT", "", R"({"brightness":5,"contrast":6,"gainMatrix":[1],"emulationMatrix":[2]})"},
        {"PUT", "", R"({"brightness":5})"},
        {"DELETE", "", ""}}},
      {"SelfCorrectionSchedule",
       "SelfCalibrationSchedule",
       {{"GET", "", ""}, {"GET", R"({"supports":0})", ""}, {"PUT", "", R"({"timing":2,"type":32,"hour":3})"},
        {"PUT", "", R"({"type":32})"}, {"POST", "", ""}}},
  };
  for (auto const& c : cases) {
    for (auto const& r : c.requests) {
      // Index 0 holds the twin's result and index 1 the alias's, following the order of the loop
      // below.
      std::vector<std::string> answers, calls;
      for (char const* resource : {c.twin, c.alias}) {
        // Each request starts from a fresh world; otherwise the alias would run on whatever the
        // twin's PUT had just changed.
        tws_load_default();
        tws_clear_faults();
        answers.push_back(shell.call(resource, r.method, kParams, r.query, r.data).text);
        // Joins the names of the called functions into one text, so a difference in number or
        // order shows in one comparison.
        std::string sequenceText;
        for (auto const& name : sequence()) sequenceText += name + " ";
        calls.push_back(sequenceText);
      }
      EXPECT_EQ(answers[1], answers[0]) << c.alias << " " << r.method << " " << r.query << r.data;
      EXPECT_EQ(calls[1], calls[0]) << c.alias << " " << r.method << " " << r.query << r.data;
    }
  }
  // What one wrote, the other reads.
  ASSERT_EQ(put("SelfCorrectionSchedule", R"({"timing":2,"type":32,"hour":3,"minute":15})").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfCalibrationSchedule")), valueText(get("SelfCorrectionSchedule")));
  // Checks an actual value too, since two equal but wrong answers would satisfy the comparison
  // above.
  EXPECT_EQ(value(get("SelfCalibrationSchedule"))["minute"].toInt(0), 15);
}

using SelfCalibrationRequestLog = RequestLogTest;

// The request log line of an alias names its twin's path.
TEST_F(SelfCalibrationRequestLog, AliasesLogTheirTwinsPath) {
  // The path is the one expected in the log for both names, so it contains SelfCalibration even
  // where the alias was called.
  struct Pair {
    char const* alias;
    char const* twin;
    char const* path;
  } const pairs[] = {
      {"SelfCorrectionPairing", "SelfCalibrationPairing", "SelfCalibration/Pairing"},
      {"SelfCorrectionIndex", "SelfCalibrationIndex", "SelfCalibration/Index"},
      {"SelfCorrectionResultSetting", "SelfCalibrationResultSetting", "SelfCalibration/ResultSetting"},
      {"SelfCorrectionSchedule", "SelfCalibrationSchedule", "SelfCalibration/Schedule"},
  };
  {
    // The inner scope closes the library before the log is read, as freshPepper() requires.
    ShellLibrary shell(freshPepper());
    ASSERT_TRUE(shell.ready()) << dlerror();
    for (auto const& p : pairs)
      for (char const* resource : {p.twin, p.alias}) {
        shell.call(resource, "GET", kParams);
        // The body is a JSON string, which all four resources refuse; a refused request must be
        // logged as well.
        shell.call(resource, "PUT", kParams, "", "\"bad\"");
      }
  }
  std::vector<std::string> const lines = logLines();
  // Four pairs, two names each and two requests per name make 16 lines, refused ones included.
  ASSERT_EQ(lines.size(), 16u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(pairs[i].alias);
    // The tab at the end closes the path, so a longer path that begins the same way would not
    // match.
    std::string const uri = std::string("uri:/pepper/Monitors/TW2740X/71203001/") + pairs[i].path + "\t";
    // logLines() cuts off what stands before the status code, so the lines can be compared whole.
    EXPECT_EQ(lines[4 * i + 2], lines[4 * i]);      // GET
    EXPECT_EQ(lines[4 * i + 3], lines[4 * i + 1]);  // PUT
    EXPECT_NE(lines[4 * i].find("method:GET\t" + uri), std::string::npos) << lines[4 * i];
    EXPECT_NE(lines[4 * i + 1].find("method:PUT\t" + uri), std::string::npos) << lines[4 * i + 1];
  }
}

}  // namespace
