// The preferences file: the checks of every known member, what a read
// hands back (older documents brought up to date, identifiers withheld),
// what a write stores, and the file's failures.
#include "resources/preferences_resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core_test.h"
#include "twtest/twtest.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
namespace bridge = tw7::bridge;

// Fixture with a temporary directory of its own for each test. The preferences file does not exist
// until a test writes it, directly or through a request.
class Preferences : public ::testing::Test {
protected:
    std::string file() const { return dir.path() + "/preferences.json"; }
    // Stores the content as raw text and then reads it through the resource, so documents that are
    // not valid JSON can be tried too.
    Answer get(std::string const& content) {
        twtest::write_file(file(), content);
        return getPath(file());
    }
    // The query is built as a JSON value and then serialized, so the path is quoted properly.
    // Nothing is written first, which lets a test ask for a missing file.
    static Answer getPath(std::string const& path) {
        pocketjson::Value query;
        query["filePath"] = path;
        return core_test::request<bridge::PreferencesFile>("GET", "", text(query));
    }
    // An empty path stands for the fixture's own file. The path travels in the request body here,
    // while a read passes it in the query.
    Answer put(pocketjson::Value const& preferences, std::string const& path = std::string()) {
        pocketjson::Value data;
        data["filePath"] = path.empty() ? file() : path;
        data["preferences"] = preferences;
        return core_test::request<bridge::PreferencesFile>("PUT", "", "", text(data));
    }
    // Gives the file's text exactly as stored, so comparisons cover indentation and member order
    // as well as values.
    std::string written() const { return twtest::read_file(file()); }
    twtest::TempDir dir;
};

// Version texts need a dot after the last number: "7.1.0" is refused and "7.1.0." passes. What
// null means depends on the member: firstWizardDisplayVersion accepts it,
// checkNewVersionWhenStartup does not.
TEST_F(Preferences, ChecksOfEveryMember) {
    struct Case {
        char const* document;
        char const* message;  // empty: passes
    };
    // The api port must lie from 1024 to 65535: 1023 and 65536 are refused, 1024 passes, and so
    // does 65535.2, even with api disabled. A member of the wrong kind is not always an error, as
    // "agent" given as text passes, and so does a document that is an array.
    Case const cases[] = {
        {R"({"firstWizardDisplayVersion": 7})", "Invalid firstWizardDisplayVersion format."},
        {R"({"firstWizardDisplayVersion": "7.1.0"})", "Invalid application version format."},
        {R"({"firstWizardDisplayVersion": "7.1.0."})", ""},
        {R"({"firstWizardDisplayVersion": null})", ""},
        {R"({"extensions": {}})", "Invalid extensions format."},
        {R"({"extensions": [{"enable": true}]})", "Invalid extensions[].name format."},
        {R"({"extensions": [{"name": "x", "enable": 1}]})", "Invalid extensions[].enable format."},
        {R"({"colorSensorCorrection": "colormanagement"})", "Invalid colorSensorCorrection format."},
        {R"({"colorSensorCorrection": "MultiMonitorMatching"})", ""},
        {R"({"agent": {"useAgent": true, "showTimer": "yes"}})", "Invalid agent.showTimer format."},
        {R"({"agent": {"checkVideoCardGammaChangeToMakeItLinear": 0}})",
         "Invalid agent.checkVideoCardGammaChangeToMakeItLinear format."},
        {R"({"agent": "none"})", ""},
        {R"({"checkResolution": "true"})", "Invalid checkResolution format."},
        {R"({"tracker": {"enable": 1}})", "Invalid tracker.enable format."},
        {R"({"languagePriority": "en"})", "Invalid languagePriority format."},
        {R"({"languagePriority": ["en", 2]})", "Invalid languagePriority[] format."},
        {R"({"reportLanguagePriority": "German"})", "Invalid reportLanguagePriority format."},
        {R"({"ignoredVersion": "1.2.3"})", "Invalid application version format."},
        {R"({"checkNewVersionWhenStartup": null})", "Invalid checkNewVersionWhenStartup format."},
        {R"({"profilePolicy": {"profileVersion": "3.0"}})", "Invalid profilePolicy.profileVersion format."},
        {R"({"profilePolicy": {"profileDestination": {"type": "MacUserDomain"}}})", ""},
        {R"({"enableTWNetworkConnection": "on"})", "Invalid enableTWNetworkConnection format."},
        {R"({"api": {"port": 8080}})", "Invalid api.enable format."},
        {R"({"api": {"enable": true, "port": "8080"}})", "Invalid api.port format."},
        {R"({"api": {"enable": true, "port": 1023}})", "Invalid api.port range."},
        {R"({"api": {"enable": true, "port": 65536}})", "Invalid api.port range."},
        {R"({"api": {"enable": true, "port": 1024}})", ""},
        {R"({"api": {"enable": false, "port": 65535.2}})", ""},
        {R"([1, 2])", ""},
    };
    for (Case const& c : cases) {
        Answer const a = get(c.document);
        if (*c.message == '\0') {
            EXPECT_EQ(a.status, 200) << c.document << ": " << a.message;
        } else {
            // A bad member is a 500 and not a 400, because the request itself was well formed and
            // the fault lies in the stored file.
            EXPECT_EQ(a.status, 500) << c.document;
            EXPECT_EQ(a.name, "InternalError") << c.document;
            EXPECT_EQ(a.message, c.message) << c.document;
        }
    }
}

// A read answers known members only, so names such as "somethingElse", "host" or "x" disappear.
// profilePolicy is in every answer, as null when the file has none, and an empty tracker or agent
// object also turns into null.
TEST_F(Preferences, ReadAnswersTheKnownMembersBroughtUpToDate) {
    struct Case {
        char const* document;
        char const* answer;
    };
    // An older extensions list becomes enableTWNetworkConnection: the entry with the network name
    // decides, the last one wins if it occurs twice (true then false gives false), and a list
    // without it gives false. A value already stored under the new name beats the list. With
    // toneCurve "GammaValue" a stored reflectBlackLevels of true is answered as false, while with
    // "LUT" it stays true.
    Case const cases[] = {
        {"{}", R"({"profilePolicy":null})"},
        {"[]", R"({"profilePolicy":null})"},
        // A comma before the brace and text after the value are accepted.
        {R"({"checkResolution": true,} trailing)", R"({"checkResolution":true,"profilePolicy":null})"},
        {R"({"extensions": [{"name": "com.mirelo.tw7.ext.twnetwork", "enable": true}]})",
         R"({"enableTWNetworkConnection":true,"profilePolicy":null})"},
        {R"({"extensions": [{"name": "com.mirelo.tw7.ext.twnetwork", "enable": true},
                            {"name": "com.mirelo.tw7.ext.twnetwork", "enable": false}]})",
         R"({"enableTWNetworkConnection":false,"profilePolicy":null})"},
        {R"({"extensions": [{"name": "other", "enable": true}]})",
         R"({"enableTWNetworkConnection":false,"profilePolicy":null})"},
        {R"({"enableTWNetworkConnection": false,
             "extensions": [{"name": "com.mirelo.tw7.ext.twnetwork", "enable": true}]})",
         R"({"enableTWNetworkConnection":false,"profilePolicy":null})"},
        {R"({"tracker": {"enable": true, "clientID": "a", "secondClientID": "b", "x": 1}})",
         R"({"profilePolicy":null,"tracker":{"enable":true}})"},
        {R"({"tracker": {}, "agent": {}})", R"({"agent":null,"profilePolicy":null,"tracker":null})"},
        {R"({"agent": {"useAgent": true, "other": 1}, "api": {"enable": true, "port": 2000, "host": "x"}})",
         R"({"agent":{"useAgent":true},"api":{"enable":true,"port":2000},"profilePolicy":null})"},
        {R"({"lastLaunchedVersion": "7.0.0.1", "somethingElse": 3, "appliesICCProfile": "any"})",
         R"({"appliesICCProfile":"any","profilePolicy":null})"},
        {R"({"profilePolicy": {"toneCurve": "GammaValue", "reflectBlackLevels": true, "extra": 1}})",
         R"({"profilePolicy":{"reflectBlackLevels":false,"toneCurve":"GammaValue"}})"},
        {R"({"profilePolicy": {"toneCurve": "LUT", "reflectBlackLevels": true}})",
         R"({"profilePolicy":{"reflectBlackLevels":true,"toneCurve":"LUT"}})"},
    };
    for (Case const& c : cases) {
        Answer const a = get(c.document);
        ASSERT_EQ(a.status, 200) << c.document << ": " << a.message;
        // The comparison is on serialized text, where members stand in alphabetical order, so
        // expected answers must be written in that order whatever the order in the document.
        EXPECT_EQ(text(a.value), c.answer) << c.document;
        EXPECT_EQ(a.uri, "/tw7/PreferencesFile");
    }
}

TEST_F(Preferences, ReadKeepsThisSystemsDestinationKinds) {
    struct Case {
        char const* type;
        char const* answered;
    };
    // The four Win and Lin kinds come back unchanged, and the two Mac kinds are both answered as
    // WinSystem.
    Case const cases[] = {{"WinSystem", "WinSystem"},          {"WinUserSpecified", "WinUserSpecified"},
                          {"LinTW", "LinTW"},                  {"LinUserSpecified", "LinUserSpecified"},
                          {"MacLocalDomain", "WinSystem"},     {"MacUserDomain", "WinSystem"}};
    for (Case const& c : cases) {
        Answer const a = get(std::string(R"({"profilePolicy": {"profileDestination": {"type": ")") + c.type +
                             R"(", "profilePath": "/srv/icc"}}})");
        ASSERT_EQ(a.status, 200) << c.type << ": " << a.message;
        EXPECT_EQ(a.value["profilePolicy"]["profileDestination"]["type"].toString(), c.answered) << c.type;
        // The path is kept even where the type was replaced.
        EXPECT_EQ(a.value["profilePolicy"]["profileDestination"]["profilePath"].toString(), "/srv/icc") << c.type;
    }
}

TEST_F(Preferences, ReadFailures) {
    // Nothing has been written to the new directory yet, so this is the missing-file case.
    Answer a = getPath(file());
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.message, "Failed to open file.");
    // An empty file is refused for its size, before any parsing, so its message differs from that
    // of broken JSON.
    a = get("");
    EXPECT_EQ(a.message, "File size is invalid.");
    a = get("{not json");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.name, "InternalError");
    EXPECT_EQ(a.message, "Failed to parse JSON string.");
    // Here the request is at fault, since the path is a number, so the status is 400 where the
    // file failures above give 500.
    a = core_test::request<bridge::PreferencesFile>("GET", "", R"({"filePath": 3})");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.message, "filePath must be string.");
}

// A write filters by what must not be stored, the opposite of a read: the unknown member "custom"
// is kept, while both version members and the tracker's two identifiers are left out.
TEST_F(Preferences, WriteStoresWhatThePageSentLessTheNeverStoredMembers) {
    struct Case {
        char const* preferences;
        char const* stored;
    };
    // profileDestination is dropped as a whole for WinUserSpecified and LinUserSpecified but kept
    // for LinTW. If it was the only member, an empty profilePolicy object remains in the file. The
    // stored text is indented by two spaces, and an empty document is just "{}".
    Case const cases[] = {
        {R"({"lastLaunchedVersion": "1.0.0.0", "firstWizardDisplayVersion": "1.0.0.0", "tracker": {"enable": true,
             "clientID": "c", "secondClientID": "s"}, "custom": [1]})",
         "{\n  \"custom\": [\n    1\n  ],\n  \"tracker\": {\n    \"enable\": true\n  }\n}"},
        {R"({"profilePolicy": {"profileDestination": {"type": "WinUserSpecified", "profilePath": "/x"},
             "toneCurve": "LUT"}})",
         "{\n  \"profilePolicy\": {\n    \"toneCurve\": \"LUT\"\n  }\n}"},
        {R"({"profilePolicy": {"profileDestination": {"type": "LinUserSpecified"}}})",
         "{\n  \"profilePolicy\": {}\n}"},
        {R"({"profilePolicy": {"profileDestination": {"type": "LinTW"}}})",
         "{\n  \"profilePolicy\": {\n    \"profileDestination\": {\n      \"type\": \"LinTW\"\n    }\n  }\n}"},
        // Nothing is checked: a write stores even what a read would refuse.
        {R"({"api": {"port": 1}})", "{\n  \"api\": {\n    \"port\": 1\n  }\n}"},
        {R"({})", "{}"},
    };
    for (Case const& c : cases) {
        Answer const a = put(parse(c.preferences));
        ASSERT_EQ(a.status, 200) << c.preferences << ": " << a.message;
        // A write answers null, so the result has to be looked up in the file.
        EXPECT_TRUE(a.value.isNull());
        EXPECT_EQ(written(), c.stored) << c.preferences;
    }
}

TEST_F(Preferences, WriteFailuresKeepTheOldFile) {
    // Known content to compare with after the refused writes.
    twtest::write_file(file(), R"({"checkResolution": true})");
    Answer a = core_test::request<bridge::PreferencesFile>("PUT", "", "", R"({"filePath": 1, "preferences": {}})");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.message, "filePath is not string.");
    pocketjson::Value data;
    data["filePath"] = file();
    // An array is valid JSON but not an object, so it is refused although the path is good.
    data["preferences"] = parse("[1]");
    a = core_test::request<bridge::PreferencesFile>("PUT", "", "", text(data));
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.message, "target is not object.");
    // Both refusals happen before the file is opened for writing, so its text is still the
    // original, down to the spacing.
    EXPECT_EQ(written(), R"({"checkResolution": true})");

    // The missing folder is not created for the write, and the failure is named FileIOError, not
    // InternalError as for a bad document.
    a = put(parse("{}"), dir.path() + "/missing/preferences.json");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.name, "FileIOError");
    EXPECT_EQ(a.message, "Failed to open file.");

    // A folder that takes no new file: the old file stays whole.
    if (::geteuid() != 0) {
        ::chmod(dir.path().c_str(), 0555);
        a = put(parse(R"({"checkResolution": false})"));
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(a.status, 500);
        EXPECT_EQ(a.name, "FileIOError");
        EXPECT_EQ(written(), R"({"checkResolution": true})");
    }
}

// Sends a document through both directions, so the write's filter and the read's conversion are
// tested together.
TEST_F(Preferences, WrittenFileReadsBack) {
    ASSERT_EQ(put(parse(R"({"checkResolution": true, "languagePriority": ["ja", "en"],
                            "tracker": {"enable": false, "clientID": "x"}})")).status, 200);
    Answer const a = getPath(file());
    ASSERT_EQ(a.status, 200) << a.message;
    // The clientID was left out by the write, and the null profilePolicy is added by the read. The
    // tracker's enable of false survives, so false is not mistaken for an absent value.
    EXPECT_EQ(text(a.value), R"({"checkResolution":true,"languagePriority":["ja","en"],"profilePolicy":null,)"
                             R"("tracker":{"enable":false}})");
}

}  // namespace
