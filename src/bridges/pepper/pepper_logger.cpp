/*
 * Ties PepperLogger to the library name "pepper" through a bridge macro.
 */
#include "pepper_logger.h"

BRIOCHE_BRIDGE_LIBRARY(brioche::PepperLogger, "pepper")
