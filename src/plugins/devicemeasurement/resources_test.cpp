/*
 * Runs the patch-list, check, measurement and pre-measurement resources through bridge calls and
 * compares the answers with what a simulated device world gives for its tablet. The patch-list
 * test loads no world, the check test loads the default one, and the run tests share a fixture
 * that adds a sensor, the page server and a fake page. Progress events come back through a
 * registered callback, which can also send the DELETE that ends a run midway. Library failures are
 * injected by function name and cleared after the call they are meant for.
 */
#include "resources.h"

#include <bridgehelper/bridge_helper.h>
#include <gtest/gtest.h>

#include <mutex>

#include "device_measurement_test.h"
#include "pocketjson/parser.h"
#include "twsim/twsim.h"
#include "twtest/bridge_call.h"

namespace tw7::devmeas {
namespace {

using testing::Answer;
using testing::call;

// Null, an object and a missing list all count as 0, so a test that must tell an absent list from
// an empty one has to check hasKey as well.
std::size_t sizeOf(pocketjson::Value const& v) { return v.isArray() ? v.size() : 0; }

TEST(DeviceMeasurementPatchList, ListsOfASetting) {
    struct Case {
        char const* query;
        std::size_t patches;
        bool toneKey;
        std::size_t tone;
    };
    // The cube sizes are the grid count to the third power: 17 gives 4913 and 5 gives 125. The
    // flag counts as set for true and for the text "true", while the number 1 leaves the tone key
    // out. Auto with the flag set has the key but no patches under it.
    Case const cases[] = {
        {R"({"patchType": "Auto", "isToneCurveMeasured": true})", 0, true, 0},
        {R"({"patchType": "Matrix"})", 26, false, 0},
        {R"({"patchType": "Matrix", "matrixToneCurveType": "GrayGamma", "isToneCurveMeasured": true})", 12, true, 154},
        {R"({"patchType": "3DLUT", "lut3DGridCount": 17, "isToneCurveMeasured": "true"})", 4913, true, 154},
        {R"({"patchType": "3DLUT", "lut3DGridCount": 5, "isToneCurveMeasured": 1})", 125, false, 0},
    };
    for (auto const& c : cases) {
        auto answer = call<bridge::DeviceMeasurement_PatchList>("GET", c.query, "null");
        ASSERT_EQ(answer.status, 200) << c.query;
        EXPECT_EQ(sizeOf(answer.value()["patches"]), c.patches) << c.query;
        EXPECT_EQ(answer.value().hasKey("toneCurvePatches"), c.toneKey) << c.query;
        EXPECT_EQ(sizeOf(answer.value()["toneCurvePatches"]), c.tone) << c.query;
    }
    // Three grid points per channel stand at 0, 0.5 and 1, so a B of 0.5 at index 1 shows that
    // blue runs fastest through the cube.
    auto cube = call<bridge::DeviceMeasurement_PatchList>("GET", R"({"patchType": "3DLUT", "lut3DGridCount": 3})", "");
    EXPECT_EQ(cube.value()["patches"][1]["RGB"]["B"].toDouble(), 0.5);
    // Without a grid the library refuses the cube.
    auto none = call<bridge::DeviceMeasurement_PatchList>("GET", R"({"patchType": "3DLUT"})", "");
    EXPECT_EQ(none.status, 500);
    EXPECT_EQ(none.errorMessage(), "Failed to get patch count");
    // The status is written as an unsigned pattern and cast, because the top bit makes it a
    // negative 32-bit result, which the resource must turn into an error.
    tws_inject("LIBMIMIC_DevEmu_GetToneMeasurePatchList", static_cast<std::int32_t>(0x80000000u), 1);
    auto tone = call<bridge::DeviceMeasurement_PatchList>(
        "GET", R"({"patchType": "Matrix", "isToneCurveMeasured": true})", "");
    tws_clear_faults();
    EXPECT_EQ(tone.errorMessage(), "Failed to get tone patch");
    EXPECT_EQ(call<bridge::DeviceMeasurement_PatchList>("PUT", "{}", "{}").status, 405);
}

// A measured list of the tone set from the tablet's model.
std::string measuredToneList(bool dropOneXyz = false) {
    // The RGB values come from the resource itself, so the list has the very patches and order
    // that the check is given in practice. The simulated tablet must already exist when this is
    // called, since it supplies each XYZ.
    auto lists = call<bridge::DeviceMeasurement_PatchList>(
        "GET", R"({"patchType": "Matrix", "isToneCurveMeasured": true})", "");
    pocketjson::Value tone = lists.value()["toneCurvePatches"];
    for (std::size_t i = 0; i < tone.size(); ++i) {
        double xyz[3];
        auto rgb = tone[i]["RGB"];
        tws_device_xyz("tablet", rgb["R"].toDouble(), rgb["G"].toDouble(), rgb["B"].toDouble(), xyz);
        pocketjson::Value m(pocketjson::Type::Object);
        m["X"] = xyz[0];
        m["Y"] = xyz[1];
        m["Z"] = xyz[2];
        // Leaving XYZ out of the fourth patch alone makes a list of full length that is still not
        // completely measured.
        if (!(dropOneXyz && i == 3)) tone[i]["XYZ"] = m;
    }
    return tone.serialize(pocketjson::SerializeOption());
}

// Completeness and validity are separate answers: a list can have every XYZ and still be invalid
// as profile data. The tone list is judged on its own, so its characteristic is expected even when
// the main list is unfinished.
TEST(DeviceMeasurementCheck, CompletenessAndCharacteristic) {
    ASSERT_EQ(tws_load_default(), 0);
    ASSERT_EQ(tws_add_device_display(testing::kTablet, nullptr, 0), 0);
    std::string const tone = measuredToneList();
    std::string const main = R"([{"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"X": 1, "Y": 1, "Z": 1}}])";
    std::string const partial = R"([{"RGB": {"R": 1, "G": 1, "B": 1}}])";

    auto only = call<bridge::DeviceMeasurement_Check>("POST", "{}", R"({"measurementData": )" + main + "}");
    EXPECT_TRUE(only.value()["isMeasurementCompleted"].toBool());
    EXPECT_TRUE(only.value()["hasInvalidMeasurementData"].toBool());  // one patch makes no profile
    EXPECT_TRUE(only.value()["toneCurveCharacteristic"].isNull());

    auto both = call<bridge::DeviceMeasurement_Check>(
        "POST", "{}", R"({"measurementData": )" + partial + R"(, "toneCurveMeasurementData": )" + tone + "}");
    // The default of true makes a missing key fail the test instead of passing as false.
    EXPECT_FALSE(both.value()["isMeasurementCompleted"].toBool(true));
    EXPECT_TRUE(both.value()["hasInvalidMeasurementData"].toBool());
    EXPECT_EQ(both.value()["toneCurveCharacteristic"]["toneJump"].toString(), "None");
    EXPECT_EQ(both.value()["toneCurveCharacteristic"]["highlightSaturation"].toString(), "None");

    // The main list is complete here, so the one missing tone value alone must turn the result to
    // not completed and the characteristic to Unknown.
    auto incomplete = call<bridge::DeviceMeasurement_Check>(
        "POST", "{}", R"({"measurementData": )" + main + R"(, "toneCurveMeasurementData": )" + measuredToneList(true) + "}");
    EXPECT_FALSE(incomplete.value()["isMeasurementCompleted"].toBool(true));
    EXPECT_EQ(incomplete.value()["toneCurveCharacteristic"]["toneJump"].toString(), "Unknown");

    // A failing tone check must not fail the whole request: the answer stays 200 and the
    // characteristic reads Unknown.
    tws_inject("LIBMIMIC_DevEmu_CheckToneCurveType", static_cast<std::int32_t>(0x80000000u), 1);
    auto failing = call<bridge::DeviceMeasurement_Check>(
        "POST", "{}", R"({"measurementData": )" + main + R"(, "toneCurveMeasurementData": )" + tone + "}");
    tws_clear_faults();
    EXPECT_EQ(failing.status, 200);
    EXPECT_EQ(failing.value()["toneCurveCharacteristic"]["highlightSaturation"].toString(), "Unknown");
}

// Events of the run, and a cancel after the n-th.
struct Events {
    // Guards seen while the callback appends to it. It is still held during the DELETE call, so
    // that call must not raise a progress event on the same thread, which would lock it twice.
    std::mutex mutex;
    std::vector<pocketjson::Value> seen;
    // Zero never cancels. The count is compared for equality, so events that still arrive after
    // the n-th send no second DELETE.
    std::size_t cancelAfter = 0;
    static void callback(char const* type, char const* data, void* user) {
        auto* self = static_cast<Events*>(user);
        if (std::string(type) != "deviceMeasurementProgress") return;
        std::lock_guard<std::mutex> hold(self->mutex);
        self->seen.push_back(pocketjson::parse(data, pocketjson::ParseOption()));
        if (self->cancelAfter && self->seen.size() == self->cancelAfter) {
            call<bridge::DeviceMeasurement>("DELETE", "{}", "null");
        }
    }
};

// Builds the whole path of a measurement: a world with the tablet, a sensor placed on it, the
// lookup that hands out that sensor, the event callback, and a served page. The fixture owns the
// sensor handle, because a replaced lookup lends nothing that would be given back.
class DeviceMeasurementRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tws_load_file(TW_TEST_WORLD, nullptr, 0), 0);
        ASSERT_EQ(tws_add_device_display(testing::kTablet, nullptr, 0), 0);
        ASSERT_EQ(tws_place_sensor_on_device("colorimeter", "tablet"), 0);
        ASSERT_EQ(GDOpen(20, &sensor), 0);
        setSensorLookup([this](std::string const& id) { return id == "colorimeter" ? sensor : nullptr; });
        BridgeHelperAddEventCallback(&Events::callback, &events);
        auto& server = DeviceMeasurementServer::instance();
        serving = std::make_unique<testing::Serving>(server);
        // The page needs the port of the running server, so serving is built first and torn down
        // last.
        page = std::make_unique<testing::FakePage>(serving->port, "/State");
    }
    void TearDown() override {
        page.reset();
        serving.reset();
        // The callback and the lookup both point into this fixture, so they are removed before it
        // goes, and the lookup before the handle it returns is closed.
        BridgeHelperRemoveEventCallback(&events);
        setSensorLookup({});
        if (sensor) GDClose(&sensor);
    }
    GDHandle sensor = nullptr;
    Events events;
    std::unique_ptr<testing::Serving> serving;
    std::unique_ptr<testing::FakePage> page;
};

// Mixes the forms a request may carry: numbers, a numeric text that reads as 0.5, a text that is
// no number and reads as 0, a boolean, and an old XYZ that a measurement must replace.
std::string const kThree = R"([{"RGB": {"R": 1, "G": 0, "B": 0}}, {"RGB": {"R": "0.5", "G": "half", "B": 0}},
    {"RGB": {"R": 0, "G": 0, "B": true}, "XYZ": {"X": 9, "Y": 9, "Z": 9}}])";

// Starting at index 1 of three patches measures two, so two events are expected, while the answer
// still lists all three.
TEST_F(DeviceMeasurementRun, MeasuresTheListWithOneEventPerPatch) {
    auto answer = call<bridge::DeviceMeasurement>(
        "PUT", "{}", R"({"sensorID": "colorimeter", "startIndex": 1, "patches": )" + kThree + "}");
    ASSERT_EQ(answer.status, 200) << answer.errorMessage();
    auto const& data = answer.value()["measurementData"];
    ASSERT_EQ(sizeOf(data), 3u);
    EXPECT_TRUE(answer.value()["isCompleted"].toBool());
    EXPECT_FALSE(data[0].hasKey("XYZ") && data[0]["XYZ"]["Y"].toDouble() != 0);  // before the start: its own, zeros
    EXPECT_EQ(data[1]["RGB"]["R"].toDouble(), 0.5);
    EXPECT_EQ(data[1]["RGB"]["G"].toDouble(), 0);
    double xyz[3];
    // The patch is shown in 8-bit steps: 0.5 * 255 = 127.5 becomes 128, so the expected colour is
    // that of 128/255, not of 0.5.
    tws_device_xyz("tablet", 128 / 255.0, 0, 0, xyz);
    EXPECT_NEAR(data[1]["XYZ"]["Y"].toDouble(), xyz[1], 1e-6);
    EXPECT_GT(data[2]["XYZ"]["Z"].toDouble(), 9);  // measured, not the request's
    ASSERT_EQ(events.seen.size(), 2u);
    // The index and count refer to the whole list, not to the part that is measured.
    EXPECT_EQ(events.seen[0]["patchIndex"].toInt(), 1);
    EXPECT_EQ(events.seen[1]["patchCount"].toInt(), 3);
    EXPECT_NEAR(events.seen[0]["value"]["XYZ"]["Y"].toDouble(), xyz[1], 1e-6);
}

// A cancel is no error for a run: it answers 200 with all ten patches, of which only those
// measured before the stop carry an XYZ. With the DELETE sent at the third event, index 2 has one
// and index 3 has none.
TEST_F(DeviceMeasurementRun, CancelAndFailures) {
    std::string patches = "[";
    for (int i = 0; i < 10; ++i) patches += std::string(i ? "," : "") + R"({"RGB": {"R": 0.1, "G": 0.2, "B": 0.3}})";
    patches += "]";
    events.cancelAfter = 3;
    auto cancelled = call<bridge::DeviceMeasurement>("PUT", "{}", R"({"sensorID": "colorimeter", "patches": )" + patches + "}");
    ASSERT_EQ(cancelled.status, 200);
    EXPECT_FALSE(cancelled.value()["isCompleted"].toBool(true));
    auto const& data = cancelled.value()["measurementData"];
    ASSERT_EQ(sizeOf(data), 10u);
    EXPECT_TRUE(data[2].hasKey("XYZ"));
    EXPECT_FALSE(data[3].hasKey("XYZ"));

    auto unknown = call<bridge::DeviceMeasurement>("PUT", "{}", R"({"sensorID": "nobody", "patches": []})");
    EXPECT_EQ(unknown.status, 500);
    EXPECT_EQ(unknown.errorMessage(), "Failed to get sensor handle");

    tws_inject("GDMeasureXYZ", static_cast<std::int32_t>(0x80000020u), 1);
    auto failed = call<bridge::DeviceMeasurement>("PUT", "{}", R"({"sensorID": "colorimeter", "patches": )" + kThree + "}");
    tws_clear_faults();
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.errorName(), "InternalError");
    EXPECT_EQ(failed.errorMessage(), "Failed to device measurement");
    // The code is reported as the unsigned value, so it is compared as 64 bits; a signed 32-bit
    // reading would be negative.
    EXPECT_EQ(failed.body["error"]["code"].toInt64(), 0x80000020LL);

    // An object in place of the array means nothing to measure, which counts as completed with
    // null data.
    auto empty = call<bridge::DeviceMeasurement>("PUT", "{}", R"({"sensorID": "colorimeter", "patches": {}})");
    EXPECT_TRUE(empty.value()["isCompleted"].toBool());
    EXPECT_TRUE(empty.value()["measurementData"].isNull());
    EXPECT_EQ(call<bridge::DeviceMeasurement>("GET", "{}", "null").status, 405);
}

TEST_F(DeviceMeasurementRun, ASensorIdentifierWithANulIsNotLookedUp) {
    int lookups = 0;
    // Matches by prefix on purpose, so an identifier that got this far, whole or cut at the NUL,
    // would find the sensor and the request would not be refused.
    setSensorLookup([this, &lookups](std::string const& id) {
        ++lookups;
        return id.rfind("colorimeter", 0) == 0 ? sensor : nullptr;
    });
    for (char const* id : {"colorimeter\\u0000", "colorimeter\\u0000x"}) {
        SCOPED_TRACE(id);
        tws_clear_faults();
        auto const run = call<bridge::DeviceMeasurement>(
            "PUT", "{}", std::string(R"({"sensorID": ")") + id + R"(", "patches": )" + kThree + "}");
        auto const premeasure =
            call<bridge::DeviceMeasurement_Premeasure>("PUT", "{}", std::string(R"({"sensorID": ")") + id + "\"}");
        for (auto const* a : {&run, &premeasure}) {
            EXPECT_EQ(a->status, 400);
            EXPECT_EQ(a->errorName(), "BadRequestError");
            EXPECT_EQ(a->errorMessage(), "Failed to get sensor handle");
        }
        char sequence[256] = {};
        // An empty sequence shows that the refusal came before any recorded library call.
        tws_call_sequence(sequence, sizeof sequence);
        EXPECT_STREQ(sequence, "[]");
    }
    EXPECT_EQ(lookups, 0);
}

TEST_F(DeviceMeasurementRun, PremeasureChoosesTheSettingAndItsLists) {
    auto answer = call<bridge::DeviceMeasurement_Premeasure>("PUT", "{}", R"({"sensorID": "colorimeter"})");
    ASSERT_EQ(answer.status, 200) << answer.errorMessage();
    EXPECT_EQ(answer.value()["patchSetting"]["patchType"].toString(), "Matrix");
    EXPECT_EQ(answer.value()["patchSetting"]["matrixToneCurveType"].toString(), "GrayGamma");
    // These are the same sizes that the patch-list resource gives for Matrix with GrayGamma.
    EXPECT_EQ(sizeOf(answer.value()["patches"]), 12u);
    EXPECT_EQ(sizeOf(answer.value()["toneCurvePatches"]), 154u);
    EXPECT_EQ(events.seen.size(), 8u);

    // The eight events of the first run must go, or the count would continue at nine and never
    // equal two.
    events.seen.clear();
    events.cancelAfter = 2;
    auto cancelled = call<bridge::DeviceMeasurement_Premeasure>("PUT", "{}", R"({"sensorID": "colorimeter"})");
    EXPECT_EQ(cancelled.status, 500);
    EXPECT_EQ(cancelled.errorName(), "Canceled");
    EXPECT_EQ(cancelled.errorMessage(), "Canceled.");
    // This is 0x8000000C as an unsigned number. Unlike a cancelled run, a cancelled
    // pre-measurement is an error, as it has no setting to return.
    EXPECT_EQ(cancelled.body["error"]["code"].toInt64(), 2147483660LL);
    EXPECT_EQ(cancelled.body["error"]["reason"].toString(), "Canceled");
}

}  // namespace
}  // namespace tw7::devmeas
