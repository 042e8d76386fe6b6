// The monitor behind a HID handle, and a scope lock on it taken through
// libmmc (by name) around every call that reaches a built-in sensor through
// libprobe. The lock is best effort: a monitor that can't be found or locked,
// or a libmmc without the lock functions, leaves the caller unlocked.
#pragma once

#include <string>

namespace brioche {

// Fills serial and product of the connected monitor with that HID handle.
// Not found: throws 404 "HID handle is not found." when `throwWhenNotFound`,
// else leaves both arrays as they were. Throws the 404 of a missing libmmc
// function and the 500 of a failing MmCtrlGetHIDHandle.
void GetSerialProductWithHIDHandle(void* hid, char (*serial)[9], char (*product)[17], bool throwWhenNotFound);

class MonitorLock {
 public:
  explicit MonitorLock(void* hid) : m_hid(hid) {}
  ~MonitorLock() { unlock(); }
  MonitorLock(MonitorLock const&) = delete;
  MonitorLock& operator=(MonitorLock const&) = delete;

  void get_serial_product();
  // May throw what get_serial_product throws.
  void lock();
  // Never throws.
  void unlock() noexcept;
  bool locked() const { return m_locked; }

 private:
  void* m_hid;
  bool m_locked = false;
  std::string m_serial;
  std::string m_product;
};

}  // namespace brioche
