// For tests and the benchmark: callbacks that show patches through libmmc
// and measure through libgaugedevice (as the quality control bridge does),
// and an independent check of a calibrated monitor: the sensor measures the
// monitor directly, without the library, and the readings are compared with
// the target by CIEDE2000 against the target white.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "libgaugedevice.h"
#include "libmmc_calibration.h"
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

}  // namespace calcheck
