// The agent's lock class: re-entrant for the thread that holds it, released
// by that thread once per successful lock.
#pragma once

#include <mutex>

namespace tw::netagent {

class CriticalSectionImpl {
public:
  virtual ~CriticalSectionImpl() = default;
  virtual void lock() = 0;
  virtual bool tryLock() = 0;
  virtual void unlock() = 0;
};

// Over a recursive standard mutex.
class CriticalSectionImplStd : public CriticalSectionImpl {
public:
  void lock() override { mutex_.lock(); }
  bool tryLock() override { return mutex_.try_lock(); }
  void unlock() override { mutex_.unlock(); }

private:
  std::recursive_mutex mutex_;
};

// Holds a lock for a scope.
class CriticalSectionHold {
public:
  explicit CriticalSectionHold(CriticalSectionImpl& lock) : lock_(lock) { lock_.lock(); }
  ~CriticalSectionHold() { lock_.unlock(); }
  CriticalSectionHold(CriticalSectionHold const&) = delete;
  CriticalSectionHold& operator=(CriticalSectionHold const&) = delete;

private:
  CriticalSectionImpl& lock_;
};

}  // namespace tw::netagent
