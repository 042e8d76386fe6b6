/* The colour-setting share of libmmc: what the core plug-in's colour
 * settings and colour modes call beyond the plain rows. Conventions are those
 * of libmmc.h (serial first, product second; a negative MmError is a
 * failure; out-pointers are written only on success).
 *
 * - MmCtrlEnumSupportedFlavor: the flavour at position `position` of the
 *   flavours colour mode `mode` can take, from that mode's setting
 *   "supportedFlavors"; without the setting, 1 and 2, and 5 where the monitor
 *   has SyncSignalEnable. TWS_E_NO_MORE_DATA past the end,
 *   TWS_E_OUT_OF_RANGE for a mode the monitor lacks, TWS_E_UNSUPPORTED
 *   without the mode interface.
 * - MmCtrlSetXYZFormat: writes the setting "xyzFormat" that
 *   MmCtrlGetXYZFormat reads; TWS_E_UNSUPPORTED without XYZFormat.
 */
#ifndef TW_OUTSIDE_LIBMMC_CORE_H
#define TW_OUTSIDE_LIBMMC_CORE_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

MMC_API MmError MmCtrlEnumSupportedFlavor(char const* serial, char const* product, uint32_t mode,
                                          uint32_t position, uint32_t* flavor);
MMC_API MmError MmCtrlSetXYZFormat(char const* serial, char const* product, int32_t format);

#ifdef __cplusplus
}
#endif

#endif
