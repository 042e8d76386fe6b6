// MCLogger: the library's one process-wide logger, made on first use. Without
// the logging library nothing is logged and the calibration runs the same.
#pragma once

#include "inkprint/logger.h"

class MCLogger : public inkprint::Logger {
 public:
  MCLogger() : inkprint::Logger("libpanelcal2") {}
  static MCLogger& get() {
    static MCLogger logger;
    return logger;
  }
};

#define MCLOG_TRACE(...) MCLogger::get().logf(INKPRINT_LEVEL_TRACE, __VA_ARGS__)
#define MCLOG_DEBUG(...) MCLogger::get().logf(INKPRINT_LEVEL_DEBUG, __VA_ARGS__)
#define MCLOG_INFO(...) MCLogger::get().logf(INKPRINT_LEVEL_INFO, __VA_ARGS__)
#define MCLOG_ERROR(...) MCLogger::get().logf(INKPRINT_LEVEL_ERROR, __VA_ARGS__)
