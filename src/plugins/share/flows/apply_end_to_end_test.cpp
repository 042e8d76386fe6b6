// An apply as the Apply handler runs this room's steps (clear the cache,
// standard-mode result, self-calibration settings, mode apply), then the
// same apply again with the first answer as what the application stored:
// every target continues and no result is deleted.
#include "flows/apply_modes.h"
#include "flows/flows_test.h"
#include "flows/self_calibration_cache.h"
#include "flows/self_calibration_settings.h"
#include "flows/standard_mode_apply.h"
#include "monitor/advanced_settings.h"
#include "monitor/colour_modes.h"
#include "monitor/self_calibration_test.h"
#include "monitor/target_setting.h"

namespace {

using namespace flows_test;
using pocketjson::Value;

// Fixture whose helpers form a chain: applyingData builds a four-mode document (Standard,
// SyncSignal, two Calibration), applyAll returns the answer to it, storedFrom cuts that answer
// down to a checking document, and expectKept judges the answer of the second apply made against
// it.
class ApplyEndToEnd : public FlowsWorld {
protected:
    void SetUp() override {
        FlowsWorld::SetUp();
        // The entry is empty, so a key such as supports3DLUTEmulation falls back to false in
        // applyModes for this product.
        writeCapabilities(R"({"TW3240H": {}})");
    }

    static Value calibrationMode(double candela) {
        Value mode = parse(R"({"enable": true, "target": {"modeName": "Cal", "protection": false,
            "targetSetting": {"modeType": "Calibration", "brightness": {"type": "Candela", "value": 0},
            "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Temperature", "value": 6500},
            "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native", "clipping": false},
            "calibrationPolicy": "FixedGamma", "optimizeForLimited109": false}}})");
        // The 0 in the literal only holds the place; calibrationMode(120) ends up asking for a
        // "Candela" brightness of 120.
        mode["target"]["targetSetting"]["brightness"]["value"] = candela;
        return mode;
    }

    // Modes 0 and 1 ask for what the monitor already holds, read back from it, so the monitor must
    // be set up before this is called. The call also switches the current mode, first to 0 and
    // then to 1.
    static Value applyingData(std::string const& s, std::string const& p) {
        Value data(pocketjson::Type::Object);
        noError([&] {
            // getTargetSetting takes no mode index, so the mode to read has to be made current
            // first.
            tw7::monitor::setCurrentMode(s, p, 0);
            Value standard = parse(R"({"name": "Std", "target": {"modeName": "Std"}})");
            standard["target"]["targetSetting"] = tw7::monitor::getTargetSetting(s, p);
            standard["target"]["targetSetting"]["modeType"] = "Standard";
            tw7::monitor::setCurrentMode(s, p, 1);
            Value sync = parse(R"({"target": {"modeName": "Sync"}})");
            sync["target"]["targetSetting"] = tw7::monitor::getSyncSignalTargetSetting(s, p)["targetSetting"];
            sync["target"]["targetSetting"]["modeType"] = "SyncSignal";
            data["modes"].push_back(standard);
            data["modes"].push_back(sync);
            // The world keeps one self-calibration target record for all slots:
            // both calibration modes ask for the same target, so it holds both exactly.
            data["modes"].push_back(calibrationMode(120));
            data["modes"].push_back(calibrationMode(120));
            // Only the last mode carries a calibration result, so the two calibration modes cover
            // an apply with and without one. writeMode writes a result only if it has
            // monitorParameter.
            data["modes"][3]["calibrationResult"]["monitorParameter"] = tw7::monitor::getMonitorParameter(s, p, 3);
            data["modes"][3]["calibrationResult"]["basicData"]["executedDate"] = "2024-01-01 10:00:00";
        });
        return data;
    }

    static Value applyAll(std::string const& s, std::string const& p, Value const& applying, Value const& checking) {
        Value answer;
        noError([&] {
            tw7::clearSelfCalibrationCache(s, p);
            // Documents from applyingData lack this key, so the step is skipped for them.
            if (applying.hasKey("standardModeCalibrationResult"))
                tw7::applyStandardModeResult(s, p, applying["standardModeCalibrationResult"]);
            tw7::applySelfCalibrationSettings(s, p, settingsFromApplyingData(applying, "modes"));
            answer = tw7::applyModes(s, p, applying, checking);
        });
        return answer;
    }

    // What the application stores from an answer: each mode's target and results.
    static Value storedFrom(Value const& answer) {
        Value checking(pocketjson::Type::Object);
        Value const& modes = answer["modes"];
        for (size_t i = 0; i < modes.size(); ++i) {
            Value const& r = modes[static_cast<unsigned long>(i)];
            Value mode(pocketjson::Type::Object);
            // Members that are null are left out, so a missing target stays a missing key in the
            // checking document; the status is not stored at all.
            for (char const* key : {"target", "calibrationResult", "standardModeCalibrationResult", "emulation"})
                if (r[key].isObject()) mode[key] = r[key];
            // A mode is pushed even when it is empty, because applyModes pairs the two documents
            // by index.
            checking["modes"].push_back(mode);
        }
        return checking;
    }

    static void expectKept(Value const& second, char const* monitor) {
        Value const& modes = second["modes"];
        // Without four modes the loop could pass having checked too little, so a wrong count ends
        // the helper here.
        ASSERT_EQ(modes.size(), 4u) << monitor;
        for (size_t i = 0; i < modes.size(); ++i) {
            Value const& status = modes[static_cast<unsigned long>(i)]["status"];
            // The match is exact: "continueOnlyTargetSetting" fails as well.
            EXPECT_EQ(status["target"].toString(""), "continue") << monitor << " mode " << i;
            std::string const result = status["calibrationResult"].toString("");
            EXPECT_NE(result, "delete") << monitor << " mode " << i;
            EXPECT_NE(result, "deleteAndNew") << monitor << " mode " << i;
        }
    }
};

TEST_F(ApplyEndToEnd, SelfCalibrationMonitor) {
    fifthGeneration();
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    support(s, p, {"SystemChromaticity"});
    setSetting(s, p, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
    // Built after the settings above, because applyingData reads the monitor.
    Value const applying = applyingData(s, p);
    Value const first = applyAll(s, p, applying, parse("{}"));
    ASSERT_EQ(first["modes"].size(), 4u);
    for (int i : {2, 3})
        EXPECT_EQ(first["modes"][i]["target"]["targetSetting"]["brightness"]["value"],
                  applying["modes"][i]["target"]["targetSetting"]["brightness"]["value"]);
    Value const second = applyAll(s, p, applying, storedFrom(first));
    expectKept(second, "self-calibration");
}

TEST_F(ApplyEndToEnd, PlainMonitor) {
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    Value const applying = applyingData(s, p);
    Value const first = applyAll(s, p, applying, parse("{}"));
    ASSERT_EQ(first["modes"].size(), 4u);
    // With nothing stored, settlePlainResponse answers "fixed" for a Standard target, and "new"
    // for a Calibration target and for an applied result.
    EXPECT_EQ(first["modes"][0]["status"]["target"].toString(""), "fixed");
    EXPECT_EQ(first["modes"][2]["status"]["target"].toString(""), "new");
    EXPECT_EQ(first["modes"][3]["status"]["calibrationResult"].toString(""), "new");
    Value const second = applyAll(s, p, applying, storedFrom(first));
    expectKept(second, "plain");
    // The plain rules copy the result from the applying document both times. With an unchanged
    // target the second status is "new" again, not "deleteAndNew".
    EXPECT_EQ(second["modes"][3]["calibrationResult"], first["modes"][3]["calibrationResult"]);
}

}  // namespace
