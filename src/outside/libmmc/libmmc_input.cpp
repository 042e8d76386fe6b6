// libmmc stand-in, inputs, signal selection and signal information.
#include "libmmc_input.h"
#include "mmc_entry.h"
