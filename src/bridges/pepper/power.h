// Power, power saving and presence sensing of one monitor: the power switch,
// the power lamp, the power-save setting, USB power saving and delivery,
// AutoVerdura and its curve, the Verdura optimizer and the VerduraSense
// presence sensor with its settings. One object per request, on the caller's
// thread; nothing is kept between requests.
//
// Every GET answers "supports" first, from the resource's support function,
// as a flag that is never a status. The three switches (Power, USBPowerSave,
// AutoVerdura) are linked (libmmc.h); every other function is looked
// up by name at each request, so a libmmc without one answers 404, its
// "supports" included. Settings are libmmc's numbers, passed through
// uninterpreted: the monitor alone decides what it accepts. Power-save and
// VerduraSense are read and written through their V2 functions only.
#pragma once

#include "monitor_bridge_template.h"

namespace brioche::bridge {

// A switch answered as a flag. PUT takes anything but null, read as a flag.
class Power : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// Switches whose PUT takes a JSON boolean only.
class USBPowerSave : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

class AutoVerdura : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// GET "supports", "range" ({"min", "max"} of lamp steps) or the step; PUT a
// number in the unsigned conversion (anything outside 0..2^32-1 sends 0).
class PowerLED : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// GET "supports" (first generation), "supportsLow" (the V2 setting with its
// low level) or the V2 setting; PUT a number.
class PowerSave : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// Read-only setting: GET "supports" or the value.
class USBPowerDelivery : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

// GET "supports", "ambientLightRange" ({"min", "max"}) or the curve as an
// object; PUT an object of the three points (the margin and the adjustable
// flag are the monitor's and go as 0).
class AutoVerduraSettings : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// GET {"enabled", "adjustable"}; PUT {"enabled": flag}, any other data
// disabling the optimizer.
class VerduraOptimizer : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// GET "supports", "available" (the settable values: [], [0, 1] or [0, 1, 2])
// or the V2 value; PUT a number, or a boolean for 1 or 0.
class VerduraSense : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// VerduraSense settings: GET "supports" or the value; PUT a number, its
// 64-bit conversion cut to 32 bits (so -1 travels as 0xFFFFFFFF).
class VerduraSenseLevel : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

class VerduraSenseSensitivity : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

class VerduraSenseControl : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// The value is an index into the monitor's list of times, not a duration.
class VerduraSenseTime : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// Read-only: the power state VerduraSense has put the monitor in.
class VerduraSensePowerState : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

}  // namespace brioche::bridge
