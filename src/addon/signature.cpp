/*
 * Computes a SHA-256 digest step by step and checks an RSA signature against it with OpenSSL.
 * Bytes go in through update, finish turns them into the digest, and verify checks the signature
 * against that digest, so finish has to come before verify. The key text is parsed anew for each
 * check, so a replaced key takes effect with the next one.
 */
#include "signature.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace plg {

extern const char* const kBuiltInPackagePublicKey;  // generated from the configured PEM file

namespace {

std::string& overrideKey() {
    static std::string pem;
    return pem;
}

struct PkeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); } };

// Returns null when the text holds no readable public key, which verify reports as PLG_E_FAILED.
std::unique_ptr<EVP_PKEY, PkeyFree> loadKey(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) return nullptr;
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return std::unique_ptr<EVP_PKEY, PkeyFree>(key);
}

}  // namespace

const std::string& packagePublicKeyPem() {
    static const std::string builtIn = kBuiltInPackagePublicKey;
    return overrideKey().empty() ? builtIn : overrideKey();
}

void setPackagePublicKeyPem(const std::string& pem) { overrideKey() = pem; }

HashData::HashData() : digest(32, 0) { md_ = EVP_MD_fetch(nullptr, "SHA256", nullptr); }

HashData::~HashData() {
    EVP_MD_CTX_free(ctx_);
    EVP_MD_free(md_);
}

bool HashData::update(const void* data, size_t size) {
    if (!md_) return false;
    // A call with size 0 still gets this far and creates the context, which finish relies on for
    // an empty message.
    if (!ctx_) {
        ctx_ = EVP_MD_CTX_new();
        if (!ctx_ || EVP_DigestInit_ex2(ctx_, md_, nullptr) != 1) return false;
    }
    return size == 0 || EVP_DigestUpdate(ctx_, data, size) == 1;
}

bool HashData::finish() {
    // A message of no bytes still gets its real digest, so that a genuine
    // signature of a package of empty members verifies.
    if (!ctx_ && !update(nullptr, 0)) return false;
    unsigned int length = 0;
    // OpenSSL may write up to EVP_MAX_MD_SIZE bytes, so the buffer has that size for the call and
    // is cut to 32 afterwards.
    digest.assign(EVP_MAX_MD_SIZE, 0);
    bool ok = EVP_DigestFinal_ex(ctx_, digest.data(), &length) == 1 && length == 32;
    digest.resize(32);
    if (!ok) digest.assign(32, 0);
    // Without a context, the next update begins a new message.
    EVP_MD_CTX_free(ctx_);
    ctx_ = nullptr;
    return ok;
}

Plg_Error HashData::verify(const std::vector<uint8_t>& signature) const {
    Plg_Error result = PLG_E_FAILED;
    auto key = loadKey(packagePublicKeyPem());
    if (key && EVP_PKEY_is_a(key.get(), "RSA") && digest.size() == 32) {
        // An RSA signature is as long as the key's modulus, 256 bytes for a 2048-bit key. Another
        // length is a verdict on the signature, not a failed check.
        if (signature.size() != static_cast<size_t>(EVP_PKEY_get_size(key.get()))) {
            result = PLG_E_SIGNATURE_INVALID;
        } else if (std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new(key.get(), nullptr)); ctx &&
                   EVP_PKEY_verify_init(ctx.get()) == 1 &&
                   EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1 &&
                   EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) == 1) {
            int verdict = EVP_PKEY_verify(ctx.get(), signature.data(), signature.size(), digest.data(), digest.size());
            result = verdict == 1 ? PLG_OK : verdict == 0 ? PLG_E_SIGNATURE_INVALID : PLG_E_FAILED;
        }
    }
    ERR_clear_error();  // leave no failure behind for the next OpenSSL user of the thread
    return result;
}

}  // namespace plg
