// The application's preferences document as the page keeps it in a JSON
// file: the checks of every known member, and the copy of only the members
// a read hands back. Checks throw 500 "InternalError" with the first failing
// member's message.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::json {

// A document that is not an object passes.
void validatePreferences(pocketjson::Value const& document);
// Four "."-separated pieces (empty pieces count); "Invalid application
// version format." otherwise.
void validateApplicationVersion(pocketjson::Value const& value);
// The known members only, sub-objects rebuilt from their known members (a
// rebuilt member with none of them is null); null when nothing is known.
pocketjson::Value extractKnownPreferences(pocketjson::Value const& document);
void copyMemberIfPresent(pocketjson::Value& destination, pocketjson::Value const& source, std::string const& key);

// What a read answers: the known members, the network extension's flag from
// an older "extensions" list, no analytics client identifiers, a
// "profilePolicy" always present with a destination of this system's kinds.
pocketjson::Value preferencesForPage(pocketjson::Value const& document);
// What a write stores: the page's document less the members never stored.
pocketjson::Value preferencesForFile(pocketjson::Value preferences);

inline constexpr char kNetworkExtensionName[] = "com.mirelo.tw7.ext.twnetwork";

}  // namespace tw7::json
