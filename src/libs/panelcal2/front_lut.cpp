/*
 * Writes, reads and generates the monitor's front LUT, and owns the curve copies handed out as
 * MCLUT handles. Generated gamma curves go through writeFrontLUT like the others, so the size
 * check and the luminance warning marks apply to them too. Marking works on copies, and a clamped
 * read turns the marks back into 1.0. The handle registry is separate from the monitor access and
 * shares no state with it.
 */
#include "front_lut.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "calibrator.h"
#include "libmmc_calibration.h"
#include "logger.h"

namespace {

uint32_t depthOfSize(size_t n) {
  switch (n) {
    case 256: return 8;
    case 1024: return 10;
    case 4096: return 12;
    default: return 0;
  }
}

}  // namespace

// Scans down from the top for the last entry below full scale; j is the entry after it. With
// maxRaw the test is made on rounded raw codes, so at 1023 a value of 0.9996 gives 1023 and counts
// as full.
void detectLuminanceWarningClipping(Curve& curve, uint32_t maxRaw) {
  size_t j = 0;
  bool found = false;
  long rounded = 0;
  for (size_t i = curve.size(); i-- > 0;) {
    bool below;
    if (maxRaw != 0) {
      rounded = std::lround(double(maxRaw) * curve[i]);
      below = rounded < long(maxRaw);
    } else {
      below = curve[i] < 1.0;
    }
    if (below) {
      j = i + 1;
      found = true;
      break;
    }
  }
  // An empty curve, or one at full scale throughout, leaves here unchanged, so size() - 1 below
  // cannot wrap.
  if (!found) return;
  std::string text = "Clipping value ";
  if (maxRaw != 0) {
    text += std::to_string(rounded) + " is lower than " + std::to_string(maxRaw);
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", curve[j - 1]);
    text += std::string(buf) + " is lower than 1.0";
  }
  // At least two full entries are needed. In 1024 entries with the last lower one at 1020, 1021 to
  // 1023 are marked; with it at 1022, nothing is.
  if (j > 0 && j < curve.size() - 1) {
    MCLOG_DEBUG("Detects luminance warning clipping level at %zu. %s", j, text.c_str());
    std::fill(curve.begin() + long(j), curve.end(), 32768.0);
  }
}

void writeFrontLUT(std::string const& serial, std::string const& product, Curve const& red, Curve const& green,
                   Curve const& blue) {
  uint32_t depth = depthOfSize(red.size());
  if (depth == 0 || green.size() != red.size() || blue.size() != red.size()) throw mmerror_exception(MC_E_PRECONDITION);
  char const* s = serial.c_str();
  char const* p = product.c_str();
  int32_t r;
  if (MmCtrlSupportedLuminanceWarning(s, p)) {
    Curve cr = red, cg = green, cb = blue;
    uint32_t maxRaw = 0;
    MmCtrlGetFrontLUTMaxRawValue(s, p, depth, &maxRaw);
    detectLuminanceWarningClipping(cr, maxRaw);
    detectLuminanceWarningClipping(cg, maxRaw);
    detectLuminanceWarningClipping(cb, maxRaw);
    r = MmCtrlSetFrontLUT(s, p, depth, cr.data(), cg.data(), cb.data(), uint32_t(cr.size()));
  } else {
    r = MmCtrlSetFrontLUT(s, p, depth, red.data(), green.data(), blue.data(), uint32_t(red.size()));
  }
  mcCheck(r, MC_E_MONITOR);
}

void readFrontLUT(std::string const& serial, std::string const& product, Curve& red, Curve& green, Curve& blue,
                  bool clamp) {
  auto any = [&](size_t n) { return red.size() == n || green.size() == n || blue.size() == n; };
  // The sizes passed in choose the depth, 1024 before 4096, and anything else, empty curves
  // included, reads at 8 bits. The curves are then resized to what the monitor reports.
  uint32_t depth = any(1024) ? 10 : any(4096) ? 12 : 8;
  char const* s = serial.c_str();
  char const* p = product.c_str();
  uint32_t n = MmCtrlGetFrontLUTSize(s, p, depth);
  red.resize(n);
  green.resize(n);
  blue.resize(n);
  mcCheck(MmCtrlGetFrontLUT(s, p, depth, red.data(), green.data(), blue.data(), n), MC_E_MONITOR);
  if (clamp && MmCtrlSupportedLuminanceWarning(s, p))
    for (Curve* c : {&red, &green, &blue})
      for (double& v : *c) v = std::clamp(v, 0.0, 1.0);
}

void setGammaFrontLUT(std::string const& serial, std::string const& product, double exponent, unsigned n) {
  Curve c(n);
  // The n > 1 test avoids dividing by zero. For 256 entries and exponent 2.2, entry 128 is
  // (128/255)^2.2, about 0.22.
  for (unsigned i = 0; i < n; ++i) c[i] = n > 1 ? std::pow(double(i) / double(n - 1), exponent) : 0.0;
  writeFrontLUT(serial, product, c, c, c);
}

namespace {

struct Registry {
  std::mutex lock;
  std::list<std::unique_ptr<MCLUT>> luts;  // freed with the library
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

namespace MCLUTRegistry {

MCLUT* add(double const* values, size_t count) {
  if (!values || count == 0) return nullptr;
  auto lut = std::make_unique<MCLUT>();
  lut->values.assign(values, values + count);
  Registry& r = registry();
  std::lock_guard g(r.lock);
  r.luts.push_back(std::move(lut));
  // Read under the lock, since another add could change back(). The MCLUT itself stays at its
  // address until removed.
  return r.luts.back().get();
}

void remove(MCLUT* lut) {
  if (!lut) return;
  Registry& r = registry();
  std::lock_guard g(r.lock);
  r.luts.remove_if([lut](std::unique_ptr<MCLUT> const& p) { return p.get() == lut; });
}

}  // namespace MCLUTRegistry
