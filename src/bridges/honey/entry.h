// The library's entry: the device list "did.json" in the registry's html
// folder, which decides whether the 32-bit device host runs, and its launch.
// Called from Setup, TearDown and the Subprocess resource.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/mmerror.h"

namespace brioche {

// The device identifiers of <html>/did.json; empty when it is missing, a
// folder, empty, not JSON or not an array.
std::vector<uint32_t> LoadDeviceIDs();
bool SupportsSubprocess(std::vector<uint32_t> const& deviceIDs);
// The application name as the host takes it: blanks become "_".
std::string SubprocessApplicationName(std::string name);

// Folder under the registry that holds the host program, per platform key.
inline constexpr char kSubprocessFolder[] = "devicehost";

namespace bridge {
// Starts <registry>/devicehost/<platform key>/gdsubprocess; the library's status.
MmError LaunchSubprocess();
}  // namespace bridge

void HoneySetup();
void HoneyTearDown();

}  // namespace brioche
