// The framework with every plug-in, started as the program starts it, one
// resource of each module called, and the process ended three ways: after
// the libraries' TearDown and Plg_Terminate, after Plg_Terminate alone, and
// by returning from main with everything still loaded. Each run must exit 0
// with no sanitizer report: what a module loaded or started is released
// before the code that holds it goes, and once Plg_Terminate has returned
// nothing the framework loaded is still mapped. Hosts that are not ours (a
// C program, a Python script through ctypes) end the same way.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "netagent/testing/fake_server.h"
#include "twtest/plugin_harness.h"

namespace {

namespace stdfs = std::filesystem;

constexpr char kSerial[] = "71203001";  // the built-in world's monitor
// The sanitizer tree's libraries may stay mapped once closed (their
// singletons stay visible to the leak check); elsewhere closed means gone.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLibrariesUnload = false;
#else
constexpr bool kLibrariesUnload = true;
#endif

// One resource per module, called with GET and empty params; the hook
// modules have no resources and are only looked for.
struct Module {
    char const* file;
    char const* resource;
};
Module const kModules[] = {
    {"libtw7Core_x64.so", "Application_Status"},
    {"libtw7ApiServer_x64.so", "Api_Server_Result"},
    {"libtw7CmykValidation_x64.so", "CMYKViewer"},
    {"libtw7DeviceMeasurement_x64.so", "DeviceMeasurement"},
    {"libtw7LightBooth_x64.so", "LightBooths"},
    {"libtw7ManualAdjustment_x64.so", "Monitor_ManualAdjustment"},
    {"libtw7TWNetwork_x64.so", "TWNetwork_ConnectionFile"},
    {"libtw7TargetCreationAssist_x64.so", "Monitor_Target_ICCProfile"},
    {"libtw7MonitorConfigExportImport_x64.so", "MonitorConfigurationFile"},
    {"libtw7RgbValidation_x64.so", "Monitor_Validation_RGB"},
    {"libtw7SyncAdjustmentInformation_x64.so", "Monitor_MonitorInfoXML"},
    // The hook modules lie where the hook paths find them.
    {"qchooks/lin.x86_64/libtw7Calibration_x64.so", ""},
    {"qchooks/lin.x86_64/libtw7Correlation_x64.so", ""},
    {"libtw7VerEvidLUTEmulation_x64.so", "ThreeDLUTFile"},
};

// The plug-in modules among the probe's "stays mapped <file>" lines.
std::vector<std::string> modulesStillMapped(std::string const& output) {
    std::vector<std::string> modules;
    std::string const tag = "stays mapped ";
    for (std::size_t at = output.find(tag); at != std::string::npos; at = output.find(tag, at + 1)) {
        std::size_t const end = output.find('\n', at);
        std::string const file = stdfs::path(output.substr(at + tag.size(), end - at - tag.size())).filename();
        if (file.rfind("libtw7", 0) == 0) modules.push_back(file);
    }
    return modules;
}

struct ProbeRun {
    int status = -1;
    std::string output;
    // From the probe's "ending" line as read here to its end; -1 without it.
    std::chrono::milliseconds afterEnding{-1};
};

// A probe that hangs at its end fails with what it printed, not the whole
// test's timeout. Its standard error comes with its output, so that a
// sanitizer's report is there whole.
FILE* startProbe(std::string const& command, int seconds = 120) {
    return ::popen(("timeout -s KILL " + std::to_string(seconds) + " " + command + " 2>&1").c_str(), "r");
}

// Everything the started probe prints, and how it ended.
ProbeRun finishProbe(FILE* pipe) {
    ProbeRun run;
    if (!pipe) return run;
    char buffer[4096];
    ssize_t n;
    std::optional<std::chrono::steady_clock::time_point> ending;
    // What has come so far, so the "ending" line is timed when it is sent.
    while ((n = ::read(::fileno(pipe), buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<size_t>(n));
        if (!ending && run.output.find("ending\n") != std::string::npos) ending = std::chrono::steady_clock::now();
    }
    int const raw = ::pclose(pipe);
    if (ending)
        run.afterEnding =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *ending);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return run;
}

ProbeRun runProbe(std::string const& command) { return finishProbe(startProbe(command)); }

std::string quoted(std::string const& text) { return "'" + text + "'"; }

// The probe over the environment's registry, ending in the mode given.
std::string probeCommand(twtest::PluginEnvironment& env, std::string const& mode, std::string const& calls) {
    return quoted(TW_EXIT_PROBE) + " " + quoted(env.registryFolder()) + " " + quoted(TW_BIN_DIR) + " " +
           quoted(env.exportsFolder()) + " " + mode + calls;
}

// No sanitizer spoke; its report, if any, comes whole with the message.
void expectNoSanitizerReport(ProbeRun const& run, std::string const& what) {
    for (char const* report : {"runtime error", "AddressSanitizer", "LeakSanitizer", "ThreadSanitizer"})
        EXPECT_EQ(run.output.find(report), std::string::npos) << what << "\n" << run.output;
}

class ProcessExit : public testing::Test {
protected:
    // A registry filled as the start script fills it, every module installed
    // through its signed package.
    void SetUp() override {
        env_.linkBuiltLibraries(TW_BIN_DIR, TW_PLUGIN_DATA_DIR);
        twtest::PluginRegistry registry(env_, TW_BIN_DIR, {});
        ASSERT_TRUE(registry.ok());
        for (Module const& m : kModules) {
            std::string const module = std::filesystem::path(m.file).filename().string();
            std::string const package = std::string(TW_PACKAGE_DIR) + "/" + module.substr(0, module.size() - 7) + ".zip";
            ASSERT_GE(registry.install(package, false), 0) << package;
        }
    }

    twtest::PluginEnvironment env_;
};

// Runs the probe in every way the process can end, with the calls given;
// the serving calls named must have answered once the plug-ins stopped.
void expectCleanEnds(twtest::PluginEnvironment& env, std::string const& calls,
                     std::vector<std::string> const& serving = {}) {
    for (char const* mode : {"teardown", "terminate", "return"}) {
        ProbeRun const run = runProbe(probeCommand(env, mode, calls));
        EXPECT_EQ(run.status, 0) << mode << "\n" << run.output;
        EXPECT_NE(run.output.find("plugins 14\n"), std::string::npos) << mode << "\n" << run.output;
        for (Module const& m : kModules) {
            std::string const name = *m.resource ? m.resource : m.file;
            EXPECT_EQ(run.output.find(name + " missing"), std::string::npos) << mode << " " << name;
        }
        EXPECT_EQ(run.output.find(" missing\n"), std::string::npos) << mode << "\n" << run.output;
        for (std::string const& name : serving) {
            EXPECT_NE(run.output.find(name + " serving\n"), std::string::npos) << mode << "\n" << run.output;
            if (std::string(mode) != "return") {
                EXPECT_NE(run.output.find(name + " answered\n"), std::string::npos) << mode << "\n" << run.output;
            }
        }
        if (std::string(mode) != "return" && kLibrariesUnload) {
            for (std::string const& module : modulesStillMapped(run.output))
                ADD_FAILURE() << mode << ": " << module << " stays mapped\n" << run.output;
        }
        expectNoSanitizerReport(run, mode);
    }
}

std::string everyModuleCalled() {
    std::string calls;
    for (Module const& m : kModules) calls += " " + std::string(m.file) + ":" + m.resource;
    return calls;
}

TEST_F(ProcessExit, EveryPluginStartedAndCalledEndsCleanlyHoweverTheProcessEnds) {
    expectCleanEnds(env_, everyModuleCalled());
}

// A host that ends while the page's servers still serve, each with a request
// waiting for its answer and one cut short: the unload ends the servers'
// threads and calls before their code goes.
TEST_F(ProcessExit, ServersStillServingEndCleanlyHoweverTheProcessEnds) {
    struct Server {
        std::string module;
        std::string resource;
    };
    Server const servers[] = {{"libtw7ApiServer_x64.so", "Api_Server"},
                              {"libtw7DeviceMeasurement_x64.so", "DeviceMeasurement_Server"}};
    std::string calls = everyModuleCalled();
    for (Server const& server : servers) calls += " serve:" + server.module + ":" + server.resource;
    expectCleanEnds(env_, calls, {servers[0].resource, servers[1].resource});
    // Each server alone too: the serving call may then be the last user of
    // the module's code.
    for (Server const& server : servers)
        expectCleanEnds(env_, " serve:" + server.module + ":" + server.resource, {server.resource});
}

// Hosts of other makes, each loading the libraries its own way, listing the
// monitors through the monitor bridge and ending with Plg_Terminate or
// without it (the framework's exit handler then stops the plug-ins).
TEST_F(ProcessExit, OtherHostsEndCleanlyWithAndWithoutPlgTerminate) {
    struct Host {
        char const* name;
        std::string command;
        std::string environment;  // prefixed to the command
    };
    // Loaded in these orders, libraries the framework closes are really
    // unloaded in the sanitizer tree too, and the leak check at exit then
    // counts what their once-made singletons held: leaks are the other
    // tests' business here. An interpreter built without the sanitizers
    // needs their runtime loaded first.
    bool const sanitized = !std::string(TW_SANITIZER_RUNTIME).empty();
    std::string const noLeakCheck = sanitized ? "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " : "";
    Host const hosts[] = {
        {"C", quoted(TW_FOREIGN_HOST), noLeakCheck},
        {"Python", "python3 " + quoted(TW_FOREIGN_HOST_PY),
         sanitized ? "LD_PRELOAD=" + quoted(TW_SANITIZER_RUNTIME) + " " + noLeakCheck : std::string()},
    };
    for (Host const& host : hosts) {
        for (char const* mode : {"terminate", "return"}) {
            ProbeRun const run = runProbe("env " + host.environment + host.command + " " +
                                          quoted(env_.registryFolder()) + " " + quoted(TW_BIN_DIR) + " " +
                                          quoted(env_.exportsFolder()) + " " + mode);
            std::string const what = std::string(host.name) + " " + mode + "\n" + run.output;
            EXPECT_EQ(run.status, 0) << what;
            EXPECT_NE(run.output.find("Monitors 200 "), std::string::npos) << what;
            EXPECT_NE(run.output.find(kSerial), std::string::npos) << what;
            if (std::string(mode) == "terminate") {
                EXPECT_NE(run.output.find("Plg_Terminate 0\n"), std::string::npos) << what;
            }
            expectNoSanitizerReport(run, what);
        }
    }
}

// The network agent started by the page and the process ended at once, in
// each way a host ends, over and over and several processes at a time: the
// end meets the agent's loop at a different step each run. Once without a
// connection file (the loop ends by itself as the process ends) and once
// against a server that never answers (the loop waits in its exchange).
class AgentAtExit : public testing::Test {
protected:
    void SetUp() override {
        env_.linkBuiltLibraries(TW_BIN_DIR, TW_PLUGIN_DATA_DIR);
        twtest::PluginRegistry registry(env_, TW_BIN_DIR, {});
        ASSERT_TRUE(registry.ok());
        ASSERT_GE(registry.install(std::string(TW_PACKAGE_DIR) + "/libtw7TWNetwork.zip", false), 0);
    }
    void TearDown() override {
        if (listener_ >= 0) ::close(listener_);
    }

    // A loopback port that takes connections and never reads them.
    std::uint16_t silentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1024) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return 0;
        return ntohs(address.sin_port);
    }
    void writeConnection(std::uint16_t port) const {
        twtest::write_file(env_.dataFolder() + "/NetAgent/Connection.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                           "<Connection version=\"1\">\n  <URL>http://127.0.0.1:" +
                               std::to_string(port) + "/api</URL>\n  <ConnectionCode>CODE-1</ConnectionCode>\n</Connection>\n");
    }

    // Rounds of probes started together, each making the calls (which start
    // the agent) and ending in the mode given. A timed probe must end within
    // the limit of its "ending" line.
    void expectCleanEndsAfterStart(char const* mode, std::string const& calls, int rounds, int atOnce,
                                   std::vector<std::string> const& lines, bool timed) {
        std::string const command = probeCommand(env_, mode, calls);
        for (int round = 0; round < rounds; ++round) {
            std::vector<FILE*> probes;
            // Each ends within seconds, even when its agent waits for the server.
            for (int i = 0; i < atOnce; ++i) probes.push_back(startProbe(command, 30));
            for (FILE* probe : probes) {
                ProbeRun const run = finishProbe(probe);
                std::string const what = std::string(mode) + " round " + std::to_string(round);
                EXPECT_EQ(run.status, 0) << what << "\n" << run.output;
                for (std::string const& line : lines)
                    EXPECT_NE(run.output.find(line + "\n"), std::string::npos) << what << "\n" << run.output;
                if (timed) {
                    EXPECT_GE(run.afterEnding.count(), 0) << what << "\n" << run.output;
                    EXPECT_LT(run.afterEnding, kEndLimit) << what << "\n" << run.output;
                }
                expectNoSanitizerReport(run, what);
            }
        }
    }

    // How long the host's end may take with the agent stopping in it,
    // whatever takes of the agent's lock are left.
    static constexpr std::chrono::milliseconds kEndLimit{2000};

    twtest::PluginEnvironment env_;
    int listener_ = -1;
};

// Rounds of six probes at once, for every way a host ends: some 200 runs in
// all, a few seconds. And an agent whose loop waits for the monitor-control
// lock that a page's asynchronous call took on a thread that has ended:
// the take is kept to the end (the server gets no report) and the end does
// not wait for it.
TEST_F(AgentAtExit, AgentStartedThenProcessEndedAtOnceEndsCleanly) {
    enum class Server { None, Silent, Answering };
    struct Case {
        char const* name;
        Server server;
        char const* calls;
        int rounds, atOnce;
        std::vector<std::string> lines;
        bool timed;
    };
    char const* const start = " libtw7TWNetwork_x64.so:TWNetwork_NetAgent:POST";
    // The agent is made (not run) by the checker's POST, so the page's take
    // comes before the loop's first cycle.
    char const* const lockLeft =
        " libtw7TWNetwork_x64.so:TWNetwork_ConnectabilityChecker:POST"
        " async:libtw7TWNetwork_x64.so:TWNetwork_NetAgent_TryLockMonitorControl:POST"
        " libtw7TWNetwork_x64.so:TWNetwork_NetAgent:POST sleep:300";
    Case const cases[] = {
        {"without a connection file", Server::None, start, 6, 6, {"TWNetwork_NetAgent 200"}, false},
        {"waiting for its server", Server::Silent, start, 6, 6, {"TWNetwork_NetAgent 200"}, false},
        {"waiting for a lock taken on a thread that ended", Server::Answering, lockLeft, 2, 1,
         {"TWNetwork_NetAgent_TryLockMonitorControl 200", "TWNetwork_NetAgent 200"}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<tw::netagent::testing::FakeServer> server;
        if (c.server == Server::Silent) {
            std::uint16_t const port = silentServer();
            ASSERT_NE(port, 0);
            writeConnection(port);
        } else if (c.server == Server::Answering) {
            server.emplace();
            writeConnection(server->port());
        }
        for (char const* mode : {"teardown", "terminate", "return"})
            expectCleanEndsAfterStart(mode, c.calls, c.rounds, c.atOnce, c.lines, c.timed);
        if (server) {
            EXPECT_GT(server->requestCount(), 0u);  // the loop got as far as the server
            for (auto const& request : server->requests()) EXPECT_NE(request.command, "ClientReport");
        }
    }
}

}  // namespace
