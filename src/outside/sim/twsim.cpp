// The C control interface: thin forwarders to World.
#include "twsim/twsim.h"

#include <algorithm>
#include <cstring>

#include "twsim/world.hpp"

using tws::World;

namespace {

// A null buffer or a size of 0 means the caller does not want the text, and also keeps size - 1
// from wrapping round. Longer text is cut without notice: "hello" into 4 bytes gives "hel" and the
// terminator.
int32_t copyText(std::string const& text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return TWS_OK;
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return TWS_OK;
}

// The code is the same whatever went wrong; the reason is in the text alone.
int32_t failWith(std::string const& error, char* buffer, uint32_t size) {
  copyText(error, buffer, size);
  return TWS_E_INVALID_ARGUMENT;
}

// Runs f(monitor) under the world's lock, or answers "not registered".
template <class F>
int32_t withMonitor(char const* serial, char const* product, F f) {
  // The lock is held while f runs, so the monitor cannot be removed under it. f may call World
  // methods that lock again, which relies on the mutex being recursive.
  World& w = World::get();
  std::lock_guard g(w.lock());
  tws::Monitor* m = w.monitor(serial, product);
  return m ? f(w, *m) : TWS_E_NOT_REGISTERED;
}

// Imitates a holder outside this process: World::acquire then answers busy to all threads. Taking
// it overrides a hold of our own, so a depth of 3 becomes a foreign depth of 1. Letting go resets
// a foreign hold and leaves a thread's own hold alone.
int32_t holdForeign(tws::Hold& h, int32_t hold) {
  if (hold) {
    h.foreign = true;
    h.thread.reset();
    h.depth = 1;
  } else if (h.foreign) {
    h = tws::Hold{};
  }
  return TWS_OK;
}

}  // namespace

extern "C" {

int32_t tws_load_file(char const* path, char* error, uint32_t size) {
  if (!path) return failWith("no path", error, size);
  std::string why;
  // Success writes an empty string, so a message from an earlier call does not linger in the
  // caller's buffer.
  return World::get().loadFile(path, &why) ? copyText("", error, size) : failWith(why, error, size);
}

int32_t tws_load_text(char const* json, char* error, uint32_t size) {
  if (!json) return failWith("no text", error, size);
  std::string why;
  return World::get().loadText(json, &why) ? copyText("", error, size) : failWith(why, error, size);
}

// Answers OK even if the built-in text is refused; that reason is available through
// tws_load_error.
int32_t tws_load_default(void) {
  World::get().loadDefault();
  return TWS_OK;
}

int32_t tws_load_error(char* buffer, uint32_t size) {
  World& w = World::get();
  std::lock_guard g(w.lock());
  return copyText(w.loadError(), buffer, size);
}

int32_t tws_add_monitor(char const* json, char* error, uint32_t size) {
  if (!json) return failWith("no text", error, size);
  std::string why;
  return World::get().addMonitor(json, &why) ? copyText("", error, size) : failWith(why, error, size);
}

// A null serial or product matches no monitor and so also ends in "not registered".
int32_t tws_remove_monitor(char const* serial, char const* product) {
  return World::get().removeMonitor(serial, product) ? TWS_OK : TWS_E_NOT_REGISTERED;
}

int32_t tws_add_sensor(char const* json, char* error, uint32_t size) {
  if (!json) return failWith("no text", error, size);
  std::string why;
  return World::get().addSensor(json, &why) ? copyText("", error, size) : failWith(why, error, size);
}

int32_t tws_remove_sensor(char const* id) {
  if (!id) return TWS_E_INVALID_ARGUMENT;
  return World::get().removeSensor(id) ? TWS_OK : TWS_E_NOT_REGISTERED;
}

int32_t tws_place_sensor(char const* id, char const* serial, char const* product) {
  if (!id) return TWS_E_INVALID_ARGUMENT;
  World& w = World::get();
  std::lock_guard g(w.lock());
  tws::Sensor* s = w.sensor(id);
  if (!s || s->builtin) return s ? TWS_E_INVALID_ARGUMENT : TWS_E_NOT_REGISTERED;  // a front sensor stays put
  // Cleared for both outcomes below. With no monitor under the sensor, World::measure would
  // otherwise still read the device's display.
  s->onDevice.clear();
  // Both names null lifts the sensor off. Just one null goes on to the lookup, which finds
  // nothing.
  if (!serial && !product) {
    s->onSerial.clear();
    s->onProduct.clear();
    return TWS_OK;
  }
  tws::Monitor* m = w.monitor(serial, product);
  if (!m) return TWS_E_NOT_REGISTERED;
  s->onSerial = m->serial;
  s->onProduct = m->product;
  return TWS_OK;
}

void tws_reenumerate(void) { World::get().reenumerate(); }

// The handle is good until the next reenumeration or load, both of which give out new ones.
void* tws_hid_handle(char const* serial, char const* product) {
  World& w = World::get();
  std::lock_guard g(w.lock());
  tws::Monitor* m = w.monitor(serial, product);
  return m ? m->hid : nullptr;
}

int32_t tws_set_setting(char const* serial, char const* product, char const* key, int32_t mode,
                        double const* values, uint32_t count) {
  if (!key || !*key || (count && !values)) return TWS_E_INVALID_ARGUMENT;
  return withMonitor(serial, product, [&](World& w, tws::Monitor& m) {
    // With 12 modes, 11 is the highest index accepted. The size is cast to a signed type because a
    // negative mode, compared with an unsigned size, would turn into a huge number and be refused.
    if (mode >= int32_t(m.modes.size()) || mode < World::kSelected) return TWS_E_INVALID_ARGUMENT;
    w.setSetting(m, key, tws::Values(values, values + count), mode);
    return TWS_OK;
  });
}

int32_t tws_get_setting(char const* serial, char const* product, char const* key, int32_t mode, double* values,
                        uint32_t capacity, uint32_t* count) {
  if (!key || (capacity && !values)) return TWS_E_INVALID_ARGUMENT;
  return withMonitor(serial, product, [&](World& w, tws::Monitor& m) {
    tws::Values* v = w.setting(m, key, mode);
    if (!v) return TWS_E_UNSUPPORTED;
    // Copies what fits, while count reports the full length: capacity 2 for 9 values copies 2 and
    // reports 9. A first call with capacity 0 thus tells how much room is needed.
    std::copy_n(v->begin(), std::min<size_t>(capacity, v->size()), values);
    if (count) *count = uint32_t(v->size());
    return TWS_OK;
  });
}

int32_t tws_set_supported(char const* serial, char const* product, char const* feature, int32_t value) {
  if (!feature) return TWS_E_INVALID_ARGUMENT;
  return withMonitor(serial, product, [&](World&, tws::Monitor& m) {
    // The name is not compared with a list of known features, and 0 withdraws support.
    m.supports[feature] = value;
    return TWS_OK;
  });
}

int32_t tws_show_patch(char const* serial, char const* product, double r, double g, double b) {
  return withMonitor(serial, product, [&](World&, tws::Monitor& m) {
    // This patch is what a sensor on the monitor reads when the measurement names no colour of its
    // own.
    m.patch = {std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0), std::clamp(b, 0.0, 1.0)};
    return TWS_OK;
  });
}

int32_t tws_model_xyz(char const* serial, char const* product, double r, double g, double b, double* xyz) {
  if (!xyz) return TWS_E_INVALID_ARGUMENT;
  return withMonitor(serial, product, [&](World& w, tws::Monitor& m) {
    // Uses the current mode's settings, leaves the shown patch alone and, unlike tws_show_patch,
    // passes the colour on unclamped.
    tws::Xyz v = w.emitted(m, {r, g, b});
    xyz[0] = v.X, xyz[1] = v.Y, xyz[2] = v.Z;
    return TWS_OK;
  });
}

int32_t tws_set_sensor_error(char const* id, int32_t enabled, uint64_t seed, double relative, double absolute) {
  if (!id || relative < 0 || absolute < 0) return TWS_E_INVALID_ARGUMENT;
  World& w = World::get();
  std::lock_guard g(w.lock());
  tws::Sensor* s = w.sensor(id);
  if (!s) return TWS_E_NOT_REGISTERED;
  s->error = {enabled != 0, seed, relative, absolute};
  // The noise depends on the seed and the reading number, so restarting the count makes the same
  // seed repeat the same series.
  s->readings = 0;
  return TWS_OK;
}

int32_t tws_hold_lock(char const* serial, char const* product, int32_t hold) {
  return withMonitor(serial, product, [&](World&, tws::Monitor& m) { return holdForeign(m.lock, hold); });
}

int32_t tws_hold_critical_section(char const* serial, char const* product, int32_t hold) {
  return withMonitor(serial, product,
                     [&](World&, tws::Monitor& m) { return holdForeign(m.criticalSection, hold); });
}

int32_t tws_lock_depth(char const* serial, char const* product) {
  return withMonitor(serial, product, [&](World&, tws::Monitor& m) { return int32_t(m.lock.depth); });
}

int32_t tws_critical_section_depth(char const* serial, char const* product) {
  return withMonitor(serial, product, [&](World&, tws::Monitor& m) { return int32_t(m.criticalSection.depth); });
}

// A negative value means that no target is selected and calls address the current mode.
int32_t tws_target_selection(char const* serial, char const* product) {
  return withMonitor(serial, product, [&](World&, tws::Monitor& m) { return m.targetSelection; });
}

int32_t tws_set_record(char const* serial, char const* product, char const* name, uint8_t const* bytes,
                       uint32_t count) {
  if (!name || (count && !bytes)) return TWS_E_INVALID_ARGUMENT;
  return withMonitor(serial, product, [&](World& w, tws::Monitor& m) {
    // Also rewrites the state file when the world has one.
    w.setRecord(m, name, std::vector<uint8_t>(bytes, bytes + count));
    return TWS_OK;
  });
}

int32_t tws_get_record(char const* serial, char const* product, char const* name, uint8_t* bytes,
                       uint32_t capacity, uint32_t* count) {
  if (!name || (capacity && !bytes)) return TWS_E_INVALID_ARGUMENT;
  return withMonitor(serial, product, [&](World&, tws::Monitor& m) {
    auto it = m.records.find(name);
    if (it == m.records.end()) return TWS_E_NOT_REGISTERED;
    std::copy_n(it->second.begin(), std::min<size_t>(capacity, it->second.size()), bytes);
    if (count) *count = uint32_t(it->second.size());
    return TWS_OK;
  });
}

int32_t tws_set_firmware(char const* serial, char const* product, char const* version) {
  if (!version || !*version) return TWS_E_INVALID_ARGUMENT;
  return withMonitor(serial, product, [&](World& w, tws::Monitor& m) {
    w.setFirmware(m, version);
    return TWS_OK;
  });
}

// A count of 0 withdraws the injection, a positive one is used up call by call, and a negative one
// lasts until it is replaced or cleared.
void tws_inject(char const* function, int64_t result, int32_t times) {
  if (function) World::get().inject(function, result, times);
}

void tws_clear_faults(void) { World::get().clearFaults(); }

uint64_t tws_call_count(char const* function) { return function ? World::get().callCount(function) : 0; }

int32_t tws_last_args(char const* function, char* buffer, uint32_t size) {
  if (!function) return TWS_E_INVALID_ARGUMENT;
  std::string a = World::get().lastArgs(function);
  // A function with no recorded arguments gives an empty JSON array, so the reader need not treat
  // empty text separately.
  return copyText(a.empty() ? "[]" : a, buffer, size);
}

int32_t tws_call_sequence(char* buffer, uint32_t size) {
  std::string out = "[";
  for (auto const& name : World::get().callSequence()) {
    // A length above 1 means a name already follows the bracket. Calls to A and then B give
    // ["A","B"].
    if (out.size() > 1) out += ',';
    tws::detail::appendArg(out, name.c_str());
  }
  return copyText(out + "]", buffer, size);
}

}  // extern "C"
