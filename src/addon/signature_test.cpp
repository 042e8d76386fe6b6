/*
 * Checks package validation from start to end: small zip files are written to a temporary folder,
 * signed with a key pair made for the run, and validated. The tests compare both the returned code
 * and the notifications sent on the way. The public key is process-wide state, so it is set before
 * a test and handed back afterwards. Variations of one pair of members show what the digest covers
 * and which defect leads to which error.
 */
#include "signature.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "test_support.h"
#include "zip_file.h"

namespace plg {
namespace {

using plgtest::Member;

// Packages signed during the test with a key pair made for the run; the
// verifier is pointed at its public half.
class SignatureTest : public ::testing::Test {
protected:
    // Making an RSA key pair is slow, so one pair serves the whole suite.
    static void SetUpTestSuite() { keys = new plgtest::KeyPair(); }
    static void TearDownTestSuite() {
        delete keys;
        keys = nullptr;
    }
    void SetUp() override { setPackagePublicKeyPem(keys->publicPem()); }
    void TearDown() override { setPackagePublicKeyPem(""); }

    // Writes the members with a ".sign" of their signed message appended.
    ZipFile signedPackage(std::vector<Member> members, const std::string& name = "p.zip") {
        // The signature is worked out before the new member is added, so it does not cover itself.
        // The list is a copy, and the caller's members stay unsigned.
        members.push_back({".sign", keys->sign(plgtest::signedMessage(members))});
        return write(members, name);
    }
    ZipFile write(const std::vector<Member>& members, const std::string& name = "p.zip") {
        EXPECT_TRUE(plgtest::writeZip(dir / name, members));
        return ZipFile(Path(dir / name));
    }
    static std::vector<uint8_t> digestOf(const ZipFile& zip) {
        HashData h;
        EXPECT_TRUE(zip.computeHash(h));
        return h.digest;
    }

    static plgtest::KeyPair* keys;
    plgtest::TempDir dir;
    const std::vector<Member> members{{"manifest.json", "{\"name\":\"alpha\"}"},
                                      {"linux.x86_64/libalpha_x64.so", std::string(5000, 'L')}};
};
plgtest::KeyPair* SignatureTest::keys = nullptr;

TEST_F(SignatureTest, ValidPackageReportsEveryStage) {
    ZipFile zip = signedPackage(members);
    // Made after the package is written, so that it records what validate sends and nothing
    // earlier.
    plgtest::Recorder recorder;
    EXPECT_EQ(zip.validate(), PLG_OK);
    const std::string m = zip.path.string();
    EXPECT_EQ(recorder.all, (std::vector<plgtest::Notification>{
                                {"Plugin.validate", m, 0}, {"Plugin.validate", m, 0.4},
                                {"Plugin.validate", m, 0.6}, {"Plugin.validate", m, 1}}));
}

TEST_F(SignatureTest, DigestCoversContentsInArchiveOrderOnly) {
    std::vector<Member> renamed = members;
    // A changed name and date must leave the digest alone, and so must a ".sign" inside a folder.
    // Swapping the two members has to change it, because their contents are hashed one after the
    // other.
    renamed[1].name = "linux.x86_64/other_x64.so";
    renamed[1].dosDate = 0x4A210000;
    std::vector<Member> reordered{members[1], members[0]};
    std::vector<Member> withNestedSign = members;
    withNestedSign.push_back({"sub/.sign", "not hashed"});
    const auto base = digestOf(write(members, "a.zip"));
    EXPECT_EQ(digestOf(write(renamed, "b.zip")), base);
    EXPECT_EQ(digestOf(write(withNestedSign, "c.zip")), base);
    EXPECT_NE(digestOf(write(reordered, "d.zip")), base);
}

TEST_F(SignatureTest, AnyChangedByteBreaksTheSignature) {
    std::vector<Member> tampered = members;
    // Signed before the content is altered: one of the 5000 bytes then differs from what the
    // signature covers.
    const std::string genuine = keys->sign(plgtest::signedMessage(members));
    tampered[1].content[4000] = 'X';
    tampered.push_back({".sign", genuine});
    plgtest::Recorder recorder;
    EXPECT_EQ(write(tampered).validate(), PLG_E_SIGNATURE_INVALID);
    EXPECT_EQ(recorder.all.back().key, "Plugin.validate.error.invalidSignature");
    EXPECT_EQ(recorder.all.back().progress, -1);
}

TEST_F(SignatureTest, WrongKeyOrMalformedSignatureIsInvalid) {
    plgtest::KeyPair other;
    std::vector<Member> byOther = members;
    byOther.push_back({".sign", other.sign(plgtest::signedMessage(members))});
    EXPECT_EQ(write(byOther, "other.zip").validate(), PLG_E_SIGNATURE_INVALID);

    std::vector<Member> shortSign = members;
    // Nine bytes where the key calls for 256: this has to count as an invalid signature and not as
    // a check that could not be carried out.
    shortSign.push_back({".sign", "too short"});
    EXPECT_EQ(write(shortSign, "short.zip").validate(), PLG_E_SIGNATURE_INVALID);

    // The built-in key did not sign it either.
    setPackagePublicKeyPem("");
    // The package is still signed with the suite's key, while validate now checks it with the
    // built-in one.
    EXPECT_EQ(signedPackage(members, "builtin.zip").validate(), PLG_E_SIGNATURE_INVALID);
}

TEST_F(SignatureTest, SignatureLookupIgnoresCaseButHashingDoesNot) {
    std::vector<Member> upper = members;
    upper.push_back({".SIGN", keys->sign(plgtest::signedMessage(members))});
    ZipFile zip = write(upper);
    // The lookup finds ".SIGN" under the lower-case name, with the 256 bytes of a 2048-bit RSA
    // signature. Hashing leaves out the exact name ".sign", so here the signature becomes part of
    // the message and no longer matches. The result is therefore invalid, not missing.
    EXPECT_EQ(zip.readMember(".sign").size(), 256u);
    EXPECT_NE(digestOf(zip), digestOf(write(members, "plain.zip")));  // ".SIGN" itself is hashed
    EXPECT_EQ(zip.validate(), PLG_E_SIGNATURE_INVALID);
}

TEST_F(SignatureTest, PackageOfEmptyMembersVerifiesWithGenuineSignature) {
    // Both members are empty, so the signed message has no bytes, and finish has to supply the
    // digest of an empty message.
    ZipFile zip = signedPackage({{"manifest.json", ""}, {"empty.txt", ""}});
    EXPECT_EQ(zip.validate(), PLG_OK);
}

// One broken package: its file name, the code validate must return and the key of the last
// notification. An empty name stands for the temporary folder itself.
struct FailureCase {
    const char* what;
    Plg_Error result;
    const char* lastKey;
};

TEST_F(SignatureTest, FailuresStopWithTheirKey) {
    plgtest::writeFile(dir / "notzip.zip", "plain text");
    std::vector<Member> emptySign = members;
    emptySign.push_back({".sign", ""});
    write(members, "unsigned.zip");
    write(emptySign, "emptysign.zip");
    const FailureCase cases[] = {
        {"missing.zip", PLG_E_FILE_NOT_FOUND, "Plugin.validate.error.fileNotFound"},
        {"", PLG_E_FAILED, "Plugin.validate.error.failedToGetHash"},  // the folder itself
        {"notzip.zip", PLG_E_FAILED, "Plugin.validate.error.failedToGetHash"},
        {"unsigned.zip", PLG_E_SIGNATURE_MISSING, "Plugin.validate.error.signatureFileNotFound"},
        {"emptysign.zip", PLG_E_SIGNATURE_MISSING, "Plugin.validate.error.signatureFileNotFound"},
    };
    for (const auto& c : cases) {
        // A new recorder for each case keeps the notifications of the previous one out of the
        // checks.
        plgtest::Recorder recorder;
        ZipFile zip{Path(*c.what ? dir / c.what : dir.path())};
        EXPECT_EQ(zip.validate(), c.result) << c.what;
        ASSERT_FALSE(recorder.all.empty());
        EXPECT_EQ(recorder.all.back().key, c.lastKey) << c.what;
        int negatives = 0;
        // The comparison adds 1 for a negative progress. Exactly one such entry means that a
        // failure is reported once, and the check above shows that its key comes last.
        for (const auto& n : recorder.all) negatives += n.progress < 0;
        EXPECT_EQ(negatives, 1) << c.what;
    }
}

TEST_F(SignatureTest, UnusableKeyIsAFailureNotAVerdict) {
    ZipFile zip = signedPackage(members);
    // The frame lines look right but the body cannot be parsed, so loadKey returns null. Nothing
    // has then been learned about the signature, which is genuine here, and the answer must differ
    // from PLG_E_SIGNATURE_INVALID.
    setPackagePublicKeyPem("-----BEGIN PUBLIC KEY-----\nnot a key\n-----END PUBLIC KEY-----\n");
    plgtest::Recorder recorder;
    EXPECT_EQ(zip.validate(), PLG_E_FAILED);
    EXPECT_EQ(recorder.all.back().key, "Plugin.validate.error.failed");
}

TEST(PackageKeyTest, BuiltInKeyIsRsa2048WithExponent65537) {
    // This test has no fixture and gets the built-in key because the fixture's TearDown removes
    // the replacement.
    const std::string& pem = packagePublicKeyPem();
    EXPECT_EQ(pem.rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(EVP_PKEY_is_a(key, "RSA"));
    EXPECT_EQ(EVP_PKEY_get_bits(key), 2048);
    // Starts as null so that OpenSSL allocates the number, which the test then has to free.
    BIGNUM* e = nullptr;
    ASSERT_TRUE(EVP_PKEY_get_bn_param(key, "e", &e));
    EXPECT_EQ(BN_get_word(e), 65537u);
    BN_free(e);
    EVP_PKEY_free(key);
}

}  // namespace
}  // namespace plg
