#include "sightsys/sightsys.h"

#include <sys/utsname.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace sightsys {
namespace {

// One os-release value: unquoted, with the shell escapes the format allows.
std::string unquote(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        char const q = v.front();
        v = v.substr(1, v.size() - 2);
        if (q == '"') {
            std::string out;
            for (size_t i = 0; i < v.size(); ++i) {
                if (v[i] == '\\' && i + 1 < v.size()) ++i;
                out += v[i];
            }
            return out;
        }
    }
    return v;
}

std::string readFile(char const* path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string osNameShortFromOsRelease(std::string const& text) {
    std::string name, version, versionId;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        auto const eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#') continue;
        std::string const key = line.substr(0, eq);
        std::string const value = unquote(line.substr(eq + 1));
        if (key == "NAME") name = value;
        else if (key == "VERSION_ID") versionId = value;
    }
    // "Debian GNU/Linux" is the name; its first word is what people call it.
    auto const blank = name.find(' ');
    if (blank != std::string::npos) name.resize(blank);
    if (name.empty()) return {};
    // The major version: the leading digits of VERSION_ID ("12", "22.04" -> "22").
    for (char c : versionId) {
        if (c < '0' || c > '9') break;
        version += c;
    }
    return version.empty() ? name : name + " " + version;
}

std::string cpuArchitectureName(std::string const& machine) {
    struct Row { char const* machine; char const* name; };
    static constexpr Row rows[] = {
        // Only architectures with a name of their own in the list callers know;
        // 64-bit ARM and others have none there and answer empty.
        {"x86_64", "x64"}, {"amd64", "x64"},  {"i386", "x86"},   {"i486", "x86"},
        {"i586", "x86"},   {"i686", "x86"},   {"mips", "mips"},  {"alpha", "alpha"},
        {"ppc", "ppc"},    {"arm", "arm"},    {"armv7l", "arm"}, {"armv6l", "arm"},
        {"ia64", "ia64"},
    };
    if (machine.empty()) return "Unknown";
    for (auto const& r : rows)
        if (machine == r.machine) return r.name;
    return {};
}

}  // namespace sightsys

extern "C" {

char const* SgSysGetOSNameShort(void) {
    // Kept once known; an empty answer is worked out again next time.
    static std::mutex lock;
    static std::string name;
    std::lock_guard<std::mutex> guard(lock);
    if (name.empty()) {
        std::string text = sightsys::readFile("/etc/os-release");
        if (text.empty()) text = sightsys::readFile("/usr/lib/os-release");
        name = sightsys::osNameShortFromOsRelease(text);
    }
    return name.c_str();
}

char const* SgSysGetCPUArchitectureName(void) {
    static std::string const arch = [] {
        struct utsname u {};
        if (uname(&u) != 0) return std::string("Unknown");
        return sightsys::cpuArchitectureName(u.machine);
    }();
    return arch.c_str();
}

}  // extern "C"
