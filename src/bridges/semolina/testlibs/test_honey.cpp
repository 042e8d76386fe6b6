// The sensor control bridge as libsemolina's tests need it: USB-serial sensors
// are the world's sensors with the serial adapter's vendor id, and the calls
// are counted in the world's call book.
#include <cstdint>
#include <mutex>
#include <vector>

#include "twsim/devices.hpp"

#define TEST_HONEY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::recursive_mutex& sensorLock() {
  static std::recursive_mutex m;
  return m;
}

std::vector<uint32_t>& serialSensors() {
  static std::vector<uint32_t> list;
  return list;
}

void note(char const* function) { tws::World::get().enter(function, "[]"); }

}  // namespace

TEST_HONEY_EXPORT void HoneyLockSensors() {
  note(__func__);
  sensorLock().lock();
}

TEST_HONEY_EXPORT void HoneyUnlockSensors() {
  note(__func__);
  sensorLock().unlock();
}

TEST_HONEY_EXPORT void HoneyPreUpdateBuiltInSensorHandle(char const*, char const*) { note(__func__); }
TEST_HONEY_EXPORT void HoneyUpdateBuiltInSensorHandle(char const*, char const*) { note(__func__); }

TEST_HONEY_EXPORT int32_t HoneyGetHandleForHIDHandle(void* hid, void** handle) {
  note(__func__);
  if (handle) *handle = hid;
  return hid ? 0 : int32_t(0x80000005);
}

TEST_HONEY_EXPORT int32_t HoneyGetHandleForDeviceID(uint32_t id, void** handle) {
  note(__func__);
  if (handle) *handle = id ? reinterpret_cast<void*>(uintptr_t(id)) : nullptr;
  return id ? 0 : int32_t(0x80000005);
}

TEST_HONEY_EXPORT int32_t HoneyRemoveSensor(void* handle) {
  note(__func__);
  return handle ? 0 : int32_t(0x80000005);
}

TEST_HONEY_EXPORT int32_t HoneyEnumConnectedSerialSensors(uint32_t index, uint32_t* deviceID) {
  tws::World& w = tws::World::get();
  std::lock_guard g(w.lock());
  auto& list = serialSensors();
  if (index == 0) {
    list.clear();
    for (tws::Sensor* s : w.sensors())
      if (!s->builtin && tws::sensorUsb(s->id).vendor == 0x0403) list.push_back(s->deviceID);
  }
  if (index >= list.size()) return int32_t(0x8000000B);
  if (deviceID) *deviceID = list[index];
  return 1;
}
