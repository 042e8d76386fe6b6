#include "runtime/mm_error.h"

#include <algorithm>
#include <array>

#include "bridge/bridge_result.h"

namespace tw7 {
namespace {

struct CodeText {
    uint32_t code;
    char const* text;
};

// Sorted by code for binary search. 0x8000001E and 0x8000001F have no text of
// their own here (the bridges' table differs).
constexpr std::array<CodeText, 44> kTexts = {{
    {0x00000000, "OK."},
    {0x00000001, "Exists more data."},
    {0x00000002, "Running."},
    {0x00000003, "Unconfirmed."},
    {0x00000004, "OK but data is not corrected."},
    {0x80000000, "Failed."},
    {0x80000001, "Invalid argument."},
    {0x80000002, "Invalid buffer."},
    {0x80000003, "Invalid buffer size."},
    {0x80000004, "Already registered."},
    {0x80000005, "Not registered."},
    {0x80000006, "Unknown."},
    {0x80000007, "Unsupported."},
    {0x80000008, "Stall."},
    {0x80000009, "Unimplemented."},
    {0x8000000A, "Out of range."},
    {0x8000000B, "No more data."},
    {0x8000000C, "Canceled."},
    {0x8000000D, "Out of domain."},
    {0x8000000E, "Long proc lock is wait."},
    {0x8000000F, "Short proc lock is wait."},
    {0x80000010, "Dll is not found."},
    {0x80000011, "Over limit."},
    {0x80000012, "Already used."},
    {0x80000013, "Timed out."},
    {0x80000014, "Disabled."},
    {0x80000015, "Invalid precondition."},
    {0x80000016, "Unresolved."},
    {0x80000017, "Retry count exceeded."},
    {0x80000018, "Already created."},
    {0x80000019, "Cannot create file."},
    {0x8000001A, "Invalid data."},
    {0x8000001B, "Invalid data size."},
    {0x8000001C, "Invalid key."},
    {0x8000001D, "Invalid key size."},
    {0x80000020, "Measure low luminance error."},
    {0x80010001, "Monitor connection error."},
    {0x80010002, "Sensor connection error."},
    {0x80010003, "Measure error."},
    {0x80010004, "Sensor position error."},
    {0x80010005, "Calculation error."},
    {0x80010006, "Chamber error."},
    {0x80010007, "Siggenerator error."},
    {0x80010008, "Zero calibration error."},
}};

static_assert(std::is_sorted(kTexts.begin(), kTexts.end(),
                             [](CodeText const& a, CodeText const& b) { return a.code < b.code; }));

}  // namespace

std::string getMmErrorMessage(int32_t code) {
    uint32_t const key = static_cast<uint32_t>(code);
    auto it = std::lower_bound(kTexts.begin(), kTexts.end(), key,
                               [](CodeText const& entry, uint32_t k) { return entry.code < k; });
    if (it == kTexts.end() || it->code != key) return "Undefined error.";
    return it->text;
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
