// Black level and black balance. The panel cannot get darker, so the steps
// raise the lowest output of the front LUT: one common offset towards the
// target luminance, or three towards the target luminance and colour. The
// final offsets go into the tone curves.
#include <algorithm>
#include <cmath>

#include "front_lut.h"
#include "logger.h"
#include "logic.h"
#include "monitor_settings.h"
#include "tone_curves.h"

namespace Logic {

namespace {

// Both controllers count offsets in units of this ceiling divided by the LUT length; with 256
// entries a unit q is 0.045 / 256, about 0.000176.
constexpr double kMaxOffset = 0.045;

// n must be at least 2, because the last index n - 1 is the divisor.
Curve baseCurve(unsigned n) {
  Curve b(n);
  for (unsigned i = 0; i < n; ++i) b[i] = std::pow(double(i) / double(n - 1), 2.2);
  return b;
}

// Squeezes the curve into o .. 1 instead of shifting it, so entry 0 becomes o while full drive
// stays at 1. With o = 0.045 a base value of 0.5 becomes 0.045 + 0.955 x 0.5 = 0.5225.
Curve lifted(Curve const& base, double o) {
  Curve v(base.size());
  for (size_t i = 0; i < base.size(); ++i) v[i] = o + (1 - o) * base[i];
  return v;
}

// A reading of the loops: all zeros on the first round when the sensor
// cannot read black, else one reading that must succeed.
colour blackReading(MCCalibrator& c, bool first) {
  colour m{};
  if (first && !c.canMeasureBlack(false)) return m;
  mcCheck(c.measureXYZ(m, 1));
  return m;
}

}  // namespace

// True tells the caller to stop and leaves o untouched; on false, o holds the offset to write
// before the next reading.
bool blackLevelController(MCCalibrator& c, double T, double Y, double Yw, unsigned n, double& o) {
  double q = kMaxOffset / n;
  bool done = c.check.isSet() ? c.check.checkNumber(0x30000, T, Y) != 0 : std::fabs(T - Y) < 0.05;
  if (done) return true;
  long i = std::lround(std::max(o / q, 0.0));
  if (i >= long(n)) {
    if (T > Y) return true;  // the offset is at its ceiling
    i = long(n);
  }
  if (i == 0 && T < Y) return true;  // already at the lowest offset and still too bright
  // Yw x q estimates the luminance one unit adds. The error is cut to whole units and damped by
  // 0.7 against overshoot: T = 1, Y = 0.2, Yw = 200, n = 256 gives 22.8, cut to 22, x 0.7 = 15.4,
  // so 15 units from zero.
  double next = std::trunc((T - Y) / (Yw * q)) * 0.7 + double(i);
  next = std::min(std::trunc(std::max(next, 0.0)), double(n));
  o = std::min(next * q, kMaxOffset);
  return false;
}

void MCAdjustBlackLevel::process(MCCalibrator& c) {
  MCTarget const& t = c.target;
  unsigned n = lutLength(c);
  double o = 0;
  if (!c.canMeasureBlack(true)) {
    MCLOG_DEBUG("Skip adjusting black level because the sensor can't measure black.");
  } else {
    mcCheck(c.showColorPatch(0, 0, 0));
    if (t.blackLevel.type == 0) {
      MCLOG_DEBUG("Adjusting black to minimum...");
      // Only recorded, never aimed at: a black too dark for the sensor is
      // still the panel's black.
      int32_t r = c.measureXYZ(c.working.black, 1);
      if (r != MC_E_LOW_LUMINANCE) mcCheck(r);
    } else {
      double T = t.blackLevel.value;
      MCLOG_DEBUG("Adjusting black to %f cd/m2...", T);
      Curve base = baseCurve(n);
      for (int k = 0; k < 50; ++k) {
        if (k % 10 == 0) mcCheck(c.showColorPatch(0, 0, 0));
        c.working.black = blackReading(c, k == 0);
        // The white luminance is not measured here, so c.working.white must already be filled when
        // this step starts.
        bool done = blackLevelController(c, T, c.working.black.Y, c.working.white.Y, n, o);
        // When the sensor cannot read the native black, round 0 judged a made-up zero. Its verdict
        // is ignored, so a LUT is written and a real reading decides in round 1.
        if (done && (c.canMeasureBlack(false) || k > 0)) break;
        Curve lut = lifted(base, o);
        writeFrontLUT(c.serial, c.product, lut, lut, lut);
        c.throwIfCanceled();
      }
    }
  }
  // Also runs when the adjustment was skipped or the target is the minimum; the curves then get
  // offset 0.
  writeToneCurves(c, o, o, o);
}

// Keeps the chromaticity of K and replaces its luminance. Light can be added to the native black
// but not removed, so the requested luminance is raised where that chromaticity needs more light.
colour reachableBlack(colour K, double requestedY, PrimaryColours const& p) {
  colour const& k0 = p.black;
  double S0 = k0.X + k0.Y + k0.Z;
  colour const* pairs[3][2] = {{&p.green, &p.blue}, {&p.red, &p.blue}, {&p.red, &p.green}};
  struct Candidate {
    double Y;
    bool valid;
  } cand[3];
  for (int i = 0; i < 3; ++i) {
    colour const& a = *pairs[i][0];
    colour const& b = *pairs[i][1];
    double S1 = a.X + a.Y + a.Z, S2 = b.X + b.Y + b.Z;
    tw7::Matrix m(2, 2);
    // Solves for the amounts A and B of two primaries whose sum with the native black has
    // chromaticity K. For x: k0.X + A a.X + B b.X = K.x (S0 + A S1 + B S2), with the unknowns
    // gathered on the left; the second row does the same for y.
    m(0, 0) = K.x * S1 - a.X;
    m(0, 1) = K.x * S2 - b.X;
    m(1, 0) = K.y * S1 - a.Y;
    m(1, 1) = K.y * S2 - b.Y;
    tw7::Matrix rhs(2, 1);
    rhs(0, 0) = k0.X - K.x * S0;
    rhs(1, 0) = k0.Y - K.y * S0;
    tw7::Matrix inv = m.inverse();
    // An inverse equal to its input marks a matrix that cannot be inverted, so this pair offers no
    // mixture.
    if (inv == m) {
      cand[i] = {0, false};
      continue;
    }
    tw7::Matrix w = inv * rhs;
    double A = w(0, 0), B = w(1, 0);
    // A negative amount would mean taking light away, which makes the pair invalid.
    cand[i] = {A * a.Y + B * b.Y + k0.Y, A >= 0 && B >= 0};
  }
  std::sort(std::begin(cand), std::end(cand), [](Candidate const& l, Candidate const& r) { return l.Y < r.Y; });
  double Ymin = cand[0].valid ? cand[0].Y : cand[1].valid ? cand[1].Y : cand[2].Y;
  K.Y = requestedY >= 0 && requestedY > Ymin ? requestedY : Ymin;
  Colour_Yxy2XZ(&K, &K);
  return K;
}

bool blackBalanceController(MCCalibrator& c, colour const& K, colour const& m, unsigned n, double o[3]) {
  bool done = c.check.isSet() ? c.check.checkColour(0x40000, K, m) != 0 : colourDeltaE(K, m) < 0.5;
  if (done) return true;
  tw7::Matrix d(3, 1);
  d(0, 0) = K.X - m.X;
  d(1, 0) = K.Y - m.Y;
  d(2, 0) = K.Z - m.Z;
  // Turns the XYZ error into a linear drive error per channel, using the primaries measured at the
  // start of the step.
  tw7::Matrix D = primariesToXYZMatrixInverse(c.working) * d;
  double q = kMaxOffset / n;
  for (int i = 0; i < 3; ++i) {
    o[i] = std::clamp(o[i] + 0.7 * D(i, 0), 0.0, 1.0);
    // Policy 0 snaps to whole units and caps at kMaxOffset: 0.01 with n = 256 is 56.9 units, so 57
    // q = 0.01002. Other policies keep the unrounded value.
    if (c.target.policy == 0) o[i] = std::min(std::min(double(std::lround(std::max(o[i] / q, 0.0))), double(n)) * q, kMaxOffset);
  }
  return false;
}

void MCAdjustBlackBalance::process(MCCalibrator& c) {
  MCTarget const& t = c.target;
  if (!c.canMeasureBlack(true)) {
    MCLOG_DEBUG("Skip adjusting black balance because the sensor can't measure black.");
    // Unlike the black level step, skipping here leaves the tone curves as they are.
    return;
  }
  MCLOG_DEBUG("Adjusting black balance to %f cd/m2, xy(%f, %f)...", t.blackLevel.value, t.blackLevel.target.x,
              t.blackLevel.target.y);
  PrimaryColours& w = c.working;
  c.measurePrimaryColors(&w.red, &w.green, &w.blue, &w.white, &w.black, true, 1.0, false);
  // Type 2 brings its own black chromaticity; the other types borrow that of the target white.
  colour K = t.blackLevel.type == 2 ? t.blackLevel.target : t.white;
  double requested = t.blackLevel.type == 0 ? 0.0 : t.blackLevel.value;
  K = reachableBlack(K, requested, w);

  unsigned n = lutLength(c);
  Curve base = baseCurve(n);
  double o[3] = {0, 0, 0};
  mcCheck(c.showColorPatch(0, 0, 0));
  for (int j = 0; j < 10; ++j) {
    w.black = blackReading(c, j == 0);
    bool done = blackBalanceController(c, K, w.black, n, o);
    if (done && (c.canMeasureBlack(false) || j > 0)) break;
    writeFrontLUT(c.serial, c.product, lifted(base, o[0]), lifted(base, o[1]), lifted(base, o[2]));
    c.throwIfCanceled();
  }
  writeToneCurves(c, o[0], o[1], o[2]);
}

}  // namespace Logic
