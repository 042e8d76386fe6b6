/* libmmc stand-in, calibration-data share: the slots of calibration data a
 * monitor stores in itself. Same conventions as libmmc.h.
 *
 * A monitor has slots when its world setting "calibrationDataSlots" holds
 * [slot size in bytes, slot count] (per monitor); without it both calls
 * answer 0x80000007. A slot written is kept as the monitor's stored record
 * "calibrationData.<index>", so it survives like every stored record.
 */
#ifndef TW_OUTSIDE_LIBMMC_CALDATA_H
#define TW_OUTSIDE_LIBMMC_CALDATA_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* size: bytes of one slot; count: number of slots. */
MMC_API MmError MmCtrlFSGetCalDataSize(char const* serial, char const* product, uint32_t* size, uint32_t* count);
/* Overwrites slot `index` with `size` bytes, which must be the slot size:
 * 0x80000001 for null data or another size, 0x8000000A past the last slot. */
MMC_API MmError MmCtrlFSSetCalDataData(char const* serial, char const* product, uint32_t index,
                                       uint8_t const* data, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif
