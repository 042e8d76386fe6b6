// Validating a calibrated monitor: RGB patches against its display profile,
// and CMYK patches of a print reference shown through the PDF viewer.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "journey.h"
#include "twtest/twtest.h"

namespace {

using journey::Answer;

constexpr char kTarget[] = R"({"brightness":{"type":"value","value":120},
    "whitePoint":{"x":0.3127,"y":0.3290},"gamma":{"type":"value","value":2.2}})";

// Members only, without the enclosing braces, so that a call can add further members before
// closing the object, as the CMYK run does with appName.
std::string const kMonitorParams = std::string(R"("product":")") + journey::kProduct + R"(","serial":")" +
                                   journey::kSerial + "\"";

// What a run must leave as it found it: the mode shown, its brightness and LUT.
struct MonitorState {
  // The initializers read the monitor whenever a MonitorState is constructed, so declaring one
  // takes a snapshot, and a later MonitorState() takes a fresh one to compare with it.
  std::vector<double> mode = journey::setting("mode");
  std::vector<double> brightness = journey::setting("brightness");
  std::vector<double> lut = journey::setting("frontLUT");
  // Compares the three vectors exactly, with no tolerance: a single changed LUT entry makes the
  // states differ.
  bool operator==(MonitorState const&) const = default;
};

// The steps build on each other: the profile describes the monitor as it is set at that moment, so
// it must be made after the calibration, and the validation then judges the patches against that
// profile.
TEST(Journey, RgbValidationOfTheCalibratedMonitor) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  std::string const sensor = journey::openColorimeter(p);
  ASSERT_FALSE(sensor.empty());
  ASSERT_EQ(journey::calibrate(p, sensor, kTarget).status, 200);
  std::vector<journey::Reading> readings;
  std::string const profile = journey::makeDisplayProfile(p, sensor, &readings);
  ASSERT_FALSE(profile.empty());
  // The readings come in the order red, green, blue, black, white, so the last one is the white.
  journey::Xyz const white = readings.back().xyz;

  std::vector<std::array<double, 3>> const patches = {
      {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 0.5}, {0.8, 0.3, 0.1}, {0.25, 0.6, 0.9}, {0, 0, 0}};
  std::string list;
  for (auto const& [r, g, b] : patches) {
    char entry[96];
    // The comma goes before every entry but the first: the second patch becomes
    // ,{"RGB":{"R":1,"G":0,"B":0}}. %g prints at most 13 characters, so an entry needs no more
    // than 64 of the 96.
    std::snprintf(entry, sizeof entry, R"(%s{"RGB":{"R":%g,"G":%g,"B":%g}})", list.empty() ? "" : ",", r, g, b);
    list += entry;
  }
  char result[256];
  // A calibration result reduced to two parts: the white as measured for the profile, after the
  // calibration, and the sensor's ID. The calibrate answer itself is not passed on.
  std::snprintf(result, sizeof result,
                R"({"measurementData":[{"RGB":{"R":1,"G":1,"B":1},"XYZ":{"X":%.6f,"Y":%.6f,"Z":%.6f}}],)"
                R"("basicData":{"sensorInformation":{"colorSensorID":20}}})",
                white.X, white.Y, white.Z);
  std::string const data = std::string(R"({"calibrationResult":)") + result + R"(,"validationTarget":{"patches":[)" +
                           list + R"(]},"sensorID":")" + sensor + R"(","colorSensorCorrection":"NoCorrection",)" +
                           R"("profilePath":")" + profile + "\"}";
  // Taken after the calibration and the profile, both of which may change the monitor, so that
  // only the run's own changes count.
  MonitorState const before;
  Answer const run = p.call("libtw7RgbValidation_x64.so", "Monitor_Validation_RGB", "PUT", "{" + kMonitorParams + "}",
                            "{}", data);
  ASSERT_EQ(run.status, 200) << run.text;
  // A record without dE00 reads as 99 below and so fails the limit of 2.
  pocketjson::Value const& records = run.value()["measurementData"];
  ASSERT_EQ(records.size(), patches.size()) << run.text;
  // The profile describes the monitor it was made on: every patch lies close.
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_LT(records[i]["dE00"].toDouble(99), 2.0) << journey::serialize(records[i]);
  EXPECT_EQ(run.value()["basicData"]["sensorInformation"]["colorSensorID"].toInt(0), 20) << run.text;
  EXPECT_TRUE(MonitorState() == before) << "the validation changed the monitor";
}

// One row serves twice: the inks (0..1) go into the PDF cell and the request, the Lab values into
// the request as the reference. Both lists are built in row order, so index i means the same patch
// throughout.
struct CmykPatch {
  double c, m, y, k, L, a, b;
};

// The PDF has to be complete before the viewer is given its path, and the viewer and document are
// set up before the run that measures the patches. All three calls name the same appName.
TEST(Journey, CmykValidationThroughThePdfViewer) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  std::string const sensor = journey::openColorimeter(p);
  ASSERT_FALSE(sensor.empty());
  ASSERT_EQ(journey::calibrate(p, sensor, kTarget).status, 200);

  // A print reference: paper, the four inks and two mixtures, one cell each.
  std::vector<CmykPatch> const patches = {{0, 0, 0, 0, 95, 0, -2},     {1, 0, 0, 0, 55, -37, -50},
                                          {0, 1, 0, 0, 48, 74, -3},    {0, 0, 1, 0, 89, -5, 93},
                                          {0, 0, 0, 1, 16, 0, 0},      {0.4, 0.4, 0.4, 0, 60, 0, 0},
                                          {0.2, 0.6, 0.1, 0.1, 58, 40, -10}};
  std::string const pdf = p.root() + "/home/validation.pdf";
  std::string content = "%PDF-1.4\n1 0 obj << /Type /Page >> endobj\n";
  for (size_t i = 0; i < patches.size(); ++i) {
    char cell[160];
    // %% prints one percent sign, which starts a comment in PDF syntax. The first number grows by
    // 0.25 per patch, so the third patch, pure magenta, gives: % tw-cell 0.5 0.25 0 1 0 0
    std::snprintf(cell, sizeof cell, "%% tw-cell %g 0.25 %g %g %g %g\n", 0.25 * double(i), patches[i].c, patches[i].m,
                  patches[i].y, patches[i].k);
    content += cell;
  }
  twtest::write_file(pdf, content);
  constexpr char kCmyk[] = "libtw7CmykValidation_x64.so";
  Answer const viewer = p.call(kCmyk, "CMYKViewer", "PUT", R"({"appName":"Acrobat"})");
  ASSERT_EQ(viewer.status, 200) << viewer.text;
  Answer const document = p.call(kCmyk, "CMYKViewer_Document", "PUT", R"({"appName":"Acrobat"})", "{}",
                                 R"({"path":")" + pdf + R"(","measScrX":0,"measScrY":0})");
  ASSERT_EQ(document.status, 200) << document.text;

  std::string list;
  for (CmykPatch const& c : patches) {
    char entry[200];
    std::snprintf(entry, sizeof entry, R"(%s{"CMYK":{"C":%g,"M":%g,"Y":%g,"K":%g},"CIELAB":{"L":%g,"a":%g,"b":%g}})",
                  list.empty() ? "" : ",", c.c, c.m, c.y, c.k, c.L, c.a, c.b);
    list += entry;
  }
  MonitorState const before;
  // appName joins the monitor's members inside one object:
  // {"product":"TW2740X","serial":"71203001","appName":"Acrobat"}.
  Answer const run = p.call(kCmyk, "Monitors_Validation_CMYK", "PUT", "{" + kMonitorParams + R"(,"appName":"Acrobat"})",
                            "{}",
                            R"({"sensorID":")" + sensor + R"(","correctionType":"NoCorrection","usesD50Chad":true,)" +
                                R"("patches":[)" + list + "]}");
  ASSERT_EQ(run.status, 200) << run.text;
  pocketjson::Value const& records = run.value()["measurementData"];
  // Must hold before the loop, which uses the record's index on patches as well.
  ASSERT_EQ(records.size(), patches.size()) << run.text;
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(journey::serialize(records[i]));
    // Exact equality works because the L values are small whole numbers, which %g writes without
    // rounding: 95 goes out as 95.
    EXPECT_EQ(records[i]["reference"]["CIELAB"]["L"].toDouble(-1), patches[i].L);
    EXPECT_TRUE(records[i]["dE00"].isNumber());
  }
  // Paper white is the monitor's white, adapted to D50: L* near 100.
  EXPECT_NEAR(records[0ul]["measured"]["CIELAB"]["L"].toDouble(0), 100, 1) << run.text;
  EXPECT_TRUE(MonitorState() == before) << "the validation changed the monitor";
}

}  // namespace
