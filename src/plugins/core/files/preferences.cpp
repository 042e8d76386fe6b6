/*
 * Checks preferences documents and reshapes them for two uses. Validation reports the members
 * whose form is wrong and lets absent ones pass. For the page, a new document is built from the
 * known members, then adjusted with a derived network setting, a destination kind and a
 * black-level rule. For the file, the given document is kept and a few members are removed, so
 * unknown ones survive there but not on the page. Both outputs lose the tracker's client
 * identifiers.
 */
#include "files/preferences.h"

#include <initializer_list>
#include <utility>

#include "bridge/bridge_result.h"
#include "model/profile_validation.h"
#include "xml/xml_util.h"

namespace tw7::json {

namespace {

std::string textOf(pocketjson::Value const& value) { return value.toString(std::string()); }

// The condition is what must hold; the message is the error text when it does not.
void check(bool condition, std::string const& message) { BridgeCheckError(condition, message); }

// An absent member passes. A present one must equal one of the allowed texts exactly, case
// included.
void checkOneOf(pocketjson::Value const& document, char const* key, std::initializer_list<char const*> allowed) {
    if (!document.hasKey(key)) return;
    std::string const text = textOf(document[key]);
    bool found = false;
    for (char const* a : allowed) found = found || text == a;
    check(found, std::string("Invalid ") + key + " format.");
}

void checkBool(pocketjson::Value const& object, char const* key, std::string const& message) {
    if (object.hasKey(key)) check(object[key].isBool(), message);
}

// Null is accepted like an absent member; any other value must be a string that also passes the
// version check.
void checkVersion(pocketjson::Value const& document, char const* key) {
    if (!document.hasKey(key)) return;
    pocketjson::Value const& value = document[key];
    check(value.isNull() || value.isString(), std::string("Invalid ") + key + " format.");
    if (!value.isNull()) validateApplicationVersion(value);
}

// extractKnownPreferences picks these entries by index, 0 to 4, so a flag added here must be added
// there too, or it is validated but dropped from the result.
char const* const kAgentFlags[] = {"useAgent", "showTimer", "showProfileWarning", "checkSignalInfoWarning",
                                   "checkVideoCardGammaChangeToMakeItLinear"};

// A member rebuilt from the listed sub-members; null when none is there.
pocketjson::Value rebuilt(pocketjson::Value const& source, std::initializer_list<char const*> keys) {
    pocketjson::Value out;
    for (char const* key : keys) copyMemberIfPresent(out, source, key);
    return out;
}

}  // namespace

void validateApplicationVersion(pocketjson::Value const& value) {
    check(SplitString(textOf(value), ".").size() == 4, "Invalid application version format.");
}

// Anything but an object passes unchecked, and members not named here are ignored. An agent or
// tracker that is not an object is skipped, whereas extensions and languagePriority must be arrays
// once present.
void validatePreferences(pocketjson::Value const& d) {
    if (!d.isObject()) return;
    checkVersion(d, "firstWizardDisplayVersion");
    if (d.hasKey("extensions")) {
        pocketjson::Value const& list = d["extensions"];
        check(list.isArray(), "Invalid extensions format.");
        for (std::size_t i = 0; i < list.size(); ++i) {
            pocketjson::Value const& e = list[static_cast<unsigned long>(i)];
            check(e["name"].isString(), "Invalid extensions[].name format.");
            check(e["enable"].isBool(), "Invalid extensions[].enable format.");
        }
    }
    checkOneOf(d, "colorSensorCorrection", {"ColorManagement", "MultiMonitorMatching", "NoCorrection"});
    if (d["agent"].isObject())
        for (char const* flag : kAgentFlags)
            checkBool(d["agent"], flag, std::string("Invalid agent.") + flag + " format.");
    checkBool(d, "checkResolution", "Invalid checkResolution format.");
    if (d["tracker"].isObject()) checkBool(d["tracker"], "enable", "Invalid tracker.enable format.");
    if (d.hasKey("languagePriority")) {
        pocketjson::Value const& list = d["languagePriority"];
        check(list.isArray(), "Invalid languagePriority format.");
        for (std::size_t i = 0; i < list.size(); ++i)
            check(list[static_cast<unsigned long>(i)].isString(), "Invalid languagePriority[] format.");
    }
    checkOneOf(d, "reportLanguagePriority", {"SameAppLanguage", "English"});
    checkVersion(d, "ignoredVersion");
    checkBool(d, "checkNewVersionWhenStartup", "Invalid checkNewVersionWhenStartup format.");
    if (d.hasKey("profilePolicy")) validateProfilePolicy(d["profilePolicy"], false, false);
    checkBool(d, "enableTWNetworkConnection", "Invalid enableTWNetworkConnection format.");
    if (d.hasKey("api")) {
        pocketjson::Value const& api = d["api"];
        // Unlike most members, enable and port are both required as soon as api is there.
        check(api["enable"].isBool(), "Invalid api.enable format.");
        check(api["port"].isNumber(), "Invalid api.port format.");
        int const port = api["port"].toInt(0);
        // Both ends are allowed: 1024 and 65535 pass, 1023 fails. The fallback 0 used in the
        // conversion lies outside the range.
        check(port >= 1024 && port <= 65535, "Invalid api.port range.");
    }
}

// Leaves the destination untouched when the key is missing, so an absent member stays absent
// instead of turning into null.
void copyMemberIfPresent(pocketjson::Value& destination, pocketjson::Value const& source, std::string const& key) {
    if (source.hasKey(key)) destination[key] = source[key];
}

// Works as an allow list: a preference not named here, such as extensions, does not reach the
// result. A new preference must be added here before the page can see it.
pocketjson::Value extractKnownPreferences(pocketjson::Value const& d) {
    pocketjson::Value out;
    for (char const* key : {"firstWizardDisplayVersion", "colorSensorCorrection", "checkResolution",
                            "appliesICCProfile", "languagePriority", "reportLanguagePriority", "ignoredVersion",
                            "checkNewVersionWhenStartup", "enableTWNetworkConnection"})
        copyMemberIfPresent(out, d, key);
    // An agent without a listed flag comes out as null, not as an empty object; the same holds for
    // tracker and api.
    if (d.hasKey("agent"))
        out["agent"] =
            rebuilt(d["agent"], {kAgentFlags[0], kAgentFlags[1], kAgentFlags[2], kAgentFlags[3], kAgentFlags[4]});
    if (d.hasKey("tracker")) out["tracker"] = rebuilt(d["tracker"], {"enable", "clientID", "secondClientID"});
    if (d.hasKey("profilePolicy")) {
        pocketjson::Value const& policy = d["profilePolicy"];
        pocketjson::Value known;
        if (policy.hasKey("profileDestination"))
            known["profileDestination"] = rebuilt(policy["profileDestination"], {"type", "profilePath"});
        for (char const* key : {"profileVersion", "toneCurve", "reflectBlackLevels", "manualAdjustmentProfilePolicy"})
            copyMemberIfPresent(known, policy, key);
        out["profilePolicy"] = known;
    }
    if (d.hasKey("api")) out["api"] = rebuilt(d["api"], {"enable", "port"});
    return out;
}

pocketjson::Value preferencesForPage(pocketjson::Value const& document) {
    pocketjson::Value answer = extractKnownPreferences(document);
    // The list is read from the original document because the extraction dropped it. An explicit
    // enableTWNetworkConnection wins; otherwise the setting is false unless the network extension
    // is listed as enabled, and with several entries of that name the last decides.
    if (!answer.hasKey("enableTWNetworkConnection") && document.hasKey("extensions")) {
        answer["enableTWNetworkConnection"] = false;
        pocketjson::Value const& list = document["extensions"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            pocketjson::Value const& e = list[static_cast<unsigned long>(i)];
            if (e["name"].isString() && e["name"].toString(std::string()) == kNetworkExtensionName)
                answer["enableTWNetworkConnection"] = e["enable"].toBool(false);
        }
    }
    // Reading through a const view keeps the look-up from adding a tracker member that was not
    // there.
    if (std::as_const(answer)["tracker"].isObject()) {
        answer["tracker"].erase("clientID");
        answer["tracker"].erase("secondClientID");
    }
    // This access is not const, so the answer has a profilePolicy member from here on even if the
    // document had none.
    pocketjson::Value& policy = answer["profilePolicy"];
    if (policy.hasKey("profileDestination")) {
        // This system's own destination kinds stay; any other becomes the
        // system folder.
        std::string const type = textOf(std::as_const(policy)["profileDestination"]["type"]);
        if (type != "WinSystem" && type != "WinUserSpecified" && type != "LinTW" && type != "LinUserSpecified")
            policy["profileDestination"]["type"] = "WinSystem";
    }
    // With a GammaValue tone curve, reflectBlackLevels becomes false whatever the document said;
    // other curves leave it as it was.
    pocketjson::Value const& toneCurve = std::as_const(policy)["toneCurve"];
    if (toneCurve.isString() && textOf(toneCurve) == "GammaValue")
        policy["reflectBlackLevels"] = false;
    return answer;
}

// Edits its own parameter and returns it, removing members instead of selecting them.
pocketjson::Value preferencesForFile(pocketjson::Value p) {
    p.erase("lastLaunchedVersion");
    if (std::as_const(p)["tracker"].isObject()) {
        p["tracker"].erase("clientID");
        p["tracker"].erase("secondClientID");
    }
    std::string const type = textOf(std::as_const(p)["profilePolicy"]["profileDestination"]["type"]);
    // Drops the whole destination, path included, when it is of a user-specified kind; the rest of
    // the policy stays. A document without a destination matches neither name and is left alone.
    if (type == "WinUserSpecified" || type == "LinUserSpecified") p["profilePolicy"].erase("profileDestination");
    p.erase("firstWizardDisplayVersion");
    return p;
}

}  // namespace tw7::json
