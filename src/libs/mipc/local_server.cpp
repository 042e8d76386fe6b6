#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "local_channel.h"
#include "mipc/pipe_name.h"

namespace mipc {

namespace {

bool fillAddress(std::string const& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.data(), path.size());
    return true;
}

// True when a server answers on the path (busy counts as answering).
bool someoneListens(sockaddr_un const& address) {
    int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) return true;
    int rc = connect(probe, reinterpret_cast<sockaddr const*>(&address), sizeof address);
    int const error = errno;
    ::close(probe);
    return rc == 0 || error == EAGAIN;
}

}  // namespace

bool peerUid(int fd, uid_t* uid) {
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    *uid = credentials.uid;
    return true;
}

bool LocalServerPosix::listen() {
    if (listenFd_ >= 0 || pendingFd_ >= 0) return false;
    return bindSocket();
}

// One listening socket per name. A socket file left by a server that died is
// replaced; a live server's, or a file that is not a socket, is left alone.
bool LocalServerPosix::bindSocket() {
    path_ = socketPathForPipe(name);
    sockaddr_un address;
    if (!fillAddress(path_, &address)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    int rc = bind(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address);
    if (rc != 0 && errno == EADDRINUSE) {
        struct stat st {};
        if (lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && !someoneListens(address) &&
            unlink(path_.c_str()) == 0)
            rc = bind(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address);
    }
    struct stat st {};
    bool const worldAccess = (options & IPC_LOCAL_SERVER_WORLD_ACCESS) != 0;
    if (rc != 0 || chmod(path_.c_str(), worldAccess ? 0666 : 0600) != 0 || stat(path_.c_str(), &st) != 0 ||
        ::listen(fd, kMaxInstances) != 0) {
        if (rc == 0) unlink(path_.c_str());
        ::close(fd);
        return false;
    }
    boundDev_ = st.st_dev;
    boundIno_ = st.st_ino;
    listenFd_ = fd;
    return true;
}

void LocalServerPosix::stopListening() {
    if (listenFd_ < 0) return;
    // Only our own file: another server may have taken the name since.
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0 && st.st_dev == boundDev_ && st.st_ino == boundIno_) unlink(path_.c_str());
    ::close(listenFd_);
    listenFd_ = -1;
}

void LocalServerPosix::close() {
    for (IPC_LocalSocket* socket : sockets) delete socket;
    sockets.clear();
    if (pendingFd_ >= 0) ::close(pendingFd_);
    pendingFd_ = -1;
    full_ = false;
    stopListening();
}

size_t LocalServerPosix::openConnections() {
    return static_cast<size_t>(
        std::count_if(sockets.begin(), sockets.end(), [](IPC_LocalSocket* s) { return s->isConnected(); }));
}

// A server full of connections listens again once one of them has ended;
// until then a wait waits its time (looking again now and then), so the
// caller's loop sleeps instead of spinning.
bool LocalServerPosix::listenAgainWhenRoom(int32_t timeoutMs, int32_t* timedOut) {
    using Clock = std::chrono::steady_clock;
    auto const start = Clock::now();
    for (;;) {
        if (openConnections() < static_cast<size_t>(kMaxInstances) && bindSocket()) {
            full_ = false;
            return true;
        }
        auto const elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (timeoutMs >= 0 && elapsed >= timeoutMs) {
            if (timedOut) *timedOut = 1;
            return false;
        }
        long long const slice = timeoutMs < 0 ? 100 : std::min<long long>(100, timeoutMs - elapsed);
        poll(nullptr, 0, static_cast<int>(slice));
    }
}

bool LocalServerPosix::waitForNewConnection(int32_t timeoutMs, int32_t* timedOut) {
    if (timedOut) *timedOut = 0;
    if (pendingFd_ >= 0) return true;
    using Clock = std::chrono::steady_clock;
    auto const start = Clock::now();
    if (listenFd_ < 0) {
        if (!full_ || !listenAgainWhenRoom(timeoutMs, timedOut)) return false;
        auto const elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (timeoutMs >= 0) timeoutMs = static_cast<int32_t>(std::max<long long>(0, timeoutMs - elapsed));
    }
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            auto const elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            wait = static_cast<int>(std::max<long long>(0, timeoutMs - elapsed));
        }
        pollfd p{listenFd_, POLLIN, 0};
        int const rc = poll(&p, 1, wait);
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) return false;
        if (rc == 0) {
            if (timedOut) *timedOut = 1;
            return false;
        }
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;  // the client gave up meanwhile
        uid_t uid = 0;
        bool const allowed = (options & IPC_LOCAL_SERVER_WORLD_ACCESS) || (peerUid(fd, &uid) && uid == geteuid());
        if (!allowed) {  // another account's process: never handed out
            ::close(fd);
            continue;
        }
        pendingFd_ = fd;
        return true;
    }
}

IPC_LocalSocket* LocalServerPosix::accept() {
    if (listenFd_ < 0 && pendingFd_ < 0) return nullptr;
    if (!waitForNewConnection(-1, nullptr)) return nullptr;
    int const fd = pendingFd_;
    pendingFd_ = -1;
    // The taken connection, the ones accepted before and the next waiting
    // one must stay within the limit, else the server stops listening until
    // a connection ends (see waitForNewConnection).
    if (openConnections() + 2 > static_cast<size_t>(kMaxInstances)) {
        stopListening();
        full_ = true;
    }
    auto* socket = new LocalSocketPosix(name, this, fd);
    sockets.push_back(socket);
    return socket;
}

}  // namespace mipc
