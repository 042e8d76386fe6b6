// Who runs the program: the user identifier that names the shell's local
// server and the per-user instance marker, and the marker file itself. On
// this platform the user's identifier is the Linux user id.
#pragma once

#include <optional>
#include <string>

#include "folders.h"

namespace tw7 {

// The user id of the process; none when it cannot be determined, so that two
// users can never end up sharing one identifier.
std::optional<unsigned> currentUserRelativeId();
// Its unsigned decimal text ("1000"); empty when there is none.
std::string localServerIdentifier();
std::string identifierText(unsigned id);

// Creates the marker folder ("lid" in `dataFolder`) and an empty marker file
// named after the identifier in it (emptying one left behind); returns the
// marker's path. Failures leave no file and are not reported.
Path createInstanceMarker(std::string const& identifier, Path const& dataFolder);
inline Path createInstanceMarker(std::string const& identifier) {
    return createInstanceMarker(identifier, Path::dataDirectory());
}

}  // namespace tw7
