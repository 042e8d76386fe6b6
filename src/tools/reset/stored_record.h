// Test support: a monitor's stored record in the world, empty when it has none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "twsim/twsim.h"

namespace twreset::test_support {

inline std::vector<uint8_t> storedRecord(char const* serial, char const* product, std::string const& name) {
    std::vector<uint8_t> bytes(4096);
    uint32_t count = 0;
    if (tws_get_record(serial, product, name.c_str(), bytes.data(), uint32_t(bytes.size()), &count) != 0) return {};
    bytes.resize(count);
    return bytes;
}

}  // namespace twreset::test_support
