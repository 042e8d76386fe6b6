// Profile data from measured data: the tone curve in each of its forms, the
// black ratio of the policy, and the resampling of tables of every length.
#include "profile/profile_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core_test.h"

namespace {

using core_test::parse;
using core_test::text;
using pocketjson::Value;
namespace icc = tw7::icc;

// Measured data with the white and black of the given luminance and a curve.
Value source(double whiteY, double blackY, char const* curve) {
    // White must stay at index 0 and black at index 1, since the assignments below address them by
    // position. Only Y varies because the black ratio reads nothing else.
    Value s = parse(R"({"src": {"whiteXYZ": {"X": 1, "Y": 2, "Z": 3}}, "measuredXYZs": [
        {"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"X": 95, "Y": 100, "Z": 108}},
        {"RGB": {"R": 0, "G": 0, "B": 0}, "XYZ": {"X": 0, "Y": 0, "Z": 0}}]})");
    s["measuredXYZs"][0]["XYZ"]["Y"] = whiteY;
    s["measuredXYZs"][1]["XYZ"]["Y"] = blackY;
    s["targetCurve"] = parse(curve);
    return s;
}

// The version is a text here; OddSourcesAndPolicies covers one given as a number.
Value policy(char const* toneCurve, bool reflect) {
    Value p = parse(R"({"profileVersion": "4.2"})");
    p["toneCurve"] = toneCurve;
    p["reflectBlackLevels"] = reflect;
    return p;
}

// An entry that is no number becomes -1, a value none of the expected tables holds, so it shows up
// as a mismatch.
std::vector<double> numbers(Value const& list) {
    std::vector<double> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list[i].toDouble(-1));
    return out;
}

// The white's Y is 100 in each case, so a black Y of 0.2 is a ratio of 0.002 and makes a 0.998.
// Comparing the whole "trc" text also shows that no second form was written beside the expected
// one. The value 2.2 appears as 2.2000000000000002 because numbers are written with 17 significant
// digits.
TEST(ProfileData, ToneCurveForms) {
    char const* gamma = R"({"type": "Gamma", "value": 2.2})";
    struct Case {
        char const* name;
        char const* toneCurve;
        char const* curve;
        bool reflect;
        double blackY;
        char const* trc;  // the whole "trc", or empty for a table
    } const cases[] = {
        {"gamma value ignores the black", "GammaValue", gamma, true, 1, R"({"gamma":2.2000000000000002})"},
        {"gamma value of a text", "GammaValue", R"({"type": "Gamma", "value": "1.8"})", false, 0,
         R"({"gamma":1.8})"},
        {"parametric lifted", "Parametric", gamma, true, 0.2,
         R"({"parametric":{"a":0.998,"b":0.0,"c":0.002,"gamma":2.2000000000000002}})"},
        {"parametric, black not reflected", "Parametric", gamma, false, 0.2,
         R"({"parametric":{"a":1,"b":0.0,"c":0.0,"gamma":2.2000000000000002}})"},
        {"parametric, negative black", "Parametric", gamma, true, -0.5,
         R"({"parametric":{"a":1,"b":0.0,"c":0.0,"gamma":2.2000000000000002}})"},
        {"gamma value of a table curve", "GammaValue", R"({"type": "LUT", "value": [0, 1]})", false, 0, ""},
        {"unknown tone curve", "", gamma, false, 0, ""},
    };
    for (Case const& c : cases) {
        Value const data = icc::makeProfileData(source(100, c.blackY, c.curve),
                                                tw7::json::ProfilePolicy(policy(c.toneCurve, c.reflect)));
        if (*c.trc) {
            EXPECT_EQ(text(data["trc"]), c.trc) << c.name;
        } else {
            // Only the length is checked here; the values of tables are covered by the tests
            // below.
            EXPECT_EQ(data["trc"]["lut"].size(), 1024u) << c.name;
        }
        // The fallback is the opposite of the expected flag, so a missing or unreadable flag fails
        // instead of passing by chance.
        EXPECT_EQ(data["reflectBlackLevels"].toBool(!c.reflect), c.reflect) << c.name;
        EXPECT_EQ(data["profileVersion"].toString(""), "4.2") << c.name;
        EXPECT_EQ(text(data["src"]), R"({"whiteXYZ":{"X":1,"Y":2,"Z":3}})") << c.name;
        EXPECT_EQ(data["measuredXYZs"].size(), 2u) << c.name;
        EXPECT_FALSE(data.hasKey("hlgSystemGamma")) << c.name;
    }
}

TEST(ProfileData, GammaTableAndBlackRatio) {
    // The measured ratio would be 0.005, but the policy does not reflect black, so entry 0 has to
    // be exactly 0.
    Value const data = icc::makeProfileData(source(100, 0.5, R"({"type": "Gamma", "value": 2.2})"),
                                            tw7::json::ProfilePolicy(policy("LUT", false)));
    std::vector<double> const lut = numbers(data["trc"]["lut"]);
    ASSERT_EQ(lut.size(), 1024u);
    EXPECT_EQ(lut[0], 0.0);
    EXPECT_DOUBLE_EQ(lut[1023], 1.0);
    EXPECT_DOUBLE_EQ(lut[512], std::pow(512.0 / 1023.0, 2.2));

    // Reflected, a table from 0 to 1 starts at the ratio and still ends at 1.
    Value const lifted = icc::makeProfileData(source(100, 0.5, R"({"type": "LUT", "value": [0, 0.5, 1]})"),
                                              tw7::json::ProfilePolicy(policy("LUT", true)));
    std::vector<double> const table = numbers(lifted["trc"]["lut"]);
    // 0 is lifted to 0.995 * 0 + 0.005, and 1 stays 0.995 + 0.005.
    EXPECT_DOUBLE_EQ(table[0], 0.005);
    EXPECT_DOUBLE_EQ(table[1023], 1.0);

    // A white without luminance lifts nothing: the ratio would be infinite.
    for (double whiteY : {0.0, -0.0}) {
        // 0.5 / 0.0 is plus infinity and 0.5 / -0.0 is minus infinity; both must end as a ratio of
        // 0. The policy asks for a parametric curve, yet the target curve is a table, so the
        // result is still read from "lut".
        Value const dark = icc::makeProfileData(source(whiteY, 0.5, R"({"type": "LUT", "value": [0, 1]})"),
                                                tw7::json::ProfilePolicy(policy("Parametric", true)));
        std::vector<double> const flat = numbers(dark["trc"]["lut"]);
        EXPECT_EQ(flat[0], 0.0);
        EXPECT_EQ(flat[1023], 1.0);
    }
}

TEST(ProfileData, OddSourcesAndPolicies) {
    // Nothing but a curve type that is no table: 1024 zeros, null copies.
    Value const bare = icc::makeProfileData(parse(R"({"targetCurve": {"type": "LUT", "value": "0.5"}})"),
                                            tw7::json::ProfilePolicy(Value()));
    EXPECT_TRUE(bare["src"].isNull());
    EXPECT_TRUE(bare["measuredXYZs"].isNull());
    // The fallbacks differ from the expected values, which shows that an empty policy still stores
    // a real empty text and a real false.
    EXPECT_EQ(bare["profileVersion"].toString("x"), "");
    EXPECT_FALSE(bare["reflectBlackLevels"].toBool(true));
    EXPECT_EQ(numbers(bare["trc"]["lut"]), std::vector<double>(1024, 0.0));

    // A fraction, a whole number and a text: the first two are copied, the text leaves the key
    // out. Comparing the text form shows that 2 stays 2 and is not rewritten as a fraction.
    for (char const* hlg : {R"(1.2)", R"(2)", R"("1.2")"}) {
        Value s = source(100, 0, R"({"type": "Gamma", "value": 2.2})");
        s["hlgSystemGamma"] = parse(hlg);
        Value const data = icc::makeProfileData(s, tw7::json::ProfilePolicy(policy("GammaValue", false)));
        EXPECT_EQ(data.hasKey("hlgSystemGamma"), s["hlgSystemGamma"].isNumber()) << hlg;
        if (data.hasKey("hlgSystemGamma")) EXPECT_EQ(text(data["hlgSystemGamma"]), hlg);
    }

    // The policy's readers take texts and flags leniently.
    tw7::json::ProfilePolicy const lenient(parse(R"({"profileVersion": 4.2, "toneCurve": null,
                                                    "reflectBlackLevels": "true"})"));
    // A version given as a number is read as its 17-digit text, which is not equal to the text
    // 4.2.
    EXPECT_EQ(lenient.profileVersion(), "4.2000000000000002");
    EXPECT_EQ(lenient.toneCurve(), "");
    EXPECT_TRUE(lenient.reflectBlackLevels());
}

TEST(ProfileData, ResamplesTablesOfEveryLength) {
    auto ramp = [](size_t n) {
        std::vector<double> t(n);
        // A single entry gets its own value, since i / (n - 1) would be 0 / 0.
        for (size_t i = 0; i < n; ++i) t[i] = n == 1 ? 0.75 : double(i) / double(n - 1);
        return t;
    };
    // Exactly 1024 entries are copied.
    std::vector<double> odd = ramp(1024);
    // A value off the ramp shows that the entries are copied and not computed anew; the ramp
    // itself has about 0.007 there.
    odd[7] = 0.9;
    EXPECT_EQ(icc::resampleLut(odd, 0), odd);
    EXPECT_EQ(icc::resampleLut({}, 0), std::vector<double>(1024, 0.0));

    // 256 entries: entry k on floor(k * 1023 / 255 + 0.5), linear between.
    std::vector<double> short256 = ramp(256);
    // Squares bend the ramp. On a straight one, an entry put on a wrong index could still look
    // nearly right.
    for (double& v : short256) v = v * v;
    std::vector<double> const out = icc::resampleLut(short256, 0);
    ASSERT_EQ(out.size(), 1024u);
    for (size_t k = 0; k < 256; ++k) {
        // For k = 1 this is floor(4.01 + 0.5) = 4, and for k = 2 floor(8.02 + 0.5) = 8. Source
        // entries have to survive exactly, so the check is on equality.
        size_t const at = static_cast<size_t>(std::floor(double(k) * 1023.0 / 255.0 + 0.5));
        EXPECT_EQ(out[at], short256[k]) << k;
    }
    // Between entries 1 (index 4) and 2 (index 8).
    EXPECT_DOUBLE_EQ(out[6], (short256[1] + short256[2]) / 2);

    // 2048 entries: the interpolation at i * 2047 / 1023.
    std::vector<double> long2048 = ramp(2048);
    for (double& v : long2048) v = std::sqrt(v);
    std::vector<double> const shrunk = icc::resampleLut(long2048, 0);
    // Takes both ends, their direct neighbours and the middle. At i = 1023 the position is the
    // last source entry, where k2 must not step past 2047.
    for (size_t i : {0u, 1u, 511u, 1022u, 1023u}) {
        double const position = double(i) / 1023.0 * 2047.0;
        size_t const k = static_cast<size_t>(position);
        size_t const k2 = std::min<size_t>(k + 1, 2047);
        EXPECT_DOUBLE_EQ(shrunk[i], long2048[k] + (long2048[k2] - long2048[k]) * (position - double(k))) << i;
    }

    // One entry lands on the end; the rest rises from 0.
    std::vector<double> const single = icc::resampleLut({0.75}, 0);
    EXPECT_EQ(single[0], 0.0);
    EXPECT_DOUBLE_EQ(single[1023], 0.75);
    // 341 is a third of 1023, so the value there is a third of 0.75, which is 0.25.
    EXPECT_DOUBLE_EQ(single[341], 0.75 * 341 / 1023);

    // A lift keeps the end at 1.
    std::vector<double> const lifted = icc::resampleLut(ramp(1024), 0.25);
    EXPECT_DOUBLE_EQ(lifted[0], 0.25);
    EXPECT_DOUBLE_EQ(lifted[1023], 1.0);
}

}  // namespace
