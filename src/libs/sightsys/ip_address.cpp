/*
 * Hands out the computer's IP addresses one at a time, by index. A call with index 0 reads the
 * interfaces afresh, filters them by family and stores the result in a list shared under
 * cacheLock(). Calls with a higher index only read that list, so a caller starts at 0 and counts
 * up until "" comes back. Temporary IPv6 addresses are recognised by comparing texts, which works
 * because both sources are printed by inet_ntop.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "internal.h"

namespace sightsys {
namespace {

constexpr unsigned kTemporaryFlag = 0x01;  // IFA_F_TEMPORARY

// Link-local addresses are never registered in DNS, so they are not part of
// the computer's network identity.
bool linkLocal(InterfaceAddress const& a) {
    if (a.ipv6) {
        in6_addr bin{};
        return ::inet_pton(AF_INET6, a.text.c_str(), &bin) == 1 && IN6_IS_ADDR_LINKLOCAL(&bin);
    }
    return a.text.rfind("169.254.", 0) == 0;
}

std::vector<InterfaceAddress> systemAddresses() {
    std::vector<InterfaceAddress> all;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return all;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface without an address is listed with a null ifa_addr.
        if (!i->ifa_addr) continue;
        int const family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        char text[INET6_ADDRSTRLEN] = {};
        // The address bytes lie at different offsets in the two socket address types, so the
        // family picks the cast.
        void const* bin = family == AF_INET
                              ? static_cast<void const*>(&reinterpret_cast<sockaddr_in const*>(i->ifa_addr)->sin_addr)
                              : static_cast<void const*>(&reinterpret_cast<sockaddr_in6 const*>(i->ifa_addr)->sin6_addr);
        if (!::inet_ntop(family, bin, text, sizeof text)) continue;
        all.push_back({i->ifa_name ? i->ifa_name : "", (i->ifa_flags & IFF_LOOPBACK) != 0, family == AF_INET6, text});
    }
    ::freeifaddrs(list);
    return all;
}

std::vector<std::string>& addressList() {
    static std::vector<std::string> list;
    return list;
}

}  // namespace

std::set<std::string> temporaryIPv6Addresses(std::string const& ifInet6) {
    std::set<std::string> found;
    std::istringstream lines(ifInet6);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string hex, index, prefix, scope, flags;
        if (!(fields >> hex >> index >> prefix >> scope >> flags) || hex.size() != 32) continue;
        unsigned long const f = std::strtoul(flags.c_str(), nullptr, 16);
        // The flags field is hexadecimal: "01" has the bit and goes on, "82" lacks it and is
        // skipped.
        if (!(f & kTemporaryFlag)) continue;
        in6_addr bin{};
        bool ok = true;
        for (int b = 0; b < 16 && ok; ++b) {
            char* end = nullptr;
            std::string const byte = hex.substr(static_cast<size_t>(b) * 2, 2);
            bin.s6_addr[b] = static_cast<uint8_t>(std::strtoul(byte.c_str(), &end, 16));
            // strtoul stops at the first character that is no hex digit, so an end short of the
            // terminator rejects the address.
            ok = end && *end == '\0';
        }
        char text[INET6_ADDRSTRLEN] = {};
        if (ok && ::inet_ntop(AF_INET6, &bin, text, sizeof text)) found.insert(text);
    }
    return found;
}

std::vector<std::string> reportedAddresses(std::vector<InterfaceAddress> const& all,
                                           std::set<std::string> const& temporary, int flags) {
    // getifaddrs lists every IPv4 address before every IPv6 one; the list is
    // reported interface by interface instead.
    std::vector<std::string> order;
    for (auto const& a : all)
        if (std::find(order.begin(), order.end(), a.interface) == order.end()) order.push_back(a.interface);
    std::vector<std::string> out;
    for (auto const& name : order)
        for (auto const& a : all) {
            if (a.interface != name || a.loopback || linkLocal(a)) continue;
            // Value 1 in flags asks for IPv4 and value 2 for IPv6, so 3 gives both. Only IPv6
            // addresses are looked up among the temporary ones.
            if (a.ipv6 ? !(flags & 2) || temporary.count(a.text) : !(flags & 1)) continue;
            out.push_back(a.text);
        }
    return out;
}

}  // namespace sightsys

using namespace sightsys;

extern "C" {

char const* SgSysEnumIPAddress(int flags, uint32_t index) {
    std::lock_guard<std::mutex> guard(cacheLock());
    auto& list = addressList();
    if (index == 0) {
        // Refilling the list ends the life of the texts returned from it earlier.
        list.clear();
        if (flags & 3)
            list = reportedAddresses(systemAddresses(),
                                     temporaryIPv6Addresses(readFile("/proc/net/if_inet6").value_or("")), flags);
    }
    return index < list.size() ? list[index].c_str() : "";
}

}  // extern "C"
