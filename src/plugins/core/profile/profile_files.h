// Where a monitor's ICC profiles go and under which names: the destination
// folder of a profile policy, names from the monitor, its current colour mode
// and the target, saving with a rotation of numbered names, a page-supplied
// profile stored as it is, the clean-up of the monitor's older profiles, and
// the access rights of a stored profile. The profile code logs on
// tw7::ShareLogger.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <pocketjson/pocketjson.h>

#include "model/profile_validation.h"
#include "runtime/path.h"

namespace tw7 {

// A stored profile is readable by everyone and writable by its owner only
// (0644): a profile in use that anyone could replace would change every
// picture of the screen. False, with one line on standard output, when the
// mode cannot be set.
bool addAccessRights(Path const& path);

}  // namespace tw7

namespace tw7::json {

// Drops "id", "applyingEmulation", "profileData"."storedData", and
// "profileData" when it then holds neither "concreteBinary" nor
// "concreteMeasuredData".
void trimTargetForFile(pocketjson::Value& target);

}  // namespace tw7::json

namespace tw7::icc {

// The user's ICC folder for the system types ("WinSystem", "LinTW" and the
// two Mac ones), else the destination's "profilePath", made with its parents.
// A user folder that is empty or relative gives an empty path: nothing is
// ever written relative to the current folder or at the root.
Path profileFolder(json::ProfileDestination const& destination);
// <folder>/<name>.icc
Path profilePath(json::ProfileDestination const& destination, std::string const& name);
// <folder>/<name>.icc for 0, <folder>/<name>-<index>.icc after.
Path rotationPath(json::ProfileDestination const& destination, std::string const& name, uint32_t index);
std::string indexText(uint32_t index);

// <product>(<serial>)<current mode + 1, at least two digits>.
std::string profileNameBase(std::string const& serial, std::string const& product);
// The name base and the target's name when useTargetName, else the current
// mode's name.
std::string profileFileName(std::string const& serial, std::string const& product, bool useTargetName,
                            std::string const& targetName);
// The same, the target's name only for version "4.2".
std::string profileDescription(std::string const& serial, std::string const& product,
                               std::string const& profileVersion, bool useTargetName, std::string const& targetName);

// The configuration's rotation count; at least 1, so a count of 0 still
// writes the profile.
uint32_t rotationCount(Config const& config = Config::shared());
// Writes through the rotation: the first name the step writes is kept (and
// given its access rights), the later names of the series are removed, the
// earlier left alone. None when no name could be written or the folder is
// unusable.
using WriteStep = std::function<bool(Path const&)>;
std::optional<Path> saveWithRotation(json::ProfileDestination const& destination, std::string const& name,
                                     WriteStep const& write);

// {"path", "data"} of the page's profile "profileContent" (Base64), stored
// through the rotation unless noFile.
pocketjson::Value saveConcreteProfile(pocketjson::Value const& concreteBinary,
                                      json::ProfileDestination const& destination, std::string const& name,
                                      bool noFile);

// Removes the files of the kept profile's folder that are this monitor's
// profiles of its current mode (the name base, extension "icc"), but the
// kept one.
void removeOtherProfiles(std::string const& serial, std::string const& product, Path const& kept);

}  // namespace tw7::icc
