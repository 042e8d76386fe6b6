// The agent's tests: world monitors that report, a fake management server,
// the agent files in a temporary data folder and the host's observer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/test_world.h"
#include "libmmc_selfcal_v5.h"
#include "mmlock/mmlock.h"
#include "netagent/agent_files.h"
#include "netagent/agent_records.h"
#include "netagent/detail_config.h"
#include "netagent/notifications.h"
#include "netagent/testing/fake_server.h"
#include "netagent/testing/log_catcher.h"
#include "netagent/testing/recording_observer.h"

namespace tw::netagent::testing {

namespace world = device::testing;

// SetUp gives its values to these monitors only; a test that uses another one must supply them
// itself.
inline constexpr world::Monitor kMonitors[] = {world::kG5, world::kG5Plus, world::kG5PlusFlat, world::kSelfV5};

class AgentTest : public world::WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The environment is redirected before MMLInit() and GetAgentDataFolder() are called, so
    // anything they read from it already points into this test's folder.
    env.set("TINTWISE_COMMON_APPDATA_DIR", dir / "appdata");
    env.set("XDG_RUNTIME_DIR", dir.path());
    env.set("TMPDIR", dir.path());
    env.set("TINTWISE_LOCK_DIR", dir.path());  // the monitor locks of this test only
    std::filesystem::create_directories(dir / "appdata");
    std::filesystem::create_directories(dir / "profiles");
    for (auto m : kMonitors) {
      world::set(m, "power", {1});
      world::set(m, "selfCalibrationState", {0});
      world::set(m, "usageTime", {1200, 30});
      tws_set_supported(m.serial, m.product, "FirmwareVersion", 1);
      tws_set_firmware(m.serial, m.product, "3.1.4");
      world::set(m, "osdDisplayFirmwareVersions", {3});
      world::set(m, "inputPorts", {1});
      // Each monitor gets both forms of the execution time, the single value and the three-value
      // one, whatever its model, so a reader of either finds data.
      world::set(m, "calibrationExecutionTime", {100});
      world::set(m, "calibrationExecutionTimeG5", {100, 100, 100});
      putResultTimes(m);
    }
    MMLInit();
    DetailConfig& config = DetailConfig::instance();
    // The configuration objects are process-wide, so values of an earlier test are dropped first.
    // A reset after the lines below would wipe the paths just set.
    config.reset();
    config.ConnectionFile.set(dir / "Connection.xml");
    config.ConfigFile.set(GetAgentDataFolder(true) + "/config.xml");
    config.ProxyFile.set(dir / "Proxy.xml");
    config.ProfileDirectory.set(dir / "profiles");
    config.AdjustmentDataPath.set(dir / "adjustment");
    config.ReceiveTimeout.set(1);
    config.SendTimeout.set(2);
    config.ConnectTimeout.set(2);
    ConnectionConfig::instance().reset();
    PCConfig::instance().reset();
    ProxyConfig::instance().reset();
    // The fixture holds its own reference to calls, so a test can still read the record once
    // observers is cleared.
    observers.add(new RecordingObserver(calls));
    catcher = std::make_unique<LogCatcher>();
  }
  // A readable date for every slot a result reader may visit.
  static void putResultTimes(world::Monitor m) {
    MmSelfCalibrationResultTime const time{2024, 5, 6, 7, 8};
    // Fills keys with a sub-index, from "@-1.0" to "@30.4", twenty for each monitor.
    for (int c : {-1, 28, 29, 30})
      for (int sub = 0; sub < 5; ++sub)
        world::put(m, "selfCalibrationResultTime@" + std::to_string(c) + "." + std::to_string(sub), time);
    // The plain keys run from "@-1" to "@9"; -1 is a slot of its own here, not an end mark.
    for (int i = -1; i < 10; ++i) world::put(m, "selfCalibrationResultTime@" + std::to_string(i), time);
  }
  // Undoes SetUp roughly backwards: the log catcher, made last, goes first, and the base fixture
  // goes last, so the steps between still have it in place. MMLRelease() pairs with the MMLInit()
  // of SetUp.
  void TearDown() override {
    catcher.reset();
    observers.clear();
    MMLRelease();
    DetailConfig::instance().reset();
    ConnectionConfig::instance().reset();
    PCConfig::instance().reset();
    WorldTest::TearDown();
  }
  // SetUp only names the connection file, so a test that needs one calls this, with server already
  // holding the URL to write. A failed ASSERT_TRUE leaves this helper only, and the calling test
  // runs on.
  void writeConnection(std::string const& code = "network") {
    ASSERT_TRUE(WriteConnectionFile(DetailConfig::instance().ConnectionFile.value.c_str(), server.url().c_str(),
                                    code.c_str(), "Group", 1));
  }
  std::string configPath() const { return DetailConfig::instance().ConfigFile.value; }
  // "<command>/<type>" of every request so far.
  std::vector<std::string> requestKinds() const {
    std::vector<std::string> kinds;
    for (auto const& r : server.requests()) kinds.push_back(r.command + "/" + r.type);
    return kinds;
  }
  size_t callCount(std::string const& prefix) const {
    size_t n = 0;
    // rfind with position 0 can match only at the start, which makes it a prefix test; each match
    // adds 1. An empty prefix counts every recorded call.
    for (auto const& c : *calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  // Members are destroyed in reverse order, so env, declared first, outlasts the server, the
  // observers and the catcher.
  twtest::ScopedEnv env;
  FakeServer server;
  std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
  ObserverList observers;
  std::unique_ptr<LogCatcher> catcher;
};

// A ClientReport answer carrying a command set for one monitor.
inline Answer CommandSet(char const* type, world::Monitor m, std::string const& records) {
  // records is inserted unescaped beside the serial and product, so it must already be well-formed
  // XML elements. An empty string leaves a command that only names its monitor.
  return Answer::document("ClientReport",
                          "<RemoteCommand><MonitorSerial>" + std::string(m.serial) + "</MonitorSerial><MonitorProduct>" +
                              m.product + "</MonitorProduct>" + records + "</RemoteCommand>",
                          0, type);
}

}  // namespace tw::netagent::testing
