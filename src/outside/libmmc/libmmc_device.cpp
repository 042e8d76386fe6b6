// libmmc stand-in, device information.
#include "libmmc_device.h"
#include "mmc_entry.h"
