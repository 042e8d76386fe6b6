// File writers of a logger's output: LogWriterImplSize keeps numbered files
// of bounded size (<stem>-0.log is current), LogWriterImplDate one file per
// day (<stem>-YYYYMMDD.log) and prunes the oldest. Writers never create the
// output folder. Every call runs under the logger's output lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log_file.h"
#include "log_record_pool.h"

namespace inkprint {

class LogWriterImpl {
public:
    virtual ~LogWriterImpl() = default;
    // Opens the writer's own file; false for an empty folder or a failed open.
    virtual bool open() = 0;
    // One writer pass: takes the records not yet taken and writes those at or
    // above level.
    virtual void write(LogRecordPool& pool, int level) = 0;
    // Stores a new folder and stem and switches to the matching file. An empty
    // folder only closes the file.
    virtual void setOutput(const std::string& folder, const std::string& name) = 0;
    virtual bool good() const = 0;

    // Number of the next record to take. It survives output moves and writer
    // switches (the logger hands it on), so no record is written twice.
    uint64_t position() const { return consumed_; }
    void setPosition(uint64_t position) { consumed_ = position; }

protected:
    const std::vector<LogRecord>& select(LogRecordPool& pool);

    uint64_t consumed_ = 0;

private:
    std::vector<LogRecord> batch_;
};

class LogWriterImplSize : public LogWriterImpl {
public:
    LogWriterImplSize(std::string folder, std::string name);
    bool open() override;
    void write(LogRecordPool& pool, int level) override;
    void setOutput(const std::string& folder, const std::string& name) override;
    bool good() const override { return file_.good(); }

    void setLimits(int sizeLimit, int files) {
        sizeLimit_ = sizeLimit;
        files_ = files;
    }
    int sizeLimit() const { return sizeLimit_; }
    int files() const { return files_; }
    std::string pathOf(int number) const;

private:
    void rotate();

    std::string folder_;
    std::string name_;
    int32_t sizeLimit_ = 3145728;
    int32_t files_ = 5;
    std::string path_;
    LogFile file_;
    int64_t size_ = 0;
};

class LogWriterImplDate : public LogWriterImpl {
public:
    LogWriterImplDate(std::string folder, std::string name);
    bool open() override;
    void write(LogRecordPool& pool, int level) override;
    void setOutput(const std::string& folder, const std::string& name) override;
    bool good() const override { return file_.good(); }

    void setFilesKept(int files) { filesKept_ = files; }
    int filesKept() const { return filesKept_; }
    const std::string& currentDay() const { return day_; }
    std::string pathOf(const std::string& day) const;

private:
    void openDay(const std::string& day);
    std::vector<std::string> datedFiles() const;
    uint32_t prune();

    std::string folder_;
    std::string name_;
    int32_t filesKept_ = 3;
    std::string day_;
    LogFile file_;
    uint32_t datedCount_ = 0;
    bool pruneBlocked_ = false;
};

// <stem>-YYYYMMDD.log: the only names a date writer counts and prunes.
bool isDatedFileName(const std::string& fileName, const std::string& stem);

}  // namespace inkprint
