// Thread bodies of the library: a run() with a guarded state word
// (1 created, 2 running, 4 stopping, 8 stopped) and a holder that starts and
// joins its thread. State reads and changes are safe from any thread.
#pragma once

#include <chrono>
#include <mutex>
#include <thread>

namespace ladle {

enum State : int { kCreated = 1, kRunning = 2, kStopping = 4, kStopped = 8 };

class Runnable {
public:
    virtual ~Runnable() = default;
    virtual void run() = 0;
};

class LdlRunnable : public Runnable {
public:
    int state() const {
        std::lock_guard<std::mutex> guard(stateLock_);
        return state_;
    }
    void requestStop() {
        std::lock_guard<std::mutex> guard(stateLock_);
        if (state_ & (kCreated | kRunning)) state_ = kStopping;
    }
    // Polls until the state is `wanted`.
    void awaitState(int wanted, int pollMs) const {
        while (state() != wanted) std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }

protected:
    void enterRunning() {
        std::lock_guard<std::mutex> guard(stateLock_);
        if (state_ & (kCreated | kStopped)) state_ = kRunning;
    }
    void enterStopped() {
        std::lock_guard<std::mutex> guard(stateLock_);
        if (state_ != 0) state_ = kStopped;
    }

private:
    mutable std::mutex stateLock_;
    int state_ = kCreated;
};

class ThreadHolder {
public:
    ~ThreadHolder() { join(); }
    void start(Runnable* body) {
        if (!thread_.joinable()) thread_ = std::thread([body] { body->run(); });
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

}  // namespace ladle
