// The two resources of libtw7MonitorConfigExportImport.
// MonitorConfigurationFile: GET reads a monitor configuration file back into
// a checked document for the monitor named in the query; PUT gathers the
// connected monitor's configuration into a document and writes it
// enciphered into a file. MonitorConfiguration: PUT applies a document to
// the monitor named in params, mode by mode. One object per call, on the
// caller's stack; only the logger outlives a call.
#pragma once

#include "runtime/bridge_template.h"
#include "runtime/logger.h"

namespace tw7::monitorConfigExportImport {

TW7_LOGGER_CLASS(Logger, "tw7MonitorConfigExportImport");

}  // namespace tw7::monitorConfigExportImport

namespace tw7::bridge {

class MonitorConfigurationFile final : public LoggableBridgeTemplate<monitorConfigExportImport::Logger> {
public:
    MonitorConfigurationFile() : LoggableBridgeTemplate(kPluginUriPrefix) {}
    // Import; the query holds "filePath", "serial" and "product".
    BridgeResult Get(BridgeData const& request) override;
    // Export; the data holds "filePath", "serial", "product", "modes",
    // "managementPolicy" and, on sync-signal V2 monitors, "syncSignalV2Settings".
    BridgeResult Put(BridgeData const& request) override;
};

class MonitorConfiguration final : public MonitorBridgeTemplate<monitorConfigExportImport::Logger> {
public:
    MonitorConfiguration() : MonitorBridgeTemplate(kPluginUriPrefix, std::string()) {}
    // Applies the document in the request data.
    BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

}  // namespace tw7::bridge
