/* libmmc stand-in, colour-mode share: the per-mode ("AtMode") reads of a
 * colour mode other than the addressed one, the 32-bit colour-matrix reads,
 * the native LUT depth, the calibration Claritone value of monitors with a
 * single calibration mode, and the skip table of modes per input signal.
 * Same conventions as libmmc.h.
 *
 * Where the monitor keeps what these functions answer:
 * - AtMode reads take a mode index (0x8000000A outside the monitor's modes)
 *   and read that mode's setting ("flavor", "brightness", "contrast",
 *   "colorMatrix", "frontLUT", "sixColorsHue2", "sixColorsSaturation2",
 *   "sixColorsLightness"), else the monitor's own one.
 * - The 32-bit matrix reads use the one matrix store of MmCtrlGetColorMatrix.
 * - The native LUT depth is "nativeLUTBitDepth", else the depth of the stored
 *   front LUT's size when the panel has it, else the panel's largest depth.
 * - The current calibration Claritone value is "currentCalibrationClaritone".
 * - The skip table is "modeSkipAll": one row per input signal of one flag per
 *   colour mode (a Claritone monitor: one per Claritone value), 0 shown;
 *   "signal" is the current signal's row. The signal count is the table's
 *   row count; the supported input-port count is "supportedInputPortCount",
 *   else the row count. Writing the table also writes the current signal's
 *   row into the per-mode flags ("modeSkip", "claritoneSkip") the monitor
 *   shows.
 */
#ifndef TW_OUTSIDE_LIBMMC_COLOUR_MODE_H
#define TW_OUTSIDE_LIBMMC_COLOUR_MODE_H

#include <stdint.h>

#include "libmmc.h"
#include "libmmc_calibration.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Largest skip table the monitor takes: rows (inputs) and columns (modes). */
#define MMC_SKIP_TABLE_MAX_ROWS 64u
#define MMC_SKIP_TABLE_MAX_COLUMNS 256u

MMC_API int32_t MmCtrlSupportedSyncSignalEnable(char const* serial, char const* product);
MMC_API int32_t MmCtrlSupportedModeSkipAll(char const* serial, char const* product);

MMC_API MmError MmCtrlGetFlavorAtMode(char const* serial, char const* product, int32_t mode, int32_t* flavor);
MMC_API MmError MmCtrlGetBrightnessForStepAtMode(char const* serial, char const* product, int32_t mode,
                                                 uint32_t* brightness);
MMC_API MmError MmCtrlGetContrastForStepAtMode(char const* serial, char const* product, int32_t mode,
                                               uint32_t* contrast);
MMC_API MmError MmCtrlGetColorMatrix32(char const* serial, char const* product, uint32_t index, double* matrix);
MMC_API MmError MmCtrlGetColorMatrix32AtMode(char const* serial, char const* product, int32_t mode, uint32_t index,
                                             double* matrix);
MMC_API MmError MmCtrlGet6ColorsAllHueAtMode(char const* serial, char const* product, int32_t mode,
                                             MMC_6COLORS_VALUE* values);
MMC_API MmError MmCtrlGet6ColorsAllSaturationAtMode(char const* serial, char const* product, int32_t mode,
                                                    MMC_6COLORS_VALUE* values);
MMC_API MmError MmCtrlGet6ColorsAllLightnessAtMode(char const* serial, char const* product, int32_t mode,
                                                   MMC_6COLORS_VALUE* values);

MMC_API MmError MmCtrlGetNativeLUTBitDepth(char const* serial, char const* product, MmCtrlBitDepth* depth);
/* As MmCtrlGetFrontLUT, for the given colour mode. */
MMC_API MmError MmCtrlGetFrontLUTAtMode(char const* serial, char const* product, int32_t mode, MmCtrlBitDepth depth,
                                        double* red, double* green, double* blue, uint32_t count);

MMC_API MmError MmCtrlGetCurrentCalibrationClaritone(char const* serial, char const* product, int32_t* value);

MMC_API uint32_t MmCtrlGetSignalCount(char const* serial, char const* product);
MMC_API MmError MmCtrlGetSignal(char const* serial, char const* product, uint32_t* signal);
MMC_API uint32_t MmCtrlGetSupportedInputPortCount(char const* serial, char const* product);
/* rows: rowCount pointers to columnCount flags each; both counts must be the
 * table's (0x80000003 otherwise). */
MMC_API MmError MmCtrlGetModeSkipAll(char const* serial, char const* product, int32_t* const* rows,
                                     uint32_t rowCount, uint32_t columnCount);
/* Replaces the table: 1..MMC_SKIP_TABLE_MAX_ROWS rows of one flag (0 or 1)
 * per colour mode; 0x80000001 for another shape or flag. */
MMC_API MmError MmCtrlSetModeSkipAll(char const* serial, char const* product, int32_t const* const* rows,
                                     uint32_t rowCount, uint32_t columnCount);

#ifdef __cplusplus
}
#endif

#endif
