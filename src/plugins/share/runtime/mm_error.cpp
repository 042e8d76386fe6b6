#include "runtime/mm_error.h"

#include "bridge/bridge_result.h"
#include "bridge/mmerror.h"

namespace tw7 {

// The plug-ins' table is the bridges' but for these codes: four texts the
// bridges have are undefined here, and one code has a text only here.
std::string getMmErrorMessage(int32_t code) {
    switch (static_cast<uint32_t>(code)) {
        case 0x8000001E:
        case 0x8000001F:
        case 0x80010009:
        case 0x8001000A: return "Undefined error.";
        case 0x80000020: return "Measure low luminance error.";
        default: return brioche::mmerror_string(code);
    }
}

void checkMmErrorAs(int32_t code, std::string const& errorName, std::string const& operation) {
    if (code >= 0) return;
    BridgeError error(errorName, getMmErrorMessage(code));
    error.value["code"] = static_cast<int64_t>(static_cast<uint32_t>(code));
    if (!operation.empty()) error.value["reason"] = operation;
    throw BridgeResultError(BridgeStatusInternalError, error);
}

void checkMmError(int32_t code, std::string const& operation) { checkMmErrorAs(code, "MonitorMmError", operation); }

}  // namespace tw7
