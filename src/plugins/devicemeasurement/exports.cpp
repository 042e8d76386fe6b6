// The resource exports of libtw7DeviceMeasurement.
#include "measurement_file.h"
#include "profile_creation.h"
#include "resources.h"
#include "device_measurement_logger.h"
#include "device_measurement_server.h"
#include "runtime/bridge_template.h"
#include "server_resource.h"

TW7_RESOURCE_EXPORT(DeviceMeasurement, tw7::bridge::DeviceMeasurement)
TW7_RESOURCE_EXPORT(DeviceMeasurementFile, tw7::bridge::DeviceMeasurementFile)
TW7_RESOURCE_EXPORT(DeviceMeasurement_Check, tw7::bridge::DeviceMeasurement_Check)
TW7_RESOURCE_EXPORT(DeviceMeasurement_ICCProfile, tw7::bridge::DeviceMeasurement_ICCProfile)
TW7_RESOURCE_EXPORT(DeviceMeasurement_PatchList, tw7::bridge::DeviceMeasurement_PatchList)
TW7_RESOURCE_EXPORT(DeviceMeasurement_Premeasure, tw7::bridge::DeviceMeasurement_Premeasure)
namespace {

// Made as the module loads, before the framework registers its exit handler,
// so that at exit the handler's stop comes first and these go after; the
// logger first, as the serving call logs after its server stopped.
[[maybe_unused]] tw7::devmeas::DeviceMeasurementLogger& g_logger = tw7::devmeas::DeviceMeasurementLogger::Instance();
tw7::devmeas::DeviceMeasurementServer& g_server = tw7::devmeas::DeviceMeasurementServer::instance();

}  // namespace

// The starting call serves on its caller's thread until the server stops;
// it is counted until its answer is stored, so a stop waits for it. Its
// caller keeps the module loaded for the call, as the shell does.
BRIDGE_EXPORT_VISIBILITY uint32_t DeviceMeasurement_Server(char const* settings, char const* params,
                                                           char const* query, char const* data) {
    tw7::http::ServingCalls::Scope const counted{g_server.servingCalls()};
    return bridge_call<tw7::bridge::DeviceMeasurement_Server>(settings, params, query, data);
}

// The framework's stop, before it unloads the module.
BRIDGE_EXPORT_VISIBILITY void StopPlugin() { g_server.shutDown(); }
