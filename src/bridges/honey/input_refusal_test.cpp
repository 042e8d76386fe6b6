// Sensor identities and identifiers reach the device libraries as C strings
// or numbers: a text that is not exactly what it names (a NUL inside it, a
// number with letters, blanks or a sign behind it, one too large) is refused
// with 400 "URI is invalid." before any device is opened.
#include "honey_test_support.h"

namespace honey_test {
namespace {

using InputRefusal = HoneyTest;

TEST_F(InputRefusal, IdentifiersThatAreNotExactlyANumberOpenNothing) {
  // Several of these would name a real device if read loosely. 4294967316 is 2^32 + 20 and wraps
  // to 20 in 32 bits, 0x14 is 20 in hexadecimal, and 100000000a1c00001 has 17 hex digits whose low
  // 64 bits are a1c00001. A NUL after 20 would vanish in a C string.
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
  // The counts are unsigned, so a sum of 0 means none of the four was called. MmCtrlGetHIDHandle
  // is among them because a monitor's sensor is opened by the HID handle found from serial and
  // product.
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
  // Only the second case needs a sensor; with a real identifier there, the refusal has to come
  // from its data.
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
  // Cut at the NUL, the path would read /opt/devices and the product TW2740X, both plausible, so
  // the answer alone is not enough: neither function may have been called.
  EXPECT_EQ(calls("GDInitDeviceLibrariesDirectoryPath") + calls("GDApplyEmissionCorrection"), 0u);
}

TEST_F(InputRefusal, ASensorIdentifierWithANulNamesNoSensor) {
  std::string const sensor = shell.openBuiltIn();
  // Every per-sensor resource, each method it answers: 400, nothing asked of a device.
  char const* const resources[] = {
      "Sensor", "SensorMode", "SensorCalibration", "SensorArm", "SensorPosition", "SensorExteriorLight",
      "SensorParameterDescription", "SensorXYZ", "SensorRawData", "SensorRGB", "SensorIR",
      "SensorXYZWithoutCorrelation", "SensorCorrection", "SensorExCorrection", "SensorBlackCancel",
      "SensorAmbientLightCancel", "SensorIFSTempCorrectParam", "SensorIFSBrightCorrectParamUpdate",
      "SensorTargetMarker", "SensorDeviceOption", "SensorVerduraSense", "SensorVerduraSenseLevel",
      "SensorCorrelation", "SensorCorrelation9Points", "SensorCorrelationDescription", "SensorCorrelationData",
      "SensorCorrelationDatabase", "SensorCorrelationMatrix", "SensorCorrelationMatrixData",
      "SensorCorrelationMatrixDatabase"};
  // Read as C strings, both forms end at the NUL and would equal the open sensor's identifier.
  std::string const params[] = {R"({"id":")" + sensor + R"(\u0000"})", R"({"id":")" + sensor + R"(\u0000x"})"};
  // Empties the call book, which still holds the calls that opened the sensor.
  tws_clear_faults();
  int answered = 0;
  for (char const* resource : resources)
    for (char const* method : {"GET", "PUT", "POST", "DELETE"})
      for (std::string const& p : params) {
        Answer const a = shell.call(resource, method, p, R"({"supports":true})", "1");
        // 405 marks a method the resource does not have, so it says nothing about the identifier.
        if (a.status == 405) continue;
        ++answered;
        EXPECT_EQ(a.status, 400) << resource << " " << method << " " << a.text;
        EXPECT_EQ(a.message(), "URI is invalid.") << resource << " " << method;
      }
  // The loop sends 30 resources times 4 methods times 2 identifiers, 240 requests; this floor
  // keeps the test from passing because nearly all were answered 405.
  EXPECT_GT(answered, 60);
  std::vector<char> sequence(1 << 16);
  tws_call_sequence(sequence.data(), static_cast<uint32_t>(sequence.size()));
  EXPECT_STREQ(sequence.data(), "[]");
  // The sensor is still there under its own identifier.
  EXPECT_EQ(shell.call("Sensor", "GET", idParams(sensor)).status, 200);
}

TEST_F(InputRefusal, AReferenceSerialWithANulIsNotStored) {
  std::string const p = idParams(shell.openBuiltIn());
  // The device identifier and the date are well formed, so the serial is the one bad member.
  std::string const reference = R"("referenceSensor":{"deviceID":20,"serial":"C0012345\u0000x"})";
  std::string const date = R"("date":{"year":2026,"month":12,"day":28,"hour":5,"minute":0})";
  struct Case {
    char const* resource;
    char const* method;
    std::string data;
  } const cases[] = {
      {"SensorParameterDescription", "PUT", "{" + date + "," + reference + "}"},
      {"SensorCorrelationDescription", "PUT", "{" + date + "," + reference + "}"},
      {"SensorCorrelationDatabase", "POST", "{" + reference + R"(,"correlationData":{}})"},
      {"SensorCorrelationMatrixDatabase", "POST", "{" + reference + R"(,"correlationData":{"matrix":[1,0,0,0,1,0,0,0,1]}})"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.resource);
    // Cleared for each case, so calls made by opening the sensor or by an earlier case do not
    // count.
    tws_clear_faults();
    Answer const a = shell.call(c.resource, c.method, p, "", c.data);
    EXPECT_EQ(a.status, 400) << a.text;
    EXPECT_EQ(a.message(), "referenceSensor.serial is invalid.");
    std::vector<char> sequence(1 << 16);
    tws_call_sequence(sequence.data(), static_cast<uint32_t>(sequence.size()));
    EXPECT_STREQ(sequence.data(), "[]");
  }
}

}  // namespace
}  // namespace honey_test
