// The flat libpigment interface over pigment/colour.hpp: argument checks and
// record handling only; the science is in colour.cpp.
#include "pigment/pigment.h"

#include <cmath>
#include <new>
#include <span>

#include "pigment/colour.hpp"

// Each entry point here turns a C call into one call on the pigment functions: it checks the
// pointers, copies the members it needs out of the records, computes, and writes the results back.
// An empty optional or a false from below becomes COLOUR_E_INVALIDARG. Results are computed before
// the outputs are written, which is what lets an output record also be an input. The one object
// that outlives a call is this matrix: makeMatrix allocates it, Colour_GetMatrixValue and convert
// read it, and Colour_ReleaseMatrix deletes it. It holds its nine numbers by value, so one delete
// frees it whole.
struct ColourMatrix {
  pigment::Matrix3 m;
};

namespace {

using pigment::Chromaticity;
using pigment::Lab;
using pigment::XYZ;

XYZ xyzOf(colour const& c) { return {c.X, c.Y, c.Z}; }
Lab labOf(colour const& c) { return {c.L, c.a, c.b}; }
Chromaticity xyOf(colour const& c) { return {c.x, c.y}; }

// C and h are derived from a and b here, not copied from a record, so the five members agree: a =
// 3, b = 4 stores C = 5 and h of about 53.13.
void setLab(colour& out, Lab const& lab) {
  out.L = lab.L;
  out.a = lab.a;
  out.b = lab.b;
  out.C = pigment::chroma(lab);
  out.h = pigment::hueDegrees(lab);
}

// The L*a*b* of both colours against the white, for the difference formulas.
bool labPair(colour const* reference, colour const* sample, colour const* white, Lab& r, Lab& s) {
  // The three records are null-checked here, so the difference functions test only their own
  // outputs and factors first.
  if (!reference || !sample || !white) return false;
  auto const lr = pigment::toLab(xyzOf(*reference), xyzOf(*white));
  auto const ls = pigment::toLab(xyzOf(*sample), xyzOf(*white));
  if (!lr || !ls) return false;
  r = *lr;
  s = *ls;
  return true;
}

// The factors divide terms of the CIE94 sum: zero would divide by zero and infinity would silently
// drop a term. NaN fails as well.
bool validFactor(double k) { return std::isfinite(k) && k > 0; }

// The handle is nulled before the other checks, so a failed call leaves null behind. A live matrix
// already in *matrix is not freed; the caller must release it first.
int32_t makeMatrix(ColourMatrix** matrix, int32_t kind, Chromaticity const& r, Chromaticity const& g,
                   Chromaticity const& b, Chromaticity const& w) {
  if (!matrix) return COLOUR_E_INVALIDARG;
  *matrix = nullptr;
  if (kind != COLOUR_MATRIX_RGB_TO_XYZ && kind != COLOUR_MATRIX_XYZ_TO_RGB) return COLOUR_E_INVALIDARG;
  auto m = pigment::rgbToXyzMatrix(r, g, b, w);
  // The inverse kind starts from the forward matrix. Either step may come back empty, and the
  // single test below catches both.
  if (m && kind == COLOUR_MATRIX_XYZ_TO_RGB) m = pigment::inverse(*m);
  if (!m) return COLOUR_E_INVALIDARG;
  *matrix = new (std::nothrow) ColourMatrix{*m};
  // The non-throwing new gives null when memory runs out, which is the one case reported as
  // COLOUR_E_FAIL.
  return *matrix ? COLOUR_OK : COLOUR_E_FAIL;
}

// The matrix does not record its kind, so the caller must know which direction it converts. r, g
// and b arrive by value, so X, Y and Z may point at the variables they came from.
int32_t convert(double* X, double* Y, double* Z, ColourMatrix const* matrix, double r, double g, double b) {
  if (!X || !Y || !Z || !matrix) return COLOUR_E_INVALIDARG;
  auto const v = pigment::apply(matrix->m, r, g, b);
  *X = v[0];
  *Y = v[1];
  *Z = v[2];
  return COLOUR_OK;
}

// Does not check x and y: callers must pass valid pointers.
int32_t tmp2xy(double* x, double* y, double kelvin) {
  auto const c = pigment::whiteOfTemperature(kelvin);
  if (!c) return COLOUR_E_INVALIDARG;
  *x = c->x;
  *y = c->y;
  return COLOUR_OK;
}

// Null is accepted because the gamut function allows a null white.
void setXy(colour* c, Chromaticity const& xy) {
  if (!c) return;
  c->x = xy.x;
  c->y = xy.y;
}

}  // namespace

// Only one function of a given name can have C linkage, so the by-reference overloads of the
// header remain C++ inlines outside its extern "C" block.
#define PIGMENT_EXPORT extern "C" __attribute__((visibility("default")))

// --- XYZ and xyY ---

PIGMENT_EXPORT int32_t Colour_XYZ2xy(colour* out, colour const* in) {
  if (!out || !in) return COLOUR_E_INVALIDARG;
  // This copy must come before the writes, since out may be in.
  XYZ const v = xyzOf(*in);
  auto const c = pigment::toChromaticity(v);
  out->X = v.X;
  out->Y = v.Y;
  out->Z = v.Z;
  // Unlike the other conversions, a failure still writes: X, Y, Z are copied and x, y become 0, so
  // no stale chromaticity stays beside new tristimulus values.
  out->x = c ? c->x : 0;
  out->y = c ? c->y : 0;
  return c ? COLOUR_OK : COLOUR_E_INVALIDARG;
}

PIGMENT_EXPORT int32_t Colour_XYZ2Yxy_UsingOneStruct(colour* c) { return Colour_XYZ2xy(c, c); }

PIGMENT_EXPORT int32_t Colour_Yxy2XZ(colour* out, colour const* in) {
  if (!out || !in) return COLOUR_E_INVALIDARG;
  // Held in locals because out may be in. The caller's own Y, x and y are stored back, so they
  // come out bit for bit.
  double const Y = in->Y, x = in->x, y = in->y;
  auto const v = pigment::fromChromaticity({x, y}, Y);
  if (!v) return COLOUR_E_INVALIDARG;
  out->X = v->X;
  out->Y = Y;
  out->Z = v->Z;
  out->x = x;
  out->y = y;
  return COLOUR_OK;
}

PIGMENT_EXPORT int32_t Colour_Yxy2XYZ_UsingOneStruct(colour* c) { return Colour_Yxy2XZ(c, c); }

PIGMENT_EXPORT int32_t COLOUR_Yxy2XZ(double* X, double* Z, double Y, double x, double y) {
  if (!X || !Z) return COLOUR_E_INVALIDARG;
  auto const v = pigment::fromChromaticity({x, y}, Y);
  if (!v) return COLOUR_E_INVALIDARG;
  *X = v->X;
  *Z = v->Z;
  return COLOUR_OK;
}

// --- CIELAB ---

PIGMENT_EXPORT int32_t Colour_XYZ2Lab(colour* out, colour const* in, colour const* white) {
  if (!out || !in || !white) return COLOUR_E_INVALIDARG;
  auto const lab = pigment::toLab(xyzOf(*in), xyzOf(*white));
  if (!lab) return COLOUR_E_INVALIDARG;
  // The white may also be the output, because lab is complete before this write.
  setLab(*out, *lab);
  return COLOUR_OK;
}

PIGMENT_EXPORT int32_t Colour_Lab2XYZ(colour* out, colour const* in, colour const* white) {
  if (!out || !in || !white) return COLOUR_E_INVALIDARG;
  // in's C and h are ignored; setLab derives them again from a and b.
  Lab const lab = labOf(*in);
  auto const v = pigment::fromLab(lab, xyzOf(*white));
  if (!v) return COLOUR_E_INVALIDARG;
  out->X = v->X;
  out->Y = v->Y;
  out->Z = v->Z;
  setLab(*out, lab);
  return COLOUR_OK;
}

// --- Colour differences ---

PIGMENT_EXPORT int32_t Colour_cieDeltaE(double* dE, double* dL, double* dC, double* dH, colour const* reference,
                                        colour const* sample, colour const* white) {
  Lab r, s;
  // labPair runs last and fills r and s; any failure returns before they are used. Only dE is
  // required.
  if (!dE || !labPair(reference, sample, white, r, s)) return COLOUR_E_INVALIDARG;
  auto const d = pigment::deltaE76(r, s);
  *dE = d.dE;
  if (dL) *dL = d.dL;
  if (dC) *dC = d.dC;
  if (dH) *dH = d.dH;
  return COLOUR_OK;
}

PIGMENT_EXPORT int32_t Colour_cieDeltaE94(double* dE, colour const* reference, colour const* sample,
                                          colour const* white, double kL, double kC, double kH) {
  Lab r, s;
  // K1 and K2 are not parameters here, so deltaE94 uses its defaults, 0.045 and 0.015, whatever
  // kL, kC and kH are.
  if (!dE || !validFactor(kL) || !validFactor(kC) || !validFactor(kH) || !labPair(reference, sample, white, r, s))
    return COLOUR_E_INVALIDARG;
  *dE = pigment::deltaE94(r, s, kL, kC, kH);
  return COLOUR_OK;
}

PIGMENT_EXPORT int32_t Colour_cieDeltaE2000(double* dE, colour const* reference, colour const* sample,
                                            colour const* white) {
  Lab r, s;
  if (!dE || !labPair(reference, sample, white, r, s)) return COLOUR_E_INVALIDARG;
  *dE = pigment::deltaE2000(r, s);
  return COLOUR_OK;
}

// --- Colour temperature ---

PIGMENT_EXPORT int32_t Colour_tmp2xy(colour* out, colour const* in) {
  if (!out || !in) return COLOUR_E_INVALIDARG;
  double x = 0, y = 0;
  // Converting into locals keeps out unchanged on failure. Every uint32_t is exact as a double, so
  // T = 0 or a huge T simply falls out of range.
  int32_t const r = tmp2xy(&x, &y, double(in->T));
  if (r == COLOUR_OK) setXy(out, {x, y});
  return r;
}

PIGMENT_EXPORT int32_t COLOUR_tmp2xy(double* x, double* y, double kelvin) {
  if (!x || !y) return COLOUR_E_INVALIDARG;
  return tmp2xy(x, y, kelvin);
}

PIGMENT_EXPORT int32_t Colour_xy2tmp(colour* out, colour const* in) {
  if (!out || !in) return COLOUR_E_INVALIDARG;
  auto const cct = pigment::correlatedColourTemperature(xyOf(*in));
  if (!cct) return COLOUR_E_INVALIDARG;
  // Rounds to the nearest kelvin, 6503.6 to 6504. The accepted range ends at 100000, so the cast
  // cannot overflow. Duv is dropped.
  out->T = static_cast<uint32_t>(std::lround(cct->kelvin));
  return COLOUR_OK;
}

// --- Matrices ---

PIGMENT_EXPORT int32_t Colour_GetMatrix(ColourMatrix** matrix, int32_t kind, colour const* red,
                                        colour const* green, colour const* blue, colour const* white) {
  // The records are dereferenced below, so a null one must stop here, and the handle is nulled
  // because makeMatrix is not reached.
  if (!red || !green || !blue || !white) {
    if (matrix) *matrix = nullptr;
    return COLOUR_E_INVALIDARG;
  }
  return makeMatrix(matrix, kind, xyOf(*red), xyOf(*green), xyOf(*blue), xyOf(*white));
}

PIGMENT_EXPORT int32_t COLOUR_Get_hMatrix(ColourMatrix** matrix, int32_t kind, double redX, double redY,
                                          double greenX, double greenY, double blueX, double blueY,
                                          double whiteX, double whiteY) {
  return makeMatrix(matrix, kind, {redX, redY}, {greenX, greenY}, {blueX, blueY}, {whiteX, whiteY});
}

PIGMENT_EXPORT int32_t Colour_GetMatrixValue(double* value, ColourMatrix const* matrix, int32_t row,
                                             int32_t column) {
  // std::array indexing is unchecked, so this test alone keeps the read inside the 3 x 3 matrix.
  if (!value || !matrix || row < 0 || row > 2 || column < 0 || column > 2) return COLOUR_E_INVALIDARG;
  *value = matrix->m[row][column];
  return COLOUR_OK;
}

PIGMENT_EXPORT int32_t Colour_ConvUsingMatrix(double* X, double* Y, double* Z, ColourMatrix const* matrix,
                                              double r, double g, double b) {
  return convert(X, Y, Z, matrix, r, g, b);
}

PIGMENT_EXPORT int32_t COLOUR_ConvUsingMatrix(double* X, double* Y, double* Z, ColourMatrix const* matrix,
                                              double r, double g, double b) {
  return convert(X, Y, Z, matrix, r, g, b);
}

PIGMENT_EXPORT int32_t Colour_ReleaseMatrix(ColourMatrix** matrix) {
  if (!matrix) return COLOUR_E_INVALIDARG;
  // Deleting null does nothing. Only the handle passed in is nulled; any other copy of the pointer
  // dangles and must not be used.
  delete *matrix;
  *matrix = nullptr;
  return COLOUR_OK;
}

// --- Tone curves ---

PIGMENT_EXPORT int32_t Colour_getPQCurve(double* values, uint32_t count, double peak) {
  if (!values) return COLOUR_E_INVALIDARG;
  // The span takes count on trust: the caller's array must hold that many doubles. A count below 2
  // is refused by the curve function.
  return pigment::pqCurve(std::span<double>(values, count), peak) ? COLOUR_OK : COLOUR_E_INVALIDARG;
}

PIGMENT_EXPORT int32_t Colour_getLSTARLut(double* values, uint32_t count, double whiteY, double blackY) {
  if (!values) return COLOUR_E_INVALIDARG;
  return pigment::lstarCurve(std::span<double>(values, count), whiteY, blackY) ? COLOUR_OK : COLOUR_E_INVALIDARG;
}

PIGMENT_EXPORT int32_t Colour_getLSTARLutValue(double* values, double whiteY, double blackY) {
  // The null check is left to the callee; the array must have room for 256 doubles.
  return Colour_getLSTARLut(values, 256, whiteY, blackY);
}

PIGMENT_EXPORT int32_t Colour_getStandardLut(double* values, uint32_t count, int32_t code) {
  if (!values) return COLOUR_E_INVALIDARG;
  return pigment::standardCurve(std::span<double>(values, count), code) ? COLOUR_OK : COLOUR_E_INVALIDARG;
}

// --- Standard whites and gamuts ---

PIGMENT_EXPORT int32_t Colour_getStandardWhitePointValue(colour* white, int32_t code) {
  if (!white) return COLOUR_E_INVALIDARG;
  auto const w = pigment::standardWhite(code);
  if (!w) return COLOUR_E_INVALIDARG;
  setXy(white, *w);
  return COLOUR_OK;
}

PIGMENT_EXPORT int32_t Colour_getStandardRGBWgamutValue(colour* red, colour* green, colour* blue, colour* white,
                                                        int32_t code) {
  // white is deliberately absent from this test, since setXy skips a null record.
  if (!red || !green || !blue) return COLOUR_E_INVALIDARG;
  // The lookup precedes all writes, so a code without a gamut leaves all four records unchanged.
  auto const g = pigment::standardGamut(code);
  if (!g) return COLOUR_E_INVALIDARG;
  setXy(red, g->red);
  setXy(green, g->green);
  setXy(blue, g->blue);
  setXy(white, g->white);
  return COLOUR_OK;
}
