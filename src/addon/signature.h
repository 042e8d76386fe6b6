// Package signatures: the SHA-256 digest of a package's member contents and
// its RSASSA-PKCS1-v1_5 check against the package public key, a PEM file
// chosen when the library is built. One HashData lives on the stack for one
// validation; the key may be read from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "addon/plg.h"
#include "registry.h"

struct evp_md_st;
struct evp_md_ctx_st;

namespace plg {

class HashData : private Noncopyable {
public:
    HashData();  // fetches the SHA-256 service
    virtual ~HashData();

    bool acquired() const { return md_ != nullptr; }
    // Adds message bytes; the hash object is made with the first call.
    bool update(const void* data, size_t size);
    // Ends hashing and fills digest with the 32-byte SHA-256 of everything
    // added (of the empty message when nothing was).
    bool finish();

    // 0 when the signature (most significant byte first) is the package key's
    // signature of digest; PLG_E_SIGNATURE_INVALID when it is not;
    // PLG_E_FAILED when the check cannot be carried out.
    Plg_Error verify(const std::vector<uint8_t>& signature) const;

    std::vector<uint8_t> digest;

private:
    evp_md_st* md_ = nullptr;
    evp_md_ctx_st* ctx_ = nullptr;
};

// The PEM text of the public key that package signatures are checked with.
const std::string& packagePublicKeyPem();

// Replaces the key for the rest of the process (an empty text brings back the
// built-in one). For tests and signing tools that bring their own key pair;
// not reachable through the flat interface.
void setPackagePublicKeyPem(const std::string& pem);

}  // namespace plg
