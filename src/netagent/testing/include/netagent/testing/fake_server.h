// A management server on loopback for the agent's tests, HTTP or HTTPS. It
// decodes each POST form ("Command", "Param"), checks the request frame,
// records every request and answers as scripted by command, report type and
// call index; unscripted requests get a well-formed answer of their command.
#pragma once

#include <Poco/Net/HTTPServer.h>
#include <Poco/ThreadPool.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "netagent/testing/test_ca.h"

namespace tw::netagent::testing {

struct RecordedRequest {
  std::string method, target, version;
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::string body;     // as received
  std::string command;  // the decoded form fields
  std::string param;
  std::string type;        // the document's "Type", if any
  std::string frameError;  // empty when the frame is right
  std::string header(std::string const& name) const;
};

struct Answer {
  int status = 200;
  std::string body;
  int delayMs = 0;
  bool drop = false;     // close the connection without an answer
  bool gzip = false;     // Content-Encoding gzip
  bool deflate = false;  // Content-Encoding deflate
  std::string contentType = "text/xml; charset=utf-8";

  // A document with the header of `command` (Result, Updated, an optional
  // Message) and the value element's inner XML.
  static Answer document(std::string const& command, std::string const& value, int64_t result = 0,
                         std::string const& type = "", std::string const& message = "");
  static Answer text(std::string const& body, int status = 200);
  // Command and Result only: no "Updated".
  static Answer incompleteHeader(std::string const& command);
};

class FakeServer {
public:
  // HTTPS when certificates are given.
  explicit FakeServer(TestCertificates const* certificates = nullptr);
  ~FakeServer();
  FakeServer(FakeServer const&) = delete;
  FakeServer& operator=(FakeServer const&) = delete;

  uint16_t port() const;
  std::string url(std::string const& path = "/agent/api") const;

  // callIndex counts the requests of that command (and type, when given)
  // from 0; -1 matches every call.
  void script(std::string const& command, std::string const& type, int callIndex, Answer answer);
  void clearScripts();
  // A remote command held for a monitor, as a management server holds one:
  // the answer to the next monitor report (SimpleMonitorInfo or
  // DetailMonitorInfo) naming that serial carries it as a CommandSetB set,
  // once; every other report gets the plain answer. `remoteCommand` is the
  // "RemoteCommand" element. Scripts still win.
  void queueCommand(std::string const& serial, std::string const& remoteCommand);
  std::vector<RecordedRequest> requests() const;
  size_t requestCount() const;

  class Handler;

private:
  Answer answerFor(RecordedRequest const& request);

  struct Script {
    std::string command, type;
    int callIndex;
    Answer answer;
  };
  bool https_;
  mutable std::mutex mutex_;
  std::vector<Script> scripts_;
  std::vector<std::pair<std::string, std::string>> queued_;  // serial, command
  std::vector<RecordedRequest> requests_;
  std::map<std::string, int> calls_;
  std::unique_ptr<Poco::ThreadPool> pool_;
  std::unique_ptr<Poco::Net::HTTPServer> server_;
};

// The answer documents that unscripted requests get.
std::string DefaultAnswerValue(std::string const& command);

}  // namespace tw::netagent::testing
