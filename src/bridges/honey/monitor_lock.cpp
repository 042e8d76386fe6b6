/*
 * Finds which monitor a HID handle belongs to and locks or unlocks that monitor through libmmc.
 * The lock functions take serial and product, so the handle is first matched by listing the
 * monitors and comparing each one's HID handle. The names found by lock are kept for unlock, and
 * m_locked makes unlock act only after a lock that succeeded.
 */
#include "monitor_lock.h"

#include <cstdint>
#include <cstring>

#include "bridge/library_loaders.h"
#include "bridge/mmerror.h"

namespace brioche {

void GetSerialProductWithHIDHandle(void* hid, char (*serial)[9], char (*product)[17], bool throwWhenNotFound) {
  auto const& mmc = libmmcLoader::loader();
  for (uint32_t index = 0;; ++index) {
    char s[9] = {};
    char p[17] = {};
    // Any nonzero status ends the list, so a handle not met by then counts as not found.
    if (mmc.execThrows<MmError>("MmCtrlGetSerialProduct", index, s, p) != 0) break;
    void* found = nullptr;
    MmError const status = mmc.execThrows<MmError>("MmCtrlGetHIDHandle", static_cast<char const*>(s),
                                                  static_cast<char const*>(p), &found);
    BridgeCheckMmError(status, "Get HID handle.");
    if (found == hid) {
      std::memcpy(*serial, s, sizeof s);
      std::memcpy(*product, p, sizeof p);
      return;
    }
  }
  if (throwWhenNotFound) throw BridgeResultError(BridgeStatusNotFound, "Error", "HID handle is not found.");
}

void MonitorLock::get_serial_product() {
  char serial[9] = {};
  char product[17] = {};
  GetSerialProductWithHIDHandle(m_hid, &serial, &product, false);
  m_serial.assign(serial, strnlen(serial, sizeof serial));
  m_product.assign(product, strnlen(product, sizeof product));
}

void MonitorLock::lock() {
  get_serial_product();
  // Empty names mean the handle matched no monitor; the lock is then skipped without an error.
  if (m_locked || m_serial.empty() || m_product.empty()) return;
  auto const& mmc = libmmcLoader::loader();
  void* lockFunction = mmc.symbol("MmCtrlLockMonitor");
  // A missing function leaves m_locked false, so a later unlock does nothing.
  if (!lockFunction) return;
  using Lock = MmError (*)(char const*, char const*);
  if (reinterpret_cast<Lock>(lockFunction)(m_serial.c_str(), m_product.c_str()) >= 0) m_locked = true;
}

void MonitorLock::unlock() noexcept {
  if (!m_locked) return;
  void* unlockFunction = libmmcLoader::loader().symbol("MmCtrlUnlockMonitor");
  if (!unlockFunction) return;
  using Unlock = MmError (*)(char const*, char const*);
  if (reinterpret_cast<Unlock>(unlockFunction)(m_serial.c_str(), m_product.c_str()) >= 0) m_locked = false;
}

}  // namespace brioche
