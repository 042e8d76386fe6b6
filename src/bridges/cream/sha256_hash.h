// SHA-256 (FIPS 180-4) behind the Hash resource, computed by the system's
// libcrypto, which is opened by file name on first use rather than linked.
// A missing libcrypto or function throws BridgeResultError 404
// "FunctionNotFoundError" from the call that needs it. One object per request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/dynamic_library.h"

class HashBase {
 public:
  virtual ~HashBase() = default;
  virtual std::string type() const = 0;
  // Feeds bytes; false when they could not be hashed.
  virtual bool processBytes(void const* data, unsigned long length) = 0;
  // Stores the digest; false when there is nothing to finalise.
  virtual bool finalize() = 0;

  // The digest as lower-case hexadecimal, two digits per byte.
  std::string toHexString() const;

  std::vector<std::uint8_t> digest;
};

class SHA256Hash final : public HashBase {
 public:
  SHA256Hash() = default;
  SHA256Hash(SHA256Hash const&) = delete;
  SHA256Hash& operator=(SHA256Hash const&) = delete;
  ~SHA256Hash() override;

  std::string type() const override { return "sha256"; }
  // Starts a context when there is none; false when libcrypto gives none.
  bool processBytes(void const* data, unsigned long length) override;
  // False without a context (nothing fed, or the digest already taken);
  // otherwise writes the 32 digest bytes and ends the context.
  bool finalize() override;

  // Starts a context when there is none: afterwards finalize() gives the
  // digest of what was fed since, also of nothing.
  void initialize();
  void release();

 private:
  void* context_ = nullptr;  // EVP_MD_CTX*
};

// The process-wide libcrypto, tried as "libcrypto.so.3", "libcrypto.so.1.1"
// and "libcrypto.so.10" until one loads.
class libcryptoLoader final : public DynamicLibrary {
 public:
  static libcryptoLoader& loader();
  void throw_function_not_found_error() const override;

 private:
  libcryptoLoader() = default;
};
