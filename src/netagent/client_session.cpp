#include "netagent/client_session.h"

#include <Poco/Exception.h>
#include <Poco/InflatingStream.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/String.h>
#include <openssl/crypto.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "netagent/agent_files.h"
#include "netagent/agent_records.h"
#include "netagent/api/envelope.h"
#include "netagent/detail_config.h"
#include "netagent/log.h"

namespace tw::netagent {

// What an abort from another thread may touch of an exchange. The session's
// socket itself is never read from there: the exchange's thread closes and
// remakes it, and a closed number may already name another descriptor of the
// process. That thread leaves here, under the lock, a duplicate of the socket
// it connects; the duplicate closes only under the lock too, so a shutdown
// through it reaches that socket and nothing else. An abort that comes before
// the socket exists is kept and applied as soon as it does.
class ClientSessionStop {
public:
  ClientSessionStop() = default;
  ~ClientSessionStop() { release(); }
  ClientSessionStop(ClientSessionStop const&) = delete;
  ClientSessionStop& operator=(ClientSessionStop const&) = delete;

  // Cuts short what the exchange's thread waits for (connecting, sending,
  // receiving): it then fails and closes its socket itself. Nothing more is
  // done from here: closing would free what that thread is still using (the
  // TLS state above all).
  void abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  }

  // The exchange's thread: the socket it uses from now on.
  void use(poco_socket_t fd) {
    std::lock_guard lock(mutex_);
    closeDuplicate();
    if (fd == POCO_INVALID_SOCKET) return;
    fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (aborted_) ::shutdown(fd, SHUT_RDWR);
  }

  // The exchange's thread, once it is done: its socket closes when it does.
  void release() {
    std::lock_guard lock(mutex_);
    closeDuplicate();
  }

private:
  void closeDuplicate() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::mutex mutex_;
  bool aborted_ = false;
  int fd_ = -1;  // -1 when there is none
};

namespace {

std::atomic<bool> running{false};
std::atomic<bool> exitRequested{false};

// The synchronous exchange under way, while it is under way; `aborted` is
// the last one aborted, for its log line.
std::mutex currentMutex;
std::shared_ptr<ClientSessionStop> current;
std::weak_ptr<ClientSessionStop> aborted;

constexpr char kCiphers[] = "ALL:!ADH:!LOW:!EXP:!MD5:@STRENGTH";

void initialiseTls() {
  static std::once_flag once;
  std::call_once(once, [] { Poco::Net::initializeSSL(); });
}

// Plain http and switched-off verification both leave the server unproven.
void warnUnverified(Poco::URI const& server, bool verify, std::string const& prefix) {
  if (server.getScheme() != "https")
    GetLogStream().warning() << prefix << "<ClientSession> The server is not verified: the address is plain http."
                             << std::endl;
  else if (!verify)
    GetLogStream().warning() << prefix << "<ClientSession> The server is not verified: HttpsVerification is false."
                             << std::endl;
}

// A session that leaves every socket it connects with `stop`: a plain one
// before it connects, so that an abort also cuts the connect short; a TLS one,
// made inside the connect, right after it.
template <class Base>
class StoppableSession : public Base {
public:
  template <class... Args>
  explicit StoppableSession(std::shared_ptr<ClientSessionStop> stop, Args&&... args)
      : Base(std::forward<Args>(args)...), stop_(std::move(stop)) {}

protected:
  void connect(Poco::Net::SocketAddress const& address) override {
    if (this->secure()) {
      stop_->use(POCO_INVALID_SOCKET);
    } else {
      this->attachSocket(Poco::Net::StreamSocket(address.family()));
      stop_->use(this->socket().impl()->sockfd());
    }
    Base::connect(address);
    if (this->secure()) stop_->use(this->socket().impl()->sockfd());
  }

private:
  std::shared_ptr<ClientSessionStop> const stop_;
};

std::shared_ptr<Poco::Net::HTTPClientSession> makeSession(Poco::URI const& server, std::string const& proxyHost,
                                                          uint32_t proxyPort, std::string const& proxyUser,
                                                          std::string const& proxyPassword, bool verify,
                                                          std::string const& caLocation,
                                                          std::shared_ptr<ClientSessionStop> const& stop) {
  std::shared_ptr<Poco::Net::HTTPClientSession> session;
  if (server.getScheme() == "https") {
    initialiseTls();
    Poco::Net::Context::Ptr context = new Poco::Net::Context(
        Poco::Net::Context::CLIENT_USE, "", "", caLocation,
        verify ? Poco::Net::Context::VERIFY_RELAXED : Poco::Net::Context::VERIFY_NONE, 9, true, kCiphers);
    session = std::make_shared<StoppableSession<Poco::Net::HTTPSClientSession>>(stop, server.getHost(),
                                                                                server.getPort(), context);
  } else {
    session = std::make_shared<StoppableSession<Poco::Net::HTTPClientSession>>(stop, server.getHost(),
                                                                               server.getPort());
  }
  Poco::Net::HTTPClientSession::ProxyConfig proxy;
  proxy.authMethod = Poco::Net::HTTPClientSession::PROXY_AUTH_NONE;
  if (!proxyHost.empty() && proxyPort != 0) {
    proxy.host = proxyHost;
    proxy.port = static_cast<Poco::UInt16>(proxyPort);
    if (!proxyUser.empty() && !proxyPassword.empty()) {
      proxy.username = proxyUser;
      proxy.password = proxyPassword;
      proxy.authMethod = Poco::Net::HTTPClientSession::PROXY_AUTH_HTTP_BASIC;
    }
  }
  session->setProxyConfig(proxy);
  return session;
}

// The synchronous exchange's session, reachable by AbortClientSession for
// the scope, unless the exit was requested before.
class Published {
public:
  explicit Published(std::shared_ptr<ClientSessionStop> const& stop) : stop_(stop) {
    std::lock_guard lock(currentMutex);
    if (exitRequested) return;
    current = stop;
    published_ = true;
  }
  ~Published() {
    std::lock_guard lock(currentMutex);
    if (current == stop_) current.reset();
  }
  Published(Published const&) = delete;
  Published& operator=(Published const&) = delete;
  explicit operator bool() const { return published_; }

private:
  std::shared_ptr<ClientSessionStop> const stop_;
  bool published_ = false;
};

bool isConnectTimeout(Poco::TimeoutException const& e) { return e.message().rfind("connect timed out", 0) == 0; }

// Sends head and body; a connect time-out is tried once more with the
// retry time-out when `mayRetry` still allows it.
void send(Poco::Net::HTTPClientSession& session, Poco::Net::HTTPRequest& request, std::string const& body,
          Poco::Timespan connect, Poco::Timespan sendTimeout, Poco::Timespan receive, Poco::Timespan retry,
          std::function<bool()> const& mayRetry, std::string const& prefix) {
  session.setTimeout(connect, sendTimeout, receive);
  try {
    session.sendRequest(request) << body;
    return;
  } catch (Poco::TimeoutException const& e) {
    if (!isConnectTimeout(e) || !mayRetry()) throw;
  }
  GetLogStream().information() << prefix << "<ClientSession> Retry send request." << std::endl;
  session.reset();
  session.setTimeout(retry, sendTimeout, receive);
  session.sendRequest(request) << body;
}

std::string readBounded(std::istream& in, size_t limit) {
  std::string out;
  char buffer[8192];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (out.size() + size_t(in.gcount()) > limit) throw Poco::DataFormatException("The answer is too large.");
    out.append(buffer, size_t(in.gcount()));
  }
  return out;
}

// The answer body, unpacked as its Content-Encoding says, percent-decoded.
std::string receive(Poco::Net::HTTPClientSession& session, Poco::Net::HTTPResponse& response) {
  std::istream& in = session.receiveResponse(response);
  std::string body = readBounded(in, kMaxAnswerBytes);
  std::string const encoding = Poco::toLower(Poco::trim(response.get("Content-Encoding", "")));
  if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate") {
    std::istringstream packed(body);
    Poco::InflatingInputStream inflate(packed, encoding == "deflate" ? Poco::InflatingStreamBuf::STREAM_ZLIB
                                                                     : Poco::InflatingStreamBuf::STREAM_GZIP);
    body = readBounded(inflate, kMaxAnswerBytes);
  } else if (!encoding.empty() && encoding != "identity") {
    throw Poco::DataFormatException("Unknown content encoding", encoding);
  }
  return api::PercentDecode(body);
}

Poco::Timespan fromSeconds(int32_t seconds) { return Poco::Timespan(seconds, 0); }
Poco::Timespan fromMilliseconds(uint32_t ms) { return Poco::Timespan(long(ms / 1000), long(ms % 1000) * 1000); }

struct RunningReset {
  ~RunningReset() { running = false; }
};

}  // namespace

// The TLS library's exit handler: registered now, it runs after the host's.
// The library itself is set up on the first secure exchange, once the host
// has given its provider folder.
void PrepareClientSessions() { OPENSSL_init_crypto(0, nullptr); }

void SetRunningClientSession(bool value) { running = value; }
bool GetRunningClientSession() { return running; }
void SetExitRequested(bool requested) { exitRequested = requested; }
bool IsExitRequested() { return exitRequested; }

// ---------------------------------------------------------------- Synchronous

std::string ClientSession::sendRequest(Poco::URI const& server, api::RequestBase const& request) {
  if (exitRequested) return {};
  running = true;
  RunningReset reset;
  auto& log = GetLogStream();
  try {
    std::string const body = request.toPostBody();
    if (body.empty()) throw Poco::Exception("Cannot create post parameter.");
    std::shared_ptr<Poco::Net::HTTPRequest> const http = request.createHttpRequest(server, body);
    if (!http) throw Poco::Exception("Cannot create HTTP request.");
    DetailConfig const& config = DetailConfig::instance();
    ProxyConfig const& proxy = ProxyConfig::instance();
    bool const verify = config.HttpsVerification.value;
    warnUnverified(server, verify, "");
    auto const stop = std::make_shared<ClientSessionStop>();
    auto const session = makeSession(server, proxy.Host.value, proxy.Port.value, proxy.Username.value,
                                     proxy.Password.value, verify, config.CertificateFile.value, stop);
    Published const published(stop);
    if (!published) return {};
    send(*session, *http, body, fromSeconds(config.ConnectTimeout.value), fromSeconds(config.SendTimeout.value),
         fromSeconds(config.ReceiveTimeout.value), fromSeconds(config.ConnectTimeoutRetry.value),
         [] { return running.load(); }, "");
    Poco::Net::HTTPResponse response;
    std::string decoded = receive(*session, response);
    if (response.getStatus() != Poco::Net::HTTPResponse::HTTP_OK)
      log.error() << "<ClientSession> HTTP response status is " << int(response.getStatus()) << "." << std::endl;
    return decoded;
  } catch (Poco::Exception const& e) {
    log.error() << "<ClientSession> " << e.message() << std::endl;
    throw Poco::Exception(e.message(), e.code());
  }
}

void AbortClientSession() {
  std::lock_guard lock(currentMutex);
  if (!current) return;
  current->abort();
  // Repeated aborts of one exchange (an exit waiting for the loop) log once.
  if (aborted.lock() != current) GetLogStream().information() << "<ClientSession> Aborted client session." << std::endl;
  aborted = current;
  running = false;
}

// ---------------------------------------------------------------- Worker

ClientSessionConnection::ClientSessionConnection(std::string const& address, std::string const& proxyHost,
                                                 uint32_t proxyPort, std::string const& proxyUsername,
                                                 std::string const& proxyPassword, bool verify,
                                                 std::string const& caLocation)
    : server(address), stop(std::make_shared<ClientSessionStop>()) {
  warnUnverified(server, verify, WithThreadIdPrefix("", false));
  session = makeSession(server, proxyHost, proxyPort, proxyUsername, proxyPassword, verify, caLocation, stop);
}

ClientSession::ClientSession(std::shared_ptr<ClientSessionConnection> connection)
    : connection_(std::move(connection)) {}

ClientSession::~ClientSession() {
  // A worker still running must not reach this object any more.
  std::shared_ptr<ClientSessionConnection> connection;
  {
    std::lock_guard state(stateMutex_);
    connection = std::move(connection_);
  }
  if (connection) {
    std::lock_guard lock(connection->mutex);
    connection->observer = nullptr;
  }
  endWorker();
}

void ClientSession::endWorker() {
  if (!worker_.joinable()) return;
  // Nobody waits for its answer any more: its waits are cut short until it
  // has ended, so that it never outlives what it uses.
  while (!workerConnection_->done) {
    workerConnection_->stop->abort();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  worker_.join();
  workerConnection_.reset();
}

namespace {

// Runs on its own thread with its own copies of everything it needs.
void workerExchange(std::shared_ptr<ClientSessionConnection> connection, std::string body,
                    std::shared_ptr<Poco::Net::HTTPRequest> http, std::string xml, uint32_t connectMs,
                    uint32_t sendMs, uint32_t receiveMs, uint32_t retryMs) {
  struct Done {
    ~Done() {
      connection->stop->release();
      connection->done = true;
    }
    ClientSessionConnection* connection;
  } const done{connection.get()};
  auto& log = GetLogStream();
  try {
    if (body.empty()) throw Poco::Exception(WithThreadIdPrefix("Cannot create post parameter.", false));
    if (!http) throw Poco::Exception(WithThreadIdPrefix("Cannot create HTTP request.", false));
    std::string const prefix = WithThreadIdPrefix("", false);
    log.information() << prefix << "<ClientSession> Send request." << std::endl;
    log.debug() << prefix << "[Request XML data] " << RemoveLineBreaks(api::MaskConnectionCodes(xml)) << std::endl;
    send(*connection->session, *http, body, fromMilliseconds(connectMs), fromMilliseconds(sendMs),
         fromMilliseconds(receiveMs), fromMilliseconds(retryMs), [] { return true; }, prefix);
    log.information() << prefix << "<ClientSession> Receive response." << std::endl;
    Poco::Net::HTTPResponse response;
    std::string const decoded = receive(*connection->session, response);
    log.debug() << prefix << "[Received XML data] " << RemoveLineBreaks(api::MaskConnectionCodes(decoded)) << std::endl;
    std::lock_guard lock(connection->mutex);
    if (connection->observer) connection->observer->onResponse(int32_t(response.getStatus()), decoded, nullptr);
  } catch (...) {
    std::exception_ptr const failure = std::current_exception();
    std::lock_guard lock(connection->mutex);
    if (connection->observer) connection->observer->onResponse(500, std::string(), failure);
  }
}

}  // namespace

std::pair<int32_t, std::string> ClientSession::exchange(uint32_t connectMs, uint32_t sendMs, uint32_t receiveMs,
                                                        uint32_t retryMs, api::RequestBase const& request) {
  std::unique_lock exchangeLock(exchangeMutex_, std::try_to_lock);
  if (!exchangeLock.owns_lock()) return {102, std::string()};
  {
    std::lock_guard state(stateMutex_);
    if (!connection_) return {400, std::string()};
    busy_ = true;
    {
      std::lock_guard lock(connection_->mutex);
      connection_->observer = this;
    }
    std::string body = request.toPostBody();
    std::shared_ptr<Poco::Net::HTTPRequest> http;
    if (!body.empty()) http = request.createHttpRequest(connection_->server, body);
    std::string xml = body.empty() ? std::string() : request.toXML();
    workerConnection_ = connection_;
    worker_ = std::thread(workerExchange, connection_, std::move(body), std::move(http), std::move(xml), connectMs,
                          sendMs, receiveMs, retryMs);
  }
  for (;;) {
    {
      std::lock_guard state(stateMutex_);
      if (!busy_) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::lock_guard state(stateMutex_);
  if (aborted_) throw ClientSessionAbortException();
  if (failure_) std::rethrow_exception(failure_);
  return {status_, body_};
}

void ClientSession::onResponse(int32_t status, std::string const& body, std::exception_ptr failure) {
  std::lock_guard state(stateMutex_);
  status_ = status;
  body_ = body;
  failure_ = failure;
  connection_.reset();
  busy_ = false;
}

void ClientSession::abort() {
  // The exchange's worker reports to us while holding the connection's lock,
  // so that lock is never taken under ours: first cut the worker off, then
  // take over the state.
  std::shared_ptr<ClientSessionConnection> connection;
  {
    std::lock_guard state(stateMutex_);
    connection = connection_;
  }
  if (!connection) return;
  {
    std::lock_guard lock(connection->mutex);
    connection->observer = nullptr;
  }
  {
    std::lock_guard state(stateMutex_);
    if (connection_ != connection) return;  // its answer came first
    connection_.reset();
    aborted_ = true;
    busy_ = false;
  }
  GetLogStream().information() << WithThreadIdPrefix("<ClientSession> Abort.", false) << std::endl;
  connection->stop->abort();
}

}  // namespace tw::netagent
