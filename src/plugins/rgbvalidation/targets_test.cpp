// The RGB target resources: presets of the page package in list order, and
// target files read, range-detected and checked in the resource's order.
#include <filesystem>

#include "rgb_validation_test.h"
#include "twtest/twtest.h"

namespace {

using namespace rgbtest;

class RgbTargetsTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running against a module that did not load.
    void SetUp() override { ASSERT_TRUE(module().ok()); }
    std::string file(std::string const& content) {
        // With two dots in the file name, the tests can see that only the last extension is cut
        // from the target's name. Each call overwrites the same file.
        std::string const path = env_.path("targets/my.targets.txt");
        std::filesystem::create_directories(env_.path("targets"));
        twtest::write_file(path, content);
        return path;
    }
    Answer get(std::string const& path) {
        // The path goes into the JSON unescaped, so it must hold no quote or backslash.
        return call("ValidationTargetFile_RGB", "GET", "", R"({"filePath":")" + path + "\"}");
    }
    twtest::PluginEnvironment env_;
};

TEST_F(RgbTargetsTest, FilesAreNormalisedByTheirLargestValue) {
    struct Case {
        char const* content;
        char const* patches;
    };
    // The fourth case has 102 as its largest value, so it is divided by 255: 51 gives 0.2 and 102
    // gives 0.4, and its separator-only lines yield no row. In the fifth, 300 in the otherwise
    // unused fourth column moves the range to 1023. The last holds no values and ends up with just
    // the added white.
    Case const cases[] = {
        {"0.5 0.5 0.5\n", R"([{"RGB":{"B":0.5,"G":0.5,"R":0.5}},{"RGB":{"B":1,"G":1,"R":1}}])"},
        {"255,255,255\r\n", R"([{"RGB":{"B":1,"G":1,"R":1}}])"},
        {"1023\t1023\t1023", R"([{"RGB":{"B":1,"G":1,"R":1}}])"},
        {"51 102 0\n\n , \t\n", R"([{"RGB":{"B":0.0,"G":0.40000000000000002,"R":0.20000000000000001}},{"RGB":{"B":1,"G":1,"R":1}}])"},
        {"0 0 0 300\n", R"([{"RGB":{"B":0.0,"G":0.0,"R":0.0}},{"RGB":{"B":1,"G":1,"R":1}}])"},
        {" \n,,\n", R"([{"RGB":{"B":1,"G":1,"R":1}}])"},
    };
    for (Case const& c : cases) {
        Answer const a = get(file(c.content));
        ASSERT_EQ(a.status, 200) << c.content << a.text;
        EXPECT_EQ(text(a.value()["patches"]), c.patches) << c.content;
        EXPECT_EQ(a.value()["name"].toString(std::string()), "my.targets");
        EXPECT_EQ(a.value()["colorType"].toString(std::string()), "RGB");
        // The default is true, so a missing member fails the check as well.
        EXPECT_FALSE(a.value()["protection"].toBool(true));
    }
}

TEST_F(RgbTargetsTest, FaultsComeInTheCheckingOrder) {
    struct Case {
        char const* content;
        int status;
        char const* name;
        char const* message;
    };
    // Two inputs hold two faults each to show which wins: a short second row beats the unreadable
    // 12abc of the first, and 12abc, stored as the lowest double, beats the -1. The 2000 sits in a
    // fourth column and still counts towards the maximum.
    Case const cases[] = {
        {"", 500, "InternalError", "File size is invalid."},
        {"12abc 1 1\n1 1\n", 500, "InternalError", "The number of element in each row must be three at least."},
        {"12abc 1 1\n-1 1 1\n", 500, "InternalError", "Invalid format RGB value."},
        {"-1 1 1\n", 500, "InternalError", "Minimum RGB value is under 0."},
        {"1 1 1 2000\n", 500, "InternalError", "Maximum RGB value is over 1023."},
    };
    for (Case const& c : cases) {
        Answer const a = get(file(c.content));
        EXPECT_EQ(a.status, c.status) << c.content;
        EXPECT_EQ(a.errorName(), c.name) << c.content;
        EXPECT_EQ(a.message(), c.message) << c.content;
    }
    Answer const missing = get(env_.path("none.txt"));
    EXPECT_EQ(missing.errorName(), "FileIOError");
    Answer const notText = call("ValidationTargetFile_RGB", "GET", "", R"({"filePath":5})");
    EXPECT_EQ(notText.status, 400);
    EXPECT_EQ(notText.message(), "filePath must be string.");
    EXPECT_EQ(call("ValidationTargetFile_RGB", "PUT").message(), "PUT method is not allowed.");
}

TEST_F(RgbTargetsTest, PresetsKeepListOrderAndSkipWhatCannotBeRead) {
    std::string const folder = env_.registryFolder() + "/html/data/validation-target/";
    std::filesystem::create_directories(folder);
    Answer none = call("ValidationTarget_Preset_RGB", "GET");
    ASSERT_EQ(none.status, 200) << none.text;
    EXPECT_EQ(text(none.value()), "[]");
    twtest::write_file(folder + "iso-12646-profile-quality.json", R"({"name":"iso"})");
    // Readable JSON, but an array, so only the other preset is answered.
    twtest::write_file(folder + "basic-rgb.json", R"([1])");
    EXPECT_EQ(text(call("ValidationTarget_Preset_RGB", "GET").value()), R"([{"name":"iso"}])");
    twtest::write_file(folder + "basic-rgb.json", R"({"name":"basic"})");
    // The basic preset was written last yet comes first: the order is that of kPresets, not of the
    // folder.
    EXPECT_EQ(text(call("ValidationTarget_Preset_RGB", "GET").value()), R"([{"name":"basic"},{"name":"iso"}])");
}

}  // namespace
