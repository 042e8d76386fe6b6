// The monitor-control lock the host shares with the client-report cycle. It
// is re-entrant for the thread that holds it, one release per take, like
// the agent's other locks; but a host may take it on a thread that ends
// right after (a page's asynchronous call), so the lock keeps its owner as
// a token of that thread's life rather than as the thread itself. A host's
// take whose thread has ended stays held until a release from another
// thread frees it; destroying the lock with takes left is safe.
//
// lock, tryLock, tryLockEvery and release are the host's; lockUnless and
// releaseAgentTake the agent's, for its own work, each take given back on
// its thread before that thread ends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "netagent/critical_section.h"

namespace tw::netagent {

class MonitorControlLock : public CriticalSectionImpl {
public:
  // How long a release from a thread that holds no take waits for a host's
  // holder to end: the page may send its release while the thread that
  // took the lock is still finishing.
  static constexpr std::chrono::milliseconds kEndedHolderWait{1000};

  MonitorControlLock();
  ~MonitorControlLock() override;
  MonitorControlLock(MonitorControlLock const&) = delete;
  MonitorControlLock& operator=(MonitorControlLock const&) = delete;

  // Waits as long as needed.
  void lock() override;
  bool tryLock() override;
  void unlock() override { release(); }

  // Waits for the lock until it is taken (true) or `stop` answers true
  // (false, nothing taken); `stop` is asked every few milliseconds.
  bool lockUnless(std::function<bool()> const& stop);
  // Gives back one lockUnless take of the calling thread.
  void releaseAgentTake();
  // Up to `attempts` tries with `pause` after each failed one, the last
  // included. While the waits are ended only the first try is made.
  bool tryLockEvery(uint32_t attempts, std::chrono::milliseconds pause);

  // One host's take of the calling thread; when it holds none, one take of
  // a host's holder that has ended, waiting up to kEndedHolderWait for
  // that holder to end (not when the lock is free or the agent's work holds
  // it: then it returns at once). False when nothing was released.
  bool release();

  // Ends every wait of tryLockEvery and release in progress, and makes
  // later ones give up at once, until openWaits. lock and lockUnless are
  // not affected.
  void endWaits();
  void openWaits();

  struct State;

private:
  std::shared_ptr<State> state_;
};

}  // namespace tw::netagent
