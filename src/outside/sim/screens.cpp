// The screens the world's monitors show: laid out left to right in the order
// of the monitors, one per monitor or two halves of one monitor, each with a
// graphics-card ramp and a profile association that survive searches.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "twsim/devices.hpp"

namespace tws {
namespace {

// Map nodes stay put when others are added, so a reference to one state survives the creation of
// more. It ends with tws_clear_screens.
std::map<std::string, ScreenState>& states() {
  static std::map<std::string, ScreenState> all;
  return all;
}

std::string key(std::string const& serial, std::string const& product, int part) {
  return serial + "/" + product + "/" + std::to_string(part);
}

double valueOr(ScreenState const& s, char const* name, double fallback) {
  auto it = s.values.find(name);
  return it != s.values.end() ? it->second : fallback;
}

}  // namespace

// Creates the state on first use, so even a read leaves an entry behind. The returned reference
// outlives the lock taken here, and callers that go on using it hold the world's lock themselves.
ScreenState& screenState(std::string const& serial, std::string const& product, int part) {
  std::lock_guard g(World::get().lock());
  ScreenState& s = states()[key(serial, product, part)];
  // An empty first channel marks a fresh state. A ramp that was loaded later is not reset by the
  // next lookup.
  if (s.ramp[0].empty())
    for (auto& channel : s.ramp) {
      channel.resize(256);
      // A straight line from 0 at entry 0 to exactly 1 at entry 255.
      for (size_t i = 0; i < 256; ++i) channel[i] = double(i) / 255.0;
    }
  return s;
}

std::vector<Screen> screenLayout() {
  World& w = World::get();
  std::lock_guard g(w.lock());
  std::vector<Screen> out;
  int left = 0;
  for (Monitor* m : w.monitors()) {
    int width = 2560, height = 1440;
    if (Values* r = w.setting(*m, "nativeResolution", World::kMonitor); r && r->size() >= 2) {
      width = int((*r)[0]);
      height = int((*r)[1]);
    }
    Values* parts = w.setting(*m, "screens", World::kMonitor);
    int const count = parts && !parts->empty() && (*parts)[0] >= 2 ? 2 : 1;
    // A monitor 2560 wide with two parts gives halves of 1280 at x 0 and 1280.
    int const partWidth = width / count;
    for (int part = 0; part < count; ++part) {
      ScreenState& st = screenState(m->serial, m->product, part);
      Screen s;
      s.serial = m->serial;
      s.product = m->product;
      s.part = part;
      // From here on, a value set through tws_set_screen_value replaces the computed one.
      s.x = int(valueOr(st, "x", left + part * partWidth));
      s.y = int(valueOr(st, "y", 0));
      s.width = int(valueOr(st, "width", partWidth));
      s.height = int(valueOr(st, "height", height));
      s.scaleX = valueOr(st, "scaleX", 1);
      s.scaleY = valueOr(st, "scaleY", 1);
      // Uses the width and scale settled above, so it must follow them. Width 1280 at scale 1.5
      // renders 1920, while a scale below 1 leaves it at 1280.
      s.renderWidth = int(valueOr(st, "renderWidth", s.width * std::max(1.0, s.scaleX)));
      s.renderHeight = int(valueOr(st, "renderHeight", s.height * std::max(1.0, s.scaleY)));
      s.refreshRate = valueOr(st, "refreshRate", 60);
      s.rotation = int(valueOr(st, "rotation", 0));
      s.colorDepth = int(valueOr(st, "colorDepth", 24));
      s.mirroring = valueOr(st, "mirroring", 0) != 0;
      s.supportsProfile = valueOr(st, "supportsProfile", 1) != 0;
      s.supportsGamma = valueOr(st, "supportsGamma", 1) != 0;
      s.edid = valueOr(st, "edid", 1) != 0;
      s.advancedColor = valueOr(st, "advancedColor", 0) != 0;
      s.yearKind = int(valueOr(st, "yearKind", 1));
      s.year = int(valueOr(st, "year", 2024));
      s.week = int(valueOr(st, "week", 12));
      // The very first screen is the primary one, so the order of the monitors decides it.
      s.primary = out.empty();
      out.push_back(s);
    }
    // Advances by the monitor's full width and not by any overridden x or width, so moving one
    // screen doesn't shift the monitors after it.
    left += width;
  }
  return out;
}

}  // namespace tws

using namespace tws;

extern "C" {

int32_t tws_set_screen_value(char const* serial, char const* product, int32_t part, char const* name,
                             double value) {
  if (!serial || !product || !name || part < 0 || part > 1) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard g(World::get().lock());
  // The name is not checked, and one that screenLayout doesn't look up is merely stored. The
  // monitor need not exist, so values can be set ahead of its arrival.
  screenState(serial, product, part).values[name] = value;
  return TWS_OK;
}

// Drops ramps and profiles along with the set values; the next lookup starts again from a straight
// ramp.
void tws_clear_screens(void) {
  std::lock_guard g(World::get().lock());
  states().clear();
}

int32_t tws_screen_profile(char const* serial, char const* product, int32_t part, char* buffer, uint32_t size) {
  if (!serial || !product) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard g(World::get().lock());
  std::string const& p = screenState(serial, product, part).profile;
  if (buffer && size > 0) {
    // Keeps one byte for the terminator, so a buffer of 5 receives at most 4 characters.
    size_t n = std::min<size_t>(p.size(), size - 1);
    std::memcpy(buffer, p.data(), n);
    buffer[n] = '\0';
  }
  return TWS_OK;
}

int32_t tws_screen_ramp(char const* serial, char const* product, int32_t part, int32_t channel, double* values) {
  if (!serial || !product || !values || channel < 0 || channel > 2) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard g(World::get().lock());
  auto const& ramp = screenState(serial, product, part).ramp[size_t(channel)];
  // Copies the whole channel, so values must have room for all its entries, 256 in a fresh state.
  std::copy(ramp.begin(), ramp.end(), values);
  return TWS_OK;
}

}  // extern "C"
