// The log output through the started module, the LUT resampling and the
// 10-degree correction with the stand-in's corrector.
#include "resources/measurement_resources.h"
#include "resources/icc_profile_resources.h"
#include "resources/target_resources.h"

#include <gtest/gtest.h>
#include <twsim/twsim.h>
#include <twtest/plugin_harness.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core_test.h"
#include "runtime/dynamic_library.h"

namespace {

using core_test::Answer;
using core_test::text;
namespace bridge = tw7::bridge;

// With the resource as template argument, each instantiation is an ordinary function whose address
// can stand in a case table.
template <class R>
Answer post(std::string const& data) {
    return core_test::request<R>("POST", "{}", "", data);
}

// Covers growing, shrinking and keeping the size. The end values stay in place: growing [0, 1] to
// three entries only adds 0.5 between them. A size of 2.6 gives three entries, and true and "0.5"
// count as the numbers 1 and 0.5.
TEST(LutConvert, Sizes) {
    struct Case {
        char const* data;
        char const* answer;
    } const cases[] = {
        {R"({"LUT": [0, 1], "size": 3})", "[0.0,0.5,1]"},
        {R"({"LUT": [0, 0.5, 1], "size": 2})", "[0.0,1]"},
        {R"({"LUT": [0, 0.25, 1], "size": 3})", "[0.0,0.25,1]"},
        {R"({"LUT": [0, 1], "size": 0})", "[]"},
        {R"({"LUT": [0, 1], "size": 2.6})", "[0.0,0.5,1]"},
        {R"({"LUT": [true, "0.5"], "size": 2})", "[1,0.5]"},
        // Undefined resamplings stay inside the table.
        {R"({"LUT": [], "size": 3})", "[0.0,0.0,0.0]"},
        {R"({"LUT": [0.25, 0.5, 0.75], "size": 1})", "[0.25]"},
        {R"({"LUT": [0.5], "size": 3})", "[0.0,0.0,0.5]"},
    };
    // The status is asserted because a failed request has no table to compare. The table is
    // compared as text, so the number format is pinned too: zero prints as 0.0 but one as 1.
    for (Case const& c : cases) {
        Answer const a = post<bridge::LUT_Convert>(c.data);
        ASSERT_EQ(a.status, 200) << c.data << " " << a.message;
        EXPECT_EQ(text(a.value), c.answer) << c.data;
        EXPECT_EQ(a.uri, "/tw7/LUT/Convert");
    }
}

// Two kinds of refusal are told apart here: a wrong type gets its own message, a size out of range
// a general server error.
TEST(LutConvert, Refusals) {
    // Table entries may be numeric strings, but the size may not.
    EXPECT_EQ(post<bridge::LUT_Convert>(R"({"LUT": [0, 1], "size": "3"})").message, "Conversion size is not number.");
    EXPECT_EQ(post<bridge::LUT_Convert>(R"({"LUT": {}, "size": 3})").message, "LUT data is not array.");
    // An array has no "LUT" member, so the first check already refuses it.
    EXPECT_EQ(post<bridge::LUT_Convert>("[]").message, "LUT data is not array.");
    // Both sizes are valid numbers and fit in 32 bits, so they pass the type check and are stopped
    // by the range check, whose upper limit is 1048576.
    for (char const* data : {R"({"LUT": [0, 1], "size": -1})", R"({"LUT": [0, 1], "size": 2000000000})"}) {
        Answer const a = post<bridge::LUT_Convert>(data);
        EXPECT_EQ(a.status, 500) << data;
        EXPECT_EQ(a.name, "UnknownError") << data;
    }
    EXPECT_EQ(core_test::request<bridge::LUT_Convert>("GET", "{}").uri, "/tw7") << "other methods: the prefix alone";
}

// Injected faults live in the simulator, outside the test object. Clearing them on both sides
// keeps one test's fault from reaching the next, even when a test ends early on a failed
// assertion.
class TenDegree : public testing::Test {
protected:
    void SetUp() override { tws_clear_faults(); }
    void TearDown() override { tws_clear_faults(); }
};

// The sensor ID is sent as a string here, which the handler accepts like a number. The three
// entries differ in what they carry: no chromaticity, stale chromaticity, and no XYZ at all.
TEST_F(TenDegree, CorrectsWithTheSensorsCorrector) {
    // The stand-in's corrector: X x 1.02, Y x 1, Z x 0.96.
    Answer const a = post<bridge::MeasurementData_10DegreeCorrection>(
        R"({"serial": "71203001", "product": "TW2740X", "sensorID": "20", "measurementData": [
            {"XYZ": {"X": 50, "Y": 60, "Z": 70}, "RGB": {"R": 1}},
            {"XYZ": {"X": 10, "Y": 10, "Z": 10, "x": 0, "y": 0}},
            {"name": "no XYZ"}]})");
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/MeasurementData/10DegreeCorrection");
    pocketjson::Value const& first = a.value[0]["XYZ"];
    // By the factors above, 50 x 1.02 = 51 and 70 x 0.96 = 67.2, while Y stays 60.
    EXPECT_DOUBLE_EQ(first["X"].toDouble(), 51);
    EXPECT_DOUBLE_EQ(first["Y"].toDouble(), 60);
    EXPECT_DOUBLE_EQ(first["Z"].toDouble(), 67.2);
    // The input had no x, so the correction must not add one.
    EXPECT_FALSE(first.hasKey("x"));
    EXPECT_EQ(a.value[0]["RGB"]["R"].toInt(), 1) << "other members pass through";
    pocketjson::Value const& second = a.value[1]["XYZ"];
    // The corrected values are 10.2, 10 and 9.6 with the sum 29.8, so x is about 0.342 instead of
    // the 0 that was sent.
    EXPECT_NEAR(second["x"].toDouble(), 10.2 / (10.2 + 10 + 9.6), 1e-12);
    EXPECT_NEAR(second["y"].toDouble(), 10 / (10.2 + 10 + 9.6), 1e-12);
    // The default of -1 tells a member that was written as 0 from one that is absent.
    EXPECT_DOUBLE_EQ(a.value[2]["XYZ"]["X"].toDouble(-1), 0);
}

// The simulator offers no corrector for sensor 300, so the handler returns before its loop.
// Comparing the whole text shows that no member was added, dropped or rewritten.
TEST_F(TenDegree, WithoutACorrectorTheDataStays) {
    std::string const data = R"({"serial": "71203001", "product": "TW2740X", "sensorID": 300,
        "measurementData": [{"XYZ": {"X": 50, "Y": 60, "Z": 70}}]})";
    Answer const a = post<bridge::MeasurementData_10DegreeCorrection>(data);
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(text(a.value), R"([{"XYZ":{"X":50,"Y":60,"Z":70}}])");
}

TEST_F(TenDegree, RefusalsAndFailures) {
    // Each object breaks one condition and satisfies the others, so the message shows which check
    // fired. A missing sensorID reads as 0 and therefore gets the same answer as an explicit 0.
    // The bare array lacks every member and stops at the first check, the one for the serial.
    struct Case {
        char const* data;
        char const* message;
    } const cases[] = {
        {R"({"product": "P", "sensorID": 1, "measurementData": []})", "Request data requires serial."},
        {R"({"serial": "S", "sensorID": 1, "measurementData": []})", "Request data requires product."},
        {R"({"serial": "S", "product": "P", "measurementData": []})", "sensorID is undefined."},
        {R"({"serial": "S", "product": "P", "sensorID": 0, "measurementData": []})", "sensorID is undefined."},
        {R"({"serial": "S", "product": "P", "sensorID": 1, "measurementData": {}})", "measurementData is not array."},
        {"[1]", "Request data requires serial."},
    };
    for (Case const& c : cases) {
        Answer const a = post<bridge::MeasurementData_10DegreeCorrection>(c.data);
        EXPECT_EQ(a.status, 400) << c.data;
        EXPECT_EQ(a.message, c.message) << c.data;
    }
    // As a signed 32-bit value this is negative, which the handler takes as failure. The request
    // itself is valid, hence 500 and not 400.
    tws_inject("GDCorrectMeasuredValue", static_cast<int32_t>(0x80000000u), 1);
    Answer const failed = post<bridge::MeasurementData_10DegreeCorrection>(
        R"({"serial": "S", "product": "P", "sensorID": 1, "measurementData": [{"XYZ": {"X": 1, "Y": 1, "Z": 1}}]})");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.message, "Failed to correct measured value.");
}

// Monitor identities in request data reach the device libraries as C
// strings: each with a NUL is refused before any device is asked.
TEST_F(TenDegree, AMonitorIdentityWithANulReachesNoDevice) {
    std::string const serial = R"("serial": "71203001\u0000x", "product": "TW2740X")";
    std::string const product = R"("serial": "71203001", "product": "TW2740X\u0000")";
    struct Case {
        // A plain function pointer holds both the post instantiations and the lambdas, which
        // convert because they capture nothing.
        Answer (*run)(std::string const&);
        std::string data;
        char const* message;
    } const cases[] = {
        {&post<bridge::MeasurementData_10DegreeCorrection>, "{" + serial + R"(, "sensorID": 20, "measurementData": []})",
         "Request data requires serial."},
        {&post<bridge::MeasurementData_10DegreeCorrection>,
         "{" + product + R"(, "sensorID": 20, "measurementData": []})", "Request data requires product."},
        {[](std::string const& d) { return core_test::request<bridge::ICCProfile>("PUT", "{}", "", d); },
         "{" + serial + "}", "serial is not string."},
        {[](std::string const& d) { return core_test::request<bridge::ICCProfile>("PUT", "{}", "", d); },
         "{" + product + "}", "product is not string."},
        {&post<bridge::DB_Target_TargetSetting_Compare>, "{" + serial + "}", "serial is not string."},
        {&post<bridge::DB_Target_TargetSetting_Compare>, "{" + product + "}", "product is not string."},
    };
    for (Case const& c : cases) {
        // The recorded calls are compared per case, so what earlier cases left behind has to go
        // first.
        tws_clear_faults();
        Answer const a = c.run(c.data);
        EXPECT_EQ(a.status, 400) << c.data;
        EXPECT_EQ(a.name, "BadRequestError") << c.data;
        EXPECT_EQ(a.message, c.message) << c.data;
        char sequence[256] = {};
        tws_call_sequence(sequence, sizeof sequence);
        // An empty list proves that the refusal came before any simulated device call, which the
        // status alone could not show.
        EXPECT_STREQ(sequence, "[]") << c.data;
    }
}

// A file that cannot be opened gives an empty string, not an error. A check that some text is
// absent therefore needs a separate check that the file exists.
std::string fileText(std::string const& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Through the started module, whose logger holds the start line.
TEST(LogOutput, WritesTheHeldRecordsIntoTheLogFolder) {
    tws_clear_faults();
    twtest::PluginEnvironment env;
    twtest::PluginRegistry registry{env, TW_BIN_DIR,
                                    {"libinkprint_x64.so", "libmtk_x64.so", "libtreacle_x64.so", "libmmc_x64.so",
                                     "libgaugedevice_x64.so", "libtwsim_x64.so", "libmmlock_x64.so"}};
    // The steps build on each other: the registry must be ready before the install, and the
    // library is loaded from the exports folder only after it. Assertions stop the test at the
    // first step that fails.
    ASSERT_TRUE(registry.ok());
    void* plugin = nullptr;
    ASSERT_EQ(registry.install(TW_CORE_PACKAGE, true, &plugin), 0);
    tw7::BridgeLibrary core;
    ASSERT_TRUE(core.load(tw7::Path(env.exportsFolder() + "/libtw7Core_x64.so")));
    // Calls the resource by its class name through the loaded library, with the level as the
    // request data.
    auto call = [&](pocketjson::Value const& level) {
        pocketjson::Value settings;
        settings["method"] = "POST";
        return core.call("Log_OutputAll", settings, pocketjson::Value(), pocketjson::Value(), level);
    };
    std::string const folder = env.dataFolder() + "/log";

    // Mixed case is deliberate: the file name must come out in lower case and the level must still
    // be recognised.
    pocketjson::Value const info = call("Info");
    EXPECT_EQ(info["statuscode"].toInt(), 200) << text(info);
    EXPECT_NE(fileText(folder + "/info.log").find("Plug-in started."), std::string::npos);
    EXPECT_EQ(call("warn")["statuscode"].toInt(), 200);
    // Without this check the next one would also pass for a missing file.
    EXPECT_TRUE(std::filesystem::exists(folder + "/warn.log"));
    EXPECT_EQ(fileText(folder + "/warn.log").find("Plug-in started."), std::string::npos) << "info is below warn";
    // A word that names no level is still accepted, and the file takes its name.
    EXPECT_EQ(call("verbose")["statuscode"].toInt(), 200);
    EXPECT_TRUE(std::filesystem::exists(folder + "/verbose.log"));

    // A number fails the type check; the other three are strings that fail the word check, for
    // dots and slashes, for a slash, and for being empty. All four get the same message.
    for (pocketjson::Value const& bad : {pocketjson::Value(4), pocketjson::Value("../../escape"),
                                         pocketjson::Value("a/b"), pocketjson::Value("")}) {
        pocketjson::Value const a = call(bad);
        EXPECT_EQ(a["statuscode"].toInt(), 400) << text(bad);
        EXPECT_EQ(a["data"]["error"]["message"].toString(), "log level should be a string.");
    }
    EXPECT_FALSE(std::filesystem::exists(env.dataFolder() + "/escape.log"));
    ASSERT_EQ(registry.addon().stop(plugin), 0);
}

}  // namespace
