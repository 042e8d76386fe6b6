// The plug-in framework's result codes as answers: the message table and the
// 500 "PlgError" error (detail "code", "reason", and "statusCode" for HTTP
// status failures) that a failed code becomes. Pure functions.
#pragma once

#include <cstdint>
#include <string>

namespace brioche {

using Plg_Error = std::int32_t;

std::string plgerror_string(Plg_Error const& code);

// Returns for 0 and positive codes; throws BridgeResultError 500 "PlgError"
// otherwise. An empty reason is left out.
void BridgeCheckPlgError(Plg_Error const& code, std::string const& reason);

}  // namespace brioche
