/* libmmc stand-in, device information. Same conventions as libmmc.h. */
#ifndef TW_OUTSIDE_LIBMMC_DEVICE_H
#define TW_OUTSIDE_LIBMMC_DEVICE_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
