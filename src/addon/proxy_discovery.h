// Automatic proxy discovery: where a proxy configuration script may be found
// without the user naming one. DHCP's answer comes first, as NetworkManager
// keeps it on the system bus; then the well-known name on the host's domain
// and its parents, never above the domain that its owner registered (a name
// beside a public suffix can be registered by anyone). Caller's thread;
// nothing is kept but the public suffix list, loaded once.
#pragma once

#include <string>
#include <vector>

namespace plg {

// The script address that DHCP handed out: the "wpad" option of the primary
// active connection, else of the first other active connection that has
// one, read from NetworkManager on the system bus that
// DBUS_SYSTEM_BUS_ADDRESS names now. Only an http or https URL is taken
// (trailing NULs and blanks cut off); empty without NetworkManager, the bus
// or such an option.
std::string dhcpScriptUrl();

// "http://wpad.<d>/wpad.dat" for the domain and each parent of it down to
// its registrable domain, nearest first; none for a public suffix, a name
// without a registrable part or one that is not a host name.
std::vector<std::string> discoveryScriptUrls(const std::string& domain);

// DHCP's address, then those of the domain.
std::vector<std::string> autoDetectionScriptUrls(const std::string& domain);

// The host's domain: that of its fully qualified name, else the resolver's
// first search domain; empty when neither is known.
std::string hostDomain();

// The proxies of the first script among the addresses that can be fetched;
// a fetched script that fails ends the search with none.
std::vector<std::string> proxiesFromDiscovery(const std::string& url, const std::vector<std::string>& scriptUrls,
                                              int timeLimitMs = 5000);

}  // namespace plg
