#include "double_format.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace pocketjson::detail {

namespace {

using u128 = unsigned __int128;

constexpr u128 pow10u128(int k) {
  u128 v = 1;
  for (int i = 0; i < k; ++i) v *= 10;
  return v;
}

struct Pow10Table {
  u128 v[23] = {};
  constexpr Pow10Table() {
    for (int i = 0; i < 23; ++i) v[i] = pow10u128(i);
  }
};
constexpr Pow10Table kPow10;

constexpr uint64_t k1e16 = 10000000000000000ull;
constexpr uint64_t k1e17 = 100000000000000000ull;

// floor(m * 2^e * 10^k) and whether the dropped part is exactly half / above
// half, for 0 <= k <= 22 and -127 <= e < 12. False when out of that range.
bool scaled(uint64_t m, int e, int k, uint64_t& q, int& roundUp, bool& tie) {
  if (k < 0 || k > 22 || e < -127 || e > 11) return false;
  u128 p = static_cast<u128>(m) * kPow10.v[k];
  if (e >= 0) {
    // Only numbers of 2^52 and more have e >= 0, so k is 0 or 1 here.
    if (k > 2) return false;
    u128 whole = p << e;
    if (whole >= (static_cast<u128>(1) << 64)) return false;
    q = static_cast<uint64_t>(whole);
    roundUp = 0;
    tie = false;
    return true;
  }
  int s = -e;
  u128 whole = p >> s;
  u128 rest = p - (whole << s);
  u128 half = static_cast<u128>(1) << (s - 1);
  q = static_cast<uint64_t>(whole);
  roundUp = rest > half ? 1 : 0;
  tie = rest == half;
  return whole < (static_cast<u128>(1) << 64);
}

// Lays out 17 significant digits `digits` (most significant first) with
// decimal exponent `x` as printf's %g does: fixed notation for -4 <= x < 17,
// otherwise d.ddd e±XX; trailing fraction zeros and a bare point dropped.
char* layout(char const* digits, int x, bool negative, char* out) {
  int n = 17;
  while (n > 1 && digits[n - 1] == '0') --n;  // significant digits to keep
  if (negative) *out++ = '-';
  if (x >= -4 && x < 17) {
    if (x >= 0) {
      int intDigits = x + 1;
      std::memcpy(out, digits, static_cast<std::size_t>(intDigits));
      out += intDigits;
      if (n > intDigits) {
        *out++ = '.';
        std::memcpy(out, digits + intDigits, static_cast<std::size_t>(n - intDigits));
        out += n - intDigits;
      }
    } else {
      *out++ = '0';
      *out++ = '.';
      for (int i = 0; i < -x - 1; ++i) *out++ = '0';
      std::memcpy(out, digits, static_cast<std::size_t>(n));
      out += n;
    }
    return out;
  }
  *out++ = digits[0];
  if (n > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
    out += n - 1;
  }
  *out++ = 'e';
  int ax = x;
  if (ax < 0) {
    *out++ = '-';
    ax = -ax;
  } else {
    *out++ = '+';
  }
  if (ax < 10) *out++ = '0';
  return std::to_chars(out, out + 4, ax).ptr;
}

}  // namespace

char* formatDouble17(double value, char* out) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  bool negative = (bits >> 63) != 0;
  int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t m = bits & ((1ull << 52) - 1);
  int e;
  if (biased == 0) {
    e = -1074;
  } else {
    m |= 1ull << 52;
    e = biased - 1075;
  }
  // Estimate of floor(log10 |value|), corrected below by at most one step each way.
  int log2 = e + 63 - std::countl_zero(m);
  int x = static_cast<int>((log2 * 78913LL) >> 18);  // log10(2) ~ 78913 / 2^18
  uint64_t q = 0;
  int up = 0;
  bool tie = false;
  bool fast = scaled(m, e, 16 - x, q, up, tie);
  if (fast && q >= k1e17) {
    ++x;
    fast = scaled(m, e, 16 - x, q, up, tie);
  } else if (fast && q < k1e16) {
    --x;
    fast = scaled(m, e, 16 - x, q, up, tie);
  }
  if (!fast || q < k1e16 || q >= k1e17) {
    // Very large or very small magnitudes: the general conversion, which is
    // specified as printf "%.17g" in the C locale.
    return std::to_chars(out, out + 32, value, std::chars_format::general, 17).ptr;
  }
  // Round half to even, as printf does.
  if (up || (tie && (q & 1))) ++q;
  if (q == k1e17) {
    q = k1e16;
    ++x;
  }
  char digits[17];
  for (int i = 16; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  return layout(digits, x, negative, out);
}

}  // namespace pocketjson::detail
