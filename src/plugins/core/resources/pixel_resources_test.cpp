// Pixel inspection, its burst with progress events, the marker, pixel
// cleaning and the picture-by-picture status against the share's world.
#include "resources/pixel_resources.h"

#include <bridgehelper/bridge_helper.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "core_test.h"
#include "resources/device_test.h"
#include "libdispinfo2.h"
#include "monitor/monitor_test.h"
#include "twsim/twsim_devices.h"

namespace {

using core_test::Answer;
using core_test::text;
using namespace monitor_test;
namespace bridge = tw7::bridge;

using device_test::on;
using device_test::supports;

// Fixture for one simulated monitor with all three inspection functions switched on and HDCP
// authentication off. Each test then removes or changes single capabilities, so a refusal can be
// traced to that one change.
class Pixels : public MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        for (char const* f : {"PixelInspection", "PixelInspectionBurstMode", "PixelInspectionWithBitDepth"})
            supports(f);
        supports("HDCPAuthenticationStatus", false);
        // Positions are checked against this size. Coordinates count from 0, so the last accepted
        // pixel is x 3839, y 2159, and the refusal cases use 3840 and 2160 as the first values
        // outside.
        setSetting(kSerial, kProduct, "nativeResolution", {3840, 2160});
        // The six middle numbers come back in the answer: 100, 110, 120 as Y, Cb, Cr of the raw
        // value and 200, 210, 220 as red, green, blue of the converted one. They all differ, so a
        // swapped channel shows up.
        setSetting(kSerial, kProduct, "pixelValue", {1, 100, 110, 120, 200, 210, 220, 3});
        tws_clear_faults();
    }
};

TEST_F(Pixels, SingleInspection) {
    // A "supports" query asks about the function and inspects nothing. The value sent with it does
    // not decide the answer: 0 gives true here, while the burst test sends true and gets false.
    EXPECT_EQ(text(on<bridge::Monitor_PixelInspection>("GET", "", R"({"supports": 0})").value), "true");
    Answer const a = on<bridge::Monitor_PixelInspection>("GET", R"({"x": 101, "y": 51, "bitDepth": "10_BIT"})");
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/PixelInspection");
    EXPECT_EQ(text(a.value), R"({"bitDepth":10,"colorFormat":"YCBCR","convertedRgbFull":{"blue":220,"green":210,)"
                             R"("red":200},"hdcp":false,"position":{"x":101,"y":51},"rawValue":{"YCbCr":{"Cb":110,)"
                             R"("Cr":120,"Y":100}}})");
    // The recorded arguments start with x and y, then the marker flag and the bit-depth code. The
    // request named no showMarker, so the flag is 1, and "10_BIT" became code 2.
    EXPECT_EQ(lastArgs("MmCtrlExecutePixelInspectionWithBitDepth").find("101,51,1,2") != std::string::npos, true)
        << lastArgs("MmCtrlExecutePixelInspectionWithBitDepth");

    // Under HDCP odd coordinates go down to even ones.
    supports("HDCPAuthenticationStatus");
    // With the function supported and this setting at 1, the answer reports hdcp as true and the
    // position is moved: 101,51 is answered as 100,50, the pixel really read.
    setSetting(kSerial, kProduct, "hdcpAuthenticationStatus", {1});
    Answer const hdcp = on<bridge::Monitor_PixelInspection>("GET", R"({"x": 101, "y": 51, "showMarker": false})");
    ASSERT_EQ(hdcp.status, 200) << hdcp.message;
    EXPECT_EQ(text(hdcp.value["position"]), R"({"x":100,"y":50})");
    EXPECT_EQ(text(hdcp.value["hdcp"]), "true");
    // HDCP is still on from the step above, so the next request uses 0,0, which is even already
    // and reaches the library unchanged.
    supports("PixelInspectionWithBitDepth", false);
    on<bridge::Monitor_PixelInspection>("GET", R"({"x": 0, "y": 0, "bitDepth": "10_BIT"})");
    EXPECT_NE(lastArgs("MmCtrlExecutePixelInspectionWithBitDepth").find("0,0,1,0"), std::string::npos)
        << "without the bit-depth function the code is 0; a missing showMarker shows it";

    // Each request breaks one rule. An absent coordinate is "not specified", while one that is
    // present with the wrong type, null included, is "not number". The range is tested on both
    // sides for x, with 3840 and -1.
    struct Case {
        char const* data;
        char const* message;
    } const cases[] = {
        {R"({"y": 1})", "X coordinate is not specified."},
        {R"({"x": 1})", "Y coordinate is not specified."},
        {R"({"x": "1", "y": 1})", "X coordinate is not number."},
        {R"({"x": 1, "y": null})", "Y coordinate is not number."},
        {R"({"x": 3840, "y": 1})", "X coordinate is out of the monitor native resolution."},
        {R"({"x": -1, "y": 1})", "X coordinate is out of the monitor native resolution."},
        {R"({"x": 1, "y": 2160})", "Y coordinate is out of the monitor native resolution."},
    };
    for (Case const& c : cases) {
        Answer const refused = on<bridge::Monitor_PixelInspection>("GET", c.data);
        EXPECT_EQ(refused.status, 400) << c.data;
        EXPECT_EQ(refused.message, c.message) << c.data;
    }
    // Position 1,1 lies on the panel, so the request passes every check and the error can only
    // come from the library call, which is why its name is looked at.
    tws_inject("MmCtrlExecutePixelInspectionWithBitDepth", kFailed, 1);
    EXPECT_EQ(on<bridge::Monitor_PixelInspection>("GET", R"({"x": 1, "y": 1})").name, "MonitorMmError");
    // The request is the same valid one, but without the basic function it is refused with a
    // message of its own.
    supports("PixelInspection", false);
    EXPECT_EQ(on<bridge::Monitor_PixelInspection>("GET", R"({"x": 1, "y": 1})").message,
              "Pixel Inspection is not supported.");
}

// What the event callback gathers. Both lists grow together under the mutex, so entry i of threads
// is the thread that delivered entry i of progress.
struct Events {
    std::mutex mutex;
    std::vector<std::string> progress;
    std::vector<std::thread::id> threads;
};

// The user pointer is the Events object given at registration. Events of other types are ignored,
// and the lock is needed because progress may be raised on any thread. The text is copied into a
// std::string, so it does not depend on the caller's buffer afterwards.
void collect(char const* type, char const* data, void* user) {
    auto* events = static_cast<Events*>(user);
    std::lock_guard<std::mutex> lock(events->mutex);
    if (std::string(type) == "pixelInspectionBatchProgress") {
        events->progress.push_back(data);
        events->threads.push_back(std::this_thread::get_id());
    }
}

TEST_F(Pixels, BurstRaisesProgressBeforeTheAnswer) {
    Events events;
    // The address of the local object serves twice: it is handed to the callback as its user
    // pointer, and it names the registration when that is removed.
    BridgeHelperAddEventCallback(collect, &events);
    Answer const a = on<bridge::Monitor_PixelInspection_Batch>("GET", R"({"positions": [[1, 1], [2, 3], [5, 8]]})");
    // Removal comes before the first ASSERT, since a failing ASSERT leaves the test at once and
    // would otherwise leave a callback pointing at a destroyed object.
    BridgeHelperRemoveEventCallback(&events);
    ASSERT_EQ(a.status, 200) << a.message;
    ASSERT_EQ(a.value.size(), 3u);
    EXPECT_EQ(text(a.value[2]["position"]), R"({"x":5,"y":8})");
    // The list is compared with no waiting, so all three events must have arrived before the
    // request returned, in order and counted from 1 to the number of positions.
    EXPECT_EQ(events.progress, (std::vector<std::string>{R"({"current":1,"total":3})", R"({"current":2,"total":3})",
                                                          R"({"current":3,"total":3})"}));

    // An empty list is a valid request: it answers 200 with null instead of an empty array.
    Answer const none = on<bridge::Monitor_PixelInspection_Batch>("GET", R"({"positions": []})");
    EXPECT_EQ(none.status, 200);
    EXPECT_TRUE(none.value.isNull());
    EXPECT_EQ(tws_call_count("MmCtrlExecutePixelInspectionBurstMode"), 2u) << "the empty burst is still made";

    // One position more than the 17 a burst may hold. Each is a valid 0,0, so only the length can
    // be the reason for the refusal.
    std::string eighteen = R"({"positions": [)";
    for (int i = 0; i < 18; ++i) eighteen += std::string(i ? "," : "") + "[0,0]";
    eighteen += "]}";
    // The data is a std::string here because one case is built at run time. The cases go from the
    // outside in: the list, its length, the shape of a position, its numbers, then the range.
    // Range messages count positions from 0, so a bad fourth entry is reported as position[3].
    struct Case {
        std::string data;
        char const* message;
    } const cases[] = {
        {"{}", "positions is not specified."},
        {R"({"positions": {}})", "positions is not array."},
        {eighteen, "positions length is invalid."},
        {R"({"positions": [1]})", "position data is not array."},
        {R"({"positions": [[1]]})", "position data length is invalid."},
        {R"({"positions": [["1", 1]]})", "X coordinate is not number"},
        {R"({"positions": [[1, true]]})", "Y coordinate is not number"},
        {R"({"positions": [[0,0],[0,0],[0,0],[3840,0]]})",
         "X coordinate at position[3] is out of the monitor native resolution."},
        {R"({"positions": [[0,2160]]})", "Y coordinate at position[0] is out of the monitor native resolution."},
    };
    for (Case const& c : cases) {
        Answer const refused = on<bridge::Monitor_PixelInspection_Batch>("GET", c.data);
        EXPECT_EQ(refused.status, 400) << c.data;
        EXPECT_EQ(refused.message, c.message) << c.data;
    }
    // The empty list that was answered with 200 above is now refused, so support is checked even
    // when there is nothing to read.
    supports("PixelInspectionBurstMode", false);
    EXPECT_EQ(text(on<bridge::Monitor_PixelInspection_Batch>("GET", "", R"({"supports": true})").value), "false");
    EXPECT_EQ(on<bridge::Monitor_PixelInspection_Batch>("GET", R"({"positions": []})").message,
              "Pixel Inspection Burst Mode is not supported.");
}

TEST_F(Pixels, Marker) {
    EXPECT_EQ(on<bridge::Monitor_PixelInspection_Marker>("PUT", R"({"marker": "SHOW", "position": {"x": 7, "y": 9}})")
                  .status,
              200);
    // The stored setting is the show flag followed by x and y, so SHOW at 7,9 becomes 1, 7, 9.
    EXPECT_EQ(getSetting(kSerial, kProduct, "pixelInspectionMarker", TWS_MODE_MONITOR),
              (std::vector<double>{1, 7, 9}));
    // HIDE needs no position. Only the flag is checked afterwards, so the test leaves open what
    // happens to the stored coordinates.
    EXPECT_EQ(on<bridge::Monitor_PixelInspection_Marker>("PUT", R"({"marker": "HIDE"})").status, 200);
    EXPECT_EQ(getSetting(kSerial, kProduct, "pixelInspectionMarker", TWS_MODE_MONITOR)[0], 0);
    EXPECT_EQ(on<bridge::Monitor_PixelInspection_Marker>("PUT", "{}").message, "Marker data is not specified.");
    // The option is compared with its case: "show" is not "SHOW".
    EXPECT_EQ(on<bridge::Monitor_PixelInspection_Marker>("PUT", R"({"marker": "show"})").message,
              "Invalid marker option is specified.");
    // A position is required for SHOW, and its absence is reported as a missing X, the same
    // message a single inspection gives.
    EXPECT_EQ(on<bridge::Monitor_PixelInspection_Marker>("PUT", R"({"marker": "SHOW"})").message,
              "X coordinate is not specified.");
}

TEST_F(Pixels, Cleaning) {
    // Unlike inspection, a monitor without pixel cleaning is not an error: reading says it is not
    // running, and scheduling answers 200.
    supports("PixelCleaning", false);
    EXPECT_EQ(text(on<bridge::Monitor_PixelCleaning>("GET").value), R"({"isRunning":false})");
    EXPECT_EQ(on<bridge::Monitor_PixelCleaning_Schedule>("PUT").status, 200);
    supports("PixelCleaning");
    setSetting(kSerial, kProduct, "pixelCleaningState", {2});
    EXPECT_EQ(text(on<bridge::Monitor_PixelCleaning>("GET").value), R"({"isRunning":true})");
    setSetting(kSerial, kProduct, "pixelCleaningLastUsage", {0, 1});
    tws_clear_faults();
    EXPECT_EQ(on<bridge::Monitor_PixelCleaning_Schedule>("PUT").status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSchedulePixelCleaning"), 0u) << "cleaned before: nothing scheduled";
    // Only the second number changes, from 1 to 0, and that is what lets the scheduling call
    // through.
    setSetting(kSerial, kProduct, "pixelCleaningLastUsage", {0, 0});
    EXPECT_EQ(on<bridge::Monitor_PixelCleaning_Schedule>("PUT").status, 200);
    EXPECT_EQ(getSetting(kSerial, kProduct, "pixelCleaningScheduled", TWS_MODE_MONITOR), std::vector<double>{1});
    // The failure's explanation is read from the "reason" member of the error value, not from the
    // message.
    tws_inject("MmCtrlGetPixelCleaningState", kFailed, 1);
    EXPECT_EQ(on<bridge::Monitor_PixelCleaning>("GET").errorValue["reason"].toString(),
              "Failed to get pixel cleaning state.");
}

TEST_F(Pixels, PictureByPictureStatus) {
    tws_clear_screens();
    setSetting(kSerial, kProduct, "inputPorts", {1});
    // The screen list has to be searched again after each change to the simulated monitor,
    // otherwise the status would be worked out from the earlier screens.
    MiFindScreens();
    EXPECT_EQ(text(on<bridge::Monitor_PbyPStatus>("GET").value), R"({"status":"Single"})");
    setSetting(kSerial, kProduct, "inputPorts", {1, 2});
    setSetting(kSerial, kProduct, "screens", {2});
    MiFindScreens();
    // The combined status below needs two screens, so the test stops here if the simulated setup
    // did not produce them.
    ASSERT_EQ(MiGetScreenCountForMonitor(kSerial.c_str(), kProduct.c_str()), 2);
    Answer const a = on<bridge::Monitor_PbyPStatus>("GET");
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.value["status"].toString(), "PbyP");
    // The combined bounds start at the origin of the screen at index 0, but their size is the
    // whole 3840 by 2160 panel and not one screen's share.
    MiRect const first = MiGetScreenBounds(MiGetScreenForMonitorAtIndex(kSerial.c_str(), kProduct.c_str(), 0));
    EXPECT_EQ(a.value["bounds"]["x"].toInt(-1), first.x);
    EXPECT_EQ(a.value["bounds"]["y"].toInt(-1), first.y);
    EXPECT_EQ(a.value["bounds"]["width"].toInt(), 3840);
    EXPECT_EQ(a.value["bounds"]["height"].toInt(), 2160);
    EXPECT_EQ(text(a.value["renderingSize"]), R"({"height":2160,"width":3840})");
    EXPECT_DOUBLE_EQ(a.value["virtualSize"]["width"].toDouble(), 3840.0);
    EXPECT_TRUE(a.value.hasKey("scale"));

    // Index 1 is the second screen. Once its scaleX is set to 2 while the first is left alone, the
    // answer has no "scale" member, though it had one before.
    tws_set_screen_value(kSerial.c_str(), kProduct.c_str(), 1, "scaleX", 2);
    MiFindScreens();
    EXPECT_FALSE(on<bridge::Monitor_PbyPStatus>("GET").value.hasKey("scale"));
    // Leaves no simulated screens behind for the tests that follow.
    tws_clear_screens();
    MiFindScreens();
}

}  // namespace
