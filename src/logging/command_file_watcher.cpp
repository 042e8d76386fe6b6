#include "command_file_watcher.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "log_file.h"

namespace inkprint {

const char* const kSetLevelFile = "set_level";
const char* const kGetAllLogsFile = "get_all_logs";
const char* const kDefaultUnlockKey = "6F1D3A7E-2B94-4C58-9E03-D7A1C4B862F0";

std::string unlockKeySetting() {
    const char* key = std::getenv("INKPRINT_UNLOCK_KEY");
    return key && *key ? std::string(key) : std::string(kDefaultUnlockKey);
}

int leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

namespace {

struct WatchRun {
    CommandFileWatcher* watcher;
    std::shared_ptr<DirWatcher> dir;
};

}  // namespace

CommandFileWatcher::CommandFileWatcher(std::string unlockKey) : unlockKey_(std::move(unlockKey)) {}

CommandFileWatcher::~CommandFileWatcher() {
    stop();
    joinLate();
}

void CommandFileWatcher::joinLate() {
    for (mtk_thread* t : late_) mtk_thread_join(t);
    late_.clear();
}

bool CommandFileWatcher::start(const std::string& folder, ICommandFileObserver* observer) {
    if (!stopped_) return true;
    auto dir = std::make_shared<DirWatcher>();
    if (!dir->open(folder, this)) return false;
    folder_ = folder;
    observer_ = observer;
    dir_ = dir;
    auto* run = new WatchRun{this, dir};
    thread_ = mtk_thread_create(&CommandFileWatcher::threadMain, run);
    if (!thread_) {
        delete run;
        dir_.reset();
        return false;
    }
    stopped_ = false;
    return true;
}

void CommandFileWatcher::threadMain(void* arg) {
    std::unique_ptr<WatchRun> run(static_cast<WatchRun*>(arg));
    run->dir->run();
}

bool CommandFileWatcher::stop() {
    if (stopped_) return true;
    stopped_ = true;
    dir_->interrupt();
    bool ended = true;
    if (mtk_thread_join_with_timeout(thread_, 300) != MTK_OK) {
        late_.push_back(thread_);
        ended = false;
    }
    thread_ = nullptr;
    dir_.reset();
    return ended;
}

void CommandFileWatcher::onFileAdded(const std::string& path) {
    if (!observer_) return;
    const std::string name = fileName(path);
    int kind;
    if (name == kSetLevelFile)
        kind = kCommandSetLevel;
    else if (name == kGetAllLogsFile)
        kind = kCommandGetAllLogs;
    else if (name == unlockKey_)
        kind = kCommandUnlockKey;
    else
        return;
    std::string content;
    if (kind != kCommandUnlockKey) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (readFileText(path, content)) break;
            if (attempt < 4) mtk_sleep(30);
        }
    }
    observer_->onCommandFile(kind, path, content);
}

}  // namespace inkprint
