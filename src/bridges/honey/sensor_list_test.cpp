// The sensor list and the device library as a whole, through the exports.
#include <algorithm>

#include "honey_test_support.h"

namespace honey_test {
namespace {

using SensorList = HoneyTest;

// Shows that the member's presence selects the connected list, whatever its value: true, false, 1
// and null all give it.
TEST_F(SensorList, ConnectedInstrumentsByPresenceOfTheQueryMember) {
  std::string const colorimeter = R"({"error":null,"value":[{"deviceID":20,"individualID":"00000000a1c00001"}]})";
  for (char const* query : {R"({"connected":true})", R"({"connected":false})", R"({"connected":1,"serialConnected":1})"})
    EXPECT_EQ(shell.call("Sensors", "GET", "", query).text, colorimeter) << query;

  // The short "1a" checks the padding: it has to come back as sixteen digits.
  ASSERT_EQ(tws_add_sensor(R"({"id":"second","deviceID":7,"individualID":"1a","name":"Second"})", nullptr, 0), 0);
  Answer const two = shell.call("Sensors", "GET", "", R"({"connected":null})");
  ASSERT_EQ(two.value().size(), 2u) << two.text;
  EXPECT_EQ(two.value()[1]["individualID"].toString(""), "000000000000001a");

  // The failure hits the call for index 0, so the loop stops before its first entry, and the
  // answer is an empty list with a null error although two instruments are connected.
  tws_inject("GDEnumConnectedDevices", static_cast<int32_t>(0x80000000), 1);
  EXPECT_EQ(shell.call("Sensors", "GET", "", R"({"connected":1})").text, R"({"error":null,"value":[]})");
}

TEST_F(SensorList, OpenSensorsAndTheirNamesInIdentifierOrder) {
  EXPECT_EQ(shell.call("Sensors", "GET").text, R"({"error":null,"value":[]})");
  // The colorimeter is opened twice on purpose. Each open is an entry of its own, so three are
  // expected from two instruments.
  std::vector<std::string> ids = {shell.openColorimeter(), shell.openBuiltIn(), shell.openColorimeter()};
  std::vector<std::pair<std::string, std::string>> expected = {
      {ids[0], "TW Colorimeter"}, {ids[1], "Front Sensor"}, {ids[2], "TW Colorimeter"}};
  // The identifiers are made at open time and their order can't be known beforehand. Sorting the
  // pairs by identifier gives the order of the sensor table, with each name still beside its own
  // identifier.
  std::sort(expected.begin(), expected.end());

  Answer const list = shell.call("Sensors", "GET");
  Answer const names = shell.call("SensorsName", "GET");
  ASSERT_EQ(list.value().size(), 3u);
  ASSERT_EQ(names.value().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(list.value()[i].toString(""), expected[i].first);
    EXPECT_EQ(names.value()[i].toString(""), expected[i].second);
    EXPECT_EQ(expected[i].first.size(), 36u);
  }

  // Sensors DELETE closes them all.
  uint64_t const closes = calls("GDClose");
  EXPECT_EQ(shell.call("Sensors", "DELETE").text, R"({"error":null,"value":null})");
  // Counted as a difference, so closes made earlier in the test don't matter: one for each of the
  // three opens, the colorimeter's two included.
  EXPECT_EQ(calls("GDClose") - closes, 3u);
  EXPECT_EQ(shell.call("Sensors", "GET").value().size(), 0u);
}

// The cases cover how the list is cut and read: empty pieces vanish, a leading blank and trailing
// letters are tolerated (" 20" and "20y" both mean 20), "x" yields an empty name, and an empty
// list yields no names at all.
TEST_F(SensorList, NamesOfModels) {
  struct Case {
    char const* ids;
    char const* names;
  } const cases[] = {
      {",20,,300,", R"(["TW Colorimeter","Front Sensor"])"},
      {" 20", R"(["TW Colorimeter"])"},
      {"x,20y", R"(["","TW Colorimeter"])"},
      {"", "[]"},
  };
  for (auto const& c : cases) {
    std::string const query = std::string(R"({"deviceIDs":")") + c.ids + "\"}";
    EXPECT_EQ(shell.call("SensorsName", "GET", "", query).text, std::string(R"({"error":null,"value":)") + c.names + "}")
        << c.ids;
  }
  // The last case asks for nothing, so the latest call is still the one for "20y", which reached
  // the library as 20.
  EXPECT_EQ(lastArgs("GDGetNameFromDeviceID"), "[20]");
}

TEST_F(SensorList, LibraryFolderAndSerialMappings) {
  EXPECT_EQ(shell.call("Sensors", "PUT", "", "", R"({"libraryPath":"/opt/kits"})").status, 200);
  EXPECT_EQ(lastArgs("GDInitDeviceLibrariesDirectoryPath"), R"(["/opt/kits"])");

  tws_inject("GDInitDeviceLibrariesDirectoryPath", static_cast<int32_t>(0x80000001), 1);
  // The folder fails first, so the answer is the folder's error and the mappings beside it are not
  // reached.
  Answer const failed = shell.call("Sensors", "PUT", "", "", R"({"libraryPath":"x","serialMappings":5})");
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(failed.detail()["reason"].toString(""), "Init device libraries directory path.");

  // No mappings: the list is empty without asking for USB devices.
  EXPECT_EQ(shell.call("Sensors", "PUT", "", "", R"({"serialMappings":5})").status, 200);
  EXPECT_EQ(shell.call("Sensors", "GET", "", R"({"serialConnected":1})").text, R"({"error":null,"value":[]})");
  auto enumerate = shell.function<int32_t (*)(uint32_t, uint32_t*)>("HoneyEnumConnectedSerialSensors");
  ASSERT_NE(enumerate, nullptr);
  // 77 is a marker: both calls below fail, one for an index past the empty list and one with a
  // null output, and the value has to come through untouched.
  uint32_t id = 77;
  EXPECT_EQ(enumerate(1, &id), static_cast<int32_t>(0x8000000B));
  EXPECT_EQ(enumerate(0, nullptr), static_cast<int32_t>(0x8000000B));
  EXPECT_EQ(id, 77u);
}

TEST_F(SensorList, DeviceHostAndControlPanel) {
  EXPECT_EQ(shell.call("Subprocess", "PUT").text, R"({"error":null,"value":null})");
  std::string const args = lastArgs("GDLaunchSubprocess");
  // Only the tail of the path is compared, since what precedes it depends on where the program
  // lies.
  EXPECT_NE(args.find("devicehost/linux.x86_64/gdsubprocess"), std::string::npos) << args;

  // The injection covers one call, so the first DELETE reports the failure and the repeated one
  // further down succeeds.
  tws_inject("GDQuitSubprocess", static_cast<int32_t>(0x80000000), 1);
  Answer const quit = shell.call("Subprocess", "DELETE");
  EXPECT_EQ(quit.status, 500);
  EXPECT_EQ(quit.detail()["reason"].toString(""), "Quit gdsubprocess");
  EXPECT_EQ(shell.call("Subprocess", "DELETE").status, 200);

  Answer const get = shell.call("Subprocess", "GET");
  EXPECT_EQ(get.status, 405);
  EXPECT_EQ(get.message(), "GET method is not allowed.");

  EXPECT_EQ(shell.call("XRiteControlPanel", "PUT").status, 200);
  EXPECT_EQ(calls("GDOpenXRiteControlPanel"), 1u);
}

}  // namespace
}  // namespace honey_test
