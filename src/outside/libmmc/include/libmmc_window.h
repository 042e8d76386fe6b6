/* libmmc stand-in, window layout and operation. Same conventions as libmmc.h. */
#ifndef TW_OUTSIDE_LIBMMC_WINDOW_H
#define TW_OUTSIDE_LIBMMC_WINDOW_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
