// Tests' capability data: the document enciphered as the plug-ins ship it, in
// a temporary plug-ins folder that the access layer then reads instead.
#pragma once

#include <string>
#include <vector>

#include "monitor/monitor_capability.h"
#include "runtime/decrypt.h"
#include "twtest/twtest.h"

namespace monitor_test {

inline void writeCapability(std::string const& pluginsFolder, std::string const& document) {
    tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path(pluginsFolder));
    std::vector<uint8_t> const sealed =
        tw7::encryptDataFile("MonitorCapability", std::vector<uint8_t>(document.begin(), document.end()));
    twtest::write_file(pluginsFolder + "/" + tw7::monitor::kCapabilityFolder + "/MonitorCapability",
                       std::string(sealed.begin(), sealed.end()));
}

}  // namespace monitor_test
