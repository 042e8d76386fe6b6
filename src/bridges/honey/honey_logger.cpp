/*
 * Ties HoneyLogger to this bridge library under the text honey.
 */
#include "honey_logger.h"

BRIOCHE_BRIDGE_LIBRARY(brioche::HoneyLogger, "honey")
