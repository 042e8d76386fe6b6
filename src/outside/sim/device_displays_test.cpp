/*
 * Drives the C calls for device displays from adding one to measuring it, and checks the results
 * against values worked out by hand. Both tests begin by loading the default world, because
 * displays and sensors live in one shared World and would otherwise carry over from an earlier
 * test. The first follows a colour from the panel model to a sensor's reading; the second covers
 * refused input, unknown names and the loss of displays when the world is replaced.
 */
#include <gtest/gtest.h>

#include "twsim/twsim.h"
#include "twsim/twsim_device_display.h"
#include "twsim/world.hpp"

namespace {

TEST(DeviceDisplay, SensorOnItReadsTheShownColourThroughThePanelModel) {
    ASSERT_EQ(tws_load_default(), 0);
    char error[200] = {};
    ASSERT_EQ(tws_add_device_display(R"({"name": "phone", "whiteLuminance": 200,
        "panel": {"black": {"Y": 0.5}, "response": [2, 2, 2]}})", error, sizeof(error)), 0) << error;
    double xyz[3];
    ASSERT_EQ(tws_device_xyz("phone", 1, 1, 1, xyz), 0);
    // The black is added on top of the white: 200 + 0.5.
    EXPECT_NEAR(xyz[1], 200.5, 1e-9);
    ASSERT_EQ(tws_device_xyz("phone", 0.5, 0.5, 0.5, xyz), 0);
    // The exponent 2 turns a signal of 0.5 into 0.25 of full drive, so the light is 50 plus the
    // black's 0.5.
    EXPECT_NEAR(xyz[1], 200 * 0.25 + 0.5, 1e-9);

    tws::World& w = tws::World::get();
    std::string id;
    // Takes the first sensor that isn't built in, as a built-in one is refused by the placing
    // call.
    for (tws::Sensor* s : w.sensors())
        if (!s->builtin && id.empty()) id = s->id;
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(tws_place_sensor_on_device(id.c_str(), "phone"), 0);
    ASSERT_EQ(tws_show_device_patch("phone", 0.5, 0.5, 0.5), 0);
    // The sensor is given no colour: it finds the display by name and measures the patch set just
    // before, so this must equal the 50.5 computed above.
    EXPECT_NEAR(w.measure(*w.sensor(id)).xyz.Y, 50.5, 1e-9);
    double shown[3];
    ASSERT_EQ(tws_device_shown("phone", shown), 0);
    EXPECT_EQ(shown[0], 0.5);

    // Moving the sensor to no monitor takes it off the device.
    ASSERT_EQ(tws_place_sensor(id.c_str(), nullptr, nullptr), 0);
    // With nothing under it, the sensor reads its ambient light.
    EXPECT_NEAR(w.measure(*w.sensor(id)).xyz.Y, w.sensor(id)->ambient.Y, 1e-12);
}

TEST(DeviceDisplay, BadInputAndUnknownNames) {
    ASSERT_EQ(tws_load_default(), 0);
    char error[200] = {};
    // One text for each kind of refusal: not an object, an empty name, an unknown member, a
    // negative luminance and a primary outside the range of chromaticities.
    for (char const* json : {"[]", R"({"name": ""})", R"({"name": "a", "colour": 1})",
                             R"({"name": "a", "whiteLuminance": -3})",
                             R"({"name": "a", "panel": {"red": {"x": 2, "y": 0}}})"}) {
        EXPECT_EQ(tws_add_device_display(json, error, sizeof(error)), TWS_E_INVALID_ARGUMENT) << json;
        EXPECT_NE(error[0], '\0') << json;
    }
    double xyz[3];
    EXPECT_EQ(tws_device_xyz("none", 1, 1, 1, xyz), TWS_E_NOT_REGISTERED);
    EXPECT_EQ(tws_show_device_patch("none", 1, 1, 1), TWS_E_NOT_REGISTERED);
    // Neither name exists here; the sensor is looked up first.
    EXPECT_EQ(tws_place_sensor_on_device("no sensor", "none"), TWS_E_NOT_REGISTERED);
    // Replacing the world drops the displays.
    ASSERT_EQ(tws_add_device_display(R"({"name": "a"})", nullptr, 0), 0);
    ASSERT_EQ(tws_load_default(), 0);
    // The removal doubles as the probe: it reports not registered because loading the world has
    // already emptied the list.
    EXPECT_EQ(tws_remove_device_display("a"), TWS_E_NOT_REGISTERED);
}

}  // namespace
