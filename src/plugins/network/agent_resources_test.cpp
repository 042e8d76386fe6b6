// The agent in the application: started against the fake management server
// with its detail configuration and options, stopped by DELETE and
// TearDown; the monitor-control lock, its time-outs and the takes of the
// page's threads that have ended; connectability checks with each status
// the server can cause, aborted from another thread and deleted while they
// run.
#include "agent_resources.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "agent_files.h"
#include "net_agent.h"
#include "netagent/detail_config.h"
#include "netagent/testing/fake_server.h"
#include "netagent/testing/loopback_proxy.h"
#include "network_test.h"

extern "C" void TearDown();

namespace {

using namespace network_test;
using namespace tw7::bridge;
using tw::netagent::DetailConfig;
using tw::netagent::testing::FakeServer;
namespace na = tw::netagent::testing;
using Clock = std::chrono::steady_clock;

class AgentResources : public NetworkWorld {
protected:
    void SetUp() override {
        NetworkWorld::SetUp();
        // A short receive time-out for the time-out case; the agent's own
        // reading of its detail configuration shows in it.
        twtest::write_file(agentFile("detail_config.xml"),
                           "<DetailConfig><ReceiveTimeout>1</ReceiveTimeout></DetailConfig>");
        writeConnection();
    }
    void TearDown() override {
        call<TWNetwork_NetAgent>("DELETE");
        NetworkWorld::TearDown();
    }
    void writeConnection() {
        Value c;
        c["url"] = server_.url();
        c["connectionCode"] = "CODE-1";
        ASSERT_EQ(call<TWNetwork_ConnectionFile>("PUT", compact(c)).status, 200);
    }
    // Without a connection file the agent's loop ends at once and never
    // takes the lock itself; the agent object and its lock stay.
    void startIdleAgent() {
        std::filesystem::remove(agentFile("Connection.xml"));
        ASSERT_EQ(call<TWNetwork_NetAgent>("POST").status, 200);
    }
    static bool agentExists() { return tw7::network::NetAgent::instance().hasAgent(); }
    size_t requestsOf(std::string const& command) const {
        size_t n = 0;
        for (auto const& r : server_.requests()) n += r.command == command;
        return n;
    }
    static Answer tryLock(std::string const& data = "{}") {
        return call<TWNetwork_NetAgent_TryLockMonitorControl>("POST", data);
    }
    static Answer unlock() { return call<TWNetwork_NetAgent_UnlockMonitorControl>("POST"); }
    // A try from a thread of its own (that holds nothing).
    static int tryFromAnotherThread(std::string const& data = "{}") {
        int status = 0;
        std::thread other([&] {
            Answer a = tryLock(data);
            status = a.status;
            if (a.status == 200) unlock();
        });
        other.join();
        return status;
    }
    static Answer postChecker(Value const& data) { return call<TWNetwork_ConnectabilityChecker>("POST", compact(data)); }
    Value checkerData(std::string const& server) const {
        Value d;
        d["serverAddress"] = server;
        d["connectionCode"] = "CODE-1";
        return d;
    }

    FakeServer server_;
};

void expectError(Answer const& a, int status, char const* name, char const* message) {
    EXPECT_EQ(a.status, status) << compact(a.json);
    EXPECT_EQ(a.name(), name);
    EXPECT_EQ(a.message(), message);
}

TEST(AgentPaths, OptionsInOrderForBothLayouts) {
    for (bool standalone : {true, false}) {
        tw7::Path const data = tw7::Path::dataDirectory(standalone);
        std::string const agent = data.string() + "/NetAgent/";
        auto const options = tw7::network::agentOptions("7.1.0", data);
        std::vector<std::pair<std::string, std::string>> const expected = {
            {"EnableMonitorManagement", "false"},
            {"ConnectionFile", agent + "Connection.xml"},
            {"ConfigFile", agent + "Config.xml"},
            {"LogFile", agent + "NetAgentLog.log"},
            {"ProxyFile", agent + "Proxy.xml"},
            {"Application", "3"},
            {"ApplicationVersion", "7.1.0"},
            {"EnableSubMonitoring", "false"},
            {"EnableProfileCreation", "false"},
            {"RunWithoutConnectionFile", "false"},
            {"AdjustmentDataPath", data.string() + "/cache"},
        };
        EXPECT_EQ(options, expected) << standalone;
    }
    EXPECT_EQ(tw7::Path::dataDirectory(true).string(), tw7::Path::executableDirectory().string() + "/data");
    EXPECT_NE(tw7::Path::dataDirectory(false).string().find("/Mirelo/Tintwise 7"), std::string::npos);
    std::string const tls = tw7::network::tlsLegacyProviderFolder().string();
    EXPECT_EQ(tls.substr(tls.size() - 20), "exports/linux.x86_64");
}

TEST_F(AgentResources, StartsAgainstTheServerAndStops) {
    Answer none = call<TWNetwork_NetAgent>("DELETE");
    EXPECT_EQ(none.status, 200);
    EXPECT_TRUE(none.value().isNull());
    EXPECT_FALSE(agentExists());

    Answer start = call<TWNetwork_NetAgent>("POST");
    ASSERT_EQ(start.status, 200) << compact(start.json);
    EXPECT_TRUE(start.value().isNull());
    // The agent read its detail configuration, then took the options.
    DetailConfig const& config = DetailConfig::instance();
    EXPECT_EQ(config.ReceiveTimeout.value, 1);
    EXPECT_FALSE(config.EnableMonitorManagement.value);
    EXPECT_EQ(config.ConnectionFile.value, agentFile("Connection.xml"));
    EXPECT_EQ(config.ConfigFile.value, agentFile("Config.xml"));
    EXPECT_EQ(config.LogFile.value, agentFile("NetAgentLog.log"));
    EXPECT_EQ(config.ProxyFile.value, agentFile("Proxy.xml"));
    EXPECT_EQ(config.Application.value, 3u);
    EXPECT_FALSE(config.EnableSubMonitoring.value);
    EXPECT_FALSE(config.EnableProfileCreation.value);
    EXPECT_FALSE(config.RunWithoutConnectionFile.value);
    EXPECT_EQ(config.AdjustmentDataPath.value, tw7::Path::dataDirectory().string() + "/cache");
    // It registers with the server named in the page's connection file.
    EXPECT_TRUE(twtest::eventually([&] { return requestsOf("RegisterPC") > 0; }));

    expectError(call<TWNetwork_NetAgent>("POST"), 500, "InternalError", "Cannot start NetAgent");
    EXPECT_TRUE(agentExists());

    EXPECT_EQ(call<TWNetwork_NetAgent>("DELETE").status, 200);
    EXPECT_FALSE(agentExists());
    size_t const sent = server_.requestCount();

    // Again, and this time TearDown stops it.
    ASSERT_EQ(call<TWNetwork_NetAgent>("POST").status, 200);
    EXPECT_TRUE(twtest::eventually([&] { return server_.requestCount() > sent; }));
    ::TearDown();
    EXPECT_FALSE(agentExists());
    ::TearDown();
    for (auto* r : {"GET", "PUT"}) EXPECT_EQ(call<TWNetwork_NetAgent>(r).status, 405) << r;
    expectError(call<TWNetwork_NetAgent_TryLockMonitorControl>("GET"), 405, "MethodError", "GET method is not allowed.");
}

TEST_F(AgentResources, TimeOutForms) {
    expectError(tryLock(), 500, "InternalError", "Failed to try lock monitor control of NetAgentModule");
    EXPECT_EQ(unlock().status, 200);  // no agent: nothing happens
    startIdleAgent();

    struct Case {
        char const* data;
        bool taken;
    } const cases[] = {
        {"{}", true},                        // one immediate try
        {R"({"timeoutMs": 0})", true},
        {R"({"timeoutMs": 50})", false},     // 1 to 99: no try at all
        {R"({"timeoutMs": true})", false},   // 1
        {R"({"timeoutMs": 1.6})", false},    // rounded to 2
        {R"({"timeoutMs": "500"})", true},
        {R"({"timeoutMs": "0x64"})", true},  // 100: one try
        {R"({"timeoutMs": "5x"})", true},    // not a number: 0
        {R"({"timeoutMs": -1})", true},      // out of range: 0
        {R"({"timeoutMs": 4294967296})", true},
        {R"({"timeoutMs": null})", true},
        {R"([50])", true},
    };
    for (auto const& c : cases) {
        Answer a = tryLock(c.data);
        EXPECT_EQ(a.status, c.taken ? 200 : 500) << c.data;
        if (a.status == 200) EXPECT_EQ(unlock().status, 200);
        EXPECT_EQ(tryFromAnotherThread(), 200) << "left taken after " << c.data;
    }
}

TEST_F(AgentResources, TakesAreReentrantAndOwnedByTheirThread) {
    startIdleAgent();
    ASSERT_EQ(tryLock().status, 200);
    ASSERT_EQ(tryLock(R"({"timeoutMs": 100})").status, 200);
    EXPECT_EQ(tryFromAnotherThread(), 500);

    // Another thread's unlock releases nothing, and still answers 200.
    std::thread stranger([] { EXPECT_EQ(unlock().status, 200); });
    stranger.join();
    EXPECT_EQ(tryFromAnotherThread(), 500);

    EXPECT_EQ(unlock().status, 200);
    EXPECT_EQ(tryFromAnotherThread(), 500);  // one take left
    auto const before = Clock::now();
    EXPECT_EQ(tryFromAnotherThread(R"({"timeoutMs": 250})"), 500);
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(190));  // two tries, 100 ms after each
    EXPECT_EQ(unlock().status, 200);
    EXPECT_EQ(tryFromAnotherThread(), 200);
    EXPECT_EQ(unlock().status, 200);  // nothing left to release: ignored

    // A DELETE from the thread that holds takes goes ahead with them left.
    ASSERT_EQ(tryLock().status, 200);
    EXPECT_EQ(call<TWNetwork_NetAgent>("DELETE").status, 200);
    EXPECT_FALSE(agentExists());
}

TEST_F(AgentResources, TriesFailWhileTheAgentWorksForTheServer) {
    // No receive time-out cuts the agent's wait for the slow answer short.
    twtest::write_file(agentFile("detail_config.xml"),
                       "<DetailConfig><ReceiveTimeout>30</ReceiveTimeout></DetailConfig>");
    na::Answer slow = na::Answer::document("ClientReport", "");
    slow.delayMs = 1500;
    server_.script("ClientReport", "", -1, slow);
    ASSERT_EQ(call<TWNetwork_NetAgent>("POST").status, 200);
    // The agent holds its lock while it waits for the report's answer.
    ASSERT_TRUE(twtest::eventually([&] { return requestsOf("ClientReport") > 0; }));
    expectError(tryLock(), 500, "InternalError", "Failed to try lock monitor control of NetAgentModule");
    // The page's unlock after its failed try: the agent's work is not a
    // page thread about to end, so the unlock neither waits for it (once a
    // second) nor frees it.
    auto const unlockSent = Clock::now();
    EXPECT_EQ(unlock().status, 200);
    EXPECT_LT(Clock::now() - unlockSent, std::chrono::milliseconds(500));
    EXPECT_EQ(tryLock().status, 500);
    EXPECT_EQ(tryLock(R"({"timeoutMs": 200})").status, 500);
    // And the stop does not wait for the slow answer.
    auto const before = Clock::now();
    EXPECT_EQ(call<TWNetwork_NetAgent>("DELETE").status, 200);
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(1400));
}

// The page's asynchronous calls each run on a thread that ends with the
// call: a take made there stays held after its thread has gone, and an
// unlock from the next such thread frees it, also when it comes while the
// taking thread is still finishing.
TEST_F(AgentResources, TakeOfAnEndedThreadIsReleasedByAnotherThread) {
    struct Case {
        char const* what;
        int takerEndsAfterUnlockMs;  // -1: ended before the unlock is sent
    };
    for (Case const c : {Case{"taker ended", -1}, Case{"taker still finishing", 50}}) {
        SCOPED_TRACE(c.what);
        // An agent that does not run yet, so the take comes first.
        ASSERT_EQ(postChecker(checkerData(server_.url())).status, 200);
        std::atomic<bool> taken{false}, unlockSent{false};
        std::thread taker([&] {
            EXPECT_EQ(tryLock(R"({"timeoutMs": 1000})").status, 200);
            taken = true;
            if (c.takerEndsAfterUnlockMs < 0) return;
            while (!unlockSent) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(c.takerEndsAfterUnlockMs));
        });
        if (c.takerEndsAfterUnlockMs < 0) taker.join();
        ASSERT_TRUE(twtest::eventually([&] { return taken.load(); }));

        size_t const reports = requestsOf("ClientReport");
        ASSERT_EQ(call<TWNetwork_NetAgent>("POST").status, 200);
        if (c.takerEndsAfterUnlockMs < 0) {
            // Held, not taken over: neither another thread nor the agent's
            // report cycle gets it.
            EXPECT_EQ(tryFromAnotherThread(), 500);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(requestsOf("ClientReport"), reports);
        }
        std::thread releaser([&] {
            unlockSent = true;
            EXPECT_EQ(unlock().status, 200);
        });
        releaser.join();
        if (taker.joinable()) taker.join();
        EXPECT_TRUE(twtest::eventually([&] { return requestsOf("ClientReport") > reports; }));
        EXPECT_EQ(call<TWNetwork_NetAgent>("DELETE").status, 200);
    }
}

// Whatever takes are left, the agent stops soon: a take of an ended thread
// that the agent's loop waits for, and a long try waiting behind it, which
// answers 500 before the agent goes.
TEST_F(AgentResources, StopsSoonWithTakesLeftAndALongTryWaiting) {
    for (char const* stop : {"DELETE", "TearDown"}) {
        SCOPED_TRACE(stop);
        ASSERT_EQ(postChecker(checkerData(server_.url())).status, 200);
        std::thread([] { EXPECT_EQ(tryLock().status, 200); }).join();
        size_t const reports = requestsOf("ClientReport");
        ASSERT_EQ(call<TWNetwork_NetAgent>("POST").status, 200);
        Answer waited;
        std::thread waiter([&] { waited = tryLock(R"({"timeoutMs": 600000})"); });
        // Time for the loop to reach the lock and the try to start waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        auto const before = Clock::now();
        if (std::string(stop) == "DELETE")
            EXPECT_EQ(call<TWNetwork_NetAgent>("DELETE").status, 200);
        else
            ::TearDown();
        EXPECT_LT(Clock::now() - before, std::chrono::seconds(2));
        EXPECT_FALSE(agentExists());
        waiter.join();
        expectError(waited, 500, "InternalError", "Failed to try lock monitor control of NetAgentModule");
        EXPECT_EQ(requestsOf("ClientReport"), reports);
    }
    // A new agent has a free lock.
    startIdleAgent();
    EXPECT_EQ(tryFromAnotherThread(), 200);
}

// ---------------------------------------------------------------- Checker

na::Answer connectability(std::string const& value) {
    return na::Answer::document("CheckConnectability", "<Connectability>" + value + "</Connectability>");
}

TEST_F(AgentResources, CheckStatusesFromTheServer) {
    expectError(call<TWNetwork_ConnectabilityChecker_Check>("POST"), 500, "InternalError",
                "Checker is not created before checking.");
    EXPECT_EQ(call<TWNetwork_ConnectabilityChecker_Check>("DELETE").status, 200);
    EXPECT_FALSE(agentExists());

    na::Answer slow = connectability("1");
    slow.delayMs = 2500;  // beyond the one-second receive time-out
    struct Case {
        char const* what;
        na::Answer answer;
        char const* name;  // null: 200 "ok"
        char const* message;
    };
    std::vector<Case> const cases = {
        {"positive", connectability("1"), nullptr, nullptr},
        {"negative", connectability("0"), "ConnectionCheckInvalidConnectionFileError", "Connection file is invalid."},
        {"another command", na::Answer::document("RegisterPC", "<PCCode>x</PCCode>"), "NotImplementedError",
         "CheckConnectability function is not implemented in server."},
        {"HTTP error", na::Answer::text("gone", 503), "ConnectionCheckInvalidConnectionFileError",
         "Connection file is invalid."},
        {"empty answer", na::Answer::text(""), "ConnectionCheckTWGatewayError",
         "Unexpected error occurred on Tintwise gateway."},
        {"time-out", slow, "ConnecionCheckTimeoutError", "Connection timed out."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        server_.clearScripts();
        server_.script("CheckConnectability", "", -1, c.answer);
        ASSERT_EQ(postChecker(checkerData(server_.url())).status, 200);
        EXPECT_TRUE(agentExists());  // made, not started
        Answer a = call<TWNetwork_ConnectabilityChecker_Check>("POST");
        if (c.name) {
            expectError(a, 500, c.name, c.message);
        } else {
            EXPECT_EQ(a.status, 200);
            EXPECT_EQ(a.value().toString(), "ok");
        }
        EXPECT_EQ(call<TWNetwork_ConnectabilityChecker>("DELETE").status, 200);
        EXPECT_FALSE(agentExists());
    }
    ASSERT_EQ(postChecker(checkerData("http://127.0.0.1:1/agent")).status, 200);
    expectError(call<TWNetwork_ConnectabilityChecker_Check>("POST"), 500, "ConnectionCheckSettingFileError",
                "Unable connect to server.");
    // The sent request carried the page's connection code.
    EXPECT_NE(server_.requests().back().param.find("<ConnectionCode>CODE-1</ConnectionCode>"), std::string::npos);
}

TEST_F(AgentResources, CheckerKeepsItsFirstSettingsAndReadsThePortForms) {
    server_.script("CheckConnectability", "", -1, connectability("1"));
    na::LoopbackProxy proxy("user", "pw");
    for (Value const port : {Value(static_cast<unsigned>(proxy.port())), Value(std::to_string(proxy.port()))}) {
        Value d = checkerData(server_.url());
        d["proxyHost"] = "127.0.0.1";
        d["proxyPort"] = port;
        d["userName"] = "user";
        d["password"] = "pw";
        size_t const seen = proxy.seen().size();
        ASSERT_EQ(postChecker(d).status, 200);
        // A second POST keeps the first checker.
        ASSERT_EQ(postChecker(checkerData("http://127.0.0.1:1/agent")).status, 200);
        Answer a = call<TWNetwork_ConnectabilityChecker_Check>("POST");
        EXPECT_EQ(a.status, 200) << compact(a.json);
        EXPECT_EQ(proxy.seen().size(), seen + 1) << compact(port);
        EXPECT_EQ(call<TWNetwork_ConnectabilityChecker>("DELETE").status, 200);
    }
    // A DELETE of the checker stops a running agent as well.
    ASSERT_EQ(call<TWNetwork_NetAgent>("POST").status, 200);
    ASSERT_EQ(postChecker(checkerData(server_.url())).status, 200);
    EXPECT_EQ(call<TWNetwork_ConnectabilityChecker>("DELETE").status, 200);
    EXPECT_FALSE(agentExists());
}

TEST_F(AgentResources, CheckerTheAgentCannotMakeIsReportedAtOnce) {
    expectError(postChecker(checkerData("http://[broken")), 500, "InternalError",
                "Failed to create connectability checker.");
    expectError(call<TWNetwork_ConnectabilityChecker_Check>("POST"), 500, "InternalError",
                "Checker is not created before checking.");
}

TEST_F(AgentResources, SlowCheckAbortedOrDeletedFromAnotherThread) {
    na::Answer slow = connectability("1");
    slow.delayMs = 900;
    server_.script("CheckConnectability", "", -1, slow);
    for (char const* stop : {"abort", "delete"}) {
        SCOPED_TRACE(stop);
        ASSERT_EQ(postChecker(checkerData(server_.url())).status, 200);
        size_t const sent = requestsOf("CheckConnectability");
        Answer checked;
        std::thread page([&] { checked = call<TWNetwork_ConnectabilityChecker_Check>("POST"); });
        EXPECT_TRUE(twtest::eventually([&] { return requestsOf("CheckConnectability") > sent; }));
        if (std::string(stop) == "abort") {
            EXPECT_EQ(call<TWNetwork_ConnectabilityChecker_Check>("DELETE").status, 200);
        } else {
            EXPECT_EQ(call<TWNetwork_ConnectabilityChecker>("DELETE").status, 200);
            EXPECT_FALSE(agentExists());
        }
        page.join();
        expectError(checked, 500, "Canceled", "Check is canceled.");
        call<TWNetwork_ConnectabilityChecker>("DELETE");
    }
}

}  // namespace
