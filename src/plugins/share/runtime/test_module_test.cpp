// A module built on the runtime, installed from its signed package into a
// temporary registry beside the logging library and started by the plug-in
// framework, answering the four request texts as the shell sends them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <twtest/plugin_harness.h>

#include <filesystem>

namespace {

// Sends every case through the loaded module first and reads the log only afterwards, so the lines
// must match the cases in number and order. A new case therefore needs both its answer and its log
// line.
TEST(PluginModule, AnswersTheFourTextsAndLogsEachRequest) {
    twtest::PluginEnvironment env;
    twtest::PluginRegistry registry(env, TW_BIN_DIR, {"libinkprint_x64.so", "libmtk_x64.so"});
    ASSERT_TRUE(registry.ok());
    ASSERT_EQ(registry.install(TW_TEST_MODULE_PACKAGE, true), 0);
    constexpr char kModule[] = "tw7testmodule_x64.so";
    void* module = registry.module(kModule);
    ASSERT_NE(module, nullptr);
    // dlsym returns an untyped address, so these signatures must be kept equal to the exported
    // functions in test_module.cpp by hand.
    auto setLog = reinterpret_cast<void (*)(char const*)>(dlsym(module, "TestModule_SetLogOutput"));
    auto sync = reinterpret_cast<void (*)()>(dlsym(module, "TestModule_SyncLog"));
    ASSERT_TRUE(setLog && sync);
    std::string const logs = env.path("log");
    std::filesystem::create_directories(logs);
    // Must come before the first call: besides the folder it sets the debug level, at which the
    // successful requests are expected in the log.
    setLog(logs.c_str());

    // The table covers both templates. A lower-case "put" is logged as PUT, and settings without a
    // method count as GET. Status -2147483647 is shown as its unsigned 32-bit value, 2147483649,
    // which is 80000001 in the log's hexadecimal code. "/Name" appears only in the successful
    // monitor line, because the Get handler itself appends it; a request refused earlier keeps the
    // bare monitor address, and a missing product leaves "//77".
    struct Case {
        char const* resource;
        char const* settings;
        char const* params;
        char const* query;
        char const* data;
        int status;
        char const* answer;
        char const* level;
        char const* line;
    } const cases[] = {
        {"Test_Params", R"({"method":"GET"})", "{}", R"({"page":2})", "", 200, R"({"error":null,"value":{"page":2}})",
         "debug", "statusCode:200\tmethod:GET\turi:/tw7/Test/Params\tmsg:Success"},
        {"Test_Params", R"({"method":"put"})", "{}", "{}", "3", 200, R"({"error":null,"value":3})", "debug",
         "statusCode:200\tmethod:PUT\turi:/tw7/Test/Params\tmsg:Success"},
        {"Test_Params", R"({"method":"PUT"})", "{}", "{}", "-2147483647", 500,
         R"({"error":{"code":2147483649,"message":"Invalid argument.","name":"MonitorMmError",)"
         R"("reason":"Set the test parameters."},"value":null})",
         "error",
         "statusCode:500\tmethod:PUT\turi:/tw7/Test/Params\terr:MonitorMmError\tmsg:Invalid argument.\tcode:80000001"},
        {"Test_Params", R"({"method":"DELETE"})", "{}", "{}", "", 405,
         R"({"error":{"message":"DELETE method is not allowed.","name":"MethodError"},"value":null})", "error",
         "statusCode:405\tmethod:DELETE\turi:/tw7/Test/Params\terr:MethodError\tmsg:DELETE method is not allowed."},
        {"Monitor_Name", "{}", R"({"product":"CG1","serial":77})", "{}", "", 200,
         R"({"error":null,"value":"CG1 77"})", "debug",
         "statusCode:200\tmethod:GET\turi:/tw7/Monitors/CG1/77/Name\tmsg:Success"},
        {"Monitor_Name", R"({"method":"GET"})", R"({"serial":"77"})", "{}", "", 400,
         R"({"error":{"message":"URI must contain 'product' and 'serial' params.","name":"BadRequestError"},)"
         R"("value":null})",
         "error",
         "statusCode:400\tmethod:GET\turi:/tw7/Monitors//77\terr:BadRequestError"
         "\tmsg:URI must contain 'product' and 'serial' params."},
        {"Monitor_Name", R"({"method":"POST"})", R"({"product":"CG1","serial":"77"})", "{}", "", 405,
         R"({"error":{"message":"POST is not allowed.","name":"MethodError"},"value":null})", "error",
         "statusCode:405\tmethod:POST\turi:/tw7/Monitors/CG1/77\terr:MethodError\tmsg:POST is not allowed."},
    };
    for (auto const& c : cases) {
        auto const answer = registry.call(kModule, c.resource, c.settings, c.params, c.query, c.data);
        // The answer is dereferenced below, so a call without one has to end the test.
        ASSERT_TRUE(answer) << c.resource;
        EXPECT_EQ(answer->status, c.status) << c.resource << " " << c.settings;
        EXPECT_EQ(answer->text, c.answer) << c.resource << " " << c.settings;
    }
    sync();
    std::vector<std::string> const lines = twtest::moduleLogLines(logs, "tw7TestModule");
    // An assertion, not an expectation: the loop uses the line's index for cases, which a surplus
    // line would overrun.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(std::string("\t_l:") + cases[i].level), std::string::npos) << lines[i];
        // Compares everything from "statusCode:" to the line's end, so an unexpected trailing
        // field fails too. If the field is absent, substr throws on npos.
        EXPECT_EQ(lines[i].substr(lines[i].find("statusCode:")), cases[i].line);
    }
    // setLog points into the module, so it has to be called before dlclose can unload it.
    setLog("");
    dlclose(module);
}

}  // namespace
