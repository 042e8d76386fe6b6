// Colour science behind libpigment; formulas as published, sources beside each.
#include "pigment/colour.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pigment {
namespace {

constexpr double kDeg = 180.0 / std::numbers::pi;
constexpr double kRad = std::numbers::pi / 180.0;

bool finite(double v) { return std::isfinite(v); }

// CIE 1931 standard colorimetric observer (2 degree), 360-830 nm at 5 nm, as
// tabulated by CIE 15:2004.
constexpr int kCmfFirstNm = 360;
// Row i stands for 360 + 5 * i nm, so row 94 is the last one at 830 nm; planckUv relies on this
// spacing.
constexpr int kCmfRows = 95;
constexpr double kCmf[kCmfRows][3] = {
    {0.0001299, 0.000003917, 0.0006061}, {0.0002321, 0.000006965, 0.001086},
    {0.0004149, 0.00001239, 0.001946}, {0.0007416, 0.00002202, 0.003486},
    {0.001368, 0.000039, 0.006450}, {0.002236, 0.000064, 0.010550}, {0.004243, 0.000120, 0.020050},
    {0.007650, 0.000217, 0.036210}, {0.014310, 0.000396, 0.067850}, {0.023190, 0.000640, 0.110200},
    {0.043510, 0.001210, 0.207400}, {0.077630, 0.002180, 0.371300}, {0.134380, 0.004000, 0.645600},
    {0.214770, 0.007300, 1.039050}, {0.283900, 0.011600, 1.385600}, {0.328500, 0.016840, 1.622960},
    {0.348280, 0.023000, 1.747060}, {0.348060, 0.029800, 1.782600}, {0.336200, 0.038000, 1.772110},
    {0.318700, 0.048000, 1.744100}, {0.290800, 0.060000, 1.669200}, {0.251100, 0.073900, 1.528100},
    {0.195360, 0.090980, 1.287640}, {0.142100, 0.112600, 1.041900}, {0.095640, 0.139020, 0.812950},
    {0.058010, 0.169300, 0.616200}, {0.032010, 0.208020, 0.465180}, {0.014700, 0.258600, 0.353300},
    {0.004900, 0.323000, 0.272000}, {0.002400, 0.407300, 0.212300}, {0.009300, 0.503000, 0.158200},
    {0.029100, 0.608200, 0.111700}, {0.063270, 0.710000, 0.078250}, {0.109600, 0.793200, 0.057250},
    {0.165500, 0.862000, 0.042160}, {0.225750, 0.914850, 0.029840}, {0.290400, 0.954000, 0.020300},
    {0.359700, 0.980300, 0.013400}, {0.433450, 0.994950, 0.008750}, {0.512050, 1.000000, 0.005750},
    {0.594500, 0.995000, 0.003900}, {0.678400, 0.978600, 0.002750}, {0.762100, 0.952000, 0.002100},
    {0.842500, 0.915400, 0.001800}, {0.916300, 0.870000, 0.001650}, {0.978600, 0.816300, 0.001400},
    {1.026300, 0.757000, 0.001100}, {1.056700, 0.694900, 0.001000}, {1.062200, 0.631000, 0.000800},
    {1.045600, 0.566800, 0.000600}, {1.002600, 0.503000, 0.000340}, {0.938400, 0.441200, 0.000240},
    {0.854450, 0.381000, 0.000190}, {0.751400, 0.321000, 0.000100}, {0.642400, 0.265000, 0.000050},
    {0.541900, 0.217000, 0.000030}, {0.447900, 0.175000, 0.000020}, {0.360800, 0.138200, 0.000010},
    {0.283500, 0.107000, 0.000000}, {0.218700, 0.081600, 0.000000}, {0.164900, 0.061000, 0.000000},
    {0.121200, 0.044580, 0.000000}, {0.087400, 0.032000, 0.000000}, {0.063600, 0.023200, 0.000000},
    {0.046770, 0.017000, 0.000000}, {0.032900, 0.011920, 0.000000}, {0.022700, 0.008210, 0.000000},
    {0.015840, 0.005723, 0.000000}, {0.011359, 0.004102, 0.000000}, {0.008111, 0.002929, 0.000000},
    {0.005790, 0.002091, 0.000000}, {0.004109, 0.001484, 0.000000}, {0.002899, 0.001047, 0.000000},
    {0.002049, 0.000740, 0.000000}, {0.001440, 0.000520, 0.000000}, {0.001000, 0.000361, 0.000000},
    {0.000690, 0.000249, 0.000000}, {0.000476, 0.000172, 0.000000}, {0.000332, 0.000120, 0.000000},
    {0.000235, 0.000085, 0.000000}, {0.000166, 0.000060, 0.000000}, {0.000117, 0.000042, 0.000000},
    {0.000083, 0.000030, 0.000000}, {0.000059, 0.000021, 0.000000}, {0.000042, 0.000015, 0.000000},
    {0.00002935, 0.0000106, 0.0}, {0.00002067, 0.000007466, 0.0}, {0.00001456, 0.000005258, 0.0},
    {0.00001025, 0.000003703, 0.0}, {0.000007221, 0.000002608, 0.0}, {0.000005086, 0.000001837, 0.0},
    {0.000003582, 0.000001293, 0.0}, {0.000002523, 0.000000911, 0.0}, {0.000001777, 0.000000642, 0.0},
    {0.000001251, 0.000000452, 0.0},
};

// Second radiation constant as CIE 15:2004 fixes it for colour temperature.
constexpr double kC2 = 1.4388e-2;

// uv of a Planckian radiator; relative spectral exitance, constants cancel.
UV planckUv(double kelvin) {
  double X = 0, Y = 0, Z = 0;
  for (int i = 0; i < kCmfRows; ++i) {
    double const lambda = (kCmfFirstNm + 5.0 * i) * 1e-9;
    // Wavelengths enter the fifth power in micrometres to keep it at a moderate size. expm1 keeps
    // precision for hot radiators, where the exponent gets small: about 0.017 at 830 nm and 1e6 K.
    double const m = 1.0 / (std::pow(lambda * 1e6, 5) * std::expm1(kC2 / (lambda * kelvin)));
    X += m * kCmf[i][0];
    Y += m * kCmf[i][1];
    Z += m * kCmf[i][2];
  }
  double const d = X + 15 * Y + 3 * Z;
  return {4 * X / d, 6 * Y / d};
}

// The locus sampled every mired over 909 K .. 200000 K, for the coarse search.
constexpr double kTableFirstMired = 5.0;
constexpr double kTableLastMired = 1100.0;

// Built on the first call and kept, with thread-safe initialisation by the language. Entry i holds
// the point at 5 + i mired, and the search in correlatedColourTemperature depends on that mapping.
std::vector<UV> const& locusTable() {
  static std::vector<UV> const table = [] {
    std::vector<UV> t;
    // Steps of 1.0 are exact in a double, so the loop does reach 1100 and yields 1096 entries.
    for (double m = kTableFirstMired; m <= kTableLastMired; m += 1.0) t.push_back(planckUv(1e6 / m));
    return t;
  }();
  return table;
}

// Left squared, because comparing distances needs no square root; the one place that reports a
// distance takes the root itself.
double distance2(UV const& a, UV const& b) {
  double const du = a.u - b.u, dv = a.v - b.v;
  return du * du + dv * dv;
}

}  // namespace

// --- XYZ, xyY, uv ---------------------------------------------------------

std::optional<Chromaticity> toChromaticity(XYZ const& c) {
  double const s = c.X + c.Y + c.Z;
  // Black has a zero sum and therefore no chromaticity, so it gives an empty result instead of a
  // division by zero.
  if (!finite(c.X) || !finite(c.Y) || !finite(c.Z) || s == 0) return std::nullopt;
  return Chromaticity{c.X / s, c.Y / s};
}

std::optional<XYZ> fromChromaticity(Chromaticity const& c, double Y) {
  if (!finite(c.x) || !finite(c.y) || !finite(Y)) return std::nullopt;
  // Tested before the y check, so zero luminance gives black even when y is 0 and the division
  // below would be impossible.
  if (Y == 0) return XYZ{0, 0, 0};
  if (c.y == 0) return std::nullopt;
  return XYZ{c.x * Y / c.y, Y, (1 - c.x - c.y) * Y / c.y};
}

// Inverse of fromUv1960. For x 0.3127 and y 0.3290 the divisor is 6.3226, giving u 0.1978 and v
// 0.3122.
UV toUv1960(Chromaticity const& c) {
  double const d = -2 * c.x + 12 * c.y + 3;
  return {4 * c.x / d, 6 * c.y / d};
}

Chromaticity fromUv1960(UV const& uv) {
  double const d = 2 * uv.u - 8 * uv.v + 4;
  return {3 * uv.u / d, 2 * uv.v / d};
}

// --- CIELAB -----------------------------------------------------------------

namespace {
constexpr double kDelta = 6.0 / 29.0;
}

// Cube root with a straight piece below (6/29)^3, about 0.00886, where the root would get too
// steep. Both pieces meet at 6/29, and an input of 0 gives 4/29, which lightness turns into
// exactly the offset it subtracts.
double labF(double t) {
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

double labFInverse(double f) {
  return f > kDelta ? f * f * f : 3 * kDelta * kDelta * (f - 4.0 / 29.0);
}

// Takes luminance relative to white, not cd/m2: 0.18 gives about 49.5 and 1 gives 100.
double lightness(double relativeY) { return 116 * labF(relativeY) - 16; }

double relativeLuminance(double L) { return labFInverse((L + 16) / 116); }

std::optional<Lab> toLab(XYZ const& c, XYZ const& white) {
  // Written as "not greater than zero" so that NaN fails too; a zero white component would
  // otherwise become a divisor.
  if (!(white.X > 0) || !(white.Y > 0) || !(white.Z > 0) || !finite(white.X) || !finite(white.Y) ||
      !finite(white.Z) || !finite(c.X) || !finite(c.Y) || !finite(c.Z))
    return std::nullopt;
  double const fx = labF(c.X / white.X), fy = labF(c.Y / white.Y), fz = labF(c.Z / white.Z);
  return Lab{116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

std::optional<XYZ> fromLab(Lab const& c, XYZ const& white) {
  if (!(white.X > 0) || !(white.Y > 0) || !(white.Z > 0) || !finite(white.X) || !finite(white.Y) ||
      !finite(white.Z) || !finite(c.L) || !finite(c.a) || !finite(c.b))
    return std::nullopt;
  // Undoes toLab: the lightness fixes fy first, and the a and b axes are offsets from it, so fx
  // and fz cannot be found before it.
  double const fy = (c.L + 16) / 116;
  return XYZ{white.X * labFInverse(fy + c.a / 500), white.Y * labFInverse(fy),
             white.Z * labFInverse(fy - c.b / 200)};
}

double chroma(Lab const& c) { return std::hypot(c.a, c.b); }

double hueDegrees(Lab const& c) {
  // A neutral colour has no hue, and 0 is the agreed answer.
  if (c.a == 0 && c.b == 0) return 0;
  double h = std::atan2(c.b, c.a) * kDeg;
  if (h < 0) h += 360;
  // A tiny negative angle plus 360 can round to exactly 360, which is folded back to 0 to keep the
  // result below 360.
  return h >= 360 ? 0 : h;
}

// --- Colour differences -----------------------------------------------------

Difference deltaE76(Lab const& reference, Lab const& sample) {
  Difference d;
  double const c1 = chroma(reference), c2 = chroma(sample);
  d.dL = sample.L - reference.L;
  d.dC = c2 - c1;
  double dh = 0;
  if (c1 > 0 && c2 > 0) {
    // Takes the shorter way round the circle: from hue 350 to hue 10 the raw difference is -340,
    // which becomes +20. With a neutral colour on either side the difference stays 0.
    dh = hueDegrees(sample) - hueDegrees(reference);
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  // This form of the hue difference makes dL, dC and dH squared add up to dE squared, which is
  // what lets deltaE94 weight the three parts separately. Two chromas of 20 that lie 20 degrees
  // apart give about 6.95.
  d.dH = 2 * std::sqrt(c1 * c2) * std::sin(dh * kRad / 2);
  d.dE = std::sqrt(d.dL * d.dL + (sample.a - reference.a) * (sample.a - reference.a) +
                   (sample.b - reference.b) * (sample.b - reference.b));
  return d;
}

double deltaE94(Lab const& reference, Lab const& sample, double kL, double kC, double kH, double K1,
                double K2) {
  Difference const d = deltaE76(reference, sample);
  // The weights use the reference's chroma alone, so swapping the two arguments can change the
  // result.
  double const c = chroma(reference);
  double const sl = 1, sc = 1 + K1 * c, sh = 1 + K2 * c;
  double const l = d.dL / (kL * sl), cc = d.dC / (kC * sc), h = d.dH / (kH * sh);
  return std::sqrt(l * l + cc * cc + h * h);
}

double deltaE2000(Lab const& reference, Lab const& sample, double kL, double kC, double kH) {
  // Sharma, Wu and Dalal, Color Res. Appl. 30 (2005), equations (1) to (17).
  double const pow25_7 = 6103515625.0;  // 25^7
  double const c1 = chroma(reference), c2 = chroma(sample);
  double const cbar7 = std::pow((c1 + c2) / 2, 7);
  // Near neutral g approaches 0.5 and stretches the a axis by up to half; at high chroma it fades
  // towards 0. The chromas and hues below must therefore come from the stretched a values.
  double const g = 0.5 * (1 - std::sqrt(cbar7 / (cbar7 + pow25_7)));
  double const a1 = (1 + g) * reference.a, a2 = (1 + g) * sample.a;
  double const c1p = std::hypot(a1, reference.b), c2p = std::hypot(a2, sample.b);
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    double h = std::atan2(b, a) * kDeg;
    return h < 0 ? h + 360 : h;
  };
  double const h1 = hue(reference.b, a1), h2 = hue(sample.b, a2);

  double const dL = sample.L - reference.L;
  double const dC = c2p - c1p;
  double dh = 0;
  // A zero product means at least one colour is neutral, which leaves its hue undefined and the
  // hue difference at 0.
  if (c1p * c2p != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  double const dH = 2 * std::sqrt(c1p * c2p) * std::sin(dh * kRad / 2);

  double const lbar = (reference.L + sample.L) / 2;
  double const cbarp = (c1p + c2p) / 2;
  // The mean hue also has to respect the wrap at 360: hues 340 and 10 sum to 350 but lie 330
  // apart, so the mean is (350 + 360) / 2 = 355 and not 175. With a neutral colour, whose hue is
  // 0, the plain sum is the other colour's hue.
  double hbar = h1 + h2;
  if (c1p * c2p != 0) {
    if (std::fabs(h1 - h2) <= 180) hbar /= 2;
    else if (hbar < 360) hbar = (hbar + 360) / 2;
    else hbar = (hbar - 360) / 2;
  }
  double const t = 1 - 0.17 * std::cos((hbar - 30) * kRad) + 0.24 * std::cos(2 * hbar * kRad) +
                   0.32 * std::cos((3 * hbar + 6) * kRad) - 0.20 * std::cos((4 * hbar - 63) * kRad);
  // Peaks at 30 for hue 275 and dies away on both sides, so the rotation term below matters mostly
  // for blues.
  double const dtheta = 30 * std::exp(-((hbar - 275) / 25) * ((hbar - 275) / 25));
  double const cbarp7 = std::pow(cbarp, 7);
  double const rc = 2 * std::sqrt(cbarp7 / (cbarp7 + pow25_7));
  double const l50 = (lbar - 50) * (lbar - 50);
  double const sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
  double const sc = 1 + 0.045 * cbarp;
  double const sh = 1 + 0.015 * cbarp * t;
  double const rt = -std::sin(2 * dtheta * kRad) * rc;
  double const l = dL / (kL * sl), c = dC / (kC * sc), h = dH / (kH * sh);
  // The cross term may be negative, but the factor rt stays within 2 * sin 60 degrees, about 1.73,
  // so the sum cannot truly fall below zero. The clamp covers rounding, which could otherwise hand
  // sqrt a negative number.
  return std::sqrt(std::max(0.0, l * l + c * c + h * h + rt * c * h));
}

// --- Colour temperature -----------------------------------------------------

std::optional<Chromaticity> planckianChromaticity(double kelvin) {
  // Phrased as a negated range so that NaN is refused as well.
  if (!(kelvin >= 500 && kelvin <= 1e6)) return std::nullopt;
  return fromUv1960(planckUv(kelvin));
}

std::optional<Chromaticity> daylightChromaticity(double kelvin) {
  if (!(kelvin >= 4000 && kelvin <= 25000)) return std::nullopt;
  double const t = kelvin, t2 = t * t, t3 = t2 * t;
  // Two polynomials in 1/T, switching at 7000 K, give x, and y then follows from x along the
  // daylight locus. At 6504 K this yields about 0.3127 and 0.3291.
  double const x = t <= 7000 ? -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063
                             : -2.0064e9 / t3 + 1.9018e6 / t2 + 0.24748e3 / t + 0.237040;
  return Chromaticity{x, -3.000 * x * x + 2.870 * x - 0.275};
}

std::optional<Chromaticity> whiteOfTemperature(double kelvin) {
  if (!(kelvin >= kMinTemperature && kelvin <= kMaxTemperature)) return std::nullopt;
  // From 4000 K up the white lies on the daylight locus and below that on the Planckian one. The
  // loci do not coincide, so the result jumps slightly at 4000 K.
  return kelvin >= 4000 ? daylightChromaticity(kelvin) : planckianChromaticity(kelvin);
}

std::optional<Cct> correlatedColourTemperature(Chromaticity const& c) {
  // Refuses coordinates outside the triangle that chromaticities can occupy, before they reach the
  // uv conversion.
  if (!finite(c.x) || !finite(c.y) || c.x < 0 || c.y <= 0 || c.x + c.y > 1) return std::nullopt;
  UV const p = toUv1960(c);
  auto const& table = locusTable();
  std::size_t best = 0;
  // The coarse pass picks the nearest table sample, which confines the fine search to a stretch
  // where one minimum is expected.
  for (std::size_t i = 1; i < table.size(); ++i)
    if (distance2(p, table[i]) < distance2(p, table[best])) best = i;
  // Golden-section refinement over the two mired steps around the best sample.
  double lo = kTableFirstMired + std::max<double>(0, double(best) - 1);
  double hi = std::min(kTableLastMired, kTableFirstMired + double(best) + 1);
  auto cost = [&](double mired) { return distance2(p, planckUv(1e6 / mired)); };
  double const phi = (std::sqrt(5.0) - 1) / 2;
  double m1 = hi - phi * (hi - lo), m2 = lo + phi * (hi - lo);
  double f1 = cost(m1), f2 = cost(m2);
  // A round shrinks the bracket by the golden ratio and reuses one of the two inner points, so it
  // costs one new evaluation of the radiator. Going from 2 mired to 1e-7 takes about 35 rounds.
  while (hi - lo > 1e-7) {
    if (f1 < f2) {
      hi = m2, m2 = m1, f2 = f1;
      m1 = hi - phi * (hi - lo), f1 = cost(m1);
    } else {
      lo = m1, m1 = m2, f1 = f2;
      m2 = lo + phi * (hi - lo), f2 = cost(m2);
    }
  }
  double const mired = (lo + hi) / 2;
  double const kelvin = 1e6 / mired;
  UV const q = planckUv(kelvin);
  // The distance carries a sign: positive when the point lies above the locus in v, negative
  // below.
  double const duv = std::copysign(std::sqrt(distance2(p, q)), p.v - q.v);
  // The table reaches past both limits, to about 909 K and 200000 K, so a point beyond the
  // accepted range is refused here instead of being pinned to the nearest limit. A distance above
  // 0.05 is too far from the locus for a temperature to mean much.
  if (kelvin < 1000 || kelvin > 100000 || std::fabs(duv) > 0.05) return std::nullopt;
  return Cct{kelvin, duv};
}

// --- RGB and XYZ ------------------------------------------------------------

std::optional<Matrix3> inverse(Matrix3 const& m) {
  // The largest entry sets the yardstick for the singularity test: a 3x3 determinant grows with
  // the cube of its entries, so the threshold does too. An all-zero matrix fails that test as 0 is
  // not greater than 0.
  double scale = 0;
  for (auto const& row : m)
    for (double v : row) {
      if (!finite(v)) return std::nullopt;
      scale = std::max(scale, std::fabs(v));
    }
  Matrix3 cof{};
  // The signs of the cofactors are built into the order of each subtraction, so nothing is negated
  // later.
  cof[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  cof[0][1] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  cof[0][2] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  cof[1][0] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
  cof[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
  cof[1][2] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
  cof[2][0] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
  cof[2][1] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
  cof[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  double const det = m[0][0] * cof[0][0] + m[0][1] * cof[0][1] + m[0][2] * cof[0][2];
  // Relative to the matrix's size, so that near-collinear primaries count as singular.
  if (!(std::fabs(det) > 1e-12 * scale * scale * scale)) return std::nullopt;
  Matrix3 inv{};
  // Reading the cofactors with row and column swapped is the transpose that the inverse needs.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inv[r][c] = cof[c][r] / det;
  return inv;
}

std::array<double, 3> apply(Matrix3 const& m, double a, double b, double c) {
  return {m[0][0] * a + m[0][1] * b + m[0][2] * c, m[1][0] * a + m[1][1] * b + m[1][2] * c,
          m[2][0] * a + m[2][1] * b + m[2][2] * c};
}

// Starts with columns that are the primaries at luminance 1, then scales them so that RGB 1, 1, 1
// lands on the white at Y = 1. A primary or white with y = 0, or primaries on one line, gives an
// empty result.
std::optional<Matrix3> rgbToXyzMatrix(Chromaticity const& red, Chromaticity const& green,
                                      Chromaticity const& blue, Chromaticity const& white) {
  Chromaticity const p[3] = {red, green, blue};
  Matrix3 m{};
  for (int c = 0; c < 3; ++c) {
    auto const xyz = fromChromaticity(p[c], 1.0);
    if (!xyz) return std::nullopt;
    m[0][c] = xyz->X, m[1][c] = xyz->Y, m[2][c] = xyz->Z;
  }
  auto const w = fromChromaticity(white, 1.0);
  auto const inv = inverse(m);
  if (!w || !inv) return std::nullopt;
  // Solving for the white tells how much of each unit primary is needed. Since the columns have Y
  // = 1, these amounts become the middle row, about 0.2126, 0.7152 and 0.0722 for Rec. 709.
  auto const s = apply(*inv, w->X, w->Y, w->Z);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] *= s[c];
  return m;
}

// --- Tone curves ------------------------------------------------------------

namespace {
double unit(double v) { return std::clamp(v, 0.0, 1.0); }

// SMPTE ST 2084 constants.
constexpr double kPqM1 = 2610.0 / 16384;
constexpr double kPqM2 = 2523.0 / 4096 * 128;
constexpr double kPqC1 = 3424.0 / 4096;
constexpr double kPqC2 = 2413.0 / 4096 * 32;
constexpr double kPqC3 = 2392.0 / 4096 * 32;
}  // namespace

// Clamps the signal first, then uses the straight piece up to 0.04045 and the power piece above;
// 0.5 decodes to about 0.214.
double srgbDecode(double v) {
  v = unit(v);
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double bt709InverseOetf(double v) {
  v = unit(v);
  return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1 / 0.45);
}

double bt2020InverseOetf(double v) {
  constexpr double alpha = 1.09929682680944, beta = 0.018053968510807;
  v = unit(v);
  // beta is on the linear-light side, so the breakpoint for the encoded signal is 4.5 times as
  // large, about 0.0812.
  return v < 4.5 * beta ? v / 4.5 : std::pow((v + alpha - 1) / alpha, 1 / 0.45);
}

// Returns absolute luminance in cd/m2 up to 10000, unlike the neighbouring curves, which end at 1;
// standardCurve divides to match them.
double pqEotf(double v) {
  double const n = std::pow(unit(v), 1 / kPqM2);
  // For signals near 0 the difference is negative and pow with a fractional exponent would give
  // NaN, so it is held at 0 and signal 0 yields luminance 0.
  return 10000 * std::pow(std::max(n - kPqC1, 0.0) / (kPqC2 - kPqC3 * n), 1 / kPqM1);
}

// Values beyond 0 to 10000 cd/m2 are clamped. 100 gives about 0.508, while 0 gives roughly 7e-7
// rather than exactly 0.
double pqInverseEotf(double cdm2) {
  double const y = std::pow(std::clamp(cdm2 / 10000, 0.0, 1.0), kPqM1);
  return std::pow((kPqC1 + kPqC2 * y) / (1 + kPqC3 * y), kPqM2);
}

double hlgInverseOetf(double v) {
  constexpr double a = 0.17883277, b = 1 - 4 * a, c = 0.55991073;  // 0.5 - a ln(4a)
  v = unit(v);
  // Both pieces give 1/12 at the joint of 0.5, and a signal of 1 comes out as 1.
  return v <= 0.5 ? v * v / 3 : (std::exp((v - c) / a) + b) / 12;
}

double gammaCurve(double v, double gamma) { return std::pow(unit(v), gamma); }

bool lstarCurve(std::span<double> out, double whiteY, double blackY) {
  std::size_t const n = out.size();
  if (n < 2 || !finite(whiteY) || !finite(blackY) || !(whiteY > 0) || blackY < 0 || blackY >= whiteY)
    return false;
  // Spaces the entries evenly in lightness from the display's black to its white, then rescales so
  // that black maps to 0 and white to 1. With black at 0 and three entries, the middle one has
  // lightness 50 and becomes about 0.184.
  double const lk = lightness(blackY / whiteY), lw = 100;
  // The ends are written directly so that they are exact and free of rounding from the lightness
  // round trip.
  out[0] = 0;
  out[n - 1] = 1;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    double const l = lk + double(i) * (lw - lk) / double(n - 1);
    out[i] = (whiteY * relativeLuminance(l) - blackY) / (whiteY - blackY);
  }
  return true;
}

bool pqCurve(std::span<double> out, double peakCdm2) {
  std::size_t const n = out.size();
  if (n < 2 || !finite(peakCdm2) || !(peakCdm2 > 0)) return false;
  // Signals that ask for more than the peak are clipped to 1 rather than compressed. With a peak
  // of 1000 cd/m2, entries above a signal of about 0.75 are all 1.
  for (std::size_t i = 0; i < n; ++i)
    out[i] = std::min(1.0, pqEotf(double(i) / double(n - 1)) / peakCdm2);
  return true;
}

// --- Standards --------------------------------------------------------------

namespace {
constexpr Chromaticity kWhiteD65{0.3127, 0.3290};
constexpr Chromaticity kWhiteD50{0.3457, 0.3585};
constexpr Chromaticity kWhiteDci{0.314, 0.351};  // SMPTE RP 431-2
constexpr Chromaticity kRed709{0.64, 0.33}, kGreen709{0.30, 0.60}, kBlue709{0.15, 0.06};
}  // namespace

// Accepts an arbitrary code: a standard without primaries of its own here, such as Pq, Hlg, D50 or
// D65, ends in the default and gives an empty result.
std::optional<Gamut> standardGamut(std::int32_t code) {
  switch (static_cast<Standard>(code)) {
    case Standard::AdobeRgb: return Gamut{{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}, kWhiteD65};
    case Standard::Srgb:
    case Standard::Rec709:
    case Standard::Rec1886: return Gamut{kRed709, kGreen709, kBlue709, kWhiteD65};
    case Standard::Ebu: return Gamut{{0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}, kWhiteD65};  // EBU Tech 3213
    case Standard::Rec2020: return Gamut{{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, kWhiteD65};
    case Standard::SmpteC: return Gamut{{0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, kWhiteD65};  // RP 145
    case Standard::Dci: return Gamut{{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, kWhiteDci};
    default: return std::nullopt;
  }
}

std::optional<Chromaticity> standardWhite(std::int32_t code) {
  // The two plain whites are answered first because standardGamut has no entry for them.
  if (code == static_cast<std::int32_t>(Standard::D50)) return kWhiteD50;
  if (code == static_cast<std::int32_t>(Standard::D65)) return kWhiteD65;
  if (auto const g = standardGamut(code)) return g->white;
  return std::nullopt;
}

bool standardCurve(std::span<double> out, std::int32_t code) {
  // The switch picks either a function or an exponent; a null function pointer means that the
  // power law with the exponent is used.
  double (*curve)(double) = nullptr;
  double gamma = 0;
  switch (static_cast<Standard>(code)) {
    case Standard::AdobeRgb: gamma = 563.0 / 256; break;
    case Standard::Srgb: curve = srgbDecode; break;
    case Standard::Ebu: gamma = 2.8; break;
    case Standard::Rec709:
    case Standard::SmpteC: curve = bt709InverseOetf; break;
    case Standard::Rec1886: gamma = 2.4; break;
    case Standard::Rec2020: curve = bt2020InverseOetf; break;
    case Standard::Dci: gamma = 2.6; break;
    case Standard::Pq: curve = [](double v) { return pqEotf(v) / 10000; }; break;
    case Standard::Hlg: curve = hlgInverseOetf; break;
    default: return false;
  }
  std::size_t const n = out.size();
  // Fewer than two entries would make the step below divide by zero. Like an unknown code, this
  // returns false before anything is written to the output.
  if (n < 2) return false;
  for (std::size_t i = 0; i < n; ++i) {
    double const v = double(i) / double(n - 1);
    out[i] = curve ? curve(v) : gammaCurve(v, gamma);
  }
  return true;
}

}  // namespace pigment
