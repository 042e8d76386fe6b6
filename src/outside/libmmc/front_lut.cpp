/*
 * Stores one table per monitor mode as three channels laid end to end, and converts between its
 * length and the caller's by linear resampling. Readers resample straight into the caller's
 * arrays, while the writer builds a whole new table before it replaces the old one.
 */
#include "front_lut.h"

#include <algorithm>
#include <cmath>

using tws::Monitor;
using tws::Values;
using tws::World;

namespace mmc {
namespace {

// One channel of a stored table resampled to n entries (linear between entries).
void resample(Values const& lut, int channel, double* out, uint32_t n) {
  size_t const have = lut.size() / 3;
  double const* c = lut.data() + size_t(channel) * have;
  for (uint32_t i = 0; i < n; ++i) {
    // Maps both ends exactly. From 3 entries to 5, i = 3 gives 1.5, halfway between entries 1 and
    // 2.
    double const pos = n > 1 ? double(i) * double(have - 1) / double(n - 1) : 0;
    // Capped so that the last output still has a right-hand neighbour at j + 1.
    size_t const j = std::min(size_t(pos), have > 1 ? have - 2 : 0);
    out[i] = have > 1 ? c[j] + (c[j + 1] - c[j]) * (pos - double(j)) : c[0];
  }
}

}  // namespace

Values* frontLUT(World& w, Monitor& m) {
  Values* v = w.setting(m, "frontLUT");
  return v && !v->empty() && v->size() % 3 == 0 ? v : nullptr;
}

bool hasLutDepth(Monitor const& m, uint32_t depth) {
  auto const& d = m.panel.lutDepths;
  return std::find(d.begin(), d.end(), depth) != d.end();
}

MmError readFrontLUT(World& w, Monitor& m, uint32_t n, double* const out[3]) {
  return readFrontLUTAt(w, m, World::kSelected, n, out);
}

MmError readFrontLUTAt(World& w, Monitor& m, int mode, uint32_t n, double* const out[3]) {
  Values* lut = w.setting(m, "frontLUT", mode);
  if (!lut || lut->empty() || lut->size() % 3) return TWS_E_UNSUPPORTED;
  for (int c = 0; c < 3; ++c)
    if (out[c]) resample(*lut, c, out[c], n);
  return TWS_OK;
}

MmError writeFrontLUT(World& w, Monitor& m, uint32_t n, double const* const in[3]) {
  Values* lut = frontLUT(w, m);
  if (!lut) return TWS_E_UNSUPPORTED;
  for (int c = 0; c < 3; ++c)
    if (in[c] && !std::all_of(in[c], in[c] + n, [](double v) { return std::isfinite(v); }))
      return TWS_E_INVALID_ARGUMENT;
  // Kept apart from the stored table because omitted channels are still resampled from it.
  Values next(size_t(n) * 3);
  for (int c = 0; c < 3; ++c) {
    if (in[c])
      std::copy_n(in[c], n, next.begin() + c * n);
    else
      resample(*lut, c, next.data() + c * n, n);
  }
  *lut = std::move(next);
  return TWS_OK;
}

}  // namespace mmc
