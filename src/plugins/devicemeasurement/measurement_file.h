// Measurement files: one line of R, G, B (0..255) and X, Y, Z per main patch,
// then, when there are tone-curve patches, a "#tone_check" line and one line
// per tone-curve patch. Loading rebuilds the whole measurement document.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "device_measurement_logger.h"
#include "runtime/bridge_template.h"

namespace tw7::devmeas {

inline constexpr std::size_t kToneCurvePatchCount = 154;

// The file text of a document's two lists; 500 "InternalError" "Invalid
// Data" when a list is not an array (null counts as none) or nothing is left.
std::string measurementFileText(pocketjson::Value const& document);

// The document of a file's text, named `name`; 500 with the file errors.
pocketjson::Value measurementDocument(std::string const& text, std::string const& name);

// The file name without folder and extension.
std::string documentName(std::string const& path);

}  // namespace tw7::devmeas

namespace tw7::bridge {

class DeviceMeasurementFile final : public LoggableBridgeTemplate<devmeas::DeviceMeasurementLogger> {
public:
    BridgeResult Get(BridgeData const& request) override;
    BridgeResult Put(BridgeData const& request) override;
};

}  // namespace tw7::bridge
