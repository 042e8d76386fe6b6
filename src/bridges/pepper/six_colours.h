// Hue and saturation of one monitor, for the whole picture (Hue, Saturation)
// and per colour of six (6Colors/Hue, /Saturation, /Lightness). GET picks
// "supports", then "range", else the plain reading; PUT answers null.
#pragma once

#include <libmmc_picture.h>

#include "monitor_bridge_template.h"

namespace brioche::bridge {

pocketjson::Value ToJson(MMC_6COLORS_VALUE const& values);

// The libmmc names and operation texts of one whole-picture control.
struct WholePictureControl {
  char const* supported;
  char const* range;
  char const* rangeText;
  char const* get;
  char const* getText;
  char const* set;
  char const* setText;
};

class WholePictureResource : public ::brioche::MonitorBridgeTemplate {
 public:
  WholePictureResource(std::string path, WholePictureControl const& control)
      : MonitorBridgeTemplate(std::move(path)), control_(control) {}
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) final;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) final;

 private:
  WholePictureControl const& control_;
};

class Hue : public WholePictureResource {
 public:
  explicit Hue(std::string path);
};

class Saturation : public WholePictureResource {
 public:
  explicit Saturation(std::string path);
};

// The libmmc names and operation texts of one six-colour control; `setters`
// and `setTexts` are in the record's colour order, empty for lightness,
// which is written whole.
struct SixColourControl {
  char const* supported;
  bool supportedTakesSelector;
  char const* range;
  char const* rangeText;
  char const* getAll;
  char const* getAllText;
  char const* setters[6];
  char const* setTexts[6];
};

class SixColourResource : public ::brioche::MonitorBridgeTemplate {
 public:
  SixColourResource(std::string path, SixColourControl const& control)
      : MonitorBridgeTemplate(std::move(path)), control_(control) {}
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;

 protected:
  MMC_6COLORS_VALUE read(char const* serial, char const* product) const;
  SixColourControl const& control_;
};

class SixColorsHue : public SixColourResource {
 public:
  explicit SixColorsHue(std::string path);
};

class SixColorsSaturation : public SixColourResource {
 public:
  explicit SixColorsSaturation(std::string path);
};

// Lightness is written for all six at once: a PUT reads the monitor's
// values and replaces only the colours the data names.
class SixColorsLightness : public SixColourResource {
 public:
  explicit SixColorsLightness(std::string path);
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) final;
};

}  // namespace brioche::bridge
