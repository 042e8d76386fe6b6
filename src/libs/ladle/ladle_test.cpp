/*
 * Runs libladle's server, client and observer against each other, and against bare mipc sockets
 * that show the exact bytes on the pipe. The fixture starts a server on "chan" before each test
 * and collects its log lines; tests then send requests through raw sockets, client connections or
 * a helper process and compare answers, events, return values and elapsed times. Callbacks and the
 * log sink run on library threads, so what they write is guarded by a mutex, held in an atomic, or
 * read after a call that waits for the callback. The client options are process-wide, so a test
 * that turns on do-not-wait must turn it off again before later calls that wait.
 */
#include "ladle/ladle.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logger.h"
#include "mipc/mipc.h"
#include "pipe_peer.h"
#include "test_child.h"
#include "twtest/twtest.h"

using testing_support::readUntilClosed;
using testing_support::TestChild;

namespace {

using Clock = std::chrono::steady_clock;

// A started server on a private channel, its log lines, and raw pipe clients.
class Ladle : public ::testing::Test {
protected:
    // The sink goes in before the server starts, so that the start line is in log_ as well. dir_
    // and env_ are built with the fixture, before SetUp runs, so XDG_RUNTIME_DIR already names the
    // temporary directory at that point.
    void SetUp() override {
        ladle::setLogSinkForTests([this](int level, std::string const& text) {
            std::lock_guard<std::mutex> guard(logLock_);
            // Level and text are joined by a space, so a level 3 line reads "3 chan starts ladle
            // application server."; logged() compares against this form.
            log_.push_back(std::to_string(level) + " " + text);
        });
        // Both options outlive a test, so they are put back to their defaults here in case an
        // earlier test failed before restoring them.
        LdlSetOptionsInt(0, 30000);
        LdlSetOptionsInt(1, 0);
        server_ = LdlCreateApplicationServer("chan", 0, this);
        ASSERT_EQ(LdlStartApplicationServer(server_), 1);
    }
    // The server is released before the sink is removed: the release joins its threads, so lines
    // logged during the stop still find log_ alive. A test that has released the server itself
    // leaves server_ null, and the release then does nothing.
    void TearDown() override {
        for (auto* s : raw_) IPC_LocalSocketRelease(s);
        LdlReleaseApplicationServer(server_);
        ladle::setLogSinkForTests(nullptr);
    }
    // The socket belongs to raw_ and is released in TearDown. A test that releases one earlier
    // must also take it out of raw_, or it would be released twice.
    IPC_LocalSocket* rawClient() {
        IPC_LocalSocket* s = IPC_LocalSocketCreateWithName("chan");
        EXPECT_EQ(IPC_LocalSocketConnectToServer(s), 1);
        raw_.push_back(s);
        return s;
    }
    static void sendRaw(IPC_LocalSocket* s, std::string const& text) {
        // The appended NUL closes the message. The text may hold further NULs, so one write can
        // carry several requests. A failed ASSERT leaves this helper but not the calling test.
        std::string const bytes = text + '\0';
        ASSERT_EQ(IPC_LocalSocketWrite(s, bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    }
    // Everything that arrives within the time, or "" when nothing does.
    static std::string receive(IPC_LocalSocket* s, int timeoutMs = 3000) {
        // Waits for the first bytes, gives the rest 20 ms to follow, then reads once what is
        // there. That suits short answers; a message still arriving after the 20 ms would come
        // back cut, so the tests with megabyte texts use readUntilClosed instead. The closing NUL
        // is part of the result.
        if (!IPC_LocalSocketWaitForReadableState(s, timeoutMs, nullptr)) return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int32_t const n = IPC_LocalSocketBytesAvailable(s);
        // The count can be negative once the connection has ended, which the observer test relies
        // on; it is taken as zero here, so the result is an empty text.
        std::string bytes(n > 0 ? n : 0, '\0');
        if (n > 0) IPC_LocalSocketRead(s, bytes.data(), n);
        return bytes;
    }
    bool logged(std::string const& line, int timeoutMs = 3000) {
        // Polls every 10 ms for a line equal to the whole text, and looks at least once even with
        // a zero time-out. Lines are not removed on a match, so one logged earlier in the same
        // test counts too.
        auto const deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            {
                // Held for the search only and let go before the sleep, since the sink needs the
                // same lock to add the awaited line.
                std::lock_guard<std::mutex> guard(logLock_);
                for (auto const& l : log_)
                    if (l == line) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (Clock::now() < deadline);
        return false;
    }
    // A client of a plain pipe server (no ladle server behind it), counting
    // its did-disconnect calls in `disconnects`.
    static LdlApplicationConnection* connectToPlainServer(char const* name, IPC_LocalServer** server,
                                                          std::atomic<int>* disconnects) {
        *server = IPC_LocalServerCreateWithName(name);
        if (!*server) return nullptr;
        LdlApplicationConnection* c = LdlConnectApplication(name, "t");
        // The callback runs on a library thread while the test reads the count, hence the atomic.
        // If the connect failed, the null handle makes this call do nothing and the caller's
        // ASSERT reports it.
        LdlSetApplicationDidDisconnectCallback(c, [](void* ud) { ++*static_cast<std::atomic<int>*>(ud); },
                                               disconnects);
        return c;
    }
    // Builds the exact envelope the server writes: a payload of {"id":1} becomes
    // {"message":{"id":1},"type":"localMessage"} and a NUL. Tests compare bytes, so key order and
    // the absence of spaces matter.
    static std::string framed(std::string const& payload) {
        return "{\"message\":" + payload + ",\"type\":\"localMessage\"}" + std::string(1, '\0');
    }

    // Must stay above env_, whose initializer uses its path. Members are destroyed in reverse
    // order, so env_ goes before the directory does.
    twtest::TempDir dir_;
    twtest::ScopedEnv env_{"XDG_RUNTIME_DIR", dir_.path().c_str()};
    LdlApplicationServer* server_ = nullptr;
    std::vector<IPC_LocalSocket*> raw_;
    std::mutex logLock_;
    std::vector<std::string> log_;
};

// The cases pin down details of the answers: a fractional id comes back unchanged, registering an
// empty event name still gets an answer but without a "response" key, and a bridge call is refused
// with status 500 in an ordinary response.
TEST_F(Ladle, ServerAnswersEachTaskKindWithItsText) {
    IPC_LocalSocket* s = rawClient();
    struct Case {
        std::string request, answer;
    } const cases[] = {
        {R"({"dataType":"server-status","id":3.5,"type":"ladle"})",
         R"({"id":3.5,"response":{"status":"running"},"type":"response"})"},
        {R"({"dataType":"register-event","id":4,"message":{"type":""},"type":"ladle"})", R"({"id":4,"type":"response"})"},
        {R"({"dataType":"bridge-cross","id":5,"message":{"uri":"/x"},"type":"ladle"})",
         R"({"id":5,"response":{"data":{"error":{"message":"Bridge function is not implemented.","name":"NotImplementedError"}},"statuscode":500},"type":"response"})"},
    };
    for (auto const& c : cases) {
        sendRaw(s, c.request);
        EXPECT_EQ(receive(s), framed(c.answer)) << c.request;
    }
}

// As many clients as the channel holds at once: the next is turned away,
// the server's thread waits rather than spinning meanwhile (the process
// stays nearly idle), and when one client leaves another gets in.
TEST_F(Ladle, AFullServerWaitsIdleAndTakesClientsAgainWhenOneLeaves) {
    std::string const status = R"({"dataType":"server-status","id":1,"type":"ladle"})";
    std::string const running = framed(R"({"id":1,"response":{"status":"running"},"type":"response"})");
    std::vector<IPC_LocalSocket*> clients;
    for (int i = 0; i < 32; ++i) {
        // Each client gets an answer before the next one connects. That shows the server has
        // really taken it, rather than it merely waiting to be accepted, so after 32 rounds the
        // channel is full.
        clients.push_back(rawClient());
        sendRaw(clients.back(), status);
        ASSERT_EQ(receive(clients.back()), running) << i;
    }
    // Not made with rawClient(), which expects the connect to succeed. It is put into raw_ by hand
    // so that TearDown still releases it.
    IPC_LocalSocket* late = IPC_LocalSocketCreateWithName("chan");
    raw_.push_back(late);
    EXPECT_EQ(IPC_LocalSocketConnectToServer(late), 0);

    // User plus system time of the whole process, library threads included, in seconds: 1 s and
    // 500000 µs give 1.5.
    auto const cpuSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    double const before = cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // a span to measure, not a wait for an event
    // One thread spinning through the 2 s would add about 2 s of processor time, while waiting
    // threads add next to nothing; 1 s tells the two apart.
    EXPECT_LT(cpuSeconds() - before, 1.0) << "a thread kept a processor busy";

    IPC_LocalSocketRelease(clients.front());
    raw_.erase(std::find(raw_.begin(), raw_.end(), clients.front()));
    // The server needs some time to notice that a client has left, so the same socket tries again
    // until it gets in or 10 s have passed.
    EXPECT_TRUE(twtest::eventually([&] { return IPC_LocalSocketConnectToServer(late) == 1; }, 10000));
    sendRaw(late, status);
    EXPECT_EQ(receive(late), running);
}

TEST_F(Ladle, InvalidRequestsAreLoggedUnansweredAndTheConnectionGoesOn) {
    IPC_LocalSocket* s = rawClient();
    struct Case {
        std::string request, warning;
    } const cases[] = {
        {"nonsense", "4 Request message is invalid."},
        {R"({"type":"ladle ","dataType":"server-status","id":1})", "4 Request message type(ladle ) is invalid."},
        {R"({"type":"Ladle","dataType":"server-status","id":1})", "4 Request message type(Ladle) is invalid."},
        {R"({"type":"ladle","dataType":"bridge_cross","id":1})",
         "4 Request message data type(bridge_cross) is unsupported."},
    };
    // Waiting for each warning before the next request ties the warning to its case. The type must
    // match exactly: a trailing space or a capital letter is enough to be refused.
    for (auto const& c : cases) {
        sendRaw(s, c.request);
        EXPECT_TRUE(logged(c.warning)) << c.warning;
    }
    sendRaw(s, R"({"dataType":"server-status","id":9,"type":"ladle"})");
    // receive() returns everything that has arrived, so finding just the answer to id 9 also
    // proves that the four invalid requests got none.
    EXPECT_EQ(receive(s), framed(R"({"id":9,"response":{"status":"running"},"type":"response"})"));
    // The receive log gives the length of a text that is not JSON instead of its content:
    // "nonsense" has 8 bytes.
    EXPECT_TRUE(logged("2 event:Receive\tmsg:(8 bytes, not JSON)"));
}

TEST_F(Ladle, EventsReachOnlyTheConnectionsThatRegisteredThem) {
    EXPECT_EQ(LdlDispatchApplicationServerEvent(nullptr, "a", "1"), 0);
    IPC_LocalSocket* first = rawClient();
    IPC_LocalSocket* second = rawClient();
    sendRaw(first, R"({"dataType":"register-event","id":1,"message":{"type":"a"},"type":"ladle"})");
    sendRaw(second, R"({"dataType":"register-event","id":2,"message":{"type":"b"},"type":"ladle"})");
    // Both registration answers must be in before the dispatch, because an event is queued only
    // for connections registered at that moment.
    ASSERT_NE(receive(first), "");
    ASSERT_NE(receive(second), "");
    EXPECT_EQ(LdlDispatchApplicationServerEvent(server_, "a", "1"), 1);
    EXPECT_EQ(receive(first), framed(R"({"event":{"data":1,"type":"a"},"type":"event"})"));
    // Queued events go out within about half a second, so 800 ms of silence shows that this
    // connection was passed over.
    EXPECT_EQ(receive(second, 800), "");
    // The result tells that the server was started, not that anyone received the event.
    EXPECT_EQ(LdlDispatchApplicationServerEvent(server_, "nobody", "1"), 1);
}

// Sends its data back for "echo" and a text that is not JSON for other types, which reaches the
// client as null. It answers before returning, as a handler must, and keeps no state, so several
// connection threads can run it at once.
int32_t answeringHandler(char const* type, char const* data, LdlCustomTaskResponse* response, void*) {
    std::string const result = std::string(type) == "echo" ? data : "not json";
    return LdlServerResponseSendCustomTaskResult(response, result.c_str());
}

TEST_F(Ladle, CustomTasksGoToTheHandlerAndFailuresEndOnlyTheirConnection) {
    IPC_LocalSocket* s = rawClient();
    IPC_LocalSocket* other = rawClient();
    sendRaw(s, R"({"dataType":"custom","id":"12","message":{"type":"echo","data":{"ok":true}},"type":"ladle"})");
    EXPECT_TRUE(logged("5 Failed to execute custom event."));  // no handler yet
    EXPECT_EQ(receive(s, 1500), "");
    // A task that cannot be executed costs the sender its connection. The second client, connected
    // all along, is then served normally, so the failure stayed with the first.
    EXPECT_EQ(IPC_LocalSocketIsConnected(s), 0);  // its end was closed
    LdlSetApplicationServerCustomTaskReceiveCallback(server_, answeringHandler);
    sendRaw(other, R"({"dataType":"custom","id":"12","message":{"type":"echo","data":{"ok":true}},"type":"ladle"})");
    // The id was sent as the text "12" and comes back as the number 12.
    EXPECT_EQ(receive(other), framed(R"({"id":12,"response":{"data":{"ok":true},"type":"echo"},"type":"response"})"));
    sendRaw(other, R"({"dataType":"custom","id":13,"message":{"type":"junk"},"type":"ladle"})");
    EXPECT_EQ(receive(other), framed(R"({"id":13,"response":{"data":null,"type":"junk"},"type":"response"})"));
}

TEST_F(Ladle, ServerLifecycleAndLogLines) {
    EXPECT_TRUE(logged("3 chan starts ladle application server."));
    EXPECT_EQ(LdlStartApplicationServer(server_), 0);
    EXPECT_EQ(LdlGetApplicationServerStatus(server_), 2);
    LdlApplicationServer* idle = LdlCreateApplicationServer("other", 0, nullptr);
    EXPECT_EQ(LdlGetApplicationServerStatus(idle), 0);
    EXPECT_EQ(LdlStopApplicationServer(idle), 0);
    EXPECT_EQ(LdlDispatchApplicationServerEvent(idle, "a", "1"), 0);
    // The object is freed here too; 0 says only that there was no started server to stop.
    EXPECT_EQ(LdlReleaseApplicationServer(idle), 0);
    EXPECT_EQ(LdlReleaseApplicationServer(nullptr), 0);
    LdlApplicationServer* clash = LdlCreateApplicationServer("chan", 0, nullptr);
    EXPECT_EQ(LdlStartApplicationServer(clash), 0);  // the channel is served already
    LdlReleaseApplicationServer(clash);

    EXPECT_EQ(LdlStopApplicationServer(server_), 1);
    auto const deadline = Clock::now() + std::chrono::seconds(3);
    // The stop returns at once, so the status may still read 2 for a while; it turns to 1 when the
    // server has stopped. After that the object cannot be started again.
    while (LdlGetApplicationServerStatus(server_) != 1 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(LdlGetApplicationServerStatus(server_), 1);
    EXPECT_EQ(LdlStartApplicationServer(server_), 0);
    EXPECT_TRUE(logged("3 chan stops ladle application server."));
}

TEST_F(Ladle, ClientTasksAgainstTheServer) {
    EXPECT_EQ(LdlConnectApplication("nobody", "t"), nullptr);
    LdlSetApplicationServerCustomTaskReceiveCallback(server_, answeringHandler);
    LdlApplicationConnection* c = LdlConnectApplication("chan", "t");
    ASSERT_NE(c, nullptr);

    int32_t status = -1;
    // The lambdas passed to the library capture nothing, so that they convert to plain C function
    // pointers; results travel through userData. Pointing it at a local works because the call
    // waits until the callback has returned.
    EXPECT_EQ(LdlGetServerStatus(c, "", 2000, [](int32_t s, void* ud) { *static_cast<int32_t*>(ud) = s; }, &status), 1);
    EXPECT_EQ(status, 2);

    std::string bridge;
    // The settings and request data are not JSON and count as null; the call still goes out and is
    // answered.
    EXPECT_EQ(LdlBridgeCross(c, "x", "/a", "not json", "", [](int32_t code, char const* data, void* ud) {
        *static_cast<std::string*>(ud) = std::to_string(code) + " " + data;
    }, &bridge), 1);
    EXPECT_EQ(bridge, "500 {\"error\":{\"message\":\"Bridge function is not implemented.\",\"name\":\"NotImplementedError\"}}");

    std::string custom;
    EXPECT_EQ(LdlExecuteCustomTask(c, nullptr, "echo", "{\"ok\":true}", [](char const* t, char const* d, void* ud) {
        *static_cast<std::string*>(ud) = std::string(t) + " " + d;
    }, &custom), 1);
    EXPECT_EQ(custom, "echo {\"ok\":true}");

    // Several caller threads at once: each gets its own answer.
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            // Each thread sends its own number, so an answer handed to the wrong caller would make
            // got differ from data and leave the count below 4.
            std::string const data = "{\"n\":" + std::to_string(i) + "}";
            std::string got;
            if (LdlExecuteCustomTask(c, "", "echo", data.c_str(), [](char const*, char const* d, void* ud) {
                    *static_cast<std::string*>(ud) = d;
                }, &got) == 1 && got == data)
                ++good;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 4);
    LdlDisconnectApplication(c);
}

// Filled by the event callback on the connection's thread and read by the test's thread, hence the
// lock.
struct EventLog {
    std::mutex lock;
    std::vector<std::string> seen;
    int count() {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<int>(seen.size());
    }
};

TEST_F(Ladle, ClientEventsFollowRegistration) {
    LdlApplicationConnection* c = LdlConnectApplication("chan", "t");
    ASSERT_NE(c, nullptr);
    EventLog events;
    auto record = [](char const* name, char const* data, void* ud) {
        auto* e = static_cast<EventLog*>(ud);
        std::lock_guard<std::mutex> guard(e->lock);
        e->seen.push_back(std::string(name) + "=" + data);
    };
    ASSERT_EQ(LdlRegisterEvent(c, "", "a", record, &events), 1);
    ASSERT_EQ(LdlDispatchApplicationServerEvent(server_, "a", "5"), 1);
    auto const deadline = Clock::now() + std::chrono::seconds(3);
    while (events.count() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(events.count(), 1);
    // Read without the lock: the one dispatched event has been recorded, and no other has been
    // sent yet.
    EXPECT_EQ(events.seen[0], "a=5");
    ASSERT_EQ(LdlUnregisterEvent(c, "", "a"), 1);
    ASSERT_EQ(LdlDispatchApplicationServerEvent(server_, "a", "6"), 1);
    // Longer than the half second an event may take to go out, so a wrongly delivered one would
    // have been counted by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(events.count(), 1);
    // Must come before `events` goes out of scope, since the registered callback was given its
    // address.
    LdlDisconnectApplication(c);
}

TEST_F(Ladle, ClientOptionsAndTimeOuts) {
    int32_t out = 77;
    // An unknown key gives 0 and leaves the output alone, so 77 is still there. Key 1 is a
    // Boolean: a stored 5 reads back as 1.
    EXPECT_EQ(LdlGetOptionsInt(2, &out), 0);
    EXPECT_EQ(out, 77);
    LdlSetOptionsInt(1, 5);
    EXPECT_EQ(LdlGetOptionsInt(1, &out), 1);
    EXPECT_EQ(out, 1);
    LdlSetOptionsInt(1, 0);

    // A server that never answers: the raw end of a plain pipe server.
    IPC_LocalServer* silent = nullptr;
    std::atomic<int> disconnects{0};
    LdlApplicationConnection* c = connectToPlainServer("silent", &silent, &disconnects);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(IPC_LocalServerWaitForNewConnection(silent, 2000, nullptr), 1);
    IPC_LocalSocket* end = IPC_LocalServerAccept(silent);

    auto start = Clock::now();
    EXPECT_EQ(LdlGetServerStatus(c, "", 300, nullptr, nullptr), 0);
    auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));

    LdlSetOptionsInt(1, 1);
    start = Clock::now();
    EXPECT_EQ(LdlBridgeCross(c, "", "/a", "{}", "null", nullptr, nullptr), 1);
    // Not waiting; a waiting call would take the 30 s time-out.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    LdlSetOptionsInt(1, 0);

    // The server goes away: the did-disconnect callback runs once and a
    // waiting call returns 0 soon.
    std::thread leave([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        IPC_LocalSocketRelease(end);
    });
    start = Clock::now();
    // No answer can come, so what ends this wait is the server's end being released after about
    // 200 ms. The callback count is checked straight after the join, and the later disconnect must
    // not raise it.
    EXPECT_EQ(LdlGetServerStatus(c, "", 0, nullptr, nullptr), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    leave.join();
    EXPECT_EQ(disconnects.load(), 1);
    LdlDisconnectApplication(c);
    EXPECT_EQ(disconnects.load(), 1);
    IPC_LocalServerRelease(silent);
}

TEST_F(Ladle, DisconnectWritesWhatWasQueuedFirst) {
    IPC_LocalServer* plain = nullptr;
    std::atomic<int> disconnects{0};
    LdlApplicationConnection* c = connectToPlainServer("plain", &plain, &disconnects);
    ASSERT_NE(c, nullptr);
    LdlSetOptionsInt(1, 1);
    ASSERT_EQ(LdlBridgeCross(c, "T", "/u", "{\"method\":\"DELETE\"}", "null", nullptr, nullptr), 1);
    ASSERT_EQ(LdlExecuteCustomTask(c, "", "k", "[1]", nullptr, nullptr), 1);
    ASSERT_EQ(LdlGetServerStatus(c, "", 0, nullptr, nullptr), 1);
    LdlSetOptionsInt(1, 0);
    auto const start = Clock::now();
    LdlDisconnectApplication(c);  // at once: nothing has been written yet, or only the first
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(LDL_DISCONNECT_WRITE_LIMIT_MS));
    EXPECT_EQ(disconnects.load(), 1);

    // The client is already gone when its connection is accepted; the bytes it wrote before
    // leaving are still there to be read.
    ASSERT_EQ(IPC_LocalServerWaitForNewConnection(plain, 2000, nullptr), 1);
    IPC_LocalSocket* end = IPC_LocalServerAccept(plain);
    std::string const bytes = readUntilClosed(end);
    // Ids come from the process-wide counter: read the first, the others follow it.
    size_t const at = bytes.find("\"id\":");
    ASSERT_NE(at, std::string::npos) << bytes;
    // The searched key is 5 characters long, so the number starts at at + 5, and atoi stops at the
    // comma after it. With a first id of 7, nth(2) gives "9".
    int const id = std::atoi(bytes.c_str() + at + 5);
    auto const nth = [id](int k) { return std::to_string(id + k); };
    std::string const nul(1, '\0');
    // The order of the calls is the order on the pipe. An empty target is left out of the request,
    // while "T" is written; "process" carries the client name given at connect.
    EXPECT_EQ(bytes,
              "{\"dataType\":\"bridge-cross\",\"id\":" + nth(0) +
                  ",\"message\":{\"requestData\":null,\"settings\":{\"method\":\"DELETE\"},\"uri\":\"/u\"},"
                  "\"process\":\"t\",\"target\":\"T\",\"type\":\"ladle\"}" + nul +
                  "{\"dataType\":\"custom\",\"id\":" + nth(1) +
                  ",\"message\":{\"data\":[1],\"type\":\"k\"},\"process\":\"t\",\"type\":\"ladle\"}" + nul +
                  "{\"dataType\":\"server-status\",\"id\":" + nth(2) + ",\"process\":\"t\",\"type\":\"ladle\"}" + nul);
    IPC_LocalServerRelease(plain);
}

TEST_F(Ladle, APeerThatNeverReadsHoldsTheDisconnectOnlyUpToItsLimit) {
    IPC_LocalServer* deaf = nullptr;
    std::atomic<int> disconnects{0};
    LdlApplicationConnection* c = connectToPlainServer("deaf", &deaf, &disconnects);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(IPC_LocalServerWaitForNewConnection(deaf, 2000, nullptr), 1);
    IPC_LocalSocket* end = IPC_LocalServerAccept(deaf);  // and never read
    // Far more than the pipe holds: the connection thread is stuck in the
    // first write when the disconnect comes.
    std::string const big = "\"" + std::string(4u << 20, 'x') + "\"";
    LdlSetOptionsInt(1, 1);
    // Each request carries 4194306 bytes of data, 4 MiB of x and two quotes. Do-not-wait lets the
    // calls return although the first cannot be written out.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(LdlBridgeCross(c, "", "/u", "{}", big.c_str(), nullptr, nullptr), 1);
    LdlSetOptionsInt(1, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto const start = Clock::now();
    LdlDisconnectApplication(c);
    auto const elapsed = Clock::now() - start;
    // The disconnect must use up its limit, less 20 ms for timer inaccuracy, and yet not add one
    // limit per queued request: three would take 3 s, and the bound is 2 s.
    EXPECT_GE(elapsed, std::chrono::milliseconds(LDL_DISCONNECT_WRITE_LIMIT_MS - 20));
    EXPECT_LT(elapsed, std::chrono::milliseconds(LDL_DISCONNECT_WRITE_LIMIT_MS + 1000));
    EXPECT_EQ(disconnects.load(), 1);
    // The peer gets the start of the first request and no whole message.
    std::string const bytes = readUntilClosed(end);
    // rfind with position 0 matches only at the start, so this is a test for a prefix.
    EXPECT_EQ(bytes.rfind("{\"dataType\":\"bridge-cross\"", 0), 0u);
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    IPC_LocalServerRelease(deaf);
}

// Waits until at least `count` bytes have come to `s` and wait there unread.
bool bytesWaiting(IPC_LocalSocket* s, int32_t count, int timeoutMs = 5000) {
    // Only looks and reads nothing, so the writer stays blocked on a full pipe. A negative count
    // from an ended connection is below `count` too and runs into the time-out.
    auto const deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IPC_LocalSocketBytesAvailable(s) < count)
        if (Clock::now() > deadline) return false;
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

TEST_F(Ladle, ClientsThatNeverReadHoldTheServerStopOnlyUpToItsLimit) {
    LdlSetApplicationServerCustomTaskReceiveCallback(server_, answeringHandler);
    // Far more than a pipe holds: each connection thread is stuck in its write.
    std::string const big = "\"" + std::string(4u << 20, 'x') + "\"";
    IPC_LocalSocket* answered = rawClient();
    sendRaw(answered, R"({"dataType":"custom","id":1,"message":{"type":"echo","data":)" + big + R"(},"type":"ladle"})");
    IPC_LocalSocket* notified = rawClient();
    sendRaw(notified, R"({"dataType":"register-event","id":2,"message":{"type":"a"},"type":"ladle"})");
    ASSERT_NE(receive(notified), "");
    ASSERT_EQ(LdlDispatchApplicationServerEvent(server_, "a", big.c_str()), 1);
    // The first byte of each big message shows that its write has begun; as nobody reads, it
    // cannot finish.
    ASSERT_TRUE(bytesWaiting(answered, 1));
    ASSERT_TRUE(bytesWaiting(notified, 1));
    // An event write under way holds up neither a further dispatch nor the stop.
    auto const dispatched = Clock::now();
    EXPECT_EQ(LdlDispatchApplicationServerEvent(server_, "a", "2"), 1);
    // Held up, it would wait for a write that only the stop ends.
    EXPECT_LT(Clock::now() - dispatched, std::chrono::milliseconds(900));

    auto const start = Clock::now();
    EXPECT_EQ(LdlReleaseApplicationServer(server_), 1);
    // Keeps TearDown from releasing the server a second time.
    server_ = nullptr;
    auto const elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(LDL_SERVER_STOP_WRITE_LIMIT_MS - 20));
    // Both stuck connections share one deadline. Were they waited for in turn, the release would
    // take two limits, 2 s, and miss this bound.
    EXPECT_LT(elapsed, std::chrono::milliseconds(LDL_SERVER_STOP_WRITE_LIMIT_MS + 1000));
    // Each got the start of its message and no whole one.
    for (IPC_LocalSocket* s : {answered, notified}) {
        std::string const bytes = readUntilClosed(s);
        EXPECT_EQ(bytes.rfind("{\"message\":{", 0), 0u);
        EXPECT_EQ(bytes.find('\0'), std::string::npos);
    }
}

TEST_F(Ladle, AReadingClientGetsEveryAnswerWholeAndInOrderAcrossTheStop) {
    LdlSetApplicationServerCustomTaskReceiveCallback(server_, answeringHandler);
    std::string big = "\"";
    // Counting digits, "0123456789101112" and so on up to 2 MiB, make a lost or swapped piece
    // visible in the comparison, which a run of one letter would hide.
    for (int i = 0; big.size() < (2u << 20); ++i) big += std::to_string(i);
    big += "\"";
    std::string const first = framed(R"({"id":1,"response":{"status":"running"},"type":"response"})") +
                              framed(R"({"id":2,"response":{"data":[1],"type":"echo"},"type":"response"})");
    std::string const last = framed(R"({"id":3,"response":{"data":)" + big + R"(,"type":"echo"},"type":"response"})");
    IPC_LocalSocket* s = rawClient();
    // Three requests in one write, split by NULs; sendRaw adds the last one. The answers must come
    // back in the same order.
    sendRaw(s, std::string(R"({"dataType":"server-status","id":1,"type":"ladle"})") + '\0' +
                   R"({"dataType":"custom","id":2,"message":{"type":"echo","data":[1]},"type":"ladle"})" + '\0' +
                   R"({"dataType":"custom","id":3,"message":{"type":"echo","data":)" + big + R"(},"type":"ladle"})");
    // The big answer is under way; while the server runs it waits on the
    // client, however long that takes.
    ASSERT_TRUE(bytesWaiting(s, static_cast<int32_t>(first.size() + 1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(LDL_SERVER_STOP_WRITE_LIMIT_MS + 200));
    ASSERT_EQ(IPC_LocalSocketIsConnected(s), 1);
    // Then the stop comes, and the client reads: the answer still goes out whole.
    ASSERT_EQ(LdlStopApplicationServer(server_), 1);
    // Reading starts right after the stop, so the rest of the big answer has the full write limit
    // to get out.
    std::string const bytes = readUntilClosed(s);
    EXPECT_EQ(bytes.size(), first.size() + last.size());
    // A plain Boolean check, so that a failure does not print megabytes of text; the size
    // comparison before it gives a first hint.
    EXPECT_TRUE(bytes == first + last);
    auto const deadline = Clock::now() + std::chrono::seconds(3);
    while (LdlGetApplicationServerStatus(server_) != 1 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(LdlGetApplicationServerStatus(server_), 1);
}

TEST_F(Ladle, ClientInAnotherProcess) {
    TestChild client(LADLE_HELPER, {});
    client.send("connect chan");
    ASSERT_EQ(client.readLine(), "connected");
    client.send("status");
    // The helper prints the call's return value and then what the callback got: here 1 for
    // answered and 2 for running. "bridge 1 500" below reads the same way.
    EXPECT_EQ(client.readLine(), "status 1 2");
    client.send("register a");
    EXPECT_EQ(client.readLine(), "register 1");
    EXPECT_EQ(LdlDispatchApplicationServerEvent(server_, "a", "{\"v\":[1,2]}"), 1);
    EXPECT_EQ(client.readLine(), "event a {\"v\":[1,2]}");
    client.send("bridge");
    EXPECT_EQ(client.readLine(),
              "bridge 1 500 {\"error\":{\"message\":\"Bridge function is not implemented.\",\"name\":\"NotImplementedError\"}}");
    client.send("custom echo {\"a\":1}");
    EXPECT_EQ(client.readLine(), "custom 0 ");  // no handler: the task runs into its time-out
    client.send("quit");
    EXPECT_EQ(client.waitExit(), 0);
}

struct ObserverLog {
    std::mutex lock;
    std::vector<std::string> texts;
};

void observe(char const* text, void* ud) {
    auto* log = static_cast<ObserverLog*>(ud);
    std::lock_guard<std::mutex> guard(log->lock);
    // Stores a copy, because the text is valid during the callback only.
    log->texts.push_back(text);
}

TEST_F(Ladle, ObserverTakesTheTextsOfOneReadPerConnection) {
    // Occupies number 0 so that the observer has to move on to 1. It is released only after the
    // observer has chosen its name.
    IPC_LocalServer* taken = IPC_LocalServerCreateWithName("app_7_0");
    ASSERT_NE(taken, nullptr);
    ObserverLog log;
    LdlApplicationObserver* observer = LdlBeginApplicationObserver("app", "7", observe, &log);
    ASSERT_NE(observer, nullptr);
    IPC_LocalServerRelease(taken);

    IPC_LocalSocket* s = IPC_LocalSocketCreateWithName("app_7_1");  // the first free number
    ASSERT_EQ(IPC_LocalSocketConnectToServer(s), 1);
    // One write, so that its one read holds both texts: a second write could
    // come after that read.
    sendRaw(s, std::string("a") + '\0' + "b");
    // The observer closes the connection after its read.
    auto const deadline = Clock::now() + std::chrono::seconds(5);
    // A negative count is how the closed connection shows. The texts are checked right after it,
    // so they must have been delivered before the close.
    while (IPC_LocalSocketBytesAvailable(s) >= 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    IPC_LocalSocketRelease(s);
    {
        std::lock_guard<std::mutex> guard(log.lock);
        EXPECT_EQ(log.texts, (std::vector<std::string>{"a", "b"}));
    }
    auto const start = Clock::now();
    // Has to come before `log` is destroyed, as the callback writes into it. The bound shows that
    // ending an idle observer does not hang.
    LdlEndApplicationObserver(observer);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
}

}  // namespace
