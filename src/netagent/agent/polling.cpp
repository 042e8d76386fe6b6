// The polling task: the agent files once, registration, a client-report
// cycle every PollingInterval ticks under the monitor-control lock, and the
// sub-monitoring checks on their own intervals.
#include "netagent/agent_records.h"
#include "netagent/client_session.h"
#include "netagent/detail_config.h"
#include "netagent/log.h"
#include "netagent/notifications.h"
#include "netagent/tasks.h"

namespace tw::netagent::task {

// Each call of execute is one tick: it loads the files if that is still due, runs the
// sub-monitoring pass, and contacts the server when the tick count reaches the interval. A due
// cycle registers first if needed and then reports, so the registered flag and the loaded
// connection decide how far it gets. Both tasks start their counters at the full interval, which
// makes the first tick due at once.
MainPollingTask::MainPollingTask()
    : TaskBase("MainPollingTask"),
      tickCount(uint32_t(DetailConfig::instance().PollingInterval.value)),
      lock_(std::make_unique<MonitorControlLock>()) {
  SetExitRequested(false);
}

bool MainPollingTask::execute() {
  DetailConfig& config = DetailConfig::instance();
  auto& log = GetLogStream();
  ConnectionConfig& connection = ConnectionConfig::instance();
  if (reloadFiles) {
    ProxyConfig::instance().load(config.ProxyFile.value);
    if (!connection.load(config.ConnectionFile.value)) {
      // reloadFiles stays true on this return, so another call would try the files again.
      if (!config.RunWithoutConnectionFile.value) return false;
      log.information() << "<Application> Run without Connection file." << std::endl;
      reloadFiles = false;
    } else {
      // A config that loads counts as an existing registration; otherwise the cycle below
      // registers before it reports.
      registered = PCConfig::instance().load(config.ConfigFile.value);
      // Makes this same call due: with an interval of 3 the count becomes 4 below, and 4 >= 3.
      tickCount = uint32_t(config.PollingInterval.value);
      reloadFiles = false;
      log.information() << "----------" << std::endl;
    }
  }
  if (config.EnableSubMonitoring.value) {
    // The server cycle goes on whatever the watching passes throw.
    try {
      subPolling.execute();
    } catch (std::exception const& e) {
      log.error() << "<SubPollingTask> " << e.what() << std::endl;
    }
  }
  ++tickCount;
  if (tickCount >= uint32_t(config.PollingInterval.value)) {
    tickCount = 0;
    if (connection.loaded.value) {
      if (!registered) {
        RegisterPCTask registration;
        bool const result = registration.execute();
        // Taken from failed, not from result: a registration can return true and still have
        // failed, and is then tried again on the next due cycle.
        registered = !registration.failed;
        if (!result) {
          if (!config.RunWithoutConnectionFile.value) return false;
          // Turns the server part off for later cycles too, while ticks and sub-monitoring go on.
          connection.loaded.set(false);
        }
      }
      if (registered && connection.loaded.value) {
        // A take the host never gives back must not hold up the exit: the
        // cycle is dropped, and the loop ends on the request.
        if (lock_->lockUnless(IsExitRequested)) {
          struct Hold {
            MonitorControlLock& lock;
            // In a destructor, so the take is given back even when the report throws.
            ~Hold() { lock.releaseAgentTake(); }
          } const hold{*lock_};
          clientReport.execute();
          // The next due cycle then registers again before it reports.
          if (clientReport.status == 1) registered = false;
        }
      }
    }
    // Outside the connection check, so it is posted without a server as well.
    if (!initialProcessPosted) {
      PostNotification(new InitialProcessNotification);
      initialProcessPosted = true;
    }
  }
  return true;
}

SubPollingTask::SubPollingTask()
    : TaskBase("SubPollingTask"),
      colorModeTicks(uint32_t(DetailConfig::instance().ColorModeCheckInterval.value)),
      profileTicks(uint32_t(DetailConfig::instance().ProfileCheckInterval.value)),
      signalTicks(uint32_t(DetailConfig::instance().SignalCheckInterval.value)) {}

bool SubPollingTask::execute() {
  DetailConfig& config = DetailConfig::instance();
  createProfilesForNewMonitors();
  // The counters advance separately; with an interval of 5, a check runs on the first call and
  // then on every fifth.
  if (++colorModeTicks >= uint32_t(config.ColorModeCheckInterval.value)) {
    colorModeTicks = 0;
    checkColorModes();
  }
  if (++profileTicks >= uint32_t(config.ProfileCheckInterval.value)) {
    profileTicks = 0;
    checkProfiles();
  }
  if (++signalTicks >= uint32_t(config.SignalCheckInterval.value)) {
    signalTicks = 0;
    checkSignals();
  }
  return true;
}

}  // namespace tw::netagent::task
