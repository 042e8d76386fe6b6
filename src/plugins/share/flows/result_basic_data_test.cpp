/*
 * Checks the basicData block against a simulated monitor with a built-in sensor. The first test
 * covers the pure conversions; the fixture tests then set flags, correlation data or correction
 * names in the simulated world, build a block and compare its JSON. Call counts and injected
 * failures show that the sensor is closed even when a monitor read throws. Counts start from the
 * last tws_clear_faults, so a test that counts calls must clear right before the part it measures.
 */
#include "flows/result_basic_data.h"

#include "flows/flows_test.h"
#include "twsim/twsim_correlation.h"

namespace {

using namespace flows_test;

TEST(ResultBasicData, ExecutorKindsAndTheirJson) {
    struct Case {
        char const* json;
        int32_t kind;
    };
    // Null, empty, wrongly cased and numeric values fall back to 0; only the two exact texts give
    // 1 and 2.
    for (Case c : {Case{"null", 0}, Case{R"("")", 0}, Case{R"("colormanagement")", 0}, Case{"2", 0},
                   Case{R"("MultiMonitorMatching")", 1}, Case{R"("NoCorrection")", 2}})
        EXPECT_EQ(tw7::getExecutorType(parse(c.json)), c.kind) << c.json;

    EXPECT_EQ(text(tw7::Executor{0, "7.1"}.toJson()), R"({"softwareVersion":"7.1","type":"TW"})");
    EXPECT_EQ(text(tw7::Executor{1, "3"}.toJson()), R"({"errorCode":"3","type":"Self"})");
    // Type and key are chosen by separate tests: only kind 1 is "Self" and only kind 0 has a
    // softwareVersion, so kind 2 mixes "TW" with an errorCode.
    EXPECT_EQ(text(tw7::Executor{2, "4"}.toJson()), R"({"errorCode":"4","type":"TW"})");

    struct Sensor {
        char const *result, *preferred;
        int32_t kind, id;
    };
    // The three rows are: 299, just below the built-in range, kept as it is; 305 replaced by its
    // reference 12, with the preferred document used although the result is null; and preferred 21
    // winning over 20.
    Sensor const sensors[] = {
        {R"({"basicData": {"sensorInformation": {"colorSensorID": 299}}})", "null", 0, 299},
        {"null", R"({"basicData": {"sensorInformation": {"colorSensorID": 305, "referenceColorSensorID": 12,
                    "colorSensorCorrection": "NoCorrection"}}})", 2, 12},
        {R"({"basicData": {"sensorInformation": {"colorSensorID": 20}}})",
         R"({"basicData": {"sensorInformation": {"colorSensorID": 21}}})", 0, 21},
    };
    for (Sensor const& c : sensors) {
        // Starts at -1, which no row expects, so an output left unwritten fails.
        int32_t kind = -1, id = -1;
        tw7::getSensorCorrection(parse(c.result), parse(c.preferred), kind, id);
        EXPECT_EQ(kind, c.kind) << c.preferred;
        EXPECT_EQ(id, c.id) << c.preferred;
    }
}

class ResultBasicDataWorld : public FlowsWorld {
protected:
    // The default world's monitor has a built-in sensor.
    std::string const s = kDefaultSerial, p = kDefaultProduct;
    // The default world is loaded after the base set-up, and the usage time is written after that
    // load so that it applies to the loaded monitor. Clearing comes last to drop the calls made by
    // the set-up itself.
    void SetUp() override {
        FlowsWorld::SetUp();
        tws_load_default();
        tws_correlation_reset();
        setSetting(s, p, "usageTime", {321, 7});
        tws_clear_faults();
    }
    // Correlation data is reset here as well as in SetUp, so none of it reaches tests of other
    // fixtures.
    void TearDown() override {
        tws_correlation_reset();
        FlowsWorld::TearDown();
    }
};

TEST_F(ResultBasicDataWorld, WithoutASensorTheExecutorNamesTheBuiltInOne) {
    struct Case {
        double flags;
        int32_t id;
    };
    // 0x42 and 0x30 each set two known flags and pin which one wins: 0x02 before 0x40, and 0x10
    // before 0x20. 0x01 matches none and gives 0.
    for (Case c : {Case{0x42, 301}, Case{0x40, 305}, Case{0x30, 303}, Case{0x20, 304}, Case{0x01, 0}}) {
        setSetting(s, p, "builtinSensorFlags", {c.flags});
        // Kind 5 is no ExecutorType and must come out as "ColorManagement".
        pocketjson::Value const data = tw7::createBasicData(tw7::Executor{1, "0"}, s, p, nullptr, 5);
        EXPECT_EQ(data["sensorInformation"]["colorSensorID"].toInt(-1), c.id) << c.flags;
        EXPECT_EQ(data["sensorInformation"]["colorSensorSerial"].toString(""), s);
        EXPECT_EQ(data["sensorInformation"]["colorSensorCorrection"].toString(""), "ColorManagement");
    }
    // With the application as executor and no device, the built-in sensor is not named, although
    // this monitor has one.
    pocketjson::Value const data = tw7::createBasicData(tw7::Executor{0, "7.0"}, s, p, nullptr, 1);
    EXPECT_EQ(text(data["sensorInformation"]),
              R"({"colorMatchingFunction":"CIE1931_2Deg","colorSensorCorrection":"MultiMonitorMatching",)"
              R"("colorSensorID":0,"colorSensorSerial":"0"})");
    EXPECT_EQ(text(data["monitorInformation"]), R"({"evnPriority":"Uniformity","usageHours":321,"usageMinutes":7})");
    // 19 characters is the length of a text such as "2024-02-03 04:05:00"; the time itself changes
    // from run to run.
    EXPECT_EQ(data["executedDate"].toString("").size(), 19u);
}

// Runs one self result through success, large identifiers, two kinds of correlation failure and a
// failing monitor read. Each injected fault is meant for the single call that follows it.
TEST_F(ResultBasicDataWorld, SelfResultsOpenTheBuiltInSensorAndAlwaysCloseIt) {
    // The non-zero day matters: without it the reference sensor and the correlation date would be
    // left out.
    ASSERT_EQ(tws_builtin_set_correlation(s.c_str(), p.c_str(), R"({"date": {"year": 2024, "month": 3, "day": 7,
        "hour": 9, "minute": 5}, "referenceSensor": {"deviceID": 20, "serial": "C0012345"},
        "correlationID": 4, "matrixID": 5})"), 0);

    // The error is a number here and is expected as the text "3" in the executor.
    pocketjson::Value const self = parse(R"({"error": 3, "executionTime": 900,
        "executionDate": {"dateString": "2024-02-03 04:05:00"}})");
    pocketjson::Value const previous =
        parse(R"({"basicData": {"sensorInformation": {"colorSensorCorrection": "NoCorrection"}}})");
    tws_clear_faults();
    pocketjson::Value data = tw7::createSelfBasicData(s, p, self, previous);
    EXPECT_EQ(calls("GDOpenWithHIDHandle"), 1);
    EXPECT_EQ(calls("GDClose"), 1);
    EXPECT_EQ(data["executedDate"].toString(""), "2024-02-03 04:05:00");
    EXPECT_EQ(text(data["executor"]), R"({"errorCode":"3","type":"Self"})");
    // 900 and 0 come from the self result and replace the monitor's present usage of 321 hours and
    // 7 minutes.
    EXPECT_EQ(data["monitorInformation"]["usageHours"].toInt(-1), 900);
    EXPECT_EQ(data["monitorInformation"]["usageMinutes"].toInt(-1), 0);
    pocketjson::Value const& info = data["sensorInformation"];
    // 300 is the identifier the opened device reports, not one of the codes 301 to 305 derived
    // from flags, which shows that the device path was taken.
    EXPECT_EQ(info["colorSensorID"].toInt(-1), 300);
    EXPECT_EQ(info["colorSensorSerial"].toString(""), "F1203001");
    EXPECT_EQ(info["colorSensorCorrection"].toString(""), "NoCorrection");
    EXPECT_EQ(info["colorSensorCorrelationID"].toInt64(-1), 4);
    EXPECT_EQ(info["colorSensorCorrelationMatrixID"].toInt64(-1), 5);
    EXPECT_EQ(info["referenceColorSensorID"].toInt(-1), 20);
    EXPECT_EQ(info["referenceColorSensorSerial"].toString(""), "C0012345");
    EXPECT_EQ(info["colorSensorCorrelationDate"].toString("").substr(0, 10), "2024-03-07");

    // Identifiers with the top bit set (the world keeps them as signed words)
    // are answered unsigned.
    ASSERT_EQ(tws_builtin_set_correlation(s.c_str(), p.c_str(), R"({"date": {"year": 2024, "month": 3, "day": 7,
        "hour": 9, "minute": 5}, "referenceSensor": {"deviceID": 20, "serial": "C0012345"},
        "correlationID": -1294967296, "matrixID": -1})"), 0);
    tws_clear_faults();
    data = tw7::createSelfBasicData(s, p, self, previous);
    // 4294967296 - 1294967296 = 3000000000, and -1 becomes 4294967295.
    EXPECT_EQ(text(data["sensorInformation"]["colorSensorCorrelationID"]), "3000000000");
    EXPECT_EQ(text(data["sensorInformation"]["colorSensorCorrelationMatrixID"]), "4294967295");

    // A correlation query answering "Unknown." still gives both identifiers; another failure neither.
    tws_inject("GDGetCurrentCorrelationDataDescAndID", int64_t(0x80000006u), 1);
    data = tw7::createSelfBasicData(s, p, parse(R"({"executionDate": {"dateString": 5}})"), previous);
    EXPECT_TRUE(data["sensorInformation"].hasKey("colorSensorCorrelationMatrixID"));
    EXPECT_EQ(data["executedDate"].toString("").size(), 19u);  // a numeric date text: the time now
    tws_inject("GDGetCurrentCorrelationDataDescAndID", kFailed, 1);
    data = tw7::createSelfBasicData(s, p, self, previous);
    EXPECT_FALSE(data["sensorInformation"].hasKey("colorSensorCorrelationID"));

    // A failing monitor read still closes the sensor.
    tws_clear_faults();
    // The usage time is read after the sensor was opened, so the error skips the explicit close
    // and only the scope guard can make the GDClose counted below.
    tws_inject("MmCtrlGetUsageTime", kFailed, 1);
    EXPECT_TRUE(failure([&] { tw7::createSelfBasicData(s, p, self, previous); }));
    EXPECT_EQ(calls("GDOpenWithHIDHandle"), 1);
    EXPECT_EQ(calls("GDClose"), 1);
}

// One name within the 4096-byte limit is returned whole; one of 5000 characters is dropped
// entirely, not cut.
TEST_F(ResultBasicDataWorld, ExtendedCorrectionNamesAreBounded) {
    std::string const sensor = s + "/" + p + "/builtin";
    std::string const longName(5000, 'n');
    for (auto const& [name, expected] : {std::pair{std::string("Daylight"), std::string("Daylight")},
                                         std::pair{longName, std::string()}}) {
        char const* names[] = {name.c_str()};
        ASSERT_EQ(tws_set_ex_corrections(sensor.c_str(), names, 1), 0);
        // Without an execution date or a previous result the call falls back to defaults, so only
        // the correction matters here.
        pocketjson::Value const data = tw7::createSelfBasicData(s, p, parse("{}"), parse("null"));
        // The default "?" tells a missing key from an empty name: the long name must still leave
        // the key, holding "".
        EXPECT_EQ(data["sensorInformation"]["compensationName"].toString("?"), expected);
        EXPECT_EQ(data["sensorInformation"]["compensationID"].toInt(-1), 0);
    }
}

}  // namespace
