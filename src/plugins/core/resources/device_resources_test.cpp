// The device resources against the share's world: what a write reaches in
// the world's settings, the refusals, the monitor errors of injected
// failures, and the monitor suppressor's cross-process long lock.
#include "resources/device_resources.h"

#include <gtest/gtest.h>
#include <mmlock/mmlock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "core_test.h"
#include "resources/device_test.h"
#include "monitor/capability_test.h"
#include "monitor/monitor_test.h"
#include "monitor/suppressors.h"
#include "twsim/twsim_correlation.h"

namespace {

using core_test::Answer;
using core_test::text;
using namespace monitor_test;
namespace bridge = tw7::bridge;

using device_test::on;
using device_test::supports;

// First value of a setting as the simulated monitor holds it. A setting without values gives -1,
// which cannot be mistaken for a switch reading 0.
double settingOf(char const* key, std::string const& serial = kSerial, std::string const& product = kProduct) {
    auto const v = getSetting(serial, product, key, TWS_MODE_MONITOR);
    return v.empty() ? -1 : v[0];
}

class DeviceResources : public MonitorWorld {
protected:
    // The folders are set before MMLInit so that the lock library starts with them in place and
    // its files stay in the suite's own folder. Children made by fork inherit the same variables
    // and therefore compete for the same locks.
    static void SetUpTestSuite() {
        MonitorWorld::SetUpTestSuite();
        env_->set("TMPDIR", folder_->path());
        env_->set("TINTWISE_LOCK_DIR", folder_->path());
        env_->set("XDG_RUNTIME_DIR", folder_->path());
        MMLInit();
    }
    // The reverse of the set-up: the lock library is released while the suite's folder and
    // environment are still there.
    static void TearDownTestSuite() {
        MMLRelease();
        MonitorWorld::TearDownTestSuite();
    }
    // Suppressors belong to the process, not to the test, so one left behind would make the next
    // test's Post fail as already existing. They are released before the base class ends, because
    // the release still writes to the monitor.
    void TearDown() override {
        tw7::core::releaseAllSuppressors();
        MonitorWorld::TearDown();
    }
};

// --- SyncSignal V2 and EVN priority ---------------------------------------

class SyncSignalV2 : public DeviceResources {
protected:
    // The table is a flat list of kind and mode pairs: {0, 1, 9, 4, 2, 3} means kind 0 with mode
    // 1, kind 9 with mode 4 and kind 2 with mode 3. Faults and call counts are cleared last, so
    // the set-up does not show in a test's counts.
    void SetUp() override {
        DeviceResources::SetUp();
        supports("SyncSignalV2");
        setSetting(kSerial, kProduct, "syncSignalV2", {0, 1, 9, 4, 2, 3});
        setSetting(kSerial, kProduct, "syncSignalV2Status", {0});
        setSetting(kSerial, kProduct, "syncSignalV2OffTimer", {0});
        tws_clear_faults();
    }
};

TEST_F(SyncSignalV2, SupportsQueryAndFilteredReads) {
    // The value false is deliberate: the presence of the key asks the question, and the answer is
    // the monitor's support.
    EXPECT_EQ(text(on<bridge::Monitor_SyncSignalV2>("GET", "", R"({"supports": false})").value), "true");
    Answer const whole = on<bridge::Monitor_SyncSignalV2>("GET");
    ASSERT_EQ(whole.status, 200) << whole.message;
    EXPECT_EQ(whole.uri, "/tw7/Monitors/TW3240H/83240001/SyncSignalV2");
    // Code 9 is not a kind: shown under "OtherOther".
    EXPECT_EQ(text(whole.value), R"({"colorModeMapping":{"OtherOther":4,"PqBt2020":3,"SdrBt709":1},"enabled":false})");
    // Restarts the call counts. The 0 expected below then shows that the filter skips the table
    // read itself, rather than dropping the member from the answer afterwards.
    tws_clear_faults();
    EXPECT_EQ(text(on<bridge::Monitor_SyncSignalV2>("GET", "", R"({"filter": "enabled,nothing"})").value),
              R"({"enabled":false})");
    EXPECT_EQ(tws_call_count("MmCtrlGetSyncSignalV2Settings"), 0u);

    supports("SyncSignalV2", false);
    // On an unsupported monitor the question is still answered, while the plain read that follows
    // is refused.
    EXPECT_EQ(text(on<bridge::Monitor_SyncSignalV2>("GET", "", R"({"supports": 1})").value), "false");
    Answer const refused = on<bridge::Monitor_SyncSignalV2>("GET");
    EXPECT_EQ(refused.status, 500);
    EXPECT_EQ(refused.message, "SyncSignal V2 is not supported.");
}

TEST_F(SyncSignalV2, WritesReachTheMonitor) {
    // One request with both members. The mode 2.4 ends up as the whole number 2, and only the pair
    // of kind 0 changes: the pairs of kinds 9 and 2 keep their modes.
    Answer const put = on<bridge::Monitor_SyncSignalV2>("PUT", R"({"enabled": true, "colorModeMapping": {"SdrBt709": 2.4}})");
    ASSERT_EQ(put.status, 200) << put.message;
    EXPECT_EQ(settingOf("syncSignalV2Status"), 1);
    EXPECT_EQ(getSetting(kSerial, kProduct, "syncSignalV2", TWS_MODE_MONITOR), (std::vector<double>{0, 2, 9, 4, 2, 3}));

    struct Case {
        char const* data;
        char const* message;
    } const cases[] = {
        {R"({"enabled": "true"})", "enabled must be boolean."},
        {R"({"colorModeMapping": [1]})", "colorModeMapping must be object."},
        {R"({"colorModeMapping": {"HlgBt2020": 3}})", "colorModeMapping contains unknown metadata."},
        {R"({"colorModeMapping": {"SdrBt709": "1"}})", "colorModeMapping value must be number."},
    };
    // The first two cases fail on the type of a member, the last two on the content of the
    // mapping. HlgBt2020 is refused here because the table set up above has no such entry to
    // change or the name is not accepted; either way nothing may be written.
    for (Case const& c : cases) {
        Answer const a = on<bridge::Monitor_SyncSignalV2>("PUT", c.data);
        EXPECT_EQ(a.status, 400) << c.data;
        EXPECT_EQ(a.message, c.message) << c.data;
    }
    // Same table as after the accepted write, so none of the refused requests altered a pair.
    EXPECT_EQ(getSetting(kSerial, kProduct, "syncSignalV2", TWS_MODE_MONITOR), (std::vector<double>{0, 2, 9, 4, 2, 3}));

    // The switch is written before the mapping is refused.
    setSetting(kSerial, kProduct, "syncSignalV2Status", {0});
    EXPECT_EQ(on<bridge::Monitor_SyncSignalV2>("PUT", R"({"enabled": true, "colorModeMapping": {"Nope": 1}})").status,
              400);
    EXPECT_EQ(settingOf("syncSignalV2Status"), 1);

    // Clears the recorded calls so that the arguments looked up below come from the DELETE.
    tws_clear_faults();
    EXPECT_EQ(on<bridge::Monitor_SyncSignalV2>("DELETE").status, 200);
    EXPECT_EQ(lastArgs("MmCtrlReset").find("256") != std::string::npos, true) << lastArgs("MmCtrlReset");
}

// The timer's whole input range: a plain number, a negative one, a missing member and a number
// given as text. The last two are refused before the monitor is called.
TEST_F(SyncSignalV2, OffTimer) {
    EXPECT_EQ(on<bridge::Monitor_SyncSignalV2_Suppress>("PUT", R"({"offTimerSec": 30})").status, 200);
    EXPECT_EQ(settingOf("syncSignalV2OffTimer"), 30);
    EXPECT_EQ(on<bridge::Monitor_SyncSignalV2_Suppress>("PUT", R"({"offTimerSec": -5})").status, 200);
    EXPECT_EQ(settingOf("syncSignalV2OffTimer"), 0) << "a negative number reads as 0";
    EXPECT_EQ(on<bridge::Monitor_SyncSignalV2_Suppress>("PUT", "{}").message, "Request data must contain offTimerSec.");
    EXPECT_EQ(on<bridge::Monitor_SyncSignalV2_Suppress>("PUT", R"({"offTimerSec": "5"})").message,
              "offTimerSec must be number.");

    // Fails one call of the setter. The request itself is valid, so the answer is the monitor's
    // error with the handler's text as its reason, not a 400.
    tws_inject("MmCtrlSetSyncSignalV2StatusOffTimer", kFailed, 1);
    Answer const failed = on<bridge::Monitor_SyncSignalV2_Suppress>("PUT", R"({"offTimerSec": 5})");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.name, "MonitorMmError");
    EXPECT_EQ(failed.errorValue["reason"].toString(""), "Failed to suppress SyncSignal V2.");
}

// Reads, a write that is skipped, a write that changes the value, and the refusals. The names are
// case-sensitive, so "brightness" is not "Brightness", and a number is refused before any name is
// compared.
TEST_F(DeviceResources, EvnPriority) {
    ASSERT_EQ(tws_set_evn_priority(kSerial.c_str(), kProduct.c_str(), 1, 1), 0);
    EXPECT_EQ(text(on<bridge::Monitor_EVNPriority>("GET").value), R"("Uniformity")");
    // The count must start here for the skipped write to show as 0.
    tws_clear_faults();
    EXPECT_EQ(on<bridge::Monitor_EVNPriority>("PUT", R"("Uniformity")").status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSetEVNPriority"), 0u) << "the current value is not written again";
    EXPECT_EQ(on<bridge::Monitor_EVNPriority>("PUT", R"("Brightness")").status, 200);
    EXPECT_EQ(text(on<bridge::Monitor_EVNPriority>("GET").value), R"("Brightness")");
    EXPECT_EQ(on<bridge::Monitor_EVNPriority>("PUT", R"("brightness")").message, "EVN priority string is invalid.");
    EXPECT_EQ(on<bridge::Monitor_EVNPriority>("PUT", "2").message, "data is not string.");
    // Without the setting it reads "Uniformity", and "Brightness" is the library's failure.
    ASSERT_EQ(tws_set_evn_priority(kSerial.c_str(), kProduct.c_str(), 0, 0), 0);
    Answer const without = on<bridge::Monitor_EVNPriority>("PUT", R"("Brightness")");
    EXPECT_EQ(without.status, 500);
    EXPECT_EQ(without.name, "MonitorMmError");
}

// --- Panel savers and the panel correction limit --------------------------

class PanelSavers : public DeviceResources {
protected:
    // All three functions are supported and their timers start at 0, so a later 120 can only come
    // from a suppress.
    void SetUp() override {
        DeviceResources::SetUp();
        for (char const* f : {"PixelShift", "ScreenSaver", "ThermalModulation"}) supports(f);
        for (char const* k : {"pixelShiftOffTimer", "screenSaverOffTimer", "thermalModulationOffTimer"})
            setSetting(kSerial, kProduct, k, {0});
        tws_clear_faults();
    }
    // The three off timers in a fixed order: pixel shift, screen saver, thermal modulation. The
    // expected lists below rely on it.
    std::vector<double> timers() {
        return {settingOf("pixelShiftOffTimer"), settingOf("screenSaverOffTimer"),
                settingOf("thermalModulationOffTimer")};
    }
};

// Follows one suppressor through its life: refused before POST, idle after it, holding after
// "suppress", released by "unsuppress" or DELETE, and unknown again at the end.
TEST_F(PanelSavers, HoldAndRelease) {
    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("PUT", R"({"action": "suppress"})").message,
              "Panel saver suppressor is not existed.");
    ASSERT_EQ(on<bridge::Monitor_PanelSaverSuppress>("POST").status, 200);
    EXPECT_EQ(timers(), (std::vector<double>{0, 0, 0})) << "creating holds nothing yet";
    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("POST").message, "Panel saver suppressor is already existed.");
    // Another monitor gets a suppressor of its own while the first exists, unlike the monitor
    // suppressor, which has a single slot.
    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("POST", "", "", kClaritoneSerial, kClaritoneProduct).status, 200);

    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("PUT", R"({"action": "suppress"})").status, 200);
    EXPECT_EQ(timers(), (std::vector<double>{120, 120, 120}));
    // An array and an object without the member fail the same check, so both give the same
    // message.
    for (char const* data : {"[1]", "{}"})
        EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("PUT", data).message, "Action is not specified in the request.");
    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("PUT", R"({"action": "Suppress"})").message,
              "Action is invalid. Action should be \"suppress\" or \"unsuppress\".");
    // A failing function is logged and the others are still handled.
    tws_inject("MmCtrlSetScreenSaverOffTimer", kFailed, 1);
    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("PUT", R"({"action": "unsuppress"})").status, 200);
    // Only the screen saver timer kept its 120, since its one call failed. The request still
    // answered 200.
    EXPECT_EQ(timers(), (std::vector<double>{0, 120, 0}));

    // Suppresses again so that all three timers hold when DELETE comes. The injected failure was
    // for one call and is used up by now.
    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("PUT", R"({"action": "suppress"})").status, 200);
    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("DELETE").status, 200);
    EXPECT_EQ(timers(), (std::vector<double>{0, 0, 0})) << "removing unsuppresses";
    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("DELETE").message, "Panel saver suppressor is not existed.");
}

TEST_F(PanelSavers, MonitorWithoutTheFunctionsIsNotCalled) {
    // Support is withdrawn before POST, so the suppressor is created for a monitor that has none
    // of the functions.
    for (char const* f : {"PixelShift", "ScreenSaver", "ThermalModulation"}) supports(f, false);
    ASSERT_EQ(on<bridge::Monitor_PanelSaverSuppress>("POST").status, 200);
    tws_clear_faults();
    // Suppressing succeeds although there is nothing to do; the empty call list shows that support
    // is checked before each setter.
    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("PUT", R"({"action": "suppress"})").status, 200);
    EXPECT_EQ(callsOf({"MmCtrlSetPixelShiftOffTimer", "MmCtrlSetScreenSaverOffTimer",
                       "MmCtrlSetThermalModulationOffTimer"}).size(),
              0u);
}

// The release on stopping must do two things: give back the timers of a suppressor that still
// holds, and forget it. The second POST would be refused if the entry were still there.
TEST_F(PanelSavers, StopReleasesHeldSuppressors) {
    ASSERT_EQ(on<bridge::Monitor_PanelSaverSuppress>("POST").status, 200);
    ASSERT_EQ(on<bridge::Monitor_PanelSaverSuppress>("PUT", R"({"action": "suppress"})").status, 200);
    tw7::core::releaseAllSuppressors();
    EXPECT_EQ(timers(), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(on<bridge::Monitor_PanelSaverSuppress>("POST").status, 200) << "the map is empty again";
}

// Without support the answer has no isLimited at all, so a client can tell "unknown" from "not
// limited".
TEST_F(DeviceResources, PanelCorrectionLimit) {
    supports("PanelCorrectionLimit", false);
    EXPECT_EQ(text(on<bridge::Monitor_PanelCorrectionLimit>("GET").value), R"({"supports":false})");
    supports("PanelCorrectionLimit");
    setSetting(kSerial, kProduct, "panelCorrectionLimit", {1});
    EXPECT_EQ(text(on<bridge::Monitor_PanelCorrectionLimit>("GET").value), R"({"isLimited":true,"supports":true})");
    // The setting is still 1 here. The failed read is not reported: the handler's starting value 0
    // shows through as false.
    tws_inject("MmCtrlGetPanelCorrectionLimit", kFailed, 1);
    EXPECT_EQ(text(on<bridge::Monitor_PanelCorrectionLimit>("GET").value), R"({"isLimited":false,"supports":true})");
}

// --- 3D LUT, brightness as candela, compatibility, input port -------------

TEST_F(DeviceResources, LutStatus) {
    supports("3DLUT", false);
    EXPECT_EQ(text(on<bridge::Monitor_3DLUTStatus>("GET").value), R"({"supports":false})");
    supports("3DLUT");
    // A count other than 0 sends the handler down the selection route, where the table contents
    // are not read. 0xFF00 counts as the factory selection, and 1 as any other.
    setSetting(kSerial, kProduct, "lut3dSelectionCount", {4});
    setSetting(kSerial, kProduct, "lut3dSelection", {0xFF00});
    EXPECT_EQ(text(on<bridge::Monitor_3DLUTStatus>("GET").value), R"({"isFactory":true,"supports":true})");
    setSetting(kSerial, kProduct, "lut3dSelection", {1});
    EXPECT_EQ(text(on<bridge::Monitor_3DLUTStatus>("GET").value), R"({"isFactory":false,"supports":true})");

    // Without a selection interface the tables are compared.
    setSetting(kSerial, kProduct, "lut3dSelectionCount", {0});
    // Two grid levels make 2 * 2 * 2 = 8 entries of three values, 24 in all. Both tables start out
    // equal.
    std::vector<double> lut(2 * 2 * 2 * 3, 100);
    setSetting(kSerial, kProduct, "lut3dGridLevels", {0, 65535});
    setSetting(kSerial, kProduct, "lut3d", lut);
    setSetting(kSerial, kProduct, "lut3dFactory", lut);
    EXPECT_EQ(text(on<bridge::Monitor_3DLUTStatus>("GET").value), R"({"isFactory":true,"supports":true})");
    // A single value in the middle of the table is changed, by the least possible step. A
    // comparison that looked at only the first entry, or allowed a tolerance, would miss it.
    lut[17] = 101;
    setSetting(kSerial, kProduct, "lut3dFactory", lut);
    EXPECT_EQ(text(on<bridge::Monitor_3DLUTStatus>("GET").value), R"({"isFactory":false,"supports":true})");
    // With no grid levels the count is 0, which the handler refuses before it sizes its tables.
    setSetting(kSerial, kProduct, "lut3dGridLevels", {});
    EXPECT_EQ(on<bridge::Monitor_3DLUTStatus>("GET").message, "3d lut grid count is zero.");

    tws_clear_faults();
    EXPECT_EQ(on<bridge::Monitor_3DLUTStatus>("DELETE").status, 200);
    EXPECT_NE(lastArgs("MmCtrlReset").find("3"), std::string::npos);
}

// The mode goes from 0 to 1 when supported. Without support the same request still answers 200,
// and the count shows that nothing was written.
TEST_F(DeviceResources, CompatibilityModeIsSwitchedOn) {
    supports("CompatibilityMode");
    setSetting(kSerial, kProduct, "compatibilityMode", {0});
    EXPECT_EQ(on<bridge::Monitor_EnableCompatibilityMode>("PUT").status, 200);
    EXPECT_EQ(settingOf("compatibilityMode"), 1);
    supports("CompatibilityMode", false);
    tws_clear_faults();
    EXPECT_EQ(on<bridge::Monitor_EnableCompatibilityMode>("PUT").status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSetCompatibilityMode"), 0u);
}

TEST_F(DeviceResources, BrightnessAsCandelaNeedsACandelaMap) {
    twtest::TempDir plugins;
    // Both EVN priorities get a map so that the result does not depend on the one the monitor has.
    // TW2133C is known to the file but has no map, which makes it the unsupported monitor.
    writeCapability(plugins.path(), R"({"TW3240H": {"candelaMap": {
        "Uniformity": [{"ratio": 0.0, "candela": 0.0}, {"ratio": 1.0, "candela": 1.0}],
        "Brightness": [{"ratio": 0.0, "candela": 0.0}, {"ratio": 1.0, "candela": 1.0}]}},
        "TW2133C": {}})");
    Answer const refused = on<bridge::Monitor_Brightness_AsCandela>("PUT", R"({"candela": 120})", "", kClaritoneSerial,
                                                                     kClaritoneProduct);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.message, "Specified monitor is unsupported");
    // The sub-path shows on the refusal too, because this resource gets it in its constructor
    // rather than in the handler.
    EXPECT_EQ(refused.uri, "/tw7/Monitors/TW2133C/52133001/Brightness/AsCandela");

    setSetting(kSerial, kProduct, "systemChromaticity", {0.68, 0.32, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.329});
    tws_clear_faults();
    Answer const set = on<bridge::Monitor_Brightness_AsCandela>("PUT", R"({"candela": 100})");
    EXPECT_EQ(set.status, 200) << set.message;
    // The answer is the percentage that was computed, not null as for most writes.
    EXPECT_TRUE(set.value.isDouble());
    EXPECT_EQ(tws_call_count("MmCtrlSetBrightnessForPercentage"), 1u);
    // The capability data came from a temporary folder and is kept outside this test; resetting it
    // keeps later tests from seeing these maps.
    tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path());
}

class InputPorts : public DeviceResources {
protected:
    // Three ports with 3 in use, and a monitor that can compare its USB selections and finds them
    // equal. Changes are therefore allowed until a test sets the comparison to 0.
    void SetUp() override {
        DeviceResources::SetUp();
        setSetting(kSerial, kProduct, "supportedInputPortCount", {3});
        setSetting(kSerial, kProduct, "inputPortCodes", {1, 3, 5});
        setSetting(kSerial, kProduct, "currentInputPort", {3});
        supports("AllPortsHaveSameUSBSelection");
        setSetting(kSerial, kProduct, "allPortsHaveSameUSBSelection", {1});
        tws_clear_faults();
    }
};

TEST_F(InputPorts, ReadAndChange) {
    Answer const read = on<bridge::Monitor_InputPort>("GET");
    ASSERT_EQ(read.status, 200) << read.message;
    EXPECT_EQ(text(read.value["supportedInputPorts"]), "[1,3,5]");
    EXPECT_EQ(text(read.value["changeable"]), "true");
    EXPECT_EQ(read.value["current"].toInt(-1), 3);

    EXPECT_EQ(on<bridge::Monitor_InputPort>("PUT", R"({"current": 3})").status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSetInputPort"), 0u) << "the port in use is not written again";
    EXPECT_EQ(on<bridge::Monitor_InputPort>("PUT", R"({"current": 5})").status, 200);
    EXPECT_EQ(settingOf("currentInputPort"), 5);

    // The check is on the type, not the value: 3.0 is a whole number but stored as a double, so it
    // is refused like the text "1".
    for (char const* data : {R"({"current": 3.0})", R"({"current": "1"})"})
        EXPECT_EQ(on<bridge::Monitor_InputPort>("PUT", data).message, "Invalid current input port.") << data;
    EXPECT_EQ(on<bridge::Monitor_InputPort>("PUT", "{}").message, "Missing current input port.");

    // With the selections no longer equal, GET announces that the port cannot be changed and PUT
    // refuses it. Port 1 is used because a request for the current port 5 would succeed without
    // reaching the check.
    setSetting(kSerial, kProduct, "allPortsHaveSameUSBSelection", {0});
    EXPECT_EQ(text(on<bridge::Monitor_InputPort>("GET").value["changeable"]), "false");
    Answer const mismatch = on<bridge::Monitor_InputPort>("PUT", R"({"current": 1})");
    EXPECT_EQ(mismatch.status, 400);
    EXPECT_EQ(mismatch.name, "USBSelectionMismatchError");
    EXPECT_EQ(settingOf("currentInputPort"), 5);

    // The failure hits the last read of GET. The whole request fails then, though the port list
    // had been read.
    tws_inject("MmCtrlGetInputPort", kFailed, 1);
    Answer const failed = on<bridge::Monitor_InputPort>("GET");
    EXPECT_EQ(failed.name, "MonitorMmError");
    EXPECT_EQ(failed.errorValue["reason"].toString(""), "Get current input port.");
}

// --- The network-management self-calibration target -----------------------

TEST_F(DeviceResources, NetworkTargetOnAShortClaritoneListIsNotFound) {
    // Self-calibration without "Mode" leads to the search by fine-contrast position, which starts
    // at 7. A shorter list ends it before anything is selected, and the answer is false rather
    // than an error.
    supports("SelfCalibration", true, kClaritoneSerial, kClaritoneProduct);
    supports("Mode", false, kClaritoneSerial, kClaritoneProduct);
    Answer const a = on<bridge::Monitor_TWNetwork_SelfTargetStatus>("GET", "", "", kClaritoneSerial, kClaritoneProduct);
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(text(a.value), "false");
    // Without self-calibration the handler answers before it looks at modes or lists, with the
    // same false.
    supports("SelfCalibration", false, kClaritoneSerial, kClaritoneProduct);
    EXPECT_EQ(text(on<bridge::Monitor_TWNetwork_SelfTargetStatus>("GET", "", "", kClaritoneSerial, kClaritoneProduct)
                       .value),
              "false");
}

// --- The monitor suppressor -----------------------------------------------

class Suppressor : public DeviceResources {
protected:
    // Switches off the optional functions, so that a POST touches little more than the long lock,
    // the key lock and the indicator. A test that needs one of them turns it on again itself.
    void SetUp() override {
        DeviceResources::SetUp();
        for (char const* f : {"SelfCalibration", "SelfCorrection", "VerduraSense", "BlueOnly", "QuickCheck",
                              "BlackLevelLift", "RemotePinLockWithTimer", "ABLSafeView", "MarkerEnable"})
            supports(f, false);
        setSetting(kSerial, kProduct, "keyLockState", {0});
        tws_clear_faults();
    }
};

// Another process (a child) tries the long lock: true when it is refused.
bool longLockRefusedElsewhere(std::string const& serial = kSerial, std::string const& product = kProduct) {
    // A real second process is needed, because the lock is meant to keep other processes out;
    // trying it from this one would not show that.
    pid_t const child = fork();
    if (child == 0) {
        // The child initializes the lock library for itself before it tries the lock.
        MMLInit();
        int32_t const rc = MMLLongProcLock("other", product.c_str(), serial.c_str());
        // Leaves without running the parent's exit handlers or the rest of the tests. The exit
        // code carries the result: 0 for refused, 1 for any other outcome, including a lock that
        // was obtained.
        _exit(rc == MML_LONG_LOCKED ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit code and does not count as a refusal.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The normal course of a hold: POST takes it, a second POST is refused even for another monitor,
// PUT accepts only the monitor held, and DELETE gives everything back. Afterwards DELETE and PUT
// find nothing, and GET is not offered at all.
TEST_F(Suppressor, HoldsTheMonitorFromPostToDelete) {
    ASSERT_EQ(on<bridge::Monitor_Suppress>("POST").status, 200);
    EXPECT_TRUE(longLockRefusedElsewhere());
    EXPECT_EQ(settingOf("keyLockState"), 1) << "the timed key lock is unsupported: the plain one is set";
    EXPECT_EQ(tws_call_count("MmCtrlHideIndicatorOSD"), 1u);
    EXPECT_EQ(on<bridge::Monitor_Suppress>("POST", "", "", kClaritoneSerial, kClaritoneProduct).message,
              "Monitor suppressor is already existed.");
    EXPECT_EQ(on<bridge::Monitor_Suppress>("PUT").status, 200);
    EXPECT_EQ(on<bridge::Monitor_Suppress>("PUT", "", "", "83240002", kProduct).message,
              "Monitor suppressor does not match to bridge params.");

    // DELETE naming another monitor removes the one held all the same.
    EXPECT_EQ(on<bridge::Monitor_Suppress>("DELETE", "", "", kClaritoneSerial, kClaritoneProduct).status, 200);
    EXPECT_EQ(settingOf("keyLockState"), 0) << "the saved key lock state is back";
    EXPECT_FALSE(longLockRefusedElsewhere());
    EXPECT_EQ(on<bridge::Monitor_Suppress>("DELETE").message, "Monitor suppressor is not existed.");
    EXPECT_EQ(on<bridge::Monitor_Suppress>("PUT").message, "Monitor suppressor is not existed.");
    EXPECT_EQ(on<bridge::Monitor_Suppress>("GET").status, 405);
}

// The shell runs asynchronous calls on threads of their own: the hold that
// one thread's POST takes is what another thread's DELETE gives back.
TEST_F(Suppressor, PostAndDeleteOnTwoThreads) {
    // Declared outside the threads so that the answers outlive them. Each join comes before the
    // answer is read, so the two calls never overlap and no lock is needed.
    Answer posted, deleted;
    std::thread([&] { posted = on<bridge::Monitor_Suppress>("POST"); }).join();
    ASSERT_EQ(posted.status, 200) << posted.message;
    // The first thread has ended by now. A lock tied to its thread would be gone or could not be
    // released by the second one.
    EXPECT_TRUE(longLockRefusedElsewhere()) << "the hold outlives the thread that took it";
    std::thread([&] { deleted = on<bridge::Monitor_Suppress>("DELETE"); }).join();
    EXPECT_EQ(deleted.status, 200) << deleted.message;
    EXPECT_FALSE(longLockRefusedElsewhere()) << "the DELETE let the other process in";
    EXPECT_FALSE(tw7::core::suppressor_slot::held());
}

// Another user of the process (the core plug-in's own stop) may drop the lock
// registry while the hold is taken: the hold's release still frees the lock.
TEST_F(Suppressor, ReleaseFreesTheLockAfterAnotherUserResetTheRegistry) {
    // Uses the other monitor, whose optional functions the fixture left alone, so they are
    // switched off here as well.
    std::string const& s = kClaritoneSerial;
    std::string const& p = kClaritoneProduct;
    for (char const* f : {"SelfCalibration", "SelfCorrection", "VerduraSense", "BlackLevelLift", "RemotePinLockWithTimer"})
        supports(f, false, s, p);
    setSetting(s, p, "keyLockState", {0});
    tws_clear_faults();
    Answer const posted = on<bridge::Monitor_Suppress>("POST", "", "", s, p);
    ASSERT_EQ(posted.status, 200) << posted.name << ": " << posted.message;
    // Releases and restarts the lock library in this process while the suppressor still believes
    // it holds the lock.
    MMLRelease();
    MMLInit();
    // The restart must not have opened the monitor to others: the child is still refused.
    EXPECT_TRUE(longLockRefusedElsewhere(s, p));
    Answer const deleted = on<bridge::Monitor_Suppress>("DELETE", "", "", s, p);
    EXPECT_EQ(deleted.status, 200) << deleted.name << ": " << deleted.message;
    EXPECT_FALSE(longLockRefusedElsewhere(s, p)) << "the hold's release let the other process in";
    EXPECT_EQ(settingOf("keyLockState", s, p), 0);
    // The slot is empty after the DELETE above, so this one is refused whichever monitor it names.
    EXPECT_EQ(on<bridge::Monitor_Suppress>("DELETE").message, "Monitor suppressor is not existed.");
}

TEST_F(Suppressor, SavesSwitchesOffAndRestoresOnlyWhatItSaved) {
    for (char const* f : {"VerduraSense", "BlueOnly", "QuickCheck", "BlackLevelLift", "ABLSafeView", "MarkerEnable"})
        supports(f);
    // Values before POST, during the hold and after DELETE. VerduraSense and blackLevelLift return
    // to their old values, 1 and 3; the other four are only switched off and stay 0.
    struct Setting {
        char const* key;
        double before, held, after;
    } const settings[] = {
        {"verduraSense", 1, 0, 1}, {"blueOnly", 1, 0, 0},    {"quickCheck", 1, 0, 0},
        {"blackLevelLift", 3, 0, 3}, {"ablSafeView", 1, 0, 0}, {"markerEnable", 1, 0, 0},
    };
    // Set before POST, since that is when the suppressor reads what it will later restore.
    for (Setting const& s : settings) setSetting(kSerial, kProduct, s.key, {s.before});
    Answer const posted = on<bridge::Monitor_Suppress>("POST");
    ASSERT_EQ(posted.status, 200) << posted.name << ": " << posted.message;
    for (Setting const& s : settings) EXPECT_EQ(settingOf(s.key), s.held) << s.key;
    ASSERT_EQ(on<bridge::Monitor_Suppress>("DELETE").status, 200);
    for (Setting const& s : settings) EXPECT_EQ(settingOf(s.key), s.after) << s.key;
}

TEST_F(Suppressor, LongLockHeldElsewhere) {
    std::mutex m;
    std::condition_variable cv;
    bool taken = false, done = false;
    // Takes the long lock on a thread of its own under another name, which is enough to make the
    // POST fail. The lock is taken before `taken` is set, so the test cannot run ahead of it.
    std::thread other([&] {
        MMLLongProcLock("other", kProduct.c_str(), kSerial.c_str());
        std::unique_lock<std::mutex> lock(m);
        taken = true;
        cv.notify_all();
        // Waiting lets go of the mutex, which the test needs to see `taken` and to set `done`. The
        // condition is checked again on waking, so a stray wake-up does not release the lock
        // early.
        cv.wait(lock, [&] { return done; });
        MMLLongProcUnlock("other", kProduct.c_str(), kSerial.c_str());
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return taken; });
    }
    Answer const refused = on<bridge::Monitor_Suppress>("POST");
    EXPECT_EQ(refused.status, 500);
    EXPECT_EQ(refused.name, "MMLError");
    // The code is larger than 2147483647, the highest int32_t, and so must be read as 64 bits.
    EXPECT_EQ(refused.errorValue["code"].toInt64(0), 2147483662);
    EXPECT_FALSE(refused.message.empty());
    // The failed POST left its suppressor in the slot. A retry is therefore refused as existing
    // until a DELETE clears it.
    EXPECT_EQ(on<bridge::Monitor_Suppress>("POST").message, "Monitor suppressor is already existed.");
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    other.join();
    // The slot can be cleared although its lock was never obtained.
    EXPECT_EQ(on<bridge::Monitor_Suppress>("DELETE").status, 200);
}

TEST_F(Suppressor, AFailingStepEndsSuppressSilently) {
    // Both functions are on, and the one switched off first is made to fail. What happens to the
    // other shows whether the steps go on.
    supports("BlueOnly");
    supports("QuickCheck");
    setSetting(kSerial, kProduct, "blueOnly", {1});
    setSetting(kSerial, kProduct, "quickCheck", {1});
    tws_inject("MmCtrlSetBlueOnlyEnable", kFailed, 1);
    ASSERT_EQ(on<bridge::Monitor_Suppress>("POST").status, 200);
    EXPECT_EQ(settingOf("quickCheck"), 1) << "the steps after the failing one are skipped";
    EXPECT_EQ(settingOf("keyLockState"), 1) << "refresh still locks the keys";
    // refresh fails the request, and the suppressor stays for DELETE.
    tws_inject("MmCtrlGetKeyLockState", kFailed, 1);
    EXPECT_EQ(on<bridge::Monitor_Suppress>("PUT").name, "MonitorMmError");
    // After the failed PUT the hold is still there, so the caller can try again or DELETE it.
    EXPECT_TRUE(tw7::core::suppressor_slot::held());
    tw7::core::releaseAllSuppressors();
    EXPECT_FALSE(tw7::core::suppressor_slot::held());
    EXPECT_FALSE(longLockRefusedElsewhere()) << "the stop released the long lock";
}

}  // namespace
