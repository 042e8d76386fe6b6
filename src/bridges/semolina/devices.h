// The devices libsemolina tracks: the maker's monitors (libmmc), measurement
// sensors (libgaugedevice) and USB-serial sensors (libhoney), and the maker's
// lighting equipment (libdisplayctl, opened by name). Each manager compares
// the devices present now with those it knew, reports what was added and
// removed, and raises its event. Lock order: a manager's recursive mutex,
// then libhoney's sensor lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

namespace brioche::device {

struct Monitor {
  void* hidHandle = nullptr;
  std::string serial, product;
  bool operator==(Monitor const& o) const { return serial == o.serial && product == o.product; }
};

struct Light {
  void* handle = nullptr;
  std::string serial, product;
  bool operator==(Light const& o) const { return serial == o.serial && product == o.product; }
};

struct Sensor {
  uint32_t deviceID = 0;
  uint64_t individualID = 0;
  bool operator==(Sensor const& o) const { return deviceID == o.deviceID && individualID == o.individualID; }
};

pocketjson::Value ToJson(Monitor const& m);
pocketjson::Value ToJson(Light const& l);
pocketjson::Value ToJson(Sensor const& s);
template <class T>
pocketjson::Value ToJson(std::vector<T> const& list) {
  pocketjson::Value a{pocketjson::Type::Array};
  for (auto const& item : list) a.push_back(ToJson(item));
  return a;
}

class MonitorManager {
 public:
  static MonitorManager& Instance();
  std::vector<Monitor> getCurrentMonitorsWithoutUpdate();
  void update(std::vector<Monitor>* added, std::vector<Monitor>* removed);
  void dispatchMonitorChangeEvent(std::vector<Monitor> const& added, std::vector<Monitor> const& removed);
  void updateAndDispatchEvent();

 private:
  MonitorManager();
  std::recursive_mutex m_mutex;
  // The monitors of the last look: libmmc's list may change between
  // rescans, and other bridges rescan too, so the baseline is kept here.
  std::vector<Monitor> m_monitors;
};

class SensorManager {
 public:
  static SensorManager& Instance();
  std::vector<Sensor> getCurrentSensors();
  std::vector<Sensor> getCurrentSerialSensors();
  void update(std::vector<Sensor>* added, std::vector<Sensor>* removed);
  void serialUpdate(std::vector<Sensor>* added, std::vector<Sensor>* removed);
  void updateAndDispatchEvent();
  static void CheckSensorsUpdate(std::string const& event, std::vector<Sensor> const& old,
                                 std::vector<Sensor> const& now, std::vector<Sensor>* added,
                                 std::vector<Sensor>* removed);
  static void DispatchSensorChangeEvent(std::string const& event, std::vector<Sensor> const& added,
                                        std::vector<Sensor> const& removed);

 private:
  SensorManager();
  std::recursive_mutex m_mutex;
  std::vector<Sensor> m_sensors, m_serialSensors;
};

class LightingEquipmentManager {
 public:
  // Throws the 404 of a missing libdisplayctl function (also on creation).
  static LightingEquipmentManager& Instance();
  std::vector<Light> getCurrentLightsWithoutUpdate();
  void update(std::vector<Light>* added, std::vector<Light>* removed);
  void dispatchLightChangeEvent(std::vector<Light> const& added, std::vector<Light> const& removed);
  // 0 and the text of a usage of page 0xFF23, else a negative code.
  static int32_t GetString(void* handle, uint32_t usage, std::string& text);

 private:
  LightingEquipmentManager();
  std::recursive_mutex m_mutex;
  std::vector<Light> m_lights;
};

}  // namespace brioche::device
