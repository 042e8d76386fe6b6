// The entry discipline every libmmc export follows: MMC_ENTER takes the
// world's lock, books the call with its arguments and answers an injected
// result when a test asked for one; MMC_MONITOR finds the addressed monitor
// or answers "Failed.". Private to the stand-in's sources.
#pragma once

#include <mutex>

#include "twsim/world.hpp"

using tws::Monitor;
using tws::Values;
using tws::World;

#define MMC_ENTER(ResultType, ...)                                               \
  World& w = World::get();                                                       \
  std::lock_guard worldLock(w.lock());                                           \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return static_cast<ResultType>(*injected)

#define MMC_MONITOR()                      \
  Monitor* m = w.monitor(serial, product); \
  if (!m) return TWS_E_FAILED
