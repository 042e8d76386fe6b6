#include "monitor/monitor_queries.h"

#include <array>
#include <string_view>

#include "monitor/mmc.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

constexpr std::array<std::string_view, 2> kG5Models = {"TW24G5", "TW27G5"};
constexpr int32_t kUnknown = static_cast<int32_t>(0x80000006u);

void check(int32_t code) {
    if (code < 0 && code != kUnknown) throw MmErrorException(code);
}

}  // namespace

bool isG5Model(std::string const& product) {
    for (std::string_view m : kG5Models)
        if (m == product) return true;
    return false;
}

int32_t setColorMatrix(std::string const& serial, std::string const& product, double const* matrix) noexcept {
    try {
        uint16_t count = 0;
        check(MmCtrlGetColorMatrixCount(serial.c_str(), product.c_str(), &count));
        int32_t const slot = (int32_t(count) - 1) / 2;
        check(MmCtrlSetColorMatrix32(serial.c_str(), product.c_str(), uint32_t(uint16_t(slot)), matrix));
        return 0;
    } catch (MmErrorException const& e) {
        return e.code();
    }
}

}  // namespace tw7::monitor
