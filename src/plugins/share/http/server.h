// The embedded HTTP server. runServer binds, listens and runs the accept
// loop on the caller's thread until the owner stops it from another thread;
// each accepted connection carries one request and one response on a
// thread of its own, answered by a router the owner's factory makes. The
// connection threads are joined, never detached: an owner that unloads
// with the server (a plug-in module) ends them with shutDownServer and then
// knows none of them still runs its code.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "http/http_message.h"

namespace tw7::http {

class IHttpRouter {
public:
    virtual ~IHttpRouter() = default;
    // The base answers 404 "Not Found" with no headers and no body.
    virtual HttpResponse route(ClientInfo const& client, HttpRequest const& request) const;
};

class IHttpRouterFactory {
public:
    // The caller owns and deletes the router.
    virtual IHttpRouter* create() = 0;

protected:
    ~IHttpRouterFactory() = default;
};

inline constexpr int kInvalidSocket = -1;
inline constexpr std::uint32_t kServerRunning = 1u << 0;
inline constexpr std::uint32_t kServerStopRequested = 1u << 1;
inline constexpr std::int32_t kServerStartFailed = static_cast<std::int32_t>(0x80000000u);

// One connection's thread, kept until it is joined.
struct ConnectionThread {
    std::thread thread;
    int socket = -1;  // closed and reset under the control's threadsLock
    bool finished = false;
};

// Kept by the owner for as long as the server may run.
struct HttpServerControl {
    HttpServerControl() = default;
    // Shuts the server down (shutDownServer), so no connection thread
    // outlives the control.
    ~HttpServerControl();
    HttpServerControl(HttpServerControl const&) = delete;
    HttpServerControl& operator=(HttpServerControl const&) = delete;

    std::uint32_t flags = 0;
    std::mutex lock;  // guards flags, listening and generation
    int listening = kInvalidSocket;
    // Bumped by every start, so an earlier accept loop sees it was replaced.
    std::uint64_t generation = 0;

    // Bounds set by the owner before a start. A request larger than
    // maxRequestBytes is closed without answer; a connection silent for
    // idleTimeoutMs is closed. Connections are not counted against any
    // bound: each gets its thread, however many are open.
    std::size_t maxRequestBytes = 1u << 20;
    int idleTimeoutMs = 10000;
    // When a connection thread cannot start, also close the listening
    // socket (unless a newer start took it over) instead of leaving it open
    // for the next start or stop.
    bool closeAfterFailedThread = false;

    // Connections now being served (read by tests and benchmarks).
    std::atomic<int> activeConnections{0};

    std::mutex threadsLock;  // guards connections
    std::list<ConnectionThread> connections;
};

// Counts the calls that serve on their caller's thread (a module's starting
// export), so that a stop can wait until each has returned and no longer
// touches what the unload destroys.
class ServingCalls {
public:
    class Scope {
    public:
        explicit Scope(ServingCalls& calls);
        ~Scope();
        Scope(Scope const&) = delete;
        Scope& operator=(Scope const&) = delete;

    private:
        ServingCalls& calls_;
    };
    // Returns once no call is under way; a stopped server lets each return.
    void waitUntilNone();

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int count_ = 0;
};

struct Connection {
    int socket = kInvalidSocket;
    std::string localAddress;
    std::uint16_t localPort = 0;
    std::string peerAddress;
    std::uint16_t peerPort = 0;
};

// 0 after a stop; kServerStartFailed when the socket cannot be bound or
// listen. Throws std::system_error when a connection thread cannot start.
std::int32_t runServer(HttpServerControl& control, std::uint16_t port, bool loopbackOnly,
                       IHttpRouterFactory& factory);

// Under the lock: set the stop bit, shut the listening socket down (which
// wakes a blocked accept) and close it.
void stopServer(HttpServerControl& control);

// stopServer, then every connection's socket shut for reading (which wakes
// a thread that waits to read; an answer being made still goes out) and
// every connection thread joined. The
// owner first wakes whatever its router waits for, and lets an accept
// loop that still runs return first (a connection it adds later is joined
// by the next call or the control's destructor). The control can start
// again afterwards.
void shutDownServer(HttpServerControl& control);

// Bit 0 set and bit 1 clear, read under the lock.
bool isServerRunning(HttpServerControl& control);

// The port the listening socket is bound to, 0 when none (for owners and
// tests that start on port 0).
std::uint16_t listeningPort(HttpServerControl& control);

}  // namespace tw7::http
