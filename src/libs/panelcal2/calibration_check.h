// For tests and the benchmark: callbacks that show patches through libmmc
// and measure through libgaugedevice (as the quality control bridge does),
// and an independent check of a calibrated monitor: the sensor measures the
// monitor directly, without the library, and the readings are compared with
// the target by CIEDE2000 against the target white; and a watch that checks
// each adjusting step on the panel as soon as it ends.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "calibrator.h"
#include "gamut_point.h"
#include "libgaugedevice.h"
#include "libmmc_calibration.h"
#include "logic.h"
#include "panelcal2/libpanelcal2.h"
#include "twsim/twsim.h"

namespace calcheck {

// Patches shown and readings taken; the callbacks' user pointer, or the
// first member of it.
struct Counter {
  uint64_t patches = 0;
  uint64_t measurements = 0;
};

inline int32_t showPatch(MmBool show, char const* serial, char const* product, void*, colour const* p, void* user) {
  if (!show) return MmCtrlHideColorPatch(serial, product);
  if (user) ++static_cast<Counter*>(user)->patches;
  MmCtrlColorPatch record{p->R, p->G, p->B, 1, 0, 0, 0, 640, 640};
  return MmCtrlShowColorPatch(serial, product, &record);
}

inline int32_t measure(void* sensor, colour, colour* out, void* user) {
  if (user) ++static_cast<Counter*>(user)->measurements;
  return GDMeasureXYZ(static_cast<GDHandle>(sensor), out);
}

inline colour xyY(double x, double y, double Y) {
  colour c{};
  c.x = x;
  c.y = y;
  c.Y = Y;
  Colour_Yxy2XZ(&c, &c);
  return c;
}

// Reads the monitor itself at drive levels r, g, b.
inline colour read(char const* serial, char const* product, GDHandle sensor, double r, double g, double b) {
  tws_show_patch(serial, product, r, g, b);
  colour c{};
  GDMeasureXYZ(sensor, &c);
  Colour_XYZ2xy(&c, &c);
  return c;
}

inline double de2000(colour const& reference, colour const& sample, colour const& white) {
  double dE = 0;
  Colour_cieDeltaE2000(&dE, &reference, &sample, &white);
  return dE;
}

struct Report {
  colour white, black, red, green, blue;
  double whiteDE = 0, blackDE = 0, redDE = 0, greenDE = 0, blueDE = 0;
  double grayMaxDE = 0, grayMeanDE = 0;
  std::vector<double> grayDE;
};

// Target: white Yxy, black luminance, primaries' xy (for the primaries'
// differences only chromaticity counts: each is compared at its measured
// luminance), a power gamma. Gray levels are compared with the white's
// chromaticity at Yk + (Yw - Yk) v^gamma.
struct Target {
  colour white;
  double blackY;
  MCGamut gamut;  // zero: the native primaries, not compared
  double gamma;
};

inline Report check(char const* serial, char const* product, GDHandle sensor, Target const& t,
                    std::vector<double> const& grayLevels) {
  Report r{};
  colour ref = t.white;  // reference white of the differences
  r.white = read(serial, product, sensor, 1, 1, 1);
  r.black = read(serial, product, sensor, 0, 0, 0);
  r.whiteDE = de2000(t.white, r.white, ref);
  // Black's difference in luminance only: its chromaticity is whatever the
  // panel's black is unless black balance was asked for.
  colour blackSameXY = xyY(r.black.x, r.black.y, t.blackY);
  r.blackDE = de2000(blackSameXY, r.black, ref);
  r.red = read(serial, product, sensor, 1, 0, 0);
  r.green = read(serial, product, sensor, 0, 1, 0);
  r.blue = read(serial, product, sensor, 0, 0, 1);
  if (t.gamut.red.x != 0) {
    r.redDE = de2000(xyY(t.gamut.red.x, t.gamut.red.y, r.red.Y), r.red, ref);
    r.greenDE = de2000(xyY(t.gamut.green.x, t.gamut.green.y, r.green.Y), r.green, ref);
    r.blueDE = de2000(xyY(t.gamut.blue.x, t.gamut.blue.y, r.blue.Y), r.blue, ref);
  }
  double sum = 0;
  for (double v : grayLevels) {
    colour m = read(serial, product, sensor, v, v, v);
    double Y = t.blackY + (t.white.Y - t.blackY) * std::pow(v, t.gamma);
    double dE = de2000(xyY(t.white.x, t.white.y, Y), m, ref);
    r.grayDE.push_back(dE);
    r.grayMaxDE = std::max(r.grayMaxDE, dE);
    sum += dE;
  }
  r.grayMeanDE = grayLevels.empty() ? 0 : sum / double(grayLevels.size());
  return r;
}


// What the display model emits at r, g, b: the panel itself, without the
// sensor and its noise, so reading it changes nothing in the run.
inline colour emitted(char const* serial, char const* product, double r, double g, double b) {
  double xyz[3] = {0, 0, 0};
  tws_model_xyz(serial, product, r, g, b, xyz);
  colour c{};
  c.X = xyz[0], c.Y = xyz[1], c.Z = xyz[2];
  Colour_XYZ2xy(&c, &c);
  return c;
}

// One step's promise checked on the panel right after the step: the step's
// own tolerance (in the step's own measure: cd/m2 for luminance, the
// library's colour difference otherwise; 0: nothing promised), the largest
// difference the panel shows, and the readings the step took. With a noisy
// sensor, `noise` is what the sensor's noise alone can hide from the step's
// own test at the item that comes closest to its widened tolerance, and
// `within` whether every item is inside tolerance + its allowance.
struct StepCheck {
  std::string name;
  double tolerance = 0;
  double difference = 0;
  uint64_t readings = 0;
  double noise = 0;
  bool within = true;
};

// What a run aims at, as the caller set it, and the sensor's noise
// (relative and absolute, per X, Y and Z, as the simulated sensor applies it).
struct Aim {
  double brightness = 100;  // type 2 targets only; 0 for none
  colour white = xyY(0.3127, 0.3290, 0);
  MCBlackLevel black{};
  bool blackBalance = false;
  MCGamut gamut{};  // zero: native
  bool clipping = false;
  double gamma = 2.2;
  unsigned lutLength = 256;
  double noiseRelative = 0, noiseAbsolute = 0;
};

// The non-default target of the benchmark and the tests: 120 cd/m2, gray
// balance, black 0.5 cd/m2, sRGB primaries.
inline Aim srgbAim(bool clipping) {
  Aim a;
  a.brightness = 120.0;
  a.black = {1, 0.5, {}};
  a.blackBalance = true;  // policy 2
  a.gamut.red = xyY(0.64, 0.33, 0);
  a.gamut.green = xyY(0.30, 0.60, 0);
  a.gamut.blue = xyY(0.15, 0.06, 0);
  a.clipping = clipping;
  return a;
}

// Gives a calibrator the target of an aim like srgbAim's.
inline void setTarget(MCCalibratorHandle cal, Aim const& a) {
  MCBrightness b{2, a.brightness};
  MCSetTargetBrightness(cal, &b);
  MCSetTargetPolicy(cal, a.blackBalance ? 2 : 1);
  MCSetTargetBlackLevel(cal, &a.black);
  MCSetTargetGamut(cal, &a.gamut, a.clipping ? 1 : 0);
}

// The sensor's noise as the step's test sees it. A test compares one
// reading (or the average of a few) with an aim; the colour difference is
// Euclidean in Lab, so the noise can move the test's answer by at most the
// reading's own difference plus that of the readings the aim was made of.
// The allowance is the 99th percentile of that sum over seeded draws of the
// simulated sensor's noise model.
class NoiseModel {
 public:
  NoiseModel(double relative, double absolute) : m_relative(relative), m_absolute(absolute) {}
  bool on() const { return m_relative > 0 || m_absolute > 0; }

  colour noisy(colour c, int readings) {
    double v[3] = {c.X, c.Y, c.Z}, sum[3] = {0, 0, 0};
    for (int i = 0; i < readings; ++i)
      for (int k = 0; k < 3; ++k)
        sum[k] += std::max(0.0, v[k] * (1 + m_relative * m_normal(m_random)) + m_absolute * m_normal(m_random));
    c.X = sum[0] / readings, c.Y = sum[1] / readings, c.Z = sum[2] / readings;
    Colour_XYZ2xy(&c, &c);
    return c;
  }
  // `difference(draw)` answers one draw's shift of the test; the allowance
  // is its 99th percentile.
  template <class F>
  double allowance(F difference) {
    if (!on()) return 0;
    std::vector<double> d(kDraws);
    for (double& x : d) x = difference();
    std::nth_element(d.begin(), d.begin() + kDraws * 99 / 100, d.end());
    return d[kDraws * 99 / 100];
  }
  // One reading of c against a fixed aim.
  double colourAllowance(colour const& c) {
    return allowance([&] { return colourDeltaE(c, noisy(c, 1)); });
  }
  double luminanceAllowance(double Y) {
    return allowance([&] {
      colour c{};
      c.Y = Y;
      return std::fabs(noisy(c, 1).Y - Y);
    });
  }

 private:
  static constexpr int kDraws = 2000;
  double m_relative, m_absolute;
  std::mt19937_64 m_random{20261227};
  std::normal_distribution<double> m_normal;
};

// The progress callback of a watched run (user: a Watch; its counter first,
// so the patch and measure callbacks above count through it too). At the end
// of each adjusting step it reads the panel and books the step's check.
struct Watch {
  Counter counter;
  char const* serial = nullptr;
  char const* product = nullptr;
  Aim aim;
  std::vector<StepCheck> steps;
  // Called with true before and false after each check, so that a benchmark
  // can leave the checks out of its timing.
  std::function<void(bool)> checking;

  uint64_t begun = 0;
  bool inGray = false;
  std::vector<double> grayLevels;
  MCGamut gamutBefore{};
  colour whiteBefore{};

  static int32_t progress(MCProgress code, colour const* patch, colour const*, void* user) {
    static_cast<Watch*>(user)->seen(code, patch);
    return 1;
  }

  StepCheck const* find(std::string const& name) const {
    for (StepCheck const& s : steps)
      if (s.name == name) return &s;
    return nullptr;
  }

 private:
  struct Item {
    double difference, noise;
  };

  colour at(double r, double g, double b) const { return emitted(serial, product, r, g, b); }
  void book(std::string name, double tolerance, std::vector<Item> const& items) {
    StepCheck s{std::move(name), tolerance, 0, counter.measurements - begun};
    double excess = -1e300;
    for (Item const& i : items) {
      s.difference = std::max(s.difference, i.difference);
      double e = i.difference - i.noise - tolerance;
      if (e > excess) excess = e, s.noise = i.noise;
    }
    s.within = tolerance <= 0 || items.empty() || excess <= 0;
    steps.push_back(std::move(s));
  }
  void book(std::string name, double tolerance, double difference, double noise) {
    book(std::move(name), tolerance, std::vector<Item>{{difference, noise}});
  }
  NoiseModel noise() const { return NoiseModel(aim.noiseRelative, aim.noiseAbsolute); }

  void seen(MCProgress code, colour const* patch) {
    if (code == 0) {
      if (inGray && patch && patch->R == patch->G && patch->G == patch->B && patch->R > 0 && patch->R < 1 &&
          std::find(grayLevels.begin(), grayLevels.end(), patch->R) == grayLevels.end())
        grayLevels.push_back(patch->R);
      return;
    }
    if (code % 2 == 0) {
      begun = counter.measurements;
      if (code == 16) {
        gamutBefore = {at(1, 0, 0), at(0, 1, 0), at(0, 0, 1)};
        whiteBefore = at(1, 1, 1);
      }
      inGray = code == 18;
      if (inGray) grayLevels.clear();
      return;
    }
    if (checking) checking(true);
    switch (code) {
      case 11:
        if (aim.brightness > 0) {
          double Y = at(1, 1, 1).Y;
          book("brightness", 1.0, std::fabs(Y - aim.brightness), noise().luminanceAllowance(Y));
        }
        break;
      case 13: {
        colour w = at(1, 1, 1);
        colour T = xyY(aim.white.x, aim.white.y, aim.brightness > 0 ? aim.brightness : w.Y);
        book("white", 0.2, colourDeltaE(T, w), noise().colourAllowance(w));
        break;
      }
      case 15: checkBlack(); break;
      case 17: checkGamut(); break;
      case 19: checkGray(); break;
      default: break;
    }
    if (checking) checking(false);
  }

  void checkBlack() {
    colour k = at(0, 0, 0);
    if (aim.blackBalance) {
      PrimaryColours p{at(1, 0, 0), at(0, 1, 0), at(0, 0, 1), at(1, 1, 1), at(0, 0, 0)};
      colour K = aim.black.type == 2 ? aim.black.target : aim.white;
      K = Logic::reachableBlack(K, aim.black.type == 0 ? 0.0 : aim.black.value, p);
      book("black balance", 0.5, colourDeltaE(K, k), noise().colourAllowance(k));
    } else if (aim.black.type != 0) {
      book("black level", 0.05, std::fabs(k.Y - aim.black.value), noise().luminanceAllowance(k.Y));
    }
  }

  void checkGamut() {
    if (aim.gamut.red.x == 0) return;
    colour const* targets[3] = {&aim.gamut.red, &aim.gamut.green, &aim.gamut.blue};
    char const* names[3] = {"gamut red", "gamut green", "gamut blue"};
    NoiseModel n = noise();
    for (int i = 0; i < 3; ++i) {
      colour R = at(i == 0, i == 1, i == 2);
      // Without clipping a target beyond the panel's gamut is moved onto it;
      // with clipping it is left to the conversion, which promises nothing
      // for it.
      colour p = recalcGamutTargetPoint(*targets[i], gamutBefore);
      bool beyond = p.x != targets[i]->x || p.y != targets[i]->y;
      if (beyond && aim.clipping)
        book(std::string(names[i]) + " clipped", 0, colourDeltaE(xyY(targets[i]->x, targets[i]->y, R.Y), R), 0);
      else
        book(names[i], 1.0, colourDeltaE(xyY(p.x, p.y, R.Y), R), n.colourAllowance(R));
    }
    // The white the white step left is kept: the corrections keep the white's
    // drive, whatever the readings were.
    book("gamut white", 0.2, colourDeltaE(whiteBefore, at(1, 1, 1)), 0);
  }

  // The tones the step measured, and the ramp between them (levels
  // 1/16 .. 15/16 from the lowest tone up: below it the step aims at
  // nothing), against the white's chromaticity at the target curve between
  // the panel's black and white. The step's aim comes from its own readings
  // of white and black (three each), its test from one reading of the tone.
  void checkGray() {
    if (grayLevels.empty()) return;
    colour w = at(1, 1, 1), k = at(0, 0, 0);
    double cmax = double(aim.lutLength - 1);
    NoiseModel n = noise();
    auto aimAt = [&](double v, colour const& white, colour const& black) {
      double ratio = (black.Y + (white.Y - black.Y) * std::pow(v, aim.gamma)) / white.Y;
      colour K{};
      K.X = ratio * white.X, K.Y = ratio * white.Y, K.Z = ratio * white.Z;
      Colour_XYZ2xy(&K, &K);
      return K;
    };
    auto check = [&](std::vector<double> const& levels, char const* high, char const* low) {
      std::vector<Item> above, below;
      for (double v : levels) {
        colour m = at(v, v, v), K = aimAt(v, w, k);
        double allowance = n.allowance([&] {
          return colourDeltaE(K, aimAt(v, n.noisy(w, 3), n.noisy(k, 3))) + colourDeltaE(m, n.noisy(m, 1));
        });
        (v * cmax > double(aim.lutLength) / 4 ? above : below).push_back({colourDeltaE(K, m), allowance});
      }
      book(high, 0.3, above);
      book(low, 0.5, below);
    };
    check(grayLevels, "gray above N/4", "gray up to N/4");
    std::vector<double> ramp;
    double lowest = *std::min_element(grayLevels.begin(), grayLevels.end());
    for (int i = 1; i < 16; ++i)
      if (i / 16.0 >= lowest) ramp.push_back(i / 16.0);
    check(ramp, "ramp above N/4", "ramp up to N/4");
  }
};

}  // namespace calcheck
