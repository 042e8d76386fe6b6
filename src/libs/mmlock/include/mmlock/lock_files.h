// Where the machine-wide named locks of the inter-process services live, for
// other parts of the system that keep a lock of their own there (for
// example the lock another colour application watches). C++ only.
#pragma once

#include <string>

#include "mmlock/mmlock.h"

namespace mmlock {

// The lock file of a name ("Global\\..." names share the machine-wide
// folder), with its folder made as the named mutexes make it (sticky and
// open to every account when machine-wide, never a planted link); empty
// when the folder cannot be had.
MMLOCK_EXPORT std::string preparedLockFilePath(std::string const& name);

}  // namespace mmlock
