// ThreeDLUTFile: checks a 3D-LUT file that the user picked (.cube, .3dl or
// .cub) through the emulation library and answers its type and its bytes in
// Base64. The module parses no LUT itself.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/bridge_template.h"
#include "runtime/logger.h"

namespace tw7 {

TW7_LOGGER_CLASS(VerEvidLUTEmulationLogger, "tw7VerEvidLUTEmulation");

// The lower-cased extension of the path's last component (after its last
// "/"; empty when the path has none or only a leading one).
std::string lutExtension(std::string const& path);

// The error of a .cube check's code (status 500), or none for 0.
void throwCubeCheckError(std::int32_t code);

}  // namespace tw7

namespace tw7::bridge {

class ThreeDLUTFile final : public LoggableBridgeTemplate<VerEvidLUTEmulationLogger> {
public:
    ThreeDLUTFile() : LoggableBridgeTemplate<VerEvidLUTEmulationLogger>(std::string(kPluginUriPrefix) + "/3DLUTFile") {}
    BridgeResult Get(BridgeData const& request) override;
};

}  // namespace tw7::bridge
