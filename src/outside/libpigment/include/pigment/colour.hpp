// Colour science for our own C++ code: CIE 1931 XYZ and xyY, CIELAB, colour
// differences, correlated colour temperature, RGB-to-XYZ matrices, tone curves
// and the standard whites and gamuts. The flat libpigment interface forwards
// here, so there is one implementation. Pure functions, safe from any thread;
// a function that can fail answers an empty optional (or false) and never throws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pigment {

struct XYZ {
  double X = 0, Y = 0, Z = 0;
};
struct Chromaticity {  // CIE 1931 x, y
  double x = 0, y = 0;
};
struct UV {  // CIE 1960 u, v (the u', 2/3 v' plane in which CCT is defined)
  double u = 0, v = 0;
};
struct Lab {
  double L = 0, a = 0, b = 0;
};

// White points as XYZ with Y = 1. D50 is the ICC profile connection space white;
// D65 the CIE 15:2004 tristimulus values of the 2 degree observer.
inline constexpr XYZ kD50{0.9642, 1.0, 0.8249};
inline constexpr XYZ kD65{0.95047, 1.0, 1.08883};

// --- XYZ, xyY, uv ---------------------------------------------------------

// x = X / (X + Y + Z), y = Y / (X + Y + Z); empty when the sum is 0 or any value
// is not finite (zero light has no chromaticity).
std::optional<Chromaticity> toChromaticity(XYZ const& c);
// X = x Y / y, Z = (1 - x - y) Y / y. Y = 0 is black (0, 0, 0) whatever x, y;
// otherwise y must be non-zero.
std::optional<XYZ> fromChromaticity(Chromaticity const& c, double Y);
UV toUv1960(Chromaticity const& c);  // u = 4x / (-2x + 12y + 3), v = 6y / (-2x + 12y + 3)
Chromaticity fromUv1960(UV const& uv);

// --- CIELAB (CIE 15:2004, 8.2.1) ---------------------------------------------

// f(t) = t^(1/3) above (6/29)^3, else (841/108) t + 4/29; the exact CIE break.
double labF(double t);
double labFInverse(double f);
// CIE L* of a luminance ratio Y / Yn.
double lightness(double relativeY);
// Y / Yn of an L*.
double relativeLuminance(double L);
// Empty when a white component is not positive or a value is not finite.
std::optional<Lab> toLab(XYZ const& c, XYZ const& white);
std::optional<XYZ> fromLab(Lab const& c, XYZ const& white);
double chroma(Lab const& c);      // C*ab
double hueDegrees(Lab const& c);  // h_ab in [0, 360); 0 for a neutral

// --- Colour differences -----------------------------------------------------

// CIE 1976: total and its parts, sample minus reference. dH is signed,
// 2 sqrt(C1 C2) sin(dh / 2), so that dE^2 = dL^2 + dC^2 + dH^2 exactly.
struct Difference {
  double dE = 0, dL = 0, dC = 0, dH = 0;
};
Difference deltaE76(Lab const& reference, Lab const& sample);
// CIE 116-1995 (CIE94). SC = 1 + K1 C*, SH = 1 + K2 C* with C* the reference's
// chroma; K1 0.045, K2 0.015 are the graphic-arts weights (0.048, 0.014 and
// kL = 2 for textiles).
double deltaE94(Lab const& reference, Lab const& sample, double kL = 1, double kC = 1, double kH = 1,
                double K1 = 0.045, double K2 = 0.015);
// CIEDE2000 as written out by Sharma, Wu and Dalal (2005); symmetric.
double deltaE2000(Lab const& reference, Lab const& sample, double kL = 1, double kC = 1, double kH = 1);

// --- Colour temperature -----------------------------------------------------

// Chromaticity of a Planckian radiator (Planck's law, c2 = 1.4388e-2 m K,
// integrated with the CIE 1931 2 degree observer, 360-830 nm at 5 nm).
// Empty outside 500 K .. 1e6 K.
std::optional<Chromaticity> planckianChromaticity(double kelvin);
// CIE daylight locus (CIE 15:2004, 3.1): defined for 4000 K .. 25000 K.
std::optional<Chromaticity> daylightChromaticity(double kelvin);
// The white of a colour temperature as a display target: the daylight locus
// from 4000 K to 25000 K, the Planckian locus from 1000 K up to 4000 K.
std::optional<Chromaticity> whiteOfTemperature(double kelvin);
inline constexpr double kMinTemperature = 1000.0;
inline constexpr double kMaxTemperature = 25000.0;

// Correlated colour temperature: the Planckian temperature nearest in the
// CIE 1960 uv plane, with the signed distance Duv (positive above the locus).
// Empty outside 1000 K .. 100000 K or farther than |Duv| 0.05, where CCT is
// not defined (CIE 15:2004, 9.5).
struct Cct {
  double kelvin = 0;
  double duv = 0;
};
std::optional<Cct> correlatedColourTemperature(Chromaticity const& c);

// --- RGB and XYZ ------------------------------------------------------------

using Matrix3 = std::array<std::array<double, 3>, 3>;  // [row][column]

// The matrix taking linear R, G, B to X, Y, Z for primaries and a white given
// as chromaticities, normalised so that R = G = B = 1 gives the white at Y = 1
// (SMPTE RP 177). Empty when a y is 0 or the primaries are collinear.
std::optional<Matrix3> rgbToXyzMatrix(Chromaticity const& red, Chromaticity const& green,
                                      Chromaticity const& blue, Chromaticity const& white);
std::optional<Matrix3> inverse(Matrix3 const& m);  // empty when singular
std::array<double, 3> apply(Matrix3 const& m, double a, double b, double c);

// --- Tone curves (signal 0..1 to relative light 0..1 unless said) -----------

double srgbDecode(double v);        // IEC 61966-2-1
double bt709InverseOetf(double v);  // ITU-R BT.709 (also SMPTE 170M)
double bt2020InverseOetf(double v);  // ITU-R BT.2020, 12-bit constants
double pqEotf(double v);             // SMPTE ST 2084: cd/m2, 0..10000
double pqInverseEotf(double cdm2);   // SMPTE ST 2084: signal of a luminance
double hlgInverseOetf(double v);     // ITU-R BT.2100 HLG: scene light 0..1
double gammaCurve(double v, double gamma);

// n values of the CIE L* curve between a black and a white luminance: L* runs
// evenly from the black's to the white's (both against the white), value i is
// the luminance of that L* as a fraction from black (0) to white (1).
// False when n < 2, white <= 0, black < 0 or black >= white.
bool lstarCurve(std::span<double> out, double whiteY, double blackY);
// n values of the PQ curve for a peak in cd/m2: value i = luminance of signal
// i / (n - 1) relative to the peak, at most 1. False when n < 2 or peak <= 0.
bool pqCurve(std::span<double> out, double peakCdm2);

// --- Standards --------------------------------------------------------------

// The library's standard codes.
enum class Standard : std::int32_t {
  AdobeRgb = 0,
  Srgb = 1,
  Ebu = 2,
  Rec709 = 3,
  Rec1886 = 4,
  Rec2020 = 5,
  SmpteC = 6,
  Dci = 7,
  D50 = 8,  // white only
  D65 = 9,  // white only
  Pq = 10,  // tone curve only
  Hlg = 11, // tone curve only
};

struct Gamut {
  Chromaticity red, green, blue, white;
};
std::optional<Chromaticity> standardWhite(std::int32_t code);
std::optional<Gamut> standardGamut(std::int32_t code);
// The tone curve of a standard, n values of signal i / (n - 1). Adobe RGB
// 563/256, sRGB piecewise, EBU 2.8 (BT.470 625-line display), REC709 and
// SMPTE-C the inverse BT.709 OETF, REC1886 2.4, REC2020 the inverse BT.2020
// OETF, DCI 2.6, PQ the ST 2084 EOTF over 10000 cd/m2, HLG the BT.2100 inverse
// OETF. False for another code or n < 2.
bool standardCurve(std::span<double> out, std::int32_t code);

}  // namespace pigment
