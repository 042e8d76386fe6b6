// The two per-monitor resources of the sync plug-in. Monitor_MonitorInfoXML:
// GET reads the document the monitor stores (cache files where their
// digests match), names the monitor in it and gives it a sync id; PUT
// stores a document, slot by slot, only where it changed.
// Monitor_MonitorInfoXML_Apply: POST checks a synchronised document and
// applies it (policy and schedule, standard-mode result, sync-signal
// mapping, colour modes) through the apply flows.
#pragma once

#include <string>
#include <vector>

#include "runtime/bridge_template.h"
#include "sync_logger.h"

namespace tw7::bridge {

class Monitor_MonitorInfoXML final : public MonitorBridgeTemplate<sync_adjust_info::Logger> {
public:
    Monitor_MonitorInfoXML() : MonitorBridgeTemplate(kPluginUriPrefix) {}
    using MonitorBridgeTemplate::Get;
    using MonitorBridgeTemplate::Put;
    BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
    BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

class Monitor_MonitorInfoXML_Apply final : public MonitorBridgeTemplate<sync_adjust_info::Logger> {
public:
    Monitor_MonitorInfoXML_Apply() : MonitorBridgeTemplate(kPluginUriPrefix) {}
    using MonitorBridgeTemplate::Post;
    BridgeResult Post(char const* serial, char const* product, BridgeData const& request) override;
};

}  // namespace tw7::bridge

namespace tw7::sync_adjust_info {

// The stored text made to name its monitor: "<Model/>" filled in, or model
// and serial inserted after the "</Name>" line when the text names neither.
// False for a text too short to take them.
bool nameMonitorInText(std::string& text, std::string const& serial, std::string const& product);

// The sync id of a document without one: SHA-1 of its compact JSON text.
std::string deriveSyncId(pocketjson::Value const& document);

// Stored texts (one, or the frame and one per mode) as a GET reads them:
// joined, naming its monitor, converted; the sync id as stored.
pocketjson::Value readStoredTexts(std::vector<std::string> const& texts, std::string const& serial,
                                  std::string const& product);

// The document that stored texts give a GET: read, with a sync id.
pocketjson::Value documentOfTexts(std::vector<std::string> const& texts, std::string const& serial,
                                  std::string const& product);

// The texts a PUT is about to store, read as a GET reads them. Texts the GET
// would answer with no document are 400 "BadRequestError" with the reader's
// message; a monitor failure keeps its own error.
pocketjson::Value readBackTexts(std::vector<std::string> const& texts, std::string const& serial,
                                std::string const& product);

// The texts a PUT stores for the document, once they read back: its sync id
// stays derived (is stored as none) when it is the one a GET of those texts
// would derive.
std::vector<std::string> textsToStore(std::string const& serial, std::string const& product,
                                      pocketjson::Value const& document);

// Readies the applying document's modes for the apply flows and answers the
// self-calibration apply's request: each mode whose calibration result holds
// a white measurement (RGB 1, 1, 1) with numeric P, Q, R gets it as
// "targetPQR"; calibration targets get their "latestTWCalibrationResult"
// (the checking document's when the monitor made the result itself, else
// the mode's, which the checking document's mode gets too). The request
// holds "settings" (the mode for calibration targets, else null) and the
// standard-mode result under "standardModeCalibrationresult" when it is not
// empty; applying always holds "standardModeCalibrationResult" afterwards.
pocketjson::Value prepareModes(pocketjson::Value& applying, pocketjson::Value& checking);

}  // namespace tw7::sync_adjust_info
