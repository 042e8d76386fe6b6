// The document checks in their order, the emulation checks, the minute
// normalisation and the gamut check of the two listed models.
#include "configuration_document.h"

#include <functional>

#include "mcei_test.h"

namespace {

using namespace mcei_test;

// A deep copy of the value with the member at the dotted path (numbers are
// array indexes) replaced by the JSON text, or removed for an empty text.
Value with(Value const& source, std::string const& path, std::string const& replacement) {
    // The trip through text gives the copy containers of its own. Plain copies of a Value share
    // theirs, so without it a change made here would also reach the caller's document.
    Value value = json(text(source));
    std::vector<std::string> keys;
    // Splits the path at its dots: "colorModeSettings.1.name" gives the keys "colorModeSettings",
    // "1" and "name". The last piece runs to the end of the path, so a path without a dot gives
    // one key.
    for (size_t start = 0;;) {
        size_t const dot = path.find('.', start);
        keys.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // A key made of digits alone is an array index. An empty key is ruled out first, because
    // std::stoul throws on an empty text.
    auto isIndex = [](std::string const& k) { return !k.empty() && k.find_first_not_of("0123456789") == k.npos; };
    Value* node = &value;
    // Stops one key early, so node ends at the container of the last key. For
    // "colorModeSettings.0.name" that is array element 0, and "name" is left for the change below.
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        node = isIndex(keys[i]) ? &(*node)[static_cast<unsigned long>(std::stoul(keys[i]))] : &(*node)[keys[i]];
    // The empty text is looked at before the index form, so a removal passes the last key on as a
    // member name. The cases below remove object members only, never array elements.
    if (replacement.empty())
        node->erase(keys.back());
    else if (isIndex(keys.back()))
        (*node)[static_cast<unsigned long>(std::stoul(keys.back()))] = json(replacement);
    else
        (*node)[keys.back()] = json(replacement);
    return value;
}

// "<status> <name>: <message>" of the thrown error, "passes" without one.
std::string outcome(std::function<void()> const& check) {
    // failure gives something that tests false when the check threw nothing. Status, name and
    // message are joined into one text, so a single comparison covers all three.
    auto const f = monitor_test::failure(check);
    return f ? std::to_string(f->status) + " " + f->name + ": " + f->message : "passes";
}

// Runs the whole-document check for one fixed monitor and gives its result as text, so a case
// needs only a changed document and one expected string.
class Documents : public World {
protected:
    std::string validate(Value const& document) {
        // Serial and product stay those of the fixture. A case about another model therefore
        // changes the document's own product, as "TW9999Z" does below.
        return outcome([&] { tw7::json::validateMonitorConfiguration(document, kSerial, kProduct); });
    }
};

// A case that fixes an order breaks two things at once, and the error it expects names the check
// that runs first. With keyLock 1 and no evnPriority the answer is about keyLock, so keyLock is
// checked before evnPriority.
TEST_F(Documents, ChecksRunInTheirOrder) {
    Value const valid = validDocument();
    // Each case below starts from this document. If it did not pass unchanged, a refusal would say
    // nothing about the change made to it, so the test stops here.
    ASSERT_EQ(validate(valid), "passes");
    // Everything wrong at once: the product's format is named first.
    Value allWrong = json(R"({"product":1,"colorModeSettings":1,"managementPolicy":1,"keyLock":1,"evnPriority":1,
        "syncSignalV2Settings":1})");
    EXPECT_EQ(validate(allWrong), "500 InternalError: Invalid product format.");

    struct Case {
        // Pairs of a dotted path and the JSON text to put there. They are applied in the order
        // listed, and an empty text removes the member.
        std::vector<std::pair<char const*, std::string>> changes;
        char const* outcome;
    } const cases[] = {
        {{{"colorModeSettings", "{}"}, {"keyLock", "1"}}, "500 InternalError: Invalid colorModeSettings format."},
        {{{"managementPolicy", "[]"}, {"keyLock", "1"}}, "500 InternalError: Invalid managementPolicy format."},
        {{{"keyLock", "1"}, {"evnPriority", ""}}, "500 InternalError: Invalid keyLock format."},
        {{{"evnPriority", ""}}, "500 InternalError: Invalid evnPriority format."},
        {{{"syncSignalV2Settings", "[]"}, {"colorModeSettings.0.name", "1"}},
         "400 BadRequestError: Invalid syncSignalV2Settings format."},
        {{{"syncSignalV2Settings", R"({"enabled":1,"colorModeMapping":{}})"}},
         "500 InternalError: Invalid syncSignalV2Settings.enabled format."},
        {{{"syncSignalV2Settings", R"({"enabled":false,"colorModeMapping":null})"}},
         "500 InternalError: Invalid syncSignalV2Settings.colorModeMapping format."},
        {{{"syncSignalV2Settings", R"({"enabled":false,"colorModeMapping":{}})"}}, "passes"},
        // Per-mode checks, in index order, before the policy.
        {{{"colorModeSettings.1.name", "null"}, {"managementPolicy.type", "\"x\""}},
         "500 InternalError: Invalid colorModeSettings.name format."},
        {{{"colorModeSettings.1.enabled", "\"true\""}}, "500 InternalError: Invalid colorModeSettings.enabled format."},
        {{{"colorModeSettings.0.target.name", ""}, {"colorModeSettings.1.name", "1"}},
         "500 InternalError: Invalid name format."},
        {{{"colorModeSettings.2.target", "null"}}, "500 InternalError: Invalid name format."},
        {{{"colorModeSettings.3.emulation", R"({"type":"Unknown","name":"n","params":null})"}},
         "500 InternalError: Invalid emulation.params format."},
        {{{"colorModeSettings", "[]"}}, "passes"},
        // The policy, before the model.
        {{{"managementPolicy", R"({"type":"selfCalibration"})"}, {"product", "\"TW9999Z\""}},
         "500 InternalError: Invalid type value."},
        {{{"managementPolicy", R"({"type":"SelfCorrection"})"}}, "500 InternalError: Invalid schedule format."},
        {{{"managementPolicy.schedule.minute", "7"}}, "500 InternalError: Invalid minute step."},
        {{{"managementPolicy", R"({"type":"None","schedule":5})"}}, "passes"},
        // The model, before the values.
        {{{"product", "\"TW9999Z\""}, {"keyLock", "\"off\""}},
         "500 MonitorConfigurationError: Different monitor's monitor configuration file."},
        {{{"keyLock", "\"off\""}, {"evnPriority", "\"x\""}}, "500 InternalError: Invalid keyLock value."},
        {{{"keyLock", "\"Child\""}, {"evnPriority", "\"brightness\""}}, "500 InternalError: Invalid evnPriority value."},
        {{{"keyLock", "\"Off\""}, {"evnPriority", "\"Brightness\""}, {"serial", "5"}}, "passes"},
    };
    for (auto const& c : cases) {
        // This copy still shares its containers with valid. That does no harm, because with builds
        // a new document before it changes anything, so valid stays usable for the next case.
        Value document = valid;
        std::string label;
        for (auto const& [path, replacement] : c.changes) {
            // Each change works on the result of the one before, which lets one case combine
            // faults in different places.
            document = with(document, path, replacement);
            // Names the changes in a failure message. A removed member shows nothing after its
            // equals sign.
            label += std::string(path) + "=" + replacement + " ";
        }
        EXPECT_EQ(validate(document), c.outcome) << label;
    }
    // Nothing is repaired or added.
    Value const copy = json(text(valid));
    // The result was already compared at the start of the test. This call matters only for what it
    // might do to the document, which the next line looks at.
    validate(valid);
    // The copy was made through text and shares nothing with valid, so a member added or changed
    // by the check would show as a difference here.
    EXPECT_EQ(text(valid), text(copy));
}

// An emulation is checked without a monitor, so no fixture is needed. The Profile cases add one
// member at a time and so show the order profileData, preserveRGB, cmmID, renderingIntent. "ICC"
// without source data is refused for the missing data, and only with the data for its value, so
// formats come before values.
TEST(Emulations, Checks) {
    struct Case {
        char const* emulation;
        char const* outcome;
    } const cases[] = {
        {R"({"type":"Unknown","name":"n","params":{}})", "passes"},
        {R"({"type":"VerEvidLUT","name":"n","params":{"verEvidLUTType":"CUB","verEvidLUTSrcFileData":"x"}})", "passes"},
        {R"({"type":"Device","name":"n","params":{"profileData":{},"preserveRGB":false,"cmmID":"c",
            "renderingIntent":"Absolute"}})", "passes"},
        {R"({"name":"n","params":{}})", "Invalid emulation.type format."},
        {R"({"type":"Unknown","params":{}})", "Invalid emulation.name format."},
        {R"({"type":"Unknown","name":"n","params":[]})", "Invalid emulation.params format."},
        {R"({"type":"LUT","name":"n","params":{}})", "Invalid type value."},
        {R"({"type":"Profile","name":"n","params":{"preserveRGB":true}})", "Invalid emulation.params.profileData format."},
        {R"({"type":"Profile","name":"n","params":{"profileData":{},"preserveRGB":1}})",
         "Invalid emulation.params.preserveRGB format."},
        {R"({"type":"Profile","name":"n","params":{"profileData":{},"preserveRGB":true}})",
         "Invalid emulation.params.cmmID format."},
        {R"({"type":"Profile","name":"n","params":{"profileData":{},"preserveRGB":true,"cmmID":"c"}})",
         "Invalid emulation.params.renderingIntent format."},
        {R"({"type":"Profile","name":"n","params":{"profileData":{},"preserveRGB":true,"cmmID":"c",
            "renderingIntent":"relative"}})", "Invalid emulation.params.renderingIntent value."},
        {R"({"type":"VerEvidLUT","name":"n","params":{"verEvidLUTSrcFileData":"x"}})",
         "Invalid emulation.params.verEvidLUTType format."},
        {R"({"type":"VerEvidLUT","name":"n","params":{"verEvidLUTType":"ICC"}})",
         "Invalid emulation.params.verEvidLUTSrcFileData format."},
        {R"({"type":"VerEvidLUT","name":"n","params":{"verEvidLUTType":"ICC","verEvidLUTSrcFileData":"x"}})",
         "Invalid emulation.params.verEvidLUTType value."},
    };
    for (auto const& c : cases) {
        Value const emulation = json(c.emulation);
        // The refusals here share the status and name 500 InternalError, so the table holds the
        // message alone. "passes" is compared as it stands.
        std::string const expected = std::string(c.outcome) == "passes" ? "passes" : std::string("500 InternalError: ") + c.outcome;
        EXPECT_EQ(outcome([&] { tw7::json::validateEmulation(emulation); }), expected) << c.emulation;
    }
}

// A minute that is a number stays, even 12.5; a missing one or a text such as "30" becomes 0. Only
// the exact type "EveryUsageTime" goes without a minute: "everyUsageTime" with a small first
// letter is given one.
TEST(ScheduleMinute, Normalisation) {
    struct Case {
        char const* schedule;
        char const* normalised;
    } const cases[] = {
        {R"({"type":"Daily","hour":3})", R"({"hour":3,"minute":0,"type":"Daily"})"},
        {R"({"type":"Daily","minute":"30"})", R"({"minute":0,"type":"Daily"})"},
        {R"({"type":"Weekly","minute":12.5})", R"({"minute":12.5,"type":"Weekly"})"},
        {R"({"type":"EveryUsageTime","intervalHour":100})", R"({"intervalHour":100,"type":"EveryUsageTime"})"},
        {R"({"type":"everyUsageTime"})", R"({"minute":0,"type":"everyUsageTime"})"},
        // A missing type stays behind as null.
        {R"({})", R"({"minute":0,"type":null})"},
        {R"(5)", R"({"minute":0,"type":null})"},
    };
    for (auto const& c : cases) {
        Value schedule = json(c.schedule);
        // The value is changed in place, so it is parsed anew for each case. Even the number 5
        // comes back as an object.
        tw7::json::normalizeScheduleMinute(schedule);
        // The text lists members in byte order, so the expected texts have hour before minute
        // before type, whatever order the input had.
        EXPECT_EQ(text(schedule), c.normalised) << c.schedule;
    }
}

// Builds a document of two modes, of which only the second has a target, and runs the gamut check
// on it for a chosen monitor.
class Gamuts : public World {
protected:
    static constexpr char kListed[] = "TW2760U";
    // No such monitor exists until a test adds it with addVariant, which has to come before the
    // first call of check that relies on its gamuts.
    static constexpr char kListedSerial[] = "82760001";
    // The defaults stand for the listed monitor and a standard target. A test passes serial and
    // product only to ask about another variant.
    std::string check(char const* gamut, std::string const& serial = kListedSerial,
                      std::string const& product = kListed, char const* modeType = "Standard") {
        Value document = validDocument();
        Value mode = json(R"({"name":"Office","enabled":true})");
        mode["target"] = json(standardTarget(gamut));
        // Only the mode type is overwritten and the rest of the target stays a standard one, so a
        // different outcome for "SyncSignal" or "Calibration" comes from the mode type alone.
        mode["target"]["targetSetting"]["modeType"] = modeType;
        // The mode without a target, then the one under test.
        Value modes(pocketjson::Type::Array);
        // Coming first, this mode also shows that the check goes on past a mode without a target
        // and still reaches the next one.
        modes.push_back(document["colorModeSettings"][1ul]);
        modes.push_back(mode);
        document["colorModeSettings"] = modes;
        return outcome([&] { tw7::json::checkSupportedGamuts(document, serial, product); });
    }
};

// The model name is compared exactly: "tw2760u" in small letters does not count as the listed
// "TW2760U".
TEST_F(Gamuts, ListedModelsOnly) {
    EXPECT_TRUE(tw7::json::checksSupportedGamuts("TW2760U"));
    EXPECT_TRUE(tw7::json::checksSupportedGamuts("TW3260U"));
    EXPECT_FALSE(tw7::json::checksSupportedGamuts(kProduct));
    EXPECT_FALSE(tw7::json::checksSupportedGamuts("tw2760u"));
}

TEST_F(Gamuts, StandardGamutsMustBeOffered) {
    addVariant(kListed, kListedSerial);
    // The variant offers gamut indexes 0, 1, 2, 3, 5 and 9.
    char const* const refused =
        "500 MonitorConfigurationFileUnsupportedGamutError: Gamut in the configuration file is not supported by the "
        "current monitor.";
    struct Case {
        char const* gamut;
        char const* modeType;
        std::string outcome;
    } const cases[] = {
        {R"({"type":"Standard","value":"sRGB","clipping":false})", "Standard", "passes"},
        {R"({"type":"Standard","value":"BT.2020","clipping":true})", "Standard", "passes"},
        {R"({"type":"Standard","value":"DCI","clipping":false})", "Standard", refused},
        {R"({"type":"Standard","value":"EBU","clipping":false})", "Standard", refused},
        // Not a standard gamut or not a standard target: not looked at.
        {R"({"type":"Native","value":"DCI","clipping":false})", "Standard", "passes"},
        {R"({"type":"Standard","value":"DCI","clipping":false})", "SyncSignal", "passes"},
        {R"({"type":"Standard","value":"DCI","clipping":false})", "Calibration", "passes"},
        // A name outside the table is index 0, which this monitor offers.
        {R"({"type":"Standard","value":"Unheard","clipping":false})", "Standard", "passes"},
    };
    for (auto const& c : cases) EXPECT_EQ(check(c.gamut, kListedSerial, kListed, c.modeType), c.outcome) << c.gamut;

    // Takes index 0 out of the offer. "Unheard", which passed above because it is read as index 0,
    // is now refused, while "Adobe RGB" is still offered.
    monitor_test::setSetting(kListedSerial, kListed, "gamutCodes", {1, 2, 3});
    EXPECT_EQ(check(R"({"type":"Standard","value":"Unheard","clipping":false})"), refused);
    EXPECT_EQ(check(R"({"type":"Standard","value":"Paper","clipping":false})"), refused);
    EXPECT_EQ(check(R"({"type":"Standard","value":"Adobe RGB","clipping":false})"), "passes");

    // Without the mode interface no standard gamut is offered.
    addVariant("TW3260U", "83260001", 1);
    // sRGB passed on the other listed model, so the refusal here comes from the monitor and not
    // from the name. The Native gamut on the next line still passes, as it is not compared with
    // the offer.
    EXPECT_EQ(check(R"({"type":"Standard","value":"sRGB","clipping":false})", "83260001", "TW3260U"), refused);
    EXPECT_EQ(check(R"({"type":"Native","clipping":false})", "83260001", "TW3260U"), "passes");
}

}  // namespace
