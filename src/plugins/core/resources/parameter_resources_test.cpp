// The parameter resources against the share's world: what a parameter PUT
// writes is what the sensor then measures; the standard and sync-signal
// views; the reset of the advanced settings.
#include "resources/parameter_resources.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "monitor/monitor_test.h"

namespace {

using core_test::Answer;
using core_test::text;
using namespace monitor_test;
namespace bridge = tw7::bridge;

template <class R>
Answer on(char const* method, std::string const& data = "", std::string const& serial = kSerial,
          std::string const& product = kProduct) {
    return core_test::request<R>(method, core_test::monitorParams(serial, product), "", data);
}

class Parameters : public MonitorWorld {};

TEST_F(Parameters, MonitorParameterWriteChangesWhatTheSensorMeasures) {
    Answer const read = on<bridge::Monitor_MonitorParameter>("GET");
    ASSERT_EQ(read.status, 200) << read.message;
    EXPECT_EQ(read.uri, "/tw7/Monitors/TW3240H/83240001/MonitorParameter");
    EXPECT_FALSE(read.value.hasKey("gainMatrix"));
    double const before = sensorY(1, 1, 1);

    pocketjson::Value dimmer = core_test::parse(text(read.value));
    dimmer["brightness"] = read.value["brightness"].toInt(0) / 2;
    dimmer.erase("lut");
    tws_clear_faults();
    Answer const put = on<bridge::Monitor_MonitorParameter>("PUT", text(dimmer));
    ASSERT_EQ(put.status, 200) << put.message;
    EXPECT_EQ(tws_call_count("MmCtrlSetFrontLUT"), 0u) << "a PUT without \"lut\" keeps the mode's LUT";
    EXPECT_LT(sensorY(1, 1, 1), before * 0.8);
    EXPECT_EQ(on<bridge::Monitor_MonitorParameter>("GET").value["brightness"].toInt(-1), dimmer["brightness"].toInt());

    // With a LUT it is written too.
    tws_clear_faults();
    ASSERT_EQ(on<bridge::Monitor_MonitorParameter>("PUT", text(read.value)).status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSetFrontLUT"), 1u);
}

TEST_F(Parameters, MonitorParameterRefusals) {
    Answer const notObject = on<bridge::Monitor_MonitorParameter>("PUT", "[1]");
    EXPECT_EQ(notObject.status, 400);
    EXPECT_EQ(notObject.message, "data type is invalid.");
    EXPECT_EQ(tws_call_count("MmCtrlSetBrightnessForStep"), 0u);
    // The steps before the failing one stay written.
    Answer const noGain = on<bridge::Monitor_MonitorParameter>("PUT", R"({"brightness": 80})");
    EXPECT_EQ(noGain.status, 400);
    EXPECT_EQ(noGain.message, "gain is invalid.");
    EXPECT_EQ(getSetting(kSerial, kProduct, "brightness"), std::vector<double>{80});
    Answer const shortMatrix = on<bridge::Monitor_MonitorParameter>(
        "PUT", R"({"gain": {"red": 1, "green": 1, "blue": 1}, "emulationMatrix": [1, 0, 0, 0, 1, 0, 0, 0]})");
    EXPECT_EQ(shortMatrix.status, 400);
    EXPECT_EQ(shortMatrix.message, "emulationMatrix is invalid.");
}

TEST_F(Parameters, StandardParameterListsChangedAdvancedSettingsUntilReset) {
    // Mode 1 carries six-colour adjustments.
    setSetting(kSerial, kProduct, "mode", {1}, TWS_MODE_MONITOR);
    Answer const adjusted = on<bridge::Monitor_StandardParameter>("GET");
    ASSERT_EQ(adjusted.status, 200) << adjusted.message;
    EXPECT_TRUE(adjusted.value["targetSetting"].isObject());
    EXPECT_TRUE(adjusted.value["changedAdvancedSettings"].isArray()) << text(adjusted.value);

    Answer const reset = on<bridge::Monitor_StandardParameter_AdvancedSetting>("DELETE");
    ASSERT_EQ(reset.status, 200) << reset.message;
    EXPECT_EQ(reset.uri, "/tw7/Monitors/TW3240H/83240001/StandardParameter/AdvancedSetting");
    EXPECT_TRUE(on<bridge::Monitor_StandardParameter>("GET").value["changedAdvancedSettings"].isNull());

    for (char const* data : {R"({"targetSetting": []})", "{}", "[]"}) {
        Answer const bad = on<bridge::Monitor_StandardParameter>("PUT", data);
        EXPECT_EQ(bad.status, 400) << data;
        EXPECT_EQ(bad.message, "data type is invalid.") << data;
    }
    // What GET answered is accepted back.
    pocketjson::Value setting;
    setting["targetSetting"] = on<bridge::Monitor_StandardParameter>("GET").value["targetSetting"];
    Answer const put = on<bridge::Monitor_StandardParameter>("PUT", text(setting));
    EXPECT_EQ(put.status, 200) << put.message;
}

TEST_F(Parameters, SyncSignalViewFollowsTheSignal) {
    setSetting(kSerial, kProduct, "mode", {1}, TWS_MODE_MONITOR);
    Answer const view = on<bridge::Monitor_SyncSignalParameter>("GET");
    ASSERT_EQ(view.status, 200) << view.message;
    EXPECT_EQ(view.value["targetSetting"]["gamma"]["type"].toString(), "SyncSignal");
    EXPECT_FALSE(view.value["targetSetting"]["gamma"].hasKey("value"));
    EXPECT_EQ(view.value["currentValue"]["gamma"]["type"].toString(), "Standard");
    EXPECT_TRUE(view.value.hasKey("changedAdvancedSettings"));

    pocketjson::Value data;
    data["targetSetting"] = view.value["targetSetting"];
    data["targetSetting"]["brightness"] = core_test::parse(R"({"type": "Candela", "value": 50})");
    tws_clear_faults();
    Answer const put = on<bridge::Monitor_SyncSignalParameter>("PUT", text(data));
    ASSERT_EQ(put.status, 200) << put.message;
    for (std::string const& call : callSequence()) EXPECT_EQ(call.find("Brightness"), std::string::npos) << call;
    EXPECT_EQ(on<bridge::Monitor_SyncSignalParameter>("PUT", R"({"targetSetting": 1})").status, 400);
}

}  // namespace
