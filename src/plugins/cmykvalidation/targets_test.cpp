// The CMYK target resources: characterisation files checked in the
// resource's order, and presets with their criteria filled in.
#include <filesystem>

#include "cmyk_test.h"
#include "twtest/twtest.h"

namespace {

using namespace cmyktest;

constexpr char kHeader[] = "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B\n"
                           "END_DATA_FORMAT\nBEGIN_DATA\n";

class CmykTargetsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(module().ok()); }
    Answer read(std::string const& content, std::string const& name = "paper.final.txt") {
        std::filesystem::create_directories(env_.path("files"));
        std::string const path = env_.path("files/" + name);
        twtest::write_file(path, content);
        return call("ValidationTargetFile_CMYK", "GET", "", "", R"({"filePath":")" + path + "\"}");
    }
    twtest::PluginEnvironment env_;
};

TEST_F(CmykTargetsTest, AFileBecomesPatches) {
    Answer const a = read(std::string(kHeader) + "1 0 0 0 0 95 0 -2\r\n2\t050\t100 0 0 47.5 68 -3\nEND_DATA\n");
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(a.value()["name"].toString(std::string()), "paper.final");
    EXPECT_EQ(a.value()["colorType"].toString(std::string()), "CMYK");
    EXPECT_EQ(text(a.value()["patches"]),
              R"([{"CIELAB":{"L":95,"a":0.0,"b":-2},"CMYK":{"C":0.0,"K":0.0,"M":0.0,"Y":0.0}},)"
              R"({"CIELAB":{"L":47.5,"a":68,"b":-3},"CMYK":{"C":0.40000000000000002,"K":0.0,"M":1,"Y":0.0}}])");
}

TEST_F(CmykTargetsTest, FaultsComeInTheCheckingOrder) {
    std::string const h = kHeader;
    struct Case {
        std::string content;
        char const* name;
        char const* message;
    };
    std::vector<Case> const cases = {
        {"BEGIN_DATA_FORMAT\nCMYK_C CMYK_M\nBEGIN_DATA\n0 0\nEND_DATA\n", "InternalError",
         "Necessary data format not found."},
        {h + "1 0 0\n1 08 0 0 0 95 0 0\nEND_DATA\n", "InternalError",
         "The number of element in each row must be seven at least."},
        {h + "1 0 0 0 0 95 0 0 9\nEND_DATA\n", "InternalError", "CMYK patch data don't conform to data format."},
        {h + "1 08 0 0 0 95 0 0\nEND_DATA\n", "InternalError", "Patch data type must be number."},
        {h + "1 50.0 0 0 0 95 0 0\nEND_DATA\n", "InternalError", "Patch data type must be number."},
        {h + "1 2147483647 0 0 0 95 0 0\nEND_DATA\n", "InternalError", "Patch data type must be number."},
        {h + "1 0 0 0 0 9x 0 0\nEND_DATA\n", "InternalError", "Patch data type must be number."},
        {h + "1 0 0 0 0 95 0 0\n2 -1 0 0 0 95 0 0\nEND_DATA\n", "InternalError", "Minimum CMYK value is under 0."},
        {h + "1 0 0 0 0 95 0 0\n2 101 0 0 0 95 0 0\nEND_DATA\n", "InternalError", "Maximum CMYK value is over 100."},
        {h + "1 0 0 0 0 100.001 0 0\nEND_DATA\n", "InternalError", "Maximum L value is over 100.0."},
        {h + "1 0 0 0 0 -1 0 0\nEND_DATA\n", "InternalError", "Minimum L value is under 0.0."},
        {h + "1 0 0 0 0 50 -128.5 0\nEND_DATA\n", "InternalError", "Minimum ab value is under -128.0."},
        {h + "1 0 0 0 0 50 0 128.5\nEND_DATA\n", "InternalError", "Maximum ab value is over 128.0."},
        {h + "1 0 0 0 100 16 0 0\nEND_DATA\n", "WhitePatchError", "No white patch data exist."},
        {"", "InternalError", "File size is invalid."},
    };
    for (Case const& c : cases) {
        Answer const a = read(c.content);
        EXPECT_EQ(a.status, 500) << c.content;
        EXPECT_EQ(a.name(), c.name) << c.content;
        EXPECT_EQ(a.message(), c.message) << c.content;
    }
    Answer const ok = read(h + "1 0 0 0 0 100 -128 128\nEND_DATA\n", ".profile");
    EXPECT_EQ(ok.status, 200) << ok.text;
    EXPECT_EQ(ok.value()["name"].toString(std::string()), ".profile");
    Answer const noString = call("ValidationTargetFile_CMYK", "GET", "", "", R"({"filePath":[]})");
    EXPECT_EQ(noString.status, 400);
    EXPECT_EQ(noString.message(), "filePath must be string.");
}

TEST_F(CmykTargetsTest, PresetsTakeTheirCriteria) {
    EXPECT_EQ(text(call("ValidationTarget_Preset_CMYK", "GET").value()), "[]");
    std::string const folder = env_.registryFolder() + "/html/data/validation-target/";
    std::filesystem::create_directories(folder);
    twtest::write_file(folder + "criteria-fogra39-2007.json", R"([{"dE00":3}])");
    twtest::write_file(folder + "criteria-gracol2006-corted1.json", R"({"not":"an array"})");
    twtest::write_file(folder + "FOGRA39-ISOcoated_v2_eci.json", R"({"n":2,"criteria":"criteria-fogra39-2007.json"})");
    twtest::write_file(folder + "FOGRA28-ISOwebcoated-(legacy).json",
                       R"({"n":1,"criteria":"criteria-gracol2006-corted1.json"})");
    twtest::write_file(folder + "IFRA26-ISOnewspaper26v4.json", "[]");
    Answer const a = call("ValidationTarget_Preset_CMYK", "GET");
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(text(a.value()), R"([{"criteria":"criteria-gracol2006-corted1.json","n":1},)"
                               R"({"criteria":[{"dE00":3}],"n":2}])");
}

}  // namespace
