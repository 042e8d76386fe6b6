#include "resources/application_resources.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/dynamic_library.h"
#include "system/other_applications.h"

extern char** environ;

namespace tw7 {
namespace {

// Waits for the started openers so none is left a zombie; joined when the
// module is unloaded (the opener itself hands the file on and ends).
class Reaper {
public:
    ~Reaper() {
        std::lock_guard lock(mutex_);
        for (Watch& w : watches_) w.thread.join();
    }
    void watch(pid_t child) {
        std::lock_guard lock(mutex_);
        // Waiters whose child has ended are joined here, so they do not pile up.
        std::erase_if(watches_, [](Watch& w) {
            if (!w.done->load()) return false;
            w.thread.join();
            return true;
        });
        auto done = std::make_shared<std::atomic<bool>>(false);
        watches_.push_back({std::thread([child, done] {
                                int status = 0;
                                while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
                                }
                                done->store(true);
                            }),
                            done});
    }

private:
    struct Watch {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mutex_;
    std::vector<Watch> watches_;
};

Reaper& reaper() {
    static Reaper r;
    return r;
}

}  // namespace

bool openWithDefaultHandler(std::string const& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Absolute, so the opener never reads the name as an option.
    std::error_code error;
    std::string const file = std::filesystem::absolute(path, error).string();
    if (error) return false;
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(file.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // the shell's handles stay ours
    pid_t child = 0;
    int const rc = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    reaper().watch(child);
    return true;
}

bool isAnyProcessRunning(std::vector<std::string> const& names) {
    for (std::string const& process : runningProcessNames())
        for (std::string const& wanted : names)
            if (wanted == process) return true;
    return false;
}

}  // namespace tw7

namespace tw7::bridge {

BridgeResult Application_Installer::Post(BridgeData const& request) {
    uri += "/Application/Installer";
    BridgeCheckRequestCondition(request.data.isObject() && request.data["filePath"].isString(),
                                "filePath is not string.");
    // The path reaches the opener as a C string: one with a NUL would open another file.
    Path const path = requestPath(request.data["filePath"].toString(std::string()), "filePath is invalid.");
    if (!openWithDefaultHandler(path.string()))
        throw BridgeResultError(500, "InternalError", "Failed to invoke installer.");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Application_Status::Get(BridgeData const&) {
    uri += "/Application/Status";
    return BridgeResultOK(BridgeLibrary::shared().applicationStatus());
}

BridgeResult Application_Status::Put(BridgeData const& request) {
    uri += "/Application/Status";
    BridgeCheckRequestCondition(request.data.isObject(), "data is not object.");
    return BridgeResultOK(BridgeLibrary::shared().updateApplicationStatus(request.data));
}

}  // namespace tw7::bridge
