// Other devices' displays: kept beside the monitors, emptied when the world
// is replaced, measured by a sensor that lies on one.
#include <algorithm>
#include <cstring>

#include "display_model.hpp"
#include "twsim/twsim_device_display.h"
#include "twsim/world.hpp"
#include "world_file.hpp"

namespace tws {

// Gives out a plain pointer to a display the list owns. The lock taken here ends with the return,
// so a caller must hold w.lock() around both the lookup and the use; otherwise another thread
// could remove the display in between.
DeviceDisplay* World::deviceDisplay(std::string const& name) {
  std::lock_guard g(m_mutex);
  for (auto& d : m_deviceDisplays)
    if (d->name == name) return d.get();
  return nullptr;
}

// Builds and checks the new display completely before touching the list, so bad input leaves an
// existing display of that name as it was. Parsing and checks run without the lock, which is
// needed just for the exchange at the end.
bool World::addDeviceDisplay(std::string const& json, std::string* error) {
  pocketjson::Value v;
  if (!parseJson(json, v, error)) return false;
  // Returns false so that a check can report and leave in one statement; a null error drops the
  // message.
  auto fail = [&](std::string const& what) {
    if (error) *error = what;
    return false;
  };
  if (!v.isObject()) return fail("device display: must be an object");
  // Unknown members are refused, so a misspelt one is reported instead of being silently ignored.
  for (auto const& [key, _] : v.object())
    if (key != "name" && key != "panel" && key != "whiteLuminance")
      return fail("device display." + key + ": is not a member of this object");
  auto d = std::make_unique<DeviceDisplay>();
  if (!v["name"].isString() || v["name"].toString().empty()) return fail("device display.name: must be a text");
  d->name = v["name"].toString();
  // The path passed in becomes the start of the panel's messages, so they name the member at
  // fault.
  if (!readPanel(v["panel"], "device display.panel", d->panel, error)) return false;
  // An absent or null value keeps the default. The check is written as !(x > 0) so that NaN fails
  // too; 0 is refused and 100000 accepted.
  if (pocketjson::Value const& l = v["whiteLuminance"]; !l.isNull()) {
    if (!l.isNumber() || !(l.toDouble() > 0) || l.toDouble() > 100000)
      return fail("device display.whiteLuminance: must lie in 0 .. 100000");
    d->whiteLuminance = l.toDouble();
  }
  // Checked here because emit() reports no error for such a panel: it would give out the black
  // level alone, whatever colour is shown.
  if (!primaryMatrix(d->panel)) return fail("device display.panel: primaries do not make a matrix");
  std::lock_guard g(m_mutex);
  // A name is held once, so adding it again replaces the display. The removal also takes sensors
  // off the old one, which must then be placed again. It locks m_mutex a second time in this
  // thread, so that mutex has to be recursive.
  removeDeviceDisplay(d->name);
  m_deviceDisplays.push_back(std::move(d));
  return true;
}

bool World::removeDeviceDisplay(std::string const& name) {
  std::lock_guard g(m_mutex);
  auto it = std::find_if(m_deviceDisplays.begin(), m_deviceDisplays.end(),
                         [&](auto const& d) { return d->name == name; });
  if (it == m_deviceDisplays.end()) return false;
  m_deviceDisplays.erase(it);
  // Sensors refer to a display by name. A name left behind would attach the sensor to a later
  // display that happens to reuse it.
  for (auto& s : m_sensors)
    if (s->onDevice == name) s->onDevice.clear();
  return true;
}

// The drive keeps its defaults but for the white luminance: no LUT, identity matrices, full gain
// and balance. What remains is the panel's response, its primaries and its black.
Xyz World::deviceEmitted(DeviceDisplay const& d, std::array<double, 3> const& rgb) {
  Drive drive;
  drive.whiteLuminance = d.whiteLuminance;
  return emit(d.panel, drive, rgb);
}

}  // namespace tws

namespace {

// The size counts the terminator: 200 bytes hold up to 199 characters and longer text is cut. A
// null or zero-sized buffer is left alone.
void copyError(std::string const& text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return;
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// Limits channels to the 0..1 the model works in: 1.2 becomes 1 and -0.3 becomes 0.
std::array<double, 3> clamped(double r, double g, double b) {
  auto c = [](double v) { return std::clamp(v, 0.0, 1.0); };
  return {c(r), c(g), c(b)};
}

}  // namespace

using tws::World;

int32_t tws_add_device_display(char const* json, char* error, uint32_t size) {
  if (!json) return TWS_E_INVALID_ARGUMENT;
  std::string why;
  if (!World::get().addDeviceDisplay(json, &why)) {
    copyError(why, error, size);
    return TWS_E_INVALID_ARGUMENT;
  }
  // Empties the buffer on success, so a message from an earlier failure doesn't linger.
  copyError("", error, size);
  return TWS_OK;
}

int32_t tws_remove_device_display(char const* name) {
  if (!name) return TWS_E_INVALID_ARGUMENT;
  return World::get().removeDeviceDisplay(name) ? TWS_OK : TWS_E_NOT_REGISTERED;
}

int32_t tws_show_device_patch(char const* name, double r, double g, double b) {
  if (!name) return TWS_E_INVALID_ARGUMENT;
  World& w = World::get();
  // Held until the patch is stored, since the pointer is good just as long as the display stays in
  // the list.
  std::lock_guard g2(w.lock());
  tws::DeviceDisplay* d = w.deviceDisplay(name);
  if (!d) return TWS_E_NOT_REGISTERED;
  d->shown = clamped(r, g, b);
  return TWS_OK;
}

int32_t tws_device_shown(char const* name, double* rgb) {
  if (!name || !rgb) return TWS_E_INVALID_ARGUMENT;
  World& w = World::get();
  std::lock_guard g(w.lock());
  tws::DeviceDisplay* d = w.deviceDisplay(name);
  if (!d) return TWS_E_NOT_REGISTERED;
  // Writes three doubles, so rgb needs room for them. They are the clamped values, not those the
  // caller first passed.
  std::copy(d->shown.begin(), d->shown.end(), rgb);
  return TWS_OK;
}

// Computes the light of a given colour without changing the patch shown, so it can serve as a
// reference while a sensor measures something else.
int32_t tws_device_xyz(char const* name, double r, double g, double b, double* xyz) {
  if (!name || !xyz) return TWS_E_INVALID_ARGUMENT;
  World& w = World::get();
  std::lock_guard g2(w.lock());
  tws::DeviceDisplay* d = w.deviceDisplay(name);
  if (!d) return TWS_E_NOT_REGISTERED;
  tws::Xyz v = w.deviceEmitted(*d, clamped(r, g, b));
  xyz[0] = v.X;
  xyz[1] = v.Y;
  xyz[2] = v.Z;
  return TWS_OK;
}

int32_t tws_place_sensor_on_device(char const* id, char const* name) {
  if (!id || !name) return TWS_E_INVALID_ARGUMENT;
  World& w = World::get();
  std::lock_guard g(w.lock());
  tws::Sensor* s = w.sensor(id);
  // An unknown sensor is not registered, while a built-in one exists but can't be moved, hence the
  // two codes. These checks and the display's come before the first change, so a failed call
  // leaves the sensor where it was.
  if (!s || s->builtin) return s ? TWS_E_INVALID_ARGUMENT : TWS_E_NOT_REGISTERED;
  if (!w.deviceDisplay(name)) return TWS_E_NOT_REGISTERED;
  // A sensor lies in one place at a time, so its monitor is cleared before the device is set.
  s->onSerial.clear();
  s->onProduct.clear();
  s->onDevice = name;
  return TWS_OK;
}
