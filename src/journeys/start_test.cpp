// What a new user sees on opening the program: the monitor and the sensors,
// the monitor's colour modes and the one it shows, its target and picture.
#include <gtest/gtest.h>

#include "journey.h"
#include "twsim/twsim.h"

namespace {

using journey::Answer;

constexpr char kPepper[] = "libpepper_x64.so";
constexpr char kHoney[] = "libhoney_x64.so";
constexpr char kCore[] = "libtw7Core_x64.so";

// The expected values are those of the world as shipped, so the order matters: all reads of modes,
// target and picture come before the PUT at the end, which retypes the first mode. A journey that
// ran earlier in the same process and changed the monitor could make these checks fail.
TEST(Journey, Start) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");

  Answer const monitors = p.call(kPepper, "Monitors", "GET");
  ASSERT_EQ(monitors.status, 200) << monitors.text;
  // Asserted, not just expected, because the next lines index the first entry.
  ASSERT_EQ(monitors.value().size(), 1u) << monitors.text;
  EXPECT_EQ(monitors.value()[0ul]["product"].toString(), journey::kProduct) << monitors.text;
  EXPECT_EQ(monitors.value()[0ul]["serial"].toString(), journey::kSerial) << monitors.text;

  // The colorimeter is connected, and opens as the page opens it.
  Answer const connected = p.call(kHoney, "Sensors", "GET", "{}", R"({"connected":true})");
  ASSERT_EQ(connected.status, 200) << connected.text;
  // Other sensors may be listed too, in any position, so one entry with device ID 20 is enough. An
  // entry without an ID reads as 0 and does not match.
  bool colorimeter = false;
  for (size_t i = 0; i < connected.value().size(); ++i)
    colorimeter = colorimeter || connected.value()[i]["deviceID"].toInt(0) == 20;
  EXPECT_TRUE(colorimeter) << connected.text;
  std::string const sensor = journey::openColorimeter(p);
  EXPECT_FALSE(sensor.empty());
  // Without the connected query the entries are plain identifier strings, not objects. The count
  // of one holds only after openColorimeter, and only while no other sensor is open in the
  // process.
  Answer const open = p.call(kHoney, "Sensors", "GET");
  ASSERT_EQ(open.status, 200) << open.text;
  ASSERT_EQ(open.value().size(), 1u) << open.text;
  EXPECT_EQ(open.value()[0ul].toString(), sensor) << open.text;

  Answer const modes = p.monitor(kCore, "Monitor_ColorModes", "GET");
  ASSERT_EQ(modes.status, 200) << modes.text;
  // Refers into modes, which stays untouched, so the list still shows the types from before the
  // PUT when it is read again near the end.
  pocketjson::Value const& list = modes.value()["colorModes"];
  ASSERT_EQ(list.size(), 4u) << modes.text;
  std::vector<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) names.push_back(list[i]["name"].toString());
  EXPECT_EQ(names, (std::vector<std::string>{"User", "sRGB", "Paper", "CAL1"})) << modes.text;
  // The fallback is -1 because 0 is the expected index: a missing member must not pass as the
  // first mode.
  EXPECT_EQ(modes.value()["current"]["index"].toInt(-1), 0) << modes.text;

  Answer const current = p.monitor(kCore, "Monitor_ColorModes_Current", "GET");
  ASSERT_EQ(current.status, 200) << current.text;
  EXPECT_EQ(current.value()["index"].toInt(-1), 0) << current.text;
  EXPECT_EQ(current.value()["name"].toString(), "User") << current.text;
  EXPECT_TRUE(current.value()["enable"].toBool(false)) << current.text;
  EXPECT_TRUE(current.value()["supportedTypes"].isArray()) << current.text;

  Answer const target = p.monitor(kCore, "Monitor_StandardParameter", "GET");
  ASSERT_EQ(target.status, 200) << target.text;
  pocketjson::Value const& setting = target.value()["targetSetting"];
  EXPECT_TRUE(setting["brightness"].isObject()) << target.text;
  EXPECT_TRUE(setting["whitePoint"].isObject()) << target.text;
  EXPECT_TRUE(setting["gamma"].isObject()) << target.text;
  EXPECT_TRUE(setting["gamut"].isObject()) << target.text;

  Answer const picture = p.monitor(kCore, "Monitor_MonitorParameter", "GET");
  ASSERT_EQ(picture.status, 200) << picture.text;
  // The same 904 is read straight from the world further down, so the plug-in's answer and the
  // stored setting have to agree.
  EXPECT_EQ(picture.value()["brightness"].toInt(-1), 904) << picture.text;
  EXPECT_EQ(picture.value()["contrast"].toInt(-1), 100) << picture.text;
  EXPECT_EQ(picture.value()["lut"]["red"].size(), 1024u) << picture.text;

  // Looking changed nothing: the monitor still shows its first mode at its brightness.
  EXPECT_EQ(journey::setting("mode"), std::vector<double>{0});
  // Braces give a vector holding the single value 904; parentheses would give 904 zeros.
  EXPECT_EQ(journey::setting("brightness", 0), std::vector<double>{904});

  // The "User" mode's Native gamut is the panel's own: its red is the panel's.
  double red[3] = {}, black[3] = {};
  ASSERT_EQ(tws_model_xyz(journey::kSerial, journey::kProduct, 1, 0, 0, red), 0);
  ASSERT_EQ(tws_model_xyz(journey::kSerial, journey::kProduct, 0, 0, 0, black), 0);
  // The black's light is part of the red's reading and would pull its chromaticity towards the
  // black's, so it is subtracted before x = X / (X + Y + Z) is formed.
  for (int i = 0; i < 3; ++i) red[i] -= black[i];
  EXPECT_NEAR(red[0] / (red[0] + red[1] + red[2]), 0.680, 1e-6);

  // Each mode keeps its own type: making the first a calibration mode leaves
  // the others as they were.
  std::vector<std::string> types;
  for (size_t i = 0; i < list.size(); ++i) types.push_back(list[i]["type"].toString());
  EXPECT_EQ(types, (std::vector<std::string>{"Standard", "Standard", "Standard", "Calibration"})) << modes.text;
  // The PUT names no mode: it addresses the current one, which the checks above found to be index
  // 0.
  Answer const retyped = p.monitor(kCore, "Monitor_ColorModes_Current", "PUT", R"({"type":"Calibration"})");
  ASSERT_EQ(retyped.status, 200) << retyped.text;
  Answer const after = p.monitor(kCore, "Monitor_ColorModes", "GET");
  ASSERT_EQ(after.status, 200) << after.text;
  // Emptied for reuse; otherwise the four old types would stay in front of the new ones.
  types.clear();
  for (size_t i = 0; i < after.value()["colorModes"].size(); ++i)
    types.push_back(after.value()["colorModes"][i]["type"].toString());
  EXPECT_EQ(types, (std::vector<std::string>{"Calibration", "Standard", "Standard", "Calibration"})) << after.text;
}

}  // namespace
