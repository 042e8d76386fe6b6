// Api_Server: start (POST, answers when the server stops) and stop (DELETE)
// the local HTTP interface. Api_Server_Result: the page's answer to one
// waiting request (PUT).
#pragma once

#include "api_server.h"
#include "runtime/bridge_template.h"

namespace tw7::bridge {

class Api_Server final : public LoggableBridgeTemplate<ApiServerLogger> {
public:
    Api_Server() : LoggableBridgeTemplate<ApiServerLogger>(std::string(kPluginUriPrefix) + "/Server") {}
    BridgeResult Post(BridgeData const& request) override;
    BridgeResult Delete(BridgeData const& request) override;
};

class Api_Server_Result final : public LoggableBridgeTemplate<ApiServerLogger> {
public:
    Api_Server_Result() : LoggableBridgeTemplate<ApiServerLogger>(std::string(kPluginUriPrefix) + "/Server/Result") {}
    BridgeResult Put(BridgeData const& request) override;
};

}  // namespace tw7::bridge
