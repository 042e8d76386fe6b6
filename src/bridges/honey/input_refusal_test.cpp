// Sensor identities and identifiers reach the device libraries as C strings
// or numbers: a text that is not exactly what it names (a NUL inside it, a
// number with letters, blanks or a sign behind it, one too large) is refused
// with 400 "URI is invalid." before any device is opened.
#include "honey_test_support.h"

namespace honey_test {
namespace {

using InputRefusal = HoneyTest;

TEST_F(InputRefusal, IdentifiersThatAreNotExactlyANumberOpenNothing) {
  struct Case {
    char const* resource;
    char const* params;
  } const cases[] = {
      {"DeviceID", R"({"deviceID":"20abc"})"},
      {"DeviceID", R"({"deviceID":"20\u0000"})"},
      {"DeviceID", R"({"deviceID":"20\u0000x"})"},
      {"DeviceID", R"({"deviceID":" 20"})"},
      {"DeviceID", R"({"deviceID":"20 "})"},
      {"DeviceID", R"({"deviceID":"-20"})"},
      {"DeviceID", R"({"deviceID":"+20"})"},
      {"DeviceID", R"({"deviceID":-20})"},
      {"DeviceID", R"({"deviceID":20.5})"},
      {"DeviceID", R"({"deviceID":"0x14"})"},
      {"DeviceID", R"({"deviceID":"4294967316"})"},
      {"DeviceID", R"({"deviceID":true})"},
      {"DeviceID", R"({"deviceID":"abc"})"},
      {"IndividualID", R"({"individualID":"a1c00001\u0000"})"},
      {"IndividualID", R"({"individualID":"a1c00001x"})"},
      {"IndividualID", R"({"individualID":" a1c00001"})"},
      {"IndividualID", R"({"individualID":"0xa1c00001"})"},
      {"IndividualID", R"({"individualID":"-a1c00001"})"},
      {"IndividualID", R"({"individualID":"100000000a1c00001"})"},
      {"Monitors", R"({"product":"TW2740X","serial":"71203001\u0000x"})"},
      {"Monitors", R"({"product":"TW2740X\u0000x","serial":"71203001"})"},
  };
  for (auto const& c : cases) {
    Answer const a = shell.call(c.resource, "POST", c.params);
    EXPECT_EQ(a.status, 400) << c.params;
    EXPECT_EQ(a.text, R"({"error":{"message":"URI is invalid.","name":"BadRequestError"},"value":null})") << c.params;
  }
  EXPECT_EQ(
      calls("GDOpen") + calls("GDOpenWithIndividualID") + calls("MmCtrlGetHIDHandle") + calls("GDOpenWithHIDHandle"),
      0u);
  EXPECT_EQ(shell.call("Sensors", "GET").value().size(), 0u);

  // The exact forms still open: digits as text or number, sixteen hex digits.
  EXPECT_EQ(shell.open("DeviceID", R"({"deviceID":"20"})").size(), 36u);
  EXPECT_EQ(shell.open("DeviceID", R"({"deviceID":20})").size(), 36u);
  EXPECT_EQ(shell.open("IndividualID", R"({"individualID":"00000000a1c00001"})").size(), 36u);
}

TEST_F(InputRefusal, TextsWithANulReachNoDeviceLibrary) {
  std::string const sensor = shell.openColorimeter();
  struct Case {
    char const* resource;
    char const* method;
    std::string params;
    char const* data;
    char const* message;
  } const cases[] = {
      {"Sensors", "PUT", "{}", R"({"libraryPath":"/opt/devices\u0000/evil"})", "libraryPath is invalid."},
      {"SensorCorrection", "PUT", idParams(sensor),
       R"({"type":"emission","observerKey":2,"product":"TW2740X\u0000x","panelRevision":3})",
       "data must have product."},
  };
  for (auto const& c : cases) {
    Answer const a = shell.call(c.resource, c.method, c.params, "", c.data);
    EXPECT_EQ(a.status, 400) << c.data;
    EXPECT_EQ(a.text,
              std::string(R"({"error":{"message":")") + c.message + R"(","name":"BadRequestError"},"value":null})")
        << c.data;
  }
  EXPECT_EQ(calls("GDInitDeviceLibrariesDirectoryPath") + calls("GDApplyEmissionCorrection"), 0u);
}

}  // namespace
}  // namespace honey_test
