// The library's log: module "ladle" through the logging library, loaded at
// run time (lines are dropped when it is missing). Only the server writes.
// Callable from any thread.
#pragma once

#include <functional>
#include <string>

namespace ladle {

enum Level { kDebug = 2, kInfo = 3, kWarn = 4, kError = 5 };

void log(int level, std::string const& text);
// printf-style.
void logf(int level, char const* format, ...) __attribute__((format(printf, 2, 3)));
// True when a line written now would go anywhere.
bool logging();

// Tests capture the lines instead; set before any thread logs, null to end.
void setLogSinkForTests(std::function<void(int, std::string const&)> sink);

}  // namespace ladle
