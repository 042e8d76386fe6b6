#include "runtime/encrypt.h"

#include <gtest/gtest.h>

#include "runtime/aes_test.h"

namespace {

using mtk::aes::Bytes;
using aes_test::code;
using aes_test::counting;
using aes_test::hex;

// FIPS-197 appendix C: one block under the three key lengths, unpadded.
TEST(Encipher, BlockCipherVectors) {
    Bytes const plain = hex(aes_test::kFipsPlain);
    for (auto const& c : aes_test::kFipsVectors) {
        auto const ecb = mtk::aes::encrypt_ecb(plain.data(), plain.size(), counting(c.keyLength), false);
        ASSERT_TRUE(ecb.ok()) << c.keyLength;
        EXPECT_EQ(ecb.value(), hex(c.cipher)) << c.keyLength;
        // CBC without a vector enciphers the first block unchanged.
        auto const cbc = mtk::aes::encrypt_cbc(plain.data(), plain.size(), counting(c.keyLength), nullptr, false);
        EXPECT_EQ(cbc.value(), hex(c.cipher)) << c.keyLength;
    }
}

// SP 800-38A F.1 and F.2: four blocks in ECB and CBC, 128 and 256 bits.
TEST(Encipher, ModeVectors) {
    Bytes const plain = hex(aes_test::kSpPlain);
    Bytes const key128 = hex(aes_test::kSpKey128);
    Bytes const key256 = hex(aes_test::kSpKey256);
    Bytes const iv = counting(16);
    struct Case {
        char const* what;
        bool cbc;
        Bytes const& key;
        char const* cipher;
    } const cases[] = {
        {"ECB-AES128", false, key128, aes_test::kSpEcb128},
        {"ECB-AES256", false, key256, aes_test::kSpEcb256},
        {"CBC-AES128", true, key128, aes_test::kSpCbc128},
        {"CBC-AES256", true, key256, aes_test::kSpCbc256},
    };
    for (auto const& c : cases) {
        auto const out = c.cbc ? mtk::aes::encrypt_cbc(plain.data(), plain.size(), c.key, iv.data(), false)
                               : mtk::aes::encrypt_ecb(plain.data(), plain.size(), c.key, false);
        ASSERT_TRUE(out.ok()) << c.what;
        EXPECT_EQ(out.value(), hex(c.cipher)) << c.what;
        // Padded, the same blocks come first and one block of sixteen 0x10 follows.
        auto const padded = c.cbc ? mtk::aes::encrypt_cbc(plain.data(), plain.size(), c.key, iv.data(), true)
                                  : mtk::aes::encrypt_ecb(plain.data(), plain.size(), c.key, true);
        ASSERT_EQ(padded.value().size(), plain.size() + 16) << c.what;
        EXPECT_EQ(Bytes(padded.value().begin(), padded.value().begin() + 64), hex(c.cipher)) << c.what;
    }
}

// Every padding length: 0 to 33 input bytes, both modes, deciphered back and
// the raw last block holding the padding bytes.
TEST(Encipher, EveryPaddingLength) {
    Bytes const key = counting(16);
    Bytes const iv = hex("000102030405060708090a0b0c0d0e0f");
    for (std::size_t n = 0; n <= 33; ++n) {
        Bytes const plain = counting(n);
        std::size_t const expected = (n & ~std::size_t{15}) + 16;
        uint8_t const p = static_cast<uint8_t>(16 - n % 16);

        Bytes const ecb = mtk::aes::encrypt_ecb(plain.data(), n, key, true).value();
        ASSERT_EQ(ecb.size(), expected) << n;
        EXPECT_EQ(mtk::aes::decrypt_ecb(ecb.data(), ecb.size(), key).value(), plain) << n;
        Bytes const raw = mtk::aes::decrypt_ecb_blocks(ecb.data(), ecb.size(), key).value();
        EXPECT_EQ(Bytes(raw.begin() + n, raw.end()), Bytes(p, p)) << n;

        Bytes const cbc = mtk::aes::encrypt_cbc(plain.data(), n, key, iv.data(), true).value();
        ASSERT_EQ(cbc.size(), expected) << n;
        EXPECT_EQ(mtk::aes::decrypt_cbc(cbc.data(), cbc.size(), key, iv).value(), plain) << n;
    }
    // No input at all: the encryption of sixteen 0x10 bytes.
    Bytes const sixteens(16, 0x10);
    EXPECT_EQ(mtk::aes::encrypt_ecb(nullptr, 0, key, true).value(),
              mtk::aes::encrypt_ecb(sixteens.data(), 16, key, false).value());
}

TEST(Encipher, FailuresInTheirOrder) {
    Bytes const key = counting(16);
    Bytes const data(32, 7);
    struct Case {
        char const* what;
        std::size_t length;
        Bytes key;
        bool pad;
        int32_t code;
    } const cases[] = {
        {"unpadded 17 bytes", 17, key, false, code(0x8000001B)},
        {"unpadded 17 bytes, bad key", 17, counting(20), false, code(0x8000001B)},
        {"20-byte key", 16, counting(20), true, code(0x8000001D)},
        {"empty key", 0, {}, true, code(0x8000001D)},
        {"unpadded, 15-byte key", 16, counting(15), false, code(0x8000001D)},
    };
    for (auto const& c : cases) {
        auto const ecb = mtk::aes::encrypt_ecb(data.data(), c.length, c.key, c.pad);
        EXPECT_EQ(ecb.code(), c.code) << c.what;
        EXPECT_THROW(ecb.value(), mtk::Error) << c.what;
        EXPECT_EQ(mtk::aes::encrypt_cbc(data.data(), c.length, c.key, nullptr, c.pad).code(), c.code) << c.what;
    }
    // Too long to pad within 32-bit lengths: the buffer code, before any read.
    EXPECT_EQ(mtk::aes::encrypt_ecb(data.data(), 0xFFFFFFF0u, key, true).code(), code(0x80000003));
    // No data behind a length.
    EXPECT_EQ(mtk::aes::encrypt_ecb(nullptr, 16, key, false).code(), code(0x80000000));
}

TEST(Encipher, ModeFront) {
    tw7::DecryptKey const record{counting(16), hex("f0e0d0c0b0a090807060504030201000")};
    Bytes const plain = counting(21);
    Bytes const ecb = mtk::aes::encrypt(plain, record, "ecb");
    EXPECT_EQ(ecb, mtk::aes::encrypt_ecb(plain.data(), plain.size(), record.key, true).value());
    // Any other text, "ECB" too, is CBC with the record's vector.
    Bytes const cbc = mtk::aes::encrypt_cbc(plain.data(), plain.size(), record.key, record.iv.data(), true).value();
    for (char const* mode : {"ECB", "cbc", ""}) EXPECT_EQ(mtk::aes::encrypt(plain, record, mode), cbc) << mode;
    EXPECT_NE(ecb, cbc);

    // Failures are empty vectors.
    EXPECT_TRUE(mtk::aes::encrypt(plain, tw7::DecryptKey{counting(20), record.iv}, "ecb").empty());
    EXPECT_TRUE(mtk::aes::encrypt(plain, tw7::DecryptKey{record.key, {}}, "cbc").empty());
    // The named key of the configuration files enciphers as the decryption reads.
    tw7::DecryptKey const named = tw7::decrypt_key("MonitorConfigurationFile");
    Bytes const sealed = mtk::aes::encrypt(plain, named, "ecb");
    EXPECT_EQ(mtk::aes::decrypt_ecb(sealed.data(), sealed.size(), named.key).value(), plain);
}

}  // namespace
