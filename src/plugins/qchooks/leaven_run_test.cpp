// Whole calibration and correlation runs through the quality control bridge
// with this folder's hook plug-ins in the plug-in registry's exports folder,
// as the page asks for them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "addon/plg.h"
#include "honey_test_support.h"
#include "twsim/twsim.h"
#include "twtest/twtest.h"

namespace {

using honey_test::Answer;
using honey_test::kMonitor;
using honey_test::ShellLibrary;

std::vector<std::string> callSequence() {
    std::vector<char> buffer(1 << 18);
    tws_call_sequence(buffer.data(), static_cast<uint32_t>(buffer.size()));
    pocketjson::Value const list = pocketjson::parse(buffer.data(), pocketjson::ParseOption(0));
    std::vector<std::string> names;
    for (auto const& v : list.array()) names.push_back(v.toString());
    return names;
}

size_t count(std::vector<std::string> const& names, std::string const& name) {
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

class HookedRun : public honey_test::HoneyTest {
protected:
    void SetUp() override {
        Plg_SetRegistryPath(registry.path().c_str());
        std::filesystem::path const folder = std::filesystem::path(Plg_GetRegistryExportsPath()) / "hooks/lin.x86_64";
        std::filesystem::create_directories(folder);
        std::filesystem::create_symlink(std::string(TW_TEST_LIB_DIR) + "/libtw7Calibration_x64.so",
                                        folder / "calhook.so");
        HoneyTest::SetUp();
        ASSERT_TRUE(leaven.ready());
        sensor = shell.openColorimeter();
        tws_clear_faults();
    }
    void TearDown() override {
        HoneyTest::TearDown();
        Plg_SetRegistryPath("");
    }
    Answer calibrate(std::string const& options) const {
        std::string const data = R"({"sensor":")" + sensor +
                                 R"(","target":{"brightness":{"type":"value","value":120}},"options":{"hookLibraryPath":"hooks/_platform_/calhook",)" +
                                 options + "}}";
        return leaven.call("Calibration", "PUT", kMonitor, "", data);
    }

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
    ASSERT_EQ(calibrate(R"("type":"calibration","threshold":{"brightness":1000,"white":1000,"black":1000,"blackLevel":1000,"gamut":1000,"grayLow":1000,"grayHigh":1000})").status,
              200);
    uint64_t const generous = tws_call_count("GDMeasureXYZ");
    tws_clear_faults();
    ASSERT_EQ(calibrate(R"("type":"calibration","threshold":{"white":0})").status, 200);
    EXPECT_GT(tws_call_count("GDMeasureXYZ"), generous);  // a white never accepted keeps its step going
}

TEST_F(HookedRun, AStandardModeRunCorrectsOnlyAtItsStart) {
    ASSERT_EQ(calibrate(R"("compensationID":2)").status, 200);
    auto const calls = callSequence();
    EXPECT_EQ(count(calls, "GDSetExCorrectionIndex"), 1u);
    EXPECT_EQ(count(calls, "GDApplyEmissionCorrection"), 1u);
    EXPECT_EQ(count(calls, "MmCtrlSetHLGSystemGammaEnable"), 0u);
}

}  // namespace
