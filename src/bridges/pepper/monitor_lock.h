// Scope guards that hold one monitor while a per-monitor operation runs a
// sequence of libmmc calls that other users of the monitor must not
// interleave. Each lives on the stack of one request, on one thread, and
// gives back what it took when it is destroyed, on success and on error.
#pragma once

#include <string>

namespace brioche {

namespace bridge {

// libmmc's lock on the monitor, where the library offers one. Never fails: a
// library without MmCtrlLockMonitor, or a lock refused because another
// client holds it, lets the guarded work run unlocked.
class MmcLock {
 public:
  MmcLock(char const* serial, char const* product);
  ~MmcLock();
  MmcLock(MmcLock const&) = delete;
  MmcLock& operator=(MmcLock const&) = delete;

  bool locked() const { return locked_; }

 private:
  bool locked_ = false;
  std::string serial_;
  std::string product_;
};

}  // namespace bridge

// The monitor's critical section, where the monitor supports one. The
// constructor fails the request with 404 "FunctionNotFoundError" when libmmc
// lacks the support query and with 500 "MmError" (reason "Enter critical
// section.") when entering fails; a monitor without one runs the guarded
// work unguarded.
class CriticalSectionLock {
 public:
  CriticalSectionLock(char const* serial, char const* product);
  ~CriticalSectionLock() { unlock(); }
  CriticalSectionLock(CriticalSectionLock const&) = delete;
  CriticalSectionLock& operator=(CriticalSectionLock const&) = delete;

  bool supports() const;
  // Enters, or throws the 500 above; does nothing while entered.
  void lock();
  // Leaves when entered, ignoring the status; never throws.
  void unlock() noexcept;

  bool entered() const { return entered_; }

 private:
  std::string serial_;
  std::string product_;
  bool entered_ = false;
};

}  // namespace brioche
