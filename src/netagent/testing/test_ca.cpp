/*
 * Makes a throwaway certificate authority and a server certificate signed by it for the loopback
 * address, then writes both certificates and the server's private key as PEM files. The authority
 * comes first, because its subject name and key go into the server certificate. Its own private
 * key is not written out and is freed on return. A failed check throws std::runtime_error, and
 * files written before that stay on disk.
 */
#include "netagent/testing/test_ca.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tw::netagent::testing {

namespace {

// One overload per C handle type, so the same deleter serves the three unique_ptr kinds.
struct Deleter {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(FILE* p) const { std::fclose(p); }
};

void check(bool ok, char const* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

std::unique_ptr<EVP_PKEY, Deleter> makeKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  check(key != nullptr, "key");
  return std::unique_ptr<EVP_PKEY, Deleter>(key);
}

void addExtension(X509* cert, X509* issuer, int nid, char const* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  // X509_add_ext stores a copy, so ext still belongs to this function and has to be freed.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

std::unique_ptr<X509, Deleter> makeCert(EVP_PKEY* key, std::string const& commonName, X509* issuer,
                                        EVP_PKEY* issuerKey, long serial, bool ca) {
  std::unique_ptr<X509, Deleter> cert(X509_new());
  check(cert != nullptr, "certificate");
  // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400L * 2);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<unsigned char const*>(commonName.c_str()),
                             -1, -1, 0);
  // Without an issuer the certificate signs itself, so its subject must be filled in before it is
  // copied as the issuer name.
  X509* const signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (ca) {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
  }
  // Signing comes last because the signature covers the fields and extensions set above.
  check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "signature");
  return cert;
}

std::unique_ptr<FILE, Deleter> open(std::string const& path) {
  FILE* f = std::fopen(path.c_str(), "w");
  check(f != nullptr, "file");
  return std::unique_ptr<FILE, Deleter>(f);
}

}  // namespace

TestCertificates MakeTestCertificates(std::string const& folder, std::string const& name) {
  auto caKey = makeKey();
  auto caCert = makeCert(caKey.get(), name + " Test CA", nullptr, caKey.get(), 1, true);
  auto serverKey = makeKey();
  auto serverCert = makeCert(serverKey.get(), "127.0.0.1", caCert.get(), caKey.get(), 2, false);

  TestCertificates files{folder + "/" + name + "-ca.pem", folder + "/" + name + "-server.pem",
                         folder + "/" + name + "-server.key"};
  // The temporary file handle closes at the end of this statement, which flushes the PEM text
  // before the paths are returned.
  check(PEM_write_X509(open(files.caFile).get(), caCert.get()) == 1, "write");
  check(PEM_write_X509(open(files.serverCert).get(), serverCert.get()) == 1, "write");
  check(PEM_write_PrivateKey(open(files.serverKey).get(), serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "write");
  return files;
}

}  // namespace tw::netagent::testing
