// The load check every server of ours passes: ten clients each sending
// requests one after the other while 200 connections are held open beside
// them (half silent, half with a request cut short). Every request is
// answered as wanted, nothing is reset, and once the clients and the held
// connections are gone the server holds no connection, no descriptor and no
// thread more than before. No figure of time is checked.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "http/http_load_client.h"

namespace tw7::http::testing {

inline constexpr int kHeldConnections = 200;
inline constexpr int kClients = 10;

inline void expectServedUnderLoad(std::uint16_t port, std::atomic<int> const& activeConnections,
                                  std::string const& request, std::function<bool(std::string const&)> const& good,
                                  int perClient = 30) {
    ASSERT_NE(port, 0);
    // Whatever the first request starts once (a logger's thread) is counted
    // in the baseline.
    std::string first;
    ASSERT_EQ(exchangeOnce(port, request, first), Outcome::Answered);
    ASSERT_TRUE(good(first)) << first;
    ASSERT_TRUE(eventually([&] { return activeConnections.load() == 0; }));
    int const descriptors = processEntries("fd");
    int const threads = processEntries("task");

    {
        HeldConnections held(port, kHeldConnections, activeConnections);
        ASSERT_EQ(held.failed, 0);
        // Each held connection has its thread before the clients start.
        ASSERT_TRUE(eventually([&] { return activeConnections.load() >= kHeldConnections; }))
            << activeConnections.load() << " connections served";
        LoadResult const result = runClients(port, kClients, perClient, request, good);
        EXPECT_EQ(result.answered, kClients * perClient);
        EXPECT_EQ(result.wrong, 0) << result.firstWrong;
        EXPECT_EQ(result.resets, 0);
        EXPECT_EQ(result.refused, 0);
        EXPECT_EQ(result.unanswered, 0);
        EXPECT_EQ(held.resets(), 0);
    }

    EXPECT_TRUE(eventually([&] { return activeConnections.load() == 0; }))
        << activeConnections.load() << " connections left";
    EXPECT_TRUE(eventually([&] { return processEntries("fd") <= descriptors; }))
        << processEntries("fd") << " descriptors open, " << descriptors << " before";
    EXPECT_TRUE(eventually([&] { return processEntries("task") <= threads; }))
        << processEntries("task") << " threads, " << threads << " before";
    // And it still serves.
    std::string last;
    EXPECT_EQ(exchangeOnce(port, request, last), Outcome::Answered);
    EXPECT_TRUE(good(last)) << last;
}

}  // namespace tw7::http::testing
