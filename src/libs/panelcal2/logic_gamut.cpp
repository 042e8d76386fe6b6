// Gamut adjustment through the colour matrix in use. With clipping one
// computed matrix maps the measured primaries onto the target ones, keeping
// the white; without, each primary is measured and corrected in turn towards
// its target moved onto the measured gamut. The correction becomes the
// calibrator's emulation matrix.
#include <algorithm>
#include <cmath>
#include <limits>

#include "gamut_point.h"
#include "logger.h"
#include "logic.h"
#include "monitor_settings.h"

namespace Logic {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

tw7::Matrix columnsOf(colour const& r, colour const& g, colour const& b, bool chromaticity) {
  colour const* cols[3] = {&r, &g, &b};
  tw7::Matrix m(3, 3);
  for (int c = 0; c < 3; ++c) {
    if (chromaticity) {
      m(0, c) = cols[c]->x;
      m(1, c) = cols[c]->y;
      m(2, c) = 1 - cols[c]->x - cols[c]->y;
    } else {
      m(0, c) = cols[c]->X;
      m(1, c) = cols[c]->Y;
      m(2, c) = cols[c]->Z;
    }
  }
  return m;
}

// Inverse that fails the step when the matrix cannot be inverted.
tw7::Matrix invertOrFail(tw7::Matrix const& m) {
  tw7::Matrix inv = m.inverse();
  if (inv == m) throw mmerror_exception(MC_E_CALCULATION);
  return inv;
}

tw7::Matrix scaledColumns(tw7::Matrix const& m, tw7::Matrix const& w) {
  tw7::Matrix s = invertOrFail(m) * w;
  return m * tw7::Matrix::diagonal(s(0, 0), s(1, 0), s(2, 0));
}

}  // namespace

// True when done; otherwise column i of S moved towards the target.
bool gamutCorrectionStep(MCCalibrator& c, int i, colour const& K, colour const& R, tw7::Matrix& S) {
  bool done = c.check.isSet() ? c.check.checkColour(0x50000 + uint32_t(i), K, R) != 0 : colourDeltaE(K, R) < 1.0;
  if (done) return true;
  tw7::Matrix d(3, 1);
  d(0, 0) = K.X - R.X;
  d(1, 0) = K.Y - R.Y;
  d(2, 0) = K.Z - R.Z;
  tw7::Matrix D = primariesToXYZMatrixInverse(c.working) * d;
  for (int r = 0; r < 3; ++r) S(r, i) = std::max(0.0, S(r, i) + 0.7 * D(r, 0));
  // Keep the white: rescale the columns so S maps (1, 1, 1) onto itself.
  tw7::Matrix ones(3, 1);
  ones(0, 0) = ones(1, 0) = ones(2, 0) = 1;
  tw7::Matrix inv = S.inverse();
  if (inv == S) throw mmerror_exception(MC_E_CALCULATION);
  tw7::Matrix k = inv * ones;
  for (int col = 0; col < 3; ++col)
    for (int r = 0; r < 3; ++r) S(r, col) *= k(col, 0);
  return false;
}

namespace {

// Shows each primary and corrects its column of S from one reading at a
// time, up to ten, until it lands on its aim; the monitor gets current x S.
void correctPrimaries(MCCalibrator& c, tw7::Matrix const& current, MCGamut const& aims, tw7::Matrix& S,
                      bool const which[3]) {
  colour const* targets[3] = {&aims.red, &aims.green, &aims.blue};
  for (int i = 0; i < 3; ++i) {
    if (!which[i]) continue;
    mcCheck(c.showColorPatch(i == 0, i == 1, i == 2));
    for (int k = 0; k < 10; ++k) {
      colour R{};
      mcCheck(c.measureXYZ(R, 1));
      colour K{};
      K.Y = R.Y;
      K.x = targets[i]->x;
      K.y = targets[i]->y;
      Colour_Yxy2XZ(&K, &K);
      if (gamutCorrectionStep(c, i, K, R, S)) break;
      writeColorMatrix(c.serial, c.product, current * S);
      c.throwIfCanceled();
    }
  }
}

}  // namespace

void MCAdjustGamut::process(MCCalibrator& c) {
  MCTarget const& t = c.target;
  MCGamut const& g = t.gamut;
  double values[6] = {g.red.x, g.red.y, g.green.x, g.green.y, g.blue.x, g.blue.y};
  if (std::any_of(std::begin(values), std::end(values), [](double v) { return std::fabs(v) <= kEpsilon; })) {
    MCLOG_DEBUG("Skip adjusting gamut because the target gamut is native.");
    c.setEmulationMatrix(tw7::Matrix::identity(3));
    return;
  }
  MCLOG_DEBUG("Adjusting gamut red=(%f, %f), green=(%f, %f), blue=(%f, %f) %s...", g.red.x, g.red.y, g.green.x,
              g.green.y, g.blue.x, g.blue.y, t.gamutClipping ? "with clipping" : "without clipping");
  PrimaryColours& w = c.working;
  c.measurePrimaryColors(&w.red, &w.green, &w.blue, nullptr, nullptr, false, 1.0, false);
  MCGamut measured{w.red, w.green, w.blue};
  MCGamut aims{recalcGamutTargetPoint(g.red, measured), recalcGamutTargetPoint(g.green, measured),
               recalcGamutTargetPoint(g.blue, measured)};
  tw7::Matrix current = readColorMatrix(c.serial, c.product);

  tw7::Matrix S = tw7::Matrix::identity(3);
  bool which[3] = {true, true, true};
  if (t.gamutClipping) {
    tw7::Matrix white(3, 1);
    white(0, 0) = w.white.X / w.white.Y;
    white(1, 0) = 1;
    white(2, 0) = w.white.Z / w.white.Y;
    tw7::Matrix measuredColumns = scaledColumns(columnsOf(w.red, w.green, w.blue, false), white);
    tw7::Matrix targetColumns = scaledColumns(columnsOf(g.red, g.green, g.blue, true), white);
    S = invertOrFail(measuredColumns) * targetColumns;
    writeColorMatrix(c.serial, c.product, current * S);
    c.throwIfCanceled();
    // The conversion holds for a panel whose channels all follow one curve;
    // where they do not, the primaries it gives are read and corrected the
    // way the strategy without clipping corrects them. A target beyond the
    // panel's gamut is left to the conversion: that one is clipped.
    colour const* targets[3] = {&g.red, &g.green, &g.blue};
    colour const* moved[3] = {&aims.red, &aims.green, &aims.blue};
    for (int i = 0; i < 3; ++i) which[i] = moved[i]->x == targets[i]->x && moved[i]->y == targets[i]->y;
  }
  correctPrimaries(c, current, aims, S, which);
  c.setEmulationMatrix(S);
}

}  // namespace Logic
