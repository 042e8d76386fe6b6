// The named system mutex with which the core plug-in keeps another of the
// maker's colour applications suppressed: that application watches it. On
// Linux a named mutex is a lock file in the machine-wide lock folder of the
// inter-process services, held with flock() for as long as the handle is
// open. One handle per process; every call is guarded, so overlapping
// requests and the plug-in's tear-down never race on it.
#pragma once

#include <string>

namespace tw7 {

inline constexpr char kSuppressionMutexName[] = "Global\\com.mirelo.Chromafold";

// The lock file of a mutex name; empty when its folder cannot be made.
std::string suppressionLockFile(std::string const& name = kSuppressionMutexName);

struct SuppressionAttempt {
    bool opened = false;   // a handle was made by this call
    bool created = false;  // and the lock was free before: this process holds it
};

// Makes the handle unless one is held already (then nothing is done). A lock
// held elsewhere still gives a handle, as a second handle of an existing
// mutex would, but not the lock.
SuppressionAttempt openSuppressionMutex();
bool holdSuppressionMutex();  // openSuppressionMutex, true when a handle is held afterwards
bool holdsSuppressionMutex();
// Closes the held handle and forgets it; nothing when none is held.
void closeSuppressionMutex();

}  // namespace tw7
