// libmmc stand-in, colour patches, factory data and maintenance.
#include "libmmc_maintenance.h"
#include "mmc_entry.h"
