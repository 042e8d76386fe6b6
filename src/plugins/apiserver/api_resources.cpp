#include "api_resources.h"

#include "http/port_value.h"

namespace tw7::bridge {

using api::apiServerState;

BridgeResult Api_Server::Post(BridgeData const& request) {
    pocketjson::Value const& data = request.data;
    std::uint16_t const port = http::readPort(data.isObject() ? data["port"] : pocketjson::Value());
    bool const remote = api::readAllowRemoteAccess(data.isObject() ? data["allowRemoteAccess"] : pocketjson::Value());
    bool const loopbackOnly = !remote;
    auto& state = apiServerState();
    // A running server stops first; its POST then answers 200.
    http::stopServer(state.control);
    state.pending.open();
    std::int32_t const result = http::runServer(state.control, port, loopbackOnly, state.factory);
    if (result < 0) throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Failed to start API server");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Api_Server::Delete(BridgeData const&) {
    http::stopServer(apiServerState().control);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Api_Server_Result::Put(BridgeData const& request) {
    pocketjson::Value const& result =
        request.data.isObject() ? request.data["result"] : pocketjson::Value::s_null();
    http::HttpResponse response;
    response.version = http::HTTP_1_1;
    response.status = result.isObject() ? result["statusCode"].toInt(0) : 0;
    response.reason = api::reasonPhrase(response.status);
    if (result.isObject() && result.hasKey("result"))
        response.appendBody(result["result"].serialize(pocketjson::SerializeOption()));
    std::string const ctxId = result.isObject() ? result["ctxId"].toString(std::string()) : std::string();
    apiServerState().pending.answer(ctxId, response);
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
