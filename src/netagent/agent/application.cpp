// The facade, its process-wide implementation and the agent loop: one cycle
// of the polling task per tick, the exit request, pause and resume, and the
// monitor-control lock the host shares with the client-report cycle.
#include "netagent/application.h"

#include <Poco/Runnable.h>
#include <Poco/Thread.h>
#include <Poco/Version.h>
#include <openssl/opensslv.h>
#include <openssl/provider.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/sleep.h"
#include "libmmc.h"
#include "mmlock/mmlock.h"
#include "netagent/agent_files.h"
#include "netagent/agent_records.h"
#include "netagent/client_session.h"
#include "netagent/connectability_checker.h"
#include "netagent/data/records.h"
#include "netagent/detail_config.h"
#include "netagent/device/caldata_blocks.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "netagent/notifications.h"
#include "netagent/tasks.h"

namespace tw::netagent {
namespace {

constexpr char kVersion[] = "1.2.10.1";

// Set on the thread that runs the loop, so that an exit from inside a cycle
// (an observer) only asks and never waits for itself.
thread_local bool onLoopThread = false;

void Wait(int ms, bool stopOnExit) {
  brioche::scaledSleep(std::chrono::milliseconds(ms), [&] { return stopOnExit && IsExitRequested(); });
}

// A real wait for the host-side polls (pause): they watch another thread's
// progress, whatever the time scale.
void PollWait() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// How often the end of the loop thread is looked for, and an exchange that
// started after the last abort is aborted again.
constexpr long kExitPollMs = 100;

class ApplicationImpl;

class ApplicationWorker : public Poco::Runnable {
public:
  explicit ApplicationWorker(ApplicationImpl* owner) : owner_(owner) {}
  ~ApplicationWorker() override { owner_ = nullptr; }
  void run() override;

private:
  ApplicationImpl* owner_;
};

class ApplicationImpl {
public:
  ApplicationImpl() : worker(this) {
    std::string const folder = GetAgentDataFolder(false);
    detailConfigPath = folder + "/detail_config.xml";
    // The process-wide objects the loop uses exist before the host can
    // register its exit handler (once it has an agent), so that handler,
    // which ends the loop, runs before they are destroyed.
    ConnectionConfig::instance();
    PCConfig::instance();
    ProxyConfig::instance();
    device::MonitorInfoCache::instance();
    data::GatherPCFacts();  // the system library's cache of them
    PrepareClientSessions();
  }
  virtual ~ApplicationImpl();

  void init() {
    DetailConfig::instance().load(detailConfigPath);
    DetailConfig::instance().parseArguments(arguments);
    initialised = true;
  }
  int runLoop();
  void tick();
  // Starts the loop thread; false while one runs.
  bool startLoop();
  // Asks the loop thread to end and joins it, aborting every exchange it is
  // in meanwhile; nothing when no thread was started since the last join.
  void endLoop();

  std::vector<std::string> arguments;
  task::MainPollingTask polling;
  ObserverList observers;
  std::atomic<bool> initialised{false};
  std::atomic<bool> running{false};
  std::atomic<bool> finished{true};
  std::atomic<bool> tlsGiven{false};
  std::string detailConfigPath;
  ApplicationWorker worker;
  Poco::Thread thread{"TWNetAgent"};
  // Guards `thread` and `started`: started until joined, even once the
  // loop has returned (the thread still ends after that).
  std::mutex threadMutex;
  bool started = false;
};

// The one implementation; the mutex only guards the link itself.
std::mutex implMutex;
ApplicationImpl* impl = nullptr;

void ApplicationWorker::run() {
  if (owner_) owner_->runLoop();
}

void ApplicationImpl::tick() {
  if (IsExitRequested()) {
    polling.failed = true;
    SetExitRequested(false);
  } else if (polling.active) {
    polling.busy = true;
    if (!polling.execute()) polling.failed = true;
    polling.busy = false;
    if (IsExitRequested()) {
      polling.failed = true;
      SetExitRequested(false);
    }
  }
}

int ApplicationImpl::runLoop() {
  auto& log = GetLogStream();
  DetailConfig& config = DetailConfig::instance();
  log.information() << "----------" << std::endl;
  GrantEveryoneAccess(config.LogFile.value);
  log.information() << "<Application> Run TWNetAgent v" << kVersion << " (Linux)" << std::endl;
  log.debug() << "<Application> Poco version: " << POCO_VERSION << std::endl;
  log.debug() << "<Application> OpenSSL version: " << OPENSSL_VERSION_TEXT << std::endl;
  if (!tlsGiven) {
    log.error() << "<Application> Did not set the required OpenSSL settings." << std::endl;
    return 2;
  }
  if (!initialised) {
    log.warning() << "<Application> Not initialized yet." << std::endl;
    return 1;
  }
  if (running.exchange(true)) {
    log.warning() << "<Application> Already launched." << std::endl;
    return 1;
  }
  bool const manage = config.EnableMonitorManagement.value;
  onLoopThread = true;
  try {
    if (manage) {
      device::GetConnectedMonitors(true);
      int32_t const code = MMLInit();
      if (!IsMmSuccess(code))
        log.error() << "<Application> Initialization error : " << uint32_t(code) << std::endl;
    }
  } catch (std::exception const& e) {
    log.error() << "<Application> Initialization error : " << e.what() << std::endl;
  }
  finished = false;
  polling.failed = false;
  Wait(100, true);
  // A task that throws costs its tick, never the loop: the loop ends only
  // when told to, and always releases the libraries and clears its flags.
  while (running) {
    try {
      tick();
    } catch (std::exception const& e) {
      polling.busy = false;
      log.error() << "<Application> Cycle failed: " << e.what() << std::endl;
    } catch (...) {
      polling.busy = false;
      log.error() << "<Application> Cycle failed." << std::endl;
    }
    if (polling.failed) {
      running = false;
      break;
    }
    Wait(1000, true);
  }
  if (manage) {
    MmCtrlRelease();
    MMLRelease();
  }
  log.information() << "<Application> Exit." << std::endl;
  ReleaseLogger();
  onLoopThread = false;
  finished = true;
  return 0;
}

bool ApplicationImpl::startLoop() {
  std::lock_guard lock(threadMutex);
  if (thread.isRunning()) return false;
  if (started) thread.join();  // the last run's thread, ended by itself
  thread.start(worker);
  started = true;
  return true;
}

void ApplicationImpl::endLoop() {
  std::lock_guard lock(threadMutex);
  if (!started) return;
  // The request comes first, so that an exchange starting from now on sees
  // it; the abort is repeated for one that was already past that check.
  SetExitRequested(true);
  AbortClientSession();
  while (!thread.tryJoin(kExitPollMs)) AbortClientSession();
  started = false;
}

ApplicationImpl::~ApplicationImpl() {
  if (!onLoopThread) endLoop();
  observers.clear();
}

ApplicationImpl* Impl() {
  std::lock_guard lock(implMutex);
  return impl;
}

}  // namespace

Application::Application() {
  std::lock_guard lock(implMutex);
  if (!impl) impl = new ApplicationImpl();
}

Application::~Application() {
  ApplicationImpl* gone = nullptr;
  {
    std::lock_guard lock(implMutex);
    gone = impl;
    impl = nullptr;
  }
  delete gone;
}

char const* Application::Version() { return kVersion; }

void Application::init() {
  if (auto* i = Impl()) i->init();
}

void Application::initWithArgs(int count, char** arguments) {
  auto* i = Impl();
  if (!i) return;
  i->arguments.clear();
  for (int n = 0; n < count && arguments; ++n)
    if (arguments[n]) i->arguments.emplace_back(arguments[n]);
  i->init();
}

void Application::initWithDetailConfigFile(char const* path) {
  auto* i = Impl();
  if (!i) return;
  i->detailConfigPath = path ? path : "";
  i->init();
}

// A level the log refuses keeps the level in force: the host hears of it in
// the log, not through an exception.
void Application::setOption(char const* key, char const* value) {
  if (!Impl() || !key || !value) return;
  try {
    DetailConfig::instance().setOption(key, value);
  } catch (Poco::Exception const& e) {
    GetLogStream().warning() << "<Application> Invalid option value: " << key << " = " << value << std::endl;
  }
}

void Application::applyConfig() {
  if (!Impl()) return;
  DetailConfig& config = DetailConfig::instance();
  std::string badLevel;
  try {
    config.fillDefaults();
  } catch (Poco::Exception const&) {
    badLevel = config.LogLevel.value;
  }
  SetupLogger(config.LogFile.value, false, true);
  if (badLevel.empty() && config.LogLevel.present) {
    try {
      SetLogLevel(config.LogLevel.value);
    } catch (Poco::Exception const&) {
      badLevel = config.LogLevel.value;
    }
  }
  if (!badLevel.empty())
    GetLogStream().warning() << "<Application> Invalid log level: " << badLevel << std::endl;
}

int Application::setOpenSSLLegacySearchPath(char const* folder) {
  auto* i = Impl();
  if (!i || !folder) return 0;
  int const result = OSSL_PROVIDER_set_default_search_path(nullptr, folder);
  if (result == 1) i->tlsGiven = true;
  return result;
}

void Application::addObserver(ApplicationObserver* observer) {
  if (auto* i = Impl()) i->observers.add(observer);
}

void Application::removeObserver(ApplicationObserver* observer) {
  if (auto* i = Impl()) i->observers.remove(observer);
}

ConnectabilityChecker* Application::newConnectabilityChecker(char const* server, char const* proxyHost,
                                                             uint32_t proxyPort, char const* proxyUsername,
                                                             char const* proxyPassword, char const* connectionCode) {
  if (!Impl()) return nullptr;
  return new ConnectabilityChecker(server, proxyHost, proxyPort, proxyUsername, proxyPassword, connectionCode);
}

void Application::deleteConnectabilityChecker(ConnectabilityChecker* checker) { delete checker; }

int Application::run(bool onOwnThread) {
  auto* i = Impl();
  if (!i) return 1;
  i->polling.monitorControlLock().openWaits();
  if (onOwnThread) return i->startLoop() ? 0 : 1;
  if (i->thread.isRunning()) return 1;
  return i->runLoop();
}

void Application::exit() {
  auto* i = Impl();
  if (!i) return;
  GetLogStream().information() << "<Application> Run exit process." << std::endl;
  // A host's timed try or release in progress must not outlast the agent
  // it is about to delete.
  i->polling.monitorControlLock().endWaits();
  if (onLoopThread) {  // the loop sees the request after this cycle
    SetExitRequested(true);
    return;
  }
  // A loop on its own thread is joined; one on a host thread (run false)
  // is waited for.
  bool const ownThread = [&] {
    std::lock_guard lock(i->threadMutex);
    return i->started;
  }();
  if (ownThread) {
    i->endLoop();
    return;
  }
  SetExitRequested(true);
  AbortClientSession();
  while (!i->finished) PollWait();
}

void Application::pause() {
  auto* i = Impl();
  if (!i) return;
  bool const session = GetRunningClientSession();
  i->polling.active = false;
  if (session) AbortClientSession();
  if (!onLoopThread)
    while (i->polling.busy) PollWait();
  GetLogStream().information() << "<Application> Pause." << std::endl;
}

void Application::resume() {
  auto* i = Impl();
  if (!i) return;
  i->polling.active = true;
  GetLogStream().information() << "<Application> Resume." << std::endl;
}

void Application::lockMonitorControl() {
  auto* i = Impl();
  if (!i) return;
  i->polling.monitorControlLock().lock();
  GetLogStream().debug() << "<Application> Lock monitor control." << std::endl;
}

bool Application::tryLockMonitorControl(uint32_t timeoutMs) {
  auto* i = Impl();
  if (!i) return false;
  MonitorControlLock& lock = i->polling.monitorControlLock();
  bool const locked =
      timeoutMs == 0 ? lock.tryLock() : lock.tryLockEvery(timeoutMs / 100, std::chrono::milliseconds(100));
  GetLogStream().debug() << "<Application> Try lock monitor control (" << (locked ? "1" : "0") << ")." << std::endl;
  return locked;
}

void Application::unlockMonitorControl() {
  auto* i = Impl();
  if (!i) return;
  if (i->polling.monitorControlLock().release())
    GetLogStream().debug() << "<Application> Unlock monitor control." << std::endl;
  else
    GetLogStream().warning() << "<Application> Unlock monitor control ignored: no take to release." << std::endl;
}

}  // namespace tw::netagent
