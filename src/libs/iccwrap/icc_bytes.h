// Big-endian reading and writing of ICC byte layouts, and the fixed-point
// number forms of ICC files. Readers never step past their span; writers grow
// a byte vector. Not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace iccwrap {

constexpr uint32_t sig(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

inline uint16_t loadBE16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t loadBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void storeBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

class IccReader {
 public:
  explicit IccReader(std::span<const uint8_t> data) : data_(data) {}
  size_t size() const { return data_.size(); }
  size_t pos() const { return pos_; }
  size_t remaining() const { return data_.size() - pos_; }
  bool seek(size_t pos) {
    if (pos > data_.size()) return false;
    pos_ = pos;
    return true;
  }
  bool skip(size_t n) { return n <= remaining() ? (pos_ += n, true) : false; }
  bool u8(uint8_t& v) { return take(1) ? (v = data_[pos_ - 1], true) : false; }
  bool u16(uint16_t& v) { return take(2) ? (v = loadBE16(&data_[pos_ - 2]), true) : false; }
  bool u32(uint32_t& v) { return take(4) ? (v = loadBE32(&data_[pos_ - 4]), true) : false; }
  bool s32(int32_t& v) {
    uint32_t u;
    return u32(u) ? (v = int32_t(u), true) : false;
  }
  bool bytes(uint8_t* out, size_t n) {
    if (!take(n)) return false;
    for (size_t i = 0; i < n; ++i) out[i] = data_[pos_ - n + i];
    return true;
  }

 private:
  bool take(size_t n) { return n <= remaining() ? (pos_ += n, true) : false; }
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

class IccWriter {
 public:
  void u8(uint8_t v) { out_.push_back(v); }
  void u16(uint16_t v) { out_.push_back(uint8_t(v >> 8)), out_.push_back(uint8_t(v)); }
  void u32(uint32_t v) { u16(uint16_t(v >> 16)), u16(uint16_t(v)); }
  void u64(uint64_t v) { u32(uint32_t(v >> 32)), u32(uint32_t(v)); }
  void s32(int32_t v) { u32(uint32_t(v)); }
  void bytes(std::span<const uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  void pad4() { zeros((4 - out_.size() % 4) % 4); }
  size_t size() const { return out_.size(); }
  std::vector<uint8_t>& data() { return out_; }

 private:
  std::vector<uint8_t> out_;
};

// Double to s15Fixed16Number: rounded to single precision first, clamped to
// -32768..32767, halves away from zero; NaN gives 0.
int32_t toS15Fixed16(double value);
// n / 65536 in single precision, widened.
double fromS15Fixed16(int32_t n);

// Header version field <-> decimal version (2.2 for 0x02200000), the decimal
// rounded to single precision.
double versionToDouble(uint32_t field);
// Only the versions this library writes: 2.0, 2.1, 2.2, 4.0, 4.2.
bool versionFromDouble(double version, uint32_t& field);

}  // namespace iccwrap
