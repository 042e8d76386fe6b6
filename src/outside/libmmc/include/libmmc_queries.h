/* libmmc stand-in, queries share: the XYZ format, the D65 (CRT) colour, the media-emulation
 * LUTs, the table of system chromaticities and the sync-signal V2 settings.
 * Same conventions as libmmc.h. Stand-in choices (the real library's forms
 * are not known here):
 *   - XYZ format: setting "xyzFormat" [value], offered when the monitor
 *     lists "XYZFormat" among its supports.
 *   - D65 (CRT) colour: setting "d65CrtColor" [X, Y, Z, x, y].
 *   - Media emulation: "mediaEmu1dLut" holds 3 x 1022 doubles (red, green,
 *     blue); "mediaEmu3dLutGridCount" [n]; "mediaEmu3dLut" n x n x n x 6
 *     byte values (an absent table reads as an identity grid of 16-bit
 *     little-endian red, green, blue per point).
 *   - System chromaticities: "systemChromaticityAll" holds 8 values (x, y of
 *     red, green, blue, white) per table entry.
 *   - Sync-signal V2: "syncSignalV2" holds (kind, mode index) pairs; a
 *     monitor without it reports a count of 0. MmCtrlSupportedSyncSignalV2
 *     (libmmc_plain.def) answers whether the monitor lists "SyncSignalV2".
 *   - Front-LUT precision: setting "frontLutPrecision" [bits]; a monitor
 *     without it answers 0x80000007 (callers then take 16 bits).
 *   - Black level reads: the "blackLevel" setting that MmCtrlSetBlackLevel
 *     writes (channels 0..2, or 3 for a single value) and its
 *     "blackLevelRange" [max, min].
 *   - ASIC matrix: the colour matrix in effect, the "colorMatrixInUse" slot
 *     of "colorMatrix" (else the middle one); identity without one.
 *   - On-screen HDR luminance values: "candelaOSDRangeHDR" (cd/m2, ascending),
 *     offered when the monitor lists "CandelaOSDRangeHDR".
 *   - Custom contrast ratio: setting "customContrastRatio" [code 0..16],
 *     offered when the monitor lists "CustomContrastRatio".
 */
#ifndef TW_OUTSIDE_LIBMMC_QUERIES_H
#define TW_OUTSIDE_LIBMMC_QUERIES_H

#include <stdint.h>

#include "libmmc.h"
#include "libmmc_caldata.h"  /* the calibration-data record size and count */

#ifdef __cplusplus
extern "C" {
#endif

/* One sync-signal V2 setting (8 bytes): kind of incoming signal, colour mode. */
typedef struct SyncSignalV2Setting {
  int32_t kind;
  int32_t mode;
} SyncSignalV2Setting;

#define MMC_MEDIA_EMU_1DLUT_SIZE 1022

MMC_API int32_t MmCtrlSupportedXYZFormat(char const* serial, char const* product);
MMC_API MmError MmCtrlGetXYZFormat(char const* serial, char const* product, int32_t* format);
MMC_API MmError MmCtrlGetD65CRTColor(char const* serial, char const* product, colour* colour);
/* Each buffer holds MMC_MEDIA_EMU_1DLUT_SIZE doubles. */
MMC_API MmError MmCtrlGetMediaEmu1DLUT(char const* serial, char const* product, double* red, double* green,
                                       double* blue);
/* The count itself: 0 without a 3D LUT. */
MMC_API uint16_t MmCtrlGetMediaEmu3DLUTGridCount(char const* serial, char const* product);
/* count x count x count x 6 bytes; a count other than the grid count is
 * 0x80000001. */
MMC_API MmError MmCtrlGetMediaEmu3DLUTDirect(char const* serial, char const* product, uint8_t* bytes,
                                             uint16_t count);
MMC_API uint32_t MmCtrlGetSystemChromaticityAllCount(char const* serial, char const* product);
/* count must be the table's count; only x and y are filled. */
MMC_API MmError MmCtrlGetSystemChromaticityAll(char const* serial, char const* product,
                                               MmCtrlPrimaryColours* records, uint32_t count);
/* A null buffer writes the count only; with a buffer *count must be the
 * monitor's count. */
MMC_API MmError MmCtrlGetSyncSignalV2Settings(char const* serial, char const* product,
                                              SyncSignalV2Setting* settings, uint32_t* count);
/* The kinds must be the monitor's, in its order; only the modes change. */
MMC_API MmError MmCtrlSetSyncSignalV2Settings(char const* serial, char const* product,
                                              SyncSignalV2Setting const* settings, uint32_t count);

MMC_API MmError MmCtrlGetBlackLevel(char const* serial, char const* product, int32_t* value, int32_t channel);
MMC_API MmError MmCtrlGetRangeBlackLevel(char const* serial, char const* product, int32_t channel, int32_t* maximum,
                                         int32_t* minimum);
/* Nine doubles, row by row. */
MMC_API MmError MmCtrlGetAsicMatrix32(char const* serial, char const* product, double* matrix);
MMC_API int32_t MmCtrlSupportedCandelaOSDRangeHDR(char const* serial, char const* product);
/* The count itself: 0 without the list. */
MMC_API uint32_t MmCtrlGetCandelaOSDRangeHDRCount(char const* serial, char const* product);
/* count must be the list's count. */
MMC_API MmError MmCtrlGetCandelaOSDRangeHDR(char const* serial, char const* product, double* values, uint32_t count);
MMC_API int32_t MmCtrlSupportedCustomContrastRatio(char const* serial, char const* product);
MMC_API MmError MmCtrlGetCustomContrastRatio(char const* serial, char const* product, int32_t* code);
/* Codes 0 (off) to 16; others are 0x8000000A. */
MMC_API MmError MmCtrlSetCustomContrastRatio(char const* serial, char const* product, int32_t code);
/* Bits per front-LUT value (16, 24 or 32). */
MMC_API MmError MmCtrlGetFrontLUTPrecision(char const* serial, char const* product, int32_t* precision);

#ifdef __cplusplus
}
#endif

#endif
