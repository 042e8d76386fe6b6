/*
 * Converts doubles to and from the fixed-point and version fields of ICC files, keeping no state.
 */
#include "icc_bytes.h"

#include <cmath>

namespace iccwrap {

int32_t toS15Fixed16(double value) {
  float f = float(value);
  // NaN would pass both clamps, as its comparisons are false, and its conversion to an integer is
  // undefined.
  if (std::isnan(f)) return 0;
  if (f < -32768.0f) f = -32768.0f;
  if (f > 32767.0f) f = 32767.0f;
  // Exact in double: a float times a power of two, plus a half.
  auto magnitude = int64_t(std::fabs(double(f)) * 65536.0 + 0.5);
  // The sign returns after rounding, so -0.5/65536 gives -1; at -32768 the magnitude 2147483648
  // fits only the wider type.
  return int32_t(f < 0 ? -magnitude : magnitude);
}

double fromS15Fixed16(int32_t n) { return double(float(n) / 65536.0f); }

double versionToDouble(uint32_t v) {
  double major = double((v >> 28) * 10 + ((v >> 24) & 15));
  double value = major + double((v >> 20) & 15) / 10.0 + double((v >> 16) & 15) / 100.0;
  return double(float(value));
}

bool versionFromDouble(double version, uint32_t& field) {
  static constexpr struct {
    double version;
    uint32_t field;
  } kVersions[] = {{2.0, 0x02000000}, {2.1, 0x02100000}, {2.2, 0x02200000}, {4.0, 0x04000000}, {4.2, 0x04200000}};
  for (const auto& v : kVersions) {
    // Exact match: double(2.2f) differs from 2.2 and is refused.
    if (v.version == version) {
      field = v.field;
      return true;
    }
  }
  return false;
}

}  // namespace iccwrap
