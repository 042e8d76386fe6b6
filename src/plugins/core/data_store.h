// The core plug-in's data-store start-up: the data-store bridge is loaded
// into the shared context from the exports folder and its database opened in
// the data folder with automatic backups. The answer is not examined; a
// missing bridge leaves the data store without effect.
#pragma once

#include "runtime/dynamic_library.h"

namespace tw7 {

inline constexpr char kDataStoreLibraryFile[] = "libtreacle_x64.so";

void startDataStore(BridgeLibrary& library);

}  // namespace tw7
