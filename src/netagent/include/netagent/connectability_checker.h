// Does the management server at an address, reached directly or through a
// proxy, accept a connection code? One CheckConnectability exchange over a
// session of its own; `abort` may come from any thread while `check` runs.
#pragma once

#include <cstdint>
#include <memory>

#include "netagent/export.h"

namespace tw::netagent {

namespace api {
class CheckConnectabilityRequest;
}

enum class ConnectionStatus : int32_t {
  Connectable = 0,
  NotConnectable = 1,
  Aborted = 2,
  NotImplemented = 3,
  InvalidResponse = 4,
  Timeout = 5,
  HostNotFound = 6,
  NetworkError = 7,
  EmptyResponse = 8,
};

class TW_NETAGENT_API ConnectabilityChecker {
public:
  // Texts are UTF-8; the proxy counts with a host and a port, its
  // credentials with both a user name and a password. A malformed address
  // throws Poco::SyntaxException.
  ConnectabilityChecker(char const* server, char const* proxyHost, uint32_t proxyPort, char const* proxyUsername,
                        char const* proxyPassword, char const* connectionCode);
  ~ConnectabilityChecker();
  ConnectabilityChecker(ConnectabilityChecker const&) = delete;
  ConnectabilityChecker& operator=(ConnectabilityChecker const&) = delete;

  ConnectionStatus check();
  void abort();

private:
  std::unique_ptr<api::CheckConnectabilityRequest> request_;
};

}  // namespace tw::netagent
