// libmmc stand-in, window layout and operation.
#include "libmmc_window.h"
#include "mmc_entry.h"
