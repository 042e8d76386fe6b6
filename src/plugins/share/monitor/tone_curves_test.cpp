/*
 * Checks the resampling, the curves built from gamma codes and gamma JSON, and the lookups of
 * equivalent standards. The fixture writes a small standards document into a temporary folder and
 * points StandardValues at it, so the expected numbers come from that document. Because this
 * folder setting is shared state, each test sets it before use and resets it afterwards.
 */
#include "monitor/tone_curves.h"

#include <cmath>

#include "monitor/monitor_queries.h"
#include "monitor/standard_equivalents.h"
#include "monitor/standard_values.h"
#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }
pocketjson::Value json(char const* t) { return pocketjson::parse(t, pocketjson::ParseOption()); }

std::vector<double> resampled(std::vector<double> const& src, size_t m) {
    // The -1 marks entries that interpolateLut leaves alone, which a zero fill would hide.
    std::vector<double> dst(m, -1.0);
    tw7::interpolateLut(src.data(), src.size(), dst.data(), dst.size());
    return dst;
}

TEST(ToneCurves, Resampling) {
    EXPECT_EQ(resampled({0, 1, 2, 3}, 2), (std::vector<double>{0, 3}));
    // Two source values land on positions 0 and 3, so the step between them is 1/3.
    std::vector<double> const stretched = resampled({0, 1}, 4);
    ASSERT_EQ(stretched.size(), 4u);
    EXPECT_DOUBLE_EQ(stretched[1], 1.0 / 3);
    EXPECT_DOUBLE_EQ(stretched[2], 2.0 / 3);
    EXPECT_EQ(stretched[3], 1.0);
    EXPECT_EQ(resampled({0, 10, 20}, 4), (std::vector<double>{0, 5, 10, 20}));
    EXPECT_EQ(resampled({4, 5}, 2), (std::vector<double>{4, 5}));
    EXPECT_EQ(resampled({7}, 3), (std::vector<double>{-1, -1, 7}));  // one source value: the last entry only
    EXPECT_EQ(resampled({}, 3), (std::vector<double>{-1, -1, -1}));  // nothing to read
    EXPECT_EQ(resampled({1, 2, 3}, 1), (std::vector<double>{1}));
}

// Runs on top of MonitorWorld with a standards document of four names: two stored curves and two
// exponents. The base is set up first and torn down last, so the folder override lives inside its
// lifetime.
class ToneCurveDocuments : public MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        // The stored curves are far shorter than a real LUT, so a test can tell a curve passed on
        // unchanged from one fitted to the requested size.
        twtest::write_file(folder_.path() + "/html/data/ColorStandardValue.json", R"({
            "sRGB": {"gamma": {"type": "LUT", "value": [0, 0.2, 1], "value10bit": [0, 1]}},
            "BT.709": {"gamma": {"type": "Gamma", "value": 2.4}},
            "Paper": {"gamma": {"type": "Gamma", "value": 1.8}},
            "PQ": {"gamma": {"type": "LUT", "value": [9]}}})");
        twtest::write_file(folder_.path() + "/html/data/StandardValueTargetSetting.json", "{}");
        tw7::StandardValues::setFolderForTesting(tw7::Path(folder_.path()));
    }
    void TearDown() override {
        // An empty path takes the override back before the temporary folder goes away with the
        // fixture.
        tw7::StandardValues::setFolderForTesting(tw7::Path());
        MonitorWorld::TearDown();
    }
    twtest::TempDir folder_;
};

TEST_F(ToneCurveDocuments, FromGammaCodes) {
    // Code 9 stands for the exponent (9 + 13) * 0.1 = 2.2, which the check of entry 128 relies on.
    pocketjson::Value const power = mon::createToneCurve(9, 0, 0, 256);
    ASSERT_EQ(power["red"].size(), 256u);
    EXPECT_EQ(power["green"][0].toDouble(-1), 0.0);
    EXPECT_EQ(power["blue"][255].toDouble(-1), 1.0);
    EXPECT_DOUBLE_EQ(power["red"][128].toDouble(-1), std::pow(128.0 / 255, 2.2));
    EXPECT_EQ(text(power["red"]), text(power["blue"]));
    EXPECT_TRUE(mon::createToneCurve(9, 0, 0, 0).isNull());
    // 266 lies in the gap between the standard ranges 256..264 and 268..273, and 254 lies between
    // 240 and 256; 240 itself needs both luminances above zero.
    EXPECT_TRUE(mon::createToneCurve(266, 0, 0, 256).isNull());
    EXPECT_TRUE(mon::createToneCurve(254, 0, 0, 256).isNull());
    EXPECT_TRUE(mon::createToneCurve(240, 100, 0, 256).isNull());

    pocketjson::Value const lstar = mon::createToneCurve(240, 100, 0.1, 256);
    ASSERT_EQ(lstar["red"].size(), 256u);
    // Compares two distant entries instead of exact values, which the colour library determines.
    EXPECT_LT(lstar["red"][1].toDouble(0), lstar["red"][200].toDouble(0));
    // Standard curves by name, as the document holds them.
    EXPECT_EQ(text(mon::createToneCurve(257, 0, 0, 256)["red"]), "[0,0.20000000000000001,1]");
    // With three entries the middle one sits at position 1/2, so the document's exponent 2.4 gives
    // 0.5 to the power 2.4.
    EXPECT_DOUBLE_EQ(mon::createToneCurve(259, 0, 0, 3)["green"][1].toDouble(0), std::pow(0.5, 2.4));
    EXPECT_TRUE(mon::createToneCurve(270, 0, 0, 256)["red"].isNull());  // "PQ_1000" is not in the document
}

TEST_F(ToneCurveDocuments, FromGammaJson) {
    // Three values stretched to five land on positions 0, 2 and 4, which leaves one midpoint in
    // each gap.
    pocketjson::Value const stored = mon::createToneCurveFromJson(json(R"({"type": "LUT", "value": [0, 0.5, 1]})"), 0, 0, 5);
    EXPECT_EQ(text(stored["red"]), "[0.0,0.25,0.5,0.75,1]");
    EXPECT_EQ(text(stored["blue"]), text(stored["red"]));
    // The length already matches, so the stored array is returned untouched and its first entry
    // prints as 0; the resampled curve above prints 0.0.
    EXPECT_EQ(text(mon::createToneCurveFromJson(json(R"({"type": "LUT", "value": [0, 0.5, 1]})"), 0, 0, 3)["green"]),
              "[0,0.5,1]");
    // The stored curve has two entries, so size 0 is no match and the call ends in the null return
    // after the resampling.
    EXPECT_TRUE(mon::createToneCurveFromJson(json(R"({"type": "LUT", "value": [0, 1]})"), 0, 0, 0).isNull());
    EXPECT_EQ(mon::createToneCurveFromJson(json(R"({"type": "LUT"})"), 0, 0, 4)["red"].size(), 4u);  // zeros
    // The exponent may be given as text: "2.0" is converted, and 0.5 squared is 0.25.
    EXPECT_DOUBLE_EQ(mon::createToneCurveFromJson(json(R"({"type": "Gamma", "value": "2.0"})"), 0, 0, 3)["red"][1].toDouble(0),
                     0.25);
    // The PQ name is used as it stands.
    EXPECT_EQ(text(mon::createToneCurveFromJson(json(R"({"type": "Standard", "value": "PQ", "pqClipping": 1000})"), 0, 0, 8)["red"]),
              "[9]");
    // No luminance test on the JSON form: the colour library decides.
    EXPECT_TRUE(mon::createToneCurveFromJson(json(R"({"type": "LStar"})"), 100, 0.5, 16)["red"].isArray());
}

TEST_F(ToneCurveDocuments, StandardEquivalents) {
    EXPECT_EQ(text(mon::equivalentWhitePoint("sRGB")), R"({"type":"Standard","value":"D65"})");
    // "srgb" is among the names without an equivalent, so the lookup depends on upper and lower
    // case.
    for (char const* name : {"D65", "DCI", "Paper", "srgb"}) EXPECT_TRUE(mon::equivalentWhitePoint(name).isNull()) << name;
    EXPECT_TRUE(mon::hasEquivalentGamut("BT.1886"));
    EXPECT_EQ(text(mon::equivalentGamut("BT.1886")), R"({"type":"Standard","value":"BT.709"})");
    EXPECT_FALSE(mon::hasEquivalentGamut("BT.709"));
    EXPECT_TRUE(mon::equivalentGamut("BT.709").isNull());

    // The expected text is 2.4 written with 17 significant digits.
    EXPECT_EQ(text(mon::equivalentGamma(kSerial, kProduct, "BT.1886")), R"({"type":"Gamma","value":2.3999999999999999})");
    EXPECT_TRUE(mon::equivalentGamma(kSerial, kProduct, "sRGB").isNull());
    pocketjson::Value const bt709 = mon::equivalentGamma(kSerial, kProduct, "BT.709");
    EXPECT_EQ(bt709["type"].toString(""), "LUT");
    // The document holds BT.709 as an exponent, while the equivalent is a finished curve with as
    // many entries as the monitor's front LUT.
    EXPECT_EQ(bt709["value"].size(), size_t(mon::getFrontLutSize(kSerial, kProduct)));
    EXPECT_EQ(text(mon::equivalentGamma(kSerial, kProduct, "BT.2020")), text(bt709));
    EXPECT_EQ(mon::equivalentGamma(kSerial, kProduct, "Paper")["value"].size(), 256u);
    // Each monitor gets the curve of its own front-LUT size.
    struct Case {
        std::string serial, product;
        bool lutDepth;  // false: the bit-depth query fails, so 256 entries
    } const monitors[] = {{kSerial, kProduct, false}, {kClaritoneSerial, kClaritoneProduct, true},
                          {kSerial, kProduct, true}};
    for (auto const& m : monitors) {
        // Has to come before the size query, so that the fault injected for the first case does
        // not reach the monitors after it.
        tws_clear_faults();
        size_t const size = m.lutDepth ? size_t(mon::getFrontLutSize(m.serial, m.product)) : 256u;
        if (!m.lutDepth) tws_inject("MmCtrlGetNativeLUTBitDepth", kFailed, 1);
        pocketjson::Value const curve = mon::equivalentGamma(m.serial, m.product, "BT.709")["value"];
        // Stops the test on a wrong length, since the next check picks its entry by that size.
        ASSERT_EQ(curve.size(), size) << m.product;
        // The middle entry depends on the curve's length: for 256 entries it is 128/255 to the
        // power 2.4. A curve made for another monitor's size would therefore differ here.
        EXPECT_DOUBLE_EQ(curve[size / 2].toDouble(0), std::pow(double(size / 2) / double(size - 1), 2.4)) << m.product;
    }

    EXPECT_EQ(mon::clampValue(1.2, 0, 1), 1);
    EXPECT_EQ(mon::clampValue(-0.1, 0, 1), 0);
    EXPECT_EQ(mon::clampValue(0.5, 0, 1), 0.5);
    // NaN compares false with both bounds, so a plain pair of comparisons would let it through;
    // the lower bound is expected instead.
    EXPECT_EQ(mon::clampValue(std::nan(""), 0, 1), 0);
}

}  // namespace
