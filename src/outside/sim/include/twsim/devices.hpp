// The world's USB identities, lighting equipment, screens and change
// listeners as the stand-ins see them (control interface: twsim_devices.h).
// Every access holds World::lock().
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "twsim/twsim_devices.h"
#include "twsim/world.hpp"

namespace tws {

struct UsbId {
  uint16_t vendor = 0, product = 0;
};

struct Light {
  std::string serial, product;
  void* handle = nullptr;  // new on every rescan of the control library
};

// One screen of the current layout.
struct Screen {
  std::string serial, product;  // the monitor it shows
  int part = 0;                 // 0, or 1 for the right half of a two-screen monitor
  int x = 0, y = 0, width = 0, height = 0;
  double scaleX = 1, scaleY = 1;
  int renderWidth = 0, renderHeight = 0;
  double refreshRate = 60;
  int rotation = 0, colorDepth = 24;
  bool primary = false, mirroring = false, supportsProfile = true, supportsGamma = true, edid = true;
  bool advancedColor = false;
  int yearKind = 1, year = 2024, week = 12;
};

// What a screen keeps across searches: its ramp and its profile association.
struct ScreenState {
  std::array<std::vector<double>, 3> ramp;
  std::string profile;
  std::map<std::string, double> values;
};

// The screens the world's monitors show now, left to right.
TWS_API std::vector<Screen> screenLayout();
TWS_API ScreenState& screenState(std::string const& serial, std::string const& product, int part);

TWS_API std::vector<Light>& lights();
TWS_API UsbId monitorUsb(Monitor const& m);
TWS_API UsbId sensorUsb(std::string const& id);

// Tells every listener; called by the world when devices come and go.
TWS_API void notifyChange(int32_t action, char const* kind, std::string const& name, UsbId id);
TWS_API void notifyMonitor(Monitor const& m, int32_t action);
TWS_API void notifySensor(Sensor const& s, int32_t action);

}  // namespace tws
