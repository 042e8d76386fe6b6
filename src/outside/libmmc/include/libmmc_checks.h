/* libmmc stand-in, the checks of an apply: how many media emulations the
 * monitor offers and the capability rows the mode checks ask for. Same
 * conventions as libmmc.h.
 *
 * LUT comparison (MmCtrlIsEqualLUT, libmmc_calibration.h): depth names the
 * grid the tolerance counts in, 2^depth - 1 steps over 0..1; 0 means the
 * 16-bit grid, and 16 is named as such by the emulation checks. tolerance is
 * a number of those steps (0: the values must be equal). A value of 32768
 * marks an entry outside 0..1 (the callers replace everything above 1 by
 * it); it matches only another 32768.
 */
#ifndef TW_OUTSIDE_LIBMMC_CHECKS_H
#define TW_OUTSIDE_LIBMMC_CHECKS_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The number of media emulations the monitor can select (the world's
 * "mediaEmuCount"); 0 without that setting. */
MMC_API int32_t MmCtrlGetMediaEmuCount(char const* serial, char const* product);

/* Gains of the standard mode follow the monitor's own self-correction. */
MMC_API int32_t MmCtrlSupportedStandardModeSelfCorrectionGain(char const* serial, char const* product);

#ifdef __cplusplus
}
#endif

#endif
