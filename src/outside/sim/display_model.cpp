/*
 * Turns an RGB signal into the XYZ a panel gives out, and builds the parts of the drive that steer
 * it. The functions for white balance, gamut and tone curve prepare factors, a matrix or a table
 * beforehand; emit() then applies them in a fixed order, with primaryMatrix() linking panel RGB to
 * XYZ throughout. No state is kept between calls, so the results depend on the arguments alone.
 * Settings without a meaning come back as an empty optional or false, which leaves the caller to
 * go without that stage.
 */
#include "display_model.hpp"

#include <algorithm>
#include <cmath>

#include "pigment/colour.hpp"

namespace tws {

std::optional<Matrix3> primaryMatrix(Panel const& p) {
  auto m = pigment::rgbToXyzMatrix({p.red.x, p.red.y}, {p.green.x, p.green.y}, {p.blue.x, p.blue.y},
                                   {p.white.x, p.white.y});
  if (!m) return std::nullopt;
  return *m;
}

// The table holds the channels one after another, n values each, so channel 1 starts at index n. A
// single entry per channel acts as a constant whatever v is.
double lutAt(std::vector<double> const& lut, int channel, double v) {
  size_t n = lut.size() / 3;
  if (n == 0) return v;
  if (n == 1) return lut[channel];
  double pos = std::clamp(v, 0.0, 1.0) * double(n - 1);
  // Stopping at n - 2 keeps i + 1 inside the channel. With n = 1024, v = 0.5 lies at 511.5,
  // halfway between entries 511 and 512, while v = 1 uses entries 1022 and 1023 with f = 1.
  size_t i = std::min(size_t(pos), n - 2);
  double f = pos - double(i);
  double const* c = lut.data() + channel * n;
  return c[i] + (c[i + 1] - c[i]) * f;
}

Xyz emit(Panel const& panel, Drive const& drive, std::array<double, 3> const& rgb) {
  std::array<double, 3> signal;
  for (int c = 0; c < 3; ++c) signal[c] = lutAt(drive.lut, c, rgb[c]);
  // The gamut matrix mixes light, so it has to follow the LUT, which turns the signal into linear
  // light; on the raw signal it would give other colours.
  auto const lin = pigment::apply(drive.gamut, signal[0], signal[1], signal[2]);
  std::array<double, 3> d;
  for (int r = 0; r < 3; ++r) {
    double v = 0;
    for (int c = 0; c < 3; ++c) v += drive.matrix[r][c] * lin[c];
    // The panel can't emit less than nothing or more than full drive.
    v = std::clamp(v * drive.gain[r] * drive.balance[r], 0.0, 1.0);
    // The clamp comes first, so the base can't be negative; a fractional power of a negative
    // number would be NaN.
    d[r] = std::pow(v, panel.response[r]);
  }
  Xyz out{};
  if (auto P = primaryMatrix(panel)) {
    auto xyz = pigment::apply(*P, d[0], d[1], d[2]);
    out = {xyz[0] * drive.whiteLuminance, xyz[1] * drive.whiteLuminance, xyz[2] * drive.whiteLuminance};
  }
  // The black is xyY turned into XYZ and doesn't depend on the drive, so it adds to the white as
  // well. With x 0.285, y 0.29 and Y 0.25, X is 0.285 * 0.25 / 0.29, about 0.246. The test on y
  // guards that division.
  if (panel.blackY > 0 && panel.blackXy.y > 0) {
    Xy k = panel.blackXy;
    out.X += k.x * panel.blackY / k.y;
    out.Y += panel.blackY;
    out.Z += (1 - k.x - k.y) * panel.blackY / k.y;
  }
  return out;
}

std::optional<Xy> whiteOfTemperature(uint32_t value) {
  // Tested before the kelvin path, where 0xFFFE would be taken for 65534 K.
  if (value == 0xFFFE) return Xy{0.3127, 0.3290};
  if (value == 0) return std::nullopt;
  auto c = pigment::whiteOfTemperature(double(value));
  if (!c) return std::nullopt;
  return Xy{c->x, c->y};
}

// Solves for the native RGB that makes the wanted white at Y = 1, then scales it down. Channels
// can only be reduced, so reaching another white costs luminance.
std::optional<std::array<double, 3>> whiteBalance(Panel const& p, Xy white) {
  auto P = primaryMatrix(p);
  if (!P || white.y <= 0) return std::nullopt;
  auto inv = pigment::inverse(*P);
  if (!inv) return std::nullopt;
  auto rgb = pigment::apply(*inv, white.x / white.y, 1.0, (1 - white.x - white.y) / white.y);
  double top = std::max({rgb[0], rgb[1], rgb[2]});
  // A white outside the panel's gamut can't be reached by scaling channels down.
  if (top <= 0 || std::min({rgb[0], rgb[1], rgb[2]}) < 0) return std::nullopt;
  // Dividing by the largest keeps one channel at full drive: 0.9, 1.0, 1.25 become 0.72, 0.8, 1.
  return std::array<double, 3>{rgb[0] / top, rgb[1] / top, rgb[2] / top};
}

// The codes of the monitor's gamut index: 1 the panel's own (no remapping),
// 2 Adobe RGB, 3 sRGB, 4 EBU, 5 BT.709, 6 BT.1886, 7 SMPTE-C, 8 DCI, 9 BT.2020.
std::optional<Primaries> gamutOfCode(uint32_t code) {
  using pigment::Standard;
  // The order is the code: entry 0 belongs to code 2, so a new standard can only be appended
  // without shifting the others.
  static constexpr Standard kCodes[] = {Standard::AdobeRgb, Standard::Srgb,   Standard::Ebu,
                                        Standard::Rec709,   Standard::Rec1886, Standard::SmpteC,
                                        Standard::Dci,      Standard::Rec2020};
  // Testing code < 2 first matters because the subtraction is unsigned and would wrap for 0 and 1.
  // Code 9 reaches the last entry, index 7; code 10 is refused.
  if (code < 2 || code - 2 >= std::size(kCodes)) return std::nullopt;
  auto g = pigment::standardGamut(static_cast<std::int32_t>(kCodes[code - 2]));
  if (!g) return std::nullopt;
  return Primaries{{g->red.x, g->red.y}, {g->green.x, g->green.y}, {g->blue.x, g->blue.y}};
}

std::optional<Matrix3> gamutMatrix(Panel const& p, Primaries const& t) {
  auto native = primaryMatrix(p);
  // Uses the panel's white, not the standard's own, so equal RGB stays equal RGB and white is not
  // tinted by the remapping.
  auto target = pigment::rgbToXyzMatrix({t.red.x, t.red.y}, {t.green.x, t.green.y}, {t.blue.x, t.blue.y},
                                        {p.white.x, p.white.y});
  if (!native || !target) return std::nullopt;
  auto inv = pigment::inverse(*native);
  if (!inv) return std::nullopt;
  Matrix3 out{};
  // The product reads from right to left: target RGB to XYZ, then XYZ to native RGB. Primaries
  // outside the panel's gamut give negative entries, which emit() clamps. The sum relies on out
  // starting at zero.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) out[r][c] += (*inv)[r][k] * (*target)[k][c];
  return out;
}

bool toneCurve(uint32_t code, double peak, std::span<double> out) {
  size_t const n = out.size();
  // Positions are i / (n - 1), so a single entry would divide by zero.
  if (n < 2) return false;
  if (code >= 1 && code <= 239) {
    // Code 9 gives the power 2.2, code 1 gives 1.4.
    for (size_t i = 0; i < n; ++i) out[i] = pigment::gammaCurve(double(i) / double(n - 1), (code + 13) / 10.0);
    return true;
  }
  if (code == 240) return pigment::lstarCurve(out, 1.0, 0.0);
  using pigment::Standard;
  auto standard = [&](Standard s) { return pigment::standardCurve(out, static_cast<std::int32_t>(s)); };
  switch (code) {
    case 256: return standard(Standard::AdobeRgb);
    case 257: return standard(Standard::Srgb);
    case 258: return standard(Standard::Ebu);
    case 259: return standard(Standard::Rec709);
    case 260: return standard(Standard::Rec1886);
    case 261: return standard(Standard::SmpteC);
    case 262: return standard(Standard::Dci);
    case 264: return standard(Standard::Rec2020);
    case 268: return pigment::pqCurve(out, 300);
    case 269: return pigment::pqCurve(out, 500);
    case 270: return pigment::pqCurve(out, 1000);
    case 271: return pigment::pqCurve(out, 4000);
    case 272: return pigment::pqCurve(out, 10000);
    case 273: return standard(Standard::Hlg);
    case 0x8000: return pigment::pqCurve(out, peak);
    // Codes in the gaps, such as 263 and 265, end here with out untouched.
    default: return false;
  }
}

}  // namespace tws
