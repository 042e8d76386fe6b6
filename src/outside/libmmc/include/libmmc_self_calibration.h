/* libmmc stand-in, self-calibration records, schedules and clock. Same conventions as libmmc.h. */
#ifndef TW_OUTSIDE_LIBMMC_SELF_CALIBRATION_H
#define TW_OUTSIDE_LIBMMC_SELF_CALIBRATION_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
