/*
 * Finds the names of the running system and tests texts against update conditions. platformNames
 * loads the library from the exports folder, copies both names under a lock and lets the library
 * go; later calls answer from the copies.
 */
#include "platform_condition.h"

#include <mutex>

#include "registry.h"

namespace plg {

namespace {

struct PlatformNames {
    std::mutex lock;  // first calls from several threads fill the names once
    std::string os;
    std::string arch;
};

PlatformNames& names() {
    static PlatformNames n;
    return n;
}

std::string call(const Sightsys& library, const char* exportName) {
    using Getter = const char* (*)();
    auto getter = reinterpret_cast<Getter>(library.symbol(exportName));
    const char* text = getter ? getter() : nullptr;
    // Copied into a string because the returned text may belong to the library, which is unloaded
    // before the names are used.
    return text ? std::string(text) : std::string();
}

}  // namespace

bool Sightsys::load() {
    if (isLoaded()) return true;
    const Registry& registry = Registry::instance();
    if (!registry.isReady()) return false;
    return DynamicLibrary::load(join(registry.exportsPath(), kSightsysLibraryName));
}

void platformNames(std::string& os, std::string& arch) {
    PlatformNames& n = names();
    std::lock_guard<std::mutex> guard(n.lock);
    // One missing name is enough to ask for both again, so a partial answer is not final.
    if (n.os.empty() || n.arch.empty()) {
        Sightsys library;
        if (library.load()) {
            n.os = call(library, "SgSysGetOSNameShort");
            n.arch = call(library, "SgSysGetCPUArchitectureName");
        }
    }  // the library is freed here; the names stay
    os = n.os;
    arch = n.arch;
}

void forgetPlatformNames() {
    PlatformNames& n = names();
    std::lock_guard<std::mutex> guard(n.lock);
    n.os.clear();
    n.arch.clear();
}

bool matchesPattern(const std::string& pattern, const std::string& text) {
    if (pattern.empty() || pattern.back() == '*') {
        // "Debian*" becomes the prefix "Debian", which "Debian 12" begins with. A star elsewhere
        // is an ordinary character.
        std::string prefix = pattern.empty() ? pattern : pattern.substr(0, pattern.size() - 1);
        return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size();
    }
    return pattern == text;
}

bool matchesValue(const pocketjson::Value& value, const std::string& text) {
    if (value.isString()) return matchesPattern(value.toString(""), text);
    if (value.isArray()) {
        for (const pocketjson::Value& element : value.array())
            if (matchesPattern(element.toString(""), text)) return true;
        return false;
    }
    return true;
}

}  // namespace plg
