// The agent's one public class: a host builds it, sets it up, runs the loop
// (on the agent's own thread or the caller's), takes the monitor-control
// lock around its own monitor work and stops it. Every object shares one
// process-wide implementation; destroying any of them ends it.
#pragma once

#include <cstdint>

#include "netagent/export.h"

namespace tw::netagent {

class ApplicationObserver;
class ConnectabilityChecker;

class TW_NETAGENT_API Application {
public:
  Application();
  virtual ~Application();
  Application(Application const&) = delete;
  Application& operator=(Application const&) = delete;

  static char const* Version();

  void init();
  void initWithArgs(int count, char** arguments);
  void initWithDetailConfigFile(char const* path);
  // Single options by key; unknown keys change nothing.
  void setOption(char const* key, char const* value);
  void applyConfig();
  // 1 on success, 0 on failure (OpenSSL's answer).
  int setOpenSSLLegacySearchPath(char const* folder);
  // Takes ownership.
  void addObserver(ApplicationObserver* observer);
  ConnectabilityChecker* newConnectabilityChecker(char const* server, char const* proxyHost, uint32_t proxyPort,
                                                  char const* proxyUsername, char const* proxyPassword,
                                                  char const* connectionCode);
  void deleteConnectabilityChecker(ConnectabilityChecker* checker);
  void removeObserver(ApplicationObserver* observer);

  // 0 started / ended normally, 1 refused (not initialised, running), 2 the
  // TLS settings were not given.
  int run(bool onOwnThread);
  // Also ends the timed lock tries and unlocks waiting on other threads;
  // until the next run a try makes its first attempt only.
  void exit();
  void pause();
  void resume();

  // The lock is re-entrant, one unlock per take. An unlock from a thread
  // that holds no take releases a take of a thread that has ended, waiting
  // up to a second for the holder to end; otherwise it is ignored.
  void lockMonitorControl();
  bool tryLockMonitorControl(uint32_t timeoutMs);
  void unlockMonitorControl();
};

}  // namespace tw::netagent
