// Whole calibration and correlation runs through the quality control bridge
// with this folder's hook plug-ins in the plug-in registry's exports folder,
// as the page asks for them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "addon/plg.h"
#include "bridgehelper/bridge_helper.h"
#include "honey_test_support.h"
#include "twsim/twsim.h"
#include "twtest/twtest.h"

namespace {

using honey_test::Answer;
using honey_test::kMonitor;
using honey_test::ShellLibrary;

// Turns the simulator's record, a JSON array of function names in call order, into a vector. The
// buffer holds 262144 bytes, room for the long sequence of a whole run.
std::vector<std::string> callSequence() {
    std::vector<char> buffer(1 << 18);
    tws_call_sequence(buffer.data(), static_cast<uint32_t>(buffer.size()));
    pocketjson::Value const list = pocketjson::parse(buffer.data(), pocketjson::ParseOption(0));
    std::vector<std::string> names;
    for (auto const& v : list.array()) names.push_back(v.toString());
    return names;
}

// Names are compared whole, so GDApplyCorrelationCorrection would not count a longer name that
// begins the same way.
size_t count(std::vector<std::string> const& names, std::string const& name) {
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

class HookedRun : public honey_test::HoneyTest {
protected:
    // The registry path comes first because the exports folder is derived from it. The link must
    // be in place under hooks/lin.x86_64 as calhook.so, since the request's
    // hooks/_platform_/calhook has to resolve to it.
    void SetUp() override {
        Plg_SetRegistryPath(registry.path().c_str());
        std::filesystem::path const folder = std::filesystem::path(Plg_GetRegistryExportsPath()) / "hooks/lin.x86_64";
        std::filesystem::create_directories(folder);
        std::filesystem::create_symlink(std::string(TW_TEST_LIB_DIR) + "/libtw7Calibration_x64.so",
                                        folder / "calhook.so");
        HoneyTest::SetUp();
        ASSERT_TRUE(leaven.ready());
        sensor = shell.openColorimeter();
        // Opening the colorimeter made device calls; they are dropped so that the counts cover the
        // calibration alone.
        tws_clear_faults();
    }
    void TearDown() override {
        HoneyTest::TearDown();
        Plg_SetRegistryPath("");
    }
    // The options come as bare JSON members without braces, such as "compensationID":2. They
    // follow a comma after hookLibraryPath, so at least one member must be given.
    Answer calibrate(std::string const& options) const {
        std::string const data = R"({"sensor":")" + sensor +
                                 R"(","target":{"brightness":{"type":"value","value":120}},"options":{"hookLibraryPath":"hooks/_platform_/calhook",)" +
                                 options + "}}";
        return leaven.call("Calibration", "PUT", kMonitor, "", data);
    }

    // Members are destroyed in reverse order, so this temporary folder outlives the library object
    // declared below it.
    twtest::TempDir registry;
    ShellLibrary leaven{std::string(TW_TEST_LIB_DIR) + "/libleaven_x64.so"};
    std::string sensor;
};

TEST_F(HookedRun, ACalibrationAppliesTheCorrectionsAndGivesTheCorrelationDataBack) {
    Answer a = calibrate(R"("type":"calibration","correctionType":"MultiMonitorMatching","colorMatchingFunction":"CIE1964_10Deg")");
    ASSERT_EQ(a.status, 200) << a.text;
    auto const calls = callSequence();
    // The colorimeter (below 300): multi-monitor matching is emission
    // correction with the 10-degree observer, set for every acting step.
    EXPECT_GT(count(calls, "GDApplyEmissionCorrection"), 2u);
    EXPECT_GT(count(calls, "GDSetMode"), 2u);
    EXPECT_EQ(count(calls, "GDCopyCurrentCorrelationData"), 1u);
    EXPECT_EQ(count(calls, "GDCorrelationDataRelease"), 1u);
    EXPECT_EQ(count(calls, "MmCtrlSetHLGSystemGammaEnable"), 1u);
    // The correlation data is given back after the run's last measurement.
    auto const lastMeasure = std::find(calls.rbegin(), calls.rend(), "GDMeasureXYZ");
    auto const restore = std::find(calls.rbegin(), calls.rend(), "GDSetCorrelationData");
    ASSERT_NE(restore, calls.rend());
    EXPECT_LT(restore - calls.rbegin(), lastMeasure - calls.rbegin());
}

TEST_F(HookedRun, TheHooksChecksDecideTheVerdicts) {
    // Thresholds of 1000 accept practically every result, so this run gives the baseline of
    // measurements for a calibration that has no cause to repeat a step.
    ASSERT_EQ(calibrate(R"("type":"calibration","threshold":{"brightness":1000,"white":1000,"black":1000,"blackLevel":1000,"gamut":1000,"grayLow":1000,"grayHigh":1000})").status,
              200);
    uint64_t const generous = tws_call_count("GDMeasureXYZ");
    // The baseline is saved before this clear, which sets the count back to zero so that the
    // second run is counted by itself.
    tws_clear_faults();
    ASSERT_EQ(calibrate(R"("type":"calibration","threshold":{"white":0})").status, 200);
    EXPECT_GT(tws_call_count("GDMeasureXYZ"), generous);  // a white never accepted keeps its step going
}

TEST_F(HookedRun, AStandardModeRunCorrectsOnlyAtItsStart) {
    // No type is given here, unlike in the calibrations above. The compensation index and the
    // emission correction are each applied once, and the HLG call of the calibration type does not
    // occur.
    ASSERT_EQ(calibrate(R"("compensationID":2)").status, 200);
    auto const calls = callSequence();
    EXPECT_EQ(count(calls, "GDSetExCorrectionIndex"), 1u);
    EXPECT_EQ(count(calls, "GDApplyEmissionCorrection"), 1u);
    EXPECT_EQ(count(calls, "MmCtrlSetHLGSystemGammaEnable"), 0u);
}

// A correlation of the built-in sensor with a reference instrument on a
// monitor model of the interference table.
class HookedCorrelation : public honey_test::HoneyTest {
protected:
    // Follows the same order as the calibration fixture: registry path, link, base set-up, then
    // sensors. The link is named corrhook.so to fit the path that correlate sends.
    void SetUp() override {
        Plg_SetRegistryPath(registry.path().c_str());
        std::filesystem::path const folder = std::filesystem::path(Plg_GetRegistryExportsPath()) / "hooks/lin.x86_64";
        std::filesystem::create_directories(folder);
        std::filesystem::create_symlink(std::string(TW_TEST_LIB_DIR) + "/libtw7Correlation_x64.so",
                                        folder / "corrhook.so");
        // The bridge stays loaded for the process, as in the program, so
        // what its libraries keep is still theirs when the leak check runs.
        static void* keep = dlopen((std::string(TW_TEST_LIB_DIR) + "/libleaven_x64.so").c_str(), RTLD_NOW);
        ASSERT_NE(keep, nullptr);
        HoneyTest::SetUp();
        ASSERT_TRUE(leaven.ready());
        char error[256] = {};
        // This sensor has what the interference check asks for: kind 23, the listed model TW2740X
        // and a serial of eight characters, above the limit of six.
        ASSERT_EQ(tws_add_sensor(R"({"id":"ref23","deviceID":23,"individualID":"0000000000000023","name":"Ref",
                                    "serial":"A0000023","on":{"serial":"71203001","product":"TW2740X"}})",
                                 error, sizeof error),
                  0)
            << error;
        target = shell.openBuiltIn();
        // The fixture itself is passed as the user pointer; receive casts it back, and TearDown
        // removes the callback by the same pointer.
        BridgeHelperAddEventCallback(&HookedCorrelation::receive, this);
        tws_clear_faults();
    }
    // The callback goes first, so no event can reach a fixture that is being torn down.
    void TearDown() override {
        BridgeHelperRemoveEventCallback(this);
        HoneyTest::TearDown();
        Plg_SetRegistryPath("");
    }
    // Only the suspension event is counted; other event types are ignored.
    static void receive(char const* type, char const*, void* user) {
        if (std::string(type) == "correlationSuspended") ++static_cast<HookedCorrelation*>(user)->suspensions;
    }
    // Without hooks the options member is left out altogether, so the run shows what the
    // correlation library does by itself.
    Answer correlate(std::string const& reference, bool hooked = true) const {
        std::string const options =
            hooked ? R"(,"options":{"hookLibraryPath":"hooks/_platform_/corrhook","refSensorCompensationID":1})" : "";
        std::string const data =
            R"({"targetSensor":")" + target + R"(","referenceSensor":")" + reference + "\"" + options + "}";
        return leaven.call("Correlation", "PUT", kMonitor, "", data);
    }
    // The arm moves of the correlation library itself, in a run without hooks.
    static size_t ownArmMoves(std::function<Answer()> const& run) {
        // Clearing before the run limits the count to it, and clearing afterwards lets the
        // caller's next run start from zero again.
        tws_clear_faults();
        EXPECT_EQ(run().status, 200);
        size_t const moves = count(callSequence(), "GDTakeOutArm");
        tws_clear_faults();
        return moves;
    }

    twtest::TempDir registry;
    ShellLibrary leaven{std::string(TW_TEST_LIB_DIR) + "/libleaven_x64.so"};
    std::string target;
    // Atomic because the counter is raised from the event callback while a test may be polling it
    // on its own thread.
    std::atomic<int> suspensions{0};
};

TEST_F(HookedCorrelation, TheArmIsOutForTheRunAndTheReferenceIsPrepared) {
    std::string const reference = shell.openColorimeter();
    size_t const own = ownArmMoves([&] { return correlate(reference, false); });
    Answer a = correlate(reference);
    ASSERT_EQ(a.status, 200) << a.text;
    auto const calls = callSequence();
    // The baseline run gives the library's own moves; the one extra move is the hook's Begin. If
    // the library made 2, this run must show 3.
    EXPECT_EQ(count(calls, "GDTakeOutArm"), own + 1);
    // As many moves in as out means that both the library and the hook brought the arm back.
    EXPECT_EQ(count(calls, "GDTakeInArm"), count(calls, "GDTakeOutArm"));
    EXPECT_EQ(count(calls, "GDApplyEmissionCorrection"), 1u);  // the colorimeter's family
    EXPECT_EQ(suspensions, 0);
}

TEST_F(HookedCorrelation, AnInterferingReferenceSuspendsTheRun) {
    Answer opened = shell.call("DeviceID", "POST", R"({"deviceID":23})");
    ASSERT_EQ(opened.status, 200) << opened.text;
    std::string const reference = opened.value().toString("");
    std::string const colorimeter = shell.openColorimeter();
    size_t const own = ownArmMoves([&] { return correlate(colorimeter, false); });
    // The first request does not return while the run is suspended, so it runs on another thread
    // and leaves this one free to resume it.
    std::future<Answer> run = std::async(std::launch::async, [&] { return correlate(reference); });
    // Waits for the event in steps of 5 ms and gives up after 30 seconds, so a suspension that
    // does not come fails the assertion below.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (suspensions == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(suspensions, 1);
    // The resuming request gets its own answer; the result of the correlation still arrives
    // through the first one, collected next.
    EXPECT_EQ(correlate(reference).status, 200);  // a second PUT resumes it
    Answer a = run.get();
    EXPECT_EQ(a.status, 200) << a.text;
    auto const calls = callSequence();
    EXPECT_EQ(count(calls, "GDTakeOutArm"), own);  // the hook leaves the arm where it is
    // With 2 moves of the library's own there would be 2 out and 3 in, because End takes the arm
    // in without asking whether Begin took it out.
    EXPECT_EQ(count(calls, "GDTakeInArm"), own + 1);  // and takes it in at the end all the same
}

}  // namespace
