// A certificate authority made for one test run, and a server certificate
// it signs for 127.0.0.1 (and "localhost"), written as PEM files into a
// folder.
#pragma once

#include <string>

namespace tw::netagent::testing {

struct TestCertificates {
  std::string caFile;      // the authority's certificate
  std::string serverCert;  // the server's certificate
  std::string serverKey;   // its private key
};

// Throws std::runtime_error when OpenSSL cannot make them.
TestCertificates MakeTestCertificates(std::string const& folder, std::string const& name);

}  // namespace tw::netagent::testing
