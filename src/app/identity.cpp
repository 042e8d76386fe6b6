#include "identity.h"

#include <fcntl.h>
#include <unistd.h>

#include <locale>
#include <sstream>

namespace tw7 {

std::optional<unsigned> currentUserRelativeId() {
    uid_t const uid = ::getuid();
    // (uid_t)-1 is no user; it is what a failed lookup would have shared.
    if (uid == static_cast<uid_t>(-1)) return std::nullopt;
    return static_cast<unsigned>(uid);
}

std::string identifierText(unsigned id) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << id;
    return text.str();
}

std::string localServerIdentifier() {
    std::optional<unsigned> const id = currentUserRelativeId();
    return id ? identifierText(*id) : std::string();
}

Path createInstanceMarker(std::string const& identifier, Path const& dataFolder) {
    Path const folder = dataFolder.appendingPathComponent("lid");
    make_directory(folder);
    Path const marker = folder.appendingPathComponent(identifier);
    int const fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
    return marker;
}

}  // namespace tw7
