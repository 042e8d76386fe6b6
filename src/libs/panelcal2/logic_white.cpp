// The native primaries measurement and the white loop: the gains of the
// colour matrix in use move the white onto the target chromaticity (and, for
// a luminance target, towards its luminance), nudging the brightness when all
// three channels run out, with a history that breaks endless oscillation.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "libmmc_calibration.h"
#include "logger.h"
#include "logic.h"
#include "monitor_settings.h"

using namespace std::chrono_literals;

namespace Logic {

namespace {

constexpr double kLimited109Ratio = 1.0901883052527255;  // 1100 / 1009
constexpr double kLimited109Level = 0.916911045943304;    // 938 / 1023

}  // namespace

// The white loop inverts these primaries and scales by their white, so this step has to run before
// MCAdjustWhite.
void MCMeasurePrimaryColors::process(MCCalibrator& c) {
  PrimaryColours& p = c.primaries;
  c.measurePrimaryColors(&p.red, &p.green, &p.blue, &p.white, &p.black, false, 1.0, false);
}

// One correction step. On convergence the gains are left alone and d is 0; otherwise g receives
// the next gains, the largest being 1, and d says whether all channels asked for more light (1),
// less (-1) or neither (0).
bool adjustWhiteConverged(MCCalibrator& c, colour const& T, colour const& m, double g[3], int& d) {
  bool converged = c.check.isSet() ? c.check.checkColour(0x20000, T, m) != 0 : std::fabs(colourDeltaE(T, m)) < 0.2;
  if (converged) {
    d = 0;
    return true;
  }
  tw7::Matrix inv = primariesToXYZMatrixInverse(c.primaries);
  tw7::Matrix diff(3, 1);
  diff(0, 0) = T.X - m.X;
  diff(1, 0) = T.Y - m.Y;
  diff(2, 0) = T.Z - m.Z;
  tw7::Matrix q = inv * diff;
  // Takes 70 percent of the computed step, scaled to the present gains and to the native white
  // over the reading. A mean gain of 0.9, a native white of 200 and a reading of 180 give 0.9 *
  // 0.7 * 1.11 = 0.7.
  double k = (g[0] + g[1] + g[2]) / 3 * 0.7 * (c.primaries.white.Y / m.Y);
  double a[3];
  for (int i = 0; i < 3; ++i) {
    q(i, 0) *= k;
    a[i] = std::max(0.0, g[i] + q(i, 0));
  }
  double top = std::max({a[0], a[1], a[2]});
  // No light left in any channel: keep the gains rather than divide by zero.
  if (top > 0)
    for (int i = 0; i < 3; ++i) g[i] = a[i] / top;
  // Judged on the corrections, not the gains: after the division a shortage common to all three
  // channels is no longer visible, and only the brightness can supply it.
  bool up = q(0, 0) > 0 && q(1, 0) > 0 && q(2, 0) > 0;
  bool down = q(0, 0) < 0 && q(1, 0) < 0 && q(2, 0) < 0;
  d = up ? 1 : down ? -1 : 0;
  return false;
}

bool MCAdjustWhite::recordMatrix(double difference, std::array<uint16_t, 9>& matrix) {
  bool matched = false;
  for (Visit& v : history) {
    if (v.matrix != matrix) continue;
    matched = true;
    v.count += 1;
    v.difference = std::min(v.difference, difference);
    // On the twentieth visit to the same matrix the loop is taken to be circling, and the caller's
    // words are replaced by the matrix with the smallest difference so far. The sort reorders the
    // list being walked, so the function must return at once.
    if (v.count >= 20) {
      std::stable_sort(history.begin(), history.end(),
                       [](Visit const& a, Visit const& b) { return a.difference < b.difference; });
      matrix = history.front().matrix;
      return true;
    }
  }
  if (!matched) history.push_back({1, difference, matrix});
  return false;
}

void MCAdjustWhite::process(MCCalibrator& c) {
  MCTarget const& t = c.target;
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  MCLOG_DEBUG("Adjusting white xy(%f, %f)...", t.white.x, t.white.y);

  tw7::Matrix cm = readColorMatrix(c.serial, c.product);
  // Only the diagonal is carried on; the loop writes back a purely diagonal matrix.
  double g[3] = {cm(0, 0), cm(1, 1), cm(2, 2)};
  history.clear();

  bool fixedLimited = c.limited109() && t.policy == 0;
  int nudge = 1;
  if (hasFineBrightnessRange(c.serial, c.product)) {
    if (t.brightness.type == 2) {
      // The limit is compared with the raised luminance: at gamma 2.2 the factor is about 1.209,
      // so a target of 250 counts as 302 and gets the larger nudge.
      double L = fixedLimited ? t.brightness.value * std::pow(kLimited109Ratio, t.gammaGreen.value) : t.brightness.value;
      nudge = L > 300 ? 4 : 1;
    } else if (t.brightness.type == 0) {
      nudge = 4;
    }
  }
  double v = fixedLimited ? kLimited109Level : 1.0;

  // After 100 rounds without convergence the loop ends without an error, and the last gains stay
  // in the monitor.
  for (int k = 0; k < 100; ++k) {
    if (k % 10 == 0) mcCheck(c.showColorPatch(v, v, v));
    c.throwIfCanceled();
    colour m{};
    mcCheck(c.measureXYZ(m, 1));
    // The gains scale with the native white over this reading: a white read
    // as no light (or as no number) would make them infinite.
    if (!(m.Y > std::numeric_limits<double>::epsilon()) || !std::isfinite(m.X) || !std::isfinite(m.Z))
      throw mmerror_exception(MC_E_OUT_OF_RANGE);
    c.working.white = m;
    c.whiteAfterWhite = m;

    int step = getBrightnessStep(c.serial, c.product);
    int lo = getMinBrightnessStep(c.serial, c.product);
    int hi = getMaxBrightnessStep(c.serial, c.product);
    double pos = hi != lo ? double(step - lo) / double(hi - lo) : 0;
    double A = m.Y;
    // The luminance target counts only while the brightness lies strictly between its ends.
    // Otherwise the reading's own Y is the target, so only the chromaticity is corrected.
    if (t.brightness.type == 2 && pos > 0 && pos < 1) {
      A = t.brightness.value;
      if (c.limited109() && t.policy != 0) A *= std::pow(kLimited109Ratio, t.gammaGreen.value);
    }
    colour T = t.white;
    T.Y = A;
    Colour_Yxy2XZ(&T, &T);

    uint16_t index = getColorMatrixIndex(c.serial, c.product);
    std::array<uint16_t, 9> words{};
    mcCheck(MmCtrlGetColorMatrixDirect(s, p, index, words.data()), MC_E_MONITOR);
    if (recordMatrix(colourDeltaE(T, m), words)) mcCheck(MmCtrlSetColorMatrixDirect(s, p, index, words.data()), MC_E_MONITOR);

    int d = 0;
    if (adjustWhiteConverged(c, T, m, g, d)) break;
    writeColorMatrix(c.serial, c.product, tw7::Matrix::diagonal(g[0], g[1], g[2]));
    c.wait(500ms);
    if (d > 0 && t.brightness.type != 1) {
      if (step != hi) {
        // The nudge is cut at the range end: two steps below hi, a nudge of 4 lands on hi.
        setBrightnessStep(c.serial, c.product, std::min(step + nudge, hi));
        c.wait(500ms);
      }
    } else if (d < 0 && t.brightness.type != 0) {
      if (step != lo) {
        setBrightnessStep(c.serial, c.product, std::max(step - nudge, lo));
        c.wait(500ms);
      }
    }
  }
  if (isBuiltinSensorID(c.deviceID())) {
    mcCheck(c.showColorPatch(0, 0, 0));
    updateBlackCancelParameters(c);
  }
  MCLOG_DEBUG("White adjusted to Yxy(%f, %f, %f)", c.whiteAfterWhite.Y, c.whiteAfterWhite.x, c.whiteAfterWhite.y);
}

}  // namespace Logic
