// The form a target takes in an exported monitor configuration: what only
// this installation can use (its identifier, the emulation applied with it,
// the stored profile file) is left out, and the profile data goes when
// nothing else is left in it.
#pragma once

#include <pocketjson/pocketjson.h>

namespace tw7::json {

// Removes "id" and "applyingEmulation"; from "profileData" its
// "storedData", then "profileData" itself when it holds neither
// "concreteBinary" nor "concreteMeasuredData". A value that is no object
// stays as it is. Changes the containers the target shares with its copies:
// clear a deep copy of a target that others hold.
void clearTargetForExport(pocketjson::Value& target);

}  // namespace tw7::json
