// The application as a whole: the page's status object (with the monitor
// cache dropped when the main window comes or goes) and the start of an
// installer file with the desktop's default handler.
#pragma once

#include <string>
#include <vector>

#include "resources/core_resource.h"

namespace tw7::bridge {

class Application_Installer : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Post)
};

class Application_Status : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
    TW7_PLAIN_HANDLER(Put)
};

}  // namespace tw7::bridge

namespace tw7 {

// Starts the desktop's opener ("xdg-open", found on PATH) on the file as its
// single argument, without a shell and without waiting; the child is reaped
// in the background. False when the file is no existing regular file or the
// opener cannot be started.
bool openWithDefaultHandler(std::string const& path);

// Whether a running process has one of the names (exact, case-sensitive).
bool isAnyProcessRunning(std::vector<std::string> const& names);

}  // namespace tw7
