// libsightsys: facts about the running system for the other libraries.
//
// Conventions of every export below: plain C linkage; texts are NUL-terminated
// UTF-8 owned by the library and kept for the life of the process, so callers
// copy them and never free them. A fact the system does not tell is answered
// with the empty text, never invented. Safe to call from any thread.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define SGSYS_EXPORT __attribute__((visibility("default")))

// Short name of the operating system: on Linux the distribution's name and
// major version from os-release ("Debian 12"); empty when it cannot be read,
// in which case a later call tries again.
SGSYS_EXPORT char const* SgSysGetOSNameShort(void);

// Name of the native processor architecture: "x64", "x86", "arm", "ia64" ...;
// "Unknown" when the machine name is empty, the empty text for any other.
SGSYS_EXPORT char const* SgSysGetCPUArchitectureName(void);

#ifdef __cplusplus
}

#include <string>

namespace sightsys {
// The parsing behind the exports, open to tests.
// Short OS name from the text of an os-release file ("" when unusable).
std::string osNameShortFromOsRelease(std::string const& text);
// Architecture name for a uname machine field.
std::string cpuArchitectureName(std::string const& machine);
}  // namespace sightsys
#endif
