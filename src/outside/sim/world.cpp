/*
 * Keeps one process-wide set of simulated monitors and sensors and works out what a sensor reads
 * from a screen. Loading replaces both lists together; a world loaded from a file can also keep
 * records and firmware in a state file. A setting is looked up in a colour mode first and
 * monitor-wide second, drive() gathers the results, the display model turns them into XYZ, and
 * measure() adds seeded noise. Methods holding the mutex call others that lock it again, so it
 * must be recursive. Pointers handed out last until their object is removed or another world is
 * loaded.
 */
#include "twsim/world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "display_model.hpp"
#include "twsim/devices.hpp"
#include "world_file.hpp"

namespace tws {

namespace {

// splitmix64: a small, fixed generator, so a seed gives the same readings on
// every run and every machine.
uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}
// A standard normal number for (seed, reading, channel).
double gaussian(uint64_t seed, uint64_t n, int channel) {
  // Channels 0 to 2 add 0, 2 or 4 to a multiple of 8, so no two pairs of reading and channel share
  // an input: reading 1, channel 2 gives 12 and reading 2, channel 0 gives 16.
  uint64_t a = mix(seed ^ mix(n * 8 + uint64_t(channel) * 2));
  uint64_t b = mix(a ^ 0x5851f42d4c957f2dull);
  // Box-Muller transform. The shift keeps 53 bits, which a double holds exactly, and the added 1
  // keeps u1 above 0, where the logarithm would be infinite.
  double u1 = (double(a >> 11) + 1.0) / 9007199254740993.0;
  double u2 = double(b >> 11) / 9007199254740992.0;
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

// An empty file counts as read and gives empty text; false means that it could not be opened or
// that reading broke off.
bool readWhole(std::string const& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return !in.bad();
}

}  // namespace

World::World() = default;

World& World::get() {
  // Never destroyed: stand-ins may still call in while the process exits.
  static World* world = [] {
    // Runs once, on the first call, even with several threads. Code reached from here must not
    // call World::get(), which would enter the initialisation again.
    auto* w = new World();
    char const* path = std::getenv("TINTWISE_DEVICE_WORLD");
    if (path && *path) {
      std::string error;
      // A named file that fails does not fall back to the built-in world: the lists stay empty and
      // the reason is kept for tws_load_error.
      if (!w->loadFile(path, &error)) {
        w->m_loadError = "device world file " + std::string(path) + ": " + error;
        std::fprintf(stderr, "twsim: %s; starting with no devices.\n", w->m_loadError.c_str());
      }
    } else {
      w->loadDefault();
    }
    return w;
  }();
  return *world;
}

bool World::loadText(std::string const& json, std::string* error) {
  WorldContent c;
  // Parsed in full before the lock is taken and before a member changes, so refused text leaves
  // the present world as it was.
  if (!readWorld(json, c, error)) return false;
  std::lock_guard g(m_mutex);
  m_monitors = std::move(c.monitors);
  m_sensors = std::move(c.sensors);
  m_deviceDisplays.clear();
  // A world loaded from text has no state file, so saveState does nothing. Call counts and
  // injections are not touched by a load; clearFaults resets those.
  m_statePath.clear();
  m_loadError.clear();
  for (auto& m : m_monitors) {
    assignHid(*m);
    // The snapshot that the restore functions copy from. loadFile applies saved state after this,
    // so that state does not become part of the factory values.
    m->factory = {m->settings, m->modes};
  }
  return true;
}

bool World::loadFile(std::string const& path, std::string* error) {
  std::string text;
  if (!readWhole(path, text)) {
    if (error) *error = "cannot be read";
    return false;
  }
  if (!loadText(text, error)) return false;
  std::lock_guard g(m_mutex);
  // Has to follow loadText, which clears the path.
  m_statePath = statePathFor(path);
  loadState();
  return true;
}

void World::loadDefault() {
  std::string error;
  // On failure the world loaded before stays, with the reason kept in m_loadError.
  if (!loadText(defaultWorldText(), &error)) {
    m_loadError = "built-in world: " + error;
    std::fprintf(stderr, "twsim: %s\n", m_loadError.c_str());
  }
}

void World::loadState() {
  std::string text;
  // A state file that does not exist yet is normal and passes without a message.
  if (m_statePath.empty() || !readWhole(m_statePath, text)) return;
  std::string error;
  if (!applyState(text, monitors(), &error))
    std::fprintf(stderr, "twsim: state file %s ignored: %s\n", m_statePath.c_str(), error.c_str());
}

void World::saveState() {
  if (m_statePath.empty()) return;
  // Written beside and renamed into place, so a reader never sees half a file.
  std::string tmp = m_statePath + ".tmp" + std::to_string(::getpid());
  {
    // The block closes the stream, and with that flushes it, before the rename below. The process
    // id in the temporary name keeps two processes from writing to the same one.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << stateText(monitors());
    if (!out) {
      std::fprintf(stderr, "twsim: state file %s could not be written\n", tmp.c_str());
      std::remove(tmp.c_str());
      return;
    }
  }
  if (std::rename(tmp.c_str(), m_statePath.c_str()) != 0) {
    std::fprintf(stderr, "twsim: state file %s could not be replaced\n", m_statePath.c_str());
    std::remove(tmp.c_str());
  }
}

void World::assignHid(Monitor& m) {
  // Made from a counter that moves on with each assignment and is not reset by a load, so an old
  // handle does not come to mean another monitor. It is compared, not dereferenced.
  m_nextHid += 0x40;
  m.hid = reinterpret_cast<void*>(m_nextHid);
}

// A snapshot of plain pointers; the World keeps ownership.
std::vector<Monitor*> World::monitors() {
  std::lock_guard g(m_mutex);
  std::vector<Monitor*> out;
  for (auto& m : m_monitors) out.push_back(m.get());
  return out;
}

Monitor* World::monitor(char const* serial, char const* product) {
  if (!serial || !product) return nullptr;
  std::lock_guard g(m_mutex);
  for (auto& m : m_monitors)
    if (m->serial == serial && m->product == product) return m.get();
  return nullptr;
}

Monitor* World::monitorByHid(void const* hid) {
  if (!hid) return nullptr;
  std::lock_guard g(m_mutex);
  for (auto& m : m_monitors)
    if (m->hid == hid) return m.get();
  return nullptr;
}

bool World::addMonitor(std::string const& json, std::string* error) {
  pocketjson::Value v;
  if (!parseJson(json, v, error)) return false;
  std::unique_ptr<Monitor> m;
  std::unique_ptr<Sensor> builtin;
  if (!readMonitor(v, "monitor", m, builtin, error)) return false;
  std::lock_guard g(m_mutex);
  // Checked under the same lock that covers the insertion, so two threads cannot both add the same
  // monitor.
  if (monitor(m->serial.c_str(), m->product.c_str())) {
    if (error) *error = "monitor: a monitor with this serial and product is already connected";
    return false;
  }
  assignHid(*m);
  m->factory = {m->settings, m->modes};
  m_monitors.push_back(std::move(m));
  if (builtin) m_sensors.push_back(std::move(builtin));
  // Sent after the monitor and its front sensor are in the lists, and with the mutex still held.
  notifyMonitor(*m_monitors.back(), TWS_CHANGE_ARRIVAL);
  return true;
}

bool World::removeMonitor(char const* serial, char const* product) {
  std::lock_guard g(m_mutex);
  Monitor* m = monitor(serial, product);
  if (!m) return false;
  // Copied first because the Monitor is destroyed below, while the notice and the sensor clean-up
  // still need its identity.
  std::string s = m->serial, p = m->product;
  // Its built-in sensor goes with it; other sensors now sit on nothing.
  std::erase_if(m_sensors, [&](auto const& x) { return x->builtin && x->onSerial == s && x->onProduct == p; });
  for (auto& x : m_sensors)
    if (x->onSerial == s && x->onProduct == p) x->onSerial.clear(), x->onProduct.clear();
  Monitor gone;
  gone.serial = s, gone.product = p;
  std::erase_if(m_monitors, [&](auto const& x) { return x.get() == m; });
  notifyMonitor(gone, TWS_CHANGE_REMOVAL);
  return true;
}

std::vector<Sensor*> World::sensors() {
  std::lock_guard g(m_mutex);
  std::vector<Sensor*> out;
  for (auto& s : m_sensors) out.push_back(s.get());
  return out;
}

Sensor* World::sensor(std::string const& id) {
  std::lock_guard g(m_mutex);
  for (auto& s : m_sensors)
    if (s->id == id) return s.get();
  return nullptr;
}

Sensor* World::sensorByIndividualID(uint64_t id) {
  std::lock_guard g(m_mutex);
  // Front sensors are passed over: they are found through their monitor, not by an individual ID.
  for (auto& s : m_sensors)
    if (!s->builtin && s->individualID == id) return s.get();
  return nullptr;
}

Sensor* World::builtinSensorOf(Monitor const& m) {
  std::lock_guard g(m_mutex);
  for (auto& s : m_sensors)
    if (s->builtin && s->onSerial == m.serial && s->onProduct == m.product) return s.get();
  return nullptr;
}

bool World::addSensor(std::string const& json, std::string* error) {
  pocketjson::Value v;
  if (!parseJson(json, v, error)) return false;
  std::unique_ptr<Sensor> s;
  if (!readSensor(v, "sensor", s, error)) return false;
  std::lock_guard g(m_mutex);
  // Both identifiers must be free, as either can be used to look a sensor up.
  if (sensor(s->id) || sensorByIndividualID(s->individualID)) {
    if (error) *error = "sensor: a sensor with this id or individual id is already connected";
    return false;
  }
  if (!s->onSerial.empty() && !monitor(s->onSerial.c_str(), s->onProduct.c_str())) {
    if (error) *error = "sensor.on: names no monitor of this world";
    return false;
  }
  m_sensors.push_back(std::move(s));
  notifySensor(*m_sensors.back(), TWS_CHANGE_ARRIVAL);
  return true;
}

bool World::removeSensor(std::string const& id) {
  std::lock_guard g(m_mutex);
  Sensor* s = sensor(id);
  if (!s) return false;
  // A copy, since the notice goes out after the sensor has been erased.
  Sensor const gone = *s;
  std::erase_if(m_sensors, [&](auto const& x) { return x->id == id; });
  notifySensor(gone, TWS_CHANGE_REMOVAL);
  return true;
}

void World::reenumerate() {
  std::lock_guard g(m_mutex);
  // Handles obtained earlier now match nothing in monitorByHid.
  for (auto& m : m_monitors) assignHid(*m);
}

// Takes no lock; its callers here already hold it. A missing or empty "mode" setting means mode 0.
uint32_t World::currentMode(Monitor& m) {
  auto it = m.settings.find("mode");
  if (it == m.settings.end() || it->second.empty()) return 0;
  return uint32_t(it->second[0]);
}

Values* World::setting(Monitor& m, std::string const& key, int mode) {
  std::lock_guard g(m_mutex);
  // "Selected" is the target selection if there is one, otherwise the current mode. With target 1
  // selected, a key is sought in mode 1 and then monitor-wide. A negative or too large index goes
  // straight to the monitor-wide value.
  if (mode == kSelected) mode = m.targetSelection >= 0 ? m.targetSelection : int(currentMode(m));
  if (mode >= 0 && size_t(mode) < m.modes.size()) {
    auto& s = m.modes[size_t(mode)].settings;
    if (auto it = s.find(key); it != s.end()) return &it->second;
  }
  if (auto it = m.settings.find(key); it != m.settings.end()) return &it->second;
  return nullptr;
}

void World::setSetting(Monitor& m, std::string const& key, Values v, int mode) {
  std::lock_guard g(m_mutex);
  // A usage time told to the monitor runs on from now.
  if (key == "usageTime") m.poweredOn = std::chrono::steady_clock::now();
  if (mode == kSelected) {
    // Writes where a read would have found the value, so a monitor-wide setting is changed in
    // place and not hidden by a new entry in one mode. A key found nowhere becomes monitor-wide.
    if (Values* existing = setting(m, key)) {
      *existing = std::move(v);
      return;
    }
    mode = kMonitor;
  }
  if (mode >= 0 && size_t(mode) < m.modes.size())
    m.modes[size_t(mode)].settings[key] = std::move(v);
  else
    m.settings[key] = std::move(v);
}

int32_t World::supported(Monitor& m, std::string const& feature) {
  std::lock_guard g(m_mutex);
  auto it = m.supports.find(feature);
  return it == m.supports.end() ? 0 : it->second;
}

int World::selectedMode(Monitor& m) {
  std::lock_guard g(m_mutex);
  return m.targetSelection >= 0 ? m.targetSelection : int(currentMode(m));
}

namespace {
double levelOf(Values const* value, Values const* range) {
  // Ranges are stored as maximum, then minimum: 60 in {100, 20} gives (60 - 20) / 80 = 0.5. A
  // missing value or an unusable range counts as full level.
  if (!value || value->empty() || !range || range->size() < 2 || (*range)[0] <= (*range)[1]) return 1;
  return std::clamp(((*value)[0] - (*range)[1]) / ((*range)[0] - (*range)[1]), 0.0, 1.0);
}
}  // namespace

double World::brightnessLevel(Monitor& m, int mode) {
  std::lock_guard g(m_mutex);
  return levelOf(setting(m, "brightness", mode), setting(m, "brightnessRange", mode));
}

double World::contrastLevel(Monitor& m, int mode) {
  std::lock_guard g(m_mutex);
  return levelOf(setting(m, "contrast", mode), setting(m, "contrastRange", mode));
}

double World::whiteLuminance(Monitor& m, int mode) {
  std::lock_guard g(m_mutex);
  Panel const& p = m.panel;
  // For a panel from 50 to 350, brightness level 0.5 and contrast level 0.8 give (50 + 150) * 0.8
  // = 160.
  return (p.minLuminance + (p.maxLuminance - p.minLuminance) * brightnessLevel(m, mode)) * contrastLevel(m, mode);
}

Xyz World::emitted(Monitor& m, std::array<double, 3> const& rgb) {
  // The backlight test is in this overload alone; the one that takes a mode calculates as if the
  // light were on.
  std::lock_guard g(m_mutex);
  // With the backlight switched off the screen gives no light at all (a
  // built-in sensor's dark calibration relies on it).
  if (Values* light = setting(m, "backlight"); light && !light->empty() && (*light)[0] == 0) return Xyz{0, 0, 0};
  return emitted(m, rgb, int(currentMode(m)));  // the screen shows the current mode, whatever calls address
}

double World::candela(Monitor& m, int mode) {
  std::lock_guard g(m_mutex);
  if (mode == kSelected) mode = selectedMode(m);
  Panel bare = m.panel;
  // Black light is left out, so that it does not count towards the share of white that the
  // settings let through.
  bare.blackY = 0;
  Drive const set = drive(m, mode);
  Drive full;
  full.whiteLuminance = set.whiteLuminance;
  double const top = emit(bare, full, {1, 1, 1}).Y;
  // Scales the white luminance by what the settings leave of it: 200 with a drive that passes 0.9
  // of full white gives 180. A panel with no output gives 0, which avoids the division.
  return top > 0 ? set.whiteLuminance * (emit(bare, set, {1, 1, 1}).Y / top) : 0;
}

bool World::rebuildToneCurve(Monitor& m, uint32_t code) {
  std::lock_guard g(m_mutex);
  Values* lut = setting(m, "frontLUT");
  if (!lut || lut->empty() || lut->size() % 3) return false;
  size_t const n = lut->size() / 3;
  Values curve(n);
  // Calculated into a separate buffer, so a code that toneCurve refuses leaves the table
  // unchanged.
  if (!toneCurve(code, m.panel.maxLuminance * contrastLevel(m), curve)) return false;
  // The table holds three channel blocks one after the other. With 3072 values n is 1024, and the
  // blocks start at 0, 1024 and 2048.
  for (size_t c = 0; c < 3; ++c) std::copy(curve.begin(), curve.end(), lut->begin() + ptrdiff_t(c * n));
  return true;
}

bool World::restoreFactorySettings(Monitor& m, int mode) {
  std::lock_guard g(m_mutex);
  // Replaces the whole monitor-wide map, so keys added since the load disappear and the current
  // mode reverts as well. Settings inside the modes are left alone.
  if (mode == kMonitor) {
    m.settings = m.factory.settings;
    return true;
  }
  if (mode < 0 || size_t(mode) >= m.modes.size() || size_t(mode) >= m.factory.modes.size()) return false;
  m.modes[size_t(mode)].settings = m.factory.modes[size_t(mode)].settings;
  return true;
}

bool World::restoreFactoryModeName(Monitor& m, uint32_t mode) {
  std::lock_guard g(m_mutex);
  if (mode >= m.modes.size() || mode >= m.factory.modes.size()) return false;
  m.modes[mode].name = m.factory.modes[mode].name;
  return true;
}

Xyz World::panelEmitted(Monitor& m, std::array<double, 3> const& rgb) {
  std::lock_guard g(m_mutex);
  Drive bare;
  bare.whiteLuminance = m.panel.maxLuminance;
  return emit(m.panel, bare, rgb);
}

Xyz World::emitted(Monitor& m, std::array<double, 3> const& rgb, int mode) {
  std::lock_guard g(m_mutex);
  return emit(m.panel, drive(m, mode), rgb);
}

Drive World::drive(Monitor& m, int mode) {
  std::lock_guard g(m_mutex);
  auto get = [&](char const* key) { return setting(m, key, mode); };
  // A setting that is missing or has the wrong shape leaves the Drive's default for that part in
  // place.
  Drive d;
  d.whiteLuminance = whiteLuminance(m, mode);
  if (Values* lut = get("frontLUT"); lut && lut->size() % 3 == 0) d.lut = *lut;
  if (Values* mats = get("colorMatrix"); mats && !mats->empty() && mats->size() % 9 == 0) {
    size_t count = mats->size() / 9, use = 0;
    if (Values* in = get("colorMatrixInUse"); in && !in->empty()) use = size_t(std::max(0.0, (*in)[0]));
    // An index beyond the last matrix uses the last one. Matrices are stored row by row: for
    // matrix 1, row 2, column 0 is at 9 + 6 + 0 = 15.
    use = std::min(use, count - 1);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) d.matrix[r][c] = (*mats)[use * 9 + r * 3 + c];
  }
  if (Values* gain = get("gain"); gain && gain->size() == 3) {
    Values* range = get("gainRange");
    // The first entry of the range is the maximum, so a gain of 200 with a maximum of 400 becomes
    // 0.5.
    if (range && !range->empty() && (*range)[0] > 0)
      for (int c = 0; c < 3; ++c) d.gain[c] = std::clamp((*gain)[c] / (*range)[0], 0.0, 1.0);
  }
  if (Values* ct = get("colorTemperature"); ct && !ct->empty() && (*ct)[0] >= 0)
    if (auto white = whiteOfTemperature(uint32_t((*ct)[0])))
      if (auto balance = whiteBalance(m.panel, *white)) d.balance = *balance;
  if (Values* gamut = get("gamutIndex"); gamut && !gamut->empty() && (*gamut)[0] >= 0)
    if (auto primaries = gamutOfCode(uint32_t((*gamut)[0])))
      if (auto G = gamutMatrix(m.panel, *primaries)) d.gamut = *G;
  return d;
}

Reading World::measure(Sensor& s, std::optional<std::array<double, 3>> patch) {
  std::lock_guard g(m_mutex);
  Reading r;
  Monitor* m = s.onSerial.empty() ? nullptr : monitor(s.onSerial.c_str(), s.onProduct.c_str());
  DeviceDisplay* d = s.onDevice.empty() ? nullptr : deviceDisplay(s.onDevice);
  // A monitor comes before a device, and a device before ambient light. A colour given by the
  // caller replaces the one being shown, and a light box, tested next, overrides all of these.
  r.xyz = m ? emitted(*m, patch ? *patch : m->patch) : d ? deviceEmitted(*d, patch ? *patch : d->shown) : s.ambient;
  if (!s.onLightBox.empty()) r.xyz = lightBoxXyz(s.onLightBox, s.ambient);
  uint64_t n = s.readings++;
  // With 1 % relative error and a draw of 1, a value of 100 becomes 101. The altered seed gives
  // the absolute part its own draws, and the result is held at 0 or above.
  if (s.error.enabled) {
    double* v[3] = {&r.xyz.X, &r.xyz.Y, &r.xyz.Z};
    for (int c = 0; c < 3; ++c)
      *v[c] = std::max(0.0, *v[c] * (1 + s.error.relative * gaussian(s.error.seed, n, c)) +
                                s.error.absolute * gaussian(s.error.seed ^ 0xabcdef, n, c));
  }
  // Judged after the noise. The values are still returned along with the status.
  if (r.xyz.Y < s.darkFloor) r.status = TWS_E_LOW_LUMINANCE;
  return r;
}

int32_t World::acquire(Hold& h, int32_t busy) {
  std::lock_guard g(m_mutex);
  auto self = std::this_thread::get_id();
  // The holding thread may enter again and deepens its hold; another thread, or a foreign hold,
  // gets the caller's busy code.
  if (h.held() && (h.foreign || h.thread != self)) return busy;
  h.thread = self;
  h.foreign = false;
  ++h.depth;
  return TWS_OK;
}

int32_t World::release(Hold& h) {
  std::lock_guard g(m_mutex);
  if (!h.held() || h.foreign || h.thread != std::this_thread::get_id()) return TWS_E_NOT_REGISTERED;
  // Two acquisitions need two releases before another thread can enter.
  if (--h.depth == 0) h.thread.reset();
  return TWS_OK;
}

void World::releaseAllHeld() {
  std::lock_guard g(m_mutex);
  for (auto& m : m_monitors)
    for (Hold* h : {&m->lock, &m->criticalSection})
      if (h->held() && !h->foreign) *h = Hold{};
}

void World::setRecord(Monitor& m, std::string const& name, std::vector<uint8_t> bytes) {
  std::lock_guard g(m_mutex);
  m.records[name] = std::move(bytes);
  saveState();
}

void World::setFirmware(Monitor& m, std::string const& version) {
  std::lock_guard g(m_mutex);
  m.firmware = version;
  saveState();
}

std::optional<int64_t> World::enter(std::string const& function, std::string args) {
  std::lock_guard g(m_mutex);
  Calls& c = m_calls[function];
  // Counted and logged before injections are considered, so a faulted call shows up too. An empty
  // result tells the caller that no answer was injected.
  ++c.count;
  if (m_sequence.size() >= kSequenceLimit) m_sequence.pop_front();
  m_sequence.push_back(function);
  c.args = std::move(args);
  auto it = m_injections.find(function);
  if (it == m_injections.end()) return std::nullopt;
  int64_t result = it->second.result;
  // With times at 2, the first call leaves 1, the second removes the entry, and the third gets no
  // injected result. A negative count is not reduced. The result is copied beforehand because
  // erasing invalidates the iterator.
  if (it->second.times > 0 && --it->second.times == 0) m_injections.erase(it);
  return result;
}

void World::inject(std::string const& function, int64_t result, int32_t times) {
  std::lock_guard g(m_mutex);
  if (times == 0)
    m_injections.erase(function);
  else
    m_injections[function] = {result, times};
}

// Resets counts, recorded arguments and the call sequence as well as the injections.
void World::clearFaults() {
  std::lock_guard g(m_mutex);
  m_injections.clear();
  m_calls.clear();
  m_sequence.clear();
}

std::vector<std::string> World::callSequence() const {
  std::lock_guard g(m_mutex);
  return {m_sequence.begin(), m_sequence.end()};
}

uint64_t World::callCount(std::string const& function) const {
  std::lock_guard g(m_mutex);
  auto it = m_calls.find(function);
  return it == m_calls.end() ? 0 : it->second.count;
}

std::string World::lastArgs(std::string const& function) const {
  std::lock_guard g(m_mutex);
  auto it = m_calls.find(function);
  return it == m_calls.end() ? std::string() : it->second.args;
}

namespace detail {
void appendArg(std::string& out, char const* text) {
  if (!text) {
    out += "null";
    return;
  }
  out += '"';
  for (char const* p = text; *p; ++p) {
    unsigned char ch = static_cast<unsigned char>(*p);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += char(ch);
    } else if (ch < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", ch);
      out += b;
    } else {
      out += char(ch);
    }
  }
  out += '"';
}
void appendArg(std::string& out, double v) {
  char b[40];
  // 17 significant digits bring a double back exactly. JSON has no infinity or NaN, so those are
  // written as null.
  std::snprintf(b, sizeof b, "%.17g", v);
  out += std::isfinite(v) ? b : "null";
}
void appendArg(std::string& out, int64_t v) { out += std::to_string(v); }
void appendArg(std::string& out, uint64_t v) { out += std::to_string(v); }
// Records whether there was a pointer, not its address, which would differ between runs.
void appendPointer(std::string& out, void const* p) { out += p ? "\"ptr\"" : "null"; }
}  // namespace detail

}  // namespace tws
