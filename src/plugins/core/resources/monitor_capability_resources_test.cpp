// The capability answer over the world (the model's entry completed with the
// monitor's own answers and the built-in sensor asked inside the monitor
// lock), the page's cache writes as the reads see them, and the
// previous-generation monitor list.
#include "resources/monitor_capability_resources.h"

#include <gtest/gtest.h>

#include "capability.h"
#include "constants.h"
#include "core_test.h"
#include "flows/flows_test.h"
#include "libprobe_session.h"
#include "resources/application_resources.h"
#include "runtime/dynamic_library.h"

namespace {

using core_test::Answer;
using core_test::text;
using namespace flows_test;
namespace bridge = tw7::bridge;

class Capability : public FlowsWorld {
protected:
    void SetUp() override {
        FlowsWorld::SetUp();
        writeCapability(folder_.path(), R"({
            "TW3240H": {"chromaUpLuminance": [1, 2], "brightness": {"step": 5}, "selfCalibrationAgingTime": [3],
                        "inputPortDisplayNameMap": {"1": "DisplayPort"}, "own": "kept"},
            "TWBARE": {"preferredResolution": {"width": 7}, "colorMatrixCount": 4}})");
    }
    void TearDown() override {
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path());
        FlowsWorld::TearDown();
    }
    static Answer capability(std::string const& serial, std::string const& product) {
        return core_test::request<bridge::Monitor_Capability>("GET", core_test::monitorParams(serial, product));
    }
    twtest::TempDir folder_;
};

TEST_F(Capability, MergesTheModelsEntryWithTheMonitorsAnswers) {
    std::string const& s = kSerial;
    std::string const& p = kProduct;
    support(s, p, {"SelfCalibrationScheduleV2", "SelfCalibrationV5", "CalibrationAlertTime", "SignalInfoFrame"});
    setSetting(s, p, "selfCalibrationScheduleTypes", {0x20, 0x21, 7, 255});
    setSetting(s, p, "nativeResolution", {3840, 2160});
    setSetting(s, p, "builtinSensorFlags", {0x10});
    setSetting(s, p, "sensorCorrelationMatrix", {1});
    setSetting(s, p, "sensorMeasurementPosition", {12, 34});
    setSetting(s, p, "selfCalibrationAgingTime", {30});
    setSetting(s, p, "selfCalibrationAgingTimeForBrightnessChange", {10});
    setSetting(s, p, "sdrLuminanceLimit", {200});
    setSetting(s, p, "displayDevice", {1});
    setSetting(s, p, "mediaEmuCount", {6});
    setSetting(s, p, "usbcAltModePorts", {5});
    tws_clear_faults();

    Answer const a = capability(s, p);
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/Capability");
    pocketjson::Value const& v = a.value;
    EXPECT_EQ(v["own"].toString(""), "kept");
    EXPECT_TRUE(v["hasHighAndLowLuminanceChromaticity"].toBool(false));
    EXPECT_TRUE(v["supportsMode"].toBool(false));
    EXPECT_TRUE(v["supportsCalibrationAlertTime"].toBool(false));
    EXPECT_TRUE(v["supportsSignalInfoFrame"].toBool(false));
    EXPECT_TRUE(v["supportsSelfCalibrationV5"].toBool(false));
    EXPECT_FALSE(v["supportsSelfCorrection"].toBool(true));
    EXPECT_EQ(text(v["preferredResolution"]), R"({"height":2160,"width":3840})");
    // V2 only: version 2; 7 has no name and 255 stands for no type.
    EXPECT_EQ(text(v["selfSchedule"]), R"({"types":["Daily","Weekly"],"version":2})");
    EXPECT_EQ(v["builtInSensorID"].toInt(0), 303);
    EXPECT_TRUE(v["supportsCorrelationMatrix"].toBool(false));
    EXPECT_EQ(text(v["buildInSensorPosition"]), R"({"x":12,"y":34})");
    // Sub-members the table does not set stay.
    EXPECT_EQ(v["brightness"]["step"].toInt(0), 5);
    EXPECT_TRUE(v["brightness"].hasKey("max"));
    EXPECT_EQ(text(v["selfCalibrationAgingTime"]), "[3,30,10]");
    EXPECT_EQ(v["sdrMaxBrightness"].toDouble(0), 200.0);
    EXPECT_EQ(v["displayDevice"].toString(""), "OLED");
    EXPECT_EQ(v["mediaEmulationIndexCount"].toInt(0), 6);
    EXPECT_EQ(text(v["inputPortDisplayNameMap"]), R"({"1":"DisplayPort","5":"USB Type-C"})");
    // Flag 0x10 names no sensor kind; the sensor is opened and closed inside
    // the monitor lock, which is released.
    EXPECT_EQ(tws_call_count("SwingProbeH_SetSensorKind"), 0u);
    EXPECT_EQ(callsOf({"MmCtrlLockMonitor", "SwingProbeH_Open", "SwingProbeH_HasCorrelationMatrix", "SwingProbeH_Close",
                       "MmCtrlUnlockMonitor"}),
              (std::vector<std::string>{"MmCtrlLockMonitor", "SwingProbeH_Open", "SwingProbeH_HasCorrelationMatrix",
                                        "SwingProbeH_Close", "MmCtrlUnlockMonitor"}));
    EXPECT_EQ(tws_lock_depth(s.c_str(), p.c_str()), 0);
    // The loaded capability data itself is unchanged.
    EXPECT_EQ(text(tw7::capability::monitorCapabilityEntry(p)["selfCalibrationAgingTime"]), "[3]");
}

TEST_F(Capability, SensorKindsAndAFailedOpen) {
    struct Case {
        uint32_t flags;
        int id;
        std::vector<std::string> kinds;  // arguments of the kind calls
    };
    std::string const hid = std::to_string(reinterpret_cast<uintptr_t>(tws_hid_handle(kSerial.c_str(), kProduct.c_str())));
    for (Case const& c : {Case{0x02 | 0x40, 301, {"0", "10"}}, Case{0x40, 305, {"12"}}, Case{0x20 | 0x10, 303, {"11"}}}) {
        setSetting(kSerial, kProduct, "builtinSensorFlags", {double(c.flags)});
        tws_clear_faults();
        Answer const a = capability(kSerial, kProduct);
        ASSERT_EQ(a.status, 200) << a.message;
        EXPECT_EQ(a.value["builtInSensorID"].toInt(0), c.id) << c.flags;
        EXPECT_EQ(tws_call_count("SwingProbeH_SetSensorKind"), c.kinds.size()) << c.flags;
        EXPECT_FALSE(a.value["supportsCorrelationMatrix"].toBool(true));
    }
    tws_clear_faults();
    tws_inject("SwingProbeH_Open", static_cast<int32_t>(0x80000000u), 1);
    setSetting(kSerial, kProduct, "sensorCorrelationMatrix", {1});
    Answer const failed = capability(kSerial, kProduct);
    EXPECT_FALSE(failed.value["supportsCorrelationMatrix"].toBool(true));
    EXPECT_EQ(tws_call_count("SwingProbeH_Close"), 0u);
    EXPECT_EQ(tws_lock_depth(kSerial.c_str(), kProduct.c_str()), 0);
}

TEST_F(Capability, AMonitorThatAnswersNothingKeepsTheEntrysValues) {
    char error[256] = {};
    ASSERT_EQ(tws_add_monitor(R"({"product": "TWBARE", "serial": "99000001"})", error, sizeof error), 0) << error;
    tws_clear_faults();
    Answer const a = capability("99000001", "TWBARE");
    ASSERT_EQ(a.status, 200) << a.message;
    pocketjson::Value const& v = a.value;
    for (auto const& [name, member] : v.object()) {
        if (name.rfind("supports", 0) == 0) {
            EXPECT_FALSE(member.toBool(true)) << name;
        }
    }
    EXPECT_EQ(text(v["preferredResolution"]), R"({"width":7})");
    EXPECT_EQ(v["colorMatrixCount"].toInt(0), 4);
    EXPECT_FALSE(v.hasKey("brightness"));
    EXPECT_FALSE(v.hasKey("builtInSensorID"));
    EXPECT_FALSE(v.hasKey("selfSchedule"));
    EXPECT_EQ(v["adjustmentColorDepth"].toInt(0), 8);
    EXPECT_EQ(text(v["selfCalibrationAgingTime"]), "[60]");
    EXPECT_EQ(v["displayDevice"].toString(""), "LCD");
    EXPECT_FALSE(v["hasHighAndLowLuminanceChromaticity"].toBool(true));
}

TEST_F(Capability, AModelWithoutAnEntryIsNotFound) {
    Answer const a = capability(kClaritoneSerial, kClaritoneProduct);
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(a.name, "NotFoundError");
    EXPECT_EQ(a.message, "Capability data of the monitor is not found.");
}

TEST_F(Capability, Tintwise6ListsEachConnectedMonitorOfTheList) {
    // Of the world's monitors only the Claritone model is on the list.
    Answer const one = core_test::request<bridge::Monitor_Tintwise6>("GET", "");
    ASSERT_EQ(one.status, 200);
    EXPECT_EQ(text(one.value), "[\"TW2133C\"]");
    EXPECT_EQ(one.uri, "/tw7/Monitors/Tintwise6");
    std::string const model = "TW1931A";
    ASSERT_TRUE(tw7::tintwise6SupportedModels().count(model));
    addVariant(model, "60000001");
    addVariant(model, "60000002");
    Answer const three = core_test::request<bridge::Monitor_Tintwise6>("GET", "");
    EXPECT_EQ(text(three.value), "[\"TW2133C\",\"" + model + "\",\"" + model + "\"]");
}

// The page's writes into the cache of a fifth-generation self-calibration
// monitor (modes 0 Standard, 1 SyncSignal, 2 and 3 Calibration).
class CacheResource : public FlowsWorld {
protected:
    void SetUp() override {
        FlowsWorld::SetUp();
        fifthGeneration();
        MmSelfCalibrationResultTime time{2024, 1, 5, 7, 8};
        putRecord(kV5Serial, kV5Product, "selfCalibrationResultTime", &time, sizeof time);
        tws_clear_faults();
    }
    static Answer put(std::string const& colorMode, std::string const& data) {
        std::string const params = R"({"serial":")" + kV5Serial + R"(","product":")" + kV5Product +
                                   R"(","colorMode":)" + colorMode + "}";
        return core_test::request<bridge::Monitor_Cache>("PUT", params, "", data);
    }
    static pocketjson::Value entry() {
        return tw7::BridgeLibrary::shared().monitorCache()[tw7::monitorKey(kV5Serial, kV5Product)];
    }
};

TEST_F(CacheResource, ReadsOnceAndThePagesWritesReplaceWhatTheChecksSee) {
    tw7::getSelfResult(kV5Serial, kV5Product, 2);
    tws_clear_faults();
    tw7::getSelfResult(kV5Serial, kV5Product, 2);
    EXPECT_EQ(tws_call_count("MmCtrlGetCurrentSelfCalResultV5"), 0u);

    // A standard-mode result without a target: only its date and usage time.
    Answer const a = put("0", R"({"result": {"basicData": {"executedDate": "2025-02-03 04:05:06",
                                  "monitorInformation": {"usageHours": 321}}}})");
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/Cache/0");
    EXPECT_EQ(text(tw7::getStandardModeResult(kV5Serial, kV5Product)),
              R"({"executionDate":{"dateString":"2025-02-03 04:05:06","day":3,"hour":4,"minute":5,"month":2,"year":2025},"executionTime":321})");
    // A target slot is always the decimal key; a non-calibration target is null.
    EXPECT_TRUE(entry()["selfTarget"]["0"].isNull());
    EXPECT_TRUE(entry()["selfTarget"].hasKey("0"));

    // A calibration result without a target is refused.
    Answer const refused = put("\"2\"", R"({"result": {}})");
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.message, "target is required for calibration mode on updating result cache.");
    // A null result empties the slot, with no date.
    ASSERT_EQ(put("2", "{}").status, 200);
    EXPECT_TRUE(entry()["selfResult"].hasKey("2"));
    EXPECT_TRUE(tw7::getSelfResult(kV5Serial, kV5Product, 2).isNull());

    Answer const missing = core_test::request<bridge::Monitor_Cache>(
        "PUT", core_test::monitorParams(kV5Serial, kV5Product), "", "{}");
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(missing.message, "colorMode is required.");
    // "abc" reads as mode 0.
    EXPECT_EQ(put("\"abc\"", "{}").status, 200);

    Answer const dropped =
        core_test::request<bridge::Monitor_Cache>("DELETE", core_test::monitorParams(kV5Serial, kV5Product));
    ASSERT_EQ(dropped.status, 200);
    EXPECT_EQ(dropped.uri, "/tw7/Monitors/TW3240H/83240001/Cache");
    tws_clear_faults();
    tw7::getSelfResult(kV5Serial, kV5Product, 2);
    EXPECT_EQ(tws_call_count("MmCtrlGetCurrentSelfCalResultV5"), 1u);
    // Dropping a monitor the cache does not hold is no error.
    EXPECT_EQ(core_test::request<bridge::Monitor_Cache>("DELETE", core_test::monitorParams("1", "TWNONE")).status, 200);
}

TEST_F(CacheResource, ACalibrationTargetAndResultAreBuiltIntoTheModesSlots) {
    Answer const a = put("2", R"({"target": {"targetSetting": {"modeType": "Calibration",
        "brightness": {"type": "Candela", "value": 120}, "whitePoint": {"type": "Temperature", "value": 6500},
        "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native", "clipping": false}}},
        "result": {"basicData": {"executedDate": "2025-01-02 03:04:05", "monitorInformation": {"usageHours": 9}},
                   "measurementData": []}})");
    ASSERT_EQ(a.status, 200) << a.message;
    pocketjson::Value const target = entry()["selfTarget"]["2"];
    EXPECT_TRUE(target.isObject()) << text(target);
    EXPECT_DOUBLE_EQ(target["luminance"].toDouble(0), 120.0);
    pocketjson::Value const result = entry()["selfResult"]["2"];
    ASSERT_TRUE(result.isObject()) << text(result);
    EXPECT_EQ(result["executionDate"]["dateString"].toString(""), "2025-01-02 03:04:05");
    EXPECT_EQ(result["executionTime"].toInt(0), 9);
    // The result settings are merged in, so a read adds the mode's LUT.
    EXPECT_TRUE(result.hasKey("brightness"));
    EXPECT_FALSE(result.hasKey("lut"));
    EXPECT_TRUE(tw7::getSelfResult(kV5Serial, kV5Product, 2).hasKey("lut"));
}

TEST_F(CacheResource, ApplicationStatusEmptiesTheCacheWhenTheMainWindowComesOrGoes) {
    struct Case {
        char const* data;
        bool emptied;
    };
    // Each case starts with the monitor's entry read into the cache.
    for (Case const& c : {Case{R"({"mainWindowExists": true})", true}, Case{R"({"mainWindowExists": true})", false},
                          Case{R"({"window": 2})", false}, Case{R"({"mainWindowExists": null})", false},
                          Case{R"({"mainWindowExists": "true"})", true}, Case{R"({"mainWindowExists": 0})", true}}) {
        tw7::getSelfResult(kV5Serial, kV5Product, 2);
        ASSERT_TRUE(entry().isObject());
        Answer const a = core_test::request<bridge::Application_Status>("PUT", "", "", c.data);
        ASSERT_EQ(a.status, 200) << a.message;
        EXPECT_EQ(a.uri, "/tw7/Application/Status");
        EXPECT_EQ(!entry().isObject(), c.emptied) << c.data;
    }
    Answer const status = core_test::request<bridge::Application_Status>("GET", "");
    EXPECT_EQ(status.value["window"].toInt(0), 2);
    EXPECT_TRUE(status.value.hasKey("function"));
    for (char const* bad : {"[1]", "\"x\""}) {
        Answer const a = core_test::request<bridge::Application_Status>("PUT", "", "", bad);
        EXPECT_EQ(a.status, 400) << bad;
        EXPECT_EQ(a.message, "data is not object.");
    }
}

}  // namespace
