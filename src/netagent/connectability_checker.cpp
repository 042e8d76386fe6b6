/*
 * Asks a server whether it accepts a connection code and reduces every handled outcome to one
 * ConnectionStatus. The constructor builds a request that holds its own session. check() sends the
 * request through that session, then sorts the HTTP status, the parsed body or the exception
 * thrown. abort() acts on the same session, so another thread can end a check that is waiting.
 */
#include "netagent/connectability_checker.h"

#include <Poco/Exception.h>
#include <Poco/Net/NetException.h>

#include "netagent/agent_files.h"
#include "netagent/api/messages.h"
#include "netagent/client_session.h"
#include "netagent/detail_config.h"
#include "netagent/log.h"

namespace tw::netagent {

namespace {

// A null argument becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string text(char const* value) { return value ? std::string(value) : std::string(); }

void info(std::string const& line) { GetLogStream().information() << WithThreadIdPrefix(line, false) << std::endl; }

// Zero and negative settings give 0; a setting of 10 seconds gives 10000.
uint32_t milliseconds(tw::Optional<int32_t> const& seconds) {
  return seconds.value > 0 ? uint32_t(seconds.value) * 1000u : 0u;
}

}  // namespace

ConnectabilityChecker::ConnectabilityChecker(char const* server, char const* proxyHost, uint32_t proxyPort,
                                             char const* proxyUsername, char const* proxyPassword,
                                             char const* connectionCode) {
  DetailConfig const& config = DetailConfig::instance();
  // The verification setting and certificate path are passed at construction, while check() reads
  // the timeouts anew on each call.
  auto connection = std::make_shared<ClientSessionConnection>(text(server), text(proxyHost), proxyPort,
                                                              text(proxyUsername), text(proxyPassword),
                                                              config.HttpsVerification.value,
                                                              config.CertificateFile.value);
  request_ = std::make_unique<api::CheckConnectabilityRequest>(text(connectionCode),
                                                                std::make_shared<ClientSession>(connection));
}

ConnectabilityChecker::~ConnectabilityChecker() = default;

ConnectionStatus ConnectabilityChecker::check() {
  info("<ConnectabilityChecker> Start checking.");
  ConnectionStatus result = ConnectionStatus::NetworkError;
  DetailConfig const& config = DetailConfig::instance();
  try {
    auto const [status, body] =
        request_->session->exchange(milliseconds(config.ConnectTimeout), milliseconds(config.SendTimeout),
                                    milliseconds(config.ReceiveTimeout), milliseconds(config.ConnectTimeoutRetry),
                                    *request_);
    api::CheckConnectabilityResponse response;
    // The status is tested before the body, so a 404 page is InvalidResponse whatever its text.
    if (status >= 400) {
      result = ConnectionStatus::InvalidResponse;
    } else if (!response.parse(body)) {
      result = ConnectionStatus::InvalidResponse;
    } else if (status == 200 && body.empty()) {
      // An empty body gets past parse(), so it needs its own test. With another status below 400
      // it falls through to the command test instead.
      result = ConnectionStatus::EmptyResponse;
    } else if (response.command.value != "CheckConnectability" || !response.command.present) {
      GetLogStream().error() << WithThreadIdPrefix(
                                    "<ConnectabilityChecker> Not found CheckConnectability function in server.", false)
                             << std::endl;
      result = ConnectionStatus::NotImplemented;
    } else {
      // The comparison is exact: "1" with a blank before it counts as NotConnectable.
      result = response.connectability == "1" ? ConnectionStatus::Connectable : ConnectionStatus::NotConnectable;
    }
  } catch (Poco::TimeoutException const&) {
    // TimeoutException and HostNotFoundException derive from Poco::Exception, so their handlers
    // must stand before the general one or they would end as NetworkError.
    result = ConnectionStatus::Timeout;
  } catch (Poco::Net::HostNotFoundException const&) {
    result = ConnectionStatus::HostNotFound;
  } catch (Poco::Exception const&) {
    result = ConnectionStatus::NetworkError;
  } catch (ClientSessionAbortException const&) {
    result = ConnectionStatus::Aborted;
  }
  info("<ConnectabilityChecker> End checking.");
  return result;
}

void ConnectabilityChecker::abort() {
  info("<ConnectabilityChecker> Abort.");
  request_->session->abort();
}

}  // namespace tw::netagent
