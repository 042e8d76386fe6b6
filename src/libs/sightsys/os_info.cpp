/*
 * Tells the operating system's name and version and the processor architecture. The first two come
 * from the os-release text, parsed into a map and kept in a static string once an answer is found;
 * cacheLock() guards both strings. The architecture comes from the machine field of uname, matched
 * against fixed tables.
 */
#include <sys/utsname.h>

#include <sstream>

#include "internal.h"

namespace sightsys {
namespace {

// One os-release value: unquoted, with the shell escapes the format allows.
std::string unquote(std::string v) {
    // The length check keeps a lone quote, which is both first and last character, from being
    // taken for a quoted pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        char const q = v.front();
        v = v.substr(1, v.size() - 2);
        // Backslash escapes count only inside double quotes; single-quoted text is taken
        // literally, as in a shell.
        if (q == '"') {
            std::string out;
            for (size_t i = 0; i < v.size(); ++i) {
                // The backslash is dropped and the character after it is kept as it is. A
                // backslash at the very end has nothing to escape and stays.
                if (v[i] == '\\' && i + 1 < v.size()) ++i;
                out += v[i];
            }
            return out;
        }
    }
    return v;
}

std::string osReleaseText() {
    // The second path is read only when the first cannot be opened; an empty first file is still
    // the answer.
    if (auto t = readFile("/etc/os-release")) return *t;
    return readFile("/usr/lib/os-release").value_or("");
}

}  // namespace

std::map<std::string, std::string> parseOsRelease(std::string const& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        auto const eq = line.find('=');
        // A line with '=' is not empty, so line[0] is valid by the time it is read. Splitting at
        // the first '=' lets values contain more of them, and a repeated key keeps its last value.
        if (eq == std::string::npos || line[0] == '#') continue;
        values[line.substr(0, eq)] = unquote(line.substr(eq + 1));
    }
    return values;
}

std::string osNameShortFromOsRelease(std::string const& text) {
    auto const values = parseOsRelease(text);
    auto const get = [&](char const* key) {
        auto const it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    };
    std::string name = get("NAME");
    // "Debian GNU/Linux" is the name; its first word is what people call it.
    auto const blank = name.find(' ');
    if (blank != std::string::npos) name.resize(blank);
    if (name.empty()) return {};
    // The major version: the leading digits of VERSION_ID ("12", "22.04" -> "22").
    std::string version;
    for (char c : get("VERSION_ID")) {
        if (c < '0' || c > '9') break;
        version += c;
    }
    // "Debian GNU/Linux" with VERSION_ID "12" gives "Debian 12"; without leading digits the name
    // stands alone.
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
    // An empty field means the machine is not known and gives "Unknown", while a machine outside
    // the table gives "".
    if (machine.empty()) return "Unknown";
    for (auto const& r : rows)
        if (machine == r.machine) return r.name;
    return {};
}

// Matches whole names, independently of the name table: "aarch64" has no name there but answers 64
// here. 0 means the machine is in neither list.
int osArchitectureBits(std::string const& machine) {
    static constexpr char const* bits64[] = {"x86_64", "amd64",   "aarch64", "arm64", "ia64", "ppc64",
                                             "ppc64le", "s390x", "riscv64", "mips64", "alpha", "sparc64",
                                             "loongarch64"};
    static constexpr char const* bits32[] = {"i386", "i486", "i586", "i686", "armv6l", "armv7l", "arm",
                                             "ppc", "mips", "s390", "riscv32"};
    for (auto const* m : bits64)
        if (machine == m) return 64;
    for (auto const* m : bits32)
        if (machine == m) return 32;
    return 0;
}

}  // namespace sightsys

using namespace sightsys;

extern "C" {

int SgSysGetOSKind(void) { return 3; }

char const* SgSysGetOSNameShort(void) {
    // Kept once known; an empty answer is worked out again next time.
    static std::string name;
    std::lock_guard<std::mutex> guard(cacheLock());
    // Once filled, the string is not changed again, so the returned pointer stays valid for later
    // calls.
    if (name.empty()) name = osNameShortFromOsRelease(osReleaseText());
    return name.c_str();
}

char const* SgSysGetOSReleaseID(void) {
    static std::string id;
    std::lock_guard<std::mutex> guard(cacheLock());
    if (id.empty()) {
        auto const values = parseOsRelease(osReleaseText());
        auto const it = values.find("VERSION_ID");
        // Unlike the short name, this keeps the whole value, so "22.04" stays "22.04".
        if (it != values.end()) id = it->second;
    }
    return id.c_str();
}

char const* SgSysGetCPUArchitectureName(void) {
    // The initialiser runs once, and the language makes that safe between threads, so no lock is
    // taken. A failed uname is remembered as "Unknown" too.
    static std::string const arch = [] {
        struct utsname u {};
        if (uname(&u) != 0) return std::string("Unknown");
        return cpuArchitectureName(u.machine);
    }();
    return arch.c_str();
}

}  // extern "C"
