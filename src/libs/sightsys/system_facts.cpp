// The values that one pass over the system's descriptions fills together:
// os-release, the kernel's uname, /proc/cpuinfo and the firmware's DMI table.
// A cache that stays empty makes its export run the pass again.
#include <sys/utsname.h>

#include "internal.h"

namespace sightsys {
namespace {

struct Facts {
    std::string osName, spVersion, kernelVersion, buildNumber, edition;
    int osArchitecture = 0;
    std::string cpuName, pcModel, pcVendor, pcSerial;
};

Facts& facts() {
    static Facts f;
    return f;
}

std::string osReleaseValue(std::map<std::string, std::string> const& values, char const* key) {
    auto const it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

// Caller holds cacheLock(). keep() leaves unchanged texts where they are, so
// a rerun does not move a text another export handed out.
void runPass() {
    Facts& f = facts();
    std::string release = readFile("/etc/os-release").value_or("");
    if (release.empty()) release = readFile("/usr/lib/os-release").value_or("");
    auto const values = parseOsRelease(release);
    keep(f.osName, osReleaseValue(values, "PRETTY_NAME"));
    keep(f.edition, osReleaseValue(values, "VARIANT"));
    keep(f.buildNumber, osReleaseValue(values, "BUILD_ID"));
    // Linux distributions have no service packs.
    keep(f.spVersion, "");

    struct utsname u {};
    if (uname(&u) == 0) {
        keep(f.kernelVersion, u.release);
        f.osArchitecture = osArchitectureBits(u.machine);
    }

    if (auto cpuinfo = readFile("/proc/cpuinfo")) keep(f.cpuName, cpuNameFromCpuinfo(*cpuinfo));
    // product_serial is readable by root only; others get "".
    keep(f.pcModel, readLine("/sys/class/dmi/id/product_name"));
    keep(f.pcVendor, readLine("/sys/class/dmi/id/sys_vendor"));
    keep(f.pcSerial, readLine("/sys/class/dmi/id/product_serial"));
}

char const* factText(std::string Facts::*slot) {
    std::lock_guard<std::mutex> guard(cacheLock());
    if ((facts().*slot).empty()) runPass();
    return (facts().*slot).c_str();
}

}  // namespace
}  // namespace sightsys

using sightsys::Facts;

extern "C" {

char const* SgSysGetOSName(void) { return sightsys::factText(&Facts::osName); }
char const* SgSysGetOSSPVersion(void) { return sightsys::factText(&Facts::spVersion); }
char const* SgSysGetKernelVersion(void) { return sightsys::factText(&Facts::kernelVersion); }
char const* SgSysGetBuildNumber(void) { return sightsys::factText(&Facts::buildNumber); }
char const* SgSysGetOSEdition(void) { return sightsys::factText(&Facts::edition); }
char const* SgSysGetCPUName(void) { return sightsys::factText(&Facts::cpuName); }
char const* SgSysGetPCModelName(void) { return sightsys::factText(&Facts::pcModel); }
char const* SgSysGetPCVendorName(void) { return sightsys::factText(&Facts::pcVendor); }
char const* SgSysGetPCSerialNumber(void) { return sightsys::factText(&Facts::pcSerial); }

int SgSysGetOSArchitecture(void) {
    std::lock_guard<std::mutex> guard(sightsys::cacheLock());
    if (sightsys::facts().osArchitecture == 0) sightsys::runPass();
    int const bits = sightsys::facts().osArchitecture;
    return bits == 64 || bits == 32 ? bits : 0;
}

}  // extern "C"
