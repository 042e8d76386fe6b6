// The system resources: installed profiles of a temporary colour folder with
// every filter, one profile's contents, the modules of the emulation
// library, the resources without effect here, and the broadcast reaching a
// window of a private X server with its word parameter.
#include "resources/system_resources.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "core_test.h"
#include "files/profile_information.h"
#include "files/test_profiles.h"
#include "monitor/value_readers.h"
#include "runtime/path.h"
#include "twtest/plugin_harness.h"
#include "twtest/twtest.h"
#include "twtest/xvfb.h"
#include "twsim/twsim.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
namespace bridge = tw7::bridge;

// Gives each test a fresh plugin environment whose colour folder holds three usable profiles and
// two files that must never be answered. The extensions differ in kind and case (.icc, .icm, .ICC)
// so that the listing has to accept them all.
class InstalledProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder());
        core_test::writeDisplayProfile(folder() + "/display.icc", "Display");
        core_test::writePrinterProfile(folder() + "/press.icm", "Press");
        // The one text record says "Anzeige", yet the tests expect the description "German", which
        // is the file's name without its extension.
        core_test::writeRecordProfile(folder() + "/German.ICC", {{"de", "DE", "Anzeige"}}, {});
        // Has a profile's extension but not its contents, so it must be dropped after its
        // information is read.
        twtest::write_file(folder() + "/broken.icc", "no profile here, only some words");
        twtest::write_file(folder() + "/notes.txt", "not listed at all");
    }
    std::string folder() const { return env.path("appdata") + "/Mirelo/profiles"; }
    static Answer get(std::string const& query = "") {
        return core_test::request<bridge::System_ICCProfiles>("GET", "", query);
    }
    // The descriptions answered, sorted (the folder's listing order is the
    // file system's).
    static std::string descriptions(pocketjson::Value const& list) {
        // Sorted and joined with commas, so one string comparison covers both the number of
        // profiles and their descriptions, for example "Display,German,Press".
        std::vector<std::string> names;
        for (std::size_t i = 0; i < list.size(); ++i)
            names.push_back(list[static_cast<unsigned long>(i)]["description"].toString());
        std::sort(names.begin(), names.end());
        std::string out;
        for (std::string const& n : names) out += (out.empty() ? "" : ",") + n;
        return out;
    }
    twtest::PluginEnvironment env;
};

// Runs the filters alone and combined against the fixture's folder, then checks the unfiltered
// entries member by member.
TEST_F(InstalledProfiles, EveryFilter) {
    struct Case {
        char const* query;
        char const* descriptions;
    };
    // Texts must match exactly: "MNTR" and "RGB " with a trailing space find nothing, while an
    // empty text does not filter. Flags are read loosely, so the string "true" counts as true and
    // the number 0 as false. Combined filters must all hold: the display profiles have no BToA0
    // table, so "mntr" with hasBToA0 true leaves none.
    Case const cases[] = {
        {"", "Display,German,Press"},
        {R"({"class": "mntr"})", "Display,German"},
        {R"({"class": "prtr"})", "Press"},
        {R"({"class": "MNTR"})", ""},
        {R"({"colorSpace": "CMYK"})", "Press"},
        {R"({"colorSpace": "RGB"})", "Display,German"},
        {R"({"colorSpace": "RGB "})", ""},
        {R"({"hasAToB0": true})", "Press"},
        {R"({"hasAToB0": false})", "Display,German"},
        {R"({"hasAToB0": "true"})", "Press"},
        {R"({"hasBToA0": 0})", "Display,German"},
        {R"({"class": "", "colorSpace": ""})", "Display,German,Press"},
        {R"({"class": "mntr", "hasBToA0": true})", ""},
    };
    for (Case const& c : cases) {
        Answer const a = get(c.query);
        ASSERT_EQ(a.status, 200) << c.query << ": " << a.message;
        // An empty result must still be an array, which the description comparison alone would not
        // show.
        ASSERT_TRUE(a.value.isArray()) << c.query;
        EXPECT_EQ(descriptions(a.value), c.descriptions) << c.query;
        EXPECT_EQ(a.uri, "/tw7/System/ICCProfiles");
    }
    pocketjson::Value const all = get().value;
    for (std::size_t i = 0; i < all.size(); ++i) {
        pocketjson::Value const& p = all[static_cast<unsigned long>(i)];
        std::string const path = p["path"].toString();
        // A reverse search limited to position 0 is a test for a prefix: the path must begin with
        // the folder.
        EXPECT_EQ(path.rfind(folder() + "/", 0), 0u) << path;
        // The expected entry is the profile's information read directly, plus the path, so the
        // resource may add nothing else and lose nothing.
        EXPECT_EQ(text(p), text([&] {
                      pocketjson::Value info = tw7::getIccProfileInformation(tw7::Path(path));
                      info["path"] = path;
                      return info;
                  }()));
    }
}

// Monitor profiles are installed into the user's colour folder (the folder
// of the system destination types): listed beside the common ones.
TEST_F(InstalledProfiles, TheUsersColourFolderToo) {
    std::string const user = tw7::Path::colorDirectory().string();
    // If both folders were the same, the new profile would be listed anyway and the test would
    // prove nothing about the second folder.
    ASSERT_NE(user, folder());
    std::filesystem::create_directories(user);
    core_test::writeDisplayProfile(user + "/Monitor.icc", "Monitor");
    EXPECT_EQ(descriptions(get().value), "Display,German,Monitor,Press");
    EXPECT_EQ(descriptions(get(R"({"class": "mntr"})").value), "Display,German,Monitor");
}

// The folder is removed after SetUp has filled it; the request must still succeed, with an empty
// array and no error.
TEST_F(InstalledProfiles, EmptyOrMissingFolder) {
    std::filesystem::remove_all(folder());
    Answer const a = get();
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(text(a.value), "[]");
}

// Compares the answered bytes with the file's own, then walks through the refusals in the order
// the handler checks them.
TEST_F(InstalledProfiles, OneProfilesContents) {
    pocketjson::Value query;
    query["path"] = folder() + "/press.icm";
    Answer a = core_test::request<bridge::System_ICCProfiles_Contents>("GET", "", text(query));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/System/ICCProfiles/Contents");
    std::string const bytes = twtest::read_file(folder() + "/press.icm");
    EXPECT_EQ(a.value["contents"].toString(), tw7::base64Encode(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    EXPECT_EQ(a.value["description"].toString(), "Press");
    EXPECT_EQ(a.value["class"].toString(), "prtr");
    EXPECT_TRUE(a.value["hasAToB0"].toBool());
    EXPECT_EQ(a.value["path"].toString(), folder() + "/press.icm");

    // An empty file opens but has no bytes to read, so it fails as a file error (500), unlike
    // broken.icc, whose bytes are read and then refused as no profile (400).
    std::string const empty = folder() + "/empty.icc";
    twtest::write_file(empty, "");
    auto pathQuery = [](std::string const& path) {
        pocketjson::Value q;
        q["path"] = path;
        return text(q);
    };
    // Each row holds the query, the expected status and the expected message. A path that is not a
    // string is treated like a missing one.
    std::string const cases[][3] = {
        {"{}", "400", "path query is not found."},
        {R"({"path": 5})", "400", "path query is not found."},
        {pathQuery(folder() + "/broken.icc"), "400", "Loading profile info is failed."},
        {pathQuery(empty), "500", "File size is invalid."},
        {pathQuery(folder() + "/none.icc"), "500", "Failed to open file."},
    };
    for (auto const& c : cases) {
        a = core_test::request<bridge::System_ICCProfiles_Contents>("GET", "", c[0]);
        EXPECT_EQ(std::to_string(a.status), c[1]) << c[0];
        EXPECT_EQ(a.message, c[2]) << c[0];
    }
}

// The first request sees the library's real module list, the second an injected count of 0, for
// which the answer is null.
TEST(SystemResources, ModulesOfTheEmulationLibrary) {
    Answer a = core_test::request<bridge::System_CMMs>("GET", "");
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(text(a.value), R"([{"id":"lcms2","name":"Little CMS 2"}])");
    EXPECT_EQ(a.uri, "/tw7/System/CMMs");
    tws_inject("LIBMIMIC_CMMGetCMMCount", 0, 1);
    a = core_test::request<bridge::System_CMMs>("GET", "");
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.value.isNull());
    // Removes the injected fault so that it cannot reach a later test in the same process.
    tws_clear_faults();
}

// Pins the fixed answers: an empty object for the colour settings, since no state is available
// here, an error for the accessibility preferences, and null for the session watch.
TEST(SystemResources, WithoutEffectOnThisPlatform) {
    Answer a = core_test::request<bridge::System_ColorRelatedSettings>("GET", "");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(text(a.value), "{}");
    EXPECT_EQ(a.uri, "/tw7/System/ColorRelatedSettings");
    a = core_test::request<bridge::System_Preferences_UniversalAccess>("PUT", "", "", "{}");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.name, "InternalError");
    EXPECT_EQ(a.message, "Failed to open universal access preferences.");
    for (char const* method : {"POST", "DELETE"}) {
        a = core_test::request<bridge::System_WatchSessionState>(method, "");
        EXPECT_EQ(a.status, 200) << method;
        EXPECT_TRUE(a.value.isNull()) << method;
        EXPECT_EQ(a.uri, "/tw7/System/WatchSessionState");
    }
    // The session resource declares handlers for POST and DELETE only, so the other methods are
    // answered with 405.
    EXPECT_EQ(core_test::request<bridge::System_WatchSessionState>("GET", "").status, 405);
    EXPECT_EQ(core_test::request<bridge::System_WatchSessionState>("PUT", "").status, 405);
}

// With DISPLAY empty no X server can be reached. Unknown names still get 400, which shows that the
// name is checked before any connection is tried; a known name gets as far as sending and fails
// with 500.
TEST(Broadcast, UnknownMessagesAndNoDisplay) {
    twtest::ScopedEnv display("DISPLAY", "");
    // A different case, no data, a mere beginning of a known name and an object: none may pass as
    // a message name.
    for (char const* data : {R"("mainwindowopen")", "", "MainWindow", "{}"}) {
        Answer const a = core_test::request<bridge::System_BroadcastMessage>("POST", "", "", data);
        EXPECT_EQ(a.status, 400) << data;
        EXPECT_EQ(a.message, "Unknown message") << data;
    }
    // Sent as bare text without JSON quotes, which is accepted as the name too.
    Answer const a = core_test::request<bridge::System_BroadcastMessage>("POST", "", "", "MainWindowOpen");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.name, "InternalError");
    EXPECT_EQ(a.message, "Failed to call PostMessage");
    EXPECT_EQ(a.uri, "/tw7/System/BroadcastMessage");
}

// Lets a unique_ptr own the connection, so it is closed even when a failed ASSERT leaves the test
// early.
struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// The next client message the connection receives, within a few seconds.
std::optional<xcb_client_message_event_t> nextClientMessage(xcb_connection_t* c) {
    // With nothing arriving, 500 rounds of at most 10 ms each give up after about five seconds.
    for (int i = 0; i < 500; ++i) {
        // Events already queued inside xcb are drained before waiting, because the socket would
        // not signal them again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // xcb hands over each event as malloc'd memory, so it is freed on every path,
            // including the return below, which copies the message first.
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            // The top bit marks events that another client sent. A broadcast message arrives as 33
            // + 128 = 161, and the mask brings it back to 33, the client message type.
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE)
                return *reinterpret_cast<xcb_client_message_event_t*>(event);
        }
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, 10);
    }
    return std::nullopt;
}

// Plays the part of another program: it opens a window on a private X server, has the resource
// broadcast and reads what the window receives.
TEST(Broadcast, ReachesATopLevelWindowWithTheWordParameter) {
    if (!twtest::Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
    twtest::Xvfb server;
    ASSERT_FALSE(server.name().empty());
    // The plugin finds its server through DISPLAY, so this points the broadcast at the private
    // server and keeps it off a real desktop.
    twtest::ScopedEnv display("DISPLAY", server.name().c_str());
    std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(server.name().c_str(), nullptr));
    xcb_connection_t* const c = connection.get();
    // xcb_connect returns an object even on failure, never null, so the error has to be asked for.
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t const window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_map_window(c, window);
    xcb_flush(c);
    // Waiting for this reply also orders things: the server handles one connection's requests in
    // sequence, so by now the window exists and is mapped, and a broadcast over another connection
    // can find it. The 0 has the atom created if the plugin has not done so yet, and 8 is the
    // length of the name.
    xcb_intern_atom_reply_t* const atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 8, "Tintwise"), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_atom_t const type = atom->atom;
    std::free(atom);

    struct Case {
        char const* data;
        uint32_t word;
    };
    // One name comes as a JSON string and one as bare text, so both forms are checked along with
    // both words, 1 for opening and 2 for closing.
    for (Case const& k : {Case{R"("MainWindowOpen")", 1}, Case{"MainWindowClose", 2}}) {
        Answer const a = core_test::request<bridge::System_BroadcastMessage>("POST", "", "", k.data);
        ASSERT_EQ(a.status, 200) << k.data << ": " << a.message;
        EXPECT_TRUE(a.value.isNull());
        std::optional<xcb_client_message_event_t> const message = nextClientMessage(c);
        // Must stop the test here, since the lines below read the optional's value.
        ASSERT_TRUE(message.has_value()) << k.data;
        EXPECT_EQ(message->window, window);
        EXPECT_EQ(message->type, type);
        EXPECT_EQ(message->format, 32);
        // The word travels in the first of the five 32-bit fields, and the second has to stay 0.
        EXPECT_EQ(message->data.data32[0], k.word) << k.data;
        EXPECT_EQ(message->data.data32[1], 0u);
    }
}

}  // namespace
