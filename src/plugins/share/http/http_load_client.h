// Load for the HTTP server's tests: connections held open beside it (silent,
// or with half a request), clients that each send requests one after the
// other, and what the process holds before and after (descriptors,
// threads). An exchange tells a reset from a close, which the plain test
// client does not.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http/http_test_client.h"
#include "twtest/twtest.h"

namespace tw7::http::testing {

enum class Outcome { Answered, Refused, Reset, Unanswered };

inline char const* outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Answered:
            return "answered";
        case Outcome::Refused:
            return "refused";
        case Outcome::Reset:
            return "reset";
        case Outcome::Unanswered:
            return "unanswered";
    }
    return "?";
}

// One request over a fresh connection, read until the server closes. The
// wait is long: a connection that found the small listen queue full is
// retried by the system after a second or more.
inline Outcome exchangeOnce(std::uint16_t port, std::string const& request, std::string& answer,
                            int waitMs = 60000) {
    answer.clear();
    int const fd = connectTo(port);
    if (fd < 0) return errno == ECONNRESET ? Outcome::Reset : Outcome::Refused;
    std::size_t sent = 0;
    while (sent < request.size()) {
        ssize_t const n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int const error = errno;
            ::close(fd);
            return error == ECONNRESET || error == EPIPE ? Outcome::Reset : Outcome::Unanswered;
        }
        sent += static_cast<std::size_t>(n);
    }
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    Outcome outcome = Outcome::Unanswered;
    while (true) {
        auto const left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        int const rc = ::poll(&p, 1, static_cast<int>(left));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) break;
        char chunk[4096];
        ssize_t const n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            outcome = errno == ECONNRESET ? Outcome::Reset : Outcome::Unanswered;
            break;
        }
        if (n == 0) {
            outcome = answer.empty() ? Outcome::Unanswered : Outcome::Answered;
            break;
        }
        answer.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return outcome;
}

// The shared poll with a wait long enough for a loaded machine, where a
// connection may sit a second or more in the system's retry.
inline bool eventually(std::function<bool()> const& condition, int waitMs = 30000) {
    return twtest::eventually(condition, waitMs);
}

// Connections opened and left waiting: the first half silent, the rest
// with a request cut inside its header block. Each is opened once the
// server serves the one before (`served` counts the connections it
// serves): the listen queue is short, and a burst of opens would leave
// some waiting for the system's retry instead.
class HeldConnections {
public:
    HeldConnections(std::uint16_t port, int count, std::atomic<int> const& served) {
        int const before = served.load();
        for (int i = 0; i < count; ++i) {
            int const fd = connectTo(port);
            if (fd < 0) {
                ++failed;
                continue;
            }
            if (i >= count / 2) sendText(fd, "POST /State HTTP/1.1\r\nContent-Len");
            fds_.push_back(fd);
            if (!eventually([&] { return served.load() >= before + static_cast<int>(fds_.size()); })) ++failed;
        }
    }
    ~HeldConnections() { close(); }
    HeldConnections(HeldConnections const&) = delete;
    HeldConnections& operator=(HeldConnections const&) = delete;

    // Held connections the server reset (one it closed after its idle wait
    // ended cleanly and does not count).
    int resets() const {
        int count = 0;
        for (int fd : fds_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) continue;
            char byte;
            if (::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && errno == ECONNRESET) ++count;
        }
        return count;
    }
    void close() {
        for (int fd : fds_) ::close(fd);
        fds_.clear();
    }
    int failed = 0;

private:
    std::vector<int> fds_;
};

struct LoadResult {
    int answered = 0;
    int wrong = 0;  // answered, but not as wanted
    int refused = 0;
    int resets = 0;
    int unanswered = 0;
    std::string firstWrong;
};

// `clients` threads, each sending `perClient` requests one after the other;
// `good` judges an answer.
inline LoadResult runClients(std::uint16_t port, int clients, int perClient, std::string const& request,
                             std::function<bool(std::string const&)> const& good) {
    LoadResult result;
    std::mutex lock;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            for (int i = 0; i < perClient; ++i) {
                std::string answer;
                Outcome const outcome = exchangeOnce(port, request, answer);
                std::lock_guard<std::mutex> hold(lock);
                switch (outcome) {
                    case Outcome::Answered:
                        if (good(answer)) {
                            ++result.answered;
                        } else {
                            if (result.wrong++ == 0) result.firstWrong = answer;
                        }
                        break;
                    case Outcome::Refused:
                        ++result.refused;
                        break;
                    case Outcome::Reset:
                        ++result.resets;
                        break;
                    case Outcome::Unanswered:
                        ++result.unanswered;
                        break;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    return result;
}

// Entries of a /proc/self folder: open descriptors ("fd") or threads ("task").
inline int processEntries(char const* folder) {
    std::string const path = std::string("/proc/self/") + folder;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return -1;
    int count = 0;
    while (dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(dir);
    return count - (std::string(folder) == "fd" ? 1 : 0);  // the folder's own descriptor
}

}  // namespace tw7::http::testing
