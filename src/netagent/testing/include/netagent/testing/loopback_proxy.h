// An HTTP proxy on loopback for the agent's tests: forwards absolute-form
// requests and tunnels CONNECT, optionally demanding basic authentication,
// and records the targets and credentials it saw.
#pragma once

#include <Poco/Net/TCPServer.h>
#include <Poco/ThreadPool.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tw::netagent::testing {

class LoopbackProxy {
public:
  struct Seen {
    std::string requestLine;
    std::string authorization;  // the Proxy-Authorization value, "" without
    bool admitted = false;
  };

  // Without a user name every request is admitted.
  explicit LoopbackProxy(std::string username = {}, std::string password = {});
  ~LoopbackProxy();
  LoopbackProxy(LoopbackProxy const&) = delete;
  LoopbackProxy& operator=(LoopbackProxy const&) = delete;

  uint16_t port() const;
  std::vector<Seen> seen() const;

  // Used by the connections.
  bool admits(std::string const& authorization) const;
  void record(Seen seen);

private:
  std::string expected_;  // "Basic <base64>", "" without authentication
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
  std::unique_ptr<Poco::ThreadPool> pool_;
  std::unique_ptr<Poco::Net::TCPServer> server_;
};

}  // namespace tw::netagent::testing
