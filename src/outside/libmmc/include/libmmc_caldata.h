/* libmmc stand-in, calibration-data share: the slots of calibration data a
 * monitor stores in itself. Same conventions as libmmc.h.
 *
 * A monitor has slots when its world setting "calibrationDataSlots" holds
 * [slot size in bytes, slot count] (per monitor); without it both calls
 * answer 0x80000007. A slot written is kept as the monitor's stored record
 * "calibrationData.<index>", so it survives like every stored record (the
 * state file); the control interface reads and writes it raw with
 * tws_get_record / tws_set_record. A slot never written holds erased bytes
 * (0xFF); a kept record of another length than the slot size is read cut or
 * filled with 0xFF to the slot size.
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
/* Overwrites the first `size` bytes of slot `index` (the rest keeps what it
 * held): 0x80000001 for null data or more bytes than the slot holds,
 * 0x8000000A past the last slot. */
MMC_API MmError MmCtrlFSSetCalDataData(char const* serial, char const* product, uint32_t index,
                                       uint8_t const* data, uint32_t size);
/* The first `size` bytes of slot `index` into `buffer`: 0x80000002 for a null
 * buffer, 0x80000001 for more bytes than the slot holds, 0x8000000A past the
 * last slot. */
MMC_API MmError MmCtrlFSGetCalDataData(char const* serial, char const* product, uint32_t index, uint8_t* buffer,
                                       uint32_t size);
/* `size` bytes of slot `index` from byte `offset` on; the same answers, and
 * 0x80000001 for a range that ends past the slot. */
MMC_API MmError MmCtrlFSGetCalDataDataWithOffset(char const* serial, char const* product, uint32_t index,
                                                 uint8_t* buffer, uint32_t size, uint32_t offset);

#ifdef __cplusplus
}
#endif

#endif
