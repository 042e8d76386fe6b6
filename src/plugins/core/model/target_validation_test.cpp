// The target document's rules and the profile data's, one case per message.
#include "model/target_validation.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge_result.h"
#include "core_test.h"
#include "model/profile_validation.h"

namespace {

using core_test::parse;
using pocketjson::Value;

// A standard-mode target that passes every rule.
Value const& standardTarget() {
    // Parsed once and shared by the tests, so a test that wants a variant goes through with().
    // Several numbers sit on the limits on purpose: hue 1, saturation -1 and black levels 0 and 1
    // must pass, which makes the range cases below meaningful. The mode name likewise carries a
    // space, parentheses, a dot, an underscore and a hyphen.
    static Value const target = parse(R"({
        "name": "Office", "modeName": "Office (sRGB) v1.0_a-b", "profileUpdateRule": "Everytime", "protection": false,
        "useTargetNameAsProfileName": true, "applyingEmulation": null,
        "profilePolicy": {"profileVersion": "4.2", "toneCurve": "LUT", "reflectBlackLevels": false},
        "targetSetting": {"modeType": "Standard", "brightness": {"type": "Candela", "value": 120},
            "whitePoint": {"type": "Native"}, "gamma": {"type": "Gamma", "value": 2.2},
            "gamut": {"type": "Native", "clipping": false}, "optimizeForLimited109": true, "profileName": "p",
            "advancedSettings": {"hue": 1, "saturation": -1, "blackLevel": {"red": 0, "green": 0.5, "blue": 1},
                "sixColors": {"hue": {"red": 0, "green": 0, "blue": 0, "cyan": 0, "magenta": 0, "yellow": 0},
                              "saturation": {"red": 0, "green": 0, "blue": 0, "cyan": 0, "magenta": 0, "yellow": 1}}}}})");
    return target;
}

Value const& calibrationSetting() {
    // The base for rules that differ by mode. Its black level and calibration policy are checked
    // in this mode, while the standard base passes without either, and its coordinate white point
    // would be refused in a standard setting.
    static Value const setting = parse(R"({"modeType": "Calibration", "brightness": {"type": "Max"},
        "blackLevel": {"type": "XYZ", "value": {"XYZ": {"X": 0.1, "Y": 0.1, "Z": 0.1}}},
        "whitePoint": {"type": "Coordinate", "value": {"XYZ": {"x": 0.3127, "y": 0.329}}},
        "gamma": {"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.2, "hlgClipping": true},
        "gamut": {"type": "Coordinate", "clipping": true, "value": {"red": {"XYZ": {"x": 0.64, "y": 0.33}},
            "green": {"XYZ": {"x": 0.3, "y": 0.6}}, "blue": {"XYZ": {"x": 0.15, "y": 0.06}}}},
        "calibrationPolicy": "GrayBalance"})");
    return setting;
}

// A copy of the value with the member at the dotted path replaced by the
// JSON text, or removed for an empty text. A deep copy: erase changes a
// container that copies share.
Value with(Value const& source, std::string const& path, std::string const& json) {
    // Writing the value out and parsing it again leaves nothing shared with the source, so the
    // static base documents stay as they were for the next case.
    Value value = parse(core_test::text(source));
    std::vector<std::string> keys;
    // Splits the path at its dots: "targetSetting.gamut.clipping" gives three keys. The loop has
    // no condition of its own; the piece after the last dot is stored first and then ends it, so a
    // path without a dot still gives one key.
    for (size_t start = 0;;) {
        size_t const dot = path.find('.', start);
        keys.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    Value* node = &value;
    // Stops one key short of the end, because the last member has to be erased from or assigned on
    // its parent.
    for (size_t i = 0; i + 1 < keys.size(); ++i) node = &(*node)[keys[i]];
    // Empty text removes the member, whereas the text "null" stores a null there. The two can
    // differ for a validator, so the tables use both.
    if (json.empty())
        node->erase(keys.back());
    else
        (*node)[keys.back()] = parse(json);
    return value;
}

// Runs a check and returns the error's name and message, or nothing when it passes. The status
// code is the same for all the failures tested here, so it is compared in this one place. An
// exception of another type is not caught and fails the test through GoogleTest.
std::optional<std::pair<std::string, std::string>> failure(std::function<void()> const& check) {
    try {
        check();
    } catch (BridgeResultError const& e) {
        EXPECT_EQ(e.statusCode, BridgeStatusInternalError);
        return std::make_pair(e.error.name, e.error.message);
    }
    return std::nullopt;
}

// One changed member and the message it must lead to. The flag stands last with a default, so rows
// on the standard base leave it out.
struct Case {
    char const* path;  // dotted member path; "" keeps the base
    char const* json;  // the new value; "" removes the member
    char const* message;  // "" passes
    bool calibration = false;  // start from the calibration setting
};

// Runs each row through the validation of a whole target, not of the single member. A row
// therefore also shows that nothing checked earlier in the document objects to the base.
void runTargetCases(std::vector<Case> const& cases) {
    for (Case const& c : cases) {
        Value target = standardTarget();
        // The calibration setting goes in before the path is applied, so a path below
        // "targetSetting" changes that setting and not the standard one.
        if (c.calibration) target["targetSetting"] = calibrationSetting();
        if (*c.path) target = with(target, c.path, c.json);
        // With false the profile policy is checked as well, which the "profilePolicy" rows depend
        // on.
        auto const failed = failure([&] { tw7::json::validateTarget(target, false); });
        std::string const where = std::string(c.path) + " = " + c.json;
        if (!*c.message) {
            EXPECT_FALSE(failed) << where << ": " << (failed ? failed->second : "");
            continue;
        }
        // Leaves the function when nothing was thrown, since the lines below read the optional.
        // The remaining rows of the table are then not run.
        ASSERT_TRUE(failed) << where;
        EXPECT_EQ(failed->second, c.message) << where;
        EXPECT_EQ(failed->first, "InternalError") << where;
    }
}

// The two rows with an empty path prove that both bases pass unchanged; without them a failure in
// another row could come from its base. "modeName" may be missing or empty but not a number, while
// "name" and "protection" must be present. The rule names are case-sensitive, so "everytime"
// fails. The unquoted 4.2 is a JSON number and fails where the string "4.2" passes. A missing
// setting is reported as a missing mode type.
TEST(TargetRules, TargetMembers) {
    runTargetCases({
        {"", "", ""},
        {"", "", "", true},
        {"name", "", "Invalid name format."},
        {"modeName", "3", "Invalid modeName format."},
        {"modeName", "\"\"", ""},
        {"modeName", "", ""},
        {"targetSetting", "", "Invalid targetSetting.modeType format."},
        {"profileData", "{}", ""},
        {"applyingEmulation", "1", "Invalid applyingEmulation format."},
        {"applyingEmulation", "\"Profile\"", ""},
        {"profileUpdateRule", "\"everytime\"", "Invalid profileUpdateRule format."},
        {"profileUpdateRule", "\"Concrete\"", ""},
        {"profilePolicy", "[]", "Invalid profilePolicy format."},
        {"profilePolicy.reflectBlackLevels", "", "Necessary data in profliePolicy is missing."},
        {"profilePolicy.profileVersion", "4.2", "Invalid profilePolicy.profileVersion format."},
        {"profilePolicy.toneCurve", "\"Curve\"", "Invalid profilePolicy.toneCurve format."},
        {"profilePolicy.reflectBlackLevels", "\"false\"", "Invalid profilePolicy.reflectBlackLevels format."},
        {"useTargetNameAsProfileName", "1", "Invalid useTargetNameAsProfileName format."},
        {"protection", "", "Invalid protection format."},
    });
    // The stored-target readers skip the policy.
    Value const noPolicy = with(standardTarget(), "profilePolicy", "");
    EXPECT_FALSE(failure([&] { tw7::json::validateTarget(noPolicy, true); }));
    // A null document lacks "protection" and the setting as well, so this message also fixes that
    // the name is checked before them.
    EXPECT_EQ(failure([] { tw7::json::validateTarget(Value(), true); })->second, "Invalid name format.");
}

TEST(TargetRules, ModeNameCharacters) {
    // A slash, a hash, a comma, letters outside ASCII given as UTF-8 bytes, and a control
    // character: one name for each sort of refused character.
    for (char const* name : {"a/b", "a#b", "a,b", "\xC3\xA9t\xC3\xA9", "tab\t"}) {
        auto const failed = failure([&] { tw7::json::validateModeName(Value(name)); });
        ASSERT_TRUE(failed) << name;
        // This check has an error name of its own, unlike the "InternalError" of the format rules,
        // so a caller can tell a bad character from a malformed document.
        EXPECT_EQ(failed->first, "InvalidModeNameError");
        EXPECT_EQ(failed->second, "modeName has invalid characters");
    }
    // The allowed characters in one name: letters of both cases, digits, space, parentheses,
    // hyphen, dot and underscore.
    EXPECT_FALSE(failure([] { tw7::json::validateModeName(Value("AZ az 09 () - . _")); }));
}

// Many rules depend on the mode. A coordinate white point fails in the standard setting and a
// native one fails in the calibration setting; an unknown black level type passes in the first and
// "Max" fails in the second. Messages are compared whole, so the final full stop counts: the
// brightness type message ends without one in the standard setting and with one in the calibration
// setting.
TEST(TargetRules, TargetSettingMembers) {
    // Some rows fix limits and order. Hue 1.0000001 fails while the base's 1 passes, so the upper
    // limit is inclusive and has no tolerance. An HLG gamma without either extra member reports
    // the system gamma, which is thus checked before the clipping. Null advanced settings pass,
    // but an empty object fails at its first member, the hue. "lightness" may be left out of the
    // six colours, as in the base, yet once present it needs its colours: with red alone, green is
    // reported.
    runTargetCases({
        {"targetSetting.modeType", "\"calibration\"", "Invalid targetSetting.modeType format."},
        {"targetSetting.brightness", R"({"type": "Min"})", "Invalid targetSetting.brightness.type format"},
        {"targetSetting.advancedSettings.saturation", "true",
         "Invalid targetSetting.advancedSettings.saturation.value format."},
        {"targetSetting.brightness", R"({"type": "Percent"})", "Invalid targetSetting.brightness.type format.", true},
        {"targetSetting.brightness", R"({"type": "Candela", "value": true})",
         "Invalid targetSetting.brightness.value format."},
        {"targetSetting.brightness", R"({"type": "Percent", "value": 50})", ""},
        {"targetSetting.blackLevel", R"({"type": "Anything"})", ""},
        {"targetSetting.blackLevel", R"({"type": "Max"})", "Invalid targetSetting.blackLevel.type format.", true},
        {"targetSetting.blackLevel", R"({"type": "Candela"})", "Invalid targetSetting.blackLevel.value format.", true},
        {"targetSetting.blackLevel", R"({"type": "XYZ", "value": {"XYZ": {"X": 1, "Y": 1}}})",
         "Invalid Color.XYZ.Z format.", true},
        {"targetSetting.whitePoint", R"({"type": "Native"})", "Invalid targetSetting.whitePoint.type format.", true},
        {"targetSetting.whitePoint", R"({"type": "Coordinate"})", "Invalid targetSetting.whitePoint.type format."},
        {"targetSetting.whitePoint", R"({"type": "Temperature", "value": "6500"})",
         "Invalid targetSetting.whitePoint.value format."},
        {"targetSetting.whitePoint", R"({"type": "User", "value": {"red": 1, "blue": 1}})",
         "Invalid targetSetting.whitePoint.value.green format."},
        {"targetSetting.whitePoint", R"({"type": "User", "value": {"green": 1, "blue": 1}})",
         "Invalid targetSetting.whitePoint.value.red format."},
        {"targetSetting.whitePoint", R"({"type": "User", "value": {"red": 1, "green": 1}})",
         "Invalid targetSetting.whitePoint.value.blue format."},
        {"targetSetting.whitePoint", R"({"type": "Standard", "value": 65})",
         "Invalid targetSetting.whitePoint.value format."},
        {"targetSetting.whitePoint", R"({"type": "Coordinate", "value": {"XYZ": {"y": 0.3}}})",
         "Invalid Color.XYZ.x format.", true},
        {"targetSetting.blackLevel", R"({"type": "XYZ", "value": {"XYZ": {"X": 1, "Z": 1}}})",
         "Invalid Color.XYZ.Y format.", true},
        {"targetSetting.whitePoint", R"({"type": "Coordinate", "value": {"XYZ": {"x": 0.3}}})",
         "Invalid Color.XYZ.y format.", true},
        {"targetSetting.gamma", R"({"type": "LStar"})", "Invalid targetSetting.gamma.type format."},
        {"targetSetting.gamma", R"({"type": "LUT", "value": {}})", "Invalid targetSetting.gamma.value format.", true},
        {"targetSetting.gamma", R"({"type": "Standard", "value": "PQ"})",
         "Invalid targetSetting.gamma.pqClipping format."},
        {"targetSetting.gamma", R"({"type": "Standard", "value": "PQ", "pqClipping": "Auto"})", ""},
        {"targetSetting.gamma", R"({"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.2, "hlgClipping": 1})",
         "Invalid targetSetting.gamma.hlgClipping format."},
        {"targetSetting.gamma", R"({"type": "Standard", "value": "HLG"})",
         "Invalid targetSetting.gamma.hlgSystemGamma format."},
        {"targetSetting.gamut", R"({"type": "Standard", "value": 1, "clipping": true})",
         "Invalid targetSetting.gamut.value format."},
        {"targetSetting.gamut", R"({"type": "Coordinate", "value": {}, "clipping": true})",
         "Invalid targetSetting.gamut.type format."},
        {"targetSetting.gamut.clipping", "", "Invalid targetSetting.gamut.clipping format.", true},
        {"targetSetting.optimizeForLimited109", "1", "Invalid targetSetting.optimizeForLimited109 format."},
        {"targetSetting.profileName", "1", "Invalid targetSetting.profileName format."},
        {"targetSetting.calibrationPolicy", "", "Invalid targetSetting.calibrationPolicy format.", true},
        {"targetSetting.calibrationPolicy", "7", ""},
        {"targetSetting.advancedSettings", "null", ""},
        {"targetSetting.advancedSettings", "{}", "Invalid targetSetting.advancedSettings.hue.value format."},
        {"targetSetting.advancedSettings.hue", "1.0000001", "Invalid targetSetting.advancedSettings.hue.value range."},
        {"targetSetting.advancedSettings.blackLevel.blue", "-0.1",
         "Invalid targetSetting.advancedSettings.blackLevel.blue.value range."},
        {"targetSetting.advancedSettings.sixColors", "",
         "Invalid targetSetting.advancedSettings.sixColors.hue.red.value format."},
        {"targetSetting.advancedSettings.sixColors.lightness", R"({"red": 0})",
         "Invalid targetSetting.advancedSettings.sixColors.lightness.green.value format."},
    });
    // A sync-signal gamut needs its clipping too.
    Value const sync = parse(R"({"modeType": "SyncSignal", "brightness": {"type": "SyncSignal"},
        "whitePoint": {"type": "Native"}, "gamma": {"type": "SyncSignal"}, "gamut": {"type": "SyncSignal"}})");
    EXPECT_EQ(failure([&] { tw7::json::validateTargetSetting(sync); })->second,
              "Invalid targetSetting.gamut.clipping format.");
    // The value false is enough, so the rule asks for the member to be present and not for
    // clipping to be on.
    EXPECT_FALSE(failure([&] { tw7::json::validateTargetSetting(with(sync, "gamut.clipping", "false")); }));
}

// Measured data with the five primaries (and the reduced ones when asked).
Value measuredData(bool reduced) {
    // Holds the members beside the patches that a measured profile needs. Tests remove or replace
    // them one at a time through with().
    Value data = parse(R"({"profileVersion": "4.2", "trc": {"gamma": 2.2}, "reflectBlackLevels": true})");
    // White, red, green, blue and black, in this order. The reduced patches follow, so index 5 is
    // the reduced grey; the test below picks it by that number, and a patch inserted earlier would
    // change what it picks.
    std::vector<std::array<double, 3>> patches = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    // Taken from the validator's own constant, because patches are matched by their exact RGB
    // values and a rounded copy of the level might not be found.
    double const g = tw7::json::kReducedPrimaryLevel;
    if (reduced) patches.insert(patches.end(), {{g, g, g}, {g, 0, 0}, {0, g, 0}, {0, 0, g}});
    for (auto const& [r, gr, b] : patches) {
        Value patch;
        patch["RGB"]["R"] = r;
        patch["RGB"]["G"] = gr;
        patch["RGB"]["B"] = b;
        // The same 0.5 for every patch still passes, so the rule looks for numbers and does not
        // judge whether the colours are plausible.
        for (char const* key : {"X", "Y", "Z"}) patch["XYZ"][key] = 0.5;
        data["measuredXYZs"].push_back(patch);
    }
    return data;
}

// Profile data comes in three kinds, each under its own key: a binary, measured data, or a stored
// file. Every row puts one kind into the standard target and validates the whole target.
TEST(ProfileRules, ProfileDataMembers) {
    struct ProfileCase {
        Value profileData;
        char const* message;
    };
    Value const measured = measuredData(false);
    // Deep copies: push_back changes an array that copies share.
    Value nearlyWhite = parse(core_test::text(measured));
    // With red at 0.9999999 this patch no longer counts as white. The white measurement is then
    // missing, which shows up as a missing X and not as a message about the patch.
    nearlyWhite["measuredXYZs"][0]["RGB"]["R"] = 0.9999999;
    Value onlyReducedGrey = parse(core_test::text(measured));
    // Adds the reduced grey without the reduced red, green and blue. Data with none of the four
    // passes and data with all four passes, but a part of them must fail.
    onlyReducedGrey["measuredXYZs"].push_back(measuredData(true)["measuredXYZs"][5]);
    // Wraps a value as the single member of a new object, so a row names its kind of profile data
    // by the key.
    auto data = [](char const* key, Value const& v) {
        Value out;
        out[key] = v;
        return out;
    };
    // The tone curve may be a gamma, a table or a parametric curve. A valid gamma passes even
    // beside a "lut" that is a number, so it is enough by itself; the parametric form needs gamma,
    // a, b and c, with one row for each missing. Stored data passes with its path alone, but a
    // profile version makes the tone curve necessary, and after that the black level flag.
    std::vector<ProfileCase> const cases = {
        {data("concreteBinary", parse(R"({"profileDescription": "d", "profileContent": "c"})")), ""},
        {data("concreteBinary", parse(R"({"profileContent": "c"})")),
         "Invalid concreteBinary.profileDescription format."},
        {data("concreteBinary", parse(R"({"profileDescription": "d"})")),
         "Invalid concreteBinary.profileContent format."},
        {data("concreteMeasuredData", measured), ""},
        {data("concreteMeasuredData", measuredData(true)), ""},
        {data("concreteMeasuredData", with(measured, "profileVersion", "4.2")),
         "Invalid concreteMeasuredData.profileVersion format."},
        {data("concreteMeasuredData", nearlyWhite), "Invalid Color.XYZ.X format."},
        {data("concreteMeasuredData", onlyReducedGrey), "Invalid Color.XYZ.X format."},
        {data("concreteMeasuredData", with(measured, "trc", R"({"gamma": "2.2"})")),
         "Invalid concreteMeasuredData.trc.gamma format"},
        {data("concreteMeasuredData", with(measured, "trc", R"({"gamma": 2.2, "lut": 1})")), ""},
        {data("concreteMeasuredData", with(measured, "trc", R"({"lut": {}})")),
         "Invalid concreteMeasuredData.trc.lut format"},
        {data("concreteMeasuredData", with(measured, "trc", R"({"parametric": {"gamma": 2, "a": 1, "b": 0}})")),
         "Invalid concreteMeasuredData.trc.parametric.c format"},
        {data("concreteMeasuredData", with(measured, "trc", R"({"parametric": {"a": 1, "b": 0, "c": 0}})")),
         "Invalid concreteMeasuredData.trc.parametric.gamma format"},
        {data("concreteMeasuredData", with(measured, "trc", R"({"parametric": {"gamma": 2, "b": 0, "c": 0}})")),
         "Invalid concreteMeasuredData.trc.parametric.a format"},
        {data("concreteMeasuredData", with(measured, "trc", R"({"parametric": {"gamma": 2, "a": 0, "c": 0}})")),
         "Invalid concreteMeasuredData.trc.parametric.b format"},
        {data("concreteMeasuredData", with(measured, "trc", "{}")), "Invalid concreteMeasuredData.trc format."},
        {data("concreteMeasuredData", with(measured, "reflectBlackLevels", "")),
         "Invalid concreteMeasuredData.reflectBlackLevels format."},
        {data("storedData", parse(R"({"path": "/p.icc"})")), ""},
        {data("storedData", parse(R"({})")), "Invalid storedData.path format."},
        {data("storedData", parse(R"({"path": "/p.icc", "profileVersion": 2})")),
         "Invalid storedData.profileVersion format."},
        {data("storedData", parse(R"({"path": "/p.icc", "profileVersion": "2.2"})")),
         "Invalid storedData.toneCurve format."},
        {data("storedData", parse(R"({"path": "/p.icc", "profileVersion": "2.2", "toneCurve": "LUT"})")),
         "Invalid storedData.reflectBlackLevels format."},
    };
    for (ProfileCase const& c : cases) {
        // The replacement is given as JSON text because with() parses it, which also keeps the
        // row's value apart from the target built here.
        Value const target = with(standardTarget(), "profileData", core_test::text(c.profileData));
        auto const failed = failure([&] { tw7::json::validateTarget(target, false); });
        if (!*c.message) {
            EXPECT_FALSE(failed) << core_test::text(c.profileData);
            continue;
        }
        // The message below is read from the optional, so a check that wrongly passes has to stop
        // the test here.
        ASSERT_TRUE(failed) << core_test::text(c.profileData);
        EXPECT_EQ(failed->second, c.message) << core_test::text(c.profileData);
    }
}

// Members of a policy may be left out, but those present are checked, and a destination of a
// user-specified type needs its path as well. When nothing is required, even a policy that is the
// number 7 passes.
TEST(ProfileRules, ProfilePolicy) {
    struct PolicyCase {
        char const* policy;
        // The first flag refuses the "MacLocalDomain" destination but accepts "LinTW" and
        // "LinUserSpecified" as well as "WinUserSpecified", so it is wider than its name. The
        // second makes a missing destination an error: "{}" passes without it and fails with it.
        bool windowsOnly, required;
        char const* message;
    };
    std::vector<PolicyCase> const cases = {
        {"{}", false, false, ""},
        {"7", false, false, ""},
        {R"({"profileVersion": "4.2"})", false, false, ""},
        {"{}", false, true, "Invalid profilePolicy.profileDestination.type format."},
        {R"({"profileDestination": {"type": "MacLocalDomain"}})", true, false,
         "Invalid profilePolicy.profileDestination.type format."},
        {R"({"profileDestination": {"type": "MacLocalDomain"}})", false, false, ""},
        {R"({"profileDestination": {"type": "LinTW"}})", true, false, ""},
        {R"({"profileDestination": {"type": "LinUserSpecified", "profilePath": "/p"}})", true, false, ""},
        {R"({"profileDestination": {"type": "LinUserSpecified"}})", false, false,
         "Invalid profilePolicy.profileDestination.profilePath format."},
        {R"({"profileVersion": "2.4"})", false, false, "Invalid profilePolicy.profileVersion format."},
        {R"({"toneCurve": "Gamma"})", false, false, "Invalid profilePolicy.toneCurve format."},
        {R"({"reflectBlackLevels": 0})", false, false, "Invalid profilePolicy.reflectBlackLevels format."},
        {R"({"manualAdjustmentProfilePolicy": "Calibration"})", false, false,
         "Invalid profilePolicy.manualAdjustmentProfilePolicy format."},
        {R"({"profileDestination": {"type": "WinUserSpecified", "profilePath": "C:/p"}, "profileVersion": "2.2",
             "toneCurve": "Parametric", "reflectBlackLevels": true, "manualAdjustmentProfilePolicy": "ManualAdjustment"})",
         true, true, ""},
    };
    for (PolicyCase const& c : cases) {
        Value const policy = parse(c.policy);
        // Calls the policy check directly, because the two flags are arguments that the target
        // validation does not offer its callers.
        auto const failed = failure([&] { tw7::json::validateProfilePolicy(policy, c.windowsOnly, c.required); });
        if (!*c.message) {
            EXPECT_FALSE(failed) << c.policy;
            continue;
        }
        ASSERT_TRUE(failed) << c.policy;
        EXPECT_EQ(failed->second, c.message) << c.policy;
    }
}

TEST(ProfileRules, PolicyWrapperOwnsADeepCopy) {
    Value source = parse(R"({"profileVersion": "4.2", "profileDestination": {"type": "LinTW"}})");
    tw7::json::ProfilePolicy const policy(source);
    // Changes a nested member after the wrapper was built. A copy of the outer object that still
    // shared "profileDestination" would show "WinSystem" below, so a change at the top level would
    // prove less.
    source["profileDestination"]["type"] = "WinSystem";
    EXPECT_EQ(policy.value()["profileDestination"]["type"].toString(), "LinTW");
}

}  // namespace
