// The transport of every message: one HTTP(S) POST per request. The agent
// thread uses the synchronous exchange (abortable from a host thread through
// the current session); the connectability checker uses a worker exchange
// that its caller waits for and a third thread can abort. Answers come back
// decoded (gzip or deflate, then percent-decoding) and bounded in size.
#pragma once

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/URI.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "netagent/export.h"

namespace tw::netagent {

namespace api {
class RequestBase;
}

// Answers larger than this, before or after decoding, fail the exchange.
inline constexpr size_t kMaxAnswerBytes = 16u << 20;

class ClientSessionAbortException : public std::runtime_error {
public:
  ClientSessionAbortException() : std::runtime_error("ClientSession is aborted.") {}
};

class ClientSessionAsyncObserver {
public:
  virtual ~ClientSessionAsyncObserver() = default;
  virtual void onResponse(int32_t status, std::string const& body, std::exception_ptr failure) = 0;
};

class ClientSessionStop;

// What a worker exchange works on; shared by the worker and abort, so
// either may be the last to let go of it.
class ClientSessionConnection {
public:
  // A malformed address throws Poco::SyntaxException.
  ClientSessionConnection(std::string const& server, std::string const& proxyHost, uint32_t proxyPort,
                          std::string const& proxyUsername, std::string const& proxyPassword, bool verify,
                          std::string const& caLocation);

  std::mutex mutex;  // guards observer
  ClientSessionAsyncObserver* observer = nullptr;
  std::shared_ptr<Poco::Net::HTTPClientSession> session;
  Poco::URI server;
  std::shared_ptr<ClientSessionStop> stop;  // what an abort reaches of the session
  std::atomic<bool> done{false};  // the worker has finished with it
};

class ClientSession : public ClientSessionAsyncObserver {
public:
  explicit ClientSession(std::shared_ptr<ClientSessionConnection> connection);
  ~ClientSession() override;
  ClientSession(ClientSession const&) = delete;
  ClientSession& operator=(ClientSession const&) = delete;

  // The synchronous exchange on the calling thread, with the settings'
  // time-outs and the proxy record; the decoded answer body. Throws
  // Poco::Exception on every failure (logged); "" when the agent is exiting.
  static std::string sendRequest(Poco::URI const& server, api::RequestBase const& request);

  // The worker exchange: (status, body); (102, "") while another runs on
  // this object, (400, "") once the connection was used or aborted. Throws
  // ClientSessionAbortException after abort, else the worker's failure.
  std::pair<int32_t, std::string> exchange(uint32_t connectMs, uint32_t sendMs, uint32_t receiveMs, uint32_t retryMs,
                                           api::RequestBase const& request);
  void abort();

  void onResponse(int32_t status, std::string const& body, std::exception_ptr failure) override;

private:
  // Joins the worker, cutting its exchange short until it has ended.
  void endWorker();

  std::shared_ptr<ClientSessionConnection> connection_;
  int32_t status_ = 200;
  std::string body_;
  std::exception_ptr failure_;
  std::mutex exchangeMutex_;
  std::mutex stateMutex_;
  bool aborted_ = false;
  bool busy_ = false;
  // The exchange's worker and what it works on, until it is joined.
  std::thread worker_;
  std::shared_ptr<ClientSessionConnection> workerConnection_;
};

// Aborts the synchronous exchange under way, if any: its thread sees its
// connection end and closes it itself.
void AbortClientSession();
// Makes the process-wide objects of the exchanges (the TLS library's).
void PrepareClientSessions();
TW_NETAGENT_API void SetRunningClientSession(bool running);
TW_NETAGENT_API bool GetRunningClientSession();

// The agent's exit request: set by the facade, seen by every exchange.
void SetExitRequested(bool requested);
bool IsExitRequested();

}  // namespace tw::netagent
