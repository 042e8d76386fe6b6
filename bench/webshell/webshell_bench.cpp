// The page-to-native round trip: a synchronous cross call of a trivial export
// through the real web channel (page -> "bridge" -> export -> answer -> page),
// against the same export called directly from C++ (the call and the two-step
// answer collection the shell itself does), and against a bare web-channel
// round trip to a plain object on the same page, so the shell's own overhead
// shows.
// Counters: calls_per_s, p50_us, p99_us.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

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
function call(target, method) {
  var args = Array.prototype.slice.call(arguments, 2);
  return new Promise(function (resolve) { args.push(resolve); target[method].apply(target, args); });
}
async function timed(target, calls) {
  var t0 = performance.now();
  for (var i = 0; i < calls; ++i) await call(target, "cross", LIB, "Trivial", {settings: {method: "GET"}});
  return performance.now() - t0;
}
(function wait() {
  if (typeof qt === "undefined" || !qt.webChannelTransport || typeof QWebChannel === "undefined") {
    setTimeout(wait, 20);
    return;
  }
  new QWebChannel(qt.webChannelTransport, async function (channel) {
    var bridge = channel.objects.bridge, bare = channel.objects.bareEcho;
    if (!bare) { console.log("BENCH " + JSON.stringify({error: "no bare object"})); return; }
    await call(bridge, "appendLibraries", [LIB]);
    await timed(bridge, 200);
    await timed(bare, 200);
    await call(bridge, "cross", LIB, "Reset", {});
    await call(bare, "reset");
    // Blocks in turn, so a change of the machine's load falls on both alike.
    var shellMs = 0, bareMs = 0;
    for (var r = 0; r < ROUNDS; ++r) {
      shellMs += await timed(bridge, CALLS / ROUNDS);
      bareMs += await timed(bare, CALLS / ROUNDS);
    }
    console.log("BENCH " + JSON.stringify({shellMs: shellMs, bareMs: bareMs}));
  });
})();
)JS";

constexpr int kRounds = 5;

int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The bare reference on the same page and transport: a plain object whose slot
// answers what the shell answers for the trivial export, with nothing between.
class BareEcho : public QObject {
    Q_OBJECT
public:
    explicit BareEcho(QVariantMap answer) : answer_(std::move(answer)) {}
    std::vector<int64_t> stamps;

    Q_INVOKABLE QVariantMap cross(QString const&, QString const&, QVariantMap const&) {
        stamps.push_back(steadyNanos());
        return answer_;
    }
    Q_INVOKABLE void reset() { stamps.clear(); }

private:
    QVariantMap answer_;
};

// The shell's answer to the trivial export, built as the shell builds it.
QVariantMap trivialAnswer() {
    void* library = dlopen(kLibrary, RTLD_NOW);
    auto trivial = reinterpret_cast<ResourceExport>(dlsym(library, "Trivial"));
    uint32_t const id = trivial("{\"method\":\"GET\"}", "{}", "{}", "");
    size_t length = 0;
    int32_t const status = BridgeHelperGetResponse(id, nullptr, &length);
    QByteArray text(qsizetype(length), '\0');
    BridgeHelperGetResponse(id, text.data(), &length);
    dlclose(library);
    QVariantMap answer{{QStringLiteral("statuscode"), status},
                       {QStringLiteral("library"), QStringLiteral("libshellbench_x64.so")},
                       {QStringLiteral("function"), QStringLiteral("Trivial")}};
    if (!text.isEmpty())
        answer.insert(QStringLiteral("data"), QJsonDocument::fromJson(text.constData()).object().toVariantMap());
    return answer;
}

struct ChannelRun {
    std::vector<int64_t> shellStamps, bareStamps;
    double shellMs = 0, bareMs = 0;
    QString error;
    BareEcho* bare = nullptr;
};
ChannelRun* running = nullptr;

void observe(char const* type, char const* data, void*) {
    if (!running || std::string(type) != "_javaScriptConsoleLog") return;
    QString const message = QJsonDocument::fromJson(QByteArray(data)).object().value(QLatin1String("message")).toString();
    if (!message.startsWith(QLatin1String("BENCH "))) return;
    QJsonObject const figures = QJsonDocument::fromJson(message.mid(6).toUtf8()).object();
    running->shellMs = figures.value(QLatin1String("shellMs")).toDouble();
    running->bareMs = figures.value(QLatin1String("bareMs")).toDouble();
    running->error = figures.value(QLatin1String("error")).toString();
    // Read the stamps while the shell still holds the library.
    if (void* library = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD)) {
        auto stamps = reinterpret_cast<int64_t const* (*)(size_t*)>(dlsym(library, "bench_stamps"));
        size_t count = 0;
        int64_t const* all = stamps(&count);
        running->shellStamps.assign(all, all + count);
        dlclose(library);
    }
    if (running->bare) running->bareStamps = running->bare->stamps;
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

// Puts the bare object beside "bridge" in the view's channel as soon as the
// view (made a moment after the load) gives its page one: long before the
// page's script, which has still to be fetched and run, asks for the objects.
void publishBare(BareEcho* bare) {
    auto* poll = new QTimer(bare);
    QObject::connect(poll, &QTimer::timeout, bare, [bare, poll]() {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* view = qobject_cast<QWebEngineView*>(widget);
            if (!view || !view->page() || !view->page()->webChannel()) continue;
            view->page()->webChannel()->registerObject(QStringLiteral("bareEcho"), bare);
            poll->stop();
            return;
        }
    });
    poll->start(1);
}

ChannelRun& channelRun() {
    static ChannelRun run;
    static bool done = false;
    if (done) return run;
    done = true;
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
                           "; var ROUNDS = " + QByteArray::number(kRounds) + ";\n" + kDriver);
    running = &run;
    BridgeHelperAddEventCallback(&observe, &run);
    static char program[] = "webshell_bench";
    static char* argv[] = {program, nullptr};
    WebShellBridge_CreateApplication(1, argv);
    WebShellBridge_SetLocalStoragePath(dir.filePath(QStringLiteral("storage")).toUtf8().constData());
    if (WebShellBridge_InitApplication(html.toUtf8().constData(), TW_BENCH_LIB_DIR) != 0) {
        run.error = QStringLiteral("package did not load");
    } else {
        BareEcho bare(trivialAnswer());
        run.bare = &bare;
        publishBare(&bare);
        QTimer::singleShot(120000, qApp, [] { QCoreApplication::exit(3); });
        if (WebShellBridge_ExecApplication() != 0 && run.error.isEmpty()) run.error = QStringLiteral("timed out");
        run.bare = nullptr;
    }
    BridgeHelperRemoveEventCallback(&run);
    running = nullptr;
    return run;
}

// Entry to entry of consecutive calls of one block is one whole round trip
// seen from the page; the steps from one block to the next are left out.
void reportRun(benchmark::State& state, std::vector<int64_t> const& stamps, double pageMs) {
    std::vector<double> micros;
    size_t const block = kCalls / kRounds;
    for (size_t i = 1; i < stamps.size(); ++i)
        if (i % block != 0) micros.push_back(double(stamps[i] - stamps[i - 1]) / 1000.0);
    setCounters(state, micros, pageMs / 1000.0);
    state.counters["calls_per_s"] = pageMs > 0 ? kCalls / (pageMs / 1000.0) : 0;
}

// One browser engine per process: the page runs both kinds of call in one go,
// in alternating blocks; each benchmark reports its own half.
void BM_WebChannelCross(benchmark::State& state) {
    ChannelRun const* run = nullptr;
    for (auto _ : state)
        if (!(run = &channelRun())->error.isEmpty()) state.SkipWithError(run->error.toUtf8().constData());
    if (run) reportRun(state, run->shellStamps, run->shellMs);
}
// Repeat by running the program again: a repetition here would only report the same run.
BENCHMARK(BM_WebChannelCross)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The same round trip to a bare object's slot: what the channel itself costs.
void BM_WebChannelBare(benchmark::State& state) {
    ChannelRun const& run = channelRun();
    for (auto _ : state)
        if (!run.error.isEmpty()) state.SkipWithError(run.error.toUtf8().constData());
    reportRun(state, run.bareStamps, run.bareMs);
}
BENCHMARK(BM_WebChannelBare)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace

#include "webshell_bench.moc"
