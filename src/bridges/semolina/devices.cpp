#include "devices.h"

#include <cstdio>
#include <memory>

#include "bridgehelper/bridge_helper.h"
#include "libgaugedevice.h"
#include "libmmc.h"
#include "semolina_loaders.h"
#include "semolina_logger.h"

namespace brioche::device {
namespace {

constexpr char kMonitorEvent[] = "monitorChanged";
constexpr char kLightEvent[] = "lightingEquipmentChanged";
constexpr int32_t kUnknown = int32_t(0x80000006);
constexpr int32_t kUnsupported = int32_t(0x80000007);
constexpr uint32_t kLightType = 16;
constexpr uint32_t kTextPage = 0xFF23;

template <class F>
F honey(char const* name) {
  return optionalFunction<F>(HoneyLoader::loader(), name);
}

void dispatch(char const* event, pocketjson::Value const& added, pocketjson::Value const& removed) {
  if (added.size() == 0 && removed.size() == 0) return;
  pocketjson::Value v;
  v["added"] = added;
  v["removed"] = removed;
  BridgeHelperDispatchEvent(event, v.serialize(0).c_str());
}

// Takes libhoney's sensor lock for a scope when libhoney offers it.
class HoneySensorLock {
 public:
  HoneySensorLock() {
    lock_ = honey<void (*)()>("HoneyLockSensors");
    unlock_ = honey<void (*)()>("HoneyUnlockSensors");
    if (lock_) lock_();
  }
  ~HoneySensorLock() {
    if (unlock_) unlock_();
  }
  HoneySensorLock(HoneySensorLock const&) = delete;
  HoneySensorLock& operator=(HoneySensorLock const&) = delete;

 private:
  void (*lock_)() = nullptr;
  void (*unlock_)() = nullptr;
};

template <class T>
bool contains(std::vector<T> const& list, T const& item) {
  for (auto const& x : list)
    if (x == item) return true;
  return false;
}

}  // namespace

pocketjson::Value ToJson(Monitor const& m) {
  pocketjson::Value v;
  v["serial"] = m.serial;
  v["product"] = m.product;
  return v;
}

pocketjson::Value ToJson(Light const& l) {
  pocketjson::Value v;
  v["serial"] = l.serial;
  v["product"] = l.product;
  return v;
}

pocketjson::Value ToJson(Sensor const& s) {
  pocketjson::Value v;
  v["deviceID"] = static_cast<long long>(s.deviceID);
  if (s.individualID != 0) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(s.individualID));
    v["individualID"] = text;
  }
  return v;
}

// --- Monitors ---------------------------------------------------------------

MonitorManager& MonitorManager::Instance() {
  static MonitorManager instance;
  return instance;
}

MonitorManager::MonitorManager() { m_monitors = getCurrentMonitorsWithoutUpdate(); }

std::vector<Monitor> MonitorManager::getCurrentMonitorsWithoutUpdate() {
  std::vector<Monitor> out;
  uint32_t const n = MmCtrlGetNumMonitors();
  for (uint32_t i = 0; i < n; ++i) {
    char serial[9] = {}, product[17] = {};
    if (MmCtrlGetSerialProduct(i, serial, product) < 0) continue;
    Monitor m;
    m.serial = serial;
    m.product = product;
    MmCtrlGetHIDHandle(serial, product, &m.hidHandle);
    out.push_back(m);
  }
  return out;
}

void MonitorManager::updateAndDispatchEvent() {
  std::vector<Monitor> added, removed;
  update(&added, &removed);
  dispatchMonitorChangeEvent(added, removed);
}

void MonitorManager::update(std::vector<Monitor>* added, std::vector<Monitor>* removed) {
  std::lock_guard g(m_mutex);
  HoneySensorLock sensors;
  try {
    auto const old = m_monitors;
    if (auto pre = honey<void (*)(char const*, char const*)>("HoneyPreUpdateBuiltInSensorHandle"))
      for (auto const& m : old) pre(m.serial.c_str(), m.product.c_str());
    MmCtrlFind(nullptr, nullptr);
    auto const now = getCurrentMonitorsWithoutUpdate();
    m_monitors = now;
    if (auto post = honey<void (*)(char const*, char const*)>("HoneyUpdateBuiltInSensorHandle"))
      for (auto const& m : now) post(m.serial.c_str(), m.product.c_str());
    if (added)
      for (auto const& m : now)
        if (!contains(old, m)) {
          added->push_back(m);
          logEvent(kMonitorEvent, "Add " + m.product + "(" + m.serial + ")");
        }
    if (removed) {
      auto forHid = honey<int32_t (*)(void*, void**)>("HoneyGetHandleForHIDHandle");
      auto forget = honey<int32_t (*)(void*)>("HoneyRemoveSensor");
      for (auto const& m : old)
        if (!contains(now, m)) {
          removed->push_back(m);
          if (forHid && forget) {
            void* sensor = nullptr;
            forHid(m.hidHandle, &sensor);
            if (sensor) forget(sensor);
          }
          logEvent(kMonitorEvent, "Remove " + m.product + "(" + m.serial + ")");
        }
    }
  } catch (...) {
    // What was collected stays; the sensor lock and the mutex are released.
  }
}

void MonitorManager::dispatchMonitorChangeEvent(std::vector<Monitor> const& added,
                                                std::vector<Monitor> const& removed) {
  dispatch(kMonitorEvent, ToJson(added), ToJson(removed));
}

// --- Sensors ----------------------------------------------------------------

SensorManager& SensorManager::Instance() {
  static SensorManager instance;
  return instance;
}

SensorManager::SensorManager() {
  m_sensors = getCurrentSensors();
  m_serialSensors = getCurrentSerialSensors();
}

std::vector<Sensor> SensorManager::getCurrentSensors() {
  HoneySensorLock sensors;
  std::vector<Sensor> out;
  for (uint32_t i = 0;; ++i) {
    GDDeviceID id = 0;
    uintptr_t individual = 0;
    if (GDEnumConnectedDevices(i, &id, &individual) < 0) break;
    out.push_back({id, uint64_t(individual)});
  }
  return out;
}

std::vector<Sensor> SensorManager::getCurrentSerialSensors() {
  std::vector<Sensor> out;
  auto enumerate = honey<int32_t (*)(uint32_t, uint32_t*)>("HoneyEnumConnectedSerialSensors");
  if (!enumerate) return out;
  for (uint32_t i = 0;; ++i) {
    uint32_t id = 0;
    if (enumerate(i, &id) < 0) break;
    out.push_back({id, 0});
  }
  return out;
}

void SensorManager::CheckSensorsUpdate(std::string const& event, std::vector<Sensor> const& old,
                                       std::vector<Sensor> const& now, std::vector<Sensor>* added,
                                       std::vector<Sensor>* removed) {
  if (added)
    for (auto const& s : now)
      if (!contains(old, s)) {
        added->push_back(s);
        logEvent(event, "Add " + std::to_string(s.deviceID));
      }
  if (removed) {
    auto forDevice = honey<int32_t (*)(uint32_t, void**)>("HoneyGetHandleForDeviceID");
    auto forget = honey<int32_t (*)(void*)>("HoneyRemoveSensor");
    for (auto const& s : old)
      if (!contains(now, s)) {
        removed->push_back(s);
        if (forDevice && forget) {
          void* sensor = nullptr;
          forDevice(s.deviceID, &sensor);
          if (sensor) forget(sensor);
        }
        logEvent(event, "Remove " + std::to_string(s.deviceID));
      }
  }
}

void SensorManager::update(std::vector<Sensor>* added, std::vector<Sensor>* removed) {
  std::lock_guard g(m_mutex);
  auto now = getCurrentSensors();
  CheckSensorsUpdate("sensorChanged", m_sensors, now, added, removed);
  m_sensors = std::move(now);
}

void SensorManager::serialUpdate(std::vector<Sensor>* added, std::vector<Sensor>* removed) {
  std::lock_guard g(m_mutex);
  if (!honey<int32_t (*)(uint32_t, uint32_t*)>("HoneyEnumConnectedSerialSensors")) {
    m_serialSensors.clear();
    return;
  }
  auto now = getCurrentSerialSensors();
  CheckSensorsUpdate("serialSensorChanged", m_serialSensors, now, added, removed);
  m_serialSensors = std::move(now);
}

void SensorManager::updateAndDispatchEvent() {
  std::vector<Sensor> added, removed;
  update(&added, &removed);
  DispatchSensorChangeEvent("sensorChanged", added, removed);
}

void SensorManager::DispatchSensorChangeEvent(std::string const& event, std::vector<Sensor> const& added,
                                              std::vector<Sensor> const& removed) {
  dispatch(event.c_str(), ToJson(added), ToJson(removed));
}

// --- Lighting equipment -----------------------------------------------------

LightingEquipmentManager& LightingEquipmentManager::Instance() {
  static LightingEquipmentManager instance;
  return instance;
}

LightingEquipmentManager::LightingEquipmentManager() { m_lights = getCurrentLightsWithoutUpdate(); }

int32_t LightingEquipmentManager::GetString(void* handle, uint32_t usage, std::string& text) {
  auto const& library = libdisplayctlLoader::loader();
  uint32_t o1 = 0, o2 = 0, o3 = 1, o4 = 0, length = 0;
  int32_t const fixed = library.execThrows<int32_t>("MmGetFixedData", handle, kTextPage, usage, &o1, &o2, &o3, &o4,
                                                     &length);
  if ((fixed < 0 && fixed != kUnknown) || length == 0) return kUnsupported;
  std::vector<uint8_t> buffer(size_t(length) + 1, 0);
  int32_t const copied = library.execThrows<int32_t>("MmGetFeatureArray", handle, kTextPage, usage, buffer.data(),
                                                      length);
  if (copied < 0 && copied != kUnknown) return copied;
  text = reinterpret_cast<char const*>(buffer.data());
  size_t const end = text.find_last_not_of(' ');
  if (end != std::string::npos) text.erase(end + 1);
  return 0;
}

std::vector<Light> LightingEquipmentManager::getCurrentLightsWithoutUpdate() {
  auto const& library = libdisplayctlLoader::loader();
  std::vector<Light> out;
  for (uint32_t i = 0;; ++i) {
    void* handle = nullptr;
    if (library.execThrows<int32_t>("MmRetrieveEx", kLightType, i, &handle) < 0) break;
    Light l;
    l.handle = handle;
    if (GetString(handle, 1, l.product) != 0 || GetString(handle, 2, l.serial) != 0) continue;
    out.push_back(l);
  }
  return out;
}

void LightingEquipmentManager::update(std::vector<Light>* added, std::vector<Light>* removed) {
  std::vector<Light> old, now;
  {
    std::lock_guard g(m_mutex);
    old = m_lights;
    libdisplayctlLoader::loader().execThrows<int32_t>("MmUpdateEx", kLightType);
    m_lights = getCurrentLightsWithoutUpdate();
    now = m_lights;
  }
  if (added)
    for (auto const& l : now)
      if (!contains(old, l)) {
        added->push_back(l);
        logEvent(kLightEvent, "Add " + l.product + "(" + l.serial + ")");
      }
  if (removed)
    for (auto const& l : old)
      if (!contains(now, l)) {
        removed->push_back(l);
        logEvent(kLightEvent, "Remove " + l.product + "(" + l.serial + ")");
      }
}

void LightingEquipmentManager::dispatchLightChangeEvent(std::vector<Light> const& added,
                                                        std::vector<Light> const& removed) {
  dispatch(kLightEvent, ToJson(added), ToJson(removed));
}

}  // namespace brioche::device
