// The one network agent of the process and its connectability checker, as
// the resources reach them. One lock guards both fields; an operation that
// uses the agent or the checker without holding it (a check, a timed lock
// try, an unlock) counts itself as a user, and destroying stops the agent
// (which ends the lock's waits) and waits for the users to leave (aborting
// a running check) before the checker and the agent are deleted.
// The agent's monitor-control lock keeps its own takes; a take left by a
// page's thread that has ended is released by the next unlock from another
// thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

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

    // False without an agent, when every try failed or when the agent is
    // destroyed meanwhile.
    bool tryLockMonitorControl(uint32_t timeoutMs);
    // Nothing without an agent.
    void unlockMonitorControl();

    // Makes the agent (not started) when there is none; keeps an existing
    // checker. 500 "InternalError" when the agent makes none.
    void createConnectabilityChecker(CheckerSettings const& settings);
    // 500 "InternalError" without a checker.
    tw::netagent::ConnectionStatus check();
    void abortCheck();

private:
    NetAgent() = default;
    // The agent, counted as a user until leave; null without one.
    tw::netagent::Application* enter();
    void leave();
    struct Leaving {
        NetAgent& holder;
        ~Leaving() { holder.leave(); }
    };

    // The agent's life: creation, start and destruction one at a time.
    std::mutex lifecycle_;
    // The fields below and the users count.
    mutable std::mutex fields_;
    std::condition_variable usersLeft_;
    std::unique_ptr<tw::netagent::Application> agent_;
    tw::netagent::ConnectabilityChecker* checker_ = nullptr;
    int users_ = 0;
};

}  // namespace tw7::network
