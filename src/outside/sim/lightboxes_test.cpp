/*
 * Drives the simulated light boxes through their C interface, with no real device. One test feeds
 * in bad descriptions and checks that nothing was added. The other follows a level from the
 * description, through a write on the wire, to the lamp's luminance and a sensor's reading. The
 * fixture clears the boxes around each test, because their list is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "twsim/twsim.h"
#include "twsim/twsim_lightboxes.h"
#include "twsim/world.hpp"

namespace {

class LightBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        tws_load_default();
        tws_lightbox_clear();
    }
    void TearDown() override { tws_lightbox_clear(); }
    static int32_t add(char const* json) {
        char error[256] = {};
        return tws_lightbox_add(json, error, sizeof error);
    }
};

TEST_F(LightBoxes, BadBoxesAreRefused) {
    ASSERT_EQ(add(R"({"serial":"A"})"), 0);
    // Each entry fails for its own reason: a duplicate serial, no serial, an unknown member, an
    // unknown fault, an array, and text that doesn't parse.
    for (char const* json : {R"({"serial":"A"})", R"({"level":3})", R"({"serial":"B","colour":1})",
                             R"({"serial":"B","fault":"smoke"})", "[1]", "not json"}) {
        SCOPED_TRACE(json);
        EXPECT_EQ(add(json), TWS_E_INVALID_ARGUMENT);
    }
    EXPECT_EQ(tws_lightbox_wire_count(), 1u);
    EXPECT_EQ(tws_lightbox_set_fault("A", "smoke"), TWS_E_INVALID_ARGUMENT);
    EXPECT_EQ(tws_lightbox_remove("nope"), TWS_E_NOT_REGISTERED);
}

TEST_F(LightBoxes, TheLampFollowsTheLevelAndASensorOnTheBoxReadsIt) {
    ASSERT_EQ(add(R"({"serial":"A","level":25,"luminance":{"min":10,"max":410,"gamma":2}})"), 0);
    double y = 0;
    ASSERT_EQ(tws_lightbox_luminance("A", &y), 0);
    EXPECT_DOUBLE_EQ(y, 10 + 400 * 0.0625);

    char serial[16] = {};
    ASSERT_EQ(tws_lightbox_wire_open(0, serial, sizeof serial), 0);
    uint32_t written = 0;
    ASSERT_EQ(tws_lightbox_wire_write("A", reinterpret_cast<uint8_t const*>("<H0501>"), 7, &written), 0);
    EXPECT_EQ(written, 7u);
    int32_t level = 0;
    ASSERT_EQ(tws_lightbox_level("A", &level), 0);
    EXPECT_EQ(level, 50);
    ASSERT_EQ(tws_lightbox_wire_write("A", reinterpret_cast<uint8_t const*>("<S>"), 3, &written), 0);
    uint8_t reply[32] = {};
    uint32_t got = 0;
    ASSERT_EQ(tws_lightbox_wire_read("A", reply, 22, &got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), got), "<S0500000000000000000>");

    ASSERT_EQ(tws_place_sensor_on_lightbox("colorimeter", "A"), 0);
    tws::World& w = tws::World::get();
    std::lock_guard guard(w.lock());
    tws::Xyz const xyz = w.measure(*w.sensor("colorimeter")).xyz;
    // The write raised the level to 50, so the lamp gives 10 + 400 * 0.25 = 110.
    EXPECT_DOUBLE_EQ(xyz.Y, 110);
    EXPECT_NEAR(xyz.X / (xyz.X + xyz.Y + xyz.Z), 0.3457, 1e-12);
    // Called with the world's lock already held by this thread, so that lock has to be re-entrant.
    EXPECT_EQ(tws_place_sensor_on_lightbox("nope", "A"), TWS_E_NOT_REGISTERED);
}

}  // namespace
