// The display model: what light a panel emits for the RGB it is shown, in
// the order a panel applies its settings. Pure functions; the world gathers
// the drive from a monitor's current colour mode.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "twsim/world.hpp"

namespace tws {

using Matrix3 = std::array<std::array<double, 3>, 3>;  // [row][column]

struct Drive {
  double whiteLuminance = 0;               // Lw, cd/m2
  std::vector<double> lut;                 // front LUT, 3 channels of n values, linear light out
  Matrix3 matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  // colour matrix in use
  std::array<double, 3> gain{1, 1, 1};     // 0..1 per channel
};

// P: native primaries to XYZ, normalised to the native white at Y = 1.
std::optional<Matrix3> primaryMatrix(Panel const& p);

// One channel of the front LUT at signal v (0..1), linear between entries;
// an empty LUT passes v through.
double lutAt(std::vector<double> const& lut, int channel, double v);

// XYZ = Lw * P * response(clamp(gain * M * lut(rgb))) + K.
Xyz emit(Panel const& panel, Drive const& drive, std::array<double, 3> const& rgb);

}  // namespace tws
