/*
 * Checks reading, writing and clearing of calibration results on a simulated monitor library with
 * switchable features. The fixture starts as a V5 monitor, and single tests withdraw flags to
 * reach the older form, the self-correction record and a monitor with neither. Written values are
 * judged twice: in the stored record, where colours are Y, x, y, and through the getter, which
 * returns X, Y, Z as well. Injected failures cover each checked library step and the release of
 * the object afterwards.
 */
#include "monitor/self_calibration_results.h"

#include <cmath>

#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

// Some entries are there to be ignored or altered: the limited109 luminance of 999 is not stored,
// the gamma index counts on older monitors only, and the black Y of 0.12345 has more than three
// decimals.
char const* const kResult = R"({
    "error": 3, "luminance": 150.25,
    "white": {"X": 95.047, "Y": 100, "Z": 108.883}, "red": {"X": 41.24, "Y": 21.26, "Z": 1.93},
    "green": {"X": 35.76, "Y": 71.52, "Z": 11.92}, "blue": {"X": 18.05, "Y": 7.22, "Z": 95.05},
    "black": {"X": 0.11, "Y": 0.12345, "Z": 0.13},
    "hasMeasuredBlack": true, "limited109Luminance": 999,
    "limited109White": {"X": 90, "Y": 95, "Z": 100}, "limited109Red": {"X": 40, "Y": 20, "Z": 2},
    "limited109Green": {"X": 35, "Y": 70, "Z": 12}, "limited109Blue": {"X": 18, "Y": 7, "Z": 95},
    "gammaIndex": 9})";

class SelfCalibrationResults : public MonitorWorld {
protected:
    std::string const s = kSerial, p = kProduct;  // limited 109 % supported
    // No fifth-generation object outlives a test, whatever it threw.
    void TearDown() override {
        // Counted while the simulated world still exists, before the base class takes it down.
        EXPECT_EQ(liveObjects(), 0u);
        MonitorWorld::TearDown();
    }
    void SetUp() override {
        MonitorWorld::SetUp();
        support(s, p, {"SelfCalibration", "SelfCalibrationV5"});
    }
    // Reads the stored record directly and so bypasses the getter and its conversion, which could
    // otherwise hide an error made in the same way on both sides.
    colour stored(char const* field) {
        return recordAs<colour>(s, p, (std::string("selfCalResultV5.") + field).c_str());
    }
};

TEST_F(SelfCalibrationResults, ColoursAreStoredAsYxyAndReadBackAsXyz) {
    mon::setSelfCalibrationResult(s, p, parse(kResult));
    colour const white = stored("White");
    // The chromaticity is x = X / (X + Y + Z), here 95.047 / 303.93, or about 0.3127. Y passes
    // through unchanged and can be compared exactly.
    EXPECT_NEAR(white.x, 95.047 / (95.047 + 100 + 108.883), 1e-12);
    EXPECT_EQ(white.Y, 100);

    pocketjson::Value const back = mon::getSelfCalibrationResult(s, p);
    EXPECT_EQ(back["error"].toInt(0), 3);
    EXPECT_EQ(back["luminance"].toDouble(0), 150.25);
    for (char const* key : {"white", "red", "green", "blue", "limited109White", "limited109Blue"}) {
        pocketjson::Value const written = parse(kResult)[key];
        // The values went through two conversions, to Y, x, y and back, so they agree only within
        // rounding.
        for (char const* c : {"X", "Y", "Z"})
            EXPECT_NEAR(back[key][c].toDouble(-1), written[c].toDouble(0), 1e-9) << key << c;
        // The five members are X, Y, Z, x and y.
        EXPECT_EQ(back[key].size(), 5u);
    }
    EXPECT_TRUE(back["hasMeasuredBlack"].toBool(false));
    EXPECT_EQ(back["limited109Luminance"].toDouble(0), 95);  // the written 999 has no effect
    EXPECT_FALSE(back.hasKey("gammaIndex"));                  // V5
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalResultV5SetTargetGammaIndex"), 0u);
}

TEST_F(SelfCalibrationResults, BlackIsCutToThousandthsAndReadOnlyWhenMeasured) {
    struct Case {
        char const* black;
        double Y;
        bool read;
    };
    // The second case tells cutting from rounding down, which would give -0.002. Its x and y are
    // positive, since a negative is divided by a negative sum, so the sign of Y alone withholds
    // it. In the third, 0.0004 becomes 0.4 and then 0, so a black given in the JSON is not read
    // back.
    for (Case const& c : std::vector<Case>{{R"({"X": 0.11, "Y": 0.12345, "Z": 0.13})", 0.123, true},
                                           {R"({"X": -0.001, "Y": -0.0019, "Z": -0.002})", -0.001, false},
                                           {R"({"X": 1, "Y": 0.0004, "Z": 1})", 0.0, false}}) {
        pocketjson::Value result = parse(kResult);
        result["black"] = parse(c.black);
        mon::setSelfCalibrationResult(s, p, result);
        colour const black = stored("Black");
        EXPECT_DOUBLE_EQ(black.Y, c.Y) << c.black;
        // x and y from the uncut values.
        pocketjson::Value const b = parse(c.black);
        double const sum = b["X"].toDouble(0) + b["Y"].toDouble(0) + b["Z"].toDouble(0);
        EXPECT_NEAR(black.x, b["X"].toDouble(0) / sum, 1e-12) << c.black;
        EXPECT_EQ(mon::getSelfCalibrationResult(s, p).hasKey("black"), c.read) << c.black;
    }
    // No black at all: an all-zero record is stored.
    pocketjson::Value result = parse(kResult);
    result.erase("black");
    mon::setSelfCalibrationResult(s, p, result);
    colour const black = stored("Black");
    EXPECT_EQ(black.X, 0);
    EXPECT_EQ(black.Y, 0);
    EXPECT_FALSE(mon::getSelfCalibrationResult(s, p).hasKey("black"));
    // A black whose thousandfold leaves the 32-bit range is kept uncut.
    for (double Y : {3e9, 2147484.6485, -2147484.6495}) {
        // The black was erased above, so these assignments build the object anew.
        result["black"]["X"] = 1.0;
        result["black"]["Y"] = Y;
        result["black"]["Z"] = 1.0;
        mon::setSelfCalibrationResult(s, p, result);
        EXPECT_EQ(stored("Black").Y, Y);
    }
    // Just inside the range it is cut as usual.
    result["black"]["Y"] = 2147483.6475;
    // Times 1000 this is 2147483647.5, which is over the largest integer but below 2147483648, so
    // it still cuts to 2147483647.
    mon::setSelfCalibrationResult(s, p, result);
    EXPECT_DOUBLE_EQ(stored("Black").Y, 2147483.647);
}

TEST_F(SelfCalibrationResults, OlderMonitorsCarryTheGammaIndexAndNoLimitedRange) {
    // Withdraws both features at once; self-calibration itself stays, so the same result object is
    // used.
    support(s, p, {"SelfCalibrationV5", "Limited109Setting"}, 0);
    tws_clear_faults();
    mon::setSelfCalibrationResult(s, p, parse(kResult));
    pocketjson::Value const back = mon::getSelfCalibrationResult(s, p);
    EXPECT_EQ(back["gammaIndex"].toInt(0), 9);
    for (char const* key : {"hasMeasuredBlack", "limited109Luminance", "limited109White", "limited109Red",
                            "limited109Green", "limited109Blue"})
        EXPECT_FALSE(back.hasKey(key)) << key;
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalResultV5SetLimited109White"), 0u);
    // The getter does not ask for the limited109 fields at all, rather than dropping them after
    // reading.
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalResultV5GetHasMeasuredBlack"), 0u);
}

TEST_F(SelfCalibrationResults, ClearingLeavesAnEmptyResult) {
    mon::setSelfCalibrationResult(s, p, parse(kResult));
    mon::clearSelfCalibrationResult(s, p);
    pocketjson::Value const back = mon::getSelfCalibrationResult(s, p);
    // 4294967295 is 0xFFFFFFFF and needs more than a signed 32-bit integer.
    EXPECT_EQ(back["error"].toInt64(0), 4294967295);
    EXPECT_EQ(back["luminance"].toDouble(-1), 0.0);
    EXPECT_FALSE(back.hasKey("black"));
    EXPECT_FALSE(back["hasMeasuredBlack"].toBool(true));
    // The other colours stay present with zeros; only black disappears when it is zero. The
    // fallback of -1 rules out a missing key.
    EXPECT_EQ(back["limited109White"]["Y"].toDouble(-1), 0.0);

    support(s, p, {"SelfCalibrationV5"}, 0);
    // Writes the index 9 first, so that the 0 expected below must come from clearing.
    mon::setSelfCalibrationResult(s, p, parse(kResult));
    mon::clearSelfCalibrationResult(s, p);
    pocketjson::Value const older = mon::getSelfCalibrationResult(s, p);
    EXPECT_EQ(older["error"].toInt64(0), 65535);
    EXPECT_EQ(older["gammaIndex"].toInt(-1), 0);
}

TEST_F(SelfCalibrationResults, SelfCorrectionResultRecord) {
    // Self-calibration is asked for first, so it has to be withdrawn before the self-correction
    // record is used.
    support(s, p, {"SelfCalibration"}, 0);
    support(s, p, {"SelfCorrection"});
    // Q is given as text on purpose: it is converted and comes back as the number 1.5.
    mon::setSelfCalibrationResult(s, p, parse(R"({"error": 12, "PQR": {"P": 0.5, "Q": "1.5", "R": -1}})"));
    EXPECT_EQ(text(mon::getSelfCalibrationResult(s, p)), R"({"PQR":{"P":0.5,"Q":1.5,"R":-1},"error":12})");
    // 70000 is more than 16 bits hold, so the fallback 0 is stored, not the remainder 4464.
    mon::setSelfCalibrationResult(s, p, parse(R"({"error": 70000})"));
    EXPECT_EQ(recordAs<MmCtrlSelfCorrectionResult>(s, p, "selfCorrectionResult").error, 0);
    mon::clearSelfCalibrationResult(s, p);
    auto const cleared = recordAs<MmCtrlSelfCorrectionResult>(s, p, "selfCorrectionResult");
    EXPECT_EQ(cleared.error, 0xFFFF);
    EXPECT_EQ(cleared.P, 0);

    // One failure each for storing and reading; the reason text tells which of the two steps
    // raised it.
    tws_inject("MmCtrlSetSelfCorrectionResult", kFailed, 1);
    auto const f = failure([&] { mon::clearSelfCalibrationResult(s, p); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set self correction result.");
    tws_inject("MmCtrlGetSelfCorrectionResult", kFailed, 1);
    auto const g = failure([&] { mon::getSelfCalibrationResult(s, p); });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->reason, "Get self correction result.");
}

TEST_F(SelfCalibrationResults, NeitherFormAndFailures) {
    // The fixture enables self-calibration only, so without it neither form is left.
    support(s, p, {"SelfCalibration"}, 0);
    tws_clear_faults();
    EXPECT_TRUE(mon::getSelfCalibrationResult(s, p).isNull());
    mon::setSelfCalibrationResult(s, p, parse(kResult));
    mon::clearSelfCalibrationResult(s, p);
    // Only the calls that store on the monitor contain "MmCtrlSet"; support queries are allowed
    // and do not match.
    for (auto const& call : callSequence()) EXPECT_EQ(call.find("MmCtrlSet"), std::string::npos) << call;

    support(s, p, {"SelfCalibration"});
    tws_inject("MmCtrlGetCurrentSelfCalResultV5", 0, 1);
    auto const f = failure([&] { mon::getSelfCalibrationResult(s, p); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "Failed.");
    EXPECT_EQ(f->reason, "Get self calibration result.");
    // Writing and clearing share the same create and store steps, so both run through the same two
    // failures.
    for (auto const& work : std::vector<std::function<void()>>{
             [&] { mon::setSelfCalibrationResult(s, p, parse(kResult)); },
             [&] { mon::clearSelfCalibrationResult(s, p); }}) {
        tws_inject("MmCtrlCreateSelfCalResultV5", 0, 1);
        auto const g = failure(work);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->reason, "Create buffer for self calibration result.");
        // Also restarts the call counts, so that the single release expected below belongs to the
        // failed store.
        tws_clear_faults();
        tws_inject("MmCtrlSetCurrentSelfCalResultV5", kUnsupported, 1);
        auto const h = failure(work);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->reason, "Set self calibration result.");
        EXPECT_EQ(tws_call_count("MmCtrlReleaseSelfCalResultV5"), 1u);
    }
}

// Covers a name cut short, one with an extra letter and one in lower case. The empty serial shows
// that the serial has no say.
TEST(SelfCalibrationResultModels, WholeNamesOnly) {
    EXPECT_TRUE(mon::hasStandardModeSelfResult("1", "TW2420S"));
    EXPECT_TRUE(mon::hasStandardModeSelfResult("", "TW2730S"));
    EXPECT_FALSE(mon::hasStandardModeSelfResult("1", "TW2420"));
    EXPECT_FALSE(mon::hasStandardModeSelfResult("1", "TW2420SX"));
    EXPECT_FALSE(mon::hasStandardModeSelfResult("1", "tw2420s"));
}

}  // namespace
