#include "devices.h"

#include <chrono>
#include <thread>

#include "notification.h"
#include "screens.h"
#include "semolina_loaders.h"
#include "semolina_test.h"
#include "worker.h"

using namespace semolina_test;
using namespace std::chrono_literals;
using brioche::bridge::DeviceNotification;
using brioche::notification::DeviceCategory;
using brioche::notification::GetMireloDeviceCategory;
using brioche::notification::parseInstanceId;

namespace {

constexpr char kSensor[] = R"({"id":"probe","deviceID":20,"individualID":"00000000000012ab","name":"P","serial":"C1"})";
constexpr char kSecondMonitor[] = R"({"product":"TW2450S","serial":"33000001"})";

class DevicesTest : public testing::Test {
 protected:
  void SetUp() override {
    loadWorld(kOneMonitor);
    // Whatever earlier tests left: the managers take the world as it is now.
    auto r = run<DeviceNotification>("PUT");
    ASSERT_EQ(r.statusCode, 200) << r.error.message;
    run<DeviceNotification>("DELETE");
    // The registration's own updates end before the test counts calls.
    brioche::notification::stopWorker();
    tws_clear_faults();
  }
  // A look at the changes that leaves no notification behind, so that no
  // worker consumes the world's next changes before the next look.
  static BridgeResult look() {
    try {
      return BridgeResultOK(brioche::bridge::DeviceChanges());
    } catch (BridgeResultError const& e) {
      return e;
    }
  }
  void TearDown() override {
    run<DeviceNotification>("DELETE");
    brioche::notification::stopWorker();
    tws_remove_light("L0000001", "TWL100");
    tws_remove_light("L0000001", "TWL100   ");
  }
};

TEST(DeviceCategories, SortByProductIdAndInstanceIdsAreReadUpperCased) {
  struct Case {
    uint16_t product;
    DeviceCategory category;
  } const cases[] = {{0x4000, DeviceCategory::Monitor},   {0x7FFF, DeviceCategory::Monitor},
                     {0x0002, DeviceCategory::Monitor},   {0x8000, DeviceCategory::Sensor},
                     {0x000D, DeviceCategory::Sensor},    {0x8100, DeviceCategory::LightingEquipment},
                     {0xC001, DeviceCategory::None},      {0x8001, DeviceCategory::None}};
  for (auto const& c : cases) EXPECT_EQ(GetMireloDeviceCategory(c.product), c.category) << c.product;

  auto e = parseInstanceId(1, "usb\\vid_0765&pid_d094\\5&1");
  EXPECT_EQ(e.vendorID, 0x0765);
  EXPECT_EQ(e.productID, 0xD094);
  // Fewer than four characters after "VID_": no vendor.
  EXPECT_EQ(parseInstanceId(1, "USB\\PID_4001&VID_7A").vendorID, 0);
  EXPECT_EQ(parseInstanceId(1, "USB\\PID_4001&VID_7A").productID, 0x4001);
  EXPECT_EQ(parseInstanceId(2, "HID\\whatever").kind, 2);
}

TEST_F(DevicesTest, GetAnswersOnlyTheSupportsQuery) {
  EXPECT_TRUE(run<DeviceNotification>("GET", "", R"({"supports":0})").value.toBool());
  for (char const* query : {"", "{}", R"({"other":1})"}) {
    auto r = run<DeviceNotification>("GET", "", query);
    EXPECT_EQ(r.statusCode, 400) << query;
    EXPECT_EQ(r.error.message, "'supports' query is only supported.");
  }
  EXPECT_EQ(run<DeviceNotification>("DELETE").statusCode, 200);
}

TEST_F(DevicesTest, PutAnswersTheChangesSinceTheLastLook) {
  char error[256] = {};
  ASSERT_EQ(tws_add_monitor(kSecondMonitor, error, sizeof error), 0) << error;
  ASSERT_EQ(tws_add_sensor(kSensor, error, sizeof error), 0) << error;
  ASSERT_EQ(tws_add_light("L0000001", "TWL100   "), 0);
  auto r = look();
  ASSERT_EQ(r.statusCode, 200) << r.error.message;
  EXPECT_EQ(text(r.value["monitors"]), R"({"added":[{"product":"TW2450S","serial":"33000001"}],"removed":[]})");
  EXPECT_EQ(text(r.value["sensors"]), R"({"added":[{"deviceID":20,"individualID":"00000000000012ab"}],"removed":[]})");
  // Trailing blanks of the light's texts are dropped.
  EXPECT_EQ(text(r.value["lightingEquipments"]), R"({"added":[{"product":"TWL100","serial":"L0000001"}],"removed":[]})");
  // The monitor rescan closes and reopens built-in sensors in libhoney, under its lock.
  EXPECT_GE(tws_call_count("HoneyPreUpdateBuiltInSensorHandle"), 1u);
  EXPECT_GE(tws_call_count("HoneyUpdateBuiltInSensorHandle"), 2u);
  EXPECT_EQ(tws_call_count("HoneyLockSensors"), tws_call_count("HoneyUnlockSensors"));

  tws_remove_monitor("33000001", "TW2450S");
  tws_remove_sensor("probe");
  auto again = look();
  EXPECT_EQ(text(again.value["monitors"]["removed"]), R"([{"product":"TW2450S","serial":"33000001"}])");
  EXPECT_EQ(again.value["sensors"]["removed"].size(), 1u);
  EXPECT_EQ(again.value["lightingEquipments"]["added"].size(), 0u);
  EXPECT_GE(tws_call_count("HoneyRemoveSensor"), 2u);
  // The same model twice: two sensors, told apart by their individual ids.
  ASSERT_EQ(tws_add_sensor(R"({"id":"a","deviceID":20,"individualID":"0000000000000001"})", error, sizeof error), 0);
  ASSERT_EQ(tws_add_sensor(R"({"id":"b","deviceID":20,"individualID":"0000000000000002"})", error, sizeof error), 0);
  auto const two = look();
  EXPECT_EQ(two.value["sensors"]["added"].size(), 2u) << text(two.value) << two.error.message;
  tws_remove_sensor("a");
  tws_remove_sensor("b");
  EXPECT_EQ(look().value["sensors"]["removed"].size(), 2u);
  // No change: nothing added or removed.
  auto still = look();
  EXPECT_EQ(text(still.value["monitors"]), R"({"added":[],"removed":[]})");
}

TEST_F(DevicesTest, DeviceJsonCarriesTheIndividualIdOnlyWhenThereIsOne) {
  using brioche::device::Sensor;
  EXPECT_EQ(text(brioche::device::ToJson(Sensor{20, 0x12AB})), R"({"deviceID":20,"individualID":"00000000000012ab"})");
  EXPECT_EQ(text(brioche::device::ToJson(Sensor{21, 0})), R"({"deviceID":21})");
  std::string serial;
  // A serial of blanks only stays as it is.
  ASSERT_EQ(tws_add_light("   ", "TWL200 "), 0);
  auto r = look();
  EXPECT_EQ(text(r.value["lightingEquipments"]["added"]), R"([{"product":"TWL200","serial":"   "}])");
  tws_remove_light("   ", "TWL200 ");
}

TEST_F(DevicesTest, LibraryWithoutAFeatureFunctionAnswers404) {
  brioche::libdisplayctlLoader::loader().release();
  brioche::set_library_exports_directory_override(std::string(TW_DISPLAYCTL_NOFEATURE_DIR));
  ASSERT_EQ(tws_add_light("L0000001", "TWL100"), 0);
  auto r = run<DeviceNotification>("PUT");
  bool const registered = brioche::notification::DeviceChangeNotificationRegistered();
  run<DeviceNotification>("DELETE");
  // The registration's look at the light runs on the worker, in this
  // library: it must end before the library is unloaded under it.
  brioche::notification::stopWorker();
  brioche::libdisplayctlLoader::loader().release();
  brioche::set_library_exports_directory_override(std::string(TW_SEMOLINA_HONEY_DIR));
  EXPECT_EQ(r.statusCode, 404);
  EXPECT_EQ(r.error.name, "FunctionNotFoundError");
  EXPECT_EQ(r.error.message, "libdisplayctl does not have a requested function.");
  // The registration made before stays; the full library answers again.
  EXPECT_TRUE(registered);
  EXPECT_EQ(look().statusCode, 200);
}

// Arrivals and removals in the world reach the page after the delays.
class DeviceEventsTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    ASSERT_EQ(run<DeviceNotification>("PUT").statusCode, 200);
    // The registration's own look at the attached devices is not the test's.
    brioche::notification::stopWorker();
    events.clear();
  }
  // Elapsed time until the event arrived.
  std::chrono::milliseconds waitFor(char const* type, std::chrono::steady_clock::time_point since, size_t n = 1) {
    if (!events.waitFor(type, n, 5000)) throw std::runtime_error(std::string("no ") + type);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
  }
  twtest::ScopedEnv scale{"TINTWISE_TIME_SCALE", "1"};
  EventRecorder events;
};

TEST_F(DeviceEventsTest, MonitorArrivalAndRemovalAfterTheirDelays) {
  char error[256] = {};
  auto const start = std::chrono::steady_clock::now();
  ASSERT_EQ(tws_add_monitor(kSecondMonitor, error, sizeof error), 0) << error;
  EXPECT_GE(waitFor("monitorChanged", start), 590ms);
  EXPECT_EQ(events.events("monitorChanged")[0].second,
            R"({"added":[{"product":"TW2450S","serial":"33000001"}],"removed":[]})");
  auto const later = std::chrono::steady_clock::now();
  tws_remove_monitor("33000001", "TW2450S");
  EXPECT_GE(waitFor("monitorChanged", later, 2), 590ms);
  EXPECT_EQ(events.events("monitorChanged")[1].second,
            R"({"added":[],"removed":[{"product":"TW2450S","serial":"33000001"}]})");
}

TEST_F(DeviceEventsTest, SensorsSerialSensorsAndLightsRaiseTheirEvents) {
  char error[256] = {};
  auto const start = std::chrono::steady_clock::now();
  ASSERT_EQ(tws_add_sensor(kSensor, error, sizeof error), 0) << error;
  EXPECT_GE(waitFor("sensorChanged", start), 590ms);
  EXPECT_EQ(events.events("sensorChanged")[0].second,
            R"({"added":[{"deviceID":20,"individualID":"00000000000012ab"}],"removed":[]})");

  tws_set_sensor_usb("serial", 0x0403, 0x6001);
  auto const serialStart = std::chrono::steady_clock::now();
  ASSERT_EQ(tws_add_sensor(R"({"id":"serial","deviceID":41,"individualID":"0000000000000041"})", error, sizeof error),
            0)
      << error;
  auto const serialDelay = waitFor("serialSensorChanged", serialStart);
  EXPECT_GE(serialDelay, 290ms);
  EXPECT_LT(serialDelay, 590ms);
  EXPECT_EQ(events.events("serialSensorChanged")[0].second, R"({"added":[{"deviceID":41}],"removed":[]})");

  auto const lightStart = std::chrono::steady_clock::now();
  ASSERT_EQ(tws_add_light("L0000001", "TWL100"), 0);
  EXPECT_GE(waitFor("lightingEquipmentChanged", lightStart), 590ms);
  tws_remove_light("L0000001", "TWL100");
  waitFor("lightingEquipmentChanged", lightStart, 2);
  EXPECT_EQ(events.events("lightingEquipmentChanged")[1].second,
            R"({"added":[],"removed":[{"product":"TWL100","serial":"L0000001"}]})");
  tws_remove_sensor("probe");
  tws_remove_sensor("serial");
  waitFor("sensorChanged", start, 2);
  waitFor("serialSensorChanged", start, 2);
}

TEST_F(DeviceEventsTest, OtherVendorsAndUnknownProductsRaiseNothing) {
  char error[256] = {};
  tws_set_sensor_usb("other", 0x1234, 0x0001);
  tws_set_sensor_usb("odd", 0x7A57, 0xC001);
  ASSERT_EQ(tws_add_sensor(R"({"id":"other","deviceID":50,"individualID":"0000000000000050"})", error, sizeof error), 0);
  ASSERT_EQ(tws_add_sensor(R"({"id":"odd","deviceID":51,"individualID":"0000000000000051"})", error, sizeof error), 0);
  std::this_thread::sleep_for(900ms);
  EXPECT_EQ(events.count("sensorChanged"), 0u);
  tws_remove_sensor("other");
  tws_remove_sensor("odd");
}

TEST_F(DeviceEventsTest, LowerCaseInstanceIdsOfSensorVendorsUpdateTheSensors) {
  char error[256] = {};
  tws_set_sensor_usb("quiet", 0x1234, 0x0001);  // its own arrival is ignored
  ASSERT_EQ(tws_add_sensor(R"({"id":"quiet","deviceID":60,"individualID":"0000000000000060"})", error, sizeof error), 0);
  auto const start = std::chrono::steady_clock::now();
  brioche::notification::onDeviceInterfaceEvent(1, "usb\\vid_0765&pid_5020\\7&1a2b");
  EXPECT_GE(waitFor("sensorChanged", start), 290ms);
  EXPECT_EQ(events.events("sensorChanged")[0].second, R"({"added":[{"deviceID":60,"individualID":"0000000000000060"}],"removed":[]})");
  // Actions other than arrival and removal are not looked at.
  brioche::notification::onDeviceInterfaceEvent(3, "USB\\VID_0765&PID_5020");
  tws_remove_sensor("quiet");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(events.count("sensorChanged"), 1u);
}

TEST_F(DeviceEventsTest, OneRegistrationAfterTwoPutsAndNoneAfterDelete) {
  ASSERT_EQ(run<DeviceNotification>("PUT").statusCode, 200);
  char error[256] = {};
  auto const start = std::chrono::steady_clock::now();
  ASSERT_EQ(tws_add_monitor(kSecondMonitor, error, sizeof error), 0) << error;
  waitFor("monitorChanged", start);
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(events.count("monitorChanged"), 1u);
  ASSERT_EQ(run<DeviceNotification>("DELETE").statusCode, 200);
  tws_remove_monitor("33000001", "TW2450S");
  std::this_thread::sleep_for(800ms);
  EXPECT_EQ(events.count("monitorChanged"), 1u);
}

}  // namespace
