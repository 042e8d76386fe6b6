/* Stand-in of the maker's emulation library (libmimic_x64.so): the device
 * emulation share (LIBMIMIC_DevEmu_*) that turns the colours of a regular
 * RGB patch grid into the tags of a display profile. No devices: pure
 * computation over the profile handles of IccWrap. Each call is booked in
 * the world's call book (twsim.h) with its grid sides in place of the grid
 * pointers, and answers a result injected for it without doing anything.
 *
 * Conventions of every function below:
 * - Results are int32_t: LIBMIMIC_OK (0) on success, LIBMIMIC_E_INVALIDARG
 *   (0x80000001) for a null pointer, a grid outside 2..255 per channel, a
 *   count that is not the grid's, or grids that do not agree, and
 *   LIBMIMIC_E_FAIL (0x80000000) when IccWrap refuses a write. Nothing is
 *   thrown; on failure the profile may hold some of the new tags.
 * - A grid is three int32_t point counts (red, green, blue). Patches run
 *   with red slowest and blue fastest; patch value i of a channel with n
 *   points is i * 255 / (n - 1). A patch list holds three doubles (R, G, B,
 *   0..255) per patch.
 * - Patch results hold five doubles per patch: X, Y, Z in absolute units
 *   (the white patch's Y is the white luminance), then x, y. The white is the
 *   result of the last patch (255, 255, 255).
 * - flags of the patch-list functions: the patch list type, 0 the grid's
 *   cube; LIBMIMIC_LIST_MATRIX_GRAY and LIBMIMIC_LIST_MATRIX_RGB the matrix
 *   sets, which take no grid (see below). Other functions take 0 only.
 */
#ifndef TW_OUTSIDE_LIBMIMIC_H
#define TW_OUTSIDE_LIBMIMIC_H

#include <stdint.h>

#define LIBMIMIC_OK 0
#define LIBMIMIC_E_FAIL ((int32_t)0x80000000)
#define LIBMIMIC_E_INVALIDARG ((int32_t)0x80000001)

#define LIBMIMIC_LIST_LUT 0
#define LIBMIMIC_LIST_MATRIX_GRAY 4
#define LIBMIMIC_LIST_MATRIX_RGB 5

#ifdef __cplusplus
extern "C" {
#endif

#define LIBMIMIC_API __attribute__((visibility("default")))

/* *count = the number of patches of the grid. */
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_GetNumPatch(int32_t const* grid, int32_t flags, int32_t* count);
/* Fills count patches (count must be the grid's). */
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_GetPatchList(int32_t const* grid, int32_t flags, double* patches,
                                                  int32_t count);
/* Replaces 'A2B0' (RGB to PCS XYZ, lut16, CLUT of lutGrid points, which must
 * equal the patch grid) with the results relative to the white and adapted
 * to D50 by Bradford. resultGrid names the layout of the results and must
 * equal patchGrid too. */
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_AppendLUTBaseTag(int32_t profile, int32_t const* patchGrid,
                                                      int32_t const* lutGrid, int32_t flags,
                                                      int32_t const* resultGrid, double const* results,
                                                      int32_t count);
/* Replaces 'rXYZ', 'gXYZ', 'bXYZ' with the full red, green and blue patches
 * less black (adapted as above) and 'rTRC', 'gTRC', 'bTRC' with 256-entry
 * curves of each channel's ramp (Y relative to its top, linear between
 * points). flags is the patch list type of the results: 0 the grid's cube
 * (the grid's ramps), LIBMIMIC_LIST_MATRIX_GRAY (grid null; one grey curve
 * for all channels) or LIBMIMIC_LIST_MATRIX_RGB (grid null; each channel's
 * ramp); the white is the cube's last patch or the matrix set's second.
 * toneResults, when not null, are the 154 results of the tone set, whose
 * ramps then make the curves; toneCount must be 0 without them. */
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData(int32_t profile, int32_t flags,
                                                                    int32_t const* grid, double const* results,
                                                                    int32_t count, double const* toneResults,
                                                                    int32_t toneCount);
/* 'A2B0' as LIBMIMIC_DevEmu_AppendLUTBaseTag (lutGrid null: the patch grid),
 * then 'B2A0' (PCS XYZ to RGB, lut16) of b2aGrid points, one count for all
 * three channels (2..255), made by inverting the A2B0 mapping:
 * - matrix: PCS XYZ to the shares of the full red, green and blue (each less
 *   black) of the cube; identity when those do not span the PCS;
 * - input tables (4096 entries): a channel's share to its drive along its
 *   own ramp of the cube (black to full, held rising), clamped to 0..1;
 * - CLUT: for grid point u (drives 0..1), the PCS colour the matrix and
 *   tables take to u, and the RGB that A2B0 maps to that colour, found by
 *   Newton steps from u on the CLUT interpolated tetrahedrally (continued
 *   linearly past the cube's faces), then clamped to 0..1;
 * - output tables: identity.
 * A colour outside the measured gamut so clips channel by channel.
 * toneResults as above. */
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_AppendLUTBaseTagUseToneData(int32_t profile, int32_t const* patchGrid,
                                                                 int32_t const* b2aGrid, int32_t const* lutGrid,
                                                                 int32_t const* resultGrid, double const* results,
                                                                 int32_t count, double const* toneResults,
                                                                 int32_t toneCount);

/* Measurement patch sets (devemu_sets.cpp), all values 0..255:
 * - ahead set, 8 patches: black, greys 64, 128, 192, white, red, green, blue;
 * - matrix grey set (type 4), 12 patches: black, white, red, green, blue,
 *   greys 32, 64, 96, 128, 160, 192, 224;
 * - matrix RGB set (type 5), 26 patches: black, white, then for red, green
 *   and blue in turn the channel alone at 32, 64, ..., 256 - 1 (eight levels,
 *   the last 255);
 * - tone set, 154 patches: black, then for red, green and blue in turn the
 *   channel alone at 5, 10, ..., 255 (51 levels).
 * Counts must be the set's own; otherwise LIBMIMIC_E_INVALIDARG. */
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_GetNumAheadMeasurePatch(int32_t* count);
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_GetAheadMeasurePatchList(double* patches, int32_t count);
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_GetNumToneMeasurePatch(int32_t* count);
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_GetToneMeasurePatchList(double* patches, int32_t count);
/* The patch list type that suits a display, from the results of the ahead
 * set: LIBMIMIC_LIST_LUT when red + green + blue less twice black misses the
 * white by more than 3 % in X, Y or Z (the channels do not add up);
 * otherwise LIBMIMIC_LIST_MATRIX_GRAY when the greys keep the white's
 * chromaticity within 0.005 in x and y, else LIBMIMIC_LIST_MATRIX_RGB. */
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_GetPatchListType(double const* results, int32_t count, int32_t* type);
/* Per channel of the tone set's results: 0 when its Y (black first) never
 * falls by more than 0.5 % of its top step to step, 1 when it does (a jump),
 * 3 when the channel's top is not above black (not determined). */
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_CheckToneCurveType(double const* results, int32_t count, int32_t* red,
                                                        int32_t* green, int32_t* blue);
/* Per channel: 1 when the last five steps of its ramp rise by less than a
 * fifth of what an even ramp would (the highlights clip), 0 when not, 2 when
 * not determined (as above). The second value of each channel is set to the
 * top Y over the channel's even-ramp expectation, or left alone. */
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_CheckHighlightType(double const* results, int32_t count, int32_t* redType,
                                                        double* redValue, int32_t* greenType, double* greenValue,
                                                        int32_t* blueType, double* blueValue);

#ifdef __cplusplus
}
#endif

#endif
