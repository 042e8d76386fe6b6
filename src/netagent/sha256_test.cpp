// SHA-256 digests of the slot texts.
#include "netagent/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tw::netagent {
namespace {

std::string hex(SHA256::Digest const& d) {
  std::string out;
  // Two hex digits and the terminating null that snprintf writes; byte 10 becomes "0a", so a
  // 32-byte digest gives 64 characters.
  char buffer[3];
  for (uint8_t b : d) {
    std::snprintf(buffer, sizeof buffer, "%02x", b);
    out += buffer;
  }
  return out;
}

TEST(Sha256, KnownDigestsAddedBitByBit) {
  EXPECT_EQ(hex(SHA256::of("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(SHA256::of("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  SHA256 hash;
  // Input added in pieces must hash like the whole: "a" then "bc" equals "abc".
  hash.add("a", 1);
  hash.add(std::string("bc"));
  SHA256::Digest const once = hash.finish();
  EXPECT_EQ(once, SHA256::of("abc"));
  EXPECT_EQ(hash.finish(), once);  // spent: the same digest again
}

}  // namespace
}  // namespace tw::netagent
