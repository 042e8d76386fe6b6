/*
 * Computes SHA-256 through OpenSSL's EVP interface, with the context pointer doubling as state:
 * once it is null, after finish or a failed call, add does nothing and finish returns the stored
 * digest.
 */
#include "netagent/sha256.h"

#include <openssl/evp.h>

namespace tw::netagent {

struct SHA256::Handles {
  EVP_MD_CTX* context = nullptr;
};

SHA256::SHA256() : handles_(new Handles) {
  handles_->context = EVP_MD_CTX_new();
  if (handles_->context && EVP_DigestInit_ex(handles_->context, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(handles_->context);
    handles_->context = nullptr;
  }
}

SHA256::~SHA256() {
  if (handles_->context) EVP_MD_CTX_free(handles_->context);
  delete handles_;
}

void SHA256::add(void const* data, size_t size) {
  if (handles_->context && EVP_DigestUpdate(handles_->context, data, size) != 1) {
    EVP_MD_CTX_free(handles_->context);
    handles_->context = nullptr;
  }
}

SHA256::Digest SHA256::finish() {
  if (!handles_->context) return digest_;
  unsigned int length = 0;
  Digest value{};
  // Stored only after a successful final of full length, so a failure leaves digest_ as it was.
  if (EVP_DigestFinal_ex(handles_->context, value.data(), &length) == 1 && length == value.size()) digest_ = value;
  EVP_MD_CTX_free(handles_->context);
  handles_->context = nullptr;
  return digest_;
}

SHA256::Digest SHA256::of(std::string const& bytes) {
  SHA256 hash;
  hash.add(bytes);
  return hash.finish();
}

}  // namespace tw::netagent
