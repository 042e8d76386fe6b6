#include "monitor_lock.h"

#include "mmc.h"

namespace brioche {

namespace {

using MonitorCall = MmError (*)(char const*, char const*);

// Release calls run in destructors: a missing function or any failure is
// swallowed, the monitor is then freed by libmmc's own release.
void releaseQuietly(char const* name, std::string const& serial, std::string const& product) noexcept {
  try {
    if (auto release = reinterpret_cast<MonitorCall>(mmc::find(name))) release(serial.c_str(), product.c_str());
  } catch (...) {
  }
}

}  // namespace

namespace bridge {

MmcLock::MmcLock(char const* serial, char const* product) : serial_(serial), product_(product) {
  auto lock = reinterpret_cast<MonitorCall>(mmc::find("MmCtrlLockMonitor"));
  if (lock == nullptr) return;
  locked_ = lock(serial_.c_str(), product_.c_str()) >= 0;
}

MmcLock::~MmcLock() {
  if (locked_) releaseQuietly("MmCtrlUnlockMonitor", serial_, product_);
}

}  // namespace bridge

CriticalSectionLock::CriticalSectionLock(char const* serial, char const* product)
    : serial_(serial), product_(product) {
  if (supports()) lock();
}

bool CriticalSectionLock::supports() const {
  return mmc::call<int32_t>("MmCtrlSupportedCriticalSection", serial_.c_str(), product_.c_str()) != 0;
}

void CriticalSectionLock::lock() {
  if (entered_) return;
  MmError const status = mmc::call<MmError>("MmCtrlEnterCriticalSection", serial_.c_str(), product_.c_str());
  BridgeCheckMmError(status, "Enter critical section.");
  entered_ = true;
}

void CriticalSectionLock::unlock() noexcept {
  if (!entered_) return;
  entered_ = false;
  releaseQuietly("MmCtrlExitCriticalSection", serial_, product_);
}

}  // namespace brioche
