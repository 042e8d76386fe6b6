/* Stand-in of the outside colour-science library (libpigment_x64.so): CIE XYZ
 * and xyY, CIELAB, colour differences, colour temperature, RGB-to-XYZ matrices,
 * tone curves and standard whites and gamuts, over the shared colour record.
 * Stateless and safe from any thread; the science lives in pigment/colour.hpp.
 *
 * Conventions of every function below:
 * - Results are int32_t device status codes: COLOUR_OK (0) on success,
 *   COLOUR_E_INVALIDARG (0x80000001) for a null pointer, a value out of range or
 *   a quantity that does not exist (the chromaticity of zero light, the matrix of
 *   collinear primaries), COLOUR_E_FAIL (0x80000000) for anything else. Nothing
 *   is thrown across the interface. On failure outputs are left as they were,
 *   except where a function says otherwise.
 * - Records pass by pointer: the first pointer(s) are outputs, inputs are const.
 *   An output may be the same record as an input. A function writes only the
 *   members it names; the rest of an output record keeps its values.
 *   From C++, record inputs may also be passed as references (overloads at the
 *   end), for callers that hand over copies by value.
 * - Units: X, Y, Z in whatever unit the caller uses (cd/m2, or relative with
 *   the white at Y = 100); the functions are scale-free except where a
 *   luminance in cd/m2 is named (the PQ curve). A reference white is given as
 *   X, Y, Z of the same unit, all positive. x, y are CIE 1931; T is the
 *   correlated colour temperature in kelvin; L, a, b are CIE 1976 L*a*b*, C the
 *   chroma C*ab and h the hue angle h_ab in degrees (0 .. 360).
 * - Matrices are opaque handles made by Colour_GetMatrix or COLOUR_Get_hMatrix
 *   and owned by the caller, who gives each back once with Colour_ReleaseMatrix
 *   (which nulls the caller's handle, so a second release does nothing). An RGB
 *   to XYZ matrix is normalised so that R = G = B = 1 is the white at Y = 1;
 *   a caller that needs absolute luminance scales by its white's Y.
 * - Tone curves: the caller supplies an array of count doubles (256 for the
 *   ...LutValue form); value i is the curve at signal i / (count - 1), in 0 .. 1.
 *   count must be at least 2.
 * - Standard codes: 0 Adobe RGB, 1 sRGB, 2 EBU, 3 REC709, 4 REC1886,
 *   5 REC2020, 6 SMPTE-C, 7 DCI (white, gamut and tone curve), 8 D50 and
 *   9 D65 (white only), 10 PQ and 11 HLG (tone curve only).
 */
#ifndef TW_OUTSIDE_PIGMENT_H
#define TW_OUTSIDE_PIGMENT_H

#include <stdint.h>

#ifndef TW_COLOUR_RECORD_DEFINED
#define TW_COLOUR_RECORD_DEFINED
/* The shared colour record: 144 bytes, offsets fixed by the outside libraries. */
struct colour {
  double cyan, magenta, yellow, black; /* process colours */
  double R, G, B;
  double X, Y, Z; /* CIE XYZ */
  double x, y;    /* chromaticity */
  uint32_t T;     /* correlated colour temperature */
  uint32_t reserved;
  double L, a, b; /* CIELAB */
  double C, h;    /* chroma and hue angle */
};
#ifdef __cplusplus
static_assert(sizeof(colour) == 144, "colour record layout is fixed by the outside libraries");
#else
_Static_assert(sizeof(struct colour) == 144, "colour record layout is fixed by the outside libraries");
#endif
#endif
#ifndef __cplusplus
typedef struct colour colour;
#endif

#define COLOUR_OK 0
#define COLOUR_E_FAIL ((int32_t)0x80000000)
#define COLOUR_E_INVALIDARG ((int32_t)0x80000001)

/* Matrix kinds. */
#define COLOUR_MATRIX_RGB_TO_XYZ 0
#define COLOUR_MATRIX_XYZ_TO_RGB 1

#ifdef __cplusplus
extern "C" {
#endif

#define PIGMENT_API __attribute__((visibility("default")))

typedef struct ColourMatrix ColourMatrix;

/* --- XYZ and xyY --- */
/* out gets in's X, Y, Z and their x, y. Zero light (X + Y + Z = 0) has no
 * chromaticity: x = y = 0 are stored and COLOUR_E_INVALIDARG is returned. */
PIGMENT_API int32_t Colour_XYZ2xy(colour* out, colour const* in);
/* The same in place: x, y of the record from its X, Y, Z. */
PIGMENT_API int32_t Colour_XYZ2Yxy_UsingOneStruct(colour* c);
/* X, Y, Z of the record from its x, y and Y in place (X = x Y / y,
 * Z = (1 - x - y) Y / y). Y = 0 gives X = Z = 0; y = 0 with Y != 0 fails. */
PIGMENT_API int32_t Colour_Yxy2XYZ_UsingOneStruct(colour* c);
/* out gets in's Y, x, y and the X, Z computed from them, as above. */
PIGMENT_API int32_t Colour_Yxy2XZ(colour* out, colour const* in);
PIGMENT_API int32_t COLOUR_Yxy2XZ(double* X, double* Z, double Y, double x, double y);

/* --- CIELAB (CIE 15:2004) --- */
/* out's L, a, b, C, h from in's X, Y, Z against the white's X, Y, Z. */
PIGMENT_API int32_t Colour_XYZ2Lab(colour* out, colour const* in, colour const* white);
/* The inverse: out's X, Y, Z from in's L, a, b; out also gets in's L, a, b
 * with their C, h. */
PIGMENT_API int32_t Colour_Lab2XYZ(colour* out, colour const* in, colour const* white);

/* --- Colour differences: both colours' L*a*b* are computed from their X, Y, Z
 * against the white; differences are sample minus reference. --- */
/* CIE 1976 dE*ab with its lightness, chroma and (signed) hue parts; the three
 * part pointers may be null. */
PIGMENT_API int32_t Colour_cieDeltaE(double* dE, double* dL, double* dC, double* dH, colour const* reference,
                                     colour const* sample, colour const* white);
/* CIE94 with graphic-arts weights K1 0.045, K2 0.015 on the reference's chroma;
 * kL, kC, kH are the parametric factors (1 for reference conditions), > 0. */
PIGMENT_API int32_t Colour_cieDeltaE94(double* dE, colour const* reference, colour const* sample,
                                       colour const* white, double kL, double kC, double kH);
/* CIEDE2000 with kL = kC = kH = 1. */
PIGMENT_API int32_t Colour_cieDeltaE2000(double* dE, colour const* reference, colour const* sample,
                                         colour const* white);

/* --- Colour temperature --- */
/* out's x, y for in's T: the CIE daylight locus from 4000 K to 25000 K, the
 * Planckian locus from 1000 K up to 4000 K; other T fail. */
PIGMENT_API int32_t Colour_tmp2xy(colour* out, colour const* in);
PIGMENT_API int32_t COLOUR_tmp2xy(double* x, double* y, double kelvin);
/* out's T: the correlated colour temperature of in's x, y, rounded to a kelvin;
 * fails outside 1000 K .. 100000 K or farther than Duv 0.05 from the
 * Planckian locus, where no CCT is defined. */
PIGMENT_API int32_t Colour_xy2tmp(colour* out, colour const* in);

/* --- Matrices --- */
/* *matrix = a new matrix of the four chromaticities (the records' x, y; the
 * white's Y does not enter); *matrix = null on failure. kind is one of
 * COLOUR_MATRIX_*. */
PIGMENT_API int32_t Colour_GetMatrix(ColourMatrix** matrix, int32_t kind, colour const* red, colour const* green,
                                     colour const* blue, colour const* white);
PIGMENT_API int32_t COLOUR_Get_hMatrix(ColourMatrix** matrix, int32_t kind, double redX, double redY,
                                       double greenX, double greenY, double blueX, double blueY, double whiteX,
                                       double whiteY);
/* Element at row 0..2 (X, Y, Z for RGB to XYZ), column 0..2 (R, G, B). */
PIGMENT_API int32_t Colour_GetMatrixValue(double* value, ColourMatrix const* matrix, int32_t row, int32_t column);
/* (X, Y, Z) = matrix x (r, g, b); the same for the inverse kind. */
PIGMENT_API int32_t Colour_ConvUsingMatrix(double* X, double* Y, double* Z, ColourMatrix const* matrix, double r,
                                           double g, double b);
PIGMENT_API int32_t COLOUR_ConvUsingMatrix(double* X, double* Y, double* Z, ColourMatrix const* matrix, double r,
                                           double g, double b);
/* Frees *matrix and sets it to null; a null *matrix is COLOUR_OK. */
PIGMENT_API int32_t Colour_ReleaseMatrix(ColourMatrix** matrix);

/* --- Tone curves --- */
/* SMPTE ST 2084 luminance of each signal relative to peak (cd/m2), at most 1. */
PIGMENT_API int32_t Colour_getPQCurve(double* values, uint32_t count, double peak);
/* CIE L* curve from the black's luminance (0) to the white's (1): L* runs
 * evenly between them; needs 0 <= black < white. */
PIGMENT_API int32_t Colour_getLSTARLut(double* values, uint32_t count, double whiteY, double blackY);
PIGMENT_API int32_t Colour_getLSTARLutValue(double* values, double whiteY, double blackY); /* 256 values */
/* Tone curve of a standard code (0 .. 7, 10, 11). */
PIGMENT_API int32_t Colour_getStandardLut(double* values, uint32_t count, int32_t code);

/* --- Standard whites and gamuts: x, y written, other members kept; the
 * gamut's white may be null --- */
PIGMENT_API int32_t Colour_getStandardWhitePointValue(colour* white, int32_t code);
PIGMENT_API int32_t Colour_getStandardRGBWgamutValue(colour* red, colour* green, colour* blue, colour* white,
                                                     int32_t code);

#ifdef __cplusplus
}

/* Record inputs by reference, for C++ callers passing copies. */
inline int32_t Colour_XYZ2xy(colour* out, colour const& in) { return Colour_XYZ2xy(out, &in); }
inline int32_t Colour_Yxy2XZ(colour* out, colour const& in) { return Colour_Yxy2XZ(out, &in); }
inline int32_t Colour_XYZ2Lab(colour* out, colour const& in, colour const& white) {
  return Colour_XYZ2Lab(out, &in, &white);
}
inline int32_t Colour_Lab2XYZ(colour* out, colour const& in, colour const& white) {
  return Colour_Lab2XYZ(out, &in, &white);
}
inline int32_t Colour_cieDeltaE(double* dE, double* dL, double* dC, double* dH, colour const& reference,
                                colour const& sample, colour const& white) {
  return Colour_cieDeltaE(dE, dL, dC, dH, &reference, &sample, &white);
}
inline int32_t Colour_cieDeltaE94(double* dE, colour const& reference, colour const& sample, colour const& white,
                                  double kL, double kC, double kH) {
  return Colour_cieDeltaE94(dE, &reference, &sample, &white, kL, kC, kH);
}
inline int32_t Colour_cieDeltaE2000(double* dE, colour const& reference, colour const& sample,
                                    colour const& white) {
  return Colour_cieDeltaE2000(dE, &reference, &sample, &white);
}
inline int32_t Colour_tmp2xy(colour* out, colour const& in) { return Colour_tmp2xy(out, &in); }
inline int32_t Colour_xy2tmp(colour* out, colour const& in) { return Colour_xy2tmp(out, &in); }
inline int32_t Colour_GetMatrix(ColourMatrix** matrix, int32_t kind, colour const& red, colour const& green,
                                colour const& blue, colour const& white) {
  return Colour_GetMatrix(matrix, kind, &red, &green, &blue, &white);
}
#endif

#endif
