/* libmmc stand-in, the media-emulation switch: a pair (emulation, on) kept as
 * the setting "mediaEmuEnable" [emulation, on] of the addressed colour mode,
 * else of the monitor. Same conventions as libmmc.h; the support question is
 * MmCtrlSupportedMediaEmu (libmmc_plain.def).
 *
 * - Both calls answer 0x80000007 without MediaEmu support or without the
 *   setting; the getter fills each non-null pointer.
 */
#ifndef TW_OUTSIDE_LIBMMC_MEDIA_EMU_H
#define TW_OUTSIDE_LIBMMC_MEDIA_EMU_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

MMC_API MmError MmCtrlGetMediaEmuEnable(char const* serial, char const* product, int32_t* emulation, int32_t* on);
MMC_API MmError MmCtrlSetMediaEmuEnable(char const* serial, char const* product, int32_t emulation, int32_t on);

#ifdef __cplusplus
}
#endif

#endif
