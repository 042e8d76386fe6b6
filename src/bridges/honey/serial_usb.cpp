/*
 * Matches the names of the USB devices present now against the page's name table and lists the
 * identifiers of those that match. update() fills the list from a snapshot taken through the
 * system information library; connectedDeviceIDs() and enumerate() read it. New mappings therefore
 * change the answers only after the next update(), which enumerate() triggers itself at index 0.
 */
#include "serial_usb.h"

#include "bridge/string_util.h"
#include "honey_loaders.h"

namespace brioche::device {

namespace {
constexpr MmError kFailed = static_cast<MmError>(0x80000000);
constexpr MmError kNoMoreData = static_cast<MmError>(0x8000000B);
}  // namespace

SerialUSBConnection& SerialUSBConnection::Instance() {
  static SerialUSBConnection instance;
  return instance;
}

void SerialUSBConnection::setDeviceIDMappings(pocketjson::Value const& mappings) {
  std::lock_guard guard(m_mutex);
  m_mappings.clear();
  if (!mappings.isObject()) return;
  for (auto const& [name, value] : mappings.object())
    m_mappings[name] = static_cast<uint32_t>(value.toInt64(0));
}

void SerialUSBConnection::update() {
  std::lock_guard guard(m_mutex);
  // Cleared before the early returns, so no mappings or no snapshot means an empty list, not the
  // previous one.
  m_connected.clear();
  if (m_mappings.empty()) return;
  auto const& sightsys = sightsysLoader::loader();
  void* snapshot = sightsys.execThrows<void*>("SgSysCreateUSBDeviceSnapshot");
  if (!snapshot) return;
  // The snapshot is released on every way out, the missing-function error too.
  struct Release {
    decltype(sightsys)& library;
    void* snapshot;
    ~Release() {
      // A destructor is noexcept by default: an exception leaving it would end the process.
      try {
        library.execThrows<void>("SgSysReleaseSnapshot", snapshot);
      } catch (...) {
      }
    }
  } release{sightsys, snapshot};
  for (uint32_t i = 0;; ++i) {
    void* item = sightsys.execThrows<void*>("SgSysEnumUSBDevice", snapshot, i);
    if (!item) break;
    char const* text = sightsys.execThrows<char const*>("SgSysGetUSBDeviceName", static_cast<void const*>(item));
    std::string name = text ? text : "";
    string::ansi_to_utf8(name);
    auto found = m_mappings.find(name);
    // Unmapped names are skipped; two devices with one name list the same identifier twice.
    if (found != m_mappings.end()) m_connected.push_back(found->second);
  }
}

pocketjson::Value SerialUSBConnection::connectedDeviceIDs() {
  std::lock_guard guard(m_mutex);
  pocketjson::Value list(pocketjson::Type::Array);
  for (uint32_t id : m_connected) {
    pocketjson::Value entry;
    entry["deviceID"] = id;
    list.push_back(entry);
  }
  return list;
}

MmError SerialUSBConnection::enumerate(uint32_t index, uint32_t* deviceID) {
  std::lock_guard guard(m_mutex);
  // update() locks m_mutex again, which only a recursive mutex allows.
  if (index == 0) {
    try {
      update();
    } catch (...) {
      return kFailed;
    }
  }
  if (index >= m_connected.size()) return kNoMoreData;
  if (deviceID) *deviceID = m_connected[index];
  return 1;
}

}  // namespace brioche::device
