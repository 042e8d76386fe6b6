/* libmmc stand-in, correlation share: what the built-in sensor's correlation
 * needs to know of its monitor, the uniformity (EVN) priority and the panel
 * revision. Same conventions as libmmc.h.
 */
#ifndef TW_OUTSIDE_LIBMMC_CORRELATION_H
#define TW_OUTSIDE_LIBMMC_CORRELATION_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The uniformity priority: 2 the brightness priority, any other value the
 * uniformity priority (32 bits). */
typedef int32_t MmCtrlEVNPriority;

/* Nonzero when the monitor has an EVN priority. */
MMC_API int32_t MmCtrlSupportedEVNPriority(char const* serial, char const* product);
/* 0x80000007 on a monitor without one. */
MMC_API MmError MmCtrlGetEVNPriority(char const* serial, char const* product, MmCtrlEVNPriority* priority);
/* The panel revision itself, no status: 0 for an unknown monitor. */
MMC_API uint16_t MmCtrlGetPanelRevision(char const* serial, char const* product);

#ifdef __cplusplus
}
#endif

#endif
