// What the device and pixel resource tests share: a request to the share's
// world monitor (or another one) and switching one of its functions.
#pragma once

#include <string>

#include "core_test.h"
#include "monitor/monitor_test.h"

namespace device_test {

template <class R>
core_test::Answer on(char const* method, std::string const& data = "", std::string const& query = "",
                     std::string const& serial = monitor_test::kSerial,
                     std::string const& product = monitor_test::kProduct) {
    return core_test::request<R>(method, core_test::monitorParams(serial, product), query, data);
}

inline void supports(char const* feature, bool on = true, std::string const& serial = monitor_test::kSerial,
                     std::string const& product = monitor_test::kProduct) {
    ASSERT_EQ(tws_set_supported(serial.c_str(), product.c_str(), feature, on ? 1 : 0), 0) << feature;
}

}  // namespace device_test
