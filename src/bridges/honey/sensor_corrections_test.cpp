// Corrections, options and presence sensing through the exports, against the
// stand-in's correction model.
#include <string>

#include "honey_test_support.h"

namespace honey_test {
namespace {

// Measures through the exported resource, so a correction is judged by its effect on the reading
// and not just by the call that set it.
class Corrections : public HoneyTest {
 protected:
  double measuredX(std::string const& p) {
    Answer const a = shell.call("SensorXYZ", "GET", p);
    EXPECT_EQ(a.status, 200) << a.text;
    // The fallback of -1 makes a missing X stand out instead of passing for a dark reading.
    return a.value()["XYZ"]["X"].toDouble(-1);
  }
};

// The cases run on one open sensor without a release in between, which also shows that a
// correction replaces the one before: after emission at 1.02, paper white gives 0.98 of the plain
// reading, not 0.9996.
TEST_F(Corrections, KindsChangeWhatTheSensorReports) {
  std::string const p = idParams(shell.openColorimeter());
  // Put up before the first measurement and left alone, so later changes in X come from the
  // correction.
  ASSERT_EQ(tws_show_patch(kSerial, kProduct, 1, 1, 1), 0);
  double const plain = measuredX(p);
  struct Case {
    char const* data;
    double factor;
    char const* call;
  } const cases[] = {
      {R"({"type":"emission","observerKey":2,"product":"TW2740X","panelRevision":3.5})", 1.02, "GDApplyEmissionCorrection"},
      {R"({"type":"paperWhite","observerKey":2})", 0.98, "GDApplyPaperWhiteCorrection"},
      {R"({"type":"10degFor2deg"})", 1.01, "GDApply10DegCorrectionFor2DegCorrelatedMeasurement"},
      {R"({"type":"Emission"})", 1.0, "GDApplyPlainCorrection"},
      {"null", 1.0, "GDApplyPlainCorrection"},
  };
  for (Case const& c : cases) {
    Answer const a = shell.call("SensorCorrection", "PUT", p, "", c.data);
    ASSERT_EQ(a.text, R"({"error":null,"value":null})") << c.data;
    EXPECT_NEAR(measuredX(p), plain * c.factor, 1e-9) << c.data;
    // At least one, not exactly one, because two rows end in GDApplyPlainCorrection.
    EXPECT_GE(calls(c.call), 1u) << c.call;
  }
  // The revision 3.5 sent in the first row reached the library rounded to 4.
  EXPECT_EQ(lastArgs("GDApplyEmissionCorrection"), R"(["ptr",2,"TW2740X",4])");
  ASSERT_EQ(shell.call("SensorCorrection", "PUT", p, "", R"({"type":"emission","observerKey":2,"product":"P","panelRevision":70000})").status, 200);
  // 70000 doesn't fit 16 bits and arrives as the fallback 0; a plain cut to 16 bits would have
  // given 4464.
  EXPECT_EQ(lastArgs("GDApplyEmissionCorrection"), R"(["ptr",2,"P",0])");
  EXPECT_EQ(shell.call("SensorCorrection", "DELETE", p).status, 200);
  // Releasing brings back the first reading, taken before any correction was applied.
  EXPECT_NEAR(measuredX(p), plain, 1e-9);
}

// Each row opens no sensor of its own; they share one valid sensor, so the 400 comes from the body
// or query and not from the identifier.
TEST_F(Corrections, BadRequestsCallNothing) {
  std::string const p = idParams(shell.openColorimeter());
  struct Case {
    char const* resource;
    char const* method;
    char const* query;
    char const* data;
    char const* message;
  } const cases[] = {
      {"SensorCorrection", "PUT", "", R"({"type":"emission","observerKey":2,"product":5,"panelRevision":1})", "data must have product."},
      {"SensorCorrection", "PUT", "", R"({"type":"emission"})", "data must have observerKey."},
      {"SensorCorrection", "PUT", "", R"({"type":"emission","observerKey":1,"product":"P"})", "data must have panelRevision."},
      {"SensorCorrection", "PUT", "", R"({"type":"paperWhite"})", "data must have observerKey."},
      {"SensorExCorrection", "PUT", "", R"("1")", "data must be number."},
      {"SensorBlackCancel", "GET", "", "", "requires 'supports' query."},
      {"SensorAmbientLightCancel", "GET", "", "", "requires 'supports' query."},
      {"SensorTargetMarker", "PUT", "", "true", "Request data is not number type."},
  };
  for (Case const& c : cases) {
    Answer const a = shell.call(c.resource, c.method, p, c.query, c.data);
    EXPECT_EQ(a.status, 400) << c.resource << " " << c.data;
    EXPECT_EQ(a.message(), c.message) << c.resource << " " << c.data;
  }
  // Counts can't be negative, so a sum of 0 proves that none of the four setters was reached.
  EXPECT_EQ(calls("GDApplyEmissionCorrection") + calls("GDApplyPaperWhiteCorrection") + calls("GDSetExCorrectionIndex") +
                calls("GDSetTargetMarker"),
            0u);
  // SensorCorrection declares PUT and DELETE, so POST is turned away before a handler runs.
  EXPECT_EQ(shell.call("SensorCorrection", "POST", p).message(), "POST method is not allowed.");
  // No data is sent either, yet the answer is about the identifier: the handle lookup comes first.
  EXPECT_EQ(shell.call("SensorCorrection", "PUT", idParams("nope")).message(), "Not found.");
}

TEST_F(Corrections, ExtendedCorrectionNamesComeWholeAtAnyLength) {
  std::string const p = idParams(shell.openColorimeter());
  // The lengths sit around two limits. The reported length includes the NUL, so 255 characters
  // just fill the 256-byte minimum and 256 exceed it; 65535 characters report 65536, the longest
  // length accepted.
  for (size_t length : {0, 1, 254, 255, 256, 257, 1000, 65535}) {
    SCOPED_TRACE(length);
    std::string const name(length, 'n');
    char const* names[] = {name.c_str()};
    ASSERT_EQ(tws_set_ex_corrections("colorimeter", names, 1), 0);
    Answer const listed = shell.call("SensorExCorrection", "GET", p, R"({"name":true})");
    // Cut to 200 characters so that a failure with the longest name doesn't flood the log.
    ASSERT_EQ(listed.status, 200) << listed.text.substr(0, 200);
    // The fallback "-" tells a missing entry from the empty name of the first round.
    EXPECT_EQ(listed.value()[0ul].toString("-"), name);
  }
  // A length beyond any name is a failed read, not an allocation.
  std::string const huge(65536, 'n');
  // With its NUL the second name reports 65537, one above the limit. The short name before it
  // reads well, but the request is refused as a whole and no partial list comes back.
  char const* names[] = {"Panel A", huge.c_str()};
  ASSERT_EQ(tws_set_ex_corrections("colorimeter", names, 2), 0);
  Answer const refused = shell.call("SensorExCorrection", "GET", p, R"({"name":true})");
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(refused.message(), "Invalid data size.");
  EXPECT_EQ(refused.detail()["reason"].toString(""), "Get correction name.");
  ASSERT_EQ(tws_set_ex_corrections("colorimeter", nullptr, 0), 0);
}

TEST_F(Corrections, ExtendedCorrectionsAndALongName) {
  std::string const longName(300, 'n');
  char const* names[] = {"Panel A", longName.c_str()};
  ASSERT_EQ(tws_set_ex_corrections("colorimeter", names, 2), 0);
  std::string const p = idParams(shell.openColorimeter());
  // Both keys are present and "count" wins, even with the value false.
  EXPECT_EQ(shell.call("SensorExCorrection", "GET", p, R"({"count":false,"name":1})").value().toInt(), 2);
  Answer const listed = shell.call("SensorExCorrection", "GET", p, R"({"name":true})");
  ASSERT_EQ(listed.status, 200) << listed.text;
  EXPECT_EQ(listed.value()[0ul].toString(""), "Panel A");
  // 300 characters report 301, more than the 256-byte minimum, so the buffer has to grow for this
  // name.
  EXPECT_EQ(listed.value()[1ul].toString(""), longName) << "longer than 256 bytes, whole";

  ASSERT_EQ(tws_show_patch(kSerial, kProduct, 1, 1, 1), 0);
  double const plain = measuredX(p);
  // 0.6 rounds to index 1, the second of the two names, whose factor of 0.99 shows in the reading
  // below.
  ASSERT_EQ(shell.call("SensorExCorrection", "PUT", p, "", "0.6").status, 200);
  EXPECT_EQ(shell.call("SensorExCorrection", "GET", p).value().toInt(), 1);
  EXPECT_NEAR(measuredX(p), plain * 0.99, 1e-9);
  // Two names leave 0 and 1 as indexes; 5 passes the bridge's number check and is refused by the
  // library.
  Answer const past = shell.call("SensorExCorrection", "PUT", p, "", "5");
  EXPECT_EQ(past.detail()["reason"].toString(""), "Set correction index.");
  // "Unknown." passes: the index answers as it stood.
  tws_inject("GDGetExCorrectionIndex", static_cast<int32_t>(0x80000006), 1);
  // Index 1 is still selected in the sensor; the 0 is the handler's preset, left in place because
  // the injected call wrote nothing.
  EXPECT_EQ(shell.call("SensorExCorrection", "GET", p).text, R"({"error":null,"value":0})");
  tws_inject("GDGetExCorrectionName", static_cast<int32_t>(0x80000000), 1);
  // One name that can't be read fails the whole request instead of leaving a gap in the list.
  EXPECT_EQ(shell.call("SensorExCorrection", "GET", p, R"({"name":1})").detail()["reason"].toString(""),
            "Get correction name.");

  ASSERT_EQ(tws_set_ex_corrections("colorimeter", nullptr, 0), 0);
  // No names give an empty array, not null and not an error.
  EXPECT_EQ(shell.call("SensorExCorrection", "GET", p, R"({"name":1})").text, R"({"error":null,"value":[]})");
}

// The two sensors mirror each other: the built-in one supports black cancel and fails at ambient
// light cancel, the USB one the other way round. Each answer is thus seen from a sensor that has
// the feature and one that lacks it.
TEST_F(Corrections, CancelsAndIfsParameters) {
  std::string const usb = idParams(shell.openColorimeter());
  std::string const front = idParams(shell.openBuiltIn());
  // The query value is 0, yet the question is answered, since the key's presence is what counts.
  EXPECT_EQ(shell.call("SensorBlackCancel", "GET", front, R"({"supports":0})").text, R"({"error":null,"value":true})");
  EXPECT_EQ(shell.call("SensorBlackCancel", "GET", usb, R"({"supports":0})").text, R"({"error":null,"value":false})");
  EXPECT_EQ(shell.call("SensorBlackCancel", "PUT", front).status, 200);
  EXPECT_EQ(shell.call("SensorAmbientLightCancel", "GET", usb, R"({"supports":0})").value().toBool(), true);
  EXPECT_EQ(shell.call("SensorAmbientLightCancel", "PUT", usb).status, 200);
  EXPECT_EQ(shell.call("SensorAmbientLightCancel", "DELETE", usb).status, 200);
  EXPECT_EQ(shell.call("SensorAmbientLightCancel", "PUT", front).detail()["reason"].toString(""),
            "Execute ambient light cancel.");

  // Not an IFS sensor: the getter fails, which "supports" answers as false.
  EXPECT_EQ(shell.call("SensorIFSBrightCorrectParamUpdate", "GET", front, R"({"supports":1})").value().toBool(true), false);
  EXPECT_EQ(shell.call("SensorIFSBrightCorrectParamUpdate", "GET", front).detail()["reason"].toString(""),
            "Get IFS bright correct param update enabled.");
  EXPECT_EQ(shell.call("SensorIFSTempCorrectParam", "POST", front).detail()["reason"].toString(""),
            "Calc IFS temp correct param.");

  // Neither sensor opened above is an IFS, so a further monitor with one built in is added for the
  // calls that must succeed.
  ASSERT_EQ(tws_add_monitor(R"({"product":"TW2420I","serial":"55000001","builtinSensor":{"deviceID":304,"name":"IFS","serial":"I5500001"}})",
                            nullptr, 0),
            0);
  std::string const ifs = idParams(shell.open("Monitors", R"({"product":"TW2420I","serial":"55000001"})"));
  EXPECT_EQ(shell.call("SensorIFSTempCorrectParam", "POST", ifs).status, 200);
  struct Case {
    char const* data;
    bool enabled;
  } const cases[] = {{"2", true}, {R"("TRUE")", false}, {"true", true}, {"0.0", false}, {"{}", false}};
  for (Case const& c : cases) {
    ASSERT_EQ(shell.call("SensorIFSBrightCorrectParamUpdate", "PUT", ifs, "", c.data).status, 200) << c.data;
    // The fallback is the opposite of what is expected, so an answer without a readable value
    // fails in both directions.
    EXPECT_EQ(shell.call("SensorIFSBrightCorrectParamUpdate", "GET", ifs).value().toBool(!c.enabled), c.enabled) << c.data;
  }
}

// Device 118 reads and writes the measurement angle, 8 the calibration mode with a date, and 12
// the calibration set for writing alone. One of each covers the different branches of the option
// handlers.
TEST_F(Corrections, TargetMarkerAndDeviceOptions) {
  ASSERT_EQ(tws_add_sensor(R"({"id":"spectro","deviceID":118,"individualID":"00000000a1c00003","name":"Spectro"})", nullptr, 0), 0);
  ASSERT_EQ(tws_add_sensor(R"({"id":"eight","deviceID":8,"individualID":"00000000a1c00004","name":"Eight"})", nullptr, 0), 0);
  ASSERT_EQ(tws_add_sensor(R"({"id":"twelve","deviceID":12,"individualID":"00000000a1c00005","name":"Twelve"})", nullptr, 0), 0);
  std::string const spectro = idParams(shell.open("DeviceID", R"({"deviceID":118})"));
  std::string const eight = idParams(shell.open("DeviceID", R"({"deviceID":8})"));
  std::string const twelve = idParams(shell.open("DeviceID", R"({"deviceID":12})"));
  std::string const usb = idParams(shell.openColorimeter());

  EXPECT_EQ(shell.call("SensorTargetMarker", "GET", spectro, R"({"supports":false})").value().toBool(), true);
  EXPECT_EQ(shell.call("SensorTargetMarker", "GET", usb, R"({"supports":false})").text, R"({"error":null,"value":false})");
  // 1.5 is rounded, so the marker reads back as 2.
  ASSERT_EQ(shell.call("SensorTargetMarker", "PUT", spectro, "", "1.5").status, 200);
  EXPECT_EQ(shell.call("SensorTargetMarker", "GET", spectro).value().toInt(), 2);
  tws_inject("GDGetTargetMarker", static_cast<int32_t>(0x80000006), 1);
  EXPECT_EQ(shell.call("SensorTargetMarker", "GET", spectro).value().toInt(), 1) << "the preset answers";

  // Device 12 has no readable option, though the write that follows is accepted.
  EXPECT_EQ(shell.call("SensorDeviceOption", "GET", twelve).text, R"({"error":null,"value":{}})");
  ASSERT_EQ(shell.call("SensorDeviceOption", "PUT", twelve, "", R"({"calibrationSet":3})").status, 200);
  // Starts at a value that none of the writes produce, so a lookup that fills nothing in is
  // noticed.
  int32_t value = -1;
  ASSERT_EQ(tws_get_device_option("twelve", "OPT_CALIBRATIONSET", &value), 0);
  EXPECT_EQ(value, 3);

  ASSERT_EQ(shell.call("SensorDeviceOption", "PUT", eight, "", R"({"calibrationDate":{},"calibrationSet":1})").status, 200);
  // The single call counted is the earlier write to device 12. Device 8 takes neither member: the
  // date can't be written and the set isn't its option.
  EXPECT_EQ(calls("GDSetDeviceOptionValue"), 1u) << "nothing written for device 8";
  struct Mode {
    char const* data;
    int32_t written;
  } const modes[] = {{R"({"calibrationMode":"2"})", 2}, {R"({"calibrationMode":3000000000})", 0}};
  // Text holding digits is converted, while 3000000000 lies above the 32-bit maximum of 2147483647
  // and is written as 0.
  for (Mode const& m : modes) {
    ASSERT_EQ(shell.call("SensorDeviceOption", "PUT", eight, "", m.data).status, 200);
    ASSERT_EQ(tws_get_device_option("eight", "OPT_CALMODE", &value), 0);
    EXPECT_EQ(value, m.written) << m.data;
  }
  ASSERT_EQ(tws_set_device_option("eight", "OPT_CALMODE", 5), 0);
  // The date is answered in local time; without a fixed zone the expected hour and day would
  // depend on the machine running the test.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(shell.call("SensorDeviceOption", "GET", eight).text,
            R"({"error":null,"value":{"calibrationDate":{"day":1,"hour":0,"minute":0,"month":1,"second":0,"year":1970},"calibrationMode":5}})");
  ASSERT_EQ(tws_set_device_option("spectro", "OPT_MEASUREMENT_ANGLE", 10), 0);
  EXPECT_EQ(shell.call("SensorDeviceOption", "GET", spectro).text, R"({"error":null,"value":{"measurementAngle":10}})");
  tws_inject("GDGetDeviceOptionValue", static_cast<int32_t>(0x80000000), 1);
  EXPECT_EQ(shell.call("SensorDeviceOption", "GET", spectro).detail()["reason"].toString(""),
            "Get device option MEASUREMENT_ANGLE.");
}

TEST_F(Corrections, PresenceSensingUnderTheMonitorLock) {
  std::string const front = idParams(shell.openBuiltIn());
  std::string const usb = idParams(shell.openColorimeter());
  EXPECT_EQ(shell.call("SensorVerduraSense", "GET", usb).text,
            R"({"error":{"code":2147483648,"message":"Failed.","name":"MmError","reason":"Get HID handle."},"value":null})");
  // The USB sensor fails at the HID handle, which is looked up before the lock, so no monitor was
  // locked for it.
  EXPECT_EQ(calls("MmCtrlLockMonitor"), 0u);

  struct Case {
    char const* data;
    int status;
    int on;
  } const cases[] = {{"true", 200, 1}, {"0", 200, 0}, {"7", 200, 1}, {"false", 200, 0}, {R"("true")", 400, 0}};
  for (Case const& c : cases) {
    // Each write is followed by a read, which answers the number 0 or 1 even where a boolean or 7
    // was sent.
    EXPECT_EQ(shell.call("SensorVerduraSense", "PUT", front, "", c.data).status, c.status) << c.data;
    EXPECT_EQ(shell.call("SensorVerduraSense", "GET", front).text,
              std::string(R"({"error":null,"value":)") + std::to_string(c.on) + "}")
        << c.data;
  }
  // Unlike the on/off switch, the level takes no boolean.
  EXPECT_EQ(shell.call("SensorVerduraSenseLevel", "PUT", front, "", "true").message(), "data must be number.");
  ASSERT_EQ(shell.call("SensorVerduraSenseLevel", "PUT", front, "", "2.5").status, 200);
  // 2.5 was rounded to 3 before it reached the sensor.
  EXPECT_EQ(shell.call("SensorVerduraSenseLevel", "GET", front).value().toInt(), 3);
  // Compares totals over the whole test, so a single path that leaves without unlocking would
  // show.
  EXPECT_EQ(calls("MmCtrlLockMonitor"), calls("MmCtrlUnlockMonitor"));

  tws_inject("SwingProbeH_GetHumanDetectMode", static_cast<int32_t>(0x80000000), 1);
  EXPECT_EQ(shell.call("SensorVerduraSenseLevel", "GET", front).detail()["reason"].toString(""), "Get human detect mode.");
  // The failing check throws while the lock is held; its destructor has to bring the depth back to
  // 0, or the monitor would stay locked after the request.
  EXPECT_EQ(tws_lock_depth(kSerial, kProduct), 0) << "let go of on the error too";
}

}  // namespace
}  // namespace honey_test
