// Helpers shared by the tests: a fresh handle table and temporary folder per
// test, and a builder of raw profile bytes for layouts the codec must refuse.
#pragma once

#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "icc_bytes.h"
#include "iccwrap/IccWrap.h"

namespace iccwrap::test {

class IccTest : public ::testing::Test {
 public:
  void SetUp() override { IccProfAllClose(); }
  void TearDown() override { IccProfAllClose(); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static std::vector<uint8_t> readAll(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  static void writeAll(const std::string& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  static int32_t create() {
    int32_t h = 0;
    EXPECT_EQ(IccProfCreate(&h), IccProfSuccess);
    return h;
  }
  // The profile serialised through the interface.
  static std::vector<uint8_t> bytesOf(int32_t h) {
    std::vector<uint8_t> out(1 << 20);
    EXPECT_EQ(IccProfGetBytes(h, out.data(), int32_t(out.size())), IccProfSuccess);
    uint32_t size = 0;
    IccProfGetSize(h, &size);
    out.resize(size);
    return out;
  }
  // Removed after TearDown has closed every handle.
  twtest::TempDir tmp_;
  std::filesystem::path dir_ = tmp_.path();
};

// Raw profile bytes: a header with 'acsp', a tag directory as given, then data.
struct RawProfile {
  struct Entry {
    uint32_t sig, offset, size;
  };
  std::vector<Entry> entries;
  std::vector<uint8_t> data;  // placed right after the directory
  uint32_t declaredCount = UINT32_MAX;  // overrides entries.size() when set
  int64_t declaredSize = -1;            // overrides the real size when set

  uint32_t dataStart() const { return uint32_t(132 + 12 * entries.size()); }
  std::vector<uint8_t> bytes() const {
    IccWriter w;
    w.zeros(128);
    w.u32(declaredCount != UINT32_MAX ? declaredCount : uint32_t(entries.size()));
    for (const auto& e : entries) w.u32(e.sig), w.u32(e.offset), w.u32(e.size);
    w.bytes(data);
    auto& b = w.data();
    storeBE32(b.data(), declaredSize >= 0 ? uint32_t(declaredSize) : uint32_t(b.size()));
    storeBE32(b.data() + 8, 0x02100000);
    storeBE32(b.data() + 36, sig("acsp"));
    return b;
  }
};

// A tag element of `type` with `payload` after the reserved word.
inline std::vector<uint8_t> element(uint32_t type, std::vector<uint8_t> payload) {
  IccWriter w;
  w.u32(type), w.u32(0), w.bytes(payload);
  return w.data();
}

}  // namespace iccwrap::test
