// Inkprint: one logger object behind the flat interface. Callers store
// records in its pool; its writer thread writes them every 50 ms through the
// output's file writer; its watcher applies command files of the output
// folder. Any thread may call any operation, except that setOutputDir and
// stop must not run at the same time. Lock order: output lock, then pool lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "command_file_watcher.h"
#include "log_record_pool.h"
#include "log_writer.h"
#include "mtk/mtk.h"

// Tells one writer thread to end; shared with it so that a thread outliving
// its join time-out still finds its signal.
struct WriterControl {
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
};

struct LogOutput {
    bool running = false;
    LogRecordPool* pool = nullptr;  // recorded once a writer thread was started
    std::unique_ptr<inkprint::LogWriterImpl> writer;
    std::string folder;
    std::string name;
    std::atomic<int32_t> level{3};
    mtk_thread* thread = nullptr;
    mtk_mutex* lock = nullptr;
    std::shared_ptr<WriterControl> control;
};

class Inkprint;

// Called by a writer thread with its logger before each pass, outside every
// lock; tests stall a writer with it. Null (the default) for none.
void inkprintSetWriterPassHook(void (*hook)(Inkprint* logger));

class Inkprint : public inkprint::ICommandFileObserver {
public:
    Inkprint(const std::string& folder, const std::string& name);
    ~Inkprint() override;
    Inkprint(const Inkprint&) = delete;
    Inkprint& operator=(const Inkprint&) = delete;

    void log(const char* module, int32_t level, const char* message);
    void setOutputDir(const std::string& folder, const std::string& name);
    void setOutputLevel(int32_t level);
    int32_t outputLevel() const { return output_.level.load(std::memory_order_relaxed); }
    void setConsoleOut(bool on) { consoleOut_.store(on, std::memory_order_relaxed); }
    void setPoolSize(uint32_t records) { pool_.resize(records); }
    void setRotation(int sizeLimit, int files);
    void setRotationWithDate(int filesKept);
    void sync();
    // The pool's records at or above level into path (emptied first); level 0
    // allowed. onlyRegular refuses anything but a regular file.
    bool copyPool(int32_t level, const std::string& path, bool onlyRegular);
    // Writes pending records and ends both threads; true when both ended in
    // time (a writer thread that is late is joined when the logger is
    // destroyed, so no thread outlives the object it uses).
    bool stop();

    void onCommandFile(int kind, const std::string& path, const std::string& content) override;

    const std::string& unlockKey() const { return unlockKey_; }
    bool writing() const { return output_.thread != nullptr; }

private:
    class OutputLock;
    static void writerMain(void* arg);
    void startWriter();
    bool stopWriter();
    void pass();  // under the output lock

    LogRecordPool pool_;
    LogOutput output_;
    std::vector<mtk_thread*> lateWriters_;  // stopped, not yet ended in time
    std::string unlockKey_;
    inkprint::CommandFileWatcher watcher_;
    std::atomic<bool> consoleOut_{false};
    std::vector<LogRecord> snapshot_;
};
