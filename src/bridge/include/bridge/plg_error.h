// The plug-in framework's result codes as answers: the message of a code and
// the 500 "PlgError" error that a failed code becomes (detail "code",
// "reason", and "statusCode" for HTTP status failures). Pure functions.
#pragma once

#include <cstdint>
#include <string>

namespace brioche {

using Plg_Error = std::int32_t;

std::string plgerror_string(Plg_Error const& code);

// Returns for 0 and positive codes (success and the two update-check
// outcomes); throws BridgeResultError 500 "PlgError" otherwise. An empty
// reason is left out of the answer.
void BridgeCheckPlgError(Plg_Error const& code, std::string const& reason);

}  // namespace brioche
