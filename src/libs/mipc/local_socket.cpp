#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "local_channel.h"
#include "mipc/pipe_name.h"

namespace mipc {

namespace {
bool brokenConnection(int error) {
    return error == EPIPE || error == ECONNRESET || error == ENOTCONN || error == EBADF;
}
}  // namespace

bool LocalSocketPosix::connectToServer() {
    if (fd_ >= 0) return false;
    std::string const path = socketPathForPipe(name);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    // Non-blocking connect: a server with no room answers EAGAIN at once
    // instead of making us wait for a free instance.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    uid_t uid = 0;
    if (connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) != 0 || !peerUid(fd, &uid) ||
        (uid != geteuid() && uid != 0)) {
        ::close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    return true;
}

void LocalSocketPosix::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LocalSocketPosix::read(void* buffer, uint32_t length) {
    if (fd_ < 0) return false;
    auto* at = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < length) {
        ssize_t n = recv(fd_, at + done, length - done, 0);
        if (n > 0) {
            done += static_cast<uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || brokenConnection(errno)) close();  // the peer has gone
        return false;
    }
    return true;
}

bool LocalSocketPosix::writeWithTimeout(void const* data, uint32_t length, int32_t timeoutMs, uint32_t* written) {
    uint32_t done = 0;
    if (written) *written = 0;
    if (fd_ < 0) return false;
    using Clock = std::chrono::steady_clock;
    auto const deadline = Clock::now() + std::chrono::milliseconds(std::max<int32_t>(timeoutMs, 0));
    auto const* at = static_cast<char const*>(data);
    while (done < length) {
        // Never blocking in send itself, so a peer that stops reading holds
        // us only as long as the caller allows.
        ssize_t n = send(fd_, at + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            done += static_cast<uint32_t>(n);
            if (written) *written = done;
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            if (brokenConnection(errno)) close();
            return false;
        }
        int wait = -1;
        if (timeoutMs >= 0) {
            auto const left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            wait = static_cast<int>(left);
        }
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, wait);
    }
    return true;
}

int32_t LocalSocketPosix::bytesAvailable() {
    if (fd_ < 0) return -1;
    int count = 0;
    if (ioctl(fd_, FIONREAD, &count) != 0) {
        close();
        return -1;
    }
    if (count == 0) {
        // Nothing queued: a peek tells a closed peer (end of stream) from a
        // quiet one in one step. Asking whether the socket is readable instead
        // would take bytes that arrive just after the count for the close.
        char byte = 0;
        ssize_t const n = recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            close();
            return -1;
        }
        if (n > 0 && ioctl(fd_, FIONREAD, &count) != 0) {
            close();
            return -1;
        }
    }
    return count;
}

bool LocalSocketPosix::waitForReadableState(int32_t timeoutMs, int32_t* timedOut) {
    if (fd_ < 0) return false;
    using Clock = std::chrono::steady_clock;
    auto const start = Clock::now();
    auto elapsedMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    for (;;) {
        if (bytesAvailable() > 0) {
            if (timedOut) *timedOut = 0;
            return true;
        }
        long long const left = timeoutMs < 0 ? -1 : timeoutMs - elapsedMs();
        if (timeoutMs >= 0 && left <= 0) break;
        if (fd_ < 0) {
            // Broken during the wait: an unlimited wait ends now, a finite one
            // runs out its time as callers expect of a quiet channel.
            if (timeoutMs < 0) {
                if (timedOut) *timedOut = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(left));
            break;
        }
        pollfd p{fd_, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    if (timedOut) *timedOut = 1;
    return false;
}

}  // namespace mipc
