#include "sha256_hash.h"

#include <mutex>

#include "bridge/bridge_result.h"

std::string HashBase::toHexString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (auto byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

libcryptoLoader& libcryptoLoader::loader() {
  static libcryptoLoader instance;
  static std::mutex loading;
  if (!instance.isLoaded()) {
    std::lock_guard<std::mutex> guard(loading);
    for (char const* name : {"libcrypto.so.3", "libcrypto.so.1.1", "libcrypto.so.10"}) {
      if (instance.isLoaded() || instance.load(fs::Path(name))) break;
    }
  }
  return instance;
}

void libcryptoLoader::throw_function_not_found_error() const {
  throw BridgeResultError(BridgeStatusNotFound, "FunctionNotFoundError",
                          "libcrypto does not have a requested function.");
}

SHA256Hash::~SHA256Hash() {
  try {
    release();
  } catch (...) {
  }
}

void SHA256Hash::initialize() {
  if (context_ != nullptr) return;
  auto& crypto = libcryptoLoader::loader();
  void* context = crypto.symbol("EVP_MD_CTX_new") != nullptr ? crypto.execThrows<void*>("EVP_MD_CTX_new")
                                                               : crypto.execThrows<void*>("EVP_MD_CTX_create");
  if (context == nullptr) return;
  context_ = context;
  void const* method = crypto.execThrows<void const*>("EVP_sha256");
  if (crypto.execThrows<int>("EVP_DigestInit_ex", context_, method, static_cast<void*>(nullptr)) != 1) release();
}

bool SHA256Hash::processBytes(void const* data, unsigned long length) {
  initialize();
  if (context_ == nullptr) return false;
  return libcryptoLoader::loader().execThrows<int>("EVP_DigestUpdate", context_, data,
                                                   static_cast<std::size_t>(length)) == 1;
}

bool SHA256Hash::finalize() {
  if (context_ == nullptr) return false;
  std::vector<std::uint8_t> out(32);
  unsigned int size = 32;
  int const ok = libcryptoLoader::loader().execThrows<int>("EVP_DigestFinal_ex", context_, out.data(), &size);
  release();
  if (ok != 1 || size != 32) return false;
  digest = std::move(out);
  return true;
}

void SHA256Hash::release() {
  if (context_ == nullptr) return;
  void* context = context_;
  context_ = nullptr;
  auto& crypto = libcryptoLoader::loader();
  if (crypto.symbol("EVP_MD_CTX_free") != nullptr)
    crypto.execThrows<void>("EVP_MD_CTX_free", context);
  else
    crypto.execThrows<void>("EVP_MD_CTX_destroy", context);
}
