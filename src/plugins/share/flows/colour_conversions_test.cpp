/*
 * Runs the colour conversions against a simulated monitor and correction library whose correctors
 * scale X, Y and Z by known factors. The expected values are therefore worked out from those
 * factors, and call counts show which corrector was asked for. Settings and supported features are
 * put in place before the conversion that reads them, since the conversions query the monitor on
 * each call. The later tests cover luminance bounds, white point types and the match of stored
 * primaries.
 */
#include "flows/colour_conversions.h"

#include "flows/flows_test.h"
#include "flows/result_basic_data.h"
#include "monitor/monitor_queries.h"

namespace {

using namespace flows_test;
namespace mon = tw7::monitor;

class ColourConversions : public FlowsWorld {
protected:
    std::string const s = kV5Serial, p = kV5Product;
    // The given x and y do not fit X, Y, Z (40 / 150 is not 0.1), so a corrected result that
    // merely passed them on would be noticed.
    pocketjson::Value const colour = parse(R"({"X": 40, "Y": 50, "Z": 60, "x": 0.1, "y": 0.2})");

    tw7::ColorRecord yxy(double Y, double x, double y) {
        tw7::ColorRecord c{};
        c.Y = Y;
        c.x = x;
        c.y = y;
        return c;
    }
};

TEST_F(ColourConversions, ExecutorKindsPickTheirCorrector) {
    struct Case {
        int32_t kind;
        bool from2Deg;
        double X, Y, Z;  // scale the stand-in states for that corrector
        char const* corrector;
    };
    // Each kind has two directions with inverse factors: 1.02 one way and 1 / 1.02 the other.
    Case const cases[] = {
        {tw7::MultiMonitorMatching, true, 1.02, 1, 0.96, "GDGet10DegCorrectorFor2DegCorrectedMeasurement"},
        {tw7::MultiMonitorMatching, false, 1 / 1.02, 1, 1 / 0.96, "GDGet2DegCorrectorFor10DegCorrectedMeasurement"},
        {tw7::NoCorrection, true, 0.99, 0.98, 1.03, "GDGetPlainCorrectorFor2DegCorrectedMeasurement"},
        {tw7::NoCorrection, false, 1 / 0.99, 1 / 0.98, 1 / 1.03, "GDGetEmissionCorrector"},
    };
    for (Case const& c : cases) {
        // Also starts the call counts afresh; without it the counts of 1 below would fail from the
        // second case on.
        tws_clear_faults();
        pocketjson::Value const out = mon::correctColorJson(s, p, c.kind, 20, colour, c.from2Deg);
        EXPECT_NEAR(out["X"].toDouble(0), 40 * c.X, 1e-9) << c.corrector;
        EXPECT_NEAR(out["Y"].toDouble(0), 50 * c.Y, 1e-9) << c.corrector;
        EXPECT_NEAR(out["Z"].toDouble(0), 60 * c.Z, 1e-9) << c.corrector;
        double const sum = out["X"].toDouble(0) + out["Y"].toDouble(0) + out["Z"].toDouble(0);
        // The chromaticity must follow the corrected XYZ. In the first case that is 40.8, 50 and
        // 57.6, so x is 40.8 / 148.4, about 0.275, not the given 0.1.
        EXPECT_NEAR(out["x"].toDouble(0), out["X"].toDouble(0) / sum, 1e-12);
        EXPECT_EQ(calls(c.corrector), 1);
        EXPECT_EQ(calls("MmCtrlGetPanelRevision"), 1);
    }
    // Kind 0 and sensors without a corrector leave the colour as it is.
    tws_clear_faults();
    EXPECT_EQ(mon::correctColorJson(s, p, tw7::ColorManagement, 20, colour, true), colour);
    // The kind is checked before the monitor is asked for anything.
    EXPECT_EQ(calls("MmCtrlGetPanelRevision"), 0);
    EXPECT_EQ(mon::correctColorJson(s, p, tw7::MultiMonitorMatching, 0, colour, true), colour);
    EXPECT_EQ(mon::correctColorJson(s, p, tw7::NoCorrection, 301, colour, false), colour);

    tws_inject("GDCorrectMeasuredValue", kUnsupported, 1);
    auto const f = failure([&] { mon::correctColorJson(s, p, tw7::NoCorrection, 20, colour, true); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "MonitorMmError");
    // The code is expected as the positive 2147483655, not as a negative 32-bit number.
    EXPECT_EQ(f->code, int64_t(0x80000007u));
    EXPECT_FALSE(f->hasReason);
}

// Bounds act on the corrected luminance. With NoCorrection a target Y of 3.5 is first divided by
// 0.98, giving about 3.571, and is then brought back to the upper bound of 3.5.
TEST_F(ColourConversions, TargetLuminanceBoundsHoldOnBothSides) {
    struct Case {
        double Y, lower, upper, out;
    };
    // Above, below, exactly on each bound, and unbounded with both at 0.
    Case const cases[] = {
        {4, 0.2, 3.5, 3.5}, {0.1, 0.2, 3.5, 0.2}, {3.5, 0.2, 3.5, 3.5}, {0.2, 0.2, 3.5, 0.2}, {100, 0, 0, 100},
    };
    for (Case const& c : cases) {
        // ColorManagement has no corrector, so only the bounds can change Y here.
        pocketjson::Value const out =
            mon::targetColorToJson(s, p, tw7::ColorManagement, 20, yxy(c.Y, 0.3127, 0.329), c.lower, c.upper);
        EXPECT_NEAR(out["Y"].toDouble(0), c.out, 1e-12) << c.Y;
        // Moving Y to a bound must leave the chromaticity alone.
        EXPECT_NEAR(out["x"].toDouble(0), 0.3127, 1e-9) << c.Y;
    }
    // The bounds apply after the correction: corrected toward plain sensor values, 3.5 is above the bound.
    EXPECT_NEAR(mon::targetColorToJson(s, p, tw7::NoCorrection, 20, yxy(3.5, 0.3127, 0.329), 0.2, 3.5)["Y"].toDouble(0),
                3.5, 1e-12);
    // Only Y = x = y = 0 is short-cut, bounds or not.
    pocketjson::Value const zero = mon::targetColorToJson(s, p, tw7::NoCorrection, 20, yxy(0, 0, 0), 0.2, 3.5);
    EXPECT_EQ(text(zero), R"({"X":0.0,"Y":0.0,"Z":0.0,"x":0.0,"y":0.0})");
    // Zero luminance with a real chromaticity is not the short cut: x survives.
    EXPECT_NEAR(mon::targetColorToJson(s, p, tw7::ColorManagement, 20, yxy(0, 0.3127, 0.329), 0, 0)["x"].toDouble(0),
                0.3127, 1e-12);
    // Both kinds only complete the colour, so their texts are identical; the next check shows that
    // NoCorrection does change it.
    EXPECT_EQ(text(mon::xyYToJsonPlain(s, p, tw7::MultiMonitorMatching, 20, yxy(50, 0.1, 0.2))),
              text(mon::xyYToJsonPlain(s, p, tw7::ColorManagement, 20, yxy(50, 0.1, 0.2))));
    EXPECT_NE(text(mon::xyYToJsonEmission(s, p, tw7::NoCorrection, 20, yxy(50, 0.1, 0.2))),
              text(mon::xyYToJsonEmission(s, p, tw7::ColorManagement, 20, yxy(50, 0.1, 0.2))));
}

TEST_F(ColourConversions, WhitePointsResolveByType) {
    // The last pair, 0.31 and 0.33, is the white point that the "Native" case below expects.
    setSetting(s, p, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.31, 0.33});
    tw7::ColorRecord c = mon::whitePointToColor(s, p, parse(R"({"type": "Temperature", "value": 6500})"));
    EXPECT_NEAR(c.x, 0.3135, 0.002);
    // The temperature is input only and must not leak into the returned record.
    EXPECT_EQ(c.T, 0u);
    c = mon::whitePointToColor(s, p, parse(R"({"type": "Coordinate", "value": {"x": 0.3, "y": 0.3}})"));
    EXPECT_EQ(c.x + c.y, 0);  // no "XYZ" level
    // A coordinate given as a string is read as a number.
    c = mon::whitePointToColor(s, p, parse(R"({"type": "Coordinate", "value": {"XYZ": {"x": 0.3, "y": "0.32"}}})"));
    EXPECT_EQ(c.y, 0.32);
    // A type without a branch of its own falls back to the monitor's white.
    c = mon::whitePointToColor(s, p, parse(R"({"type": "Native"})"));
    EXPECT_EQ(c.x, 0.31);
    EXPECT_EQ(c.y, 0.33);
}

TEST_F(ColourConversions, StoredPrimariesAgainstTheMonitor) {
    setSetting(s, p, "systemChromaticity", {0.6, 0.3, 0.3, 0.6, 0.15, 0.05, 0.3, 0.35});
    // Builds a stored result with a variable white x. Red x is 0.00004 off the monitor's 0.6,
    // which stays within the tolerance of 0.0001 in every call.
    auto result = [](double whiteX, char const* extra) {
        char buffer[1024];
        std::snprintf(buffer, sizeof buffer, R"({"measurementData": [
            {"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"x": 0.60004, "y": 0.3}},
            {"RGB": {"R": 0, "G": 1, "B": 0}, "XYZ": {"x": 0.3, "y": 0.6}},
            {"RGB": {"R": 0, "G": 0, "B": 1}, "XYZ": {"x": 0.15, "y": 0.05}},
            {"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"x": %.6f, "y": 0.35}}]%s})", whiteX, extra);
        return monitor_test::parse(buffer);
    };
    // White x is 0.00005 off here and 0.0002 off in the next line, one on each side of the
    // tolerance.
    EXPECT_TRUE(mon::isResultMatchingMonitor(s, p, result(0.30005, "")));
    EXPECT_FALSE(mon::isResultMatchingMonitor(s, p, result(0.3002, "")));
    // With a settable maximum luminance a stored one must agree.
    support(s, p, {"MaxCandela"});
    // The added 0.2 must not matter, because the luminances are compared as whole numbers.
    std::string const maximum = std::to_string(mon::getMaxCandela(s, p).toDouble(0) + 0.2);
    // Even with the feature supported, a result that stores no maximum still matches.
    EXPECT_TRUE(mon::isResultMatchingMonitor(s, p, result(0.3, "")));
    EXPECT_FALSE(mon::isResultMatchingMonitor(s, p, result(0.3, R"(, "maxWhite": 2)")));
    EXPECT_TRUE(mon::isResultMatchingMonitor(s, p, result(0.3, (R"(, "maxWhite": )" + maximum).c_str())));
}

}  // namespace
