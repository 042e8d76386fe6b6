/*
 * Binds the LeavenLogger class to the library name "leaven".
 */
#include "leaven_logger.h"

BRIOCHE_BRIDGE_LIBRARY(brioche::LeavenLogger, "leaven")
