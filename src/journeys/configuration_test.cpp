// A monitor configuration exported to a file, read back, and applied to the
// monitor mode by mode.
#include <gtest/gtest.h>

#include <filesystem>

#include "journey.h"
#include "twsim/twsim.h"

namespace {

using journey::Answer;

constexpr char kPlugin[] = "libtw7MonitorConfigExportImport_x64.so";

std::string const kStandardTarget = R"({"id":"t-1","name":"Office","profileUpdateRule":"Everytime",
    "protection":false,"profilePolicy":{"profileVersion":"4.2","toneCurve":"LUT","reflectBlackLevels":false},
    "targetSetting":{"modeType":"Standard","brightness":{"type":"Candela","value":120},
      "whitePoint":{"type":"Native"},"gamma":{"type":"Gamma","value":2.2},
      "gamut":{"type":"Standard","value":"sRGB","clipping":false}}})";

// The steps feed each other: the document read from the file is what the monitor receives, so a
// value lost in the file would also show in the monitor's colours.
TEST(Journey, ConfigurationExportedAndImported) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  std::string const file = p.root() + "/home/office.tw7conf";
  // Members without their braces, so that the same text can open both the export's body and the
  // import's query.
  std::string const identity = std::string(R"("serial":")") + journey::kSerial + R"(","product":")" +
                               journey::kProduct + "\"";

  // Only the first of the four modes gets a target and the other three are empty objects, yet the
  // import must give back four entries.
  Answer const exported = p.call(kPlugin, "MonitorConfigurationFile", "PUT", "{}", "{}",
                                 "{" + identity + R"(,"filePath":")" + file + R"(","modes":[{"target":)" +
                                     kStandardTarget + R"(},{},{},{}],)" +
                                     R"("managementPolicy":{"type":"TWCalibration","schedule":{"type":"Daily","hour":3}}})");
  ASSERT_EQ(exported.status, 200) << exported.text;
  ASSERT_TRUE(std::filesystem::is_regular_file(file));

  Answer const imported = p.call(kPlugin, "MonitorConfigurationFile", "GET", "{}",
                                 "{" + identity + R"(,"filePath":")" + file + "\"}");
  ASSERT_EQ(imported.status, 200) << imported.text;
  pocketjson::Value const& document = imported.value();
  // A fatal check, because the lines below index the first entry.
  ASSERT_EQ(document["colorModeSettings"].size(), 4u) << imported.text;
  EXPECT_EQ(document["colorModeSettings"][0ul]["name"].toString(), "User") << imported.text;
  EXPECT_EQ(document["colorModeSettings"][0ul]["target"]["targetSetting"]["gamut"]["value"].toString(), "sRGB")
      << imported.text;
  EXPECT_EQ(document["managementPolicy"]["schedule"]["hour"].toInt(-1), 3) << imported.text;

  // Applied: the first mode now shows the sRGB gamut at 120 cd/m2; the mode
  // shown stays the one shown before.
  std::vector<double> const mode = journey::setting("mode");
  // The imported document goes out unaltered. The mode had to be read before this call, or a
  // switch made by it would go unnoticed.
  Answer const applied = p.monitor(kPlugin, "MonitorConfiguration", "PUT", journey::serialize(document));
  ASSERT_EQ(applied.status, 200) << applied.text;
  EXPECT_EQ(journey::setting("mode"), mode);
  // Mode 0 is named outright, as the monitor may be showing another one.
  EXPECT_EQ(journey::setting("gamutIndex", 0), std::vector<double>{3});
  double xyz[3] = {};
  // Asks the simulator's model for full red directly, so this test needs no colorimeter.
  ASSERT_EQ(tws_model_xyz(journey::kSerial, journey::kProduct, 1, 0, 0, xyz), 0);
  // Chromaticity x is X / (X + Y + Z): sRGB red with X 41.24, Y 21.26 and Z 1.93 gives 41.24 /
  // 64.43 = 0.640, whatever the luminance.
  EXPECT_NEAR(xyz[0] / (xyz[0] + xyz[1] + xyz[2]), 0.64, 0.005) << "red is sRGB red";
}

}  // namespace
