#include "netagent/monitor_control_lock.h"

#include <atomic>
#include <vector>

namespace tw::netagent {
namespace {

// One thread's life as the lock sees it. Held by the lock for as long as the
// thread holds takes, so an ended holder is never mistaken for a new thread
// (thread ids are reused).
struct ThreadLife {
  std::atomic<bool> ended{false};
  // The locks this thread holds, whose waiters hear of its end; only its own
  // thread touches the list.
  std::vector<std::weak_ptr<MonitorControlLock::State>> holding;
};

// How often lockUnless asks its stop check.
constexpr std::chrono::milliseconds kStopPoll{10};

}  // namespace

struct MonitorControlLock::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::shared_ptr<ThreadLife> holder;  // null when free
  uint32_t takes = 0;
  // Of the takes, those the agent made for its own work; the rest are the
  // host's.
  uint32_t agentTakes = 0;
  bool waitsEnded = false;
};

namespace {

class ThreadToken {
public:
  ~ThreadToken() {
    life->ended = true;
    // Under each lock's mutex, so a waiter that just found the holder alive
    // is already waiting when it is told.
    for (auto const& held : life->holding)
      if (auto state = held.lock()) {
        std::lock_guard lock(state->mutex);
        state->changed.notify_all();
      }
  }
  std::shared_ptr<ThreadLife> const life = std::make_shared<ThreadLife>();
};

std::shared_ptr<ThreadLife> const& CurrentThread() {
  thread_local ThreadToken token;
  return token.life;
}

using State = MonitorControlLock::State;

enum class Taker { host, agent };

// Under the state's mutex.
bool take(std::shared_ptr<State> const& state, std::shared_ptr<ThreadLife> const& me, Taker by) {
  if (state->holder != me) {
    if (state->holder) return false;
    state->holder = me;
    me->holding.push_back(state);
  }
  ++state->takes;
  if (by == Taker::agent) ++state->agentTakes;
  return true;
}

// Under the state's mutex; `own` when the caller is the holder.
void dropTake(std::shared_ptr<State> const& state, bool own, Taker by) {
  if (by == Taker::agent) --state->agentTakes;
  if (--state->takes > 0) return;
  if (own)
    std::erase_if(state->holder->holding, [&](std::weak_ptr<State> const& held) {
      auto const locked = held.lock();
      return !locked || locked == state;
    });
  state->holder.reset();
  state->changed.notify_all();
}

bool canTake(State const& state, std::shared_ptr<ThreadLife> const& me) {
  return !state.holder || state.holder == me;
}

uint32_t hostTakes(State const& state) { return state.takes - state.agentTakes; }

}  // namespace

MonitorControlLock::MonitorControlLock() : state_(std::make_shared<State>()) {}

MonitorControlLock::~MonitorControlLock() = default;

void MonitorControlLock::lock() {
  auto const& me = CurrentThread();
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return canTake(*state_, me); });
  take(state_, me, Taker::host);
}

bool MonitorControlLock::tryLock() {
  auto const& me = CurrentThread();
  std::lock_guard lock(state_->mutex);
  return take(state_, me, Taker::host);
}

bool MonitorControlLock::lockUnless(std::function<bool()> const& stop) {
  auto const& me = CurrentThread();
  std::unique_lock lock(state_->mutex);
  while (!canTake(*state_, me)) {
    if (stop()) return false;
    state_->changed.wait_for(lock, kStopPoll);
  }
  return take(state_, me, Taker::agent);
}

void MonitorControlLock::releaseAgentTake() {
  auto const& me = CurrentThread();
  std::lock_guard lock(state_->mutex);
  if (state_->holder == me && state_->agentTakes > 0) dropTake(state_, true, Taker::agent);
}

bool MonitorControlLock::tryLockEvery(uint32_t attempts, std::chrono::milliseconds pause) {
  for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
    if (tryLock()) return true;
    std::unique_lock lock(state_->mutex);
    if (state_->changed.wait_for(lock, pause, [&] { return state_->waitsEnded; })) return false;
  }
  return false;
}

bool MonitorControlLock::release() {
  auto const& me = CurrentThread();
  std::unique_lock lock(state_->mutex);
  if (state_->holder == me) {
    // The agent's own takes are not the host's to give back.
    if (hostTakes(*state_) == 0) return false;
    dropTake(state_, true, Taker::host);
    return true;
  }
  // Only a page thread still finishing is waited for: a free lock has no
  // take to come free, and a thread doing the agent's work holds it to the
  // end of that work.
  auto const holderEnded = [&] { return state_->holder && state_->holder->ended; };
  auto const hostHolds = [&] { return state_->holder && state_->agentTakes == 0; };
  state_->changed.wait_for(lock, kEndedHolderWait,
                           [&] { return !hostHolds() || holderEnded() || state_->waitsEnded; });
  if (!holderEnded() || hostTakes(*state_) == 0) return false;
  dropTake(state_, false, Taker::host);
  return true;
}

void MonitorControlLock::endWaits() {
  std::lock_guard lock(state_->mutex);
  state_->waitsEnded = true;
  state_->changed.notify_all();
}

void MonitorControlLock::openWaits() {
  std::lock_guard lock(state_->mutex);
  state_->waitsEnded = false;
}

}  // namespace tw::netagent
