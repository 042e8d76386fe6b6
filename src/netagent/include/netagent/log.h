// The agent's one log: the root logger of the logging framework, fed through
// a per-thread stream. Lines start with the component's tag ("<Config> ") and
// name a monitor as "product(serial)".
#pragma once

#include <Poco/LogStream.h>

#include <string>

#include "netagent/export.h"

namespace tw::netagent {

// Builds the channel chain (console and/or rotating file behind a formatter)
// and makes it the root logger's; the level becomes "information". An empty
// path gives a console-only log.
TW_NETAGENT_API void SetupLogger(std::string const& path, bool asynchronous, bool console);
// The calling thread's own stream on the root logger.
TW_NETAGENT_API Poco::LogStream& GetLogStream();
// A level name (any letter case) or 1..8; Poco::InvalidArgumentException
// otherwise, with the level unchanged.
TW_NETAGENT_API void SetLogLevel(std::string const& level);
// Detaches the chain: lines are dropped until the next SetupLogger.
TW_NETAGENT_API void ReleaseLogger();

}  // namespace tw::netagent
