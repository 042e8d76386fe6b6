// The light booth resources as the shell calls them: the module and the
// sensor control bridge opened from the build folder, light boxes of the
// world behind the serial-chip stand-in, the world's colorimeter on a box.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridgehelper/bridge_helper.h"
#include "lighttable/lighttable.h"
#include "pocketjson/parser.h"
#include "twsim/twsim.h"
#include "twsim/twsim_lightboxes.h"
#include "twtest/bridge_call.h"

namespace {

constexpr char kBox[] = "LB000001";

// One answer of the bridge. The status stays 0 when the call gave no answer at all, which matches
// no status the tests expect.
struct Answer {
    int32_t status = 0;
    pocketjson::Value json;
    std::string text;
    std::string errorName() const { return json["error"]["name"].toString(); }
    std::string message() const { return json["error"]["message"].toString(); }
};

// Runs requests against the real modules with one simulated box, which has the colorimeter placed
// on it. Progress events arrive through a callback and are kept for the tests to inspect.
class LightBoothTest : public ::testing::Test {
public:
    // Both modules are opened once and shared by the tests of the suite, so state held inside them
    // outlives a single test; SetUp therefore resets what a test depends on.
    static void SetUpTestSuite() {
        booth_ = new twtest::BridgeLibrary(TW_BIN_DIR, "libtw7LightBooth_x64.so");
        honey_ = new twtest::BridgeLibrary(TW_BIN_DIR, "libhoney_x64.so");
    }
    void SetUp() override {
        ASSERT_TRUE(booth_->ok() && honey_->ok());
        ASSERT_EQ(tws_load_default(), 0);
        // Drops a booth selection that an earlier test may have left, before its box is removed.
        LightTableReleaseDevice();
        tws_lightbox_clear();
        char error[256] = {};
        ASSERT_EQ(tws_lightbox_add(R"({"serial":"LB000001","level":50,"luminance":{"min":0,"max":2000}})", error,
                                   sizeof error),
                  0)
            << error;
        ASSERT_EQ(tws_place_sensor_on_lightbox("colorimeter", kBox), 0);
        // The sensor is opened through the sensor control bridge, as the adjustment accepts just
        // an identifier that this bridge can lend.
        auto opened = honey_->call("DeviceID", "POST", R"({"deviceID":20})", "", "");
        ASSERT_TRUE(opened);
        sensor_ = pocketjson::parse(opened->text, pocketjson::ParseOption(0))["value"].toString();
        ASSERT_FALSE(sensor_.empty()) << opened->text;
        // This also empties the record of calls, so the counts and arguments the tests read start
        // after the sensor was opened.
        tws_clear_faults();
        events_.clear();
        onEvent_ = nullptr;
        // The callback is given this fixture as a raw pointer, so TearDown has to remove it before
        // the fixture is destroyed.
        BridgeHelperAddEventCallback(&LightBoothTest::record, this);
    }
    void TearDown() override {
        BridgeHelperRemoveEventCallback(this);
        tws_lightbox_clear();
    }
    // Runs on the thread that dispatches the event, which for a measurement is the PUT's own
    // thread. Events of other types are ignored.
    static void record(char const* type, char const* data, void* user) {
        auto* self = static_cast<LightBoothTest*>(user);
        if (std::string(type) != "lightBoothAdjustmentProgress") return;
        {
            std::lock_guard guard(self->eventsLock_);
            self->events_.push_back(pocketjson::parse(data, pocketjson::ParseOption(0)));
        }
        // Called after the lock is released: a hook may block for long or call events(), which
        // would deadlock on the same non-recursive mutex.
        if (self->onEvent_) self->onEvent_();
    }
    static Answer call(char const* resource, char const* method, std::string const& params = "",
                       std::string const& data = "") {
        Answer a;
        auto answer = booth_->call(resource, method, params, "", data);
        if (!answer) return a;
        a.status = answer->status;
        a.text = answer->text;
        a.json = pocketjson::parse(a.text, pocketjson::ParseOption(0));
        return a;
    }
    // The defaults make a valid request that succeeds, so a test names just what it changes. The
    // text is pasted into the JSON unescaped, which lets a test pass a JSON escape inside the
    // sensor identifier.
    Answer adjust(std::string const& type = "Brightness", int value = 300, std::string const& correction = "",
                  int index = 0) {
        std::string const data = R"({"sensor":")" + sensor_ + R"(","target":{"type":")" + type + R"(","value":)" +
                                 std::to_string(value) + R"(},"correctionType":")" + correction + "\"}";
        return call("LightBooths_Adjustment", "PUT", R"({"index":)" + std::to_string(index) + "}", data);
    }
    // Returns a copy taken under the lock, so a test can walk it while further events come in.
    std::vector<pocketjson::Value> events() {
        std::lock_guard guard(eventsLock_);
        return events_;
    }
    static std::string lastArgs(char const* function) {
        char buffer[256] = {};
        tws_last_args(function, buffer, sizeof buffer);
        return buffer;
    }
    // The tests read 'R' as a box that is selected and 'N' as one that has been released.
    static char boxMode() {
        char mode = 0;
        tws_lightbox_mode(kBox, &mode);
        return mode;
    }

    static twtest::BridgeLibrary* booth_;
    static twtest::BridgeLibrary* honey_;
    std::string sensor_;
    std::mutex eventsLock_;
    std::vector<pocketjson::Value> events_;
    // A test sets this before its PUT starts and may block in it to hold the adjustment at that
    // event.
    std::function<void()> onEvent_;
};

twtest::BridgeLibrary* LightBoothTest::booth_ = nullptr;
twtest::BridgeLibrary* LightBoothTest::honey_ = nullptr;

TEST_F(LightBoothTest, ListsTheConnectedBooths) {
    char error[256] = {};
    ASSERT_EQ(tws_lightbox_add(R"({"serial":"LB000002"})", error, sizeof error), 0);
    Answer a = call("LightBooths", "GET");
    ASSERT_EQ(a.status, 200) << a.text;
    // Compares the serialized text, so the order of the keys and the order of the booths are
    // checked too.
    EXPECT_EQ(a.json["value"].serialize(pocketjson::SerializeOption()),
              R"([{"index":0,"name":"Color Communicator","serial":"LB000001"},)"
              R"({"index":1,"name":"Color Communicator","serial":"LB000002"}])");
    EXPECT_EQ(LightTableGetDeviceIndex(), -1);  // released again

    // Three booths, the second found but not selectable: entries 0 and 2.
    ASSERT_EQ(tws_lightbox_add(R"({"serial":"LB000003"})", error, sizeof error), 0);
    ASSERT_EQ(tws_lightbox_set_fault("LB000002", "refuseRemote"), 0);
    a = call("LightBooths", "GET");
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(a.json["value"].serialize(pocketjson::SerializeOption()),
              R"([{"index":0,"name":"Color Communicator","serial":"LB000001"},)"
              R"({"index":2,"name":"Color Communicator","serial":"LB000003"}])");

    // No booths is a success with an empty array, unlike the failing count further down, which is
    // an error.
    tws_lightbox_clear();
    a = call("LightBooths", "GET");
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(a.json["value"].serialize(pocketjson::SerializeOption()), "[]");

    tws_inject("FT_ListDevices", 4, 1);
    a = call("LightBooths", "GET");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.errorName(), "NoLightBoothError");
    EXPECT_EQ(a.message(), "Failed to get the number of connected light booths.");
    // The list resource overrides Get alone, so another method is answered with 405.
    EXPECT_EQ(call("LightBooths", "PUT").status, 405);
}

TEST_F(LightBoothTest, AnAdjustmentBringsTheLampToTheTargetWithProgressEvents) {
    Answer a = adjust("Brightness", 300);
    ASSERT_EQ(a.status, 200) << a.text;
    pocketjson::Value const& xyz = a.json["value"]["result"]["XYZ"];
    EXPECT_NEAR(xyz["Y"].toDouble(), 300, 10);
    // D50 from the lamp, through the stand-in's paper-white factors 0.98, 1, 1.04.
    double const X = 0.98 * 0.3457 / 0.3585, Z = 1.04 * (1 - 0.3457 - 0.3585) / 0.3585;
    // The factors give X about 0.945 and Z about 0.858 for Y 1, so the sum is 2.803, x about
    // 0.3371 and y about 0.3567. The luminance cancels out, which allows a far tighter tolerance
    // than on Y.
    EXPECT_NEAR(xyz["x"].toDouble(), X / (X + 1 + Z), 1e-9);
    EXPECT_NEAR(xyz["y"].toDouble(), 1 / (X + 1 + Z), 1e-9);

    auto const seen = events();
    // At least one measurement and the closing event.
    ASSERT_GE(seen.size(), 2u);
    double best = 0;
    // Stops before the last event, which has no reading. The running best is recomputed from the
    // readings and must equal the reported progress at each step.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i]["target"].toDouble(), 300);
        double const measured = seen[i]["measured"].toDouble();
        best = std::max(best, 1 - std::abs(300 - measured) / 300);
        EXPECT_DOUBLE_EQ(seen[i]["progress"].toDouble(), best);
    }
    EXPECT_EQ(seen.back().size(), 1u);
    EXPECT_EQ(seen.back()["progress"].toDouble(), 1.0);
    EXPECT_EQ(boxMode(), 'N');  // released
    EXPECT_EQ(lastArgs("GDSetMode"), "[\"ptr\",0,0]");
    // An empty correction type still means paper-white correction, with 0 as its second argument;
    // "MultiMonitorMatching" would make it 1.
    EXPECT_EQ(lastArgs("GDApplyPaperWhiteCorrection"), "[\"ptr\",0]");
}

TEST_F(LightBoothTest, TargetTypeAndCorrectionChooseModeAndCorrection) {
    // A type other than "Brightness" selects mode 2 and plain correction, whatever correction type
    // is asked for, and the answer has no chromaticity.
    Answer a = adjust("", 300, "MultiMonitorMatching");
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(lastArgs("GDSetMode"), "[\"ptr\",2,0]");
    EXPECT_EQ(tws_call_count("GDApplyPaperWhiteCorrection"), 0u);
    EXPECT_EQ(tws_call_count("GDApplyPlainCorrection"), 1u);
    EXPECT_EQ(a.json["value"]["result"]["XYZ"].serialize(pocketjson::SerializeOption()).find("\"x\""),
              std::string::npos);

    // Resets the call counts and recorded arguments, so the next checks see the calls of the next
    // adjustment alone.
    tws_clear_faults();
    ASSERT_EQ(adjust("Brightness", 300, "MultiMonitorMatching").status, 200);
    EXPECT_EQ(lastArgs("GDApplyPaperWhiteCorrection"), "[\"ptr\",1]");
    tws_clear_faults();
    tws_inject("GDApplyPaperWhiteCorrection", static_cast<int32_t>(0x80000000), 1);
    ASSERT_EQ(adjust("Brightness", 300, "ColorManagement").status, 200);
    EXPECT_EQ(tws_call_count("GDApplyPlainCorrection"), 1u);  // the fallback
}

// Requests refused for their input, by the sensor bridge or by the booth, with the status, name
// and message each one gives. The first two fail before the sensor is looked up.
TEST_F(LightBoothTest, RequestErrors) {
    struct Case {
        char const* name;
        std::function<Answer(LightBoothTest&)> request;
        int32_t status;
        char const* error;
        char const* message;
    } const cases[] = {
        {"negative index", [](LightBoothTest& t) { return t.adjust("Brightness", 300, "", -1); }, 400,
         "BadRequestError", "Invalid light booth index."},
        {"negative target", [](LightBoothTest& t) { return t.adjust("Brightness", -1); }, 400, "BadRequestError",
         "Invalid target value."},
        {"unknown sensor",
         [](LightBoothTest& t) {
             t.sensor_ = "nope";
             return t.adjust();
         },
         500, "InternalError", "Failed to get sensor handle."},
        {"booth beyond the connected ones", [](LightBoothTest& t) { return t.adjust("Brightness", 300, "", 5); }, 500,
         "LightBoothError", "Failed."},
        {"target beyond the adjustment's range", [](LightBoothTest& t) { return t.adjust("Brightness", 3000); }, 500,
         "LightBoothError", "Failed."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may overwrite the identifier, so it is put back for the next one.
        std::string const sensor = sensor_;
        events_.clear();
        Answer a = c.request(*this);
        sensor_ = sensor;
        EXPECT_EQ(a.status, c.status) << a.text;
        EXPECT_EQ(a.errorName(), c.error);
        EXPECT_EQ(a.message(), c.message);
        // Here the message comes from the code and the handler's own text goes to the reason. The
        // code is reported unsigned: the int32_t -2147483648 appears as 2147483648.
        if (std::string(c.error) == "LightBoothError") {
            EXPECT_EQ(a.json["error"]["code"].toInt64(), 2147483648LL);
            EXPECT_EQ(a.json["error"]["reason"].toString(), "Failed to adjust light booth.");
        }
    }
    events_.clear();
    adjust("Brightness", 300, "", 5);
    EXPECT_TRUE(events().empty());  // no booth selected: no final event
    // Makes one call to set the mode fail, which ends the request before a booth is selected.
    tws_inject("GDSetMode", static_cast<int32_t>(0x80000000), 1);
    Answer a = adjust();
    EXPECT_EQ(a.errorName(), "SensorMmError");
    EXPECT_EQ(a.json["error"]["reason"].toString(), "Failed to set sensor mode.");
}

// The parser turns the escape into a real NUL. Read as a C string, the identifier would end there
// and name the open sensor, so it must be refused with 400, where an unknown one gets 500.
TEST_F(LightBoothTest, ASensorIdentifierWithANulReachesNoDevice) {
    std::string const sensor = sensor_;
    for (char const* suffix : {"\\u0000", "\\u0000x"}) {
        SCOPED_TRACE(suffix);
        tws_clear_faults();
        sensor_ = sensor + suffix;
        Answer const a = adjust();
        EXPECT_EQ(a.status, 400) << a.text;
        EXPECT_EQ(a.errorName(), "BadRequestError");
        EXPECT_EQ(a.message(), "Failed to get sensor handle.");
        char sequence[256] = {};
        tws_call_sequence(sequence, sizeof sequence);
        // The recorded sequence is empty: the refusal comes before the first device call.
        EXPECT_STREQ(sequence, "[]");
    }
    sensor_ = sensor;
    // The adjustment lends the sensor for its run only: deleted after it, it closes.
    ASSERT_EQ(adjust().status, 200);
    tws_clear_faults();
    EXPECT_EQ(honey_->call("Sensor", "DELETE", R"({"id":")" + sensor_ + R"("})", "", "")->status, 200);
    EXPECT_EQ(tws_call_count("GDClose"), 1u);
}

TEST_F(LightBoothTest, ADeleteFromAnotherThreadCancelsAndASecondPutIsRefused) {
    std::atomic<bool> deleted{false};
    Answer second;
    onEvent_ = [&] {
        // Later events skip the hook, so just one thread is started.
        if (deleted.exchange(true)) return;
        // While the first adjustment waits inside its measurement: another
        // PUT is refused, then a DELETE ends the run.
        std::thread other([&] {
            second = adjust();
            call("LightBooths_Adjustment", "DELETE", R"({"index":0})");
        });
        // Joining inside the event callback holds the first PUT in its measurement, which
        // guarantees that the second PUT overlaps it, and makes second readable afterwards.
        other.join();
    };
    Answer a = adjust("Brightness", 300);
    EXPECT_EQ(second.status, 500);
    EXPECT_EQ(second.errorName(), "InternalError");
    EXPECT_EQ(second.message(), "Light booth adjustment is already running.");
    EXPECT_EQ(a.status, 500) << a.text;
    EXPECT_EQ(a.errorName(), "Canceled");
    EXPECT_EQ(a.message(), "Canceled.");
    EXPECT_EQ(a.json["error"]["reason"].toString(), "Canceled");
    EXPECT_EQ(boxMode(), 'N');

    // The claim was given back: the next PUT runs.
    onEvent_ = nullptr;
    EXPECT_EQ(adjust().status, 200);
}

TEST_F(LightBoothTest, ADeleteDuringTheSettlingWaitCancelsBeforeAnyMeasurement) {
    // Scale 1 makes the waits last their real time, so there is a settling wait to interrupt; 0 is
    // set again afterwards.
    setenv("TINTWISE_TIME_SCALE", "1", 1);
    std::thread other([&] {
        while (boxMode() != 'R') std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Answer during = adjust();  // refused in this phase too
        EXPECT_EQ(during.message(), "Light booth adjustment is already running.");
        // The box turns to 'R' when the PUT selects it, just before the wait, so this DELETE falls
        // inside those three seconds.
        call("LightBooths_Adjustment", "DELETE", R"({"index":0})");
    });
    auto const started = std::chrono::steady_clock::now();
    Answer a = adjust();
    other.join();
    setenv("TINTWISE_TIME_SCALE", "0", 1);
    EXPECT_EQ(a.errorName(), "Canceled") << a.text;
    EXPECT_EQ(tws_call_count("GDMeasureXYZ"), 0u);
    // An uninterrupted run would take at least 4000 ms, 3000 of settling and 1000 after the
    // closing event. A cancelled one still has the 1000, so 2900 separates the two.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2900));
}

}  // namespace
