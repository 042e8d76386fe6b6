// Colour mode selection of one monitor: Mode (by mode index), Claritone (by
// Claritone value, listed in the monitor's enumeration order), the PinP
// window's Claritone value and the compatibility mode switch.
#pragma once

#include <libmmc_picture.h>

#include <optional>
#include <string>
#include <vector>

#include "monitor_bridge_template.h"

namespace brioche::bridge {

#define PEPPER_MODE_RESOURCE(Class)                                                                \
  class Class : public ::brioche::MonitorBridgeTemplate {                                          \
   public:                                                                                         \
    using MonitorBridgeTemplate::MonitorBridgeTemplate;                                            \
    BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override; \
    BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override; \
  };
PEPPER_MODE_RESOURCE(Mode)
PEPPER_MODE_RESOURCE(Claritone)
PEPPER_MODE_RESOURCE(PinPClaritone)
PEPPER_MODE_RESOURCE(CompatibilityMode)
PEPPER_MODE_RESOURCE(ModeName)
PEPPER_MODE_RESOURCE(ClaritoneName)
PEPPER_MODE_RESOURCE(ModeSkip)
PEPPER_MODE_RESOURCE(ClaritoneSkip)
#undef PEPPER_MODE_RESOURCE

}  // namespace brioche::bridge

namespace brioche {

// The monitor keeps the registered sign as the byte 0x01; the page sees
// U+00AE (C2 AE). Both end at the first NUL.
std::string ModeNameMonitorToUtf8(std::string const& text);
std::string ModeNameUtf8ToMonitor(std::string const& text);

}  // namespace brioche

namespace brioche::bridge {

class ClaritoneFeature : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

using MmCtrlClaritoneFunction = int32_t;
bool GetClaritoneFeature(char const* serial, char const* product, MmCtrlClaritone value,
                         MmCtrlClaritoneFunction function);
pocketjson::Value GetClaritoneFeatures(char const* serial, char const* product, MmCtrlClaritone value);

// The one mode index or Claritone value a query member selects; none for
// the list: the member absent, "all", empty, or a number that reads as
// 4294967295. Other texts read as an unsigned decimal number does from a
// stream (no leading number: 0).
std::optional<uint32_t> SelectedMode(pocketjson::Value const& query, char const* member);

// The monitor's Claritone values in enumeration order: positions 0, 1, ...
// until the first failing status, which ends the list unreported.
std::vector<MmCtrlClaritone> EnumerateClaritones(char const* serial, char const* product);

}  // namespace brioche::bridge
