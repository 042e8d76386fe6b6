// Device status codes of the monitor-communication library and their fixed
// English texts, and the check that turns a failed call into a thrown answer.
// Constant data only; callable from any thread.
#pragma once

#include <cstdint>
#include <string>

// 0 to 4 are success codes; negative values (high bit set) are failures.
using MmError = int32_t;

namespace brioche {

// The text of a code; "Undefined error." for a code without one.
std::string mmerror_string(MmError const& code);

// Throws 500 "MmError" (detail "code" as unsigned 32-bit number, and "reason"
// when not empty) for a negative code other than 0x80000006 ("Unknown."),
// which callers treat as no failure.
void BridgeCheckMmError(MmError const& code, std::string const& reason);

}  // namespace brioche
