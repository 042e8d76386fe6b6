/* libmmc stand-in, backlight state, times and booster. Same conventions as libmmc.h. */
#ifndef TW_OUTSIDE_LIBMMC_BACKLIGHT_H
#define TW_OUTSIDE_LIBMMC_BACKLIGHT_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
