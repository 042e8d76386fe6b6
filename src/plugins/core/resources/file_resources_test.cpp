// The gamma table files and the parameter file as the page reads them.
#include "resources/file_resources.h"

#include <gtest/gtest.h>
#include <twtest/plugin_harness.h>

#include <cmath>

#include "core_test.h"
#include "runtime/decrypt.h"

namespace {

using core_test::Answer;
namespace bridge = tw7::bridge;

// Seventeen significant digits let each double survive the trip through text unchanged. No
// separator follows the last value, so a case that wants trailing ones adds them itself.
std::string values(int count, std::string const& separator, double (*value)(int)) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", value(i));
        out += buffer;
        if (i + 1 < count) out += separator;
    }
    return out;
}

double identity(int i) { return i; }
double constant7(int) { return 7; }
// Clamped to 0 throughout, which passes the order and count checks and leaves the maximum check to
// refuse it.
double minus3(int) { return -3; }
// Falls at its second value (5, then 4), so the order error comes before the wrong count of 300 is
// noticed.
double descending(int i) { return 5 - i; }
double huge(int i) { return 2e10 + i; }

class GammaFiles : public ::testing::Test {
protected:
    // Overwrites the same file for each case and passes its path in the query, so the table goes
    // through the whole request and not just the parser.
    Answer read(std::string const& content) {
        std::string const file = folder.path() + "/gamma.txt";
        twtest::write_file(file, content);
        pocketjson::Value query;
        query["filePath"] = file;
        return core_test::request<bridge::GammaFile>("GET", "", core_test::text(query));
    }
    twtest::TempDir folder;
};

TEST_F(GammaFiles, TablesAreCheckedAndNormalised) {
    struct Case {
        std::string content;
        char const* message;  // "" answers the table
        double last = 1;
    };
    std::string const ramp = values(256, "\r\n", identity);
    // The length is given explicitly because a plain "\0" literal would end at once and add
    // nothing. The junk after the NUL would be refused as a number if it were read.
    std::string withNul = ramp + std::string("\0", 1) + "junk";
    // The bad-field cases hold 256 fields in all, so the count cannot be what refuses them. The
    // quoted "1" is valid JSON but a string, and 1e2 is a valid 100 that the following 7 falls
    // below. The run of 1048577 spaces is one byte over 1 MiB.
    std::vector<Case> const cases = {
        {ramp, ""},
        {values(256, ", ", identity) + ",\n\n", ""},
        {"\xEF\xBB\xBF" + ramp, ""},
        {values(1024, "\n", identity), ""},
        {withNul, ""},
        {values(255, "\n", identity), "Only support 8bit or 10bit lut."},
        {values(257, "\n", identity), "Only support 8bit or 10bit lut."},
        {"1\n12abc\n" + values(254, "\n", identity), "Data string is not number."},
        {"0x10\n" + values(255, "\n", identity), "Data string is not number."},
        {"\"1\"\n" + values(255, "\n", identity), "Data string is not number."},
        {"1e2\n" + values(255, "\n", constant7), "Lut data is not monotonic increase."},
        {values(300, "\n", descending), "Lut data is not monotonic increase."},
        {values(256, "\n", minus3), "Max lut value is 0."},
        {values(256, "\n", constant7), "Min and Max value is the same value."},
        {"", "File size is invalid."},
        {std::string(1048577, ' '), "File size is too large."},
        // The minimum starts at 1e10, so larger tables are measured from there.
        {values(256, "\n", huge), "", 1},
    };
    for (Case const& c : cases) {
        Answer const answer = read(c.content);
        std::string const what = c.content.substr(0, 24);
        if (*c.message) {
            EXPECT_EQ(answer.status, 500) << what;
            EXPECT_EQ(answer.message, c.message) << what;
            continue;
        }
        ASSERT_EQ(answer.status, 200) << what << " " << answer.message;
        // Asserted, not just expected, because the next line indexes the last element and needs a
        // table that is not empty.
        ASSERT_TRUE(answer.value.size() == 256 || answer.value.size() == 1024) << what;
        EXPECT_DOUBLE_EQ(answer.value[answer.value.size() - 1].toDouble(-1), c.last) << what;
    }
    Answer const ramped = read(ramp);
    EXPECT_DOUBLE_EQ(ramped.value[0].toDouble(-1), 0);
    // The ramp runs from 0 to 255, so its second entry is (1 - 0) / (255 - 0).
    EXPECT_DOUBLE_EQ(ramped.value[1].toDouble(-1), 1.0 / 255);
    EXPECT_EQ(ramped.uri, "/tw7/GammaFile");
    // With the minimum held at 1e10, the first entry is (2e10 - 1e10) / (2e10 + 255 - 1e10), just
    // below 1 instead of 0.
    EXPECT_GT(read(values(256, "\n", huge)).value[0].toDouble(0), 0.9);

    // Spaces are separators, so the padding brings the file to the size limit without adding a
    // field.
    std::string const exact(1048576 - ramp.size(), ' ');
    EXPECT_EQ(read(ramp + exact).status, 200) << "a file of exactly 1 MiB is read";
}

TEST_F(GammaFiles, RequestRefusals) {
    // No query, no key and a key of the wrong type all end in the same 400, while a bad file gives
    // a 500.
    for (char const* query : {"", "{}", R"({"filePath": 3})"}) {
        Answer const answer = core_test::request<bridge::GammaFile>("GET", "", query);
        EXPECT_EQ(answer.status, 400) << query;
        EXPECT_EQ(answer.message, "filePath must be string.") << query;
    }
    Answer const missing = core_test::request<bridge::GammaFile>("GET", "", R"({"filePath": "/no/such/file"})");
    EXPECT_EQ(missing.name, "FileIOError");
    EXPECT_EQ(missing.message, "Failed to open file.");
    EXPECT_EQ(core_test::request<bridge::GammaFile>("PUT", "").message, "PUT method is not allowed.");
}

TEST(ParamsFile, DecipheredObjectOrTheFileErrors) {
    twtest::PluginEnvironment env;
    std::string const file = env.registryFolder() + "/" + tw7::kCoreDataFolder + "/GA4Params";
    // Asked before the file is first written, so this is the answer for an absent file.
    Answer const missing = core_test::request<bridge::GA4Params>("GET", "");
    EXPECT_EQ(missing.status, 500);
    EXPECT_EQ(missing.message, "Failed to open file.");
    EXPECT_EQ(missing.uri, "/tw7/GA4Params");

    struct Case {
        std::string plain;
        bool sealed;
        char const* message;  // "" answers the object
    };
    // The array parses but is no object, and the text after the closing brace spoils an otherwise
    // good one. The unsealed case is 18 bytes long, which is not a multiple of the 16-byte AES
    // block.
    std::vector<Case> const cases = {
        {R"({"threshold": 3})", true, ""},
        {"[1]", true, "Failed to parse params file."},
        {R"({"a": 1} x)", true, "Failed to parse params file."},
        {"0123456789abcdefXY", false, "Failed to decrypt params data."},
    };
    for (Case const& c : cases) {
        std::vector<uint8_t> bytes(c.plain.begin(), c.plain.end());
        // Sealed under the same name the handler looks its key up by, so the two must change
        // together.
        if (c.sealed) bytes = tw7::encryptDataFile("GA4Params", bytes);
        twtest::write_file(file, std::string(bytes.begin(), bytes.end()));
        Answer const answer = core_test::request<bridge::GA4Params>("GET", "");
        if (!*c.message) {
            ASSERT_EQ(answer.status, 200) << answer.message;
            // The answer is the parsed object written out again, so the space after the colon in
            // the file is gone.
            EXPECT_EQ(core_test::text(answer.value), R"({"threshold":3})");
            continue;
        }
        EXPECT_EQ(answer.status, 500) << c.plain;
        EXPECT_EQ(answer.message, c.message) << c.plain;
    }
}

}  // namespace
