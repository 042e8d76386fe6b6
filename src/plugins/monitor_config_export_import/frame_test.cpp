// The frame: which handler each method reaches, the refusals, the request
// lines, and the module's exports.
#include <dlfcn.h>

#include <atomic>
#include <thread>

#include "mcei_test.h"

namespace {

using namespace mcei_test;
using tw7::bridge::MonitorConfiguration;
using tw7::bridge::MonitorConfigurationFile;

// Yields an empty string when nothing has been logged yet, because back() on an empty list is
// undefined; a missing line then shows up as a failed comparison rather than a crash.
std::string lastLine() {
    auto const lines = LogFolder::get().lines();
    return lines.empty() ? std::string() : lines.back();
}

// The logging library's line ends with the request line.
void expectLogged(std::string const& line) {
    // Read once, so that the comparison and the failure message show the same text.
    std::string const last = lastLine();
    // Compares only the tail. The size test has to come first: the sizes are unsigned, so with a
    // 10-character log line and a 30-character wanted one the subtraction would wrap and compare
    // would throw.
    EXPECT_TRUE(last.size() >= line.size() && last.compare(last.size() - line.size(), line.size(), line) == 0)
        << "logged: " << last << "\nwanted: " << line;
}

class Frame : public World {};

// Each body is {} and so has no filePath, which lets the wording tell the handlers apart: "is not
// string" comes from PUT, "must be string" from GET. Method names match in any case, and both
// PATCH and empty settings end up in GET. POST and DELETE are refused with the bare /tw7 as their
// logged uri.
TEST_F(Frame, FileResourceMethods) {
    struct Case {
        char const* settings;
        char const* outcome;
        char const* line;
    } const cases[] = {
        {R"({"method":"Put"})", "400 BadRequestError: filePath is not string.",
         "statusCode:400\tmethod:PUT\turi:/tw7/MonitorConfigurationFile\terr:BadRequestError\tmsg:filePath is not string."},
        {R"({"method":"get"})", "400 BadRequestError: filePath must be string.",
         "statusCode:400\tmethod:GET\turi:/tw7/MonitorConfigurationFile\terr:BadRequestError\tmsg:filePath must be string."},
        {R"({"method":"PATCH"})", "400 BadRequestError: filePath must be string.",
         "statusCode:400\tmethod:GET\turi:/tw7/MonitorConfigurationFile\terr:BadRequestError\tmsg:filePath must be string."},
        {"", "400 BadRequestError: filePath must be string.",
         "statusCode:400\tmethod:GET\turi:/tw7/MonitorConfigurationFile\terr:BadRequestError\tmsg:filePath must be string."},
        {R"({"method":"post"})", "405 MethodError: POST method is not allowed.",
         "statusCode:405\tmethod:POST\turi:/tw7\terr:MethodError\tmsg:POST method is not allowed."},
        {R"({"method":"DELETE"})", "405 MethodError: DELETE method is not allowed.",
         "statusCode:405\tmethod:DELETE\turi:/tw7\terr:MethodError\tmsg:DELETE method is not allowed."},
    };
    for (auto const& c : cases) {
        Answer const answer = request<MonitorConfigurationFile>(c.settings, "{}", "{}", "{}");
        EXPECT_EQ(answer.summary(), c.outcome) << c.settings;
        // A refusal must carry no value besides its error.
        EXPECT_TRUE(answer.value().isNull());
        expectLogged(c.line);
    }
}

// The parameters are checked before the method: GET with both of them gets 405, but GET without a
// serial gets 400. An empty product counts as missing, and the logged uri keeps the empty segment,
// as in /tw7/Monitors//83240001.
TEST_F(Frame, MonitorResourceMethods) {
    std::string const params = monitorParams(kSerial, kProduct);
    std::string const uri = "/tw7/Monitors/" + kProduct + "/" + kSerial;
    struct Case {
        char const* method;
        // Owned strings, since these fields are joined at run time from params and uri; a char
        // pointer into such a temporary would dangle.
        std::string params;
        std::string outcome;
        std::string line;
    } const cases[] = {
        {"GET", params, "405 MethodError: GET is not allowed.",
         "statusCode:405\tmethod:GET\turi:" + uri + "\terr:MethodError\tmsg:GET is not allowed."},
        {"POST", params, "405 MethodError: POST is not allowed.",
         "statusCode:405\tmethod:POST\turi:" + uri + "\terr:MethodError\tmsg:POST is not allowed."},
        {"delete", params, "405 MethodError: DELETE is not allowed.",
         "statusCode:405\tmethod:DELETE\turi:" + uri + "\terr:MethodError\tmsg:DELETE is not allowed."},
        {"GET", R"({"product":"TW3240H"})", "400 BadRequestError: URI must contain 'product' and 'serial' params.",
         "statusCode:400\tmethod:GET\turi:/tw7/Monitors/TW3240H/\terr:BadRequestError"
         "\tmsg:URI must contain 'product' and 'serial' params."},
        {"pUT", R"({"serial":"83240001","product":""})",
         "400 BadRequestError: URI must contain 'product' and 'serial' params.",
         "statusCode:400\tmethod:PUT\turi:/tw7/Monitors//83240001\terr:BadRequestError"
         "\tmsg:URI must contain 'product' and 'serial' params."},
        // PUT reaches the apply handler, which extends the path.
        {"put", params, "500 InternalError: Invalid product format.",
         "statusCode:500\tmethod:PUT\turi:" + uri + "/MonitorConfiguration\terr:InternalError"
         "\tmsg:Invalid product format."},
    };
    for (auto const& c : cases) {
        Answer const answer = request<MonitorConfiguration>(twtest::bridge_settings(c.method), c.params, "{}", "{}");
        EXPECT_EQ(answer.summary(), c.outcome) << c.method << " " << c.params;
        expectLogged(c.line);
    }
}

// A monitor failure's code is logged in upper-case hexadecimal.
TEST_F(Frame, MonitorErrorsCarryTheirCode) {
    // A valid document is needed to get as far as the monitor; an empty one would stop at "Invalid
    // product format."
    Value document = validDocument();
    tws_inject("MmCtrlGetMode", monitor_test::kFailed, -1);
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "TargetSelection", 0);
    Answer const answer =
        request<MonitorConfiguration>(R"({"method":"PUT"})", monitorParams(kSerial, kProduct), "{}", text(document));
    EXPECT_EQ(answer.summary(), "500 MonitorMmError: Failed.");
    // Read as 64 bits because 0x80000000 is 2147483648, one more than a signed 32-bit integer
    // holds.
    EXPECT_EQ(answer.body["error"]["code"].toInt64(0), 0x80000000LL);
    EXPECT_EQ(answer.body["error"]["reason"].toString(""), "Get mode.");
    expectLogged("\terr:MonitorMmError\tmsg:Failed.\tcode:80000000");
}

// Calls from many threads at once share the one logger and lose no line.
TEST_F(Frame, ConcurrentCallsAreAllLogged) {
    // Other tests may already have written to this log, so the test counts the growth and not the
    // total.
    size_t const before = LogFolder::get().lines().size();
    constexpr int kThreads = 6, kCalls = 10;
    // Atomic because all the threads increment it.
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kCalls; ++i)
                if (request<MonitorConfigurationFile>(R"({"method":"POST"})", "{}", "{}", "{}").status == 405)
                    ++refused;
        });
    // Joining comes before both checks, so that every call has finished, and before the vector
    // goes away, since destroying a joinable thread ends the process.
    for (auto& thread : threads) thread.join();
    // 6 threads of 10 calls give 60 refusals, and the log must grow by exactly 60 lines.
    EXPECT_EQ(refused.load(), kThreads * kCalls);
    EXPECT_EQ(LogFolder::get().lines().size() - before, size_t(kThreads * kCalls));
}

// The signed package installs as scripts/run.sh installs it; the installed
// module answers without being started.
TEST(Module, InstallsFromItsSignedPackage) {
    twtest::PluginEnvironment environment;
    twtest::PluginRegistry registry(environment, TW_BIN_DIR, {"libinkprint_x64.so", "libmtk_x64.so"});
    ASSERT_TRUE(registry.ok());
    ASSERT_EQ(registry.install(TW_MCEI_PACKAGE, true), 0);
    std::string const installed = environment.exportsFolder() + "/libtw7MonitorConfigExportImport_x64.so";
    // RTLD_NOW resolves the undefined functions at load, so a missing dependency fails here and
    // not in a later call.
    void* module = dlopen(installed.c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr) << dlerror();
    auto resource = reinterpret_cast<twtest::BridgeResource>(dlsym(module, "MonitorConfiguration"));
    ASSERT_NE(resource, nullptr);
    // Serial and product are both filled in, as otherwise the answer would be 400 and not the 405
    // expected below.
    twtest::BridgeAnswer const answer = twtest::bridge_collect(
        BridgeHelperGetResponse, resource(R"({"method":"GET"})", R"({"serial":"1","product":"P"})", "{}", ""));
    EXPECT_EQ(answer.status, 405);
    EXPECT_EQ(answer.text, R"({"error":{"message":"GET is not allowed.","name":"MethodError"},"value":null})");
}

TEST(Module, ExportsTheTwoResourcesOnly) {
    void* module = dlopen((std::string(TW_BIN_DIR) + "/libtw7MonitorConfigExportImport_x64.so").c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_NE(dlsym(module, "MonitorConfiguration"), nullptr);
    EXPECT_NE(dlsym(module, "MonitorConfigurationFile"), nullptr);
    // dlsym also searches the libraries the module needs (the sensor bridge
    // exports a Setup of its own): what counts is where the symbol lives.
    Dl_info own{};
    // dladdr returns 0 on failure, unlike most calls here. The base address it fills in identifies
    // the module itself.
    ASSERT_NE(dladdr(dlsym(module, "MonitorConfiguration"), &own), 0);
    for (char const* name : {"StartPlugin", "StopPlugin", "Setup"}) {
        void* symbol = dlsym(module, name);
        Dl_info found{};
        // A name that is not found at all passes; one that is found must have a different base
        // address from the module's.
        if (symbol && dladdr(symbol, &found)) EXPECT_NE(found.dli_fbase, own.dli_fbase) << name;
    }
}

}  // namespace
