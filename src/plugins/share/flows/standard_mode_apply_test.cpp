/*
 * Applies standard-mode results to a simulated monitor and checks three things: the settings it
 * then holds, the library calls that were made and the error that was raised. The fixture stores
 * chromaticities, and each test switches on the features it needs, so a step that runs without its
 * feature shows up as an unexpected call. Clearing the faults also empties the call record, which
 * is why it comes before checks that no call was made.
 */
#include "flows/standard_mode_apply.h"

#include "flows/flows_test.h"
#include "libmmc_selfqc.h"

namespace {

using namespace flows_test;

// Measured red, green, blue and white (x, y of each easy to check) and the
// white's P, Q, R.
std::string measurements(double redX = 6, double whiteQ = 0.4) {
    // The defaults give red 0.6, 0.3, green 0.3, 0.6, blue 0.15, 0.05 and white 95/300, 100/300. A
    // redX of -1 makes the sum 3 and x = -1/3, which is invalid; a whiteQ of 0 makes the PQR
    // unusable while the chromaticity stays valid.
    return R"([{"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"X": )" + std::to_string(redX) + R"(, "Y": 3, "Z": 1}},
              {"RGB": {"R": 0, "G": 1, "B": 0}, "XYZ": {"X": 3, "Y": 6, "Z": 1}},
              {"RGB": {"R": 0, "G": 0, "B": 1}, "XYZ": {"X": 1.5, "Y": 0.5, "Z": 8}},
              {"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"X": 95, "Y": 100, "Z": 105},
               "PQR": {"P": 0.3, "Q": )" + std::to_string(whiteQ) + R"(, "R": 0.5}}])";
}

class StandardModeApply : public FlowsWorld {
protected:
    std::string const s = kV5Serial, p = kV5Product;
    void SetUp() override {
        FlowsWorld::SetUp();
        // One set is eight numbers, x and y of red, green, blue and white. The list below holds
        // sixteen, that is two sets, which differ so that a mix-up is noticed.
        setSetting(s, p, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
        setSetting(s, p, "systemChromaticityAll", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329,  //
                                                   0.65, 0.33, 0.3, 0.61, 0.15, 0.05, 0.313, 0.33});
        // Drops the calls made while setting up, so that a test sees only its own.
        tws_clear_faults();
    }
    void apply(std::string const& result) { tw7::applyStandardModeResult(s, p, parse(result)); }
    void chromaUp() {
        // This capability sends the write down the path that handles the whole list of sets
        // instead of a single record.
        writeCapabilities(R"({")" + p + R"(": {"chromaUpLuminance": [100, 200]}})");
    }
    std::vector<double> system() { return getSetting(s, p, "systemChromaticity"); }
    std::vector<double> all() { return getSetting(s, p, "systemChromaticityAll"); }
};

TEST_F(StandardModeApply, WritesOnlyWhatTheMonitorSupports) {
    // No feature is switched on yet, so a complete and valid result must cause none of these
    // calls.
    apply(R"({"measurementData": )" + measurements() + R"(, "maxWhite": 250})");
    EXPECT_TRUE(callsOf({"MmCtrlSetSystemChromaticity", "MmCtrlSetSystemChromaticityAll",
                         "MmCtrlGetSelfCorrectionTarget", "MmCtrlSetMaxCandela"})
                    .empty());

    support(s, p, {"SystemChromaticity", "MaxCandela"});
    // The maximum white is given as text this time and must still be stored as the number 250.
    apply(R"({"measurementData": )" + measurements() + R"(, "maxWhite": "250"})");
    std::vector<double> const expected{0.6, 0.3, 0.3, 0.6, 0.15, 0.05, 95.0 / 300, 100.0 / 300};
    // The size is asserted first because the loop reads eight elements.
    ASSERT_EQ(system().size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(system()[i], expected[i], 1e-12) << i;
    EXPECT_EQ(getSetting(s, p, "storedMaxCandela", TWS_MODE_MONITOR), std::vector<double>{250.0});
}

TEST_F(StandardModeApply, TheWhitesPQRBecomesTheSelfCorrectionTarget) {
    // SystemChromaticity is left off, which shows that the self-correction target is written
    // independently of it.
    support(s, p, {"SelfCorrection", "StandardModeSelfCorrectionTargetFactory"});
    MmCtrlSelfCorrectionTarget before{};
    // Values other than 0 are needed here: a write that started from an empty record instead of
    // the stored one would lose them.
    before.enable = 1;
    before.id = 7;
    putRecord(s, p, "selfCorrectionTarget", &before, sizeof before);
    tws_clear_faults();

    apply(R"({"measurementData": )" + measurements() + "}");
    auto const t = recordAs<MmCtrlSelfCorrectionTarget>(s, p, "selfCorrectionTarget");
    EXPECT_EQ(t.enable, 1);  // the first field is kept
    EXPECT_EQ(t.id, 7);
    EXPECT_DOUBLE_EQ(t.P, 0.3);
    EXPECT_DOUBLE_EQ(t.Q, 0.4);
    EXPECT_DOUBLE_EQ(t.R, 0.5);
    // The order counts: the slot is selected before the target is read, and the read comes before
    // the write.
    EXPECT_EQ(callsOf({"MmCtrlSetSelfTargetIndex", "MmCtrlGetSelfCorrectionTarget", "MmCtrlSetSelfCorrectionTarget"}),
              (std::vector<std::string>{"MmCtrlSetSelfTargetIndex", "MmCtrlGetSelfCorrectionTarget",
                                        "MmCtrlSetSelfCorrectionTarget"}));

    // A zero Q, or no white at all: the target is neither read nor written.
    for (std::string const data : {measurements(6, 0), std::string(R"([{"RGB": {"R": 1, "G": 0, "B": 0}}])")}) {
        // The successful apply above made these same calls, so the record has to be emptied before
        // each round.
        tws_clear_faults();
        apply(R"({"measurementData": )" + data + "}");
        EXPECT_TRUE(callsOf({"MmCtrlGetSelfCorrectionTarget", "MmCtrlSetSelfCorrectionTarget"}).empty()) << data;
    }

    // Only the write is made to fail; the reason "Set PQR" tells it apart from a failed read,
    // which would say "Get PQR".
    tws_inject("MmCtrlSetSelfCorrectionTarget", kFailed, 1);
    auto const f = failure([&] { apply(R"({"measurementData": )" + measurements() + "}"); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set PQR");
}

TEST_F(StandardModeApply, ValidityErrorsLeaveTheirStepUnwritten) {
    support(s, p, {"SystemChromaticity", "MaxCandela"});
    std::vector<double> const before = system();
    // The maximum white is valid here, so its absence afterwards shows that the chromaticity error
    // ended the whole apply.
    auto f = failure([&] { apply(R"({"measurementData": )" + measurements(-1) + R"(, "maxWhite": 250})"); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 400);
    EXPECT_EQ(f->message, "Chromaticity is invalid.");
    EXPECT_EQ(system(), before);
    EXPECT_TRUE(getSetting(s, p, "storedMaxCandela", TWS_MODE_MONITOR).empty());  // the apply stopped

    // No measurements, a maximum white of 0: only the candela step runs.
    f = failure([&] { apply(R"({"maxWhite": 0})"); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "maxCandela is invalid.");
    EXPECT_TRUE(callsOf({"MmCtrlSetSystemChromaticity", "MmCtrlSetMaxCandela"}).empty());

    apply("[1, 2]");  // not an object: nothing
    apply("null");
}

TEST_F(StandardModeApply, MonitorsWithAChromaticityPerLuminanceRange) {
    support(s, p, {"SystemChromaticity"});
    chromaUp();
    // Without secondary measurements the first set is replaced, the others kept.
    apply(R"({"measurementData": )" + measurements() + "}");
    std::vector<double> sets = all();
    ASSERT_EQ(sets.size(), 16u);
    EXPECT_NEAR(sets[0], 0.6, 1e-12);
    // The second set, elements 8 to 15, must come back exactly as the fixture stored it.
    EXPECT_EQ(std::vector<double>(sets.begin() + 8, sets.end()),
              (std::vector<double>{0.65, 0.33, 0.3, 0.61, 0.15, 0.05, 0.313, 0.33}));
    EXPECT_TRUE(callsOf({"MmCtrlSetSystemChromaticity"}).empty());

    // With them exactly two sets.
    setSetting(s, p, "systemChromaticityAll", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
    // The list starts with one set and must end with two, which shows that it is replaced and not
    // merged.
    apply(R"({"measurementData": )" + measurements() + R"(, "measurementDataSecondary": )" + measurements(7) + "}");
    sets = all();
    ASSERT_EQ(sets.size(), 16u);
    // The secondary red has X 7, Y 3 and Z 1, so its x is 7/11.
    EXPECT_NEAR(sets[8], 7.0 / 11, 1e-12);

    // A monitor that reports no set has none to replace: refused before any write.
    setSetting(s, p, "systemChromaticityAll", {});
    tws_clear_faults();
    auto const f = failure([&] { apply(R"({"measurementData": )" + measurements() + "}"); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 500);
    EXPECT_EQ(f->name, "InternalError");
    EXPECT_EQ(f->message, "System chromaticity count is invalid.");
    EXPECT_TRUE(callsOf({"MmCtrlSetSystemChromaticityAll"}).empty());

    // A secondary set that is invalid: neither set is written.
    setSetting(s, p, "systemChromaticityAll", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
    tws_clear_faults();
    EXPECT_TRUE(failure([&] {
        // Here only the secondary is bad: X -2, Y 3 and Z 1 add up to 2, so x is -1. The valid
        // first set must not be written either.
        apply(R"({"measurementData": )" + measurements() + R"(, "measurementDataSecondary": )" + measurements(-2) + "}");
    }));
    // Eight numbers are still the single set stored above; a write would have left sixteen.
    EXPECT_EQ(all().size(), 8u);
}

}  // namespace
