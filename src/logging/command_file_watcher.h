// CommandFileWatcher: the watch thread of a logger with an output folder.
// It hands the command files added to that folder ("set_level",
// "get_all_logs" and a file named by the unlock key) to the logger, one after
// the other, on the watch thread. Start and stop come from the logger's
// thread; the observer is called on the watch thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dir_watcher.h"
#include "mtk/mtk.h"

namespace inkprint {

enum CommandKind { kCommandSetLevel = 0, kCommandGetAllLogs = 1, kCommandUnlockKey = 2 };

class ICommandFileObserver {
public:
    virtual ~ICommandFileObserver() = default;
    virtual void onCommandFile(int kind, const std::string& path, const std::string& content) = 0;
};

// Command file names.
extern const char* const kSetLevelFile;     // "set_level"
extern const char* const kGetAllLogsFile;   // "get_all_logs"
extern const char* const kDefaultUnlockKey;  // built-in unlock key

// The unlock key in use: INKPRINT_UNLOCK_KEY when set and not empty, else
// the built-in key.
std::string unlockKeySetting();

// The decimal integer at the start of text, read as a stream reads one
// (white space skipped, optional sign, clamped to 32 bits); 0 when none.
int leadingInteger(const std::string& text);

class CommandFileWatcher : public IWatchDirDelegate {
public:
    explicit CommandFileWatcher(std::string unlockKey);
    ~CommandFileWatcher() override;
    CommandFileWatcher(const CommandFileWatcher&) = delete;
    CommandFileWatcher& operator=(const CommandFileWatcher&) = delete;

    // Starts watching folder for observer; nothing when already watching.
    // False when the folder cannot be watched (the logger runs without).
    bool start(const std::string& folder, ICommandFileObserver* observer);
    // Ends the watch thread (time-out 300 ms). False when it had not ended in
    // time: it still finishes the callback it is in, so it is kept and joined
    // by joinLate() or the destructor, never detached.
    bool stop();
    // Waits for every watch thread that missed its stop time-out. The owner
    // of the observer calls it before the observer goes.
    void joinLate();
    bool watching() const { return !stopped_; }

    void onFileAdded(const std::string& path) override;

private:
    static void threadMain(void* arg);
    std::vector<mtk_thread*> late_;

    mtk_thread* thread_ = nullptr;
    ICommandFileObserver* observer_ = nullptr;
    std::string folder_;
    bool stopped_ = true;
    std::shared_ptr<DirWatcher> dir_;
    std::string unlockKey_;
};

}  // namespace inkprint
