// The stand-in's handle record and entry macros, shared by its source files.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "libgaugedevice.h"
#include "twsim/world.hpp"

struct GDSensor {
  std::string id;
  void* hid = nullptr;  // built-in sensors only
  GDExteriorLightingState exteriorLight = 0;
  // Corrections, applied to every corrected reading (see the header).
  std::array<double, 3> correction{1, 1, 1};
  uint32_t exCorrection = 0;
  bool ambientCancelled = false;
  std::optional<std::array<double, 9>> matrix;
  std::optional<uint32_t> correlation;
  uint8_t brightUpdate = 0;
  uint32_t targetMarker = 0;
};

#define GD_ENTER(ResultType, ...)                                                \
  World& w = World::get();                                                       \
  std::lock_guard worldLock(w.lock());                                           \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return static_cast<ResultType>(*injected)

// Pointer results answer null when a test injects into them.
#define GD_ENTER_POINTER(...)                                 \
  World& w = World::get();                                    \
  std::lock_guard worldLock(w.lock());                        \
  if (w.enter(__func__, tws::args(__VA_ARGS__))) return nullptr

namespace gd {

bool known(GDHandle h);
// The sensor behind a handle while it is reachable, else null.
tws::Sensor* reach(tws::World& w, GDHandle h);
// 0 with *s set, or the status of an unknown or unreachable handle.
MmError reachable(tws::World& w, GDHandle h, tws::Sensor** s);
// Where a sensor's arm is: kept with the world's sensor, so every handle of
// one sensor sees it (true: out). Call with the world held.
bool& armOut(tws::Sensor& sensor);

}  // namespace gd
