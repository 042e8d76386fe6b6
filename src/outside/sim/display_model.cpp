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

double lutAt(std::vector<double> const& lut, int channel, double v) {
  size_t n = lut.size() / 3;
  if (n == 0) return v;
  if (n == 1) return lut[channel];
  double pos = std::clamp(v, 0.0, 1.0) * double(n - 1);
  size_t i = std::min(size_t(pos), n - 2);
  double f = pos - double(i);
  double const* c = lut.data() + channel * n;
  return c[i] + (c[i + 1] - c[i]) * f;
}

Xyz emit(Panel const& panel, Drive const& drive, std::array<double, 3> const& rgb) {
  std::array<double, 3> lin;
  for (int c = 0; c < 3; ++c) lin[c] = lutAt(drive.lut, c, rgb[c]);
  std::array<double, 3> d;
  for (int r = 0; r < 3; ++r) {
    double v = 0;
    for (int c = 0; c < 3; ++c) v += drive.matrix[r][c] * lin[c];
    // The panel can't emit less than nothing or more than full drive.
    v = std::clamp(v * drive.gain[r], 0.0, 1.0);
    d[r] = std::pow(v, panel.response[r]);
  }
  Xyz out{};
  if (auto P = primaryMatrix(panel)) {
    auto xyz = pigment::apply(*P, d[0], d[1], d[2]);
    out = {xyz[0] * drive.whiteLuminance, xyz[1] * drive.whiteLuminance, xyz[2] * drive.whiteLuminance};
  }
  if (panel.blackY > 0 && panel.blackXy.y > 0) {
    Xy k = panel.blackXy;
    out.X += k.x * panel.blackY / k.y;
    out.Y += panel.blackY;
    out.Z += (1 - k.x - k.y) * panel.blackY / k.y;
  }
  return out;
}

}  // namespace tws
