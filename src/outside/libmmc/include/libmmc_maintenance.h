/* libmmc stand-in, colour patches, factory data and maintenance. Same conventions as libmmc.h. */
#ifndef TW_OUTSIDE_LIBMMC_MAINTENANCE_H
#define TW_OUTSIDE_LIBMMC_MAINTENANCE_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
