#include <netdb.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>

#include "internal.h"

namespace sightsys {
namespace {

std::string hostName() {
    char buf[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

// The value after "key:" on a line of a "key: value" text, or nullopt.
std::optional<std::string> valueOf(std::string const& line, std::string const& key) {
    if (line.compare(0, key.size(), key) != 0) return std::nullopt;
    auto const colon = line.find(':', key.size());
    if (colon == std::string::npos || trim(line.substr(key.size(), colon - key.size())) != "")
        return std::nullopt;
    return line.substr(colon + 1);
}

}  // namespace

std::string cpuNameFromCpuinfo(std::string const& text) {
    std::istringstream lines(text);
    std::string line, name;
    while (std::getline(lines, line)) {
        // A later processor overwrites an earlier one, as a second package would.
        if (auto v = valueOf(line, "model name")) {
            std::string value = *v;
            if (!value.empty() && value.front() == ' ') value.erase(0, 1);  // the blank after ":"
            name = squeezeBlanks(value);
        }
    }
    return name;
}

std::optional<MemoryBytes> parseMeminfo(std::string const& text) {
    std::istringstream lines(text);
    std::string line;
    std::optional<uint64_t> total, available, free;
    while (std::getline(lines, line)) {
        auto const read = [&](char const* key, std::optional<uint64_t>& out) {
            if (auto v = valueOf(line, key)) {
                std::istringstream in(*v);
                uint64_t kib = 0;
                if (in >> kib) out = kib * 1024;
            }
        };
        read("MemTotal", total);
        read("MemAvailable", available);
        read("MemFree", free);
    }
    if (!total) return std::nullopt;
    // Kernels before 3.14 have no MemAvailable; free memory is the nearest they tell.
    return MemoryBytes{*total, available.value_or(free.value_or(0))};
}

SgSysMemoryInformation memoryInformation(MemoryBytes const& bytes) {
    SgSysMemoryInformation info{};
    info.total = static_cast<uint32_t>(bytes.total >> 10);
    info.available = static_cast<uint32_t>(bytes.available >> 10);
    info.usage = bytes.total == 0 ? 0.0
                                  : static_cast<double>(bytes.total - std::min(bytes.available, bytes.total)) /
                                        static_cast<double>(bytes.total);
    return info;
}

std::string hostLabel(std::string const& name) { return name.substr(0, name.find('.')); }

std::string domainOf(std::string const& fullName) {
    auto const dot = fullName.find('.');
    if (dot == std::string::npos) return {};
    std::string domain = fullName.substr(dot + 1);
    if (!domain.empty() && domain.back() == '.') domain.pop_back();
    return domain;
}

}  // namespace sightsys

using namespace sightsys;

extern "C" {

char const* SgSysGetPCName(void) {
    static std::string name;
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(name, hostLabel(hostName()));
}

char const* SgSysGetDomainName(void) {
    static std::string domain;
    std::string const host = hostName();
    if (host.empty()) {  // the call failed: keep the last good answer
        std::lock_guard<std::mutex> guard(cacheLock());
        return domain.c_str();
    }
    std::string found = domainOf(host);
    if (found.empty()) {
        // The domain of the canonical name the resolver gives the host (as
        // /etc/hosts usually does); none when it gives no qualified name.
        addrinfo hints{};
        hints.ai_flags = AI_CANONNAME;
        addrinfo* res = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) == 0 && res) {
            if (res->ai_canonname) found = domainOf(res->ai_canonname);
            ::freeaddrinfo(res);
        }
    }
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(domain, found);
}

char const* SgSysGetUserName(void) {
    static std::string user;
    std::string found;
    long const size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buf(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd pw{};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name)
        found = result->pw_name;
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(user, found);
}

uint64_t SgSysGetMemorySize(void) {
    static uint64_t totalBytes = 0;
    std::lock_guard<std::mutex> guard(cacheLock());
    if (totalBytes == 0)
        if (auto text = readFile("/proc/meminfo"))
            if (auto m = parseMeminfo(*text)) totalBytes = m->total;
    return totalBytes >> 10;
}

int SgSysGetMemoryInformation(SgSysMemoryInformation* info) {
    if (!info) return 0;
    auto const text = readFile("/proc/meminfo");
    if (!text) return 0;
    auto const m = parseMeminfo(*text);
    if (!m) return 0;
    *info = memoryInformation(*m);
    return 1;
}

}  // extern "C"
