// DirWatcher: additions to one folder (files created or renamed into it,
// not sub-folders) on Linux through inotify, with an eventfd so that a stop
// from another thread ends a wait at once. A created file is reported once
// its writer has closed it (or after a short settling time), so its content
// is complete; rewriting an existing file is not an addition.
// One thread waits; any thread may call interrupt().
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace inkprint {

class IWatchDirDelegate {
public:
    virtual ~IWatchDirDelegate() = default;
    // Full path of a file that was added to the folder.
    virtual void onFileAdded(const std::string& path) = 0;
};

class DirWatcher {
public:
    DirWatcher() = default;
    ~DirWatcher();
    DirWatcher(const DirWatcher&) = delete;
    DirWatcher& operator=(const DirWatcher&) = delete;

    // Starts watching folder; false when it cannot be watched.
    bool open(const std::string& folder, IWatchDirDelegate* delegate);
    // Waits for changes and reports additions to the delegate, in order, until
    // interrupt() is called. Runs on the watch thread.
    void run();
    // Pauses ms milliseconds; false when interrupted first.
    bool pause(int ms);
    // Ends run() and pause() now and for good.
    void interrupt();
    const std::string& folder() const { return folder_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        std::string name;
        Clock::time_point deadline;
    };
    // Waits up to timeoutMs (-1: no limit); false when interrupted.
    bool waitReadable(int timeoutMs, bool& inotifyReady);
    void report(const std::string& name);

    std::string folder_;
    IWatchDirDelegate* delegate_ = nullptr;
    int inotify_ = -1;
    int watch_ = -1;
    int wake_ = -1;
    std::vector<Pending> pending_;
};

}  // namespace inkprint
