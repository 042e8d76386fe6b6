/* libmmc stand-in, power, power saving and presence sensing. Same conventions as libmmc.h. */
#ifndef TW_OUTSIDE_LIBMMC_POWER_H
#define TW_OUTSIDE_LIBMMC_POWER_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
