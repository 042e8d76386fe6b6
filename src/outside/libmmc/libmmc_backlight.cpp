// libmmc stand-in, backlight state, times and booster.
#include "libmmc_backlight.h"
#include "mmc_entry.h"
