/* libmmc stand-in, media-emulation share: a colour mode's own emulation
 * selection, read without addressing that mode. Same conventions as
 * libmmc.h.
 *
 * The selection is the setting "mediaEmuSelection" (two values: the first
 * and the second emulation slot, -1 for none), the mode's own when the mode
 * has one, else the monitor's; a mode index outside the monitor's modes is
 * 0x8000000A, a monitor without the setting 0x80000007.
 */
#ifndef TW_OUTSIDE_LIBMMC_MEDIA_EMULATION_H
#define TW_OUTSIDE_LIBMMC_MEDIA_EMULATION_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

MMC_API MmError MmCtrlGetMediaEmuSelectionAtMode(char const* serial, char const* product, int32_t mode,
                                                 int32_t* first, int32_t* second);

#ifdef __cplusplus
}
#endif

#endif
