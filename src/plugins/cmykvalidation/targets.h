// The CMYK validation targets: the presets of the page package with the
// acceptance criteria they name filled in, and a user's characterisation
// data file (BEGIN_DATA_FORMAT / BEGIN_DATA / END_DATA sections) checked and
// turned into patches. Plain resources on their caller's thread.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "cmyk_validation_logger.h"
#include "runtime/bridge_template.h"

namespace tw7 {
namespace ext::cmykvalidation {

// The patch list of the file: {"CMYK": fractions, "CIELAB"} per data row.
pocketjson::Value readCharacterisationFile(std::string const& path);

}  // namespace ext::cmykvalidation

namespace bridge {

class ValidationTarget_Preset_CMYK : public LoggableBridgeTemplate<ext::cmykvalidation::Logger> {
public:
    ValidationTarget_Preset_CMYK()
        : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/ValidationTarget/Preset/CMYK") {}
    BridgeResult Get(BridgeData const& request) override;
};

class ValidationTargetFile_CMYK : public LoggableBridgeTemplate<ext::cmykvalidation::Logger> {
public:
    ValidationTargetFile_CMYK() : LoggableBridgeTemplate(kPluginUriPrefix) {}
    BridgeResult Get(BridgeData const& request) override;
};

}  // namespace bridge
}  // namespace tw7
