// What the self-calibration tests share: switching the features of the
// world's monitors and reading stored records back.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "libmmc_selfcal_v5.h"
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

// The stand-in's fifth-generation objects not yet released.
inline uint32_t liveObjects() { return tws_mmc_live_selfcal_objects(); }

// libpepper's PUT of a per-monitor resource with the data text; its status.
inline int32_t pepperPut(char const* resource, std::string const& serial, std::string const& product,
                         std::string const& data) {
    static twtest::BridgeLibrary const library(TW_TEST_LIB_DIR, "libpepper_x64.so");
    std::string const params = R"({"product":")" + product + R"(","serial":")" + serial + R"("})";
    auto const answer = library.call(resource, "PUT", params, "", data);
    if (!answer) return -1;
    EXPECT_EQ(answer->status, 200) << resource << " " << answer->text;
    return answer->status;
}

}  // namespace monitor_test
