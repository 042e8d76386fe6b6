// The display model: what light a panel emits for the RGB it is shown, in
// the order a panel applies its settings. Pure functions; the world gathers
// the drive from a monitor's current colour mode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "twsim/world.hpp"

namespace tws {

using Matrix3 = std::array<std::array<double, 3>, 3>;  // [row][column]

struct Drive {
  double whiteLuminance = 0;               // Lw, cd/m2
  std::vector<double> lut;                 // front LUT, 3 channels of n values, linear light out
  Matrix3 matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  // colour matrix in use
  std::array<double, 3> gain{1, 1, 1};     // 0..1 per channel
  Matrix3 gamut{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  // target primaries to native, in linear light
  std::array<double, 3> balance{1, 1, 1};  // white point, 0..1 per channel
};

// P: native primaries to XYZ, normalised to the native white at Y = 1.
std::optional<Matrix3> primaryMatrix(Panel const& p);

// One channel of the front LUT at signal v (0..1), linear between entries;
// an empty LUT passes v through.
double lutAt(std::vector<double> const& lut, int channel, double v);

// XYZ = Lw * P * response(clamp(balance * gain * M * G * lut(rgb))) + K.
Xyz emit(Panel const& panel, Drive const& drive, std::array<double, 3> const& rgb);

// The white of a colour-temperature setting: kelvin on the display-target
// locus, 0xFFFE D65; empty for 0 (the native white) and unknown values.
std::optional<Xy> whiteOfTemperature(uint32_t value);
// Per-channel factors, the largest 1, that move the native white to `white`.
std::optional<std::array<double, 3>> whiteBalance(Panel const& p, Xy white);

// The primaries of a gamut code: 1 sRGB, 2 Adobe RGB, 3 DCI-P3, 4 BT.2020,
// 5 EBU, 6 SMPTE-C; empty for 0 (native) and unknown codes.
struct Primaries {
  Xy red, green, blue;
};
std::optional<Primaries> gamutOfCode(uint32_t code);
// Linear native RGB of linear RGB in other primaries, the native white kept.
std::optional<Matrix3> gamutMatrix(Panel const& p, Primaries const& target);

// The tone curve of a gamma code, signal i / (n - 1) to linear light: 1..239
// the power (code + 13) / 10, 240 L*, 256..264 the standards' curves (but 263),
// 268..272 PQ clipped at 300, 500, 1000, 4000 and 10000 cd/m2, 273 HLG, 0x8000
// PQ clipped at `peak`. False for a code without a curve.
bool toneCurve(uint32_t code, double peak, std::span<double> out);

}  // namespace tws
