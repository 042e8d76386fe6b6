// White point, gain and chromaticity resources of one monitor:
// ColorTemperature (a code: kelvin up to 0x0FFFFFFF, 0x10000000 the native
// white, 0x1000FFFE the standard one; translated for monitors with only the
// plain kelvin interface), Gain (red, green, blue), GainDefinition (the
// monitor's 25-entry table), Chromaticity (primaries and white, x and y) and
// SystemChromaticity (the four as one record). Values pass unchanged; libmmc
// alone judges them. PUT answers null.
#pragma once

#include <cstdint>
#include <vector>

#include "mmc.h"
#include "monitor_bridge_template.h"

namespace brioche::bridge {

class ColorTemperature : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

class Gain : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

class GainDefinition : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

class Chromaticity : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

class SystemChromaticity : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// The colour-temperature codes a monitor offers, in libmmc's order, through
// the index or the plain interface (translated to codes); the first failing
// index ends the list.
std::vector<uint32_t> MmCtrlGetSupportedColorTemperatureIndex(char const* serial, char const* product);
std::vector<uint32_t> MmCtrlGetSupportedColorTemperature(char const* serial, char const* product);

// {"x", "y"}.
pocketjson::Value ToJson(MMC_CHROM const& chromaticity);

}  // namespace brioche::bridge
