/*
 * Turns each channel's gamma record into a curve of the run's LUT length, lifts it by that
 * channel's black offset and writes the three to the front LUT. writeToneCurves drives this and
 * takes white and black from the calibrator's working values, so these must be set before it runs.
 * The name and log helpers change nothing.
 */
#include "tone_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "logger.h"

Curve resampleCurve(std::vector<double> const& src, unsigned n) {
  size_t m = src.size();
  Curve v(n, 0.0);
  if (m == n) {
    v = src;
  } else if (m == 1) {
    // Handled apart because the spacing below divides by m - 1.
    std::fill(v.begin(), v.end(), src[0]);
  } else if (m < n) {
    // Place each source value, then fill between placed positions linearly;
    // positions before the first placed one start from 0.
    long prevPos = -1;
    double prevValue = 0.0;
    for (size_t k = 0; k < m; ++k) {
      // Rounds to the nearest index: 3 values onto 5 land at 0, 2 and 4. With m < n the step
      // exceeds 1, so no two values share a position.
      long pos = long(double(k) / double(m - 1) * double(n - 1) + 0.5);
      for (long j = prevPos + 1; j < pos; ++j) {
        double t = double(j - prevPos) / double(pos - prevPos);
        v[size_t(j)] = prevValue + (src[k] - prevValue) * t;
      }
      v[size_t(pos)] = src[k];
      prevPos = pos;
      prevValue = src[k];
    }
  } else {
    for (unsigned j = 0; j < n; ++j) {
      // Position of output j in the source: 6 values onto 3 read at 0, 2.5 and 5. The cap on b
      // keeps the last read inside the source.
      double t = n > 1 ? double(j) / double(n - 1) * double(m - 1) : 0.0;
      size_t a = size_t(t), b = std::min(a + 1, m - 1);
      v[j] = src[a] + (src[b] - src[a]) * (t - double(a));
    }
  }
  for (double& x : v) x = std::clamp(x, 0.0, 1.0);
  return v;
}

Curve lstarToneCurve(double Yw, double Yk, unsigned n) {
  colour white = d50White(Yw), black = d50White(Yk), lab{};
  Colour_XYZ2Lab(&lab, &black, &white);
  double Lk = lab.L;
  Colour_XYZ2Lab(&lab, &white, &white);
  double Lw = lab.L;
  Curve v(n, 0.0);
  // Must precede the write to v[n - 1], which needs at least one entry.
  if (n == 0) return v;
  for (unsigned i = 1; i + 1 < n; ++i) {
    double L = Lk + double(i) * (Lw - Lk) / double(n - 1);
    // Inverse of CIE L*: cubic above about 8, linear below. L = 50 gives (66/116)^3, about 0.184
    // of Yw.
    double Y = L > 903.3 * 0.008856 ? Yw * std::pow((L + 16) / 116, 3) : Yw * L / 903.3;
    // Rescales so that black becomes 0 and white 1; equal levels would divide by zero.
    v[i] = Yw != Yk ? (Y - Yk) / (Yw - Yk) : 0.0;
  }
  v[n - 1] = 1.0;
  return v;
}

Curve makeTargetCurve(MCTarget::Gamma const& g, double Yw, double Yk, unsigned n) {
  switch (g.type) {
    case 1:
      // Stops here because resampling an empty source would give a curve of zeros.
      if (g.curve.empty()) throw mmerror_exception(MC_E_PRECONDITION);
      return resampleCurve(g.curve, n);
    case 2:
      return lstarToneCurve(Yw, Yk, n);
    case 3: {
      Curve v(n, 0.0);
      Colour_getPQCurve(v.data(), n, Yw);
      return v;
    }
    default: {
      Curve v(n, 0.0);
      for (unsigned i = 0; i < n; ++i) v[i] = n > 1 ? std::pow(double(i) / double(n - 1), g.value) : 0.0;
      return v;
    }
  }
}

std::string gammaName(MCTarget::Gamma const& g) {
  switch (g.type) {
    case 0: {
      char text[64];
      std::snprintf(text, sizeof text, "%f", g.value);
      return text;
    }
    case 2: return "L*";
    case 3: return "PQ Auto";
    default: return "LUT";
  }
}

void logTargetGammas(MCTarget const& t) {
  MCLOG_DEBUG("Target gamma red=%s, green=%s, blue=%s", gammaName(t.gammaRed).c_str(), gammaName(t.gammaGreen).c_str(),
              gammaName(t.gammaBlue).c_str());
}

void logCurveKind(MCTarget const& t, double Yw, double Yk) {
  auto all = [&](int type) { return t.gammaRed.type == type && t.gammaGreen.type == type && t.gammaBlue.type == type; };
  if (all(2)) MCLOG_DEBUG("Calculate L* curve with white=%f, black=%f", Yw, Yk);
  if (all(3)) MCLOG_DEBUG("Calculate PQ curve with white=%f", Yw);
}

void writeToneCurves(MCCalibrator& c, double oR, double oG, double oB) {
  unsigned n = lutLength(c);
  double Yw = c.working.white.Y, Yk = c.working.black.Y;
  Curve r = makeTargetCurve(c.target.gammaRed, Yw, Yk, n);
  Curve g = makeTargetCurve(c.target.gammaGreen, Yw, Yk, n);
  Curve b = makeTargetCurve(c.target.gammaBlue, Yw, Yk, n);
  logCurveKind(c.target, Yw, Yk);
  for (unsigned i = 0; i < n; ++i) {
    // Code 0 lands on the offset and 1 stays 1: with oR = 0.02, a value of 0.5 becomes 0.02 + 0.98
    // x 0.5 = 0.51.
    r[i] = oR + (1 - oR) * r[i];
    g[i] = oG + (1 - oG) * g[i];
    b[i] = oB + (1 - oB) * b[i];
  }
  writeFrontLUT(c.serial, c.product, r, g, b);
}
