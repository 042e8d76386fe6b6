/*
 * Serves connections on pool threads, one Connection each, made by Factory. Connection::serve
 * reads the request head, asks the LoopbackProxy whether the credentials are admitted, records the
 * attempt, then connects upstream and hands both sockets to relay until one side ends. mutex_
 * guards seen_ only; expected_ is set before the server starts and does not change afterwards, so
 * admits reads it without a lock.
 */
#include "netagent/testing/loopback_proxy.h"

#include <Poco/Base64Encoder.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Net/TCPServerConnection.h>
#include <Poco/Net/TCPServerConnectionFactory.h>
#include <Poco/String.h>
#include <Poco/URI.h>

#include <sstream>

namespace tw::netagent::testing {

namespace {

// Reads up to the blank line; what came after it stays in `rest`.
bool readHead(Poco::Net::StreamSocket& socket, std::string& head, std::string& rest) {
  std::string data;
  char buffer[4096];
  for (;;) {
    // The whole buffer is searched after each read, so a blank line split across two reads is
    // still found.
    std::string::size_type const end = data.find("\r\n\r\n");
    if (end != std::string::npos) {
      head = data.substr(0, end + 4);
      rest = data.substr(end + 4);
      return true;
    }
    int const n = socket.receiveBytes(buffer, sizeof buffer);
    if (n <= 0 || data.size() > (1u << 20)) return false;
    data.append(buffer, size_t(n));
  }
}

std::string headerValue(std::string const& head, std::string const& name) {
  std::istringstream lines(head);
  std::string line;
  while (std::getline(lines, line)) {
    // The request line passes through here too; "CONNECT host:443 HTTP/1.1" yields the name
    // "CONNECT host", which matches no header.
    std::string::size_type const colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (Poco::icompare(Poco::trim(line.substr(0, colon)), name) == 0) return Poco::trim(line.substr(colon + 1));
  }
  return {};
}

void sendAll(Poco::Net::StreamSocket& socket, std::string const& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    int const n = socket.sendBytes(bytes.data() + sent, int(bytes.size() - sent));
    if (n <= 0) return;
    sent += size_t(n);
  }
}

// Copies both ways until either side closes.
void relay(Poco::Net::StreamSocket& a, Poco::Net::StreamSocket& b) {
  char buffer[8192];
  Poco::Timespan const step(0, 100000);
  // Gives up after 300 silent waits of 100 ms in a row, about 30 seconds; any traffic starts the
  // count again.
  for (int idle = 0; idle < 300;) {
    // select cuts these lists down to the sockets that are ready, so they are rebuilt for each
    // wait.
    Poco::Net::Socket::SocketList readable{a, b}, writable, failed{a, b};
    if (Poco::Net::Socket::select(readable, writable, failed, step) == 0) {
      ++idle;
      continue;
    }
    idle = 0;
    for (auto& s : readable) {
      Poco::Net::StreamSocket from(s);
      Poco::Net::StreamSocket& to = from == a ? b : a;
      int const n = from.receiveBytes(buffer, sizeof buffer);
      if (n <= 0) return;
      sendAll(to, std::string(buffer, size_t(n)));
    }
    if (!failed.empty()) return;
  }
}

class Connection : public Poco::Net::TCPServerConnection {
public:
  Connection(Poco::Net::StreamSocket const& socket, LoopbackProxy& proxy)
      : TCPServerConnection(socket), proxy_(proxy) {}

  void run() override {
    try {
      // A timeout or a refused upstream arrives as a Poco exception; it ends this connection alone
      // and leaves the proxy running.
      serve();
    } catch (Poco::Exception const&) {
    }
  }

private:
  void serve() {
    Poco::Net::StreamSocket& client = socket();
    client.setReceiveTimeout(Poco::Timespan(10, 0));
    std::string head, rest;
    if (!readHead(client, head, rest)) return;
    std::string const requestLine = head.substr(0, head.find("\r\n"));
    LoopbackProxy::Seen seen{requestLine, headerValue(head, "Proxy-Authorization"), false};
    seen.admitted = proxy_.admits(seen.authorization);
    // Recorded before the answer goes out, so a client that has its 407 can already find the
    // attempt in seen().
    proxy_.record(seen);
    if (!seen.admitted) {
      sendAll(client,
              "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"test\"\r\n"
              "Content-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    std::istringstream line(requestLine);
    std::string method, target, version;
    line >> method >> target >> version;
    if (method == "CONNECT") {
      // Connecting comes first: if it throws, the client gets no 200 for a tunnel that does not
      // exist.
      Poco::Net::StreamSocket upstream{Poco::Net::SocketAddress(target)};
      sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
      // The client may have sent tunnel bytes along with the head, and readHead has already taken
      // them off the socket.
      if (!rest.empty()) sendAll(upstream, rest);
      relay(client, upstream);
      return;
    }
    Poco::URI const uri(target);
    Poco::Net::StreamSocket upstream(Poco::Net::SocketAddress(uri.getHost(), uri.getPort()));
    // The request again in origin form, without the proxy's own headers.
    std::string forwarded = method + " " + (uri.getPathAndQuery().empty() ? "/" : uri.getPathAndQuery()) + " " +
                            version + "\r\n";
    std::istringstream lines(head.substr(head.find("\r\n") + 2));
    std::string header;
    while (std::getline(lines, header)) {
      if (!header.empty() && header.back() == '\r') header.pop_back();
      if (header.empty()) continue;
      std::string const name = header.substr(0, header.find(':'));
      if (Poco::icompare(name, "Proxy-Authorization") == 0 || Poco::icompare(name, "Proxy-Connection") == 0 ||
          Poco::icompare(name, "Connection") == 0)
        continue;
      forwarded += header + "\r\n";
    }
    // The client's own Connection header was dropped above; this one asks the upstream to close
    // after its response, which ends relay. rest holds the start of any body, and relay passes on
    // the remainder.
    forwarded += "Connection: close\r\n\r\n";
    sendAll(upstream, forwarded + rest);
    relay(client, upstream);
  }

  LoopbackProxy& proxy_;
};

class Factory : public Poco::Net::TCPServerConnectionFactory {
public:
  explicit Factory(LoopbackProxy& proxy) : proxy_(proxy) {}
  Poco::Net::TCPServerConnection* createConnection(Poco::Net::StreamSocket const& socket) override {
    return new Connection(socket, proxy_);
  }

private:
  LoopbackProxy& proxy_;
};

}  // namespace

LoopbackProxy::LoopbackProxy(std::string username, std::string password)
    : pool_(std::make_unique<Poco::ThreadPool>(2, 16)) {
  if (!username.empty()) {
    std::ostringstream encoded;
    Poco::Base64Encoder encoder(encoded);
    // Without this the encoder breaks long output into lines, and expected_ would not match a
    // one-line header value.
    encoder.rdbuf()->setLineLength(0);
    encoder << username << ":" << password;
    // Closing flushes the last base64 group and its padding.
    encoder.close();
    expected_ = "Basic " + encoded.str();
  }
  Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0), 64);
  server_ = std::make_unique<Poco::Net::TCPServer>(new Factory(*this), *pool_, socket);
  server_->start();
}

LoopbackProxy::~LoopbackProxy() {
  // Connections hold a reference to this proxy, so joinAll waits for them before the members go.
  server_->stop();
  server_.reset();
  pool_->joinAll();
  pool_->stopAll();
}

uint16_t LoopbackProxy::port() const { return server_->port(); }

std::vector<LoopbackProxy::Seen> LoopbackProxy::seen() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

bool LoopbackProxy::admits(std::string const& authorization) const {
  return expected_.empty() || authorization == expected_;
}

void LoopbackProxy::record(Seen seen) {
  std::lock_guard lock(mutex_);
  seen_.push_back(std::move(seen));
}

}  // namespace tw::netagent::testing
