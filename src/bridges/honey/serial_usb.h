// The connected USB-serial sensors: the page maps USB device names (as the
// system information library reports them) to sensor models, and update()
// looks for those names among the present USB devices. One per process; its
// recursive mutex comes after the sensor table's in lock order.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bridge/mmerror.h"

namespace brioche::device {

class SerialUSBConnection {
 public:
  static SerialUSBConnection& Instance();
  std::recursive_mutex& mutex() { return m_mutex; }

  // Replaces the mappings with the members of an object (name -> device
  // identifier); any other value leaves none.
  void setDeviceIDMappings(pocketjson::Value const& mappings);
  // Rebuilds the connected list. Throws the 404 of a missing libsightsys
  // function, leaving the list as far as it got.
  void update();
  // [{"deviceID": n}, ...] in the order the devices were found.
  pocketjson::Value connectedDeviceIDs();
  // HoneyEnumConnectedSerialSensors: index 0 rebuilds first.
  MmError enumerate(uint32_t index, uint32_t* deviceID);

 private:
  SerialUSBConnection() = default;
  std::recursive_mutex m_mutex;
  std::map<std::string, uint32_t> m_mappings;
  std::vector<uint32_t> m_connected;
};

}  // namespace brioche::device
