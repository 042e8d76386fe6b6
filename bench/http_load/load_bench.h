// Shared by the server load benchmarks: a plain loopback HTTP server to
// compare with (a thread per connection that reads up to the blank line and
// writes a fixed answer, the listen queue the system allows), and the client
// loop that every benchmark thread runs: one request per fresh connection,
// its latency recorded. Counters: "mean_us" and "p99_us" (each thread's,
// averaged over the threads); items per second is requests per second over
// all clients.
#pragma once

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "http/http_load_client.h"

namespace loadbench {

struct PlainServer {
    int listening = -1;
    std::uint16_t port = 0;
    std::thread thread;
    PlainServer() {
        listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listening, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listening, SOMAXCONN);
        socklen_t size = sizeof a;
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            while (true) {
                int const fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) return;
                std::thread([fd] {
                    std::string request;
                    char chunk[4096];
                    while (request.find("\r\n\r\n") == std::string::npos) {
                        ssize_t const n = ::recv(fd, chunk, sizeof chunk, 0);
                        if (n <= 0) break;
                        request.append(chunk, static_cast<std::size_t>(n));
                    }
                    static std::string const reply =
                        "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok";
                    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                    ::shutdown(fd, SHUT_WR);
                    ::close(fd);
                }).detach();
            }
        });
    }
    ~PlainServer() {
        ::shutdown(listening, SHUT_RDWR);
        ::close(listening);
        thread.join();
    }
};

inline PlainServer& plainServer() {
    static PlainServer s;
    return s;
}

inline void runClient(benchmark::State& state, std::uint16_t port, std::string const& request,
                      std::function<bool(std::string const&)> const& good) {
    std::vector<double> latencies;
    std::string answer;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        auto const outcome = tw7::http::testing::exchangeOnce(port, request, answer);
        latencies.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (outcome != tw7::http::testing::Outcome::Answered || !good(answer)) {
            state.SkipWithError(tw7::http::testing::outcomeName(outcome));
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(latencies.size()));
    if (latencies.empty()) return;
    double sum = 0;
    for (double l : latencies) sum += l;
    std::sort(latencies.begin(), latencies.end());
    state.counters["mean_us"] = benchmark::Counter(sum / latencies.size(), benchmark::Counter::kAvgThreads);
    state.counters["p99_us"] =
        benchmark::Counter(latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)],
                           benchmark::Counter::kAvgThreads);
}

inline void plain(benchmark::State& state) {
    runClient(state, plainServer().port, "GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
              [](std::string const& a) { return a.size() > 2 && a.compare(a.size() - 2, 2, "ok") == 0; });
}

}  // namespace loadbench

#define LOAD_BENCHMARK(fn) BENCHMARK(fn)->Threads(1)->Threads(8)->Threads(50)->UseRealTime()
