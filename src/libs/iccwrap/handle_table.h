// The process-wide table of open profiles behind the integer handles. Handles
// count up from 1 and are not reused until the table is reset. The table is
// guarded by a lock; the profiles it hands out are not.
#pragma once

#include <cstdint>
#include <memory>

#include "icc_profile.h"

namespace iccwrap {

// Takes the profile; false (and no handle) once the numbering is exhausted.
bool registerProfile(std::unique_ptr<CIccProfile> profile, int32_t& handle);
// The open profile, or null.
CIccProfile* findProfile(int32_t handle);
bool closeProfile(int32_t handle);
// Destroys every profile and restarts the numbering at 1.
void closeAllProfiles();

}  // namespace iccwrap
