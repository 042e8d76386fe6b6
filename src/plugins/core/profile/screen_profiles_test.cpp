// Installing profiles for a monitor's screens through the screen library's
// stand-in, which keeps the associations in the world (no colour manager,
// no display).
#include "profile/screen_profiles.h"

#include <gtest/gtest.h>

#include "monitor/monitor_test.h"
#include "twsim/twsim_devices.h"

namespace {

using monitor_test::kProduct;
using monitor_test::kSerial;
using pocketjson::Value;

class ScreenProfiles : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        tws_clear_screens();
        MiFindScreens();  // the list of this test's world
        icc = tw7::Path::colorDirectory().string();
        tw7::make_directory(tw7::Path(icc));
        profile = icc + "/TW3240H(83240001)01Print.icc";
        twtest::write_file(profile, twtest::icc_profile_bytes("profile bytes"));
    }
    void TearDown() override {
        tws_clear_screens();
        MonitorWorld::TearDown();
    }
    static std::string associated(int part, std::string const& serial = kSerial,
                                  std::string const& product = kProduct) {
        char buffer[1024] = {};
        tws_screen_profile(serial.c_str(), product.c_str(), part, buffer, sizeof buffer);
        return buffer;
    }
    void apply(Value const& screen = Value(), std::string const& path = "") {
        tw7::icc::applyProfileToScreens(kSerial, kProduct, screen, tw7::Path(path.empty() ? profile : path));
    }
    twtest::ScopedEnv env{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tintwise-test-bus"};
    twtest::ScopedEnv display{"DISPLAY", nullptr};
    std::string icc, profile;
};

TEST_F(ScreenProfiles, EveryScreenOfTheMonitor) {
    double const two = 2;
    tws_set_setting(kSerial.c_str(), kProduct.c_str(), "screens", TWS_MODE_MONITOR, &two, 1);
    MiFindScreens();
    apply();
    EXPECT_EQ(associated(0), profile);
    EXPECT_EQ(associated(1), profile);
    EXPECT_EQ(tws_call_count("MiSetScreenProfile"), 2u);

    // The monitor's older profile is let go first; another's is not.
    std::string const newer = icc + "/TW3240H(83240001)01Newer.icc";
    twtest::write_file(newer, twtest::icc_profile_bytes("newer"));
    tws_clear_faults();
    apply(Value(), newer);
    EXPECT_EQ(associated(1), newer);
    EXPECT_EQ(tws_call_count("MiSetScreenProfile"), 4u);
    std::string const foreign = icc + "/TW3240H(83240001)Print.icc";
    twtest::write_file(foreign, twtest::icc_profile_bytes("not a mode profile"));
    apply(Value(), foreign);
    tws_clear_faults();
    apply();
    EXPECT_EQ(tws_call_count("MiSetScreenProfile"), 2u);
    EXPECT_EQ(associated(0), profile);

    // A screen that takes no profile is passed over and not read back.
    tws_set_screen_value(kSerial.c_str(), kProduct.c_str(), 1, "supportsProfile", 0);
    MiFindScreens();
    tws_clear_faults();
    apply(Value(), newer);
    EXPECT_EQ(associated(0), newer);
    EXPECT_EQ(tws_call_count("MiGetScreenProfile"), 4u);  // unset and read back of screen 0, two calls each
}

TEST_F(ScreenProfiles, OnlyProfilesOfTheColourFolder) {
    twtest::TempDir other;
    std::string const elsewhere = other / "TW3240H(83240001)01Print.icc";
    twtest::write_file(elsewhere, twtest::icc_profile_bytes("x"));
    for (std::string const& path :
         std::vector<std::string>{elsewhere, icc + "/sub/TW3240H(83240001)01Print.icc", "TW3240H(83240001)01P.icc"}) {
        apply(Value(), path);
        EXPECT_EQ(tws_call_count("MiSetScreenProfile"), 0u) << path;
    }
    EXPECT_EQ(associated(0), "");
}

TEST_F(ScreenProfiles, FailuresOfTheScreenLibrary) {
    struct Case {
        char const* function;
        int64_t answer;
        char const* message;
    } const cases[] = {
        {"MiSetScreenProfile", 0, "Failed to apply profile to a screen."},
        {"MiGetScreenProfile", 0, "Failed to get current profile path."},
    };
    for (Case const& c : cases) {
        tws_clear_screens();
        MiFindScreens();
        tws_clear_faults();
        // The read-back is the second and third reading of the screen's profile.
        tws_inject(c.function, c.answer, std::string(c.function) == "MiSetScreenProfile" ? 1 : -1);
        auto const failed = monitor_test::failure([&] { apply(); });
        ASSERT_TRUE(failed) << c.function;
        EXPECT_EQ(failed->status, 500);
        EXPECT_EQ(failed->name, "IccProfileApplyError");
        EXPECT_EQ(failed->message, c.message) << c.function;
    }
    tws_clear_faults();
    // Another profile than the one set: a changed association is caught.
    tws_clear_screens();
    MiFindScreens();
    tws_inject("MiSetScreenProfile", 1, 1);  // answers success, sets nothing
    auto const differs = monitor_test::failure([&] { apply(); });
    ASSERT_TRUE(differs);
    EXPECT_EQ(differs->message, "Different profile is applied.");
}

// A monitor no screen shows: the request's system-wide screen numbers.
TEST_F(ScreenProfiles, ScreensByNumberWhenTheMonitorHasNone) {
    auto const applyFor = [&](Value const& screen) {
        tw7::icc::applyProfileToScreens("00000000", "TW0000X", screen, tw7::Path(profile));
    };
    applyFor(pocketjson::parse("[1]", 0));
    EXPECT_EQ(associated(0), "");
    EXPECT_EQ(associated(0, monitor_test::kClaritoneSerial, monitor_test::kClaritoneProduct), profile);
    applyFor(Value(0));
    EXPECT_EQ(associated(0), profile);
    auto const empty = monitor_test::failure([&] { applyFor(pocketjson::parse("[]", 0)); });
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 400);
    EXPECT_EQ(empty->name, "BadRequestError");
    EXPECT_EQ(empty->message, "screen is empty array.");
}

TEST(ScreenProfileNames, MonitorProfileNames) {
    struct Case {
        char const* path;
        bool mine;
    } const cases[] = {
        {"/icc/P100(12345678)01Print.icc", true}, {"/icc/P100(12345678)99", true},
        {"/icc/P100(12345678)Print.icc", false},  {"/icc/P100(12345678)1", false},
        {"/icc/P100(87654321)01Print.icc", false}, {"/icc/p100(12345678)01Print.icc", false},
        {"", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(tw7::icc::isMonitorProfileName(tw7::Path(c.path), "12345678", "P100"), c.mine) << c.path;
}

}  // namespace
