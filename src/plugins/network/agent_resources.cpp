#include "agent_resources.h"

#include "net_agent.h"

namespace tw7::network {

using tw::netagent::ConnectionStatus;

BridgeResult checkAnswer(ConnectionStatus status) {
    auto fail = [](char const* name, char const* message) -> BridgeResult {
        throw BridgeResultError(BridgeStatusInternalError, name, message);
    };
    switch (status) {
        case ConnectionStatus::Connectable:
            return BridgeResultOK(pocketjson::Value("ok"));
        case ConnectionStatus::NotConnectable:
        case ConnectionStatus::InvalidResponse:
            return fail("ConnectionCheckInvalidConnectionFileError", "Connection file is invalid.");
        case ConnectionStatus::Aborted:
            return fail("Canceled", "Check is canceled.");
        case ConnectionStatus::NotImplemented:
            return fail("NotImplementedError", "CheckConnectability function is not implemented in server.");
        case ConnectionStatus::Timeout:
            // The name as the page knows it.
            return fail("ConnecionCheckTimeoutError", "Connection timed out.");
        case ConnectionStatus::HostNotFound:
        case ConnectionStatus::NetworkError:
            return fail("ConnectionCheckSettingFileError", "Unable connect to server.");
        case ConnectionStatus::EmptyResponse:
            return fail("ConnectionCheckTWGatewayError", "Unexpected error occurred on Tintwise gateway.");
    }
    return fail("InternalError", "Unknown error");
}

}  // namespace tw7::network

namespace tw7::bridge {

using tw7::network::NetAgent;

namespace {

BridgeResult ok() { return BridgeResultOK(pocketjson::Value()); }

std::string text(pocketjson::Value const& data, char const* key) {
    return data.isObject() ? data[key].toString(std::string()) : std::string();
}

}  // namespace

BridgeResult TWNetwork_NetAgent::Post(BridgeData const&) {
    int const result = NetAgent::instance().start();
    if (result == 0) return ok();
    if (result == 100)
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Specified server is not permitted");
    throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Cannot start NetAgent");
}

BridgeResult TWNetwork_NetAgent::Delete(BridgeData const&) {
    NetAgent::instance().destroyAgent();
    return ok();
}

BridgeResult TWNetwork_NetAgent_TryLockMonitorControl::Post(BridgeData const& request) {
    uint32_t const timeout = request.data.isObject() ? request.data["timeoutMs"].toUInt(0) : 0;
    if (!NetAgent::instance().tryLockMonitorControl(timeout))
        throw BridgeResultError(BridgeStatusInternalError, "InternalError",
                                "Failed to try lock monitor control of NetAgentModule");
    return ok();
}

BridgeResult TWNetwork_NetAgent_UnlockMonitorControl::Post(BridgeData const&) {
    // An unlock with nothing to release is only noted in the agent's log.
    NetAgent::instance().unlockMonitorControl();
    return ok();
}

BridgeResult TWNetwork_ConnectabilityChecker::Post(BridgeData const& request) {
    tw7::network::CheckerSettings settings;
    settings.serverAddress = text(request.data, "serverAddress");
    settings.proxyHost = text(request.data, "proxyHost");
    settings.userName = text(request.data, "userName");
    settings.password = text(request.data, "password");
    settings.connectionCode = text(request.data, "connectionCode");
    settings.proxyPort = request.data.isObject() ? request.data["proxyPort"].toUInt(0) : 0;
    NetAgent::instance().createConnectabilityChecker(settings);
    return ok();
}

BridgeResult TWNetwork_ConnectabilityChecker::Delete(BridgeData const&) {
    NetAgent::instance().destroyAgent();
    return ok();
}

BridgeResult TWNetwork_ConnectabilityChecker_Check::Post(BridgeData const&) {
    return tw7::network::checkAnswer(NetAgent::instance().check());
}

BridgeResult TWNetwork_ConnectabilityChecker_Check::Delete(BridgeData const&) {
    NetAgent::instance().abortCheck();
    return ok();
}

}  // namespace tw7::bridge
