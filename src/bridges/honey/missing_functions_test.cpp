// Answers to outside functions that are missing: the registry's exports
// folder holds libgaugedevice without GDMeasureRaw and GDHasTargetMarker and
// libprobe without SwingProbeH_MeasureRGB. The loaders bind once per process,
// so these run in a process of their own (ctest honey_missing_functions,
// which sets TW_HONEY_MISSING) and are skipped elsewhere.
#include <filesystem>

#include <twtest/twtest.h>

#include "addon/plg.h"
#include "honey_test_support.h"

namespace honey_test {
namespace {

class HoneyMissing : public HoneyTest {
 protected:
  void SetUp() override {
    if (!std::getenv("TW_HONEY_MISSING")) GTEST_SKIP() << "runs as ctest honey_missing_functions";
    Plg_SetRegistryPath(registry.path().c_str());
    std::filesystem::path const exports = Plg_GetRegistryExportsPath();
    std::filesystem::create_directories(exports);
    std::filesystem::create_symlink(TW_HONEY_BARE_GAUGE, exports / "libgaugedevice_x64.so");
    std::filesystem::create_symlink(TW_HONEY_BARE_PROBE, exports / "libprobe_x64.so");
    HoneyTest::SetUp();
  }
  twtest::TempDir registry;
};

TEST_F(HoneyMissing, OneRequestFailsAndTheOthersGoOn) {
  std::string const usb = idParams(shell.openColorimeter());
  EXPECT_EQ(shell.call("SensorRawData", "GET", usb).text,
            R"({"error":{"message":"libgaugedevice does not have a requested function.","name":"FunctionNotFoundError"},"value":null})");
  EXPECT_EQ(shell.call("SensorXYZ", "GET", usb).status, 200);
  Answer const info = shell.call("Sensor", "GET", usb);
  EXPECT_EQ(info.status, 200);
  EXPECT_FALSE(info.value().hasKey("hasTargetMarker")) << info.text;
  EXPECT_TRUE(info.value().hasKey("hasArm"));

  std::string const builtIn = idParams(shell.openBuiltIn());
  EXPECT_EQ(shell.call("SensorRGB", "GET", builtIn).text,
            R"({"error":{"message":"libprobe does not have a requested function.","name":"FunctionNotFoundError"},"value":null})");
  EXPECT_EQ(calls("MmCtrlLockMonitor"), 1u);
  EXPECT_EQ(calls("MmCtrlUnlockMonitor"), 1u) << "the monitor is let go of on the error too";
  EXPECT_EQ(tws_lock_depth(kSerial, kProduct), 0);
  EXPECT_EQ(shell.call("SensorIR", "GET", builtIn).status, 200);
}

}  // namespace
}  // namespace honey_test
