// What the apply-flow tests share: the access layer's world of monitor
// variants, switched into the three self-calibration generations, and the
// plug-in's per-monitor state emptied between tests.
#pragma once

#include <string>
#include <vector>

#include "flows/self_calibration_cache.h"
#include "monitor/capability_test.h"
#include "monitor/self_calibration_test.h"

namespace flows_test {

using namespace monitor_test;

// Fifth-generation self-calibration on the monitor with colour modes
// (modes: 0 Standard, 1 SyncSignal, 2 and 3 Calibration).
inline std::string const kV5Serial = kSerial, kV5Product = kProduct;
// The same monitor with self-correction only.
inline std::string const kCorrectionSerial = "83240002", kCorrectionProduct = "TW3240R";
// The Claritone monitor with self-calibration of the older interface
// (Claritone values 5, 10, 28, 29, 30).
inline std::string const kOldSerial = kClaritoneSerial, kOldProduct = kClaritoneProduct;

// Runs work; a bridge error it throws fails the test with its texts.
inline void noError(std::function<void()> const& work) {
    if (auto f = failure(work)) ADD_FAILURE() << f->name << ": " << f->message << " (" << f->reason << ")";
}

// The self-calibration settings document the Apply handler builds from the
// applied data: one element per mode of `modesKey` (the mode for Calibration
// modes, else null) and the standard-mode result under its lower-case key.
inline pocketjson::Value settingsFromApplyingData(pocketjson::Value const& applying, char const* modesKey) {
    pocketjson::Value doc(pocketjson::Type::Object);
    doc["settings"] = pocketjson::Value(pocketjson::Type::Array);
    pocketjson::Value const& modes = applying[modesKey];
    for (size_t i = 0; i < modes.size(); ++i) {
        pocketjson::Value const& mode = modes[static_cast<unsigned long>(i)];
        bool const calibration = mode["target"]["targetSetting"]["modeType"].toString("") == "Calibration";
        doc["settings"].push_back(calibration ? mode : pocketjson::Value());
    }
    if (!applying["standardModeCalibrationResult"].isNull())
        doc["standardModeCalibrationresult"] = applying["standardModeCalibrationResult"];
    return doc;
}

class FlowsWorld : public MonitorWorld {
protected:
    // No product has capability entries unless a test writes them.
    twtest::TempDir plugins_;
    void writeCapabilities(std::string const& document) { writeCapability(plugins_.path(), document); }

    void SetUp() override {
        MonitorWorld::SetUp();
        writeCapabilities("{}");
        tw7::clearSelfCalibrationCache(kV5Serial, kV5Product);
        tw7::clearSelfCalibrationCache(kCorrectionSerial, kCorrectionProduct);
        tw7::clearSelfCalibrationCache(kOldSerial, kOldProduct);
    }

    void TearDown() override {
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path(""));
        MonitorWorld::TearDown();
    }

    static void fifthGeneration() {
        std::string const& s = kV5Serial;
        std::string const& p = kV5Product;
        support(s, p, {"SelfCalibration", "SelfCalibrationV5", "SelfCalibrationScheduleV2", "SelfNextSchedule"});
        setSetting(s, p, "selfTargetPairing", {0, 1, 2, 3});
        setSetting(s, p, "selfTargetIndex", {0});
        setSetting(s, p, "selfTargetEnable", {0});
        setSetting(s, p, "calibrationExecutionTime", {0});
        setSetting(s, p, "usageTime", {1234, 5});
        setSetting(s, p, "selfCalLUTSize", {256});
        tws_clear_faults();
    }

    static void selfCorrectionOnly() {
        addVariant(kCorrectionProduct, kCorrectionSerial);
        std::string const& s = kCorrectionSerial;
        std::string const& p = kCorrectionProduct;
        support(s, p, {"SelfCorrection", "StandardModeSelfCorrectionTargetFactory", "SelfCalibrationSchedule"});
        setSetting(s, p, "selfTargetPairing", {0, 1, 2, 3});
        setSetting(s, p, "selfTargetIndex", {0});
        setSetting(s, p, "selfQCEnable", {0, 0, 0, 0});
        setSetting(s, p, "calibrationExecutionTime", {0});
        setSetting(s, p, "usageTime", {77, 1});
        tws_clear_faults();
    }

    static void olderSelfCalibration() {
        std::string const& s = kOldSerial;
        std::string const& p = kOldProduct;
        support(s, p, {"SelfCalibration", "SelfCalibrationScheduleV2", "SelfCalibrationSchedule"});
        setSetting(s, p, "selfIndex", {28, 0});
        setSetting(s, p, "selfIndexCount", {3});
        setSetting(s, p, "calibrationExecutionTime", {0});
        setSetting(s, p, "usageTime", {500, 0});
        tws_clear_faults();
    }

    // How often libmmc was asked `function` since the call book was cleared.
    static int calls(char const* function) {
        int n = 0;
        for (auto const& c : callSequence())
            if (c == function) ++n;
        return n;
    }
};

}  // namespace flows_test
