// SHA-256 of a byte string; 32 zero bytes when the digest cannot be made.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tw::netagent {

class SHA256 {
public:
  using Digest = std::array<uint8_t, 32>;
  SHA256();
  ~SHA256();
  SHA256(SHA256 const&) = delete;
  SHA256& operator=(SHA256 const&) = delete;

  void add(void const* data, size_t size);
  void add(std::string const& bytes) { add(bytes.data(), bytes.size()); }
  // The digest of everything added; the object is spent afterwards.
  Digest finish();

  static Digest of(std::string const& bytes);

private:
  struct Handles;
  Handles* handles_;
  Digest digest_{};
};

}  // namespace tw::netagent
