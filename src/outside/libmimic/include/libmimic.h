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
 * - flags: 0 is the only value; others are refused.
 */
#ifndef TW_OUTSIDE_LIBMIMIC_H
#define TW_OUTSIDE_LIBMIMIC_H

#include <stdint.h>

#define LIBMIMIC_OK 0
#define LIBMIMIC_E_FAIL ((int32_t)0x80000000)
#define LIBMIMIC_E_INVALIDARG ((int32_t)0x80000001)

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
 * curves of each channel's ramp (Y relative to its full patch, black taken
 * out when blackOffset is non-zero, linear between grid points).
 * reserved must be 0. */
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData(int32_t profile, int32_t flags,
                                                                    int32_t const* grid, double const* results,
                                                                    int32_t count, int32_t blackOffset,
                                                                    int32_t reserved);

#ifdef __cplusplus
}
#endif

#endif
