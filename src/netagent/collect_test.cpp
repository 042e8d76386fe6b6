// What a ClientReport request reads from a world monitor for each kind.
#include <gtest/gtest.h>

#include "device/test_world.h"
#include "netagent/api/messages.h"
#include "netagent/device/monitor_control.h"
#include "netagent/mm_error.h"

namespace tw::netagent::api {
namespace {

namespace world = device::testing;

class Collect : public world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    world::set(world::kG5PlusFlat, "usageTime", {4321, 17});
    tws_set_supported(world::kG5PlusFlat.serial, world::kG5PlusFlat.product, "FirmwareVersion", 1);
    tws_set_firmware(world::kG5PlusFlat.serial, world::kG5PlusFlat.product, "3.1.4");
    world::set(world::kG5PlusFlat, "osdDisplayFirmwareVersions", {3});
    world::set(world::kG5PlusFlat, "inputPorts", {1, 3});
    control()->saveMonitorInfoModeData("");
  }
  static device::MonitorControlPtr control() {
    return device::CreateMonitorControl(world::kG5PlusFlat.serial, world::kG5PlusFlat.product);
  }
  static ClientReportRequest request(int32_t type) {
    return ClientReportRequest(type, world::kG5PlusFlat.serial, world::kG5PlusFlat.product);
  }
};

TEST_F(Collect, EachKindReadsWhatItShows) {
  auto pc = request(kReportPCInfo);
  EXPECT_EQ(pc.collectMonitorInfo(), 0);
  EXPECT_EQ(tws_call_count("MmCtrlGetUsageTime"), 0u);

  auto a = request(kReportCommandSetA);
  EXPECT_EQ(a.collectMonitorInfo(), 0);
  EXPECT_EQ(a.monitor.currentUsageTime.value, 4321u);
  EXPECT_TRUE(a.monitor.currentColorMode.present);
  EXPECT_FALSE(a.monitor.systemVersion.present);
  EXPECT_EQ(tws_call_count("MmCtrlGetFirmwareVersion"), 0u);

  auto simple = request(kReportSimpleMonitorInfo);
  EXPECT_EQ(simple.collectMonitorInfo(), 0);
  // The display's firmware text has no "-": it is the system version alone.
  EXPECT_EQ(simple.monitor.systemVersion.value, "OSD 3");
  EXPECT_FALSE(simple.monitor.controllerVersion.present);
  EXPECT_FALSE(simple.monitor.screenWidth.present);

  // The detailed kinds also read the stored document and the results; the
  // generation's result reader gives its answer, and that ends the read.
  control()->saveMonitorInfoModeData("not a document <");
  auto detail = request(kReportDetailMonitorInfo);
  try {
    detail.collectMonitorInfo();
    EXPECT_TRUE(detail.monitor.selfCalibrationResult.present);
  } catch (MmErrorException const& e) {
    EXPECT_EQ(e.message(), MmErrorMessage(int32_t(e.code())));
    EXPECT_FALSE(detail.monitor.selfCalibrationResult.present);
  }
  EXPECT_TRUE(detail.monitor.screenWidth.present);
  EXPECT_EQ(detail.monitor.monitorStore.value, "not a document <");
  std::string kept;
  control()->loadMonitorInfoModeData(kept);
  EXPECT_EQ(kept, "") << "an unreadable stored document is cleared";
}

TEST_F(Collect, FailuresThrowWithTheirCode) {
  tws_inject("MmCtrlGetUsageTime", int32_t(0x80000003u), 1);
  auto a = request(kReportCommandSetA);
  try {
    a.collectMonitorInfo();
    ADD_FAILURE() << "no failure";
  } catch (MmErrorException const& e) {
    EXPECT_EQ(e.code(), int32_t(0x80000003u));
    EXPECT_EQ(e.message(), "Error: -2147483645.");
  }
  EXPECT_NE(log().find("Error at: "), std::string::npos);

  tws_inject("MmCtrlGetUsageTime", int32_t(0x80000006u), 1);
  auto unknown = request(kReportCommandSetA);
  EXPECT_EQ(unknown.collectMonitorInfo(), 0);
  EXPECT_TRUE(unknown.monitor.currentUsageTime.present);
  EXPECT_EQ(unknown.monitor.currentUsageTime.value, 0u);

  ClientReportRequest nobody(kReportCommandSetA, "NOPE", "XX0000");
  EXPECT_EQ(nobody.collectMonitorInfo(), kMmInvalidArgument);
}

}  // namespace
}  // namespace tw::netagent::api
