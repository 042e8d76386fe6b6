// The RGB validation targets the page sends to a run: the built-in presets
// of the page package, and a user's text file of RGB values turned into a
// target. Plain resources; each request runs on its caller's thread.
#pragma once

#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "rgb_validation_logger.h"
#include "runtime/bridge_template.h"

namespace tw7 {

// Fields of the text file, row by row (rows without a field left out); a
// field that is no number is the lowest double.
std::vector<std::vector<double>> readNumberTable(std::string const& path);
// The patch list of the file, normalised to 0..1, with a white patch added
// when no row is white.
pocketjson::Value readRgbTargetFile(std::string const& path);
// Range kind 0 keeps the values, 1 divides by 255, 2 by 1023.
void normaliseRgbPatches(int kind, pocketjson::Value& patches);

namespace bridge {

class ValidationTarget_Preset_RGB : public LoggableBridgeTemplate<rgbvalidation::Logger> {
public:
    ValidationTarget_Preset_RGB() : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/ValidationTarget/Preset/RGB") {}
    BridgeResult Get(BridgeData const& request) override;
};

class ValidationTargetFile_RGB : public LoggableBridgeTemplate<rgbvalidation::Logger> {
public:
    ValidationTargetFile_RGB() : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/ValidationTargetFile/RGB") {}
    BridgeResult Get(BridgeData const& request) override;
};

}  // namespace bridge
}  // namespace tw7
