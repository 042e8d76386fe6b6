/* libmmc stand-in, the calls of the apply and check flows that the other
 * shares do not have: three support questions, the multi-set system
 * chromaticity write and the built-in sensor flags. Same conventions as
 * libmmc.h.
 *
 * - MmCtrlSupportedSelfCalResultSettingV5, MmCtrlSupportedSelfCalLStar and
 *   MmCtrlSupportedStandardModeSelfCorrectionTargetFactory answer the
 *   world's "supports" entries SelfCalResultSettingV5, SelfCalLStar and
 *   StandardModeSelfCorrectionTargetFactory (0 when absent).
 * - MmCtrlSetSystemChromaticityAll replaces the setting
 *   "systemChromaticityAll" (x, y of red, green, blue and white per set, the
 *   form MmCtrlGetSystemChromaticityAll reads) with `count` sets. It needs
 *   MmCtrlSupportedSystemChromaticity (0x80000007), a record array
 *   (0x80000002), a count of 1 to 64 (0x80000001) and every x and y within
 *   0..1 (0x80000001, nothing written).
 * - MmCtrlHasSensor fills a flag word telling which built-in sensor the
 *   monitor has: the setting "builtinSensorFlags" when the monitor has one,
 *   else 0x02 for a monitor with a built-in sensor and 0 for one without.
 */
#ifndef TW_OUTSIDE_LIBMMC_FLOWS_H
#define TW_OUTSIDE_LIBMMC_FLOWS_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MMC_MAX_SYSTEM_CHROMATICITY_SETS 64u

MMC_API int32_t MmCtrlSupportedSelfCalResultSettingV5(char const* serial, char const* product);
MMC_API int32_t MmCtrlSupportedSelfCalLStar(char const* serial, char const* product);
MMC_API int32_t MmCtrlSupportedStandardModeSelfCorrectionTargetFactory(char const* serial, char const* product);

MMC_API MmError MmCtrlSetSystemChromaticityAll(char const* serial, char const* product,
                                               MmCtrlPrimaryColours const* records, uint32_t count);

MMC_API MmError MmCtrlHasSensor(char const* serial, char const* product, uint32_t* flags);

#ifdef __cplusplus
}
#endif

#endif
