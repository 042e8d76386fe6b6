// The monitor's state and information as the reports read them, on world
// monitors.
#include <gtest/gtest.h>

#include <cstring>

#include "libmmc.h"
#include "libprobe.h"
#include "netagent/device/monitor_control.h"
#include "netagent/mm_error.h"
#include "test_world.h"

namespace tw::netagent::device {
namespace {

namespace world = testing;

// Tests build a new control for each read, so what carries over between reads lives in the
// simulated monitor and not in a control object.
class MonitorState : public world::WorldTest {
protected:
  static MonitorControlPtr control(world::Monitor m = world::kG5PlusFlat) {
    return CreateMonitorControl(m.serial, m.product);
  }
  // ASSERT_EQ needs a void function and only leaves this helper, not the calling test; a failed
  // flag still marks the test as failed and names the feature.
  static void supported(char const* feature, int32_t value = 1, world::Monitor m = world::kG5PlusFlat) {
    ASSERT_EQ(tws_set_supported(m.serial, m.product, feature, value), 0) << feature;
  }
};

TEST_F(MonitorState, FirmwareAndInputPorts) {
  data::Monitor monitor;
  // The old text is a marker: a read that fails for want of firmware records must leave the
  // versions as they were.
  monitor.systemVersion.set("old");
  EXPECT_EQ(control()->readFirmwareVersions(monitor), kMmFailed) << "no firmware records";
  EXPECT_EQ(monitor.systemVersion.value, "old");

  world::set(world::kG5PlusFlat, "osdDisplayFirmwareVersions", {7});
  // Only an OSD record exists, so a successful read must also clear the versions the monitor does
  // not report; the stale value shows that this happens.
  monitor.dpVersion.set("stale");
  EXPECT_EQ(control()->readFirmwareVersions(monitor), 0);
  EXPECT_EQ(monitor.systemVersion.value, "OSD 7");
  EXPECT_FALSE(monitor.controllerVersion.present);
  EXPECT_FALSE(monitor.dpVersion.present);

  // Unlike the firmware versions, the port list is emptied by a failed read, so the 9 must be gone
  // afterwards.
  monitor.inputPorts = {9};
  EXPECT_EQ(control()->readInputPorts(monitor), kMmFailed);
  EXPECT_TRUE(monitor.inputPorts.empty());
  world::set(world::kG5PlusFlat, "inputPorts", {1, 3, 4});
  EXPECT_EQ(control()->readInputPorts(monitor), 0);
  EXPECT_EQ(monitor.inputPorts, (std::vector<int32_t>{1, 3, 4}));
  // The injected code differs from kMmFailed, which shows that the port reader answers with its
  // own failure code instead of passing the library's on.
  tws_inject("MmCtrlGetInputPorts", int32_t(0x80000006u), 1);
  EXPECT_EQ(control()->readInputPorts(monitor), kMmFailed) << "any negative answer drops the list";
  EXPECT_TRUE(monitor.inputPorts.empty());
}

// A count beyond the bound is a failed read: nothing is sized by it and the
// list call is never made.
TEST_F(MonitorState, ReportedCountsBeyondTheBoundFailTheRead) {
  // Both lists hold valid data here, so a failure in the table below comes from the injected count
  // and not from an empty monitor.
  world::set(world::kG5PlusFlat, "osdDisplayFirmwareVersions", {7});
  world::set(world::kG5PlusFlat, "inputPorts", {1, 3});
  // Each case replaces the answer of one count or size call and names the list call that must then
  // not happen; ports picks the reader under test. The values lie just past 1024 and 65536, or are
  // 0xFFFFFFFF, which is -1 when taken as a signed 32-bit number.
  struct Case {
    char const* count;
    int64_t value;
    char const* list;
    bool ports;
  } const cases[] = {
      {"MmCtrlGetOSDDisplayFirmwareVersionsCount", 1025, "MmCtrlGetOSDDisplayFirmwareVersions", false},
      {"MmCtrlGetOSDDisplayFirmwareVersionsCount", 0xFFFFFFFF, "MmCtrlGetOSDDisplayFirmwareVersions", false},
      {"MmCtrlGetOSDDisplayFirmwareVersionsStringSize", 65537, "MmCtrlGetOSDDisplayFirmwareVersionsString", false},
      {"MmCtrlGetInputPortCount", 1025, "MmCtrlGetInputPorts", true},
      {"MmCtrlGetInputPortCount", 0xFFFFFFFF, "MmCtrlGetInputPorts", true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.count) + " " + std::to_string(c.value));
    // Faults are cleared for each case, so an answer injected for the firmware reader cannot
    // decide a later case for the ports.
    tws_clear_faults();
    tws_inject(c.count, c.value, 1);
    data::Monitor monitor;
    monitor.inputPorts = {9};
    EXPECT_EQ(c.ports ? control()->readInputPorts(monitor) : control()->readFirmwareVersions(monitor), kMmFailed);
    EXPECT_EQ(tws_call_count(c.list), 0u);
    if (c.ports) EXPECT_TRUE(monitor.inputPorts.empty());
  }
  tws_clear_faults();
  // 1024 passes the bound, so the list call is made once; the read still fails because the world
  // holds only the two ports 1 and 3.
  tws_inject("MmCtrlGetInputPortCount", 1024, 1);
  data::Monitor monitor;
  EXPECT_EQ(control()->readInputPorts(monitor), kMmFailed) << "the monitor holds fewer";
  EXPECT_EQ(tws_call_count("MmCtrlGetInputPorts"), 1u) << "the bound itself is read";
}

TEST_F(MonitorState, SettingsTable) {
  // One row pairs a raw key-lock state and a raw off-mode code with the values the reader should
  // report for them.
  struct Case {
    int32_t keyLock;
    uint32_t expectedKeyLock;
    double offMode;  // < 0: not supported
    int32_t expectedOffMode;
  };
  // Key-lock states 1 and 2 are kept, 10 becomes 2, and 7 and 0 become 0. Off-mode codes 1, 3 and
  // 5 stand for 6, 12 and 18 hours, the reverse of offModeCode in the post process; code 6 has no
  // hours and gives 0.
  for (Case const c : {Case{1, 1, 3, 12}, Case{10, 2, 1, 6}, Case{2, 2, 5, 18}, Case{7, 0, 6, 0},
                       Case{0, 0, -1, -1}}) {
    world::set(world::kG5PlusFlat, "keyLockState", {double(c.keyLock)});
    // The world keeps its flags between rounds, so support is written each time; the last row
    // switches it off and expects the field of a fresh monitor to stay at -1.
    supported("OffModeTimer", c.offMode >= 0);
    if (c.offMode >= 0) world::set(world::kG5PlusFlat, "offModeTimer", {c.offMode});
    data::Monitor monitor;
    EXPECT_EQ(control()->readMonitorSettings(monitor), 0);
    EXPECT_EQ(monitor.keyLock.value, c.expectedKeyLock) << c.keyLock;
    EXPECT_TRUE(monitor.keyLock.present);
    EXPECT_EQ(monitor.offModeTimer.value, c.expectedOffMode) << c.offMode;
    EXPECT_FALSE(monitor.evnPriority.present);
  }

  // Range extension: mapped, except on the fifth-generation self-calibration class.
  supported("RangeExtension");
  world::set(world::kG5PlusFlat, "rangeExtension", {3});
  supported("RangeExtensionSetting");
  world::set(world::kG5PlusFlat, "rangeExtensionSetting", {2});
  data::Monitor monitor;
  EXPECT_EQ(control()->readMonitorSettings(monitor), 0);
  // The expectation follows the type name, so the test holds for whichever control class the
  // factory picks for this monitor.
  EXPECT_EQ(monitor.rangeExtension.present, control()->getTypeName() != "SelfCalibrationG5");
  if (monitor.rangeExtension.present) EXPECT_EQ(monitor.rangeExtension.value, 2u);
  EXPECT_EQ(monitor.superWhite.value, 1u);
  EXPECT_EQ(monitor.panelCorrectionLimitNotification.value, -1) << "left alone without support";

  // A failing panel-correction query is no error: 255.
  supported("PanelCorrectionLimit");
  // This error is swallowed: the read still answers 0 and the field takes 255, in contrast to the
  // key-lock error further down.
  tws_inject("MmCtrlGetPanelCorrectionLimit", int32_t(0x80000003u), 1);
  EXPECT_EQ(control()->readMonitorSettings(monitor), 0);
  EXPECT_EQ(monitor.panelCorrectionLimitNotification.value, 255);

  // A failing key-lock read ends the reading with its code; what came
  // before stays written, what comes after is left alone.
  data::Monitor failing;
  // The 42 is a marker for a field that comes after the key lock in the reading order.
  failing.offModeTimer.set(42);
  tws_inject("MmCtrlGetKeyLockState", int32_t(0x80000003u), 1);
  EXPECT_EQ(control()->readMonitorSettings(failing), int32_t(0x80000003u));
  // Super white is read before the key lock, so its value is already in the object when the
  // reading stops.
  EXPECT_EQ(failing.superWhite.value, 1u);
  EXPECT_EQ(failing.offModeTimer.value, 42);
}

TEST_F(MonitorState, PixelCleaning) {
  bool running = false;
  EXPECT_EQ(control()->isPixelCleaningRunning(running), kMmUnsupported);
  supported("PixelCleaning");
  // Each tuple holds the raw state, the expected return code and the expected flag. States 0 and 1
  // mean not running, 2 means running, and 3 is refused with kMmFailed.
  for (auto const& [state, rc, expected] : {std::tuple{0, 0, false}, {1, 0, false}, {2, 0, true}, {3, kMmFailed, true}}) {
    world::set(world::kG5PlusFlat, "pixelCleaningState", {double(state)});
    // The flag starts as the opposite of the expected value, so a success has to write it. For
    // state 3 it starts false and must still be false after the failure.
    running = !expected;
    EXPECT_EQ(control()->isPixelCleaningRunning(running), rc) << state;
    EXPECT_EQ(running, rc == 0 ? expected : !expected) << state;
  }
}

// A world monitor with a panel, six-colour controls and a built-in sensor,
// treated as a self-calibration monitor.
class MonitorInformation : public ::testing::Test {
protected:
  // The world file is loaded again for every test, so sensor data, settings and support flags
  // written by one test do not reach the next. The support flag is set after the load because it
  // applies to a monitor from that file.
  void SetUp() override {
    char error[256] = {};
    ASSERT_EQ(tws_load_file(TW_TEST_WORLD, error, sizeof error), 0) << error;
    tws_clear_faults();
    ASSERT_EQ(tws_set_supported(S, P, "SelfCalibration", 1), 0);
  }
  static MonitorControlPtr control() { return CreateMonitorControl(S, P); }
  static constexpr char S[] = "83240001";
  static constexpr char P[] = "TW3240H";
};

TEST_F(MonitorInformation, CorrelationOfTheBuiltInSensor) {
  tw::CorrelationInfo info;
  // A sensor that was never correlated is no error: the read answers 0 and leaves the reference
  // sensor absent.
  EXPECT_EQ(control()->readCorrelationInfo(info), 0);
  EXPECT_FALSE(info.referenceSensorID.present) << "never correlated";

  void* hid = nullptr;
  ASSERT_EQ(MmCtrlGetHIDHandle(S, P, &hid), 0);
  // The description is written straight into the built-in sensor through its handle, so the next
  // read has to fetch it from there. The date carries no seconds, which is why the text read back
  // ends in 13:07:00.
  ASSERT_EQ(SwingProbeH_SetCriterionSensorDescription(hid, SwingProbe_Date{2025, 4, 9, 13, 7}, 20, "C0012346"), 0);
  EXPECT_EQ(control()->readCorrelationInfo(info), 0);
  EXPECT_EQ(info.referenceSensorID.value, "20");
  EXPECT_EQ(info.referenceSensorSerial.value, "C0012346");
  EXPECT_EQ(info.correlationDate.value, "2025-04-09 13:07:00");
  EXPECT_TRUE(info.version.present);

  // No built-in sensor: a fresh object and 0x80000000.
  tws_inject("MmCtrlGetHIDHandle", int32_t(0x80000003u), 1);
  // The injected 0x80000003 is not passed on; a missing sensor is reported as kMmFailed, and the
  // values from the successful read above must be gone.
  EXPECT_EQ(control()->readCorrelationInfo(info), kMmFailed);
  EXPECT_FALSE(info.referenceSensorID.present);
  EXPECT_FALSE(info.version.present);

  // The sensor-exception pair is not asked, and its output stays.
  ASSERT_EQ(tws_add_monitor(R"({"product": "TW21SE", "serial": "SE000001", "supports": {"SelfCalibration": 1}})",
                            nullptr, 0),
            0);
  // The count of zero below depends on this call, as the handle was already asked for earlier in
  // this test.
  tws_clear_faults();
  info.referenceSensorID.set("kept");
  EXPECT_EQ(CreateMonitorControl("SE000001", "TW21SE")->readCorrelationInfo(info), kMmUnsupported);
  EXPECT_EQ(info.referenceSensorID.value, "kept");
  EXPECT_EQ(tws_call_count("MmCtrlGetHIDHandle"), 0u);
}

TEST_F(MonitorInformation, StandardModeResultFromTheSystemChromaticity) {
  // The pairs are x and y of red, green, blue and white, in that order; they are the sRGB
  // primaries with the D65 white point.
  double const primaries[] = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290};
  ASSERT_EQ(tws_set_setting(S, P, "systemChromaticity", TWS_MODE_MONITOR, primaries, 8), 0);
  tw::StandardModeResult previous, result;
  // The previous result carries a value only so that the test can show it is not copied into the
  // new one.
  previous.maxWhite.set(1);
  tw::CorrelationInfo correlation;
  // This monitor has no self-calibration slot for the basic-data reader: its
  // answer ends the read, with the measurements made before it kept.
  EXPECT_EQ(control()->readStandardModeResult(previous, correlation, result), kMmUnsupported);
  ASSERT_TRUE(result.measurementData.present);
  auto const& entries = result.measurementData.value.entries;
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(result.measurementData.value.version.value, 3u);
  EXPECT_FALSE(result.measurementDataSecondary.present);
  EXPECT_FALSE(result.maxWhite.present) << "not the previous one's";
  // White first, with Y relative to a white of 1; then black, red, green, blue.
  EXPECT_EQ(entries[0].rgb, (std::vector<uint32_t>{255, 255, 255}));
  // XYZ is stored in millionths and follows from white x 0.3127 and y 0.3290: X is 0.3127 / 0.3290
  // = 0.950456, and Z is (1 - 0.3127 - 0.3290) / 0.3290 = 1.089058.
  EXPECT_EQ(entries[0].xyz, (std::vector<int32_t>{950456, 1000000, 1089058}));
  EXPECT_EQ(entries[2].rgb, (std::vector<uint32_t>{255, 0, 0}));

  // Both chromaticity queries fail, so the read cannot succeed through either of them.
  tws_inject("MmCtrlGetSystemChromaticity", int32_t(0x80000003u), 1);
  tws_inject("MmCtrlGetSystemChromaticityAll", int32_t(0x80000003u), 1);
  // Here the library's code is passed through unchanged. The result object still holds the five
  // entries of the first read, so their absence afterwards proves the reset.
  EXPECT_EQ(control()->readStandardModeResult(previous, correlation, result), int32_t(0x80000003u));
  EXPECT_FALSE(result.measurementData.present) << "reset before the failure";
}

TEST_F(MonitorInformation, AdvancedSettingsOfEveryMode) {
  ASSERT_EQ(tws_set_supported(S, P, "6ColorsHue", 1), 0);
  ASSERT_EQ(tws_set_supported(S, P, "6ColorsSaturation", 1), 0);
  tw::ColorModeSettings settings;
  // The entries cover one mode of each kind, because the kind decides which part of the entry
  // receives the advanced settings.
  for (auto const& [type, index] : {std::pair{"Standard", 0u}, {"Calibration", 1u}}) {
    tw::ColorModeSettingsObject e;
    e.type.set(type);
    e.index.set(index);
    settings.entries.push_back(e);
  }
  EXPECT_EQ(control()->readMonitorParameter(settings), 0);
  // A standard mode gets its values under parameterSetting and a calibration mode under
  // targetSetting; the other part must stay absent.
  auto const& standard = settings.entries[0].parameterSetting.value.advancedSettings;
  auto const& calibration = settings.entries[1].targetSetting.value.advancedSettings;
  EXPECT_TRUE(standard.present);
  EXPECT_FALSE(settings.entries[0].targetSetting.value.advancedSettings.present);
  EXPECT_TRUE(calibration.present);
  // Mode 1 of the world carries its own six-colour values.
  EXPECT_EQ(calibration.sixColorHue.red, 50);
  EXPECT_EQ(calibration.sixColorLightness.yellow, -64);
  EXPECT_TRUE(calibration.sixColorLightness.present);
  EXPECT_EQ(standard.sixColorHue.red, 0);
  // A depth of zero means that each entry into the critical section was matched by a leave.
  EXPECT_EQ(tws_lock_depth(S, P), 0);

  // The failure comes in the middle of the reading, while the critical section is held, and its
  // code must reach the caller.
  tws_inject("MmCtrlGet6ColorsAllLightness", int32_t(0x80000003u), 1);
  EXPECT_EQ(control()->readMonitorParameter(settings), int32_t(0x80000003u));
  EXPECT_EQ(tws_lock_depth(S, P), 0) << "the critical section is left on failure";

  // Reading a mode's settings depends on target selection; once its support is withdrawn the read
  // answers 0x80000009.
  ASSERT_EQ(tws_set_supported(S, P, "TargetSelection", 0), 0);
  EXPECT_EQ(control()->readMonitorParameter(settings), int32_t(0x80000009u));
}

}  // namespace
}  // namespace tw::netagent::device
