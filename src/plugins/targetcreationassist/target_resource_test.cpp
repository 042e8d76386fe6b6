/*
 * Tests the profile resource from request to answer, and the naming and curve rules on their own.
 * The fixture loads a simulated monitor and real capability documents, saves small profiles to a
 * temporary folder and posts their paths through the bridge. The rule tests need none of that and
 * call the functions directly.
 */
#include "target_resource.h"

#include <bridgehelper/bridge_helper.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "monitor/mmc.h"
#include "monitor/monitor_capability.h"
#include "monitor/standard_values.h"
#include "pocketjson/parser.h"
#include "twsim/twsim.h"
#include "twtest/bridge_call.h"
#include "twtest/twtest.h"

namespace tw7 {
namespace {

// The monitor the requests name; it has to exist in the world file that SetUp loads.
char const kSerial[] = "83240001";
char const kProduct[] = "TW3240H";

struct Answer {
    int status = 0;
    pocketjson::Value body;
    pocketjson::Value const& value() const { return body["value"]; }
    std::string message() const { return body["error"]["message"].toString(std::string()); }
};

// Settings are kept in a named string so that the pointer passed on stays valid during the call.
Answer call(char const* method, std::string const& params, std::string const& data) {
    std::string const settings = twtest::bridge_settings(method);
    auto id = bridge_call<bridge::Monitor_Target_ICCProfile>(settings.c_str(), params.c_str(), "{}", data.c_str());
    auto raw = twtest::bridge_collect(BridgeHelperGetResponse, id);
    return {raw.status, pocketjson::parse(raw.text, pocketjson::ParseOption())};
}

std::string const kMonitor = std::string(R"({"serial": ")") + kSerial + R"(", "product": ")" + kProduct + "\"}";

colour xyz(double X, double Y, double Z) {
    colour c{};
    c.X = X;
    c.Y = Y;
    c.Z = Z;
    return c;
}

// Colours and luminance shared by the saved profiles. The three curves stay zeroed here, and save
// fills them in.
IccProfExtDisplayData displayData() {
    IccProfExtDisplayData d{};
    d.luminance = 119.6;
    d.white = xyz(0.9505, 1.0, 1.089);
    d.black = xyz(0.0019, 0.002, 0.0022);
    d.red = xyz(0.4124, 0.2126, 0.0193);
    d.green = xyz(0.3576, 0.7152, 0.1192);
    d.blue = xyz(0.1805, 0.0722, 0.9505);
    return d;
}

IccProfExtTRC gamma(double g) {
    IccProfExtTRC c{};
    c.kind = IccProfExtTRCGamma;
    c.body.gamma = g;
    return c;
}

// Samples x^g at 256 even steps from 0 to 1, both ends included: with g = 2.2, entry 0 is 0, entry
// 128 about 0.22 and entry 255 is 1.
IccProfExtTRC table(double g) {
    IccProfExtTRC c{};
    c.kind = IccProfExtTRCTable;
    for (int i = 0; i < 256; ++i) c.body.table[i] = std::pow(i / 255.0, g);
    return c;
}

// The sRGB curve as ICC function type 3: (a*x + b)^gamma from d = 0.04045 upwards and c*x below
// it. The last two numbers are not used by this type and stay 0.
IccProfExtTRC parametric() {
    IccProfExtTRC c{};
    c.kind = IccProfExtTRCParametric;
    c.body.parametric.functionType = 3;
    double const p[7] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045, 0, 0};
    for (int i = 0; i < 7; ++i) c.body.parametric.params[i] = p[i];
    return c;
}

// The capability and standard-values folders are process-wide, so TearDown sets both back to an
// empty path; otherwise later tests in the same process would go on reading this fixture's
// documents.
class TargetFromProfile : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no request runs without a monitor.
        ASSERT_EQ(tws_load_file(TW_TEST_WORLD, nullptr, 0), 0);
        // The shipped capability and standard-value documents the fitting reads.
        monitor::resetMonitorCapabilityForTesting(Path(TW_TEST_PLUGIN_DATA));
        StandardValues::setFolderForTesting(Path(TW_TEST_PLUGIN_DATA));
    }
    void TearDown() override {
        StandardValues::setFolderForTesting(Path());
        monitor::resetMonitorCapabilityForTesting(Path());
    }
    // Writes a profile with the given curves and returns its path. The counter gives each profile
    // of a test its own file (p1.icc, p2.icc and so on), so a later save does not overwrite an
    // earlier one.
    std::string save(IccProfExtTRC r, IccProfExtTRC g, IccProfExtTRC b, std::int32_t version = ICCPROF_EXT_VERSION4) {
        IccProfExtDisplayData d = displayData();
        d.redCurve = r;
        d.greenCurve = g;
        d.blueCurve = b;
        std::int32_t const h = IccProfExtCreateDisplayProfileUTF8(version, "Test", nullptr, d, 0, 0);
        EXPECT_NE(h, 0);
        std::string const path = dir / ("p" + std::to_string(++count) + ".icc");
        EXPECT_EQ(IccProfSaveUTF8(h, path.c_str()), 0);
        IccProfClose(h);
        return path;
    }
    // The path goes through the JSON serialiser so that backslashes and quotes in it are escaped.
    std::string pathData(std::string const& path) {
        return R"({"path": )" + pocketjson::Value(path).serialize(pocketjson::SerializeOption()) + "}";
    }
    // The table length to expect, worked out by the same rule as the resource's wantsTenBits, so
    // the test holds for monitors with either LUT size.
    std::size_t samples() {
        MmCtrlBitDepth depth = static_cast<MmCtrlBitDepth>(-1);
        if (MmCtrlGetNativeLUTBitDepth(kSerial, kProduct, &depth) < 0) return 256;
        return MmCtrlGetFrontLUTSize(kSerial, kProduct, depth) == 1024 ? 1024 : 256;
    }
    twtest::TempDir dir;
    int count = 0;
};

TEST_F(TargetFromProfile, DescribesFitsAndNamesTheTarget) {
    auto same = call("POST", kMonitor, pathData(save(gamma(2.2), gamma(2.2), gamma(2.2))));
    ASSERT_EQ(same.status, 200) << same.message();
    auto const& params = same.value()["profileParams"];
    EXPECT_EQ(params["redTRC"]["type"].toString(), "Gamma");
    // The gamma has been written to a file and read back, so it is compared with a tolerance.
    EXPECT_NEAR(params["blueTRC"]["gamma"].toDouble(), 2.2, 1e-2);
    // The fallback is true, so a missing member fails the check instead of passing as false.
    EXPECT_FALSE(same.value()["isDifferentTRC"].toBool(true));
    // Five numbers per colour: X, Y, Z and the chromaticities x and y.
    for (char const* member : {"whiteXYZ", "blackXYZ", "redXYZ", "greenXYZ", "blueXYZ"})
        EXPECT_EQ(params[member]["XYZ"].size(), 5u) << member;
    auto const& target = same.value()["target"];
    EXPECT_EQ(target["profileUpdateRule"].toString(), "Everytime");
    EXPECT_FALSE(target["protection"].toBool(true));
    EXPECT_TRUE(target["targetSetting"].isObject());
    std::string const name = target["name"].toString();
    // Only the form of the name is checked, since fitting to the monitor may change the numbers
    // and may turn the gamma into a table.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"([0-9]+cd_Min_\(0\.[0-9]{4},0\.[0-9]{4}\)_(2\.[0-9]{2}|LUT))")))
        << name;

    // Only blue differs, so the answer depends on the red-blue comparison; red against green alone
    // would find the curves equal.
    auto sampled = call("POST", kMonitor, pathData(save(table(2.2), table(2.2), table(1.8))));
    ASSERT_EQ(sampled.status, 200) << sampled.message();
    EXPECT_EQ(sampled.value()["profileParams"]["greenTRC"]["type"].toString(), "LUT");
    EXPECT_EQ(sampled.value()["profileParams"]["greenTRC"]["lut"].size(), samples());
    EXPECT_TRUE(sampled.value()["isDifferentTRC"].toBool());

    // Three equal parametric curves must come back as parameters, not as samples, and must not
    // count as different.
    auto para = call("POST", kMonitor, pathData(save(parametric(), parametric(), parametric(), ICCPROF_EXT_VERSION4)));
    ASSERT_EQ(para.status, 200) << para.message();
    auto const& curve = para.value()["profileParams"]["redTRC"];
    EXPECT_EQ(curve["type"].toString(), "Parametric");
    EXPECT_EQ(curve["parametric"]["type"].toInt(), 3);
    EXPECT_NEAR(curve["parametric"]["gamma"].toDouble(), 2.4, 1e-3);
    EXPECT_FALSE(para.value()["isDifferentTRC"].toBool(true));
}

TEST_F(TargetFromProfile, Refusals) {
    struct Case {
        char const* method;
        std::string params;
        std::string data;
        int status;
        char const* message;
    };
    std::string const notAProfile = dir / "x.icc";
    twtest::write_file(notAProfile, "not a profile");
    // The first two show that a missing path and an unreadable file give the same answer. The last
    // also has no path but gets 400, which shows that the monitor parameters are checked before
    // the resource looks at the body.
    Case const cases[] = {
        {"POST", kMonitor, "{}", 500, "Cannot open ICC profile"},
        {"POST", kMonitor, pathData(notAProfile), 500, "Cannot open ICC profile"},
        {"GET", kMonitor, "{}", 405, "GET is not allowed."},
        {"DELETE", kMonitor, "{}", 405, "DELETE is not allowed."},
        {"POST", R"({"serial": "", "product": "TW3240H"})", "{}", 400,
         "URI must contain 'product' and 'serial' params."},
    };
    for (auto const& c : cases) {
        auto answer = call(c.method, c.params, c.data);
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.data;
        EXPECT_EQ(answer.message(), c.message);
    }
}

TEST(TargetName, Rule) {
    auto parse = [](char const* text) { return pocketjson::parse(text, pocketjson::ParseOption()); };
    // Left without its outer braces so that each case can add its own gamma member.
    std::string const base = R"("brightness": {"type": "Candela", "value": 119.6}, "blackLevel": {"type": "Min"},
        "whitePoint": {"type": "Coordinate", "value": {"XYZ": {"x": 0.3127, "y": 0.329}}})";
    EXPECT_EQ(target_creation_assist::targetName(parse(("{" + base + R"(, "gamma": {"type": "Gamma", "value": 2.2}})").c_str())),
              "120cd_Min_(0.3127,0.3290)_2.20");
    EXPECT_EQ(target_creation_assist::targetName(parse(("{" + base + R"(, "gamma": {"type": "LUT"}})").c_str())),
              "120cd_Min_(0.3127,0.3290)_LUT");
    // A brightness type other than Candela is enough to give no name, although black level and
    // white point would qualify. The white point has no value here, as the name is given up before
    // one is read.
    EXPECT_EQ(target_creation_assist::targetName(parse(R"({"brightness": {"type": "Max"}, "blackLevel": {"type": "Min"},
        "whitePoint": {"type": "Coordinate"}})")),
              "");
}

TEST(GammaFromTRC, NormalisesTablesAndEvaluatesParametricCurves) {
    IccProfExtTRC lifted{};
    lifted.kind = IccProfExtTRCTable;
    // A table running from 0.1 to 0.9. Normalising maps it to the full range, (v - 0.1) / 0.8, so
    // the first entry becomes 0 and the last 1.
    for (int i = 0; i < 256; ++i) lifted.body.table[i] = 0.1 + 0.8 * i / 255.0;
    auto const g = json::gammaFromTRC(lifted);
    EXPECT_EQ(g["type"].toString(), "LUT");
    EXPECT_NEAR(g["value"][0].toDouble(), 0, 1e-12);
    EXPECT_NEAR(g["value"][255].toDouble(), 1, 1e-12);
    auto const p = json::gammaFromTRC(parametric());
    EXPECT_EQ(p["value"].size(), 256u);
    // 128 / 255 is about 0.502, above the curve's 0.04045 break, so the power part applies and
    // gives about 0.216.
    EXPECT_NEAR(p["value"][128].toDouble(), std::pow((128 / 255.0 + 0.055) / 1.055, 2.4), 1e-9);
    IccProfExtTRC odd{};
    // A kind that is none of the known ones: both converters fall back to a gamma of 2.2 under
    // "value".
    odd.kind = 9;
    EXPECT_NEAR(json::gammaFromTRC(odd)["value"].toDouble(), 2.2, 1e-12);
    EXPECT_EQ(target_creation_assist::trcToJson(odd)["value"].toDouble(), 2.2);
}

}  // namespace
}  // namespace tw7
