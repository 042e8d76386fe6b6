/* libmmc stand-in, calibration-data share: reading a slot back. Same
 * conventions as libmmc.h and libmmc_caldata.h. */
#ifndef TW_OUTSIDE_LIBMMC_CALDATA_READ_H
#define TW_OUTSIDE_LIBMMC_CALDATA_READ_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Copies the first `size` bytes of slot `index` into `data`; a slot never
 * written reads as erased (bytes 0xFF). 0x80000001 for null data or a size
 * above the slot size, 0x8000000A past the last slot, 0x80000007 for a
 * monitor without slots. */
MMC_API MmError MmCtrlFSGetCalDataData(char const* serial, char const* product, uint32_t index, uint8_t* data,
                                       uint32_t size);

#ifdef __cplusplus
}
#endif

#endif
