#include "runtime/decrypt.h"
#include "runtime/encrypt.h"

#include <gtest/gtest.h>

#include "runtime/aes_test.h"

namespace {

using mtk::aes::Bytes;
using aes_test::code;
using aes_test::counting;
using aes_test::hex;

// FIPS-197 appendix C: one block under the three key lengths.
TEST(DataFileDecryption, BlockCipherVectors) {
    for (auto const& c : aes_test::kFipsVectors) {
        Bytes const data = hex(c.cipher);
        auto const plain = mtk::aes::decrypt_ecb_blocks(data.data(), data.size(), counting(c.keyLength));
        ASSERT_TRUE(plain.ok()) << c.keyLength;
        EXPECT_EQ(plain.value(), hex(aes_test::kFipsPlain)) << c.keyLength;
    }
}

// SP 800-38A F.1 and F.2: four blocks in ECB and CBC.
TEST(DataFileDecryption, ModeVectors) {
    Bytes const plain = hex(aes_test::kSpPlain);
    Bytes const key128 = hex(aes_test::kSpKey128);
    Bytes const key256 = hex(aes_test::kSpKey256);
    Bytes const iv = counting(16);
    Bytes const ecb128 = hex(aes_test::kSpEcb128);
    Bytes const cbc128 = hex(aes_test::kSpCbc128);
    Bytes const cbc256 = hex(aes_test::kSpCbc256);
    EXPECT_EQ(mtk::aes::decrypt_ecb_blocks(ecb128.data(), ecb128.size(), key128).value(), plain);
    EXPECT_EQ(mtk::aes::decrypt_cbc_blocks(cbc128.data(), cbc128.size(), key128, iv).value(), plain);
    EXPECT_EQ(mtk::aes::decrypt_cbc_blocks(cbc256.data(), cbc256.size(), key256, iv).value(), plain);
    // The last plain byte, 0x10, asks for a whole block of padding it lacks.
    EXPECT_EQ(mtk::aes::decrypt_cbc(cbc128.data(), cbc128.size(), key128, iv).code(), code(0x8000001C));
}

TEST(DataFileDecryption, FailuresInTheirOrder) {
    Bytes const key = counting(16);
    Bytes const iv = counting(16);
    Bytes const block(16, 0);
    struct Case {
        char const* what;
        std::size_t length;
        Bytes key;
        int32_t code;
    } const cases[] = {
        {"empty input", 0, key, code(0x80000003)},
        {"empty input, empty key", 0, {}, code(0x8000001D)},
        {"15 bytes", 15, key, code(0x8000001B)},
        {"15 bytes, empty key", 15, {}, code(0x8000001B)},
        {"20-byte key", 16, counting(20), code(0x8000001D)},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(mtk::aes::decrypt_cbc(block.data(), c.length, c.key, iv).code(), c.code) << c.what;
        EXPECT_EQ(mtk::aes::decrypt_ecb(block.data(), c.length, c.key).code(), c.code) << c.what;
    }
    EXPECT_EQ(mtk::aes::decrypt_cbc(block.data(), 16, key, Bytes(8, 0)).code(), code(0x80000000));
    // A result that failed holds no bytes and throws its code when asked.
    auto const failed = mtk::aes::decrypt_ecb(block.data(), 15, key);
    EXPECT_FALSE(failed.ok());
    EXPECT_THROW(failed.value(), mtk::Error);
}

TEST(DataFileDecryption, PaddingOfTheLastBlock) {
    Bytes const key = counting(16);
    struct Case {
        char const* what;
        Bytes lastBlock;
        int32_t code;      // 0: success
        std::size_t kept;  // plain bytes on success
    } const cases[] = {
        {"a whole block of 16s", Bytes(16, 16), 0, 0},
        {"last byte 0 keeps everything", Bytes(16, 0), 0, 16},
        {"three bytes of 3", [] { Bytes b(16, 7); b[13] = b[14] = b[15] = 3; return b; }(), 0, 13},
        {"17 is too long", Bytes(16, 17), code(0x8000001C), 0},
        {"a differing padding byte", [] { Bytes b(16, 4); b[12] = 5; return b; }(), code(0x8000001C), 0},
    };
    for (auto const& c : cases) {
        // Raw blocks: encipher with padding, then drop the padding block the
        // encryption added (16 bytes of 16).
        Bytes cipher = mtk::aes::encrypt_ecb(c.lastBlock.data(), c.lastBlock.size(), key, true).value();
        cipher.resize(16);
        auto const plain = mtk::aes::decrypt_ecb(cipher.data(), cipher.size(), key);
        EXPECT_EQ(plain.code(), c.code) << c.what;
        if (c.code == 0) {
            EXPECT_EQ(plain.value(), Bytes(c.lastBlock.begin(), c.lastBlock.begin() + c.kept)) << c.what;
        }
    }
}

TEST(DataFileDecryption, EveryKindRoundTrips) {
    struct Case {
        char const* name;
        std::size_t keyLength;
    } const kinds[] = {{"MonitorCapability", 16}, {"SensorCapability", 16}, {"MonitorConfigurationFile", 16},
                       {"GA4Params", 16}, {"ProxyFile", 32}};
    std::string const text = R"({"models": ["CG1", "CG2"], "note": "déjà"})";
    Bytes const plain(text.begin(), text.end());
    for (auto const& k : kinds) {
        tw7::DecryptKey const record = tw7::decrypt_key(k.name);
        EXPECT_EQ(record.key.size(), k.keyLength) << k.name;
        ASSERT_EQ(record.iv.size(), 16u) << k.name;
        for (std::size_t size : {std::size_t{0}, std::size_t{15}, std::size_t{16}, plain.size()}) {
            Bytes const part(plain.begin(), plain.begin() + size);
            Bytes const cbc = tw7::encryptDataFile(k.name, part);
            EXPECT_EQ(mtk::aes::decrypt_cbc(cbc.data(), cbc.size(), record.key, record.iv).value(), part) << k.name;
            Bytes const ecb = tw7::encryptDataFile(k.name, part, tw7::DataFileMode::Ecb);
            EXPECT_EQ(mtk::aes::decrypt_ecb(ecb.data(), ecb.size(), record.key).value(), part) << k.name;
        }
    }
    // The kinds do not share keys.
    EXPECT_NE(tw7::decrypt_key("MonitorCapability").key, tw7::decrypt_key("SensorCapability").key);

    for (char const* unknown : {"monitorcapability", "", "Proxy"}) {
        tw7::DecryptKey const record = tw7::decrypt_key(unknown);
        EXPECT_TRUE(record.key.empty()) << unknown;
        Bytes const data(32, 1);
        EXPECT_EQ(mtk::aes::decrypt_cbc(data.data(), data.size(), record.key, record.iv).code(), code(0x8000001D));
        EXPECT_TRUE(tw7::encryptDataFile(unknown, data).empty());
    }
}

}  // namespace
