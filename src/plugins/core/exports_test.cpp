// libtw7Core's exports as the plug-in framework loads them: exactly the
// resource table plus the plug-in entries, each answering what it does not
// handle with the template's texts and logging its resource path.
#include <gtest/gtest.h>
#include <twsim/twsim.h>
#include <twtest/plugin_harness.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core_test.h"
#include "monitor/monitor_test.h"

namespace {

// The file name the tests pass to the registry for each call, and the one looked up in the exports
// folder for its symbols.
constexpr char kModule[] = "libtw7Core_x64.so";

// Libraries handed to the harness next to the core package. The test without a data store copies
// this list and leaves libtreacle_x64.so out.
std::vector<std::string> const kExports = {"libinkprint_x64.so", "libmtk_x64.so", "libtreacle_x64.so",
                                           "libmmc_x64.so",      "libgaugedevice_x64.so", "libtwsim_x64.so",
                                           "libmmlock_x64.so"};

// One expected export. The monitor flag selects the identity check, the wording of the refusal and
// the logged prefix; exportPath is what follows that prefix, empty when the export sets no
// sub-path. The handled field holds upper-case method names separated by single spaces, and must
// leave out at least one of the four methods so that a refusal can be provoked.
struct Row {
    char const* name;
    bool monitor;
    char const* exportPath;
    char const* handled;  // the methods the class answers, when built
};

// The resource table: export, per-monitor, the sub-path its export sets, the
// methods it handles.
std::vector<Row> const kTable = {
    {"GA4Params", false, "/GA4Params", "GET"},
    {"MonitorCapability", false, "", "GET"},
    {"SensorCapability", false, "", "GET"},
    {"Application_Status", false, "", "GET PUT"},
    {"Application_Installer", false, "", "POST"},
    {"Monitor_Capability", true, "", "GET"},
    {"Monitor_ColorModes", true, "", "GET"},
    {"Monitor_ColorModes_Current", true, "", "GET PUT"},
    {"Monitor_TargetModes", true, "", "PUT DELETE"},
    {"Monitor_Emulation", true, "/Emulation", "PUT DELETE"},
    {"Monitor_Emulation_Calculate", true, "/Emulation/Calculate", "POST"},
    {"Monitor_Emulation_Index", true, "/Emulation/Index", "GET"},
    {"Monitor_Target_DeviceEmulation", true, "/Emulation/CreateDeviceEmulationTarget", "POST"},
    {"Monitor_Suppress", true, "", "PUT POST DELETE"},
    {"Monitor_PanelSaverSuppress", true, "", "PUT POST DELETE"},
    {"Monitor_TargetStatus_Check", true, "", "POST"},
    {"Monitor_ResultStatus_Check", true, "", "POST"},
    {"Monitor_Target_Convert", true, "", "POST"},
    {"Monitor_ProfileData_ConcreteMeasuredData", true, "", "POST"},
    {"Monitor_SelfSettings", true, "", "POST"},
    {"Monitor_SelfSettings_Index", true, "", "PUT"},
    {"Monitor_SelfSchedule", true, "", "GET PUT"},
    {"Monitor_ExecutionTime", true, "", "PUT"},
    {"Monitor_NextSchedule", true, "", "POST"},
    {"Monitor_Cache", true, "", "PUT DELETE"},
    {"Monitor_StandardModeCalibration_Setting", true, "", "GET PUT"},
    {"Monitor_StandardModeCalibrationResult_Setting", true, "", "DELETE"},
    {"Monitor_StandardModeCalibration_ExecutionTime", true, "", "GET"},
    {"Monitor_ColorAvailability", true, "", "GET"},
    {"Monitor_WhitePoint", true, "", "GET PUT"},
    {"Monitor_Gamma", true, "", "GET PUT"},
    {"Monitor_Gamut", true, "", "GET PUT"},
    {"Monitor_CustomContrast", true, "", "GET PUT"},
    {"Monitor_XYZFormat", true, "", "PUT"},
    {"Monitor_GamutWarning", true, "", "GET PUT"},
    {"Monitor_3DLUTStatus", true, "", "GET DELETE"},
    {"Monitor_MonitorParameter", true, "", "GET PUT"},
    {"Monitor_StandardParameter", true, "", "GET PUT"},
    {"Monitor_StandardParameter_AdvancedSetting", true, "", "DELETE"},
    {"Monitor_SyncSignalParameter", true, "", "GET PUT"},
    {"Monitor_SyncSignalV2", true, "", "GET PUT DELETE"},
    {"Monitor_SyncSignalV2_Suppress", true, "", "PUT"},
    {"Monitor_EVNPriority", true, "", "GET PUT"},
    {"Monitor_InputPort", true, "", "GET PUT"},
    {"Monitor_PbyPStatus", true, "", "GET"},
    {"Monitor_Brightness_AsCandela", true, "/Brightness/AsCandela", "PUT"},
    {"Monitor_Tintwise6", false, "", "GET"},
    {"Monitor_EnableCompatibilityMode", true, "", "PUT"},
    {"Monitor_TWNetwork_SelfTargetStatus", true, "", "GET"},
    {"Monitor_PixelInspection", true, "", "GET"},
    {"Monitor_PixelInspection_Batch", true, "", "GET"},
    {"Monitor_PixelInspection_Marker", true, "", "PUT"},
    {"Monitor_PanelCorrectionLimit", true, "", "GET"},
    {"Monitor_PixelCleaning", true, "", "GET"},
    {"Monitor_PixelCleaning_Schedule", true, "", "PUT"},
    {"TargetFile", false, "", "GET PUT"},
    {"PreferencesFile", false, "", "GET PUT"},
    {"GammaFile", false, "", "GET"},
    {"ICCProfile", false, "", "PUT"},
    {"Applications_Others", false, "", "GET"},
    {"Applications_Others_Suppress", false, "", "POST DELETE"},
    {"System_CMMs", false, "/System/CMMs", "GET"},
    {"System_ICCProfiles", false, "", "GET"},
    {"System_ICCProfiles_Contents", false, "", "GET"},
    {"System_ColorRelatedSettings", false, "", "GET"},
    {"System_Preferences_UniversalAccess", false, "", "PUT"},
    {"System_BroadcastMessage", false, "/System/BroadcastMessage", "POST"},
    {"System_WatchSessionState", false, "/System/WatchSessionState", "POST DELETE"},
    {"MeasurementData_10DegreeCorrection", false, "", "POST"},
    {"DB_Target_TargetSetting_Compare", false, "", "POST"},
    {"DB_Target_CheckFormat", false, "", "POST"},
    {"TW6DB_Targets", false, "/TW6DB/Targets", "GET"},
    {"LUT_Convert", false, "", "POST"},
    {"Log_OutputAll", false, "/Log/Output", "POST"},
};

// Picks the first of GET, PUT, POST and DELETE that the row does not handle: "GET PUT" gives POST,
// "PUT POST DELETE" gives GET.
std::string unhandledMethod(Row const& row) {
    // Spaces around both the list and the method make the search match whole words, the first and
    // last included: " PUT DELETE " contains " PUT " but not " GET ".
    for (char const* method : {"GET", "PUT", "POST", "DELETE"})
        if (std::string(" ") .append(row.handled).append(" ").find(std::string(" ") + method + " ") ==
            std::string::npos)
            return method;
    // Reached when a row handles all four methods, which no row of the table does.
    return "";
}

// The module's exported functions, as the dynamic symbol table lists them.
std::set<std::string> exportedFunctions(std::string const& file) {
    // Stays empty when nm cannot be run or lists nothing, so the comparison with the expected
    // names then fails instead of passing unnoticed.
    std::set<std::string> names;
    // The quotes keep a folder name with spaces as one shell argument. The options restrict the
    // list to dynamic symbols the module itself defines, leaving out those it imports.
    FILE* pipe = ::popen(("nm -D --defined-only '" + file + "'").c_str(), "r");
    if (pipe == nullptr) return names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string const text(line);
        // nm prints address, type letter and name. T marks a global function in the text section,
        // so data and weak symbols are passed over.
        size_t const type = text.find(" T ");
        // The name starts 3 characters after the match, and the line end is cut off. For a
        // 16-digit address the match is at 16 and StartPlugin fills 19 to 29, so the length is 29
        // - 16 - 2 = 11.
        if (type != std::string::npos) names.insert(text.substr(type + 3, text.find_last_not_of("\r\n") - type - 2));
    }
    ::pclose(pipe);
    return names;
}

// Gives each test a fresh environment with the core plug-in installed. A test makes its calls
// through the registry first and reads the log last, because reading it stops the plug-in.
class CoreExports : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears simulator faults before the install, so that none set earlier in the process can
        // disturb it.
        tws_clear_faults();
        ASSERT_TRUE(registry.ok());
        // Install fills in the plugin handle, which stoppedLogLines needs for the stop.
        ASSERT_EQ(registry.install(TW_CORE_PACKAGE, true, &plugin), 0);
    }

    // The log file is complete once the plug-in stopped.
    std::vector<std::string> stoppedLogLines() {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(registry.addon().stop(plugin), 0);
        return twtest::moduleLogLines(env.dataFolder() + "/log", "tw7Core");
    }

    // Must be declared before the registry, which is built from it; members are destroyed in
    // reverse order, so the folders also outlive the registry.
    twtest::PluginEnvironment env;
    twtest::PluginRegistry registry{env, TW_BIN_DIR, kExports};
    void* plugin = nullptr;
};

// Compares two sets for equality, so both a row without an export and an export without a row fail
// the test.
TEST_F(CoreExports, ModuleExportsTheResourceTableAndThePluginEntries) {
    ASSERT_EQ(kTable.size(), 74u);
    std::set<std::string> expected = {"StartPlugin", "StopPlugin", "TearDown"};
    for (Row const& row : kTable) expected.insert(row.name);
    // 74 rows and 3 plug-in entries make 77. As a set drops duplicates, a name listed twice in the
    // table would show up here as a smaller count.
    ASSERT_EQ(expected.size(), 77u);
    EXPECT_EQ(exportedFunctions(env.exportsFolder() + "/" + kModule), expected);
}

// Sends each export a method it does not handle, then looks for each refusal in the log. The log
// has to wait until all calls are made, since fetching it stops the plug-in.
TEST_F(CoreExports, EveryExportAnswersTheTemplateTextsAndLogsItsPath) {
    std::string const params = core_test::monitorParams("S1", "P1");
    for (Row const& row : kTable) {
        std::string const method = unhandledMethod(row);
        // The monitor identity goes to the other exports too, so one call serves both kinds of
        // row.
        auto const answer = registry.call(kModule, row.name, twtest::bridge_settings(method.c_str()), params, "", "");
        ASSERT_TRUE(answer) << row.name;
        EXPECT_EQ(answer->status, 405) << row.name;
        pocketjson::Value const text = core_test::parse(answer->text);
        EXPECT_EQ(text["error"]["name"].toString(), "MethodError") << row.name;
        // The two kinds of resource word the refusal differently: Monitor_Gamma, sent POST,
        // answers "POST is not allowed.", while ICCProfile, sent GET, answers "GET method is not
        // allowed."
        std::string const wanted = row.monitor ? method + " is not allowed." : method + " method is not allowed.";
        EXPECT_EQ(text["error"]["message"].toString(), wanted) << row.name;
        // The remaining check concerns the product and serial, which the other resources do not
        // demand.
        if (!row.monitor) continue;
        // An incomplete monitor identity is refused first, whatever the method.
        auto const incomplete =
            registry.call(kModule, row.name, twtest::bridge_settings(method.c_str()), R"({"serial":"S1"})", "", "");
        ASSERT_TRUE(incomplete);
        // The same unhandled method now gives 400 instead of 405, which shows that the identity is
        // checked before the method.
        EXPECT_EQ(incomplete->status, 400) << row.name;
        EXPECT_EQ(core_test::parse(incomplete->text)["error"]["message"].toString(),
                  "URI must contain 'product' and 'serial' params.")
            << row.name;
    }

    std::vector<std::string> const lines = stoppedLogLines();
    // Status and path must occur in the same line. The tab after each value prevents a prefix
    // match: "/tw7" followed by a tab is not found in a line for "/tw7/Log/Output".
    auto logged = [&](std::string const& uri, int status) {
        std::string const head = "statusCode:" + std::to_string(status) + "\t";
        for (std::string const& line : lines)
            if (line.find(head) != std::string::npos && line.find("\turi:" + uri + "\t") != std::string::npos)
                return true;
        return false;
    };
    for (Row const& row : kTable) {
        // The product comes before the serial in the path, so serial S1 and product P1 give
        // /tw7/Monitors/P1/S1. Monitor_Emulation_Index then adds /Emulation/Index, while rows with
        // an empty exportPath are logged under the bare prefix.
        std::string const uri = row.monitor ? std::string("/tw7/Monitors/P1/S1") + row.exportPath
                                             : std::string("/tw7") + row.exportPath;
        EXPECT_TRUE(logged(uri, 405)) << row.name << " " << uri;
    }
}

TEST_F(CoreExports, MethodIsChosenWithoutRegardToCaseAndDefaultsToGet) {
    // No method, or an unknown one, runs GET: GammaFile answers it (here its
    // own 400), ICCProfile refuses it.
    for (std::string const& settings : {std::string("{}"), std::string(R"({"method":"patch"})")}) {
        auto const gamma = registry.call(kModule, "GammaFile", settings, "", "", "");
        ASSERT_TRUE(gamma);
        EXPECT_EQ(core_test::parse(gamma->text)["error"]["message"].toString(), "filePath must be string.");
        auto const profile = registry.call(kModule, "ICCProfile", settings, "", "", "");
        ASSERT_TRUE(profile);
        EXPECT_EQ(core_test::parse(profile->text)["error"]["message"].toString(), "GET method is not allowed.");
    }
    // The complaint about the name comes from the POST handler, so the mixed-case method did reach
    // it; the body "{}" has no name to offer.
    auto const check = registry.call(kModule, "DB_Target_CheckFormat", R"({"method":"pOsT"})", "", "", "{}");
    ASSERT_TRUE(check);
    EXPECT_EQ(core_test::parse(check->text)["error"]["message"].toString(), "Invalid name format.");
    // A serial given as a number counts in its decimal form; an object as empty.
    auto const numeric = registry.call(kModule, "Monitor_Gamma", R"({"method":"delete"})",
                                       R"({"serial":5,"product":"P1"})", "", "");
    // Gamma handles GET and PUT, so DELETE is refused in any case. The status tells how far the
    // request got: 405 means the serial 5 passed the identity check, 400 below means the object
    // did not.
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->status, 405);
    auto const object = registry.call(kModule, "Monitor_Gamma", R"({"method":"delete"})",
                                      R"({"serial":{},"product":"P1"})", "", "");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->status, 400);
}

// The sensor capability and the GA4 parameters the build ships, in the
// plug-ins folder as scripts/run.sh puts them there.
TEST_F(CoreExports, ShippedDataFilesAnswerTheirDocuments) {
    // SetUp has already installed the plug-in, so the documents must be found when a request asks
    // for them. Files already in the folder are kept, not overwritten.
    std::filesystem::copy(TW_TEST_PLUGIN_DATA, env.registryFolder(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    auto const sensors = registry.call(kModule, "SensorCapability", twtest::bridge_settings("GET"), "", "", "");
    ASSERT_TRUE(sensors);
    ASSERT_EQ(sensors->status, 200) << sensors->text;
    // The value is an object keyed by sensor id as text, hence "20" and "300" rather than
    // positions.
    pocketjson::Value const all = core_test::parse(sensors->text)["value"];
    // The world's colorimeter and the monitors' built-in front sensor.
    EXPECT_EQ(all["20"]["name"].toString(), "TW Colorimeter");
    // The fallback false makes a missing builtIn member fail the check as well.
    EXPECT_TRUE(all["300"]["builtIn"].toBool(false));
    auto const one = registry.call(kModule, "SensorCapability", twtest::bridge_settings("GET"), "", R"({"ids":"300"})", "");
    ASSERT_TRUE(one);
    // The ids query narrows the answer to the one sensor asked for.
    EXPECT_EQ(core_test::parse(one->text)["value"].size(), 1u) << one->text;

    auto const params = registry.call(kModule, "GA4Params", twtest::bridge_settings("GET"), "", "", "");
    ASSERT_TRUE(params);
    ASSERT_EQ(params->status, 200) << params->text;
    EXPECT_TRUE(core_test::parse(params->text)["value"].isObject()) << params->text;
}

// Installs the plug-in without the data-store library and expects a normal start and stop, so a
// failed load must not end the start.
TEST(CoreStartWithoutDataStore, StartCompletes) {
    twtest::PluginEnvironment env;
    std::vector<std::string> withoutStore;
    for (std::string const& file : kExports)
        if (file != "libtreacle_x64.so") withoutStore.push_back(file);
    twtest::PluginRegistry registry{env, TW_BIN_DIR, withoutStore};
    ASSERT_TRUE(registry.ok());
    void* plugin = nullptr;
    ASSERT_EQ(registry.install(TW_CORE_PACKAGE, true, &plugin), 0);
    EXPECT_EQ(registry.addon().status(plugin), 0);
    // Confirms the premise: were the library in the folder after all, the checks above would prove
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(env.exportsFolder() + "/libtreacle_x64.so"));
    ASSERT_EQ(registry.addon().stop(plugin), 0);
    std::vector<std::string> const lines = twtest::moduleLogLines(env.dataFolder() + "/log", "tw7Core");
    ASSERT_FALSE(lines.empty());
    // The start message has to be the first line this logger writes, even with the data store
    // missing.
    EXPECT_NE(lines.front().find("Plug-in started."), std::string::npos);
}

// Holds a target mode through a PUT and then lets the harness go out of scope without an explicit
// stop, so the release has to come from the teardown itself.
TEST(CoreUnload, HeldTargetModesAreReleased) {
    char error[512] = {};
    ASSERT_EQ(tws_load_text(monitor_test::worldText().c_str(), error, sizeof error), 0) << error;
    char const* s = monitor_test::kSerial.c_str();
    char const* p = monitor_test::kProduct.c_str();
    // Taken before the module is loaded; the later checks compare with this depth instead of
    // assuming that it is zero.
    int32_t const depth = tws_critical_section_depth(s, p);
    {
        twtest::PluginEnvironment env;
        twtest::PluginRegistry registry{env, TW_BIN_DIR, kExports};
        ASSERT_TRUE(registry.ok());
        ASSERT_EQ(registry.install(TW_CORE_PACKAGE, true), 0);
        auto const held = registry.call(kModule, "Monitor_TargetModes", twtest::bridge_settings("PUT"),
                                        core_test::monitorParams(s, p), "", R"({"index": 2})");
        ASSERT_TRUE(held);
        ASSERT_EQ(held->status, 200) << held->text;
        // A successful PUT keeps one critical section entered after the call returns, which is the
        // state the unload has to undo.
        EXPECT_EQ(tws_critical_section_depth(s, p), depth + 1);
        EXPECT_EQ(tws_target_selection(s, p), 2);
    }  // the framework unloads the module
    // The world outlives the module, so it can still be asked: the depth is back at its first
    // value and the selection has gone from 2 to -1.
    EXPECT_EQ(tws_critical_section_depth(s, p), depth);
    EXPECT_EQ(tws_target_selection(s, p), -1);
}

}  // namespace
