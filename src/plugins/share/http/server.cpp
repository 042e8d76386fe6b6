#include "http/server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

#include "http/parser.h"

namespace tw7::http {
namespace {

constexpr int kReadRounds = 30;
constexpr int kBacklog = 5;

// Ends a connection however its thread leaves: the socket is closed after
// the send side is shut, so unread request bytes do not reset the answer.
// Closed under the threads' lock, so that a shut-down never reaches a
// descriptor number that something else reuses.
struct ConnectionGuard {
    HttpServerControl& control;
    ConnectionThread& entry;
    ~ConnectionGuard() {
        {
            std::lock_guard<std::mutex> hold(control.threadsLock);
            ::shutdown(entry.socket, SHUT_WR);
            ::close(entry.socket);
            entry.socket = kInvalidSocket;
            entry.finished = true;
        }
        control.activeConnections.fetch_sub(1);
    }
};

// Joins the threads that have ended, so the list stays as long as the
// connections served now.
void joinFinished(HttpServerControl& control) {
    std::list<ConnectionThread> done;
    {
        std::lock_guard<std::mutex> hold(control.threadsLock);
        for (auto it = control.connections.begin(); it != control.connections.end();) {
            auto const next = std::next(it);
            if (it->finished) done.splice(done.end(), control.connections, it);
            it = next;
        }
    }
    for (ConnectionThread& entry : done) entry.thread.join();
}

bool nameOf(int socket, bool peer, std::string& address, std::uint16_t& port) {
    sockaddr_in name{};
    socklen_t size = sizeof(name);
    int rc = peer ? ::getpeername(socket, reinterpret_cast<sockaddr*>(&name), &size)
                  : ::getsockname(socket, reinterpret_cast<sockaddr*>(&name), &size);
    if (rc != 0 || name.sin_family != AF_INET) return false;
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &name.sin_addr, text, sizeof(text)) == nullptr) return false;
    address = text;
    port = ntohs(name.sin_port);
    return true;
}

// Bytes readable now; 0 with a true answer means the peer has closed.
// False on a failed query or idle timeout.
bool waitReadable(int socket, int timeoutMs, int& available) {
    pollfd p{socket, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) return false;
    return ::ioctl(socket, FIONREAD, &available) == 0;
}

bool receiveExactly(int socket, std::size_t count, std::string& buffer) {
    std::size_t start = buffer.size();
    buffer.resize(start + count);
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = ::recv(socket, buffer.data() + start + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// An unsigned decimal over the whole text; anything else counts as 0.
std::size_t contentLength(HeaderMap const& headers) {
    auto it = findHeader(headers, "Content-Length");
    if (it == headers.end() || it->second.empty()) return 0;
    std::size_t n = 0;
    for (char c : it->second) {
        if (c < '0' || c > '9') return 0;
        std::size_t next = n * 10 + static_cast<std::size_t>(c - '0');
        if (next / 10 != n) return static_cast<std::size_t>(-1);
        n = next;
    }
    return n;
}

bool isChunked(HeaderMap const& headers) {
    auto it = findHeader(headers, "Transfer-Encoding");
    return it != headers.end() && it->second == "chunked";
}

void sendAll(int socket, Bytes const& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

void serveConnection(HttpServerControl& control, ConnectionThread& entry, Connection connection,
                     std::unique_ptr<IHttpRouter> router) {
    ConnectionGuard guard{control, entry};
    std::size_t const limit = control.maxRequestBytes;
    std::string buffer;
    for (int round = 0; round < kReadRounds; ++round) {
        int available = 0;
        if (!waitReadable(connection.socket, control.idleTimeoutMs, available) || available <= 0) return;
        if (buffer.size() + static_cast<std::size_t>(available) > limit) return;
        if (!receiveExactly(connection.socket, static_cast<std::size_t>(available), buffer)) return;
        if (buffer.size() < 4 || buffer.find("\r\n\r\n") == std::string::npos) continue;
        auto request = parser::parseRequest(buffer);
        if (!request.succeeded()) return;
        // No chunk decoder: a chunked request is closed unanswered.
        if (isChunked(request.value().headers)) return;
        std::size_t wanted = contentLength(request.value().headers);
        if (wanted > limit) return;
        if (request.value().body.size() >= wanted) break;
    }
    auto request = parser::parseRequest(buffer);
    if (!request.succeeded()) return;
    HttpResponse response;
    try {
        response = router->route(ClientInfo{connection.peerAddress, connection.peerPort}, request.value());
    } catch (...) {
        return;  // ends this connection only
    }
    sendAll(connection.socket, response.serialize());
}

}  // namespace

HttpResponse IHttpRouter::route(ClientInfo const&, HttpRequest const&) const {
    HttpResponse response;
    response.status = 404;
    response.reason = "Not Found";
    return response;
}

std::int32_t runServer(HttpServerControl& control, std::uint16_t port, bool loopbackOnly,
                       IHttpRouterFactory& factory) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return kServerStartFailed;
    // Without it a restart on the same port fails for as long as the
    // connections this server closed linger; a port another socket listens
    // on still refuses the bind.
    int const reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, kBacklog) != 0) {
        ::close(fd);
        return kServerStartFailed;
    }
    std::uint64_t mine;
    {
        std::lock_guard<std::mutex> hold(control.lock);
        control.listening = fd;
        mine = ++control.generation;
        control.flags |= kServerRunning;
        control.flags &= ~kServerStopRequested;
    }
    while (true) {
        int listening;
        {
            std::lock_guard<std::mutex> hold(control.lock);
            // A stop, or a newer start that took over the control.
            if ((control.flags & kServerStopRequested) || control.generation != mine) return 0;
            listening = control.listening;
        }
        if (listening == kInvalidSocket) return 0;
        int socket = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            continue;
        }
        joinFinished(control);
        Connection connection;
        connection.socket = socket;
        nameOf(socket, false, connection.localAddress, connection.localPort);
        nameOf(socket, true, connection.peerAddress, connection.peerPort);
        std::unique_ptr<IHttpRouter> router(factory.create());
        control.activeConnections.fetch_add(1);
        try {
            std::lock_guard<std::mutex> hold(control.threadsLock);
            ConnectionThread& entry = control.connections.emplace_back();
            entry.socket = socket;
            try {
                entry.thread = std::thread(serveConnection, std::ref(control), std::ref(entry), std::move(connection),
                                           std::move(router));
            } catch (...) {
                control.connections.pop_back();
                throw;
            }
        } catch (...) {
            control.activeConnections.fetch_sub(1);
            ::close(socket);
            if (control.closeAfterFailedThread) {
                std::lock_guard<std::mutex> hold(control.lock);
                if (control.generation == mine && control.listening == listening) {
                    ::shutdown(listening, SHUT_RDWR);
                    ::close(listening);
                    control.listening = kInvalidSocket;
                }
            }
            throw;
        }
    }
}

void stopServer(HttpServerControl& control) {
    std::lock_guard<std::mutex> hold(control.lock);
    control.flags |= kServerStopRequested;
    if (control.listening != kInvalidSocket) {
        // close alone does not wake a thread blocked in accept
        ::shutdown(control.listening, SHUT_RDWR);
        ::close(control.listening);
        control.listening = kInvalidSocket;
    }
}

HttpServerControl::~HttpServerControl() { shutDownServer(*this); }

void shutDownServer(HttpServerControl& control) {
    stopServer(control);
    std::list<ConnectionThread> ending;
    {
        std::lock_guard<std::mutex> hold(control.threadsLock);
        for (ConnectionThread& entry : control.connections)
            // The read side only: a waiting read ends, an answer being
            // made still goes out.
            if (entry.socket != kInvalidSocket) ::shutdown(entry.socket, SHUT_RD);
        ending.splice(ending.end(), control.connections);
    }
    // The threads close their own sockets; an entry stays valid until its
    // thread is joined, whichever list holds it.
    for (ConnectionThread& entry : ending) entry.thread.join();
}

ServingCalls::Scope::Scope(ServingCalls& calls) : calls_(calls) {
    std::lock_guard<std::mutex> hold(calls_.lock_);
    ++calls_.count_;
}

ServingCalls::Scope::~Scope() {
    std::lock_guard<std::mutex> hold(calls_.lock_);
    if (--calls_.count_ == 0) calls_.changed_.notify_all();
}

void ServingCalls::waitUntilNone() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return count_ == 0; });
}

bool isServerRunning(HttpServerControl& control) {
    std::lock_guard<std::mutex> hold(control.lock);
    return (control.flags & kServerRunning) && !(control.flags & kServerStopRequested);
}

std::uint16_t listeningPort(HttpServerControl& control) {
    std::lock_guard<std::mutex> hold(control.lock);
    if (control.listening == kInvalidSocket) return 0;
    std::string address;
    std::uint16_t port = 0;
    return nameOf(control.listening, false, address, port) ? port : 0;
}

}  // namespace tw7::http
