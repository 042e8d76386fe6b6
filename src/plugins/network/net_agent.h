// The one network agent of the process and its connectability checker, as
// the resources reach them. One lock guards both fields; an operation that
// uses the agent or the checker without holding it (a check, a timed lock
// try) counts itself as a user, and destroying waits for the users to leave
// (aborting a running check) before the checker and the agent are deleted.
// The agent's monitor-control lock belongs to the thread that took it: the
// holder counts its own takes per thread and releases only for a thread
// that has one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "netagent/application.h"
#include "netagent/connectability_checker.h"

namespace tw7::network {

struct CheckerSettings {
    std::string serverAddress, proxyHost, userName, password, connectionCode;
    uint32_t proxyPort = 0;
};

class NetAgent {
public:
    static NetAgent& instance();
    virtual ~NetAgent();
    NetAgent(NetAgent const&) = delete;
    NetAgent& operator=(NetAgent const&) = delete;

    // A new, configured agent that does not run yet.
    static std::unique_ptr<tw::netagent::Application> createAgent();

    // Makes the agent when there is none and starts its loop: run's result.
    int start();
    // Stops and deletes the checker and the agent; nothing without an agent.
    void destroyAgent();
    bool hasAgent() const;

    // False without an agent or when every try failed.
    bool tryLockMonitorControl(uint32_t timeoutMs);
    // False when the calling thread holds no take of its own: nothing is
    // released then.
    bool unlockMonitorControl();

    // Makes the agent (not started) when there is none; keeps an existing
    // checker. 500 "InternalError" when the agent makes none.
    void createConnectabilityChecker(CheckerSettings const& settings);
    // 500 "InternalError" without a checker.
    tw::netagent::ConnectionStatus check();
    void abortCheck();

private:
    NetAgent() = default;

    // The agent's life: creation, start and destruction one at a time.
    std::mutex lifecycle_;
    // The fields below and the users count.
    mutable std::mutex fields_;
    std::condition_variable usersLeft_;
    std::unique_ptr<tw::netagent::Application> agent_;
    tw::netagent::ConnectabilityChecker* checker_ = nullptr;
    int users_ = 0;
    std::map<std::thread::id, unsigned> takes_;
};

}  // namespace tw7::network
