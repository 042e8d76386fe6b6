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
    // The module's logger, which destroyAgent may use, goes after the
    // handler too.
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
    unsigned ownTakes = 0;
    bool othersHold = false;
    {
        std::unique_lock<std::mutex> lock(fields_);
        if (!agent_) return;
        agent = std::move(agent_);
        checker = checker_;
        checker_ = nullptr;
        // A check running on another thread ends as aborted; the abort is
        // repeated in case it came before the request was under way.
        while (users_ > 0) {
            if (checker) checker->abort();
            usersLeft_.wait_for(lock, std::chrono::milliseconds(50));
        }
        for (auto const& [thread, count] : takes_) {
            if (thread == std::this_thread::get_id())
                ownTakes = count;
            else if (count > 0)
                othersHold = true;
        }
        takes_.clear();
    }
    if (othersHold)
        TWNetworkLogger::Instance().log(kLogWarn, "NetAgent is deleted while another thread holds its monitor control.");
    for (unsigned i = 0; i < ownTakes; ++i) agent->unlockMonitorControl();
    if (checker) agent->deleteConnectabilityChecker(checker);
    agent->exit();
    agent.reset();
}

bool NetAgent::hasAgent() const {
    std::lock_guard<std::mutex> lock(fields_);
    return agent_ != nullptr;
}

bool NetAgent::tryLockMonitorControl(uint32_t timeoutMs) {
    Application* agent = nullptr;
    {
        std::lock_guard<std::mutex> lock(fields_);
        if (!agent_) return false;
        agent = agent_.get();
        ++users_;
    }
    bool const locked = agent->tryLockMonitorControl(timeoutMs);
    std::lock_guard<std::mutex> lock(fields_);
    if (locked) ++takes_[std::this_thread::get_id()];
    --users_;
    usersLeft_.notify_all();
    return locked;
}

bool NetAgent::unlockMonitorControl() {
    std::lock_guard<std::mutex> lock(fields_);
    if (!agent_) return true;
    auto const take = takes_.find(std::this_thread::get_id());
    if (take == takes_.end() || take->second == 0) return false;
    agent_->unlockMonitorControl();
    if (--take->second == 0) takes_.erase(take);
    return true;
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
    tw::netagent::ConnectionStatus status = tw::netagent::ConnectionStatus::NetworkError;
    try {
        status = checker->check();
    } catch (...) {
        std::lock_guard<std::mutex> lock(fields_);
        --users_;
        usersLeft_.notify_all();
        throw;
    }
    std::lock_guard<std::mutex> lock(fields_);
    --users_;
    usersLeft_.notify_all();
    return status;
}

void NetAgent::abortCheck() {
    std::lock_guard<std::mutex> lock(fields_);
    if (checker_) checker_->abort();
}

}  // namespace tw7::network
