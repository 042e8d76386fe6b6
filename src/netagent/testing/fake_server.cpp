/*
 * Each connection runs on a pool thread, where Factory makes a fresh Handler for the request. The
 * Handler parses the form into a RecordedRequest, validates its XML and passes it to answerFor,
 * which stores it and picks an Answer under mutex_; delay, drop and compression are then carried
 * out with the lock released. Scripts take precedence over queued commands, and those over the
 * default documents. The constructor binds and starts the server, so port and url work as soon as
 * it returns, and a test may add scripts or read requests while handlers run.
 */
#include "netagent/testing/fake_server.h"

#include <Poco/DeflatingStream.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerRequestImpl.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/StreamCopier.h>
#include <Poco/URI.h>

#include <tinyxml2.h>

#include <sstream>
#include <thread>

#include "monitorinfo/xml.h"

namespace tw::netagent::testing {

namespace {

// Only percent escapes are decoded; a plus sign stays a plus. Poco throws on a broken escape, and
// the raw value then replaces whatever was decoded so far.
std::string decodeField(std::string const& value) {
  std::string out;
  try {
    Poco::URI::decode(value, out, false);
  } catch (Poco::Exception const&) {
    out = value;
  }
  return out;
}

// Root "Report" with Version 1 and "Updated" (with TimezoneOffset) last.
std::string frameError(std::string const& param, std::string& type) {
  tw::XMLDocument document;
  if (param.rfind("<?xml version=\"1.0\"", 0) != 0) return "no XML declaration";
  if (!document.parse(param)) return "not XML";
  tw::XMLElement const root = document.rootElement();
  if (root.name() != "Report") return "root is " + root.name();
  std::string version;
  root.getAttribute("Version", version);
  if (version != "1") return "Version is " + version;
  // The type is filled in only from here on, so a request that fails an earlier check keeps an
  // empty one, and answerFor can match it only to scripts without a type.
  root.getAttribute("Type", type);
  auto const updated = root.childElements("Updated");
  if (updated.size() != 1) return "not one Updated";
  std::string offset;
  if (!updated[0].getAttribute("TimezoneOffset", offset)) return "Updated without TimezoneOffset";
  // The count above says nothing about position, so the last child element is looked up; text or
  // comments after it do not matter.
  tinyxml2::XMLElement const* last = root.node()->LastChildElement();
  if (!last || std::string(last->Name()) != "Updated") return "Updated is not last";
  return {};
}

std::string nowUtc() {
  std::time_t const t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

}  // namespace

std::string RecordedRequest::header(std::string const& name) const {
  for (auto const& [key, value] : headers)
    if (Poco::icompare(key, name) == 0) return value;
  return {};
}

// The arguments are pasted in unescaped: that lets value carry elements, and leaves any escaping
// of message text to the caller.
Answer Answer::document(std::string const& command, std::string const& value, int64_t result, std::string const& type,
                        std::string const& message) {
  std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response Version=\"1\"";
  if (!type.empty()) body += " Type=\"" + type + "\"";
  body += ">\n<Command>" + command + "</Command>\n<Result>" + std::to_string(result) + "</Result>\n<Updated>" +
          nowUtc() + "</Updated>\n";
  if (!message.empty()) body += "<Message>" + message + "</Message>\n";
  body += "<Value>" + value + "</Value>\n</Response>\n";
  Answer answer;
  answer.body = body;
  return answer;
}

Answer Answer::text(std::string const& body, int status) {
  Answer answer;
  answer.body = body;
  answer.status = status;
  answer.contentType = "text/plain";
  return answer;
}

Answer Answer::incompleteHeader(std::string const& command) {
  Answer answer;
  answer.body = "<Response><Command>" + command + "</Command><Result>0</Result><Value/></Response>";
  return answer;
}

std::string DefaultAnswerValue(std::string const& command) {
  if (command == "RegisterPC") return "<PCCode>PC-0001</PCCode>";
  if (command == "CheckConnectability") return "<Connectability>1</Connectability>";
  return "<PCInfo><PollingInterval>180</PollingInterval></PCInfo>";
}

class FakeServer::Handler : public Poco::Net::HTTPRequestHandler {
public:
  explicit Handler(FakeServer& server) : server_(server) {}
  void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override {
    RecordedRequest r;
    r.method = request.getMethod();
    r.target = request.getURI();
    r.version = request.getVersion();
    for (auto const& [key, value] : request) r.headers.emplace_back(key, value);
    std::ostringstream body;
    Poco::StreamCopier::copyStream(request.stream(), body);
    r.body = body.str();
    // The fields are found by position, Command first and Param second, split at the first
    // ampersand. "Command=RegisterPC&Param=%41" gives "RegisterPC" after dropping 8 characters and
    // "A" after dropping 6; in the reverse order both stay empty.
    std::string::size_type const amp = r.body.find('&');
    std::string const first = r.body.substr(0, amp);
    std::string const second = amp == std::string::npos ? std::string() : r.body.substr(amp + 1);
    if (first.rfind("Command=", 0) == 0) r.command = decodeField(first.substr(8));
    if (second.rfind("Param=", 0) == 0) r.param = decodeField(second.substr(6));
    r.frameError = frameError(r.param, r.type);

    // The answer is a copy, so the sleep below holds no lock and other requests go on being
    // answered.
    Answer const answer = server_.answerFor(r);
    if (answer.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
    if (answer.drop) {
      // The socket is reached through the implementation class; shutting it down ends the
      // connection before any response is sent.
      static_cast<Poco::Net::HTTPServerRequestImpl&>(request).socket().shutdown();
      return;
    }
    response.setStatus(Poco::Net::HTTPResponse::HTTPStatus(answer.status));
    response.setContentType(answer.contentType);
    response.setKeepAlive(false);
    std::string payload = answer.body;
    // With both flags set gzip wins. HTTP's deflate coding means the zlib format, hence
    // STREAM_ZLIB.
    if (answer.gzip || answer.deflate) {
      std::ostringstream packed;
      {
        Poco::DeflatingOutputStream deflate(packed, answer.gzip ? Poco::DeflatingStreamBuf::STREAM_GZIP
                                                                : Poco::DeflatingStreamBuf::STREAM_ZLIB);
        deflate << payload;
        // Closing writes the final compressed block, so it has to come before packed is read.
        deflate.close();
      }
      payload = packed.str();
      response.set("Content-Encoding", answer.gzip ? "gzip" : "deflate");
    }
    response.setContentLength(std::streamsize(payload.size()));
    response.send() << payload;
  }

private:
  FakeServer& server_;
};

namespace {

class Factory : public Poco::Net::HTTPRequestHandlerFactory {
public:
  explicit Factory(FakeServer& server) : server_(server) {}
  Poco::Net::HTTPRequestHandler* createRequestHandler(Poco::Net::HTTPServerRequest const&) override {
    return new FakeServer::Handler(server_);
  }

private:
  FakeServer& server_;
};

}  // namespace

FakeServer::FakeServer(TestCertificates const* certificates)
    : https_(certificates != nullptr), pool_(std::make_unique<Poco::ThreadPool>(2, 16)) {
  // The HTTP server takes ownership of the params and of the factory passed below.
  auto* params = new Poco::Net::HTTPServerParams;
  params->setKeepAlive(false);
  params->setMaxThreads(8);
  params->setMaxQueued(16);
  // Port 0 lets the system choose a free port, so several servers can run side by side; port()
  // reports the chosen one.
  Poco::Net::SocketAddress const address("127.0.0.1", 0);
  if (certificates) {
    static std::once_flag once;
    std::call_once(once, [] { Poco::Net::initializeSSL(); });
    Poco::Net::Context::Ptr context =
        new Poco::Net::Context(Poco::Net::Context::SERVER_USE, certificates->serverKey, certificates->serverCert, "",
                               Poco::Net::Context::VERIFY_NONE, 9, false, "ALL:!ADH:!LOW:!EXP:!MD5:@STRENGTH");
    Poco::Net::SecureServerSocket socket(address, 64, context);
    server_ = std::make_unique<Poco::Net::HTTPServer>(new Factory(*this), *pool_, socket, params);
  } else {
    Poco::Net::ServerSocket socket(address, 64);
    server_ = std::make_unique<Poco::Net::HTTPServer>(new Factory(*this), *pool_, socket, params);
  }
  server_->start();
}

FakeServer::~FakeServer() {
  // Handlers refer to this object, so they must end before its members go. Current connections are
  // aborted, and joinAll then waits for handlers still busy, for instance in an answer's delay.
  server_->stopAll(true);
  server_.reset();
  // Its own threads end here, and with them their TLS library state.
  pool_->joinAll();
  pool_->stopAll();
}

uint16_t FakeServer::port() const { return server_->port(); }

std::string FakeServer::url(std::string const& path) const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port()) + path;
}

void FakeServer::script(std::string const& command, std::string const& type, int callIndex, Answer answer) {
  std::lock_guard lock(mutex_);
  scripts_.push_back({command, type, callIndex, std::move(answer)});
}

// The call counts keep running, so a script added afterwards with callIndex 0 does not match a
// command and type that were already requested.
void FakeServer::clearScripts() {
  std::lock_guard lock(mutex_);
  scripts_.clear();
}

void FakeServer::queueCommand(std::string const& serial, std::string const& remoteCommand) {
  std::lock_guard lock(mutex_);
  queued_.emplace_back(serial, remoteCommand);
}

std::vector<RecordedRequest> FakeServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t FakeServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

Answer FakeServer::answerFor(RecordedRequest const& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  int const anyType = calls_[request.command + "\n"]++;
  int const ofType = calls_[request.command + "\n" + request.type]++;
  // Newest first: a later script overrides an earlier one for the same call, so a catch-all with
  // index -1 has to be added before its exceptions.
  for (auto it = scripts_.rbegin(); it != scripts_.rend(); ++it) {
    if (it->command != request.command) continue;
    if (!it->type.empty() && it->type != request.type) continue;
    int const index = it->type.empty() ? anyType : ofType;
    if (it->callIndex >= 0 && it->callIndex != index) continue;
    return it->answer;
  }
  if (request.command == "ClientReport" && (request.type == "SimpleMonitorInfo" || request.type == "DetailMonitorInfo")) {
    for (auto it = queued_.begin(); it != queued_.end(); ++it) {
      // The whole element is searched for, so serial 12 does not match a report on 123. A report
      // takes at most one command, from the oldest entry that fits.
      if (request.param.find("<MonitorSerial>" + it->first + "</MonitorSerial>") == std::string::npos) continue;
      Answer answer = Answer::document("ClientReport", it->second, 0, "CommandSetB");
      queued_.erase(it);
      return answer;
    }
  }
  std::string const command = request.command.empty() ? std::string("Unknown") : request.command;
  return Answer::document(command, DefaultAnswerValue(command), 0,
                          command == "ClientReport" ? std::string("PCInfo") : std::string());
}

}  // namespace tw::netagent::testing
