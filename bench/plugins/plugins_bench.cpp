// Requests per second of the plug-in runtime:
//   LoggedTemplate - one GET through tw7::LoggableBridgeTemplate: parse the
//                    four texts, run the handler, store the answer, write the
//                    request line; the answer is collected as the shell does;
//   BriocheBridge  - the same request through the bridges' brioche::Bridge;
//   BridgeLibraryCall - tw7::BridgeLibrary::call of the data-store bridge's
//                    "Database" GET in process (serialise, call, collect,
//                    parse).
// Both loggers write through the real logging library into a temporary log
// folder at level debug, so the request lines are really written. Folders
// are made under $TMPDIR (else /tmp) and removed afterwards.
#include <benchmark/benchmark.h>
#include <bridgehelper/bridge_helper.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/bridge_log.h"
#include "runtime/bridge_template.h"
#include "runtime/dynamic_library.h"

namespace {

namespace stdfs = std::filesystem;

TW7_LOGGER_CLASS(BenchLogger, "tw7Bench");

// A temporary data folder with the logging library in its registry's
// exports folder, for the whole run.
struct Setup {
    Setup() {
        char const* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/plugins-bench-XXXXXX";
        root = mkdtemp(pattern.data()) ? pattern : std::string();
        setenv("TINTWISE_COMMON_APPDATA_DIR", root.c_str(), 1);
        exports = tw7::Path::exportsDirectory().string();
        stdfs::create_directories(exports);
        for (char const* file : {"libinkprint_x64.so", "libmtk_x64.so", "libtreacle_x64.so"})
            stdfs::create_symlink(std::string(TW_BIN_DIR) + "/" + file, exports + "/" + file);
        brioche::set_library_exports_directory_override(exports);
        stdfs::create_directories(root + "/log");
        BenchLogger::Instance().setOutputDirectory(root + "/log", "bench");
        BenchLogger::Instance().setOutputLevel(tw7::kLogDebug);
    }
    ~Setup() {
        BenchLogger::Instance().setOutputDirectory("", "");
        std::error_code ec;
        stdfs::remove_all(root, ec);
    }
    std::string root;
    std::string exports;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

pocketjson::Value answerValue() {
    pocketjson::Value value;
    value["brightness"] = 120;
    value["mode"] = "sRGB";
    return value;
}

class PluginResource final : public tw7::LoggableBridgeTemplate<BenchLogger> {
public:
    PluginResource() : LoggableBridgeTemplate(std::string(tw7::kPluginUriPrefix) + "/Bench/Resource") {}
    BridgeResult Get(BridgeData const&) override { return BridgeResultOK(answerValue()); }
};

class BridgeResource final : public brioche::Bridge {
public:
    BridgeResult Get(BridgeData const&) override {
        uri += "Bench/Resource";
        return BridgeResultOK(answerValue());
    }
};

template <class R>
void request(benchmark::State& state) {
    setup();
    char const* settings = R"({"method":"GET"})";
    char const* params = R"({"product":"CG1","serial":"S1"})";
    std::vector<char> buffer(256);
    for (auto _ : state) {
        R resource;
        uint32_t const id = resource(settings, params, "{}", "");
        size_t length = 0;
        BridgeHelperGetResponse(id, nullptr, &length);
        if (length > buffer.size()) buffer.resize(length);
        BridgeHelperGetResponse(id, buffer.data(), &length);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void LoggedTemplate(benchmark::State& state) { request<PluginResource>(state); }
void BriocheBridge(benchmark::State& state) { request<BridgeResource>(state); }

void BridgeLibraryCall(benchmark::State& state) {
    Setup const& s = setup();
    tw7::BridgeLibrary library;
    if (!library.load(tw7::Path(s.exports + "/libtreacle_x64.so"))) {
        state.SkipWithError("libtreacle is not built");
        return;
    }
    pocketjson::Value query;
    query["path"] = true;
    pocketjson::Value const none;
    for (auto _ : state) {
        pocketjson::Value answer = library.call("Database", none, none, query, none);
        benchmark::DoNotOptimize(answer);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(LoggedTemplate);
BENCHMARK(BriocheBridge);
BENCHMARK(BridgeLibraryCall);

}  // namespace
