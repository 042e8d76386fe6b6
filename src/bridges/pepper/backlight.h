// The backlight of the monitor and what the monitor records about it: its
// state, lighting time and replacement record, the dimmer output, the
// instant backlight booster with its usage time, and the luminance warning.
// Every GET but the booster's usage time answers "supports" (the key's
// presence, never its value) before its reading; PUT and DELETE answer null.
//
// The backlight state and lighting time functions are linked; the others are
// looked up by name at each request (404 when libmmc lacks one, "supports"
// included).
#pragma once

#include <libmmc_backlight.h>

#include "monitor_bridge_template.h"

namespace brioche::bridge {

// {"hour", "minute"}.
pocketjson::Value ToJson(MMC_USAGETIME const& time);

// GET a flag (lit); PUT only a JSON boolean.
class BacklightState : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// GET the monitor's count, unconverted.
class BacklightLightingTime : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

// GET the usage, deprecated and replaced times, and the replacement date
// only once a replacement is recorded (a nonzero replaced time).
class BacklightReplaceInfo : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

class DimmerOut : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

// GET {"status"} with "target" or "mode" by its form; PUT a target
// ({"target": {...}}, which wins) or a mode ({"mode": n}); DELETE switches
// the booster off, keeping the rest of its setting as the monitor reports it.
class InstantBacklightBooster : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Delete(char const* serial, char const* product, BridgeData const& request) override;
};

// GET {"hours", "minutes", "seconds"}; no query variants.
class InstantBacklightBoosterUsageTime : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

// GET the monitor's code, unsigned; PUT a number, cut to 32 bits.
class LuminanceWarning : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

}  // namespace brioche::bridge
