// The page-to-native round trip: a synchronous cross call of a trivial export
// through the real web channel (page -> "bridge" -> export -> answer -> page),
// against the same export called directly from C++ (the call and the two-step
// answer collection the shell itself does), so the shell's own overhead shows.
// Counters: calls_per_s, p50_us, p99_us.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <bridgehelper/bridge_helper.h>
#include <webshell/webshell_bridge.h>

namespace {

char const* const kLibrary = TW_BENCH_LIB_DIR "/libshellbench_x64.so";
constexpr int kCalls = 5000;

void setCounters(benchmark::State& state, std::vector<double> micros, double seconds) {
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros.empty() ? 0.0 : micros[size_t(q * double(micros.size() - 1))]; };
    state.counters["calls_per_s"] = double(micros.size()) / seconds;
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
}

using ResourceExport = uint32_t (*)(char const*, char const*, char const*, char const*);

void BM_DirectCall(benchmark::State& state) {
    void* library = dlopen(kLibrary, RTLD_NOW);
    auto trivial = reinterpret_cast<ResourceExport>(dlsym(library, "Trivial"));
    auto reset = reinterpret_cast<void (*)()>(dlsym(library, "bench_reset"));
    std::vector<double> micros;
    micros.reserve(1 << 20);
    auto const begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto const t0 = std::chrono::steady_clock::now();
        uint32_t const id = trivial("{\"method\":\"GET\"}", "{}", "{}", "");
        size_t length = 0;
        BridgeHelperGetResponse(id, nullptr, &length);
        std::vector<char> buffer(length);
        BridgeHelperGetResponse(id, buffer.data(), &length);
        benchmark::DoNotOptimize(buffer.data());
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (micros.size() % 100000 == 0) reset();
    }
    setCounters(state, micros, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    dlclose(library);
}
BENCHMARK(BM_DirectCall);

char const* const kDriver = R"JS(
function call(bridge, method) {
  var args = Array.prototype.slice.call(arguments, 2);
  return new Promise(function (resolve) { args.push(resolve); bridge[method].apply(bridge, args); });
}
(function wait() {
  if (typeof qt === "undefined" || !qt.webChannelTransport || typeof QWebChannel === "undefined") {
    setTimeout(wait, 20);
    return;
  }
  new QWebChannel(qt.webChannelTransport, async function (channel) {
    var bridge = channel.objects.bridge;
    await call(bridge, "appendLibraries", [LIB]);
    for (var i = 0; i < 200; ++i) await call(bridge, "cross", LIB, "Trivial", {settings: {method: "GET"}});
    await call(bridge, "cross", LIB, "Reset", {});
    var t0 = performance.now();
    for (var i = 0; i < CALLS; ++i) await call(bridge, "cross", LIB, "Trivial", {settings: {method: "GET"}});
    console.log("BENCH " + JSON.stringify({ms: performance.now() - t0}));
  });
})();
)JS";

struct ChannelRun {
    std::vector<int64_t> stamps;
    double pageMs = 0;
};
ChannelRun* running = nullptr;

void observe(char const* type, char const* data, void*) {
    if (!running || std::string(type) != "_javaScriptConsoleLog") return;
    QString const message = QJsonDocument::fromJson(QByteArray(data)).object().value(QLatin1String("message")).toString();
    if (!message.startsWith(QLatin1String("BENCH "))) return;
    running->pageMs = QJsonDocument::fromJson(message.mid(6).toUtf8()).object().value(QLatin1String("ms")).toDouble();
    // Read the stamps while the shell still holds the library.
    if (void* library = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD)) {
        auto stamps = reinterpret_cast<int64_t const* (*)(size_t*)>(dlsym(library, "bench_stamps"));
        size_t count = 0;
        int64_t const* all = stamps(&count);
        running->stamps.assign(all, all + count);
        dlclose(library);
    }
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

// One browser engine per process: the page runs all calls in one go.
void BM_WebChannelCross(benchmark::State& state) {
    QTemporaryDir root;
    QDir dir(root.path());
    dir.mkpath(QStringLiteral("html"));
    dir.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QString const html = dir.filePath(QStringLiteral("html"));
    auto write = [&](char const* name, QByteArray const& bytes) {
        QFile file(QDir(html).filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    write("package.json", "{\"name\":\"ShellBench\",\"allowMultipleLaunch\":true,"
                          "\"scripts\":{\"libs\":[\"qrc:///qtwebchannel/qwebchannel.js\",\"driver.js\"]}}");
    write("driver.js", QByteArray("var LIB = \"libshellbench_x64.so\"; var CALLS = ") + QByteArray::number(kCalls) +
                           ";\n" + kDriver);
    ChannelRun run;
    running = &run;
    BridgeHelperAddEventCallback(&observe, &run);
    for (auto _ : state) {
        static char program[] = "webshell_bench";
        static char* argv[] = {program, nullptr};
        WebShellBridge_CreateApplication(1, argv);
        WebShellBridge_SetLocalStoragePath(dir.filePath(QStringLiteral("storage")).toUtf8().constData());
        if (WebShellBridge_InitApplication(html.toUtf8().constData(), TW_BENCH_LIB_DIR) != 0) {
            state.SkipWithError("package did not load");
            break;
        }
        QTimer::singleShot(120000, qApp, [] { QCoreApplication::exit(3); });
        if (WebShellBridge_ExecApplication() != 0) state.SkipWithError("timed out");
    }
    BridgeHelperRemoveEventCallback(&run);
    running = nullptr;
    // Entry to entry of consecutive calls is one whole round trip seen from the page.
    std::vector<double> micros;
    for (size_t i = 1; i < run.stamps.size(); ++i) micros.push_back(double(run.stamps[i] - run.stamps[i - 1]) / 1000.0);
    setCounters(state, micros, run.pageMs / 1000.0);
    state.counters["calls_per_s"] = run.pageMs > 0 ? kCalls / (run.pageMs / 1000.0) : 0;
}
BENCHMARK(BM_WebChannelCross)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
