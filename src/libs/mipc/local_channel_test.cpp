/*
 * Drives the IPC_* calls, and the mipc functions behind them, with real sockets, child processes
 * and clocks. The Channel fixture points XDG_RUNTIME_DIR at a folder of its own, so a short name
 * such as "chan" meets only ends that share that variable. Subprocess reuses the folder for files
 * through which a child reports its pid or arguments. Where a second process is needed, the
 * program at MIPC_HELPER or a forked copy of the test plays it, and the test waits for its line,
 * file or exit status. Handles are plain pointers released by hand, and the order of those
 * releases is often what is being tested.
 */
#include "local_channel.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mipc/mipc.h"
#include "mipc/pipe_name.h"
#include "test_child.h"
#include <twtest/twtest.h>

using testing_support::TestChild;

namespace {

// Sockets live in a fresh runtime folder per test.
class Channel : public ::testing::Test {
protected:
    // mkdtemp writes the final name over the X's, so the template must be a writable array. It
    // creates the folder for its owner only, which is why the test with a second account has to
    // open it up first.
    void SetUp() override {
        char templ[] = "/tmp/mipc_test_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    // The variable keeps naming the removed folder until the next SetUp; runtimeFolder() passes
    // over it meanwhile, as it is no longer a directory.
    void TearDown() override { ASSERT_EQ(system(("rm -rf '" + dir_ + "'").c_str()), 0); }

    // Reads exactly what is available after waiting for it.
    static std::string readAll(IPC_LocalSocket* socket, int timeoutMs = 3000) {
        // The marker matches no expected message, so a time-out shows up as a readable mismatch in
        // the caller.
        if (!IPC_LocalSocketWaitForReadableState(socket, timeoutMs, nullptr)) return "<none>";
        int32_t const n = IPC_LocalSocketBytesAvailable(socket);
        std::string bytes(n, '\0');
        EXPECT_EQ(IPC_LocalSocketRead(socket, bytes.data(), n), 1);
        return bytes;
    }
    // Connecting succeeds as soon as the server listens, because the connection waits in the
    // backlog. A single thread can therefore call this first and acceptOne() after it. The caller
    // releases the socket.
    static IPC_LocalSocket* connected(char const* name) {
        IPC_LocalSocket* socket = IPC_LocalSocketCreateWithName(name);
        EXPECT_EQ(IPC_LocalSocketConnectToServer(socket), 1);
        return socket;
    }
    // The bounded wait comes first because accept itself waits without limit. A connection found
    // by the wait is kept in pendingFd_, and accept hands out that one at once.
    static IPC_LocalSocket* acceptOne(IPC_LocalServer* server) {
        EXPECT_EQ(IPC_LocalServerWaitForNewConnection(server, 3000, nullptr), 1);
        return IPC_LocalServerAccept(server);
    }

    std::string dir_;
};

// Only the text after the last "/" counts, so the name with backslashes gives "1000". "a/b/"
// leaves nothing and "a/.." leaves "..", both refused. The folder has 21 characters, so 200 x's
// make a path of 21 + 1 + 200 = 222, too long for sun_path.
TEST_F(Channel, PipeNameMapsToASocketFileInTheRuntimeFolder) {
    struct Case {
        std::string name;
        std::string path;
    } const cases[] = {
        {"app", dir_ + "/app"},
        {"\\\\.\\pipe/tw/1000", dir_ + "/1000"},
        {"a/b/", ""},
        {"a/..", ""},
        {"", ""},
        {std::string(200, 'x'), ""},
    };
    for (auto const& c : cases) EXPECT_EQ(mipc::socketPathForPipe(c.name), c.path) << c.name;
    // TMPDIR is consulted only when XDG_RUNTIME_DIR names no directory, so that one has to go
    // first. These calls only compute a path; no socket is made in /tmp.
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", dir_.c_str(), 1);
    EXPECT_EQ(mipc::socketPathForPipe("x"), dir_ + "/x");
    unsetenv("TMPDIR");
    EXPECT_EQ(mipc::socketPathForPipe("x"), "/tmp/x");
}

TEST_F(Channel, MessagesCrossToAServerInAnotherProcess) {
    TestChild server(MIPC_HELPER, {"server", "chan"});
    // The helper must be listening before the connect below, which fails at once when there is no
    // server.
    ASSERT_EQ(server.readLine(), "ready");
    IPC_LocalSocket* socket = connected("chan");
    // The explicit length keeps the final NUL in the string: 5 letters and the NUL make 6 bytes,
    // and the NUL must come back as ordinary data.
    std::string const request("hello\0", 6);
    ASSERT_EQ(IPC_LocalSocketWrite(socket, request.data(), 6), 1);
    EXPECT_EQ(readAll(socket), std::string("HELLO\0", 6));
    IPC_LocalSocketRelease(socket);
    EXPECT_EQ(server.waitExit(), 0);
}

TEST_F(Channel, MessagesCrossFromAClientInAnotherProcess) {
    // The server exists before the client process starts, so that the client finds a socket file
    // to connect to.
    IPC_LocalServer* server = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(server, nullptr);
    TestChild client(MIPC_HELPER, {"client", "chan", "ping"});
    IPC_LocalSocket* socket = acceptOne(server);
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(readAll(socket), std::string("ping\0", 5));
    ASSERT_EQ(IPC_LocalSocketWrite(socket, "pong", 4), 1);
    EXPECT_EQ(client.readLine(), "answer:pong");
    EXPECT_EQ(client.waitExit(), 0);
    // The client has gone: the next look notices and closes our end.
    for (int i = 0; i < 100 && IPC_LocalSocketBytesAvailable(socket) >= 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // isConnected() only tells whether our descriptor is still open. It turns false here because a
    // look by BytesAvailable noticed the end and closed it, hence the loop of up to a second
    // before this line.
    EXPECT_EQ(IPC_LocalSocketIsConnected(socket), 0);
    EXPECT_EQ(IPC_LocalSocketWrite(socket, "x", 1), 0);
    IPC_LocalSocketRelease(socket);
    IPC_LocalServerRelease(server);
}

// Bytes may arrive at any moment between two looks at an idle socket; none
// of them may be taken for the peer closing its end.
TEST_F(Channel, BytesArrivingWhileTheReaderLooksKeepTheConnection) {
    IPC_LocalServer* server = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(server, nullptr);
    IPC_LocalSocket* writer = connected("chan");
    IPC_LocalSocket* reader = acceptOne(server);
    ASSERT_NE(reader, nullptr);
    constexpr int kBytes = 3000;
    std::thread sending([writer] {
        for (int i = 0; i < kBytes; ++i) {
            ASSERT_EQ(IPC_LocalSocketWrite(writer, "x", 1), 1);
            // The pause grows from 0 to 96 * 40 = 3840 turns and starts over, so the writes drift
            // against the reader's looks and hit different moments within them.
            for (volatile int spin = i % 97 * 40; spin > 0; --spin) {
            }
        }
    });
    int received = 0;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received < kBytes && std::chrono::steady_clock::now() < deadline) {
        // The reader looks again without sleeping, to meet as many arrivals as it can. 0 means
        // idle but open; -1 would mean that a byte on its way was mistaken for the end.
        int32_t const n = IPC_LocalSocketBytesAvailable(reader);
        ASSERT_GE(n, 0) << "closed after " << received << " bytes";
        if (n == 0) continue;
        std::string bytes(n, '\0');
        ASSERT_EQ(IPC_LocalSocketRead(reader, bytes.data(), n), 1);
        received += n;
    }
    sending.join();
    EXPECT_EQ(received, kBytes);
    IPC_LocalSocketRelease(writer);
    IPC_LocalSocketRelease(reader);
    IPC_LocalServerRelease(server);
}

TEST_F(Channel, SocketCallsOnUnconnectedAndConnectedSockets) {
    IPC_LocalSocket* lonely = IPC_LocalSocketCreateWithName("nobody");
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(IPC_LocalSocketConnectToServer(lonely), 0);  // no server: at once
    EXPECT_EQ(IPC_LocalSocketBytesAvailable(lonely), -1);
    char byte = 0;
    // Even an empty read needs a connection: it fails here and succeeds on the connected client
    // below.
    EXPECT_EQ(IPC_LocalSocketRead(lonely, &byte, 0), 0);
    // 7 is neither of the values a wait stores, so finding it unchanged shows that a failure for
    // want of a connection is not reported as a time-out.
    int32_t flag = 7;
    EXPECT_EQ(IPC_LocalSocketWaitForReadableState(lonely, 0, &flag), 0);
    EXPECT_EQ(flag, 7);
    IPC_LocalSocketRelease(lonely);

    IPC_LocalServer* server = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(server, nullptr);
    IPC_LocalSocket* client = connected("chan");
    EXPECT_EQ(IPC_LocalSocketConnectToServer(client), 0);  // second connect keeps the first
    EXPECT_EQ(IPC_LocalSocketIsConnected(client), 1);
    EXPECT_EQ(IPC_LocalSocketRead(client, &byte, 0), 1);
    EXPECT_EQ(IPC_LocalSocketWaitForReadableState(client, 0, &flag), 0);
    EXPECT_EQ(flag, 1);
    IPC_LocalSocket* accepted = acceptOne(server);
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(IPC_LocalSocketBytesAvailable(accepted), 0);
    IPC_LocalSocketRelease(client);
    // The accepted end learns of the release only by looking; the same look closes it, so the next
    // line sees it unconnected.
    EXPECT_EQ(IPC_LocalSocketBytesAvailable(accepted), -1);
    EXPECT_EQ(IPC_LocalSocketIsConnected(accepted), 0);
    IPC_LocalSocketRelease(accepted);
    // Releasing an accepted socket must take it off the server's list, since the server's close()
    // deletes whatever is still listed and would delete it a second time.
    EXPECT_EQ(server->sockets.size(), 0u);
    IPC_LocalServerRelease(server);
}

TEST_F(Channel, TimedWriteGivesUpOnAPeerThatDoesNotReadAndKeepsOrder) {
    IPC_LocalServer* server = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(server, nullptr);
    IPC_LocalSocket* client = connected("chan");
    IPC_LocalSocket* accepted = acceptOne(server);
    ASSERT_NE(accepted, nullptr);

    uint32_t written = 7;
    // A time of 0 still sends what fits at once; it only rules out waiting for room.
    EXPECT_TRUE(mipc::writeWithTimeout(client, "ab", 2, 0, &written));
    EXPECT_EQ(written, 2u);
    // Far more than the socket holds: the write stops at its time, not later.
    std::string big(16u << 20, 'x');
    // Each 4096-byte block starts with its own letter, "a" for block 0 through "z" for block 25,
    // then "a" again, so a lost or swapped block shows in the comparison below.
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + (i / 4096) % 26);
    auto const start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mipc::writeWithTimeout(client, big.data(), static_cast<uint32_t>(big.size()), 200, &written));
    auto const elapsed = std::chrono::steady_clock::now() - start;
    // The lower bound sits 10 ms under the requested 200 to allow for rounding of the time; the
    // upper one leaves room for a busy machine.
    EXPECT_GE(elapsed, std::chrono::milliseconds(190));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, big.size());
    EXPECT_EQ(IPC_LocalSocketIsConnected(client), 1);  // only out of time

    // What did go arrives whole and in order.
    std::string got;
    // The two bytes of "ab" went before the big write, so the total due is written + 2. The loop
    // also ends after a second of silence, and the comparison then reports what is lacking.
    while (got.size() < written + 2 && IPC_LocalSocketWaitForReadableState(accepted, 1000, nullptr)) {
        int32_t const n = IPC_LocalSocketBytesAvailable(accepted);
        std::string chunk(n, '\0');
        ASSERT_EQ(IPC_LocalSocketRead(accepted, chunk.data(), n), 1);
        got += chunk;
    }
    EXPECT_TRUE(got == "ab" + big.substr(0, written));

    // A peer that has gone: failure, and the socket closes.
    IPC_LocalSocketRelease(accepted);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Unlike the time-out above, a peer that has gone closes the socket, and that is how a caller
    // tells the two failures apart.
    EXPECT_FALSE(mipc::writeWithTimeout(client, "x", 1, 100, nullptr));
    EXPECT_EQ(IPC_LocalSocketIsConnected(client), 0);
    // written still holds the count of the big write, so the 0 below shows that a refused call
    // resets it too.
    EXPECT_FALSE(mipc::writeWithTimeout(nullptr, "x", 1, 100, &written));
    EXPECT_EQ(written, 0u);
    IPC_LocalSocketRelease(client);
    IPC_LocalServerRelease(server);
}

TEST_F(Channel, ServerWaitsTimeOutAndNullHandlesAnswerFalse) {
    IPC_LocalServer* server = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(server, nullptr);
    int32_t flag = 0;
    EXPECT_EQ(IPC_LocalServerWaitForNewConnection(server, 30, &flag), 0);
    EXPECT_EQ(flag, 1);
    // A null handle must leave the flag alone, whereas a real wait first sets it to 0 and then to
    // 1 when time runs out.
    flag = 5;
    EXPECT_EQ(IPC_LocalServerWaitForNewConnection(nullptr, 30, &flag), 0);
    EXPECT_EQ(flag, 5);
    EXPECT_EQ(IPC_LocalServerAccept(nullptr), nullptr);
    EXPECT_EQ(IPC_LocalSocketBytesAvailable(nullptr), -1);
    EXPECT_EQ(IPC_LocalSocketWrite(nullptr, "x", 1), 0);
    IPC_LocalServerRelease(server);
}

TEST_F(Channel, OneServerPerNameAndStaleFilesAreReplaced) {
    IPC_LocalServer* first = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(first, nullptr);
    // The second bind finds the address in use, and the probe connection to the first server
    // succeeds, so its file is left alone and creation fails.
    EXPECT_EQ(IPC_LocalServerCreateWithName("chan"), nullptr);
    IPC_LocalServerRelease(first);
    struct stat st {};
    EXPECT_NE(stat((dir_ + "/chan").c_str(), &st), 0);  // released: no listener left

    // A socket file whose server died is taken over.
    int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string const path = dir_ + "/chan";
    // copy() adds no terminator; the zeroed address supplies it.
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    IPC_LocalServer* second = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(second, nullptr);
    IPC_LocalServerRelease(second);

    // A file that is not a socket is never removed.
    std::ofstream(dir_ + "/plain") << "data";
    // The path is taken but is no socket, so bindSocket() gives up, and its clean-up unlinks only
    // a file it has bound itself.
    EXPECT_EQ(IPC_LocalServerCreateWithName("plain"), nullptr);
    EXPECT_EQ(stat((dir_ + "/plain").c_str(), &st), 0);
}

// The accept that reaches the limit stops listening; while the connections
// fill it, waits wait their time (a real time-out, not a quick false that
// would make the caller's loop spin), and once one has ended the server
// listens again.
TEST_F(Channel, AServerAtTheInstanceLimitListensAgainWhenAConnectionEnds) {
    IPC_LocalServer* server = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(server, nullptr);
    std::vector<IPC_LocalSocket*> clients, accepted;
    // Accepting the 31st finds 30 open, and 30 + 2 = 32 is within the limit. Accepting the 32nd
    // finds 31, and 31 + 2 = 33 exceeds it, so the server stops listening and removes its socket
    // file.
    for (int i = 0; i < mipc::kMaxInstances; ++i) {
        clients.push_back(connected("chan"));
        accepted.push_back(acceptOne(server));
        ASSERT_NE(accepted.back(), nullptr) << i;
    }
    IPC_LocalSocket* late = IPC_LocalSocketCreateWithName("chan");
    EXPECT_EQ(IPC_LocalSocketConnectToServer(late), 0);

    timespec before{}, after{};
    // Processor time of this thread, not elapsed time: a sleeping wait of 400 ms uses next to
    // none, a spinning one close to 0.4 s, and the limit of 0.2 lies between.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    int32_t flag = 9;
    EXPECT_EQ(IPC_LocalServerWaitForNewConnection(server, 400, &flag), 0);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    EXPECT_EQ(flag, 1);
    double const cpu = (after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) / 1e9;
    EXPECT_LT(cpu, 0.2) << "the wait used the processor throughout";

    // One client leaves and its socket is given back: room for the next.
    IPC_LocalSocketRelease(clients.back());
    clients.pop_back();
    // Room is counted from the server's own sockets, by whether their descriptors are open, so the
    // client's leaving alone would not make any.
    IPC_LocalSocketRelease(accepted.back());
    accepted.pop_back();
    // Even a wait of 0 tries to bind before it checks the time, so this call is what makes the
    // server listen again. Without it the connect below would find no socket file.
    EXPECT_EQ(IPC_LocalServerWaitForNewConnection(server, 0, &flag), 0);  // listening again, nobody there yet
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(IPC_LocalSocketConnectToServer(late), 1);
    IPC_LocalSocket* next = acceptOne(server);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(IPC_LocalSocketWrite(late, "hi", 2), 1);
    ASSERT_EQ(IPC_LocalSocketWaitForReadableState(next, 5000, nullptr), 1);
    // Full again: the next client is turned away until another one ends.
    IPC_LocalSocket* another = IPC_LocalSocketCreateWithName("chan");
    EXPECT_EQ(IPC_LocalSocketConnectToServer(another), 0);
    IPC_LocalSocketRelease(another);
    IPC_LocalSocketRelease(late);

    // Releasing the server destroys the sockets still listed: clients see it.
    IPC_LocalServerRelease(server);
    EXPECT_EQ(IPC_LocalSocketBytesAvailable(clients[0]), -1);
    for (auto* c : clients) IPC_LocalSocketRelease(c);
}

TEST_F(Channel, PeersOfAnotherAccountAreNeverHandedOut) {
    // Only root can switch the child to another uid with setuid.
    if (geteuid() != 0) GTEST_SKIP() << "needs a second account";
    IPC_LocalServer* server = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(server, nullptr);
    // Even with the file opened to everyone, the peer check keeps strangers out.
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    // With folder and file open to others, the connect itself succeeds and the uid comparison in
    // waitForNewConnection is the only thing left to turn the child away.
    ASSERT_EQ(chmod((dir_ + "/chan").c_str(), 0666), 0);
    pid_t child = fork();
    if (child == 0) {
        // Status 3 marks a failed switch of account, 1 a failed connect and 0 a connect that
        // worked. Without the last, the time-out below would prove nothing. _exit keeps the forked
        // copy from running the test program's own exit steps.
        if (setuid(65534) != 0) _exit(3);
        IPC_LocalSocket* s = IPC_LocalSocketCreateWithName("chan");
        int const ok = IPC_LocalSocketConnectToServer(s);
        usleep(300000);
        _exit(ok ? 0 : 1);
    }
    int32_t flag = 0;
    // The server takes the connection, closes it for its foreign uid and goes on waiting for the
    // rest of the 200 ms, so the caller sees an ordinary time-out.
    EXPECT_EQ(IPC_LocalServerWaitForNewConnection(server, 200, &flag), 0);
    EXPECT_EQ(flag, 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);  // it did connect, and was dropped
    IPC_LocalServerRelease(server);
}

class Subprocess : public Channel {
protected:
    std::string file(char const* name) { return dir_ + "/" + name; }
    // Tries for about 3 seconds, as the file may be absent or still empty while the child starts.
    // Callers must check for -1 before signalling: kill() takes that value as every process it may
    // reach.
    static pid_t readPid(std::string const& path) {
        for (int i = 0; i < 300; ++i) {
            std::ifstream in(path);
            pid_t pid = 0;
            if (in >> pid && pid > 0) return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    // Signal 0 only checks that the pid exists. A zombie still counts, so false means the child
    // has ended and has also been waited for.
    static bool alive(pid_t pid) { return kill(pid, 0) == 0; }
};

TEST_F(Subprocess, ChildGetsEachTextAsOneArgument) {
    EXPECT_EQ(IPC_SubprocessCreate(0), nullptr);
    // A program that cannot be started has to show as null from the create call, not as a child
    // that ends early.
    EXPECT_EQ(IPC_SubprocessCreate(1, "/no/such/program"), nullptr);
    std::string const out = file("args.txt");
    // The count covers the program and the four texts after it. Space and quotes must reach the
    // child untouched, with no shell or splitting in between.
    IPC_Subprocess* p = IPC_SubprocessCreate(5, MIPC_HELPER, "args", out.c_str(), "two words", "\"q\"");
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 300 && IPC_SubprocessIsRunning(p); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(IPC_SubprocessIsRunning(p), 0);
    EXPECT_EQ(IPC_SubprocessKill(p, 3), 1);  // already ended: nothing to do
    IPC_SubprocessRelease(p, 0);
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"two words", "\"q\""}));
}

TEST_F(Subprocess, ReleaseKillsOnlyAfterATimedWait) {
    std::string const pidFile = file("pid1");
    IPC_Subprocess* p = IPC_SubprocessCreate(3, MIPC_HELPER, "sleep", pidFile.c_str());
    ASSERT_NE(p, nullptr);
    pid_t const pid = readPid(pidFile);
    ASSERT_GT(pid, 0);
    auto const before = std::chrono::steady_clock::now();
    // The child outlasts the wait, so the release must take the full 300 ms and then kill it.
    // alive() being false shows that it was collected too.
    IPC_SubprocessRelease(p, 300);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
    EXPECT_FALSE(alive(pid));

    std::string const pidFile2 = file("pid2");
    IPC_Subprocess* q = IPC_SubprocessCreate(3, MIPC_HELPER, "sleep", pidFile2.c_str());
    ASSERT_NE(q, nullptr);
    pid_t const pid2 = readPid(pidFile2);
    ASSERT_GT(pid2, 0);
    // A wait of 0 means no kill at all, so the test has to end this child itself.
    IPC_SubprocessRelease(q, 0);
    EXPECT_TRUE(alive(pid2));  // left running
    kill(pid2, SIGKILL);
    waitpid(pid2, nullptr, 0);
}

TEST_F(Subprocess, KillEndsARunningChild) {
    std::string const pidFile = file("pid");
    IPC_Subprocess* p = IPC_SubprocessCreate(3, MIPC_HELPER, "sleep", pidFile.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(IPC_SubprocessIsRunning(p), 1);
    EXPECT_EQ(IPC_SubprocessKill(p, 1), 1);
    // Asked once, without a loop: when the kill returns, the child must already be reported as
    // ended.
    EXPECT_EQ(IPC_SubprocessIsRunning(p), 0);
    IPC_SubprocessRelease(p, 500);
}

// A child left running when its handle is released is still waited for
// when it ends: no zombie stays behind.
TEST_F(Subprocess, AChildLeftRunningIsNotLeftAsAZombie) {
    std::string const pidFile = file("pid");
    std::string const fifo = file("go");
    // The child stays alive until the test writes to this FIFO, so the handle is certain to be
    // released first. Opening it for writing blocks until the child has it open for reading.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    IPC_Subprocess* p = IPC_SubprocessCreate(4, MIPC_HELPER, "wait", pidFile.c_str(), fifo.c_str());
    ASSERT_NE(p, nullptr);
    pid_t const pid = readPid(pidFile);
    ASSERT_GT(pid, 0);
    IPC_SubprocessRelease(p, 0);
    EXPECT_TRUE(alive(pid));
    std::ofstream(fifo) << "end\n";
    std::string const proc = "/proc/" + std::to_string(pid);
    // A zombie keeps its /proc entry until someone waits for it. The test must not call waitpid
    // here, as that would do the very work being checked.
    EXPECT_TRUE(twtest::eventually([&] { return !std::filesystem::exists(proc); }, 10000))
        << "still in the process table (a zombie)";
}

// When the parent ends, the process is adopted by a subreaper rather than
// init: the parent still counts as gone.
TEST(ParentProcess, AnAdoptedProcessSeesItsParentGone) {
    // The processes form a chain: test, reaper, middle, helper. Two pipes carry questions and
    // answers between test and helper; the third keeps the middle process alive until the test
    // closes its write end.
    int toHelper[2], fromHelper[2], release[2];
    ASSERT_EQ(pipe(toHelper), 0);
    ASSERT_EQ(pipe(fromHelper), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t const reaper = fork();
    ASSERT_GE(reaper, 0);
    if (reaper == 0) {
        // Orphans below this process now fall to it instead of to process 1, so a check that
        // merely looks for parent pid 1 would miss the change.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        pid_t const middle = fork();
        if (middle == 0) {
            if (fork() == 0) {
                dup2(toHelper[0], 0);
                dup2(fromHelper[1], 1);
                // The copies of release[1] matter most: while any process holds one open, the
                // middle process never sees the end of its pipe.
                for (int fd : {toHelper[0], toHelper[1], fromHelper[0], fromHelper[1], release[0], release[1]})
                    close(fd);
                execl(MIPC_HELPER, MIPC_HELPER, "parent", static_cast<char*>(nullptr));
                _exit(127);
            }
            char c;
            close(release[1]);
            // Nothing is ever written here; the read returns 0 once the last write end is closed,
            // and only an interrupted read is repeated.
            while (read(release[0], &c, 1) < 0 && errno == EINTR) {
            }
            _exit(0);  // the helper's parent ends
        }
        for (int fd : {toHelper[0], toHelper[1], fromHelper[0], fromHelper[1], release[0], release[1]}) close(fd);
        // Collects the middle process and later the adopted helper, and ends when no child is
        // left.
        while (wait(nullptr) > 0 || errno == EINTR) {
        }
        _exit(0);
    }
    close(toHelper[0]);
    close(fromHelper[1]);
    close(release[0]);
    FILE* answers = fdopen(fromHelper[0], "r");
    // One question brings one line back, so questions and answers stay in step however often this
    // is called. The two marker texts equal neither "1\n" nor "0\n".
    auto const ask = [&] {
        if (write(toHelper[1], "?\n", 2) != 2) return std::string("<write>");
        char line[16] = {};
        return std::string(fgets(line, sizeof line, answers) ? line : "<eof>");
    };
    EXPECT_EQ(ask(), "1\n");
    close(release[1]);  // the middle process ends; the subreaper adopts the helper
    // Adoption takes a moment after the pipe closes, so the question is repeated until the answer
    // changes.
    EXPECT_TRUE(twtest::eventually([&] { return ask() == "0\n"; }, 10000));
    // This ends the helper's input. The waitpid below relies on the helper ending then, since the
    // reaper exits only after its last child.
    close(toHelper[1]);
    fclose(answers);
    int status = 0;
    EXPECT_EQ(waitpid(reaper, &status, 0), reaper);
}

TEST(ParentProcess, ThisTestsParentRuns) {
    EXPECT_EQ(IPC_ParentProcessIsRunning(), 1);
    EXPECT_EQ(IPC_LibraryVersion(), 0x01010001u);
}

}  // namespace
