// DeviceID, IndividualID and Monitors: open a sensor and register it. Each
// holds the sensor table's lock from the first outside call until the new
// identifier is registered, so an open is never seen half done.
#include <cstdint>

#include "bridge/mmerror.h"
#include "bridge/request_text.h"
#include "libgaugedevice.h"
#include "libmmc.h"
#include "resources.h"
#include "sensor_cache.h"

namespace brioche::bridge {

BridgeResult DeviceID::Post(BridgeData const& request) {
  std::string const text = request.params["deviceID"].toString("");
  uri += "Sensors/" + text;
  BridgeCheckRequestCondition(!text.empty(), "URI is invalid.");
  // Digits only: "20abc" or "20" and a NUL would otherwise open model 20.
  std::uint64_t number = 0;
  BridgeCheckRequestCondition(read_decimal_identifier(text, UINT32_MAX, number), "URI is invalid.");
  auto const deviceID = static_cast<GDDeviceID>(number);
  auto& cache = device::SensorCache::Instance();
  std::lock_guard guard(cache.mutex());
  GDHandle handle = nullptr;
  BridgeCheckMmError(GDOpen(deviceID, &handle), "Open sensor.");
  return BridgeResultOK(pocketjson::Value(cache.registerHandle(handle)));
}

BridgeResult IndividualID::Post(BridgeData const& request) {
  std::string const text = request.params["individualID"].toString("");
  uri += "Sensors/Individual/" + text;
  BridgeCheckRequestCondition(!text.empty(), "URI is invalid.");
  std::uint64_t number = 0;
  BridgeCheckRequestCondition(read_hexadecimal_identifier(text, number), "URI is invalid.");
  auto const individualID = static_cast<uintptr_t>(number);
  auto& cache = device::SensorCache::Instance();
  std::lock_guard guard(cache.mutex());
  GDHandle handle = nullptr;
  BridgeCheckMmError(GDOpenWithIndividualID(individualID, &handle), "Open sensor with individual id.");
  return BridgeResultOK(pocketjson::Value(cache.registerHandle(handle)));
}

BridgeResult Monitors::Post(BridgeData const& request) {
  std::string const serial = request.params["serial"].toString("");
  std::string const product = request.params["product"].toString("");
  uri += "Monitors/" + product + "/" + serial + "/Sensor";
  BridgeCheckRequestCondition(!serial.empty() && !product.empty(), "URI is invalid.");
  // Both reach libmmc as C strings: one with a NUL would name another monitor.
  BridgeCheckCText(serial, "URI is invalid.");
  BridgeCheckCText(product, "URI is invalid.");
  auto& cache = device::SensorCache::Instance();
  std::lock_guard guard(cache.mutex());
  void* hid = nullptr;
  BridgeCheckMmError(MmCtrlGetHIDHandle(serial.c_str(), product.c_str(), &hid), "Get HID handle.");
  GDHandle handle = nullptr;
  BridgeCheckMmError(GDOpenWithHIDHandle(hid, &handle), "Open sensor with HID handle.");
  return BridgeResultOK(pocketjson::Value(cache.registerHandle(handle, serial, product)));
}

}  // namespace brioche::bridge
