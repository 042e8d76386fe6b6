// The world monitor the stand-in tests drive (the default world's TW2740X)
// and a way to set its monitor-wide settings.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "twsim/twsim.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";
constexpr int32_t kUnsupported = static_cast<int32_t>(0x80000007u);

void set(char const* key, std::initializer_list<double> values) {
  ASSERT_EQ(tws_set_setting(S, P, key, TWS_MODE_MONITOR, values.begin(), uint32_t(values.size())), 0) << key;
}

}  // namespace
