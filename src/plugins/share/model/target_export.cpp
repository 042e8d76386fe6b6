/*
 * Edits a target in place, returning early when it is no object or has no profile data, so later
 * steps run only on members that exist.
 */
#include "model/target_export.h"

namespace tw7::json {

void clearTargetForExport(pocketjson::Value& target) {
    if (!target.isObject()) return;
    target.erase("id");
    target.erase("applyingEmulation");
    if (!target.hasKey("profileData")) return;
    pocketjson::Value& profileData = target["profileData"];
    profileData.erase("storedData");
    if (!profileData.hasKey("concreteBinary") && !profileData.hasKey("concreteMeasuredData"))
        target.erase("profileData");
}

}  // namespace tw7::json
