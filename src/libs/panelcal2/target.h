// MCTarget: what one calibration aims at. The interface setters copy values
// in without checking them; the steps read them on the run thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "panelcal2/libpanelcal2.h"

struct MCTarget {
  struct Gamma {
    int32_t type = 0;  // 0 power, 1 given curve, 2 L*, 3 PQ
    double value = 2.2;
    std::vector<double> curve;
  };
  struct HLGSystemGamma {
    virtual ~HLGSystemGamma() = default;
    std::optional<int32_t> gamma, clipping;
    bool applied = false;
  };
  struct AdvancedSettings {
    virtual ~AdvancedSettings() = default;
    std::optional<int32_t> hue, saturation;
    std::optional<MCRGBValue> blackLevel;
    std::optional<MC6ColorValue> hue6, saturation6, lightness6;
  };

  MCTarget();
  virtual ~MCTarget() = default;

  // channel 1, 2, 3 replaces one record; anything else all three.
  void setGamma(MCColorType channel, int32_t type, double value, double const* curve, uint32_t count);
  // Same type and, per type, the same curve: power values within 0.01 of red's,
  // given curves of one non-zero length that libmmc calls equal.
  bool gammasEqual(std::string const& serial, std::string const& product) const;

  int32_t policy = 1;  // 0 fixed gamma, 1 standard, 2 grey balance
  MCBrightness brightness{2, 100.0};
  MCBlackLevel blackLevel{};
  colour white{};
  Gamma gammaRed, gammaGreen, gammaBlue;
  MCGamut gamut{};
  bool gamutClipping = false;
  HLGSystemGamma hlg;
  AdvancedSettings advanced;
};

// The brightness a new standard-mode calibrator aims at for this monitor.
MCBrightness standardModeDefaultBrightness(std::string const& serial, std::string const& product);
