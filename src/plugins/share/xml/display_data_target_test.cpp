// Targets from display records: curves of each kind and both record sizes,
// the normalisation rule and its flat-curve guard, the fixed members.
#include "xml/display_data_target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

namespace json = tw7::json;

// Builds the JSON array from plain doubles, so the cases can be compared with what the
// normalisation returns.
pocketjson::Value numbers(std::vector<double> const& values) {
    return pocketjson::Value(std::vector<pocketjson::Value>(values.begin(), values.end()));
}

// A zeroed record with the values the tests look at. Luminance stays 0 to reach the default
// brightness, and the gamma is 1.8 because 2.2 would look the same as the fallback for a missing
// curve.
IccProfExtDisplayData record() {
    IccProfExtDisplayData d{};
    d.luminance = 0;
    d.white.X = 95.05, d.white.Y = 100, d.white.Z = 108.9, d.white.x = 0.3127, d.white.y = 0.329;
    d.red.X = 41.24, d.red.Y = 21.26, d.red.Z = 1.93, d.red.x = 0.64, d.red.y = 0.33;
    d.green.x = 0.3, d.green.y = 0.6;
    d.blue.x = 0.15, d.blue.y = 0.06;
    d.redCurve.kind = IccProfExtTRCGamma;
    d.redCurve.body.gamma = 1.8;
    return d;
}

TEST(DisplayDataTarget, FixedMembersWhiteAndPrimaries) {
    IccProfExtDisplayData d = record();
    pocketjson::Value s = json::targetSettingFromDisplayData(d);
    EXPECT_EQ(s["modeType"].toString(), "Calibration");
    EXPECT_EQ(s["brightness"]["type"].toString(), "Candela");
    EXPECT_EQ(s["brightness"]["value"].toDouble(), 80.0);  // no luminance tag
    EXPECT_EQ(s["blackLevel"]["type"].toString(), "Min");
    EXPECT_EQ(s["calibrationPolicy"].toString(), "Standard");
    EXPECT_TRUE(s["advancedSettings"].isObject());
    EXPECT_EQ(s["whitePoint"]["type"].toString(), "Coordinate");
    // White is paired with RGB (1, 1, 1), so the green channel is 1 here, whereas it is 0 for the
    // red primary below.
    EXPECT_EQ(s["whitePoint"]["value"]["RGB"]["G"].toDouble(), 1.0);
    EXPECT_EQ(s["whitePoint"]["value"]["XYZ"]["Y"].toDouble(), 100.0);
    EXPECT_EQ(s["whitePoint"]["value"]["XYZ"]["x"].toDouble(), 0.3127);
    EXPECT_EQ(s["gamut"]["value"]["red"]["RGB"]["R"].toDouble(), 1.0);
    EXPECT_EQ(s["gamut"]["value"]["red"]["RGB"]["G"].toDouble(), 0.0);
    EXPECT_EQ(s["gamut"]["value"]["red"]["XYZ"]["X"].toDouble(), 41.24);
    EXPECT_EQ(s["gamut"]["value"]["blue"]["XYZ"]["y"].toDouble(), 0.06);
    // The default passed is true, so a missing clipping member fails the check as well as a wrong
    // one.
    EXPECT_FALSE(s["gamut"]["clipping"].toBool(true));
    EXPECT_EQ(s["gamma"]["type"].toString(), "Gamma");
    EXPECT_EQ(s["gamma"]["value"].toDouble(), 1.8);
    // Any luminance above 0 is taken over unchanged, in place of the 80 seen before.
    d.luminance = 160.5;
    EXPECT_EQ(json::targetSettingFromDisplayData(d)["brightness"]["value"].toDouble(), 160.5);
}

TEST(DisplayDataTarget, ToneCurveOfEachKind) {
    // One row for each kind of curve; g is the exponent put into the curve and type the expected
    // kind of JSON gamma.
    struct Case {
        char const* what;
        int kind;
        int functionType;
        double g;
        char const* type;
    };
    Case const cases[] = {
        {"gamma", IccProfExtTRCGamma, 0, 2.4, "Gamma"},
        {"no curve", 0, 0, 0, "Gamma"},
        {"unknown kind", 7, 0, 0, "Gamma"},
        {"parametric type 0", IccProfExtTRCParametric, 0, 2.4, "LUT"},
        {"parametric of no type", IccProfExtTRCParametric, 9, 2.4, "LUT"},
    };
    for (Case const& c : cases) {
        // A fresh zeroed curve for each row keeps one row's parameters out of the next.
        IccProfExtTRC curve{};
        curve.kind = c.kind;
        if (c.kind == IccProfExtTRCGamma) curve.body.gamma = c.g;
        if (c.kind == IccProfExtTRCParametric) {
            curve.body.parametric.functionType = c.functionType;
            curve.body.parametric.params[0] = c.g;
        }
        pocketjson::Value const g = json::gammaFromTRC(curve);
        EXPECT_EQ(g["type"].toString(), c.type) << c.what;
        if (c.kind == IccProfExtTRCGamma) EXPECT_EQ(g["value"].toDouble(), 2.4) << c.what;
        // The kinds 0 and 7 carry no usable curve, so both must end at the fallback exponent.
        if (std::string(c.type) == "Gamma" && c.kind != IccProfExtTRCGamma)
            EXPECT_EQ(g["value"].toDouble(), 2.2) << c.what;
        // Function type 9 still gives a full LUT, made of zeros. Normalisation leaves it alone
        // because its first value is not above 2^-16.
        if (c.kind == IccProfExtTRCParametric) EXPECT_EQ(g["value"].size(), 256u) << c.what;
    }
    IccProfExtTRC none{};
    none.kind = IccProfExtTRCParametric;
    none.body.parametric.functionType = 9;
    for (double v : json::sampleParametricCurve(none, 5)) EXPECT_EQ(v, 0.0);
    // The sampler handles parametric curves alone. Tables reach the LUT by being copied in
    // gammaFromTRC, so asking for samples of one gives an empty vector.
    none.kind = IccProfExtTRCTable;
    EXPECT_TRUE(json::sampleParametricCurve(none, 5).empty());
}

TEST(DisplayDataTarget, TenBitParametricCurveIsSampledAt1024Points) {
    IccProfExtDisplayData10bit d{};
    d.redCurve.kind = IccProfExtTRCParametric;
    d.redCurve.body.parametric.functionType = 0;
    d.redCurve.body.parametric.params[0] = 2.4;
    pocketjson::Value const g = json::targetSettingFromDisplayData10bit(d)["gamma"];
    ASSERT_EQ(g["value"].size(), 1024u);
    // Sample i stands for x = i / 1023, with both ends and two inner points checked. The curve
    // starts at 0, so normalisation does not alter the expected powers.
    for (unsigned long i : {0ul, 1ul, 511ul, 1023ul})
        EXPECT_NEAR(g["value"][i].toDouble(), std::pow(i / 1023.0, 2.4), 1e-12) << i;
}

TEST(DisplayDataTarget, ParametricFunctionTypes) {
    // sRGB's curve as type 3 and as type 4 with offsets; type 1 and 2 below -b/a.
    struct Case {
        int type;
        double p[7];
        double x, expected;
    };
    // With these, (x + 0.055) / 1.055 becomes a * x + b. At x = 0.5 the base is about 0.526, and
    // its power 2.4 is about 0.214.
    double const a = 1 / 1.055, b = 0.055 / 1.055;
    Case const cases[] = {
        {3, {2.4, a, b, 1 / 12.92, 0.04045, 0, 0}, 0.5, std::pow(0.5 * a + b, 2.4)},
        {3, {2.4, a, b, 1 / 12.92, 0.04045, 0, 0}, 0.02, 0.02 / 12.92},
        {4, {2.4, a, b, 0.5, 0.5, 0.1, 0.2}, 0.25, 0.25 * 0.5 + 0.2},
        {4, {2.0, 1, 0, 0.5, 0.5, 0.1, 0.2}, 1.0, 1.1},
        {1, {2.0, 1, -0.5, 0, 0, 0, 0}, 0.25, 0.0},
        {1, {2.0, 1, -0.5, 0, 0, 0, 0}, 1.0, 0.25},
        {2, {2.0, 1, -0.5, 0.3, 0, 0, 0}, 0.25, 0.3},
        {2, {1.0, 0, 0.5, 0.1, 0, 0, 0}, 0.0, 0.6},  // a = 0, b > 0: always the upper segment
    };
    // The rows put x on either side of the change point. For type 3 that is d = 0.04045, so 0.02
    // takes the line and 0.5 the power. For type 1 and 2 with a = 1 and b = -0.5 it is 0.5, so
    // 0.25 falls in the flat part.
    for (Case const& c : cases) {
        IccProfExtTRC curve{};
        curve.kind = IccProfExtTRCParametric;
        curve.body.parametric.functionType = c.type;
        // The array order is g, a, b, c, d, e, f, the order in which the sampler reads the
        // parameters.
        std::copy(c.p, c.p + 7, curve.body.parametric.params);
        // 101 points: 0, 0.01, ..., 1.
        std::vector<double> const v = json::sampleParametricCurve(curve, 101);
        ASSERT_EQ(v.size(), 101u);
        // With 101 points, index 25 is x = 0.25. Adding 0.5 rounds to the nearest index, because a
        // product such as 0.02 * 100 may come out slightly below the whole number and would be cut
        // down.
        EXPECT_NEAR(v[std::size_t(c.x * 100 + 0.5)], c.expected, 1e-12) << c.type << " at " << c.x;
    }
}

TEST(DisplayDataTarget, Normalisation) {
    std::vector<double> lifted(256);
    // Rises from 0.02 to 1.0. Entry 100 is about 0.4043, and stretching gives 0.3843 / 0.98, about
    // 0.3922, which is 100 / 255 again.
    for (int i = 0; i < 256; ++i) lifted[std::size_t(i)] = 0.02 + 0.98 * i / 255.0;
    pocketjson::Value const n = json::normalizeToneCurve(numbers(lifted));
    EXPECT_NEAR(n[0ul].toDouble(), 0.0, 1e-15);
    EXPECT_NEAR(n[255ul].toDouble(), 1.0, 1e-15);
    EXPECT_NEAR(n[100ul].toDouble(), (lifted[100] - 0.02) / 0.98, 1e-15);
    // Starting at 0 or at 0.00001 (below 2^-16): kept as given.
    for (double start : {0.0, 0.00001}) {
        // These end at 0.9 on purpose: a curve that is kept does not have its last value raised to
        // 1 either.
        pocketjson::Value const kept = numbers({start, 0.5, 0.9});
        EXPECT_EQ(json::normalizeToneCurve(kept), kept) << start;
    }
    // A flat curve has nothing to stretch: kept, and no division by zero.
    pocketjson::Value const flat = numbers({0.3, 0.3, 0.3});
    EXPECT_EQ(json::normalizeToneCurve(flat), flat);
    // Elements are read as numbers: a numeric text counts, other values are 0.
    pocketjson::Value mixed = numbers({0.5, 0.75, 1.0});
    // The text comes last, so it sets the upper end. With first 0.5 and last 1.5, the second value
    // becomes (0.75 - 0.5) / 1.0 = 0.25 and the text itself becomes 1.
    mixed.push_back(pocketjson::Value("1.5"));
    pocketjson::Value const m = json::normalizeToneCurve(mixed);
    EXPECT_NEAR(m[1ul].toDouble(), 0.25, 1e-15);
    EXPECT_NEAR(m[3ul].toDouble(), 1.0, 1e-15);

    // The same numbers sent through a table curve must equal the direct result, which shows that
    // gammaFromTRC normalises tables before returning them.
    IccProfExtTRC table{};
    table.kind = IccProfExtTRCTable;
    for (int i = 0; i < 256; ++i) table.body.table[i] = lifted[std::size_t(i)];
    pocketjson::Value const g = json::gammaFromTRC(table);
    EXPECT_EQ(g["type"].toString(), "LUT");
    EXPECT_EQ(g["value"], n);
}

}  // namespace
