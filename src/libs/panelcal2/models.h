// Monitor models whose calibration differs from the general road, by exact
// product name. Kept in one place so a new model is one line.
#pragma once

#include <cstddef>
#include <string>

namespace models {

// Standard-mode default brightness: maximum, then 106.25, 900, 1000 and 1000 cd/m2.
inline constexpr char const* kStandardBrightness[5] = {"TW2410S", "TW2730S", "TWP27HX", "TWP32H", "TWR"};
// High-luminance models (900, 1000 and 1000 cd/m2 maximum): no black readings.
inline constexpr char const* kHighLuminance[3] = {"TWP27HX", "TWP32H", "TWR"};
// Built-in sensor 305 also measures black on these.
inline constexpr char const* kSensor305Black[2] = {"TW2750S", "TW3250S"};
// Uniformity temperature compensation is switched off for the run.
inline constexpr char const* kEvnTcOff[4] = {"TW2430U", "TW2730U", "TW3130U", "TW3230U"};
// Of the high-luminance models, those where sensor 305 skips the compensation wait.
inline constexpr char const* kSensor305[2] = {"TWP32H", "TWR"};
// Standard mode measures PQR with the built-in front sensor on these.
inline constexpr char const* kStandardModePQR[2] = {"TW2750S", "TW3250S"};
// Brightness value search repeated with a drift check.
inline constexpr char const* kBrightnessSettle[3] = {"TW2435P", "TW2735P", "TW3135P"};

template <size_t N>
bool contains(char const* const (&list)[N], std::string const& product) {
  for (char const* name : list)
    if (product == name) return true;
  return false;
}

}  // namespace models
