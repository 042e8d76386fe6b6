// Facts and actions of the system around colour management: the broadcast
// that tells other programs the main window opened or closes, the colour
// management modules of the emulation library, the calibration-management
// state, the installed ICC profiles (filtered) and one profile's bytes and
// information, and two resources without effect on this platform.
#pragma once

#include <string>
#include <vector>

#include "resources/core_resource.h"

namespace tw7::bridge {

class System_BroadcastMessage : public PlainResource {
public:
    System_BroadcastMessage() : PlainResource("/System/BroadcastMessage") {}
    TW7_PLAIN_HANDLER(Post)
};

class System_CMMs : public PlainResource {
public:
    System_CMMs() : PlainResource("/System/CMMs") {}
    TW7_PLAIN_HANDLER(Get)
};

class System_ColorRelatedSettings : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
};

class System_Preferences_UniversalAccess : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Put)
};

class System_ICCProfiles : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
};

class System_ICCProfiles_Contents : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
};

class System_WatchSessionState : public PlainResource {
public:
    System_WatchSessionState() : PlainResource("/System/WatchSessionState") {}
    TW7_PLAIN_HANDLER(Post)
    TW7_PLAIN_HANDLER(Delete)
};

}  // namespace tw7::bridge

namespace tw7 {

// The installed profiles' full paths as the colour-management helper lists
// them, in its order.
std::vector<std::string> installedProfilePaths();

}  // namespace tw7
