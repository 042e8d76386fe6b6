// The named system mutex with which the core plug-in keeps another of the
// maker's colour applications suppressed: that application watches it. On
// Linux a named mutex is an flock()-held lock file; "Global\\" names live in
// <temporary folder>/tintwise-locks, shared by every account. One handle per
// process; any thread.
#pragma once

#include <string>

namespace tw7 {

inline constexpr char kSuppressionMutexName[] = "Global\\com.mirelo.Chromafold";

// The lock file of a mutex name.
std::string suppressionLockFile(std::string const& name = kSuppressionMutexName);

// Creates and holds the mutex; true when it is held afterwards.
bool holdSuppressionMutex();
bool holdsSuppressionMutex();
// Closes the held handle and forgets it; nothing when none is held.
void closeSuppressionMutex();

}  // namespace tw7
