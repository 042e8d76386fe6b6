/*
 * Exercises tw7::BridgeLibrary in two ways: with the built shared library loaded, where a call
 * reaches a data store and comes back as a JSON answer, and without one, where calls fail and the
 * object's own state is checked. That state is the application status, the monitor cache and the
 * suppressors. Each test makes its own library object, so nothing carries over between tests.
 * Within a test the order matters, because later expectations read what earlier calls left.
 */
#include "runtime/dynamic_library.h"

#include <gtest/gtest.h>
#include <twtest/plugin_harness.h>

namespace {

using pocketjson::Value;

Value object(std::string const& text) { return pocketjson::parse(text, 0); }

TEST(BridgeLibrary, CallsTheDataStoreInProcess) {
    // Declared before the library, so it is destroyed after it.
    twtest::PluginEnvironment env;
    tw7::BridgeLibrary library;
    ASSERT_TRUE(library.load(tw7::Path(std::string(TW_BIN_DIR) + "/libtreacle_x64.so")));

    Value data;
    data["path"] = env.path("db");
    data["allowsOtherUserAccess"] = true;
    // This PUT has to come first: the query below expects the same path back from the store.
    Value answer = library.call("Database", object(R"({"method":"PUT"})"), Value(), Value(), data);
    EXPECT_EQ(answer.serialize(0), R"({"data":{"error":null,"value":null},"statuscode":200})");

    answer = library.call("Database", Value(), Value(), object(R"({"path":true})"), Value());
    EXPECT_EQ(answer["statuscode"].toInt(), 200);
    EXPECT_EQ(answer["data"]["value"].toString(), env.path("db"));

    // An export the library lacks is never called.
    answer = library.call("NoSuchResource", Value(), Value(), Value(), Value());
    EXPECT_EQ(answer.serialize(0),
              R"({"data":{"error":{"message":"Failed to invoke method.","name":"InternalError"}},"statuscode":500})");
}

TEST(BridgeLibrary, WithoutALibraryEveryCallFails) {
    tw7::BridgeLibrary library;
    // The failed load shows only in the return value, and the object can still be called.
    EXPECT_FALSE(library.load(tw7::Path("/nonexistent/libnothing_x64.so")));
    Value const answer = library.call("Database", Value(), Value(), Value(), Value());
    EXPECT_EQ(answer["statuscode"].toInt(), 500);
    EXPECT_EQ(answer["data"]["error"]["message"].toString(), "Failed to invoke method.");
}

TEST(BridgeLibrary, MainWindowChangesDropTheMonitorCache) {
    // The rows run in order on one library, each starting from the window state the row before
    // left. The state starts false, turns true in row two, reads false after the null, turns true
    // again at "true" and false at 0. Only those changes clear the cache, except the one made by
    // null.
    struct Case {
        char const* report;
        bool cleared;
    } const cases[] = {
        {R"({"monitor": {"serial": "1"}})", false},  // no change of the window
        {R"({"mainWindowExists": true})", true},
        {R"({"mainWindowExists": true})", false},
        {R"({"mainWindowExists": null})", false},    // counts as unchanged, and now reads false
        {R"({"mainWindowExists": "TRUE"})", false},  // only the exact text true is true
        {R"({"mainWindowExists": "true"})", true},
        {R"({"mainWindowExists": 0})", true},
        {R"([1, 2])", false},
    };
    tw7::BridgeLibrary library;
    EXPECT_EQ(library.applicationStatus().serialize(0),
              R"({"function":null,"mainWindowExists":false,"monitor":null,"window":null})");
    for (auto const& c : cases) {
        // Refilled for each row; otherwise a cache emptied by an earlier row would look cleared by
        // this report.
        library.setMonitorCacheValue("P#S", Value(1));
        library.updateApplicationStatus(object(c.report));
        EXPECT_EQ(library.monitorCache().isNull() || library.monitorCache().empty(), c.cleared) << c.report;
    }
    // The serial came with the first report, so later reports without a monitor leave it in place.
    EXPECT_EQ(library.applicationStatus()["monitor"]["serial"].toString(), "1");
}

TEST(BridgeLibrary, SuppressorsAreKeptPerMonitor) {
    // The arguments are serial then product, but the key puts the product first.
    EXPECT_EQ(tw7::monitorKey("S1", "CG1"), "CG1#S1");
    tw7::BridgeLibrary library;
    EXPECT_EQ(library.panelSaverSuppressor("S1", "CG1"), nullptr);
    auto const first = library.addPanelSaverSuppressor("S1", "CG1");
    // A second add for the same pair returns the existing object instead of a new one.
    EXPECT_EQ(library.addPanelSaverSuppressor("S1", "CG1"), first);
    EXPECT_EQ(library.panelSaverSuppressor("S1", "CG1"), first);
    EXPECT_EQ(first->serial, "S1");
    EXPECT_EQ(first->product, "CG1");
    EXPECT_NE(library.addPanelSaverSuppressor("S2", "CG1"), first);
    library.removePanelSaverSuppressor("S1", "CG1");
    EXPECT_EQ(library.panelSaverSuppressor("S1", "CG1"), nullptr);

    EXPECT_FALSE(library.hasMonitorSuppressor());
    library.setMonitorSuppressor(std::make_unique<tw7::MonitorSuppressor>());
    EXPECT_TRUE(library.hasMonitorSuppressor());
    library.releaseMonitorSuppressor();
    EXPECT_FALSE(library.hasMonitorSuppressor());
}

}  // namespace
