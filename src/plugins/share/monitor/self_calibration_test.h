// What the self-calibration tests share: switching the features of the
// world's monitors and reading stored records back.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "monitor/monitor_test.h"

namespace monitor_test {

inline pocketjson::Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }
inline std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

inline void support(std::string const& serial, std::string const& product,
                    std::initializer_list<char const*> features, int32_t value = 1) {
    for (char const* f : features) ASSERT_EQ(tws_set_supported(serial.c_str(), product.c_str(), f, value), 0) << f;
}

// The record's bytes as the monitor keeps them (empty when it keeps none).
inline std::vector<uint8_t> record(std::string const& serial, std::string const& product, char const* name) {
    std::vector<uint8_t> bytes(1 << 16);
    uint32_t size = 0;
    if (tws_get_record(serial.c_str(), product.c_str(), name, bytes.data(), uint32_t(bytes.size()), &size)) return {};
    bytes.resize(size);
    return bytes;
}

template <class T>
T recordAs(std::string const& serial, std::string const& product, char const* name) {
    T out{};
    std::vector<uint8_t> const bytes = record(serial, product, name);
    std::memcpy(&out, bytes.data(), std::min(bytes.size(), sizeof out));
    return out;
}

inline void putRecord(std::string const& serial, std::string const& product, char const* name, void const* bytes,
                      size_t size) {
    ASSERT_EQ(tws_set_record(serial.c_str(), product.c_str(), name, static_cast<uint8_t const*>(bytes),
                             uint32_t(size)),
              0);
}

}  // namespace monitor_test
