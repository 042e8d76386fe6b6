// Exports: the display data layer (white, primaries, black levels), tone
// curves as records, whole display records, and the display-profile builder.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "icc_profile.h"
#include "iccwrap_internal.h"

namespace iccwrap {
namespace {

constexpr uint32_t kLumi = sig("lumi"), kWtpt = sig("wtpt");

// A small dense matrix of doubles.
class Matrix {
 public:
  // Elements start at zero, which the product relies on when it accumulates into a new matrix.
  Matrix(int16_t rows, int16_t cols) : rows_(rows), cols_(cols), v_(size_t(rows) * size_t(cols), 0.0) {}
  // Reads nine values row by row, the order in which the profile interface hands over 'chad'.
  static Matrix of3x3(const double* m) {
    Matrix r(3, 3);
    for (int i = 0; i < 9; ++i) r.v_[size_t(i)] = m[i];
    return r;
  }
  static Matrix identity(int16_t n) {
    Matrix r(n, n);
    for (int i = 0; i < n; ++i) r(i, i) = 1;
    return r;
  }
  static Matrix column(double a, double b, double c) {
    Matrix r(3, 1);
    r(0, 0) = a, r(1, 0) = b, r(2, 0) = c;
    return r;
  }
  int16_t rows() const { return rows_; }
  int16_t cols() const { return cols_; }
  // Storage is row-major, and r and c must lie inside the shape.
  double& operator()(int r, int c) { return v_[size_t(r) * size_t(cols_) + size_t(c)]; }
  double operator()(int r, int c) const { return v_[size_t(r) * size_t(cols_) + size_t(c)]; }

  // A copy of this matrix when the shapes do not fit.
  Matrix operator*(const Matrix& b) const {
    if (cols_ != b.rows_) return *this;
    Matrix r(rows_, b.cols_);
    for (int i = 0; i < rows_; ++i)
      for (int j = 0; j < b.cols_; ++j)
        for (int k = 0; k < cols_; ++k) r(i, j) += (*this)(i, k) * b(k, j);
    return r;
  }

  // Gauss-Jordan with partial pivoting. A zero pivot stops the elimination
  // and the inverse built so far is the result; a non-square matrix gives
  // itself.
  Matrix inverse() const {
    // Every row operation is done on a and inv alike, so when a has become the identity, inv is
    // the inverse. For rows (0, 2) and (1, 0) the swap gives inv = (0, 1), (1, 0), and dividing
    // the second row by 2 gives (0, 1), (0.5, 0).
    if (rows_ != cols_) return *this;
    Matrix a = *this, inv = identity(rows_);
    const int n = rows_;
    for (int j = 0; j < n; ++j) {
      // Taking the largest value in the column keeps the divisor big, which limits rounding
      // errors, and it also gets past a zero on the diagonal.
      int pivot = j;
      for (int r = j + 1; r < n; ++r)
        if (std::fabs(a(r, j)) > std::fabs(a(pivot, j))) pivot = r;
      if (a(pivot, j) == 0) break;
      for (int c = 0; c < n; ++c) std::swap(a(j, c), a(pivot, c)), std::swap(inv(j, c), inv(pivot, c));
      // The pivot is copied first because the loop overwrites a(j, j) with 1 as it goes.
      const double p = a(j, j);
      for (int c = 0; c < n; ++c) a(j, c) /= p, inv(j, c) /= p;
      for (int r = 0; r < n; ++r) {
        if (r == j) continue;
        // Copied for the same reason: a(r, j) becomes 0 inside the loop and the remaining columns
        // still need the old value.
        const double f = a(r, j);
        for (int c = 0; c < n; ++c) a(r, c) -= f * a(j, c), inv(r, c) -= f * inv(j, c);
      }
    }
    return inv;
  }

 private:
  int16_t rows_, cols_;
  std::vector<double> v_;
};

// Puts one primary in each column, so that the matrix times a vector of linear red, green and blue
// amounts gives XYZ. Its inverse goes from XYZ to those amounts.
Matrix columnsOf(const colour& r, const colour& g, const colour& b) {
  const double m[9] = {r.X, g.X, b.X, r.Y, g.Y, b.Y, r.Z, g.Z, b.Z};
  return Matrix::of3x3(m);
}

void putXYZ(colour& c, double x, double y, double z) {
  c.X = x, c.Y = y, c.Z = z;
  const double sum = x + y + z;
  // Zero light has no chromaticity; 0 rather than NaN.
  c.x = sum != 0 ? x / sum : 0;
  c.y = sum != 0 ? y / sum : 0;
}

// Bradford from white w to D50, in doubles.
Matrix bradford(double wx, double wy, double wz) {
  const double b[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
  const Matrix B = Matrix::of3x3(b);
  // Both whites are taken into the Bradford cone space, where the adaptation is a separate gain
  // for each of the three responses.
  const Matrix d50 = B * Matrix::column(0.9642, 1.0, 0.8249), w = B * Matrix::column(wx, wy, wz);
  Matrix diag(3, 3);
  // The white needs a non-zero response in each cone. It is not normalised here, so a white with Y
  // = 200 also puts a factor of 1 / 200 into the result.
  for (int i = 0; i < 3; ++i) diag(i, i) = d50(i, 0) / w(i, 0);
  // Read from the right: into cone space, apply the gains, back to XYZ.
  return B.inverse() * diag * B;
}

// The matrix that took the display's colours to D50 in this profile: 'chad',
// else Bradford from 'wtpt', else the identity.
Matrix profileAdaptation(int32_t handle) {
  double m[9];
  // Any error moves on to the next source, including a 'chad' that is too short; what it left in m
  // is then ignored.
  if (IccProfGetCHADtag(handle, m) == IccProfSuccess) return Matrix::of3x3(m);
  double x, y, z;
  if (IccProfGetXYZtag(handle, kWtpt, &x, &y, &z) == IccProfSuccess) return bradford(x, y, z);
  return Matrix::identity(3);
}

// Y > 0 is false for NaN as well as for zero and negative values. The callers divide by Y, so they
// run this test first. X and Z just have to be finite.
bool validWhite(const colour& w) { return w.Y > 0 && std::isfinite(w.X) && std::isfinite(w.Y) && std::isfinite(w.Z); }

// ---- tone curves ----

constexpr uint32_t kTrcSigs[3] = {sig("rTRC"), sig("gTRC"), sig("bTRC")};
// Readers, writers and signatures are indexed by the same channel number, so the three tables must
// keep the order red, green, blue.
IccProfError (*const kGammaReaders[3])(int32_t, double*) = {IccProfGetRedTRCtagGamma, IccProfGetGreenTRCtagGamma,
                                                            IccProfGetBlueTRCtagGamma};
IccProfError (*const kGammaWriters[3])(int32_t, double) = {IccProfSetRedTRCtagGamma, IccProfSetGreenTRCtagGamma,
                                                           IccProfSetBlueTRCtagGamma};

// n & (n - 1) clears the lowest set bit: 64 & 63 = 0, but 96 & 95 = 64. Zero has to be ruled out
// separately.
bool isPowerOfTwo(uint32_t n) { return n && !(n & (n - 1)); }

// The curve's table resampled to n entries; 1 for tables that do not have a
// power-of-two count of at least 64 or do not rise from their first entry to
// a non-zero last one.
IccProfError resample(int32_t handle, uint32_t s, uint32_t count, double* out, size_t n) {
  if (count < 64 || !isPowerOfTwo(count)) return IccProfErrFailed;
  std::vector<double> t(count);
  if (IccProfError e = IccProfGetCurveEntries(handle, s, t.data())) return e;
  double lo = t[0], hi = t[0];
  for (double v : t) lo = std::min(lo, v), hi = std::max(hi, v);
  // The test compares the ends with the extremes and does not look for a steady rise, so a dip
  // between them passes as long as it stays within the two end values.
  if (hi == 0 || hi != t.back() || lo != t.front()) return IccProfErrFailed;
  const size_t N = count;
  // Upsampling: source entry i goes to the nearest output index and the gap to the next one is
  // filled linearly. From 64 to 256 entries, entry 1 lands on 255 / 63 = 4.05, so index 4, and
  // outputs 0 to 3 step in quarters. As N < n, v is greater than u and the division is defined.
  if (N < n) {
    for (size_t i = 0; i + 1 < N; ++i) {
      const auto u = size_t(double(i) / double(N - 1) * double(n - 1) + 0.5);
      const auto v = size_t(double(i + 1) / double(N - 1) * double(n - 1) + 0.5);
      for (size_t j = u; j < v; ++j) out[j] = t[i] + double(j - u) * (t[i + 1] - t[i]) / double(v - u);
    }
    // The loops stop just before the last index, so the end point is set here.
    out[n - 1] = t[N - 1];
  } else {
    // Downsampling takes the nearest source entry without averaging. From 1024 to 256 entries, k =
    // 1 reads entry 4 and k = 255 reads entry 1023. Equal sizes give a plain copy.
    for (size_t k = 0; k < n; ++k) out[k] = t[size_t(double(k) / double(n - 1) * double(N - 1) + 0.5)];
  }
  return IccProfSuccess;
}

// Takes the length from the record type itself, which lets the same templates serve the normal and
// the 10-bit records.
template <class Trc>
constexpr size_t tableSize() {
  return sizeof(Trc::body.table) / sizeof(double);
}

// Works in two passes: the first checks the type and size of the three tags before an output is
// touched, the second converts them. A failure in the second pass can leave earlier channels
// filled, so a caller that wants all or nothing needs its own temporary, as getDisplayData has.
template <class Trc>
IccProfError getTRC(int32_t handle, Trc* red, Trc* green, Trc* blue) {
  if (!red || !green || !blue) return IccProfErrFailed;
  uint32_t types[3], counts[3];
  for (int c = 0; c < 3; ++c) {
    if (IccProfError e = IccProfGetTagTypeByTagSig(handle, kTrcSigs[c], &types[c])) return e;
    if (types[c] == sig("curv")) {
      if (IccProfError e = IccProfGetCurveNumEntries(handle, kTrcSigs[c], &counts[c])) return e;
    } else if (types[c] == sig("para")) {
      if (IccProfError e = IccProfGetParaNumParams(handle, kTrcSigs[c], &counts[c])) return e;
    } else {
      return IccProfErrFailed;
    }
  }
  Trc* outs[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) {
    Trc& trc = *outs[c];
    if (types[c] == sig("para")) {
      // Zeroed because simple function types set fewer than seven values, while evalParametric
      // reads seven every time.
      double params[7] = {};
      uint16_t fn = 0;
      if (IccProfError e = IccProfGetParaParams(handle, kTrcSigs[c], params, &fn)) return e;
      trc.kind = IccProfExtTRCParametric;
      trc.body.parametric.functionType = fn;
      std::memcpy(trc.body.parametric.params, params, sizeof params);
    } else if (counts[c] < 2) {
      double gamma = 0;
      if (IccProfError e = kGammaReaders[c](handle, &gamma)) return e;
      trc.kind = IccProfExtTRCGamma;
      trc.body.gamma = gamma;
    } else {
      // Resampled into a local so that a refused table leaves the caller's record for this channel
      // as it was.
      double table[tableSize<Trc>()];
      if (IccProfError e = resample(handle, kTrcSigs[c], counts[c], table, tableSize<Trc>())) return e;
      trc.kind = IccProfExtTRCTable;
      std::memcpy(trc.body.table, table, sizeof table);
    }
  }
  return IccProfSuccess;
}

// Evaluates the ICC function types 0 to 4. For types 1 and 2 the switch point -b / a is where a *
// x + b reaches zero; below it the base would be negative and pow would give NaN, so the flat
// value is used instead. This needs a to be non-zero for those types.
double evalParametric(int32_t fn, const double* p, double x) {
  const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
  switch (fn) {
    case 0: return std::pow(x, g);
    case 1: return x >= -b / a ? std::pow(a * x + b, g) : 0;
    case 2: return x >= -b / a ? std::pow(a * x + b, g) + c : c;
    case 3: return x >= d ? std::pow(a * x + b, g) : c * x;
    case 4: return x >= d ? std::pow(a * x + b, g) + e : c * x + f;
    default: return 0;
  }
}

// x must be from 0 to 1, because it is turned into a table index. The nearest entry is taken
// without interpolation: with 256 entries, x = 0.5 gives 127.5 + 0.5 = 128. At x = 0 the result is
// the curve's own black level.
template <class Trc>
double evaluate(const Trc& trc, double x) {
  constexpr size_t n = tableSize<Trc>();
  switch (trc.kind) {
    case IccProfExtTRCGamma: return std::pow(x, trc.body.gamma);
    case IccProfExtTRCTable: return trc.body.table[size_t(x * double(n - 1) + 0.5)];
    case IccProfExtTRCParametric: return evalParametric(trc.body.parametric.functionType, trc.body.parametric.params, x);
    default: return 0;
  }
}

// A parametric curve scaled by 1 - o and raised by o, o the black offset:
// y' = (1 - o) y + o on both segments, so the curve keeps its shape and its
// output at 1.
IccProfError liftParametric(int32_t fn, const double* in, double o, uint32_t& outFn, double* out) {
  const double g = in[0], a = in[1], b = in[2], c = in[3], d = in[4], e = in[5], f = in[6];
  // The type is checked before out is cleared, so a refused call changes nothing.
  if (fn < 0 || fn > 4) return IccProfErrBadValue;
  for (int i = 0; i < 7; ++i) out[i] = 0;
  // Without an offset the curve keeps its function type; the general path would turn type 0 into 2
  // and type 3 into 4.
  if (o == 0) {
    outFn = uint32_t(fn);
    std::memcpy(out, in, 7 * sizeof(double));
    return IccProfSuccess;
  }
  // The ICC forms have no factor in front of the power, so 1 - o is moved inside it as its g-th
  // root. With g = 2 and o = 0.19, k = 0.81 and p = 0.9, and (0.9x)^2 + 0.19 runs from 0.19 to 1.
  // This needs o below 1 and g other than 0.
  const double k = 1 - o, p = std::pow(k, 1 / g);
  out[0] = g;
  // Types 0, 1 and 3 have no constant term, so they move to the type that adds one. The switch
  // points stay put: d is compared with x, which is not changed, and -b / a is the same after both
  // are multiplied by p.
  switch (fn) {
    case 0: outFn = 2, out[1] = p, out[2] = 0, out[3] = o; break;
    case 1: outFn = 2, out[1] = a * p, out[2] = b * p, out[3] = o; break;
    case 2: outFn = 2, out[1] = a * p, out[2] = b * p, out[3] = k * c + o; break;
    case 3: outFn = 4, out[1] = a * p, out[2] = b * p, out[3] = k * c, out[4] = d, out[5] = o, out[6] = o; break;
    case 4:
      outFn = 4, out[1] = a * p, out[2] = b * p, out[3] = k * c, out[4] = d, out[5] = k * e + o, out[6] = k * f + o;
      break;
  }
  return IccProfSuccess;
}

// Writes the channels in order and stops at the first error, so the channels before it keep their
// new curves. The offsets are black levels as a fraction of full output and are applied to tables
// and parametric curves.
template <class Trc>
IccProfError setTRC(int32_t handle, const Trc (&curves)[3], const double (&offsets)[3]) {
  constexpr size_t n = tableSize<Trc>();
  for (int c = 0; c < 3; ++c) {
    const Trc& trc = curves[c];
    const double o = offsets[c];
    IccProfError e = IccProfSuccess;
    switch (trc.kind) {
      case IccProfExtTRCGamma: e = kGammaWriters[c](handle, trc.body.gamma); break;
      case IccProfExtTRCTable: {
        std::vector<double> t(n);
        // Maps 0 to o and leaves 1 at 1: with o = 0.1, an entry of 0.5 becomes 0.55.
        for (size_t k = 0; k < n; ++k) t[k] = (1 - o) * trc.body.table[k] + o;
        e = IccProfSetCurveEntries(handle, kTrcSigs[c], int32_t(n), t.data());
        break;
      }
      case IccProfExtTRCParametric: {
        double params[7];
        uint32_t fn = 0;
        e = liftParametric(trc.body.parametric.functionType, trc.body.parametric.params, o, fn, params);
        // Written only when the lift succeeded, as params is not filled for an unknown function
        // type.
        if (!e) e = IccProfSetParaParams(handle, kTrcSigs[c], fn, params);
        break;
      }
      default: e = IccProfErrBadValue;
    }
    if (e) return e;
  }
  return IccProfSuccess;
}

// Collects the record in a local and copies it out at the end, so a failure leaves the caller's
// data untouched. The curves must be read first, because their values at 0 are the black levels
// IccProfExtGetRGB needs to rebuild the measured primaries.
template <class Data>
IccProfError getDisplayData(int32_t handle, Data* data) {
  if (!data) return IccProfErrFailed;
  Data local;
  // Clears whatever the readers do not set, such as the black level, which the profile is not
  // asked for.
  std::memset(&local, 0, sizeof local);
  if (IccProfError e = getTRC(handle, &local.redCurve, &local.greenCurve, &local.blueCurve)) return e;
  const double r0 = evaluate(local.redCurve, 0), g0 = evaluate(local.greenCurve, 0), b0 = evaluate(local.blueCurve, 0);
  if (IccProfError e = IccProfExtGetRGB(handle, r0, g0, b0, &local.red, &local.green, &local.blue)) return e;
  if (IccProfError e = IccProfExtGetWhite(handle, &local.white, &local.luminance)) return e;
  std::memcpy(data, &local, sizeof local);
  return IccProfSuccess;
}

// Stores white, primaries and curves in that order. The two reflection switches are independent:
// one lets the primaries account for the black level, the other raises the curves by it.
template <class Data>
IccProfError setDisplayData(int32_t handle, const Data& data, IccProfExtBlackLevelReflection primaries,
                            IccProfExtBlackLevelReflection curves) {
  if (!validWhite(data.white)) return IccProfErrBadValue;
  // The black level relative to white, for example 0.5 / 250 = 0.002. Negative values become 0,
  // and so does NaN, because std::max returns its first argument when the comparison is false.
  const double v = std::max(0.0, data.black.Y / data.white.Y);
  if (IccProfError e = IccProfExtSetWhite(handle, &data.white, data.luminance)) return e;
  if (IccProfError e = IccProfExtSetRGB(handle, &data.red, &data.green, &data.blue, &data.white, &data.black, primaries))
    return e;
  const double o = curves ? v : 0.0;
  return setTRC(handle, {data.redCurve, data.greenCurve, data.blueCurve}, {o, o, o});
}

// ---- builder ----

std::string makersCopyright() {
  // The year is the UTC one at the time of the call, so the default text changes from year to
  // year.
  const IccProfDateTime now = currentUtcDateTime();
  char text[96];
  std::snprintf(text, sizeof text, "Copyright (c) %04u Mirelo Inc. All rights reserved.", unsigned(now.year));
  return text;
}

IccProfError setDesc(int32_t handle, int32_t version, const char* description, const char* copyright, bool utf8) {
  // An unknown version is refused before a tag or the header is changed.
  if (version != ICCPROF_EXT_VERSION2 && version != ICCPROF_EXT_VERSION4) return IccProfErrBadValue;
  const std::string cprt = copyright ? copyright : makersCopyright();
  if (version == ICCPROF_EXT_VERSION4) {
    const uint32_t en = IccProfStrToUINT16("en"), us = IccProfStrToUINT16("US");
    const uint32_t ja = IccProfStrToUINT16("ja"), jp = IccProfStrToUINT16("JP");
    if (IccProfError e = IccProfSetVersion(handle, 4.2)) return e;
    // The same description is stored under two language and country pairs, English first; readers
    // that ask for record 0 depend on that order.
    if (IccProfError e = IccProfSetMLUCtag(handle, sig("desc"), en, us, description, utf8)) return e;
    if (IccProfError e = IccProfSetMLUCtag(handle, sig("desc"), ja, jp, description, utf8)) return e;
    return IccProfSetMLUCtag(handle, sig("cprt"), en, us, cprt.c_str(), false);
  }
  // The version 2 path does not look at the utf8 switch.
  if (IccProfError e = IccProfSetVersion(handle, 2.2)) return e;
  if (IccProfError e = IccProfV2SetDESCtag(handle, description)) return e;
  return IccProfV2SetCPRTtag(handle, cprt.c_str());
}

int32_t createDisplayProfile(int32_t version, const char* description, const char* copyright,
                             const IccProfExtDisplayData& data, IccProfExtBlackLevelReflection primaries,
                             IccProfExtBlackLevelReflection curves, bool utf8) {
  int32_t handle = 0;
  if (IccProfCreate(&handle) != IccProfSuccess) return 0;
  // The chain stops at the first step that fails, and the later steps are then not run.
  const bool ok = setDesc(handle, version, description, copyright, utf8) == IccProfSuccess &&
                  IccProfExtSetHeader(handle) == IccProfSuccess &&
                  setDisplayData(handle, data, primaries, curves) == IccProfSuccess &&
                  IccProfSetVCGTTagLiner(handle) == IccProfSuccess;
  // The caller now owns the handle and has to close it.
  if (ok) return handle;
  // A half-built profile is closed here so that it does not leak. The caller sees 0 and not the
  // error code of the step.
  IccProfClose(handle);
  return 0;
}

}  // namespace
}  // namespace iccwrap

using namespace iccwrap;

IccProfError IccProfExtGetWhite(int32_t handle, colour* white, double* luminance) {
  if (!white || !luminance) return IccProfErrFailed;
  double lx, s = 1, lz;
  // Only the Y of the luminance tag is used. s is set back to 1 after a failure, since the call
  // may have written to it.
  const bool hasLumi = IccProfGetXYZtag(handle, kLumi, &lx, &s, &lz) == IccProfSuccess;
  if (!hasLumi) s = 1;
  double w[3];
  if (IccProfError e = IccProfGetXYZtag(handle, kWtpt, &w[0], &w[1], &w[2])) return e;
  Matrix W = Matrix::column(w[0], w[1], w[2]);
  double chad[9];
  // With 'chad' the stored white is an adapted one, and the inverse brings back the display's own.
  // For a D50 tag, a D65 adaptation and 160 in 'lumi', the result is about (152.1, 160, 174.2).
  // Without 'chad' the stored white is taken as it is.
  if (IccProfGetCHADtag(handle, chad) == IccProfSuccess) W = Matrix::of3x3(chad).inverse() * W;
  putXYZ(*white, s * W(0, 0), s * W(1, 0), s * W(2, 0));
  *luminance = hasLumi ? s : 0;
  return IccProfSuccess;
}

IccProfError IccProfExtGetRGB(int32_t handle, double r0, double g0, double b0, colour* red, colour* green,
                              colour* blue) {
  if (!red || !green || !blue) return IccProfErrFailed;
  double c[3][3];
  for (int i = 0; i < 3; ++i) {
    static constexpr uint32_t kSigs[3] = {sig("rXYZ"), sig("gXYZ"), sig("bXYZ")};
    if (IccProfError e = IccProfGetXYZtag(handle, kSigs[i], &c[i][0], &c[i][1], &c[i][2])) return e;
  }
  // The colorants are stored relative to D50; the inverse returns them to the display's own white.
  const Matrix unadapt = profileAdaptation(handle).inverse();
  double lx, s = 1, lz;
  // Without a luminance tag the results stay relative, on the scale where white has Y near 1.
  if (IccProfGetXYZtag(handle, kLumi, &lx, &s, &lz) != IccProfSuccess) s = 1;
  Matrix p[3] = {Matrix(3, 1), Matrix(3, 1), Matrix(3, 1)};
  for (int i = 0; i < 3; ++i) p[i] = unadapt * Matrix::column(c[i][0], c[i][1], c[i][2]);
  // A measured primary is one channel at full drive plus what the other two emit at zero. Red is
  // therefore R + g0 * G + b0 * B. With the three levels at 0 the pure colorants come back.
  // IccProfExtSetRGB removes the same mixture.
  const double weights[3][3] = {{1, g0, b0}, {r0, 1, b0}, {r0, g0, 1}};
  colour* outs[3] = {red, green, blue};
  for (int o = 0; o < 3; ++o) {
    double v[3] = {};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) v[k] += weights[o][i] * p[i](k, 0);
    // putXYZ sets just the coordinates, so the rest of the struct is cleared here.
    std::memset(outs[o], 0, sizeof(colour));
    putXYZ(*outs[o], s * v[0], s * v[1], s * v[2]);
  }
  return IccProfSuccess;
}

IccProfError IccProfExtGetTRC(int32_t handle, IccProfExtTRC* red, IccProfExtTRC* green, IccProfExtTRC* blue) {
  return getTRC(handle, red, green, blue);
}

IccProfError IccProfExtGetTRC10bit(int32_t handle, IccProfExtTRC10bit* red, IccProfExtTRC10bit* green,
                                   IccProfExtTRC10bit* blue) {
  return getTRC(handle, red, green, blue);
}

// ro, go and bo are the black offsets for red, green and blue; each goes to its own channel.
IccProfError IccProfExtSetTRC10bit(int32_t handle, IccProfExtTRC10bit red, IccProfExtTRC10bit green,
                                   IccProfExtTRC10bit blue, double ro, double go, double bo) {
  return setTRC(handle, {red, green, blue}, {ro, go, bo});
}

IccProfError IccProfExtSetDisplayData10bit(int32_t handle, IccProfExtDisplayData10bit data,
                                           IccProfExtBlackLevelReflection primaries,
                                           IccProfExtBlackLevelReflection curves) {
  return setDisplayData(handle, data, primaries, curves);
}

extern "C" {

// Splits the white into two tags: 'wtpt' holds D50 and the real white survives in 'chad', from
// which IccProfExtGetWhite recovers it. Writing one without the other would make that reading
// wrong.
IccProfError IccProfExtSetWhite(int32_t handle, const colour* white, double luminance) {
  if (!white) return IccProfErrFailed;
  if (!validWhite(*white)) return IccProfErrBadValue;
  double chad[9];
  if (IccProfError e = IccProfGetChromaticAdaptationTransformsByBradford(white->X, white->Y, white->Z, chad)) return e;
  if (IccProfError e = IccProfSetCHADmatrix(handle, chad)) return e;
  if (IccProfError e = IccProfSetWTPTtagD50(handle)) return e;
  // Zero, negative and NaN luminance write nothing, and a 'lumi' tag already in the profile stays.
  if (luminance > 0) return IccProfSetLUMItag(handle, 0, luminance, 0);
  return IccProfSuccess;
}

IccProfError IccProfExtSetRGB(int32_t handle, const colour* red, const colour* green, const colour* blue,
                              const colour* white, const colour* black, IccProfExtBlackLevelReflection reflection) {
  if (!red || !green || !blue || !white || !black) return IccProfErrFailed;
  if (!validWhite(*white)) return IccProfErrBadValue;
  // k is the share of full output that a channel still emits at zero drive, taken as equal for the
  // three channels.
  const double k = reflection ? std::max(0.0, black->Y / white->Y) : 0.0;
  const Matrix M = columnsOf(*red, *green, *blue);
  // Finds the gains that make the measured primaries add up to the white. Each of them contains
  // the black light of the other two channels, so their sum is 1 + 2k times the white: with k =
  // 0.01, 1.02 times.
  const Matrix P = M.inverse() * Matrix::column((1 + 2 * k) * white->X, (1 + 2 * k) * white->Y, (1 + 2 * k) * white->Z);
  Matrix S = M;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) S(r, c) *= P(c, 0);
  // T describes the mixture: a measured column is its own pure colorant plus k times each of the
  // others. It can be inverted for k from 0 up to but not including 1.
  Matrix T(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) T(r, c) = r == c ? 1 : k;
  // Takes the black light out again. The rows of T add up to 1 + 2k, so the pure colorants in Q
  // add up to exactly the white.
  const Matrix Q = S * T.inverse();
  IccProfError (*const writers[3])(int32_t, double, double, double) = {IccProfSetRedXYZtag, IccProfSetGreenXYZtag,
                                                                      IccProfSetBlueXYZtag};
  for (int c = 0; c < 3; ++c) {
    double x = 0, y = 0, z = 0;
    // The offset is zero because the black light is already gone. The call also divides by the
    // white's Y, which makes the colorants relative.
    IccProfMeasuredXYZToAdaptedXYZByBradford(Q(0, c), Q(1, c), Q(2, c), 0, 0, 0, white->X, white->Y, white->Z, &x, &y,
                                             &z);
    // Adaptation can push a very saturated primary slightly below zero. The setter refuses a
    // negative Y, and the clamp also covers X and Z, so the three colorants may then add up to a
    // little more than D50.
    if (IccProfError e = writers[c](handle, std::max(0.0, x), std::max(0.0, y), std::max(0.0, z))) return e;
  }
  return IccProfSuccess;
}

// Expresses the black light as amounts of the three primaries. The outputs are optional, and a
// null input leaves them unchanged.
void IccProfExtCalcBlackLevel(const colour* red, const colour* green, const colour* blue, const colour* white,
                              const colour* black, double* redLevel, double* greenLevel, double* blueLevel,
                              double* blackLevel) {
  if (!red || !green || !blue || !white || !black) return;
  Matrix N = columnsOf(*red, *green, *blue).inverse();
  double m = 0;
  // A row sum is the amount of that primary needed for XYZ = (1, 1, 1). Dividing by the largest
  // sum makes that one 1 and keeps the ratios between channels.
  for (int r = 0; r < 3; ++r) m = std::max(m, N(r, 0) + N(r, 1) + N(r, 2));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) N(r, c) /= m;
  // X, Y and Z are all divided by the white's Y, which keeps the chromaticity of the black.
  const Matrix v = N * Matrix::column(black->X / white->Y, black->Y / white->Y, black->Z / white->Y);
  double* outs[3] = {redLevel, greenLevel, blueLevel};
  for (int i = 0; i < 3; ++i)
    if (outs[i]) *outs[i] = v(i, 0) < 0 ? 0 : v(i, 0);  // NaN stays: no level exists
  // Uses Y alone. Unlike the channel levels, an undefined ratio such as 0 / 0 comes out as 0 here.
  if (blackLevel) *blackLevel = std::max(0.0, black->Y / white->Y);
}

IccProfError IccProfExtSetTRC(int32_t handle, IccProfExtTRC red, IccProfExtTRC green, IccProfExtTRC blue, double ro,
                              double go, double bo) {
  return setTRC(handle, {red, green, blue}, {ro, go, bo});
}

IccProfError IccProfExtGetDisplayData(int32_t handle, IccProfExtDisplayData* data) {
  return getDisplayData(handle, data);
}

IccProfError IccProfExtGetDisplayData10bit(int32_t handle, IccProfExtDisplayData10bit* data) {
  return getDisplayData(handle, data);
}

IccProfError IccProfExtSetDisplayData(int32_t handle, IccProfExtDisplayData data,
                                      IccProfExtBlackLevelReflection primaries, IccProfExtBlackLevelReflection curves) {
  return setDisplayData(handle, data, primaries, curves);
}

IccProfError IccProfExtSetHeader(int32_t handle) {
  // The calls run in the order written while the array is filled, before the loop looks at a
  // result. One failing setter therefore does not keep the later ones from running, and the first
  // error is the one returned. The date is the current time, so two runs can give different bytes.
  const IccProfError steps[] = {
      IccProfSetCMMType(handle, sig("MSFT")),
      IccProfSetPlatform(handle, sig("MSFT")),
      IccProfSetProfClass(handle, sig("mntr")),
      IccProfSetColorSpace(handle, sig("RGB ")),
      IccProfSetPCS(handle, sig("XYZ ")),
      IccProfSetCurrentDateTime(handle),
      IccProfSetFlags(handle, 0, 0),
      IccProfSetManufacturer(handle, IccProfStrToSig("Mrlo")),
      IccProfSetModel(handle, 0),
      IccProfSetAttributes(handle, 0, 0, 0, 0),
      IccProfSetRenderingIntent(handle, 0),
      IccProfSetCreator(handle, IccProfStrToSig("Mrlo")),
  };
  for (IccProfError e : steps)
    if (e) return e;
  return IccProfSuccess;
}

IccProfError IccProfExtSetDesc(int32_t handle, int32_t version, const char* description, const char* copyright) {
  return setDesc(handle, version, description, copyright, false);
}

// Differs from IccProfExtSetDesc just in how the version 4 description is read.
IccProfError IccProfExtSetDescUTF8(int32_t handle, int32_t version, const char* description, const char* copyright) {
  return setDesc(handle, version, description, copyright, true);
}

// Returns a handle the caller must close, or 0 when a step failed.
int32_t IccProfExtCreateDisplayProfile(int32_t version, const char* description, const char* copyright,
                                       IccProfExtDisplayData data, IccProfExtBlackLevelReflection primaries,
                                       IccProfExtBlackLevelReflection curves) {
  return createDisplayProfile(version, description, copyright, data, primaries, curves, false);
}

int32_t IccProfExtCreateDisplayProfileUTF8(int32_t version, const char* description, const char* copyright,
                                           IccProfExtDisplayData data, IccProfExtBlackLevelReflection primaries,
                                           IccProfExtBlackLevelReflection curves) {
  return createDisplayProfile(version, description, copyright, data, primaries, curves, true);
}

}  // extern "C"
