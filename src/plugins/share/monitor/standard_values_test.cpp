/*
 * Exercises the loading and the lookups of the standard values against documents written to a
 * temporary folder. The fixture points the process-wide instance at that folder before each test
 * and back to the default afterwards, which also drops whatever an earlier test loaded. Tests
 * write the files first and call instance() next, since loading happens inside that call. Failures
 * are compared as one line of status, name and message.
 */
#include "monitor/standard_values.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "bridge/bridge_result.h"
#include "monitor/standard_codes.h"
#include "twtest/twtest.h"

namespace {

namespace mon = tw7::monitor;

// The page package's two documents in a temporary folder.
class StandardValuesTest : public testing::Test {
protected:
    // Setting the folder also clears both documents, so each test starts with nothing loaded
    // although the instance outlives it.
    void SetUp() override { tw7::StandardValues::setFolderForTesting(tw7::Path(folder_.path())); }
    // The empty path brings back the default folder before folder_ goes away with the fixture.
    void TearDown() override { tw7::StandardValues::setFolderForTesting(tw7::Path()); }

    void write(char const* name, std::string const& text) {
        twtest::write_file(folder_.path() + "/html/data/" + name, text);
    }
    void writeBoth(std::string const& colorStandardValue) {
        write("ColorStandardValue.json", colorStandardValue);
        write("StandardValueTargetSetting.json", "{}");
    }
    // The error the instance throws, as "name: message"; empty when it loads.
    static std::string loadError() {
        // Other exception types are not caught here and fail the test.
        try {
            tw7::StandardValues::instance();
        } catch (BridgeResultError const& e) {
            return std::to_string(e.statusCode) + " " + e.error.name + ": " + e.error.message;
        }
        return {};
    }

    twtest::TempDir folder_;
};

// Each entry serves a branch: a coordinate given as text, stored curves of 3 and 5 entries so that
// the choice between them shows in the size, a power curve without white point or gamut, an
// exponent that is no number, and a gamma that is no object.
constexpr char kDocument[] = R"({
  "sRGB": {"whitePoint": {"XYZ": {"x": 0.3127, "y": "0.329"}},
           "gamma": {"type": "LUT", "value": [0, 0.5, 1], "value10bit": [0, 1, 2, 3, 4]},
           "gamut": {"red": {"XYZ": {"x": 0.64, "y": 0.33}}, "green": {"XYZ": {"x": 0.3, "y": 0.6}},
                     "blue": {"XYZ": {"x": 0.15, "y": 0.06}}}},
  "BT.709": {"gamma": {"type": "Gamma", "value": 2.4}},
  "Odd": {"gamma": {"type": "Gamma", "value": "x"}},
  "Flat": {"gamma": 7}
})";

TEST_F(StandardValuesTest, ReadsTheStandards) {
    writeBoth(kDocument);
    auto& values = tw7::StandardValues::instance();
    EXPECT_TRUE(values.hasWhitePoint("sRGB"));
    EXPECT_FALSE(values.hasWhitePoint("BT.709"));
    EXPECT_FALSE(values.hasWhitePoint("Missing"));
    EXPECT_TRUE(values.getWhitePointXyz("BT.709").isNull());
    EXPECT_TRUE(values.isLutGamma("sRGB"));
    EXPECT_TRUE(values.isPowerGamma("BT.709"));
    EXPECT_DOUBLE_EQ(values.getGammaValue("BT.709"), 2.4);
    EXPECT_EQ(values.getGammaValue("sRGB"), -1);
    EXPECT_EQ(values.getGammaValue("Odd"), -1);
    EXPECT_EQ(values.getGammaValue("Missing"), -1);

    // A stored curve as it is, whatever the size asked.
    EXPECT_EQ(values.createGammaLut("sRGB", 1024).size(), 5u);
    // Any size but 1024 picks "value", here with 3 entries; the curve is not resampled to 256.
    EXPECT_EQ(values.createGammaLut("sRGB", 256).size(), 3u);
    pocketjson::Value const power = values.createGammaLut("BT.709", 5);
    ASSERT_EQ(power.size(), 5u);
    // Entry 2 of 5 lies at 2 / 4 = 0.5.
    EXPECT_DOUBLE_EQ(power[2].toDouble(0), std::pow(0.5, 2.4));
    EXPECT_DOUBLE_EQ(power[4].toDouble(0), 1.0);
    // A non-number exponent, and a gamma that is no object, are exponent 0.
    for (char const* name : {"Odd", "Flat"}) {
        pocketjson::Value const flat = values.createGammaLut(name, 3);
        ASSERT_EQ(flat.size(), 3u) << name;
        // The first entry is 1 as well, because pow(0, 0) is 1.
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(flat[i].toDouble(0), 1.0) << name;
    }
    // hasGamma() asks for the key alone, so the bare 7 counts as a gamma.
    EXPECT_TRUE(values.hasGamma("Flat"));
    EXPECT_EQ(values.createGammaLut("BT.709", 0).size(), 0u);
    // An empty array for size 0 stays distinct from the null of an unknown name.
    EXPECT_TRUE(values.createGammaLut("BT.709", 0).isArray());
    EXPECT_EQ(values.createGammaLut("BT.709", 1).size(), 1u);
    EXPECT_TRUE(values.createGammaLut("Missing", 4).isNull());
    EXPECT_TRUE(values.hasGamut("sRGB"));
    EXPECT_TRUE(values.getGamut("BT.709").isNull());

    // The standard colour spaces' records from the document.
    colour const white = mon::getStandardWhitePoint("sRGB");
    EXPECT_EQ(white.x, 0.3127);
    // The document holds this y as the text "0.329"; it must come out as a number.
    EXPECT_EQ(white.y, 0.329);
    // The document gives x and y only, so X keeps its zero.
    EXPECT_EQ(white.X, 0.0);
    mon::PrimaryColours const primaries = mon::getStandardSystemChromaticity("sRGB");
    EXPECT_EQ(primaries.red.x, 0.64);
    EXPECT_EQ(primaries.green.y, 0.6);
    EXPECT_EQ(primaries.blue.x, 0.15);
    EXPECT_EQ(primaries.white.x, 0.0);
    EXPECT_EQ(mon::getStandardSystemChromaticity("BT.709").red.x, 0.0);
    EXPECT_EQ(mon::getStandardWhitePoint("Missing").y, 0.0);
}

TEST_F(StandardValuesTest, ConcurrentFirstUsesAllSeeTheDocuments) {
    writeBoth(R"({"sRGB": {"gamma": {"type": "Gamma", "value": 2.2}}})");
    // Eight threads may all find nothing loaded. The instance lock lets one of them parse while
    // the rest wait, so each must read 2.2 and the count must reach 8.
    std::atomic<int> seen{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { seen += tw7::StandardValues::instance().getGammaValue("sRGB") == 2.2 ? 1 : 0; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(seen, 8);
}

TEST_F(StandardValuesTest, LoadFailuresRepeatUntilMended) {
    EXPECT_EQ(loadError(), "500 FileIOError: Failed to open file.");
    // The second call shows that a failure is not remembered as a finished load.
    EXPECT_EQ(loadError(), "500 FileIOError: Failed to open file.");
    write("ColorStandardValue.json", kDocument);
    // The second document must load as well.
    EXPECT_EQ(loadError(), "500 FileIOError: Failed to open file.");
    write("StandardValueTargetSetting.json", "");
    // An empty file is refused by the file read, before any parsing, hence the different message.
    EXPECT_EQ(loadError(), "500 InternalError: File size is invalid.");
    write("StandardValueTargetSetting.json", "{\"a\": 1} x");
    EXPECT_EQ(loadError(), "500 InternalError: Failed to parse StandardValueTargetSetting.json");
    write("StandardValueTargetSetting.json", "{}");
    EXPECT_EQ(loadError(), "");
    // Loaded once, kept: a later change of the file is not read.
    write("ColorStandardValue.json", "{");
    // Reading the broken "{" again would give a parse error, so the empty answer proves the kept
    // document is used.
    EXPECT_EQ(loadError(), "");
    EXPECT_TRUE(tw7::StandardValues::instance().isPowerGamma("BT.709"));
}

TEST_F(StandardValuesTest, BrokenOrNonObjectDocuments) {
    writeBoth(std::string(kDocument) + " trailing");
    // A complete object followed by more text fails as a whole.
    EXPECT_EQ(loadError(), "500 InternalError: Failed to parse ColorStandardValue.json");
    writeBoth("{\"sRGB\": {\"gamma\": ");
    EXPECT_EQ(loadError(), "500 InternalError: Failed to parse ColorStandardValue.json");
    EXPECT_EQ(loadError(), "500 InternalError: Failed to parse ColorStandardValue.json");
    // An array loads, answers nothing, and is read again at the next use.
    writeBoth("\xEF\xBB\xBF[]");
    // The byte order mark before the array does not stop the parse.
    EXPECT_EQ(loadError(), "");
    EXPECT_FALSE(tw7::StandardValues::instance().hasGamma("sRGB"));
    EXPECT_EQ(tw7::StandardValues::instance().getGammaValue("BT.709"), -1);
    writeBoth(kDocument);
    // No folder reset comes in between: the held array is no object, and that alone causes the new
    // read.
    EXPECT_TRUE(tw7::StandardValues::instance().hasGamma("sRGB"));
}

}  // namespace
