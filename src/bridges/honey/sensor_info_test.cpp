// The per-sensor resources that describe, set up and close a sensor.
#include "honey_test_support.h"

namespace honey_test {
namespace {

class SensorInfo : public HoneyTest {
 protected:
  // A spectral instrument (models 100 to 199 in the stand-in) on the monitor.
  std::string openSpectral() {
    EXPECT_EQ(tws_add_sensor(R"({"id":"spectro","deviceID":120,"individualID":"00000000b0000001","name":"Spectro","serial":"S1","on":{"serial":"71203001","product":"TW2740X"}})",
                             nullptr, 0),
              0);
    return shell.open("DeviceID", R"({"deviceID":120})");
  }
};

TEST_F(SensorInfo, InformationOfEachKindOfSensor) {
  std::string const usb = shell.openColorimeter();
  EXPECT_EQ(shell.call("Sensor", "GET", idParams(usb)).text,
            R"({"error":null,"value":{"deviceID":20,"hasArm":false,"hasMultipleSensorPosition":false,)"
            R"("hasTargetMarker":false,"name":"TW Colorimeter","needsCalibration":false,"serial":"C0012345",)"
            R"("supportsAmbient":true,"supportsReflectance":false}})");
  EXPECT_EQ(shell.call("Sensor", "GET", idParams(shell.openBuiltIn())).text,
            R"({"error":null,"value":{"deviceID":300,"hasArm":true,"hasMultipleSensorPosition":true,)"
            R"("hasTargetMarker":false,"name":"Front Sensor","needsCalibration":false,"serial":"F1203001",)"
            R"("supportsAmbient":false,"supportsReflectance":false}})");
  Answer const spectral = shell.call("Sensor", "GET", idParams(openSpectral()));
  EXPECT_EQ(spectral.value()["spectrum"].serialize(pocketjson::SerializeOption()),
            R"({"bandWidth":10,"count":41,"max":780,"min":380})");
  EXPECT_TRUE(spectral.value()["hasTargetMarker"].toBool());

  // The connection query answers a bare boolean, whatever the member's value.
  EXPECT_EQ(shell.call("Sensor", "GET", idParams(usb), R"({"connection":false})").text, R"({"error":null,"value":true})");
  ASSERT_EQ(tws_remove_sensor("colorimeter"), 0);
  EXPECT_EQ(shell.call("Sensor", "GET", idParams(usb), R"({"connection":0})").text, R"({"error":null,"value":false})");
}

TEST_F(SensorInfo, UnknownOrMissingIdentifier) {
  std::string const id = shell.openColorimeter();
  EXPECT_EQ(shell.call("Sensor", "DELETE", idParams(id)).text, R"({"error":null,"value":null})");
  std::string const notFound = R"({"error":{"message":"Not found.","name":"Error"},"value":null})";
  std::string const invalid = R"({"error":{"message":"URI is invalid.","name":"BadRequestError"},"value":null})";
  struct Case {
    char const* resource;
    char const* method;
  } const cases[] = {{"Sensor", "GET"},         {"Sensor", "DELETE"},     {"SensorMode", "PUT"},
                     {"SensorArm", "PUT"},      {"SensorPosition", "GET"}, {"SensorParameterDescription", "PUT"},
                     {"SensorXYZ", "GET"},      {"SensorRGB", "GET"},     {"SensorRawData", "GET"}};
  for (auto const& c : cases) {
    EXPECT_EQ(shell.call(c.resource, c.method, idParams(id)).text, notFound) << c.resource;
    EXPECT_EQ(shell.call(c.resource, c.method, idParams("00000000-0000-0000-0000-000000000000")).text, notFound);
    EXPECT_EQ(shell.call(c.resource, c.method, R"({"id":""})").text, invalid) << c.resource;
  }
  EXPECT_EQ(calls("GDSetMode") + calls("GDTakeInArm") + calls("GDMeasureXYZ2"), 0u);
}

TEST_F(SensorInfo, RequestChecksComeBeforeTheDevice) {
  std::string const p = idParams(shell.openBuiltIn());
  struct Case {
    char const* resource;
    char const* method;
    char const* query;
    char const* data;
    char const* message;
  } const cases[] = {
      {"SensorMode", "GET", "", "", "requires 'supports' query."},
      {"SensorArm", "GET", R"({"support":1})", "", "requires 'supports' query."},
      {"SensorCalibration", "GET", "", "", "requires 'needs' query."},
      {"SensorMode", "PUT", "", R"({"mode":1})", "data requires 'observerKey'."},
      {"SensorMode", "PUT", "", R"({"mode":"1","observerKey":2})", "data requires 'mode'."},
      {"SensorArm", "PUT", "", "1", "data must be boolean."},
      {"SensorArm", "PUT", "", R"("true")", "data must be boolean."},
  };
  for (auto const& c : cases) {
    Answer const a = shell.call(c.resource, c.method, p, c.query, c.data);
    EXPECT_EQ(a.status, 400) << c.resource << " " << c.data;
    EXPECT_EQ(a.message(), c.message) << c.resource << " " << c.data;
  }
  EXPECT_EQ(calls("GDSetMode") + calls("GDTakeOutArm") + calls("GDTakeInArm"), 0u);
}

TEST_F(SensorInfo, ModeCalibrationArmAndPosition) {
  std::string const p = idParams(shell.openBuiltIn());
  EXPECT_EQ(shell.call("SensorMode", "GET", p, R"({"supports":0})").text,
            R"({"error":null,"value":{"ambient":false,"reflectance":false}})");
  EXPECT_EQ(shell.call("SensorMode", "PUT", p, "", R"({"mode":1.6,"observerKey":0})").status, 200);
  EXPECT_EQ(lastArgs("GDSetMode"), R"(["ptr",2,0])");
  EXPECT_EQ(shell.call("SensorMode", "PUT", p, "", R"({"mode":4294967297,"observerKey":-1})").status, 200);
  EXPECT_EQ(lastArgs("GDSetMode"), R"(["ptr",1,-1])");

  EXPECT_EQ(shell.call("SensorCalibration", "GET", p, R"({"needs":1})").text, R"({"error":null,"value":false})");
  EXPECT_EQ(shell.call("SensorCalibration", "PUT", p).status, 200);
  EXPECT_EQ(calls("GDCalibrate"), 1u);

  EXPECT_EQ(shell.call("SensorArm", "GET", p, R"({"supports":1})").text, R"({"error":null,"value":true})");
  EXPECT_EQ(shell.call("SensorPosition", "GET", p, R"({"supports":1})").text, R"({"error":null,"value":true})");
  EXPECT_EQ(shell.call("SensorArm", "PUT", p, "", "true").status, 200);
  EXPECT_EQ(shell.call("SensorPosition", "GET", p).text, R"({"error":null,"value":1})");
  EXPECT_EQ(shell.call("SensorArm", "PUT", p, "", "false").status, 200);
  EXPECT_EQ(shell.call("SensorPosition", "GET", p).text, R"({"error":null,"value":0})");

  // A USB instrument has no arm: the device says so.
  Answer const usbArm = shell.call("SensorArm", "PUT", idParams(shell.openColorimeter()), "", "true");
  EXPECT_EQ(usbArm.text,
            R"({"error":{"code":2147483655,"message":"Unsupported.","name":"MmError","reason":"Open sensor arm."},"value":null})");
}

TEST_F(SensorInfo, ExteriorLight) {
  std::string const p = idParams(openSpectral());
  EXPECT_EQ(shell.call("SensorExteriorLight", "GET", p, R"({"supports":1})").text, R"({"error":null,"value":true})");
  for (char const* ignored : {R"({"state":"3"})", "{}", "1"})
    EXPECT_EQ(shell.call("SensorExteriorLight", "PUT", p, "", ignored).status, 200) << ignored;
  EXPECT_EQ(calls("GDSetExteriorLightingState"), 0u);
  EXPECT_EQ(shell.call("SensorExteriorLight", "PUT", p, "", R"({"state":3})").status, 200);
  EXPECT_EQ(shell.call("SensorExteriorLight", "GET", p).text, R"({"error":null,"value":{"state":3}})");

  Answer const usb = shell.call("SensorExteriorLight", "GET", idParams(shell.openColorimeter()));
  EXPECT_EQ(usb.message(), "Unsupported.");
  EXPECT_EQ(usb.detail()["reason"].toString(""), "Get exterior lighting state.");
}

TEST_F(SensorInfo, ParameterDescription) {
  std::string const p = idParams(shell.openColorimeter());
  // Never written: every serial byte is 0xFF, which reads as no serial.
  EXPECT_EQ(shell.call("SensorParameterDescription", "GET", p).text,
            R"({"error":null,"value":{"date":{"day":0,"hour":0,"minute":0,"month":0,"year":0},)"
            R"("referenceSensor":{"deviceID":0,"serial":""}}})");

  std::string const written =
      R"({"error":null,"value":{"date":{"day":9,"hour":13,"minute":45,"month":3,"year":2024},)"
      R"("referenceSensor":{"deviceID":20,"serial":"C0012345"}}})";
  struct Case {
    char const* data;
    char const* answer;
  } const cases[] = {
      {R"({"date":"2024-03-09 13:45:59","referenceSensor":{"deviceID":20,"serial":"C0012345"}})", written.c_str()},
      {R"({"date":{"year":2024,"month":3,"day":9,"hour":13,"minute":45},"referenceSensor":{"deviceID":"20","serial":"C0012345"}})",
       written.c_str()},
      {R"({"date":"2031","referenceSensor":{"deviceID":4294967316,"serial":"0123456789012345678901234567890123456789"}})",
       R"({"error":null,"value":{"date":{"day":1,"hour":0,"minute":0,"month":1,"year":2031},)"
       R"("referenceSensor":{"deviceID":20,"serial":"01234567890123456789012345678901"}}})"},
      {"{}", R"({"error":null,"value":{"date":{"day":0,"hour":0,"minute":0,"month":0,"year":0},)"
             R"("referenceSensor":{"deviceID":0,"serial":""}}})"},
  };
  for (auto const& c : cases) {
    ASSERT_EQ(shell.call("SensorParameterDescription", "PUT", p, "", c.data).status, 200) << c.data;
    EXPECT_EQ(shell.call("SensorParameterDescription", "GET", p).text, c.answer) << c.data;
  }

  tws_inject("GDSetParameterDescription", static_cast<int32_t>(0x80000000), 1);
  EXPECT_EQ(shell.call("SensorParameterDescription", "PUT", p, "", "{}").detail()["reason"].toString(""),
            "Set sensor parameter description.");
}

TEST_F(SensorInfo, DeleteClosesOnce) {
  std::string const id = shell.openColorimeter();
  uint64_t const closes = calls("GDClose");
  EXPECT_EQ(shell.call("Sensor", "DELETE", idParams(id)).status, 200);
  EXPECT_EQ(shell.call("Sensor", "DELETE", idParams(id)).status, 404);
  EXPECT_EQ(calls("GDClose") - closes, 1u);
}

}  // namespace
}  // namespace honey_test
