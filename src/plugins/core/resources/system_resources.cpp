/*
 * Answers the page's system requests: a handler reads the request's data or query, asks the colour
 * helper, the emulation library or the file system, and answers JSON. Refusals leave through the
 * two check calls, one for faults of the request and one for failures of the system. The profile
 * list takes its paths from installedProfilePaths and its entries from getIccProfileInformation,
 * the same reader the contents handler uses for a single path. No handler keeps state for a later
 * request.
 */
#include "resources/system_resources.h"

#include <algorithm>
#include <cstring>

#include <libmimic_emulation.h>

#include "cmmsweep/cmmsweep.h"
#include "files/profile_information.h"
#include "monitor/file_data.h"
#include "monitor/value_readers.h"
#include "system/broadcast.h"

namespace tw7 {

// The helper is asked twice, first for the count and then for the paths, and the list may change
// in between. With 5 counted and 6 then reported, the minimum keeps reading inside the 5 slots;
// with 3 reported, the last two are left out.
std::vector<std::string> installedProfilePaths() {
    uint32_t const count = CmswGetProfileCount();
    if (count == 0) return {};
    std::vector<char> slots(std::size_t(count) * CMSW_PATH_SLOT_SIZE, '\0');
    uint32_t const filled = std::min(CmswGetProfilePathsUTF8(slots.data(), count), count);
    std::vector<std::string> paths;
    paths.reserve(filled);
    for (uint32_t i = 0; i < filled; ++i) {
        char const* const slot = slots.data() + std::size_t(i) * CMSW_PATH_SLOT_SIZE;
        // The bounded length keeps a path that fills its slot without a closing zero from running
        // into the next slot.
        paths.emplace_back(slot, strnlen(slot, CMSW_PATH_SLOT_SIZE));
    }
    return paths;
}

}  // namespace tw7

namespace tw7::bridge {

namespace {

// A missing member reads as empty, which never equals a non-empty wanted text, so such a profile
// drops out once that filter is set.
std::string flagText(pocketjson::Value const& value) { return value.toString(std::string()); }

}  // namespace

BridgeResult System_BroadcastMessage::Post(BridgeData const& request) {
    std::string const name = request.data.toString(std::string());
    long word = 0;
    if (name == "MainWindowOpen") word = 1;
    else if (name == "MainWindowClose") word = 2;
    // Names are compared exactly and 0 stands for no match, so an unknown name is refused before
    // anything is sent.
    BridgeCheckRequestCondition(word != 0, "Unknown message");
    BroadcastResult const result = broadcastWindowMessage(word);
    // Tested before the general failure below, which would otherwise hide this cause behind its
    // own message.
    BridgeCheckError(result != BroadcastResult::NoMessageId, "Failed to get window message id");
    BridgeCheckError(result == BroadcastResult::Sent, "Failed to call PostMessage");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult System_CMMs::Get(BridgeData const&) {
    // A negative count becomes 0; converted to an unsigned size it would ask for an enormous
    // vector.
    int32_t const count = std::max(LIBMIMIC_CMMGetCMMCount(), 0);
    std::vector<LIBMIMIC_CMMHandle> handles(std::size_t(count), 0);
    LIBMIMIC_CMMGetCMMInfos(handles.data(), count);
    pocketjson::Value answer;  // null, not an empty array, without any module
    for (LIBMIMIC_CMMHandle const handle : handles) {
        char const* const id = LIBMIMIC_CMMGetCMMStringID(handle);
        char const* const name = LIBMIMIC_CMMGetCMMName(handle);
        pocketjson::Value entry(pocketjson::Type::Object);
        entry["id"] = std::string(id ? id : "");
        entry["name"] = std::string(name ? name : "");
        answer.push_back(entry);
    }
    return BridgeResultOK(answer);
}

BridgeResult System_ColorRelatedSettings::Get(BridgeData const&) {
    uri += "/System/ColorRelatedSettings";
    pocketjson::Value answer(pocketjson::Type::Object);
    int32_t state = 0;
    // The member appears only when the state is supported and was read, so the page can tell
    // "unknown" from false.
    if (CmswSupportsDCCState() && CmswGetDCCState(&state)) answer["isDCCEnabled"] = state != 0;
    return BridgeResultOK(answer);
}

BridgeResult System_Preferences_UniversalAccess::Put(BridgeData const&) {
    uri += "/System/Preferences/UniversalAccess";
    // The condition is constant, so every PUT ends with this error.
    BridgeCheckError(false, "Failed to open universal access preferences.");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult System_ICCProfiles::Get(BridgeData const& request) {
    uri += "/System/ICCProfiles";
    pocketjson::Value const& query = request.query;
    std::string const wantedClass = query["class"].toString(std::string());
    std::string const wantedSpace = query["colorSpace"].toString(std::string());
    // Presence and value are kept apart: a false flag selects profiles without the table, while a
    // flag left out selects both kinds.
    bool const byAToB0 = query.hasKey("hasAToB0"), byBToA0 = query.hasKey("hasBToA0");
    bool const wantedAToB0 = query["hasAToB0"].toBool(false), wantedBToA0 = query["hasBToA0"].toBool(false);

    // Starts as an array, so a filter that matches nothing answers [] and not null.
    pocketjson::Value answer(pocketjson::Type::Array);
    for (std::string const& text : installedProfilePaths()) {
        Path const path(text);
        pocketjson::Value info = getIccProfileInformation(path);
        // Files that cannot be read as a profile, or have no description, are left out without
        // failing the whole list.
        if (info.isNull() || !info.hasKey("description")) continue;
        if (!wantedClass.empty() && flagText(info["class"]) != wantedClass) continue;
        if (!wantedSpace.empty() && flagText(info["colorSpace"]) != wantedSpace) continue;
        if (byAToB0 && info["hasAToB0"].toBool(false) != wantedAToB0) continue;
        if (byBToA0 && info["hasBToA0"].toBool(false) != wantedBToA0) continue;
        info["path"] = path.string();
        answer.push_back(info);
    }
    return BridgeResultOK(answer);
}

BridgeResult System_ICCProfiles_Contents::Get(BridgeData const& request) {
    uri += "/System/ICCProfiles/Contents";
    pocketjson::Value const& given = request.query["path"];
    BridgeCheckRequestCondition(given.isString(), "path query is not found.");
    Path const path = requestPath(given.toString(std::string()), "path is invalid.");
    pocketjson::Value answer(pocketjson::Type::Object);
    // The bytes are read before the profile is examined, so a missing or empty file fails as a
    // file error and only a readable file can be refused as no profile.
    answer["contents"] = base64Encode(readFileData(path));
    pocketjson::Value const info = getIccProfileInformation(path);
    BridgeCheckRequestCondition(!info.isNull(), "Loading profile info is failed.");
    answer.merge(info);
    // Set after the merge, so the answer holds this path whatever the information brings.
    answer["path"] = path.string();
    return BridgeResultOK(answer);
}

BridgeResult System_WatchSessionState::Post(BridgeData const&) { return BridgeResultOK(pocketjson::Value()); }
BridgeResult System_WatchSessionState::Delete(BridgeData const&) { return BridgeResultOK(pocketjson::Value()); }

}  // namespace tw7::bridge
