/*
 * Turns raw libmmc answers into values the flows can use: a 64-bit result into a bounded count, a
 * support query into a bool.
 */
#include "flows/monitor_calls.h"

#include "runtime/mm_error.h"

namespace tw7 {

uint32_t checkedCount(int64_t result, std::string const& operation, uint32_t bound) {
    if (result < 0) checkMmError(result < INT32_MIN ? INT32_MIN : static_cast<int32_t>(result), operation);
    // Clamped before narrowing: the cast alone would turn 4294967297 into 1.
    if (result > int64_t(UINT32_MAX)) return monitor::checkBound(UINT32_MAX, bound, operation);
    return monitor::checkBound(static_cast<uint32_t>(result), bound, operation);
}

bool isSupported(int32_t (*query)(char const*, char const*), std::string const& serial, std::string const& product) {
    return query(serial.c_str(), product.c_str()) != 0;
}

}  // namespace tw7
