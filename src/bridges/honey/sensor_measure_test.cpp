// Measuring through the exports. The patch is put on the simulated monitor
// with the world's control interface, where the monitor control bridge would
// show it in the application.
#include <cmath>

#include "honey_test_support.h"
#include "twsim/world.hpp"

namespace honey_test {
namespace {

// Gives the tests their expected values: model() asks the simulation what a patch should measure,
// and xyzOf() takes the three numbers out of an answer. The tests compare the two after showing
// the same patch.
class Measuring : public HoneyTest {
 protected:
  std::array<double, 3> model(double r, double g, double b) {
    std::array<double, 3> xyz{};
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be used
    // in a function that returns one.
    EXPECT_EQ(tws_model_xyz(kSerial, kProduct, r, g, b, xyz.data()), 0);
    return xyz;
  }
  static std::array<double, 3> xyzOf(pocketjson::Value const& v) {
    // The fallback is -1 so that a missing member fails the comparison. With 0 it could pass for a
    // black reading.
    return {v["X"].toDouble(-1), v["Y"].toDouble(-1), v["Z"].toDouble(-1)};
  }
};

TEST_F(Measuring, XyzIsWhatTheDisplayModelGives) {
  std::string const p = idParams(shell.openColorimeter());
  for (auto const& rgb : {std::array<double, 3>{1, 1, 1}, {0.5, 0.25, 0.75}, {0, 0, 1}}) {
    // The patch has to be on the monitor before the request, since the sensor reads whatever is
    // showing at that moment.
    ASSERT_EQ(tws_show_patch(kSerial, kProduct, rgb[0], rgb[1], rgb[2]), 0);
    Answer const a = shell.call("SensorXYZ", "GET", p);
    ASSERT_EQ(a.status, 200) << a.text;
    auto const expected = model(rgb[0], rgb[1], rgb[2]);
    auto const measured = xyzOf(a.value()["XYZ"]);
    auto const raw = xyzOf(a.value()["rawXYZ"]);
    // With no sensor error set, the raw and the final values both equal the model, hence the tight
    // tolerance.
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(measured[c], expected[c], 1e-9) << rgb[0] << " " << c;
      EXPECT_NEAR(raw[c], expected[c], 1e-9);
    }
    EXPECT_EQ(a.value()["XYZ"].size(), 3u) << "X, Y and Z only";
  }

  // With the sensor's seeded error on, within a few standard deviations.
  ASSERT_EQ(tws_set_sensor_error("colorimeter", 1, 42, 0.003, 0.002), 0);
  ASSERT_EQ(tws_show_patch(kSerial, kProduct, 1, 1, 1), 0);
  auto const expected = model(1, 1, 1);
  auto const measured = xyzOf(shell.call("SensorXYZ", "GET", p).value()["XYZ"]);
  // The tolerance is five times the sum of the relative part 0.003 and the fixed part 0.002. An
  // expected value of 100 may be off by 5 * (0.3 + 0.002) = 1.51. The seed is fixed at 42, so the
  // errors repeat from run to run.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(measured[c], expected[c], 5 * (0.003 * expected[c] + 0.002));

  Answer const raw = shell.call("SensorRawData", "GET", p);
  ASSERT_EQ(raw.value()["rawData"].size(), 3u) << raw.text;
  // Element 1 of the raw data is held against Y of the model, with the same tolerance because the
  // sensor error is still on.
  EXPECT_NEAR(raw.value()["rawData"][1].toDouble(), expected[1], 5 * (0.003 * expected[1] + 0.002));

  Answer const put = shell.call("SensorXYZ", "PUT", p);
  EXPECT_EQ(put.status, 405);
  EXPECT_EQ(put.message(), "PUT method is not allowed.");
}

TEST_F(Measuring, DarkReadingsAndDeviceFailures) {
  // A dark-floor above the monitor's black, and a sensor placed on no monitor
  // (which reads the room's small ambient light): both too dark.
  ASSERT_EQ(tws_add_sensor(R"({"id":"dim","deviceID":21,"individualID":"00000000a1c00002","name":"Dim","darkFloor":1.0,"on":{"serial":"71203001","product":"TW2740X"}})",
                           nullptr, 0),
            0);
  std::string const dim = idParams(shell.open("DeviceID", R"({"deviceID":21})"));
  std::string const usb = idParams(shell.openColorimeter());
  // Black suits the dim sensor only: it still sits on the monitor, and its floor of 1.0 lies above
  // what black gives. The other sensor is taken off the monitor by the null serial and product in
  // the next step.
  ASSERT_EQ(tws_show_patch(kSerial, kProduct, 0, 0, 0), 0);
  ASSERT_EQ(tws_place_sensor("colorimeter", nullptr, nullptr), 0);
  // Codes are written as unsigned decimals: 2147483680 is 0x80000020. Both causes of darkness must
  // give this very text.
  std::string const tooDark =
      R"({"error":{"code":2147483680,"message":"Undefined error.","name":"MmError","reason":"Measure XYZ."},"value":null})";
  EXPECT_EQ(shell.call("SensorXYZ", "GET", dim).text, tooDark);
  EXPECT_EQ(shell.call("SensorXYZ", "GET", usb).text, tooDark);
  EXPECT_EQ(shell.call("SensorRawData", "GET", usb).detail()["reason"].toString(""), "Measure raw data.");

  ASSERT_EQ(tws_place_sensor("colorimeter", kSerial, kProduct), 0);
  // The sensor is back on its monitor, so this error comes from the injection alone. 0x80010003
  // appears in the answer as 2147549187.
  tws_inject("GDMeasureXYZ2", static_cast<int32_t>(0x80010003), 1);
  EXPECT_EQ(shell.call("SensorXYZ", "GET", usb).text,
            R"({"error":{"code":2147549187,"message":"Measure error.","name":"MmError","reason":"Measure XYZ."},"value":null})");
  // "Unknown." passes, and the records answer as the call left them.
  tws_inject("GDMeasureXYZ2", static_cast<int32_t>(0x80000006), 1);
  // The zeros come from SensorXYZ::Get, which clears both records before the call. Without that, a
  // status that passes while the outputs stay unwritten would answer with leftover memory.
  EXPECT_EQ(shell.call("SensorXYZ", "GET", usb).text,
            R"({"error":null,"value":{"XYZ":{"X":0.0,"Y":0.0,"Z":0.0},"rawXYZ":{"X":0.0,"Y":0.0,"Z":0.0}}})");
  // The instrument goes away while its handle is still registered, so the identifier is found and
  // it is the measurement that fails.
  ASSERT_EQ(tws_remove_sensor("colorimeter"), 0);
  EXPECT_EQ(shell.call("SensorXYZ", "GET", usb).message(), "Failed.");
}

TEST_F(Measuring, BuiltInSensorUnderTheMonitorLock) {
  std::string const p = idParams(shell.openBuiltIn());
  ASSERT_EQ(tws_show_patch(kSerial, kProduct, 1, 1, 1), 0);
  auto const xyz = model(1, 1, 1);

  Answer const counts = shell.call("SensorXYZWithoutCorrelation", "GET", p);
  ASSERT_EQ(counts.status, 200) << counts.text;
  // The simulation's uncorrelated count is a hundred times the model's Y, which tells this
  // resource apart from a plain XYZ reading.
  EXPECT_NEAR(counts.value()["XYZ"]["Y"].toDouble(), 100 * xyz[1], 1e-6);
  Answer const ir = shell.call("SensorIR", "GET", p);
  EXPECT_EQ(ir.value().size(), 1u) << "one number although the library reports two";
  // The expected number follows the simulation's rule for infrared, 3 + 1.5 * Y: a Y of 100 would
  // give 153.
  EXPECT_NEAR(ir.value()["IR"].toDouble(), 3 + 1.5 * xyz[1], 1e-9);
  Answer const rgb = shell.call("SensorRGB", "GET", p);
  EXPECT_EQ(rgb.value()["RGB"].size(), 3u) << rgb.text;
  // One lock and one unlock for each of the three requests. The unlock comes when MonitorLock
  // leaves scope, so the depth is back to zero between requests.
  EXPECT_EQ(calls("MmCtrlLockMonitor"), 3u);
  EXPECT_EQ(calls("MmCtrlUnlockMonitor"), 3u);
  EXPECT_EQ(tws_lock_depth(kSerial, kProduct), 0);

  // A failing measurement still lets go of the monitor.
  tws_inject("SwingProbeH_MeasureRGB", static_cast<int32_t>(0x80010003), 1);
  Answer const failed = shell.call("SensorRGB", "GET", p);
  EXPECT_EQ(failed.detail()["reason"].toString(""), "Measure RGB.");
  // The fourth unlock belongs to the failed request: the lock object exists before the measurement
  // and is destroyed on the way out of the error.
  EXPECT_EQ(calls("MmCtrlUnlockMonitor"), 4u);
  EXPECT_EQ(tws_lock_depth(kSerial, kProduct), 0);

  // Another client holds the monitor: the measurement goes on unlocked.
  ASSERT_EQ(tws_hold_lock(kSerial, kProduct, 1), 0);
  EXPECT_EQ(shell.call("SensorIR", "GET", p).status, 200);
  // Still four: a lock that wasn't obtained must not be released, or the other client would lose
  // its hold.
  EXPECT_EQ(calls("MmCtrlUnlockMonitor"), 4u);
  ASSERT_EQ(tws_hold_lock(kSerial, kProduct, 0), 0);

  // The monitor searched again: the sensor's HID handle names no monitor.
  tws_reenumerate();
  // The reason shows how far the request got. The sensor still hands out its old HID handle and
  // locking doesn't stop the request, so the measurement is the first step to report an error.
  EXPECT_EQ(shell.call("SensorIR", "GET", p).detail()["reason"].toString(""), "Get IR value.");
}

TEST_F(Measuring, BuiltInResourcesRefuseAUsbInstrument) {
  std::string const p = idParams(shell.openColorimeter());
  std::string const noHid =
      R"({"error":{"code":2147483648,"message":"Failed.","name":"MmError","reason":"Get HID handle."},"value":null})";
  for (char const* resource : {"SensorRGB", "SensorIR", "SensorXYZWithoutCorrelation"})
    EXPECT_EQ(shell.call(resource, "GET", p).text, noHid) << resource;
  // The HID handle is checked before the MonitorLock is built, so a USB instrument causes no lock,
  // no monitor lookup and no probe call.
  EXPECT_EQ(calls("MmCtrlLockMonitor") + calls("MmCtrlGetSerialProduct") + calls("SwingProbeH_MeasureRGB"), 0u);
}

}  // namespace
}  // namespace honey_test
