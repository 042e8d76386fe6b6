/* Stand-in of the maker's emulation library, emulation share: the colour
 * management modules it offers, the emulation data that makes a world
 * monitor show colours as an emulated profile or a film LUT would, and the
 * monitor's emulation slots that take it. Same conventions as libmimic.h
 * (codes, call book, injected results); besides:
 *
 * - CMMs: one of its own, over Little CMS 2: string identifier "lcms2",
 *   name "Little CMS 2", CMM number 1. Handles are opaque 64-bit values.
 * - Grid: the 3D-LUT points per axis of a world monitor, its setting
 *   "emulationGridCount" [n] (2..65), 17 when the monitor has none; 0 for a
 *   monitor the world lacks.
 * - EmulationData: the 3 x 3 matrix (row-major, applied to RGB 0..1), the
 *   red, green and blue 1D LUTs (256 entries, 0..1) and gridCount^3 points
 *   of three unsigned 16-bit values (red, green, blue, 0..65535), red
 *   slowest and blue fastest; grid value i of an axis is i / (n - 1). The
 *   caller sets gridCount and allocates (and frees) the points. The create
 *   functions need gridCount 2..65 and points; they leave gridCount alone.
 * - Results: LIBMIMIC_E_INVALIDARG for an unknown monitor, a null pointer,
 *   an intent outside 0..3, a CMM number other than 0 (the default CMM) or
 *   1, a non-zero flag, a grid outside 2..65, a file that is not an RGB
 *   profile or a LUT file of a kind named below, or a malformed LUT file;
 *   LIBMIMIC_E_FAIL when a file cannot be read or Little CMS 2 makes no
 *   transform between the two profiles. On failure the record's LUTs and
 *   points may hold part of the result.
 * - Profile emulation: each grid point as the emulated RGB profile's colour,
 *   converted into the monitor's profile at the intent (the 3D LUT carries
 *   the whole emulation; matrix and 1D LUTs identity).
 * - RGB-preserving variant: the channels are kept apart. The 3D LUT is the
 *   identity grid, each 1D LUT the channel's share of the emulated grey
 *   ramp in the monitor's RGB, and the matrix's columns the emulated full
 *   red, green and blue in the monitor's RGB, each row scaled to add up to
 *   1 so that white stays white.
 * - Film emulation: a 3D-LUT file by its extension (case-insensitive):
 *   ".cube" (LUT_3D_SIZE, optional TITLE, DOMAIN_MIN, DOMAIN_MAX; values
 *   red fastest) or ".3dl" (a first row of the input mesh, then one row of
 *   three integers per point, blue fastest; the output depth is the
 *   smallest of 10, 12 or 16 bits that holds the largest value). The table
 *   is resampled to the monitor's grid trilinearly; matrix and 1D LUTs
 *   identity.
 * - Slots: a monitor has "mediaEmuCount" emulation slots (8 without the
 *   setting). LIBMIMIC_ApplyEmulationDataToEmuLUT keeps a slot's data as
 *   the monitor's stored record "emulationData.<index>": the first
 *   LIBMIMIC_EMULATION_HEAD_SIZE bytes of the record (matrix, LUTs, grid
 *   count, the address zeroed), then the points (gridCount^3 x 6 bytes).
 *   An index outside the slots is LIBMIMIC_E_OUTOFRANGE; a grid count of 1
 *   or above 65, or a grid without points, LIBMIMIC_E_INVALIDARG. A grid
 *   count of 0 writes a record without points.
 */
#ifndef TW_OUTSIDE_LIBMIMIC_EMULATION_H
#define TW_OUTSIDE_LIBMIMIC_EMULATION_H

#include <stddef.h>
#include <stdint.h>

#include "libmimic.h"

#define LIBMIMIC_E_OUTOFRANGE ((int32_t)0x8000000A)

#define LIBMIMIC_CMM_NUMBER 1
#define LIBMIMIC_MAX_GRID 65
#define LIBMIMIC_DEFAULT_GRID 17
#define LIBMIMIC_DEFAULT_SLOTS 8

#ifdef __cplusplus
extern "C" {
#endif

typedef struct EmulationData {
  double matrix[9];
  double red[256];
  double green[256];
  double blue[256];
  uint16_t gridCount;
  uint16_t* points;
} EmulationData;

#define LIBMIMIC_EMULATION_HEAD_SIZE offsetof(EmulationData, points)

typedef uint64_t LIBMIMIC_CMMHandle;

LIBMIMIC_API int32_t LIBMIMIC_CMMGetCMMCount(void);
/* Fills min(count, CMM count) handles; a null array with a count above 0 is
 * LIBMIMIC_E_INVALIDARG. */
LIBMIMIC_API int32_t LIBMIMIC_CMMGetCMMInfos(LIBMIMIC_CMMHandle* handles, int32_t count);
/* The texts live as long as the library; "" for an unknown handle. */
LIBMIMIC_API char const* LIBMIMIC_CMMGetCMMStringID(LIBMIMIC_CMMHandle handle);
LIBMIMIC_API char const* LIBMIMIC_CMMGetCMMName(LIBMIMIC_CMMHandle handle);
/* The CMM number that the create functions take; 0 for an unknown handle. */
LIBMIMIC_API int32_t LIBMIMIC_CMMGetCMMIDForMIMIC(LIBMIMIC_CMMHandle handle);

LIBMIMIC_API uint16_t LIBMIMIC_GetNum3DLUTPoints(char const* serial, char const* product);

LIBMIMIC_API int32_t LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT(char const* serial, char const* product,
                                                                  char const* monitorProfile,
                                                                  char const* emulatedProfile, int32_t intent,
                                                                  int32_t cmm, int32_t flags, EmulationData* data);
LIBMIMIC_API int32_t LIBMIMIC_DevEmu_CreateEmulationDataForEmuLUT(char const* serial, char const* product,
                                                                 char const* monitorProfile,
                                                                 char const* emulatedProfile, int32_t intent,
                                                                 int32_t cmm, int32_t flags, EmulationData* data);
LIBMIMIC_API int32_t LIBMIMIC_FilmEmu_CreateEmulationDataForEmuLUTFrom3DLUTFile(char const* serial,
                                                                               char const* product,
                                                                               char const* lutFile, int32_t flags,
                                                                               EmulationData* data);
LIBMIMIC_API int32_t LIBMIMIC_ApplyEmulationDataToEmuLUT(char const* serial, char const* product, int32_t index,
                                                        EmulationData const* data);

#ifdef __cplusplus
}
#endif

#endif
