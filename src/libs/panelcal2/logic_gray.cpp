// Gray and gray balance. Gray only reports the targets (the black step wrote
// the tone curves); gray balance measures a series of gray tones and corrects
// the three LUT channels until each has the white's chromaticity at the
// target luminance, re-interpolating between the tones already done.
#include <algorithm>
#include <cmath>
#include <limits>

#include "front_lut.h"
#include "logger.h"
#include "logic.h"
#include "monitor_settings.h"
#include "tone_curves.h"

namespace Logic {

namespace {

constexpr double kLimited109Tone = 0.91727;
constexpr double kDefaultToneFractions[15] = {0.0469, 0.0978, 0.1486, 0.1994, 0.2463, 0.2972, 0.348, 0.3988,
                                              0.4497, 0.5005, 0.5474, 0.5982, 0.7116, 0.825,  0.9306};

// CIE inverse of L* relative to a white of luminance Yw.
double luminanceOfLstar(double L, double Yw) {
  return L > 8 ? Yw * std::pow((L + 16) / 116, 3) : Yw * L * std::pow(3.0 / 29.0, 3);
}

}  // namespace

void MCAdjustGray::process(MCCalibrator& c) {
  MCLOG_DEBUG("Skip adjusting gray because policy is fixed gamma.");
  logTargetGammas(c.target);
}

unsigned grayTopCode(MCCalibrator const& c) {
  unsigned n = lutLength(c);
  unsigned e = n - 1;
  std::vector<double> const& green = c.target.gammaGreen.curve;
  if (c.target.gammaGreen.type == 1 && green.size() == n) {
    size_t k = n;
    while (k > 0 && green[k - 1] >= 1.0) --k;
    e = std::min<unsigned>(e, unsigned(k));
  }
  return e;
}

std::vector<unsigned> grayBalanceTones(MCCalibrator const& c, unsigned e) {
  std::vector<unsigned> tones = c.getGrayBalanceTones();
  if (tones.empty())
    for (double f : kDefaultToneFractions) tones.push_back(unsigned(double(e) * f + 0.5));
  if (c.limited109()) {
    unsigned g = unsigned(double(e) * kLimited109Tone + 0.5);
    if (std::find(tones.begin(), tones.end(), g) == tones.end()) tones.push_back(g);
  }
  std::sort(tones.begin(), tones.end());
  return tones;
}

std::vector<unsigned> standardPolicyTones(MCCalibrator const& c, std::vector<unsigned> const& tones,
                                          Curve const& red) {
  if (tones.empty()) return tones;
  PrimaryColours const& w = c.working;
  double Yw = w.white.Y, Yk = w.black.Y;
  double O = c.getMinimumAdjustBrightness();
  colour white = d50White(Yw), black = d50White(Yk), lab{};
  Colour_XYZ2Lab(&lab, &black, &white);
  double Ymin = luminanceOfLstar(lab.L + 25.0 / 3.0, Yw);
  unsigned t0 = tones.back();
  for (unsigned code = 0; code < red.size(); ++code) {
    double Y = Yk + (Yw - Yk) * red[code];
    if (Y >= O && Y >= Ymin) {
      t0 = code;
      break;
    }
  }
  unsigned gap = c.flags & MC_FLAG_10BIT ? 12 : 3;
  std::vector<unsigned> out{t0};
  for (unsigned t : tones)
    if (t >= t0 + gap) out.push_back(t);
  return out;
}

// The exponent p with which a channel's LUT above its black offset o
// follows the target curve from tone a to tone b: LUT - o = (LUT(a) - o) x
// (curve / curve(a))^p. 1 where the channel's response is the one the curve
// assumes; 0 when the two tones give none, or one outside 0.5 .. 2, which no
// panel has and which a reading gone astray can give.
static double segmentExponent(Curve const& lut, Curve const& red, unsigned a, unsigned b, double o) {
  double la = lut[a] - o, lb = lut[b] - o;
  if (la <= 0 || lb <= 0 || red[a] <= 0 || red[b] <= red[a]) return 0;
  double p = std::log(lb / la) / std::log(red[b] / red[a]);
  return std::isfinite(p) && p > 0.5 && p < 2 ? p : 0;
}

// Codes between neighbouring done tones follow the target curve. A channel
// whose own response differs from the others' needs its LUT bent, not
// stretched, to follow it: the shape between two tones is the power of the
// curve that joins them, and below the first tone the power of the segment
// above it. Where the tones give no such power the LUT is stretched
// linearly along the curve.
void rebuildBetweenDone(Curve& lut, Curve const& red, std::vector<unsigned> const& done) {
  double o = lut[done.front()];
  for (size_t p = 0; p + 1 < done.size(); ++p) {
    unsigned a = done[p], b = done[p + 1];
    double span = red[b] - red[a];
    if (span == 0) continue;
    bool fromBlack = red[a] <= 0;
    unsigned from = fromBlack ? b : a;
    double exponent = fromBlack ? (p + 2 < done.size() ? segmentExponent(lut, red, b, done[p + 2], o) : 0)
                                : segmentExponent(lut, red, a, b, o);
    for (unsigned k = a + 1; k < b; ++k) {
      double v = exponent > 0 ? o + (lut[from] - o) * std::pow(red[k] / red[from], exponent)
                              : lut[a] + (red[k] - red[a]) * (lut[b] - lut[a]) / span;
      lut[k] = std::clamp(v, 0.0, 1.0);
    }
  }
}

void MCAdjustGrayBalance::process(MCCalibrator& c) {
  MCTarget const& t = c.target;
  MCLOG_DEBUG("Adjusting gray balance with %s...", t.policy == 1 ? "standard" : "gray balance");
  logTargetGammas(t);
  PrimaryColours& w = c.working;
  c.measurePrimaryColors(&w.red, &w.green, &w.blue, &w.white, &w.black, true, 1.0, false);

  unsigned n = lutLength(c);
  unsigned cmax = n - 1;
  unsigned e = grayTopCode(c);
  std::vector<unsigned> tones = grayBalanceTones(c, e);
  unsigned reference = c.limited109() ? unsigned(double(e) * kLimited109Tone + 0.5) : ~0u;

  double Yw = w.white.Y, Yk = w.black.Y;
  Curve red = makeTargetCurve(t.gammaRed, Yw, Yk, n);
  logCurveKind(t, Yw, Yk);
  if (t.policy == 1) tones = standardPolicyTones(c, tones, red);

  std::vector<unsigned> done{0, e};
  std::sort(done.begin(), done.end());
  Curve lut[3] = {Curve(n), Curve(n), Curve(n)};
  readFrontLUT(c.serial, c.product, lut[0], lut[1], lut[2], true);
  if (lut[0].size() != n) throw mmerror_exception(MC_E_PRECONDITION);

  // Tones whose target differs from the one before them; never 0 or the top.
  std::vector<unsigned> merged = tones;
  merged.push_back(0);
  merged.push_back(n - 1);
  std::sort(merged.begin(), merged.end());
  std::vector<unsigned> surviving;
  for (size_t i = 1; i < merged.size(); ++i) {
    unsigned tone = merged[i];
    if (tone < n - 1 && std::fabs(red[tone] - red[merged[i - 1]]) > std::numeric_limits<double>::epsilon())
      surviving.push_back(tone);
  }
  surviving.erase(std::unique(surviving.begin(), surviving.end()), surviving.end());

  double tight = double(n) / 4;
  for (unsigned tone : surviving) {
    c.throwIfCanceled();
    done.push_back(tone);
    std::sort(done.begin(), done.end());
    done.erase(std::unique(done.begin(), done.end()), done.end());
    double level = double(tone) / double(cmax);
    mcCheck(c.showColorPatch(level, level, level));
    for (int k = 0; k < 10; ++k) {
      colour R{};
      int32_t r = c.measureXYZ(R, 1);
      if (r == MC_E_LOW_LUMINANCE) {
        done.erase(std::find(done.begin(), done.end(), tone));
        break;
      }
      mcCheck(r);
      if (tone == reference) c.whiteAfterWhite = R;
      tw7::Matrix J = c.getEmulationMatrix();

      double ratio = (Yk + (Yw - Yk) * red[tone]) / Yw;
      colour K{};
      K.X = ratio * w.white.X;
      K.Y = ratio * w.white.Y;
      K.Z = ratio * w.white.Z;
      Colour_XYZ2xy(&K, &K);
      bool ok = c.check.isSet() ? c.check.checkColour(0x80000 + (tone & 0xFFFF), K, R) != 0
                                : colourDeltaE(K, R) < (tone > tight ? 0.3 : 0.5);
      if (ok) break;
      tw7::Matrix d(3, 1);
      d(0, 0) = K.X - R.X;
      d(1, 0) = K.Y - R.Y;
      d(2, 0) = K.Z - R.Z;
      tw7::Matrix D = J * (primariesToXYZMatrixInverse(w) * d);
      for (int ch = 0; ch < 3; ++ch) {
        lut[ch][tone] = std::clamp(lut[ch][tone] + 0.7 * D(ch, 0), 0.0, 1.0);
        rebuildBetweenDone(lut[ch], red, done);
      }
      writeFrontLUT(c.serial, c.product, lut[0], lut[1], lut[2]);
      c.throwIfCanceled();
    }
  }
}

}  // namespace Logic
