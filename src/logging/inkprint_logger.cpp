#include "inkprint_logger.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace {

constexpr const char* kOwnModule = "inkprint2";
constexpr int kJoinTimeoutMs = 300;
constexpr auto kPassInterval = std::chrono::milliseconds(50);

std::string normalStem(const std::string& name) { return name.empty() ? "inkprint" : name; }

bool digits(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// The tool kit's local time text costs microseconds (a zone look-up per
// call), far more than the rest of a log call. Each thread asks it once per
// second of the clock and, within that second, only puts in the
// milliseconds. A text that does not follow the clock (the tool kit's fixed
// test text) is not cached, so it is used as given from the next second on.
struct TimeTextCache {
    time_t second = -1;
    char text[MTK_LOCAL_TIME_ISO_STRING_SIZE] = {};
};

void localTimeText(char* out) {
    thread_local TimeTextCache cache;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int ms = static_cast<int>(now.tv_nsec / 1000000);
    if (now.tv_sec == cache.second) {
        std::memcpy(out, cache.text, sizeof cache.text);
        out[16] = static_cast<char>('0' + ms / 100);
        out[17] = static_cast<char>('0' + ms / 10 % 10);
        out[18] = static_cast<char>('0' + ms % 10);
        return;
    }
    cache.second = -1;
    mtk_time_get_local_time_iso_string(1, out);
    timespec after{};
    clock_gettime(CLOCK_REALTIME, &after);
    // 20210715T062903.123+0900: same second as the clock, milliseconds
    // between the two clock readings.
    const bool clockShaped = std::strlen(out) >= 20 && digits(out, 8) && out[8] == 'T' && digits(out + 9, 6) &&
                             out[15] == '.' && digits(out + 16, 3);
    if (!clockShaped || after.tv_sec != now.tv_sec) return;
    const int sec = (out[13] - '0') * 10 + (out[14] - '0');
    const int textMs = (out[16] - '0') * 100 + (out[17] - '0') * 10 + (out[18] - '0');
    if (sec != static_cast<int>(now.tv_sec % 60) || textMs < ms || textMs > after.tv_nsec / 1000000) return;
    std::memcpy(cache.text, out, sizeof cache.text);
    cache.second = now.tv_sec;
}

uint32_t currentThreadId() {
    thread_local const uint32_t id = mtk_thread_get_current_thread_id();
    return id;
}

std::atomic<void (*)(Inkprint*)> writerPassHook{nullptr};

struct WriterRun {
    Inkprint* logger;
    std::shared_ptr<WriterControl> control;
};

bool startsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void inkprintSetWriterPassHook(void (*hook)(Inkprint*)) { writerPassHook.store(hook); }

class Inkprint::OutputLock {
public:
    explicit OutputLock(LogOutput& o) : m_(o.lock) { mtk_mutex_lock(m_); }
    ~OutputLock() { mtk_mutex_unlock(m_); }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    mtk_mutex* m_;
};

Inkprint::Inkprint(const std::string& folder, const std::string& name)
    : pool_(15000), unlockKey_(inkprint::unlockKeySetting()), watcher_(unlockKey_) {
    output_.folder = folder;
    output_.name = normalStem(name);
    output_.lock = mtk_mutex_create();
    output_.writer = std::make_unique<inkprint::LogWriterImplSize>(output_.folder, output_.name);
    if (folder.empty()) return;
    if (output_.writer->open()) {
        output_.pool = &pool_;
        startWriter();
    }
    watcher_.start(folder, this);
}

Inkprint::~Inkprint() {
    stop();
    watcher_.joinLate();
    // A writer that missed its time-out still passes through this object:
    // it ends at its stop signal, and nothing is freed before it has.
    for (mtk_thread* t : lateWriters_) mtk_thread_join(t);
    lateWriters_.clear();
    mtk_mutex_release(output_.lock);
}

void Inkprint::log(const char* module, int32_t level, const char* message) {
    // The texts go straight into the ring's slot: nothing is allocated, and
    // nothing of this library is left to run when the calling thread ends.
    char dateTime[MTK_LOCAL_TIME_ISO_STRING_SIZE] = {};
    try {
        localTimeText(dateTime);
    } catch (const std::exception&) {
        dateTime[0] = '\0';  // a clock that cannot be read loses no record
    }
    const uint32_t threadId = currentThreadId();
    const char* const moduleText = module ? module : "";
    const char* const messageText = message ? message : "";

    std::string console;
    const bool toConsole = consoleOut_.load(std::memory_order_relaxed) && level >= outputLevel();
    if (toConsole) {
        LogRecord shown;
        std::memcpy(shown.dateTime, dateTime, sizeof dateTime);
        shown.level = level;
        shown.threadId = threadId;
        shown.module = moduleText;
        shown.message = messageText;
        inkprint::appendLine(console, shown);
    }

    pool_.store(dateTime, level, threadId, moduleText, messageText);

    if (level == 6) {
        // A fatal record is on disk before the call returns.
        OutputLock l(output_);
        pass();
    }
    if (toConsole) {
        std::fwrite(console.data(), 1, console.size(), stdout);
        std::fflush(stdout);
    }
}

void Inkprint::pass() {
    // Without a folder the records wait in the pool for the next one.
    if (output_.pool && !output_.folder.empty()) output_.writer->write(*output_.pool, outputLevel());
}

void Inkprint::sync() {
    OutputLock l(output_);
    pass();
}

void Inkprint::writerMain(void* arg) {
    std::unique_ptr<WriterRun> run(static_cast<WriterRun*>(arg));
    WriterControl& c = *run->control;
    for (;;) {
        {
            std::lock_guard<std::mutex> g(c.m);
            if (c.stop) break;
        }
        if (auto hook = writerPassHook.load()) hook(run->logger);
        run->logger->sync();
        std::unique_lock<std::mutex> g(c.m);
        if (c.cv.wait_for(g, kPassInterval, [&] { return c.stop; })) break;
    }
}

void Inkprint::startWriter() {
    if (output_.thread) return;
    output_.control = std::make_shared<WriterControl>();
    auto* run = new WriterRun{this, output_.control};
    output_.running = true;
    output_.thread = mtk_thread_create(&Inkprint::writerMain, run);
    if (!output_.thread) {
        delete run;
        output_.running = false;
        output_.control.reset();
    }
}

bool Inkprint::stopWriter() {
    if (!output_.thread) return true;
    {
        std::lock_guard<std::mutex> g(output_.control->m);
        output_.control->stop = true;
    }
    output_.control->cv.notify_all();
    output_.running = false;
    bool ended = true;
    if (mtk_thread_join_with_timeout(output_.thread, kJoinTimeoutMs) != MTK_OK) {
        // Still writing; it ends after its pass and is joined before the
        // object goes, never detached.
        lateWriters_.push_back(output_.thread);
        ended = false;
    }
    output_.thread = nullptr;
    output_.control.reset();
    return ended;
}

void Inkprint::setOutputDir(const std::string& folder, const std::string& name) {
    watcher_.stop();
    // What was logged for the old folder is written there; the position is
    // kept, so the new files get only what comes after.
    sync();
    stopWriter();
    bool opened = false;
    {
        OutputLock l(output_);
        output_.folder = folder;
        output_.name = normalStem(name);
        output_.writer->setOutput(output_.folder, output_.name);
        opened = !folder.empty() && output_.writer->good();
        if (opened) output_.pool = &pool_;
    }
    if (folder.empty()) return;
    if (opened) startWriter();
    watcher_.start(folder, this);
}

void Inkprint::setOutputLevel(int32_t level) {
    if (level == 0) return;  // core only through a command file
    OutputLock l(output_);
    output_.level.store(level, std::memory_order_relaxed);
}

void Inkprint::setRotation(int sizeLimit, int files) {
    OutputLock l(output_);
    auto* size = dynamic_cast<inkprint::LogWriterImplSize*>(output_.writer.get());
    if (!size) {
        auto writer = std::make_unique<inkprint::LogWriterImplSize>(output_.folder, output_.name);
        writer->open();
        writer->setPosition(output_.writer->position());
        size = writer.get();
        output_.writer = std::move(writer);
    }
    size->setLimits(sizeLimit, files);
}

void Inkprint::setRotationWithDate(int filesKept) {
    OutputLock l(output_);
    auto* date = dynamic_cast<inkprint::LogWriterImplDate*>(output_.writer.get());
    if (!date) {
        auto writer = std::make_unique<inkprint::LogWriterImplDate>(output_.folder, output_.name);
        writer->open();
        writer->setPosition(output_.writer->position());
        date = writer.get();
        output_.writer = std::move(writer);
    }
    date->setFilesKept(filesKept);
}

bool Inkprint::copyPool(int32_t level, const std::string& path, bool onlyRegular) {
    OutputLock l(output_);
    pool_.snapshot(snapshot_);
    inkprint::LogFile file;
    bool ok = file.open(path, inkprint::LogFile::Mode::Truncate, onlyRegular);
    if (ok) {
        for (const LogRecord& r : snapshot_)
            if (r.level >= level) inkprint::appendLine(file.buffer(), r);
        ok = file.flush();
    }
    file.close();
    snapshot_.clear();
    return ok;
}

bool Inkprint::stop() {
    sync();
    bool ended = watcher_.stop();
    ended = stopWriter() && ended;
    sync();  // whatever arrived while the threads were ending
    return ended;
}

void Inkprint::onCommandFile(int kind, const std::string& path, const std::string& content) {
    switch (kind) {
    case inkprint::kCommandSetLevel:
        if (startsWith(content, unlockKey_)) {
            log(kOwnModule, 3, "unlock core level output");
            OutputLock l(output_);
            output_.level.store(0, std::memory_order_relaxed);
        } else {
            const int level = inkprint::leadingInteger(content);
            log(kOwnModule, 3, ("set_level " + content).c_str());
            if (level >= 1) {
                OutputLock l(output_);
                output_.level.store(level, std::memory_order_relaxed);
            }
        }
        break;
    case inkprint::kCommandGetAllLogs: {
        log(kOwnModule, 3, ("get_all_logs " + content).c_str());
        int level = 0;
        if (!startsWith(content, unlockKey_)) {
            level = inkprint::leadingInteger(content);
            if (level < 1) level = outputLevel();
        }
        copyPool(level, path, true);
        break;
    }
    case inkprint::kCommandUnlockKey:
        log(kOwnModule, 3, "Unlock Core Level");
        break;
    default:
        break;
    }
}
