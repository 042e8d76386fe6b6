// libmmc stand-in, power, power saving and presence sensing.
#include "libmmc_power.h"
#include "mmc_entry.h"
