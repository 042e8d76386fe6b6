#include "net_agent.h"

#include <Poco/Exception.h>

#include <chrono>
#include <cstdlib>
#include <exception>

#include "agent_observer.h"
#include "agent_paths.h"
#include "bridge/bridge_result.h"
#include "network_logger.h"
#include "xml/application_version.h"

namespace tw7::network {

using tw::netagent::Application;
using tw::netagent::ConnectabilityChecker;

// Never destroyed as a static: at exit the agent has to stop before its own
// process-wide objects go, and those are made after the holder. An exit
// handler registered once the first agent exists runs before them.
NetAgent& NetAgent::instance() {
    static NetAgent* holder = new NetAgent();
    return *holder;
}

namespace {

void destroyAtExit() { NetAgent::instance().destroyAgent(); }

}  // namespace

NetAgent::~NetAgent() { destroyAgent(); }

std::unique_ptr<Application> NetAgent::createAgent() {
    std::string const version = xml::applicationVersion();
    auto agent = std::make_unique<Application>();
    agent->initWithDetailConfigFile(Utf8ToAnsi(agentFile(kDetailConfigFileName).string()).c_str());
    for (auto const& [key, value] : agentOptions(version)) agent->setOption(key.c_str(), value.c_str());
    agent->setOpenSSLLegacySearchPath(Utf8ToAnsi(tlsLegacyProviderFolder().string()).c_str());
    agent->applyConfig();
    // The agent owns its observers and frees them with itself, after its
    // loop has ended.
    agent->addObserver(new NetAgentObserver());
    // The module's logger goes after the handler too: the calls the handler
    // cuts short still write their request lines.
    TWNetworkLogger::Instance();
    static bool const registered = std::atexit(destroyAtExit) == 0;
    (void)registered;
    return agent;
}

int NetAgent::start() {
    std::lock_guard<std::mutex> life(lifecycle_);
    Application* agent = nullptr;
    {
        std::lock_guard<std::mutex> lock(fields_);
        if (!agent_) agent_ = createAgent();
        agent = agent_.get();
    }
    // Only destroyAgent deletes it, and it waits for the lifecycle lock.
    return agent->run(true);
}

void NetAgent::destroyAgent() {
    std::lock_guard<std::mutex> life(lifecycle_);
    std::unique_ptr<Application> agent;
    ConnectabilityChecker* checker = nullptr;
    {
        std::lock_guard<std::mutex> lock(fields_);
        if (!agent_) return;
        agent = std::move(agent_);
        checker = checker_;
        checker_ = nullptr;
    }
    // The exit also ends the lock tries and releases still waiting, so that
    // their users leave; the lock itself may go with takes left.
    agent->exit();
    {
        // A check running on another thread ends as aborted; the abort is
        // repeated in case it came before the request was under way.
        std::unique_lock<std::mutex> lock(fields_);
        while (users_ > 0) {
            if (checker) checker->abort();
            usersLeft_.wait_for(lock, std::chrono::milliseconds(50));
        }
    }
    if (checker) agent->deleteConnectabilityChecker(checker);
    agent.reset();
}

bool NetAgent::hasAgent() const {
    std::lock_guard<std::mutex> lock(fields_);
    return agent_ != nullptr;
}

Application* NetAgent::enter() {
    std::lock_guard<std::mutex> lock(fields_);
    if (!agent_) return nullptr;
    ++users_;
    return agent_.get();
}

void NetAgent::leave() {
    std::lock_guard<std::mutex> lock(fields_);
    --users_;
    usersLeft_.notify_all();
}

bool NetAgent::tryLockMonitorControl(uint32_t timeoutMs) {
    Application* agent = enter();
    if (!agent) return false;
    Leaving leaving{*this};
    return agent->tryLockMonitorControl(timeoutMs);
}

// It may wait a moment for the thread that took the lock to end.
void NetAgent::unlockMonitorControl() {
    Application* agent = enter();
    if (!agent) return;
    Leaving leaving{*this};
    agent->unlockMonitorControl();
}

void NetAgent::createConnectabilityChecker(CheckerSettings const& s) {
    std::lock_guard<std::mutex> life(lifecycle_);
    Application* agent = nullptr;
    {
        std::lock_guard<std::mutex> lock(fields_);
        if (!agent_) agent_ = createAgent();
        if (checker_) return;
        agent = agent_.get();
    }
    ConnectabilityChecker* checker = nullptr;
    try {
        checker = agent->newConnectabilityChecker(s.serverAddress.c_str(), s.proxyHost.c_str(), s.proxyPort,
                                                  s.userName.c_str(), s.password.c_str(), s.connectionCode.c_str());
    } catch (std::exception const&) {
        checker = nullptr;
    }
    if (!checker)
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Failed to create connectability checker.");
    std::lock_guard<std::mutex> lock(fields_);
    checker_ = checker;
}

tw::netagent::ConnectionStatus NetAgent::check() {
    ConnectabilityChecker* checker = nullptr;
    {
        std::lock_guard<std::mutex> lock(fields_);
        if (!checker_)
            throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Checker is not created before checking.");
        checker = checker_;
        ++users_;
    }
    Leaving leaving{*this};
    return checker->check();
}

void NetAgent::abortCheck() {
    std::lock_guard<std::mutex> lock(fields_);
    if (checker_) checker_->abort();
}

}  // namespace tw7::network
