/*
 * Maps bridge requests onto the single shared device measurement server, so each request acts on
 * the same run whichever resource object receives it.
 */
#include "server_resource.h"

#include "device_measurement_server.h"

namespace tw7::bridge {

using devmeas::DeviceMeasurementServer;

BridgeResult DeviceMeasurement_Server::Get(BridgeData const&) {
    auto& server = DeviceMeasurementServer::instance();
    pocketjson::Value value(pocketjson::Type::Object);
    value["isRunning"] = server.isRunning();
    return BridgeResultOK(value);
}

BridgeResult DeviceMeasurement_Server::Post(BridgeData const& request) {
    std::uint16_t const port =
        devmeas::readPort(request.data.isObject() ? request.data["port"] : pocketjson::Value());
    devmeas::DeviceMeasurementLogger::Instance().log(kLogInfo,
                                                     "Device measurement server starts on port " + std::to_string(port));
    std::int32_t const result = DeviceMeasurementServer::instance().start(port);
    // Only negative results are failures; zero and positive ones both answer 200 with null, once
    // start has returned.
    if (result < 0) {
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Failed to start device measurement server");
    }
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult DeviceMeasurement_Server::Delete(BridgeData const&) {
    DeviceMeasurementServer::instance().stop();
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
