// Test displays, factory data and picture maintenance of one monitor: the
// colour patch and centre cross marker the monitor draws itself (GET
// "supports" only, PUT shows, DELETE hides), the factory-adjusted colour
// settings and panel luminance, the profile data, the three signal-range
// settings, and saving and resetting the settings. No state: the bridge never
// hides a patch or marker by itself. One object per request, on the caller's
// thread.
#pragma once

#include <cstdint>

#include <libmmc_maintenance.h>

#include "monitor_bridge_template.h"

namespace brioche::bridge {

// The patch record as this bridge hands it to libmmc (48 bytes): the colour,
// the coordinate and background codes, and the rectangle, all passed
// unchanged.
struct ColorPatchRecord {
  double red, green, blue;
  int32_t coordinate;
  int32_t background;
  uint32_t x, y, width, height;
};
static_assert(sizeof(ColorPatchRecord) == 48, "the patch record's layout is libmmc's");

// The page's patch object: missing or unusable members give zero.
ColorPatchRecord ToColorPatch(pocketjson::Value const& data);

// One tone curve: {"type": "gamma"|"lut8bit"|"parametric", ...}; null for a
// type without a curve.
pocketjson::Value ToJson(IccProfExtTRC const& curve);
pocketjson::Value ToJson(MmCtrlProfData const& data);

#define PEPPER_PATCH_RESOURCE(Class, ...)                                          \
  class Class : public ::brioche::MonitorBridgeTemplate {                          \
   public:                                                                         \
    using MonitorBridgeTemplate::MonitorBridgeTemplate;                            \
    __VA_ARGS__                                                                    \
  };
#define PEPPER_HANDLER(Method) \
  BridgeResult Method(char const* serial, char const* product, BridgeData const& request) override;

PEPPER_PATCH_RESOURCE(ColorPatch, PEPPER_HANDLER(Get) PEPPER_HANDLER(Put) PEPPER_HANDLER(Delete))
PEPPER_PATCH_RESOURCE(CenterCrossMarker, PEPPER_HANDLER(Get) PEPPER_HANDLER(Put) PEPPER_HANDLER(Delete))
PEPPER_PATCH_RESOURCE(FactoryAdjustedColorSettings, PEPPER_HANDLER(Get))
PEPPER_PATCH_RESOURCE(FactoryPanelLuminance, PEPPER_HANDLER(Get))
PEPPER_PATCH_RESOURCE(ProfileData, PEPPER_HANDLER(Get))
PEPPER_PATCH_RESOURCE(Save, PEPPER_HANDLER(Put))
PEPPER_PATCH_RESOURCE(Reset, PEPPER_HANDLER(Put))

#undef PEPPER_HANDLER
#undef PEPPER_PATCH_RESOURCE

// The libmmc names and operation texts of one signal-range code.
struct SignalRangeControl {
  char const* supported;
  char const* get;
  char const* getText;
  uint32_t initial;  // what a read that writes nothing answers
  char const* set;
  char const* setText;
};

// GET "supports" or the code as an integer 0..4294967295; PUT a JSON number,
// passed as its low 32 bits.
class SignalRangeResource : public ::brioche::MonitorBridgeTemplate {
 public:
  SignalRangeResource(std::string path, SignalRangeControl const& control)
      : MonitorBridgeTemplate(std::move(path)), control_(control) {}
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) final;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) final;

 private:
  SignalRangeControl const& control_;
};

class RangeExtension : public SignalRangeResource {
 public:
  explicit RangeExtension(std::string path);
};

class RangeExtensionSetting : public SignalRangeResource {
 public:
  explicit RangeExtensionSetting(std::string path);
};

class Limited109Setting : public SignalRangeResource {
 public:
  explicit Limited109Setting(std::string path);
};

}  // namespace brioche::bridge
