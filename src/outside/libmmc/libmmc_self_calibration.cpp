// libmmc stand-in, self-calibration records, schedules and clock.
#include "libmmc_self_calibration.h"
#include "mmc_entry.h"
